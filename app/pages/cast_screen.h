#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "base/clock.h"
#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"

class QVBoxLayout;
class QHBoxLayout;

namespace quvrel {

class AppTextField;
class CastEntryList;
class CastImportDialog;
class IconButton;
class SecondaryButton;
class TextView;
class Tween;

// The three kinds in the order they are listed; any other kind is a character.
const QStringList& castKinds();
QString castKindLabel(const UiText& texts, const QString& kind);
QString castKindIcon(const QString& kind);
// The name shown for an entry: its own, or "cast_unnamed".
QString castDisplayName(const UiText& texts, const CastEntry& entry);

// The album's cast: a list of its characters, places and objects with a filter by kind, and the
// detail of one entry (name, kind, notes, reference sheets and face). Every change goes to the
// engine at once; typing is saved 900 ms after the last change, other changes at once, and a save
// still pending when the screen goes is made then.
class CastScreen : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> back;
    std::function<QCoro::Task<>()> save;
  };
  CastScreen(ProjectHandle project, UiText texts, Actions actions, QWidget* parent = nullptr);
  ~CastScreen() override;

  const QList<CastEntry>& entries() const { return entries_; }
  QList<CastEntry> filteredEntries() const;
  std::optional<quint64> selectedId() const { return selected_; }
  const QSet<QString>& kindFilter() const { return filter_; }
  AppTextField* nameField() const { return name_; }
  AppTextField* notesField() const { return notes_; }
  bool savePending() const { return saveTimer_.isActive(); }
  bool addingPicture() const { return adding_; }
  QString countText() const;
  // Below 900 px wide the top bar is compact (icon buttons, one "new" button with a menu); below
  // 720 px the body shows one thing at a time.
  bool compact() const;
  bool narrow() const;
  CastEntryList* entryList() const { return list_; }
  // The faces of the list's rows that have come in so far.
  int facesShown() const { return facesShown_; }
  QString sheetCountText(const CastEntry& entry) const;

  void selectEntry(quint64 id);
  QCoro::Task<> createEntry(QString kind);
  void setKind(const QString& kind);
  void toggleFilter(const QString& kind);
  void clearFilter();
  void moveEntry(const CastEntry& entry, int delta);
  QCoro::Task<> deleteEntry(CastEntry entry);
  QCoro::Task<> addSheetPicture();
  // The picture bytes of a file already read, as the add tile sends them after the file dialog.
  QCoro::Task<> addSheetBytes(QByteArray bytes);
  QCoro::Task<> removeSheet(CastEntry entry, quint32 sheet);
  void setFace(const CastEntry& entry, quint32 sheet);
  std::optional<QImage> sheetThumbnail(quint64 entryId, quint32 sheet);
  void goBack();
  // The compact top bar's menu of the three kinds, below its "new" button.
  void showNewEntryMenu();

  // The side panel that imports entries from another album ("lib_import"): 340 px wide at the
  // left, sliding in and out, the whole body in the narrow layout.
  static constexpr int kImportWidth = 340;
  static constexpr int kImportSlideMs = 180;
  bool importOpen() const { return importOpen_; }
  void setImportOpen(bool open);
  CastImportDialog* importDialog() const;
  QWidget* importSlot() const { return importSlot_; }
  // Imports the entries of another album and selects the last entry of the cast; the counts, or
  // none when the import failed (journalled and shown here).
  QCoro::Task<std::optional<CastImportCounts>> importFrom(QString path, QList<quint64> ids);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PictureRequest {
    QString key;
    quint64 entry = 0;
    quint32 sheet = 0;
    int side = 0;  // the longest side it is reduced to, in device pixels
  };
  std::optional<CastEntry> selectedEntry() const;
  void reloadEntries();
  void commitEdits();
  void onFieldsChanged();
  void rebuild();
  void refreshList();
  void rebuildDetail();
  void applyLayout();
  QCoro::Task<> reloadAndSave();
  std::optional<QImage> picture(quint64 entryId, quint32 sheet, bool face, bool first);
  void dropPictures(quint64 entryId, quint32 sheet);
  void pumpLoads();
  QCoro::Task<> loadSheet(PictureRequest request);
  QWidget* buildSheets(const CastEntry& entry);
  void loadFields(const std::optional<CastEntry>& entry);
  QString text(const QString& key, const Placeholders& values = {}) const { return texts_.text(key, values); }
  QSet<QString> hereUids() const;
  void layoutImport(bool narrow);

  ProjectHandle project_;
  UiText texts_;
  Actions actions_;
  QList<CastEntry> entries_;
  std::optional<quint64> selected_;
  QSet<QString> filter_;
  bool suppress_ = false;
  bool adding_ = false;
  SingleShotTimer saveTimer_;
  QHash<QString, QImage> pictures_;
  QSet<QString> loading_;
  QList<PictureRequest> waiting_;
  QHash<QString, QPointer<QWidget>> tileBoxes_;
  int inFlight_ = 0;
  int facesShown_ = 0;
  bool builtNarrow_ = false;
  AppTextField* name_ = nullptr;
  AppTextField* notes_ = nullptr;
  SecondaryButton* back_ = nullptr;
  IconButton* backCompact_ = nullptr;
  TextView* title_ = nullptr;
  TextView* lead_ = nullptr;
  TextView* count_ = nullptr;
  QList<QWidget*> newButtons_;
  IconButton* newCompact_ = nullptr;
  QWidget* listColumn_ = nullptr;
  QVBoxLayout* chips_ = nullptr;
  CastEntryList* list_ = nullptr;
  QWidget* divider_ = nullptr;
  QWidget* detail_ = nullptr;
  QVBoxLayout* detailLayout_ = nullptr;
  QHBoxLayout* detailBar_ = nullptr;
  QHBoxLayout* kindChips_ = nullptr;
  QVBoxLayout* sheets_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* emptyTexts_ = nullptr;
  bool importOpen_ = false;
  SecondaryButton* importToggle_ = nullptr;
  IconButton* importToggleIcon_ = nullptr;
  QWidget* importSlot_ = nullptr;
  QPointer<CastImportDialog> import_;
  Tween* importWidth_ = nullptr;
};

}  // namespace quvrel
