#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "bridge/opaque_handle.h"
#include "cloud/notes_board.h"
#include "cloud/notes_sync_service.h"
#include "core/ui_text.h"
#include "kit/sync_status_icon_painter.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace quvrel {

class IconLabelButton;
class NoteColourSwatch;
class NoteEditorCard;
class NotesBoardView;
class PressableArea;
class PrimaryButton;

// The sync button of the notes page: a 34 × 34 box with a 19 × 19 glyph in the state's colour,
// turning while working and pulsing while pending.
class SyncStatusIndicator : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 34;
  explicit SyncStatusIndicator(QWidget* parent = nullptr);
  void setState(NotesState state, const QString& text, const QString& detail, std::function<void()> action);
  NotesState state() const { return state_; }
  const QVariantAnimation& animation() const { return animation_; }
  PressableArea* area() const { return area_; }
  // The glyph as the state and the animation make it now.
  SyncStatusIconPainter glyph() const;

 private:
  void updateAnimation();
  void paintGlyph(QPainter& painter, const QRectF& box, bool hovered) const;
  PressableArea* area_;
  QVariantAnimation animation_;
  NotesState state_ = NotesState::off;
  bool shown_ = false;
};

// The notes page of an open project: the board of tilted paper tiles, the editor card of the
// selected note and the sync button. Every change goes to the project through the engine, is
// saved, and a sync follows 4 s after the last one.
class NotesPanel : public QWidget {
  Q_OBJECT
 public:
  using SaveProject = NotesSyncService::SaveProject;
  NotesPanel(ProjectHandle project, UiText texts, SaveProject save, NotesSyncService* service,
             std::function<void()> onClose, QWidget* parent = nullptr);
  ~NotesPanel() override;

  const QList<NoteRecord>& notes() const { return notes_; }
  std::optional<quint64> selected() const { return selected_; }
  std::optional<NoteRecord> selectedNote() const;
  bool copied() const { return copied_; }
  int lastSyncCount() const { return lastSyncCount_; }
  bool syncTimerActive() const { return syncTimer_.isActive(); }
  NotesState displayedSyncState() const;

  QCoro::Task<> addNote();
  QCoro::Task<> moveNote(quint64 id, double x, double y);
  void selectNote(quint64 id);
  QCoro::Task<> closeEditor();
  QCoro::Task<> setNoteColour(quint64 id, int index);
  void copyNote(const NoteRecord& note);
  QCoro::Task<> deleteNote(NoteRecord note);
  QCoro::Task<> syncPanelNotes();
  void leave();
  void refreshNotes();

  // The parts, for the screen's tests.
  NotesBoardView* board() const { return board_; }
  NoteEditorCard* editor() const { return card_; }
  QWidget* editorLayer() const { return editorLayer_; }
  SyncStatusIndicator* syncButton() const { return sync_; }
  QLabel* countLabel() const { return count_; }
  QWidget* emptyState() const { return empty_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> afterEdit();
  QCoro::Task<> saveProject();
  void scheduleSync();
  bool tokenPresent() const;
  void rebuild();
  void layoutEditor();

  ProjectHandle project_;
  UiText texts_;
  SaveProject save_;
  QPointer<NotesSyncService> service_;
  std::function<void()> onClose_;
  QList<NoteRecord> notes_;
  std::optional<quint64> selected_;
  bool copied_ = false;
  int lastSyncCount_ = 0;
  QTimer syncTimer_;
  bool left_ = false;

  QLabel* title_;
  QLabel* lead_;
  SyncStatusIndicator* sync_;
  QLabel* count_;
  QStackedWidget* stack_;
  QWidget* empty_;
  NotesBoardView* board_;
  QWidget* editorLayer_;
  NoteEditorCard* card_;
};

// The board: every note's tile painted in one widget, in list order (a later note over an
// earlier one), hit-tested through each tile's turn; a click opens a note, a drag moves it.
class NotesBoardView : public QWidget {
  Q_OBJECT
 public:
  NotesBoardView(const UiText& texts, QWidget* parent = nullptr);
  void setNotes(const QList<NoteRecord>& notes);
  std::function<void(quint64)> onTap;
  std::function<void(quint64, double, double)> onMoved;
  std::optional<int> hoveredIndex() const { return hovered_; }
  void setTexts(const UiText& texts) { texts_ = texts; update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paintTile(QPainter& painter, const NoteRecord& note, bool lifted) const;
  void setHovered(std::optional<int> index);
  UiText texts_;
  QList<NoteRecord> notes_;
  std::optional<int> hovered_;
  std::optional<int> pressed_;
  QPointF pressAt_;
  QPointF dragOffset_;
  bool dragging_ = false;
};

// The card in which one note is read and changed: its text (limited in user-perceived
// characters), its colour, a copy of its text and its removal. Escape closes it.
class NoteEditorCard : public QWidget {
  Q_OBJECT
 public:
  NoteEditorCard(const UiText& texts, QWidget* parent = nullptr);
  void showNote(const NoteRecord& note, bool copied);
  void setCopied(bool copied);
  QString text() const;
  void setText(const QString& text);
  QPlainTextEdit* textArea() const { return text_; }
  QLabel* lengthLabel() const { return length_; }
  QList<NoteColourSwatch*> swatches() const { return swatches_; }
  IconLabelButton* copyButton() const { return copy_; }
  IconLabelButton* deleteButton() const { return delete_; }
  IconLabelButton* closeButton() const { return close_; }
  std::function<void()> onClose;
  std::function<void(int)> onColour;
  std::function<void()> onCopy;
  std::function<void()> onDelete;
  std::function<void()> onEdited;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void textChanged();
  void updateLength();
  UiText texts_;
  NoteRecord note_;
  int max_ = 0;
  bool limiting_ = false;
  QLabel* heading_;
  QLabel* modified_;
  QPlainTextEdit* text_;
  QLabel* length_;
  QList<NoteColourSwatch*> swatches_;
  IconLabelButton* copy_;
  IconLabelButton* delete_;
  IconLabelButton* close_;
};

// Shows the notes page of the project in the window's overlay. `save` writes the project (the
// document's save); `onClose` runs when the user leaves it. The run's notes sync service is used
// when the cloud's start-up made one.
NotesPanel* showNotesPanel(QWidget* context, ProjectHandle project, const UiText& texts,
                           NotesPanel::SaveProject save, std::function<void()> onClose = {});

}  // namespace quvrel
