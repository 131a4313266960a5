#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>
#include <vector>

#include "bridge/opaque_handle.h"
#include "core/ui_text.h"
#include "home/new_drawing_state.h"

class QScrollArea;

namespace quvrel {

class AppTextField;
class CloudPlacePicker;
class DialogCloseButton;
class DocumentDialogs;
class FormatTile;
class LabelledField;
class PrimaryButton;
class SheetStackView;
class TextView;
class ToggleChip;

// Where the sheets of the preview stand in a panel of the given size: the front sheet scaled to
// the space left after 60 × 90, never below 24 × 24, with up to two back sheets behind it.
struct SheetStackGeometry {
  QSizeF sheet;
  int backSheets = 0;
  QSizeF box;  // the stack's box: the sheet and 44 more each way
};
SheetStackGeometry sheetStackGeometry(QSizeF panel, std::optional<QSize> sizePx, int sheetCount);

// The new-drawing dialog: a title, a size, a resolution, a sheet count and a location, and the
// drawing created from them. Given the on-screen sheet, it saves that sheet as a project instead,
// asking only for the title, resolution and location. Closes with the created project's handle.
class NewDrawingDialog : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    UiText texts;
    std::optional<DrawingSession> sheet;
    std::optional<QSize> sheetSize;  // the sheet's canvas size
    QString folder;                  // the projects folder
    DocumentDialogs* dialogs = nullptr;  // for Browse's save dialog
  };
  explicit NewDrawingDialog(Options options, QWidget* parent = nullptr);

  static constexpr int kMaxWidth = 1000, kHeight = 700, kSheetHeight = 560;
  QString windowTitleText() const;
  int dialogHeight() const { return state_.sheetMode() ? kSheetHeight : kHeight; }

  const NewDrawingState& state() const { return state_; }
  QString targetPath() const;
  QString summary() const { return drawingSummary(state_, options_.texts); }
  bool titleError() const { return titleError_; }
  bool isCreating() const { return creating_; }
  const std::optional<QString>& error() const { return error_; }
  bool canCreate() const;

  // The dialog's controls, for the dialog's tests.
  AppTextField* titleField() const { return title_; }
  AppTextField* customWidthField() const { return customWidth_; }
  AppTextField* customHeightField() const { return customHeight_; }
  QWidget* sizeSection() const { return sizeSection_; }
  QWidget* sheetsSection() const { return sheetsSection_; }
  PrimaryButton* createButton() const { return create_; }
  FormatTile* sizeCard(const QString& id) const;
  ToggleChip* unitChip(const QString& unit) const;
  ToggleChip* orientationChip(bool landscape) const;
  ToggleChip* dpiChip(int dpi) const;
  SheetStackView* preview() const { return preview_; }
  CloudPlacePicker* placePicker() const { return picker_; }
  const QString& cloudPlace() const { return cloudPlace_; }

  void selectPreset(const QString& id);
  void setOrientation(bool landscape);
  void setUnit(const QString& unit);
  void setDpi(int dpi);
  void setSheets(double sheets);
  QCoro::Task<> create();
  QCoro::Task<> browse();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString t(const QString& key) const { return options_.texts.text(key); }
  QWidget* buildForm();
  void refresh();
  void customEdited();

  Options options_;
  NewDrawingState state_;
  std::optional<QString> chosenPath_;
  bool titleError_ = false;
  bool creating_ = false;
  std::optional<QString> error_;
  QString cloudPlace_ = QStringLiteral("local");

  SheetStackView* preview_ = nullptr;
  CloudPlacePicker* picker_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  DialogCloseButton* close_ = nullptr;
  AppTextField* title_ = nullptr;
  LabelledField* titleBlock_ = nullptr;
  QWidget* sizeSection_ = nullptr;
  LabelledField* sizeField_ = nullptr;
  std::vector<std::pair<QString, FormatTile*>> cards_;
  QWidget* customRow_ = nullptr;
  AppTextField* customWidth_ = nullptr;
  AppTextField* customHeight_ = nullptr;
  ToggleChip* px_ = nullptr;
  ToggleChip* mm_ = nullptr;
  LabelledField* orientation_ = nullptr;
  ToggleChip* portrait_ = nullptr;
  ToggleChip* landscape_ = nullptr;
  std::vector<std::pair<int, ToggleChip*>> dpiChips_;
  QWidget* sheetsSection_ = nullptr;
  TextView* location_ = nullptr;
  TextView* footerText_ = nullptr;
  PrimaryButton* create_ = nullptr;
};

// The preview of the new drawing: its sheets stacked, sized to the drawing's proportions, with
// the title on the front sheet and the pixel sizes along its edges.
class SheetStackView : public QWidget {
  Q_OBJECT
 public:
  explicit SheetStackView(QWidget* parent = nullptr);
  void show(const QString& heading, std::optional<QSize> sizePx, int sheetCount, const QString& title,
            const QString& summary);
  SheetStackGeometry geometryNow() const;
  QSizeF shownSheet() const;  // the front sheet as drawn now (easing toward its target)

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Tween* sheet_;
  QString heading_, title_, summary_;
  std::optional<QSize> sizePx_;
  int count_ = 1;
};

// Shows the dialog over the context's window; the created project, or none when it was closed.
QCoro::Task<std::optional<ProjectHandle>> showNewDrawingDialog(QWidget* context, NewDrawingDialog::Options options);

}  // namespace quvrel
