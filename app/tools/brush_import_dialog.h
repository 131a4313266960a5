#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "kit/choice_cards.h"
#include "kit/dialog_frame.h"

namespace quvrel {

class AppTextField;
class HoverArea;
class PrimaryButton;
class SecondaryButton;
class TextView;

enum class BrushImportStep { choose, reading, review, importing };

// One program whose brush files can be imported: the kit's list (brushSources()), in the order
// the dialog shows them.
using BrushImportSource = BrushSource;

// The message of a failure of the engine's brush-file functions, by the kind its text names.
QString brushImportErrorText(const UiText& texts, const QString& error);
// The text of a note code of a brush that was imported only in part.
QString brushImportNoteText(const UiText& texts, const QString& code);
// The name of the program a kind of brush file comes from.
QString brushImportSoftwareLabel(const UiText& texts, const QString& kind);

// The brush import dialog: choose a source (or drop a file), the engine reads it, the brushes
// found are listed with a sample stroke each, and the chosen ones are imported as a set. Closes
// with the new set; whatever way it closes, the engine drops the file it was reading.
class BrushImportDialog : public AppDialog {
  Q_OBJECT
 public:
  struct Options {
    UiText texts;
    std::function<quint32()> colour;          // the current colour, ARGB; the samples are drawn in it
    std::function<QString()> brushesFolder;   // where the engine keeps imported sets; brushesFolder() when unset
  };
  explicit BrushImportDialog(Options options, QWidget* parent = nullptr);
  ~BrushImportDialog() override;

  static constexpr int kSampleWidth = 280, kSampleHeight = 64;
  static constexpr int kSetNameLength = 60;

  BrushImportStep step() const { return step_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<BrushFileInspection>& scan() const { return scan_; }
  const QSet<quint32>& selection() const { return selection_; }
  const QHash<quint32, QImage>& samples() const { return samples_; }
  bool dragOver() const { return dragOver_; }

  // The dialog's parts, found by their keys too ("source-abr", "candidate-0", …).
  HoverArea* sourceTile(const QString& id) const;
  QWidget* dropZone() const { return dropZone_; }
  HoverArea* candidateRow(quint32 index) const;
  AppTextField* setNameField() const { return setName_; }
  HoverArea* selectToggle() const { return toggle_; }
  PrimaryButton* importButton() const { return import_; }
  SecondaryButton* backButton() const { return back_; }
  SecondaryButton* cancelButton() const { return cancel_; }

  QCoro::Task<> readFile(QString path);
  QCoro::Task<> pickFile(BrushImportSource source);
  QCoro::Task<> renderCandidatePreviews(BrushFileInspection scan);
  QCoro::Task<> runImport();
  void backToChoose();
  void toggleCandidate(quint32 index);
  void toggleAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Parts;
  BrushImportDialog(Options options, Parts* parts, QWidget* parent);
  QString t(const QString& key, const Placeholders& values = {}) const { return options_.texts.text(key, values); }
  // Open and not on its way out.
  bool isShown() const;
  void fail(const QString& error);
  void buildRows();
  void refresh();
  void close();

  Options options_;
  Parts* parts_;
  BrushImportStep step_ = BrushImportStep::choose;
  std::optional<QString> error_;
  bool dragOver_ = false;
  std::optional<BrushFileInspection> scan_;
  quint64 scanNumber_ = 0;
  QSet<quint32> selection_;
  QHash<quint32, QImage> samples_;

  QWidget* dropZone_ = nullptr;
  AppTextField* setName_ = nullptr;
  HoverArea* toggle_ = nullptr;
  PrimaryButton* import_ = nullptr;
  SecondaryButton* back_ = nullptr;
  SecondaryButton* cancel_ = nullptr;
  QList<HoverArea*> rows_;
};

// Shows the import dialog over the context's window (a tap beside it does not close it); the
// imported set, or none. The set is also added to the brush library.
QCoro::Task<std::optional<ImportedBrushSet>> showBrushImportDialog(QWidget* context, BrushImportDialog::Options options);

// The import action of the brush library's tile (and of the file menu): shows the dialog over the
// context's window without waiting for it; when a set of at least one brush comes back, its first
// brush's id goes to `chooseBrush`. Nothing happens once the context is gone.
void startBrushImport(QWidget* context, BrushImportDialog::Options options, std::function<void(QString brushId)> chooseBrush);

}  // namespace quvrel
