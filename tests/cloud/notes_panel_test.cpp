/*
 * Checks the notes board's geometry and text helpers on plain values, then drives the notes page
 * through real mouse and key events. The page tests share a fixture that makes a project in the
 * engine, shows a window and opens the panel over both; its callbacks count saves and closings.
 * Results are read back from the engine's note list as well as from the widgets. Coroutines are
 * run to their end with awaitTask, while work started by an event is waited for by processing
 * events until its effect shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "bridge/engine_calls.h"
#include "cloud/notes_panel.h"
#include "../core/core_test_util.h"
#include "kit/buttons.h"
#include "kit/choice_tiles.h"
#include "kit/icon_label_button.h"
#include "kit/appearance.h"
#include "kit/overlay.h"
#include "kit/text_block.h"
#include "own_service_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

TEST(NotesBoard, NewNotesRunThroughFiveColumnsAndFourRows) {
  // Columns are 0.21 apart and rows 0.25, filled row by row: n = 19 is column 4 of row 3, so 0.08
  // + 4 * 0.21 = 0.92 and 0.10 + 3 * 0.25 = 0.85. The twenty places then start over, so n = 20
  // lands on the first again.
  struct Case {
    int n;
    QPointF place;
  } cases[] = {{0, {0.08, 0.10}}, {1, {0.29, 0.10}}, {4, {0.92, 0.10}}, {5, {0.08, 0.35}}, {19, {0.92, 0.85}}, {20, {0.08, 0.10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(newNotePlace(c.n).x(), c.place.x(), 1e-9);
    EXPECT_NEAR(newNotePlace(c.n).y(), c.place.y(), 1e-9);
  }
}

TEST(NotesBoard, TilesArePlacedHitThroughTheirTurnAndDraggedWithinTheBoard) {
  NoteRecord a;
  a.id = 1;
  a.x = 0.5;
  a.y = 0.5;
  const QSizeF board(1000, 700);
  // A tile is 196 wide with a margin of 24 on either side, so x from 0 to 1 covers 1000 - 196 - 48
  // = 756 pixels. At 0.5 the left edge is 378 + 24 = 402 and the top edge 228 + 24 = 252.
  const QRectF tile = noteTileRect(a, board);
  EXPECT_EQ(tile.topLeft(), QPointF(0.5 * (1000 - 196 - 48) + 24, 0.5 * (700 - 196 - 48) + 24));
  // Narrower than a tile and its margins: the span is 1, tiles sit at x + 24.
  EXPECT_EQ(noteTileRect(a, QSizeF(200, 200)).topLeft(), QPointF(24.5, 24.5));

  // Over a tile's centre it is hit; a later note lies over an earlier one.
  NoteRecord b = a;
  b.id = 2;
  // The answer is an index into the list passed in, not a note id: b has id 2 but is hit as 1.
  EXPECT_EQ(noteTileAt({a, b}, tile.center(), board), 1);
  EXPECT_EQ(noteTileAt({a}, tile.topLeft() - QPointF(3, 3), board), std::nullopt);
  // At a corner, the turned tile leaves the untilted one's corner on one side.
  while (std::abs(noteTilt(a.id)) < 0.02) ++a.id;
  // The untilted corner lies outside the turned tile; the turned corner, outside the untilted
  // square, is on it.
  const QRectF turned = noteTileRect(a, board);
  const QPointF centre = turned.center(), v = turned.topRight() - centre;
  // The tilt is an angle in radians. The loop above picks an id turned far enough for the two
  // corners to be told apart; with a smaller tilt the checks below would not hold.
  const double t = noteTilt(a.id);
  // The factor 0.98 pulls the point slightly inside the turned corner, so that rounding at the
  // very edge does not decide the hit. With a tilt of 0.03 it still reaches 0.98 * 98 * 1.03,
  // about 98.9, on one axis, past the untilted half side of 98.
  const QPointF turnedCorner = centre + 0.98 * QPointF(v.x() * std::cos(t) - v.y() * std::sin(t),
                                                       v.x() * std::sin(t) + v.y() * std::cos(t));
  EXPECT_FALSE(turned.contains(turnedCorner));
  EXPECT_EQ(noteTileAt({a}, turnedCorner, board), 0);
  // One pixel inside the untilted corner is 97 from the centre on both axes. Turned back by 0.03
  // it lies about 99.9 out on one axis, beyond the half side of 98.
  EXPECT_EQ(noteTileAt({a}, turned.topRight() + QPointF(-1, 1), board), std::nullopt);

  // Each axis is clamped on its own to 0 to 1, so a drag far off the board ends in a corner.
  EXPECT_EQ(movedNotePlace(a, QPointF(10000, -10000), board), QPointF(1, 0));
  // The drag is divided by the span of 756, not by the board's width: 75.6 / 756 = 0.1 on top of
  // 0.5.
  EXPECT_NEAR(movedNotePlace(a, QPointF(75.6, 0), board).x(), 0.6, 1e-9);
}

TEST(NotesBoard, TiltsStaySmallAndFixed) {
  // The ids include zero, one above 32 bits and the largest 64-bit value, as the tilt is derived
  // from the id alone and must keep its bound, about two degrees, for those too.
  for (quint64 id : {0ull, 1ull, 2ull, 977ull, 1ull << 40, ~0ull}) {
    SCOPED_TRACE(id);
    EXPECT_LE(std::abs(noteTilt(id)), 0.035);
    EXPECT_EQ(noteTilt(id), noteTilt(id));
  }
  EXPECT_NE(noteTilt(1), noteTilt(2));
}

TEST(NotesBoard, RelativeTimesShortLinesAndTheCharacterLimit) {
  const UiText texts = UiText::load(QLocale(QStringLiteral("en")));
  // The current time is in milliseconds but a note's time is in seconds, hence the division by
  // 1000 in the helper below.
  const qint64 now = 1'800'000'000'000;
  const auto ago = [&](qint64 seconds) { return notesRelativeTime(texts, quint64(now / 1000 - seconds), now); };
  const auto n = [](qint64 v) { return Placeholders{{QStringLiteral("n"), QString::number(v)}}; };
  // A note dated an hour ahead, as a computer with a fast clock may write it, reads as "now"
  // instead of a negative time.
  EXPECT_EQ(ago(-3600), texts.text(QStringLiteral("notes_when_now")));
  EXPECT_EQ(ago(59), texts.text(QStringLiteral("notes_when_now")));
  // Units are cut off, not rounded: 59 minutes and 59 seconds are still 59 minutes.
  EXPECT_EQ(ago(59 * 60 + 59), texts.text(QStringLiteral("notes_when_minutes"), n(59)));
  EXPECT_EQ(ago(23 * 3600 + 59 * 60), texts.text(QStringLiteral("notes_when_hours"), n(23)));
  EXPECT_EQ(ago(24 * 3600), texts.text(QStringLiteral("notes_when_days"), n(1)));

  const QString forty(40, QLatin1Char('a'));
  EXPECT_EQ(shortNoteLine(forty), forty);
  // The ellipsis counts towards the limit of 40: 41 characters become 39 and the ellipsis.
  EXPECT_EQ(shortNoteLine(forty + QLatin1Char('b')), QString(39, QLatin1Char('a')) + QStringLiteral("…"));

  // One user-perceived character each: an emoji family (7 UTF-16 units), an accented e (2).
  const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
  const QString accented = QStringLiteral("e\u0301");
  EXPECT_EQ(graphemeCount(family + accented + QStringLiteral("x")), 3);
  // The cut falls between whole characters, so neither the joined emoji nor the combining accent
  // is split.
  EXPECT_EQ(limitGraphemes(family + accented + QStringLiteral("x"), 2), family + accented);
  EXPECT_EQ(limitGraphemes(accented, 5), accented);
}

// The notes page over a project of the real engine, without a sync service unless a test makes one.
class NotesPanelTest : public OwnServiceTest {
 protected:
  void SetUp() override {
    OwnServiceTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it has to be looked up here
    // before the project is built on it.
    if (HasFatalFailure()) return;
    KitSettings::instance().setReducedMotion(true);
    texts = UiText::load(QLocale(QStringLiteral("en")));
    project = awaitTask(engineCreateDrawing(QDir(freshDir(QStringLiteral("projects"))).filePath(QStringLiteral("Album.qvx")),
                                            QStringLiteral("Album"), QString(), 210, 297, 150, 1));
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    window->show();
  }
  // The window goes first because its panel works on the project and may hold the sync service;
  // both must outlive it. The base fixture is torn down last.
  void TearDown() override {
    window.reset();
    syncService.reset();
    project.dispose();
    OwnServiceTest::TearDown();
  }
  // Opens the panel with the given sync service, or with none. The service is set only around
  // showNotesPanel, so the panel has to pick it up during that call, and no later test inherits
  // it. The save callback does a real engine save and counts it. Events are processed once so that
  // the panel is laid out before a test reads it.
  NotesPanel* open(NotesSyncService* service = nullptr) {
    setNotesSyncService(service);
    NotesPanel* panel = showNotesPanel(window.get(), project, texts, [this]() -> QCoro::Task<> {
      ++saves;
      co_await engineSaveProject(project);
    }, [this] { ++closed; });
    setNotesSyncService(nullptr);
    QCoreApplication::processEvents();
    return panel;
  }
  template <typename T>
  T* labelled(const QString& label) {
    for (T* w : window->findChildren<T*>())
      if (w->isVisible() && w->accessibleName() == label) return w;
    return nullptr;
  }
  // Runs through to the last visible match instead of stopping at the first, and gives nullptr
  // when no question is open, so callers check it before clicking.
  PrimaryButton* confirmButton() {
    PrimaryButton* found = nullptr;  // the newest dialog's
    for (PrimaryButton* b : window->findChildren<PrimaryButton*>())
      if (b->isVisible() && b->options().label == texts.text(QStringLiteral("delete"))) found = b;
    return found;
  }

  UiText texts;
  ProjectHandle project;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<NotesSyncService> syncService;
  // Counts the runs of the save callback, which shows whether an action saved the project and how
  // often.
  int saves = 0;
  int closed = 0;
};

TEST_F(NotesPanelTest, AddingEditingColouringAndClosingANote) {
  NotesPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Overlay::of(window.get())->contains(panel));
  EXPECT_TRUE(panel->emptyState()->isVisible());
  EXPECT_EQ(panel->countLabel()->text(), texts.text(QStringLiteral("notes_count"), {{QStringLiteral("n"), QStringLiteral("0")}}));
  EXPECT_EQ(panel->syncButton()->state(), NotesState::off);

  awaitTask(panel->addNote());
  ASSERT_EQ(panel->notes().size(), 1);
  EXPECT_EQ(saves, 1);
  // Without a sync service a change has nowhere to go, so the delay timer must not start.
  EXPECT_FALSE(panel->syncTimerActive());
  EXPECT_TRUE(panel->board()->isVisible());
  EXPECT_EQ(panel->countLabel()->text(), texts.text(QStringLiteral("notes_count_one")));
  EXPECT_NEAR(panel->notes()[0].x, 0.08, 1e-6);
  // The new note is open in the editor, its text area focused.
  ASSERT_TRUE(panel->editorLayer()->isVisible());
  EXPECT_EQ(panel->editor()->width(), 620);
  EXPECT_TRUE(panel->editor()->textArea()->hasFocus());

  QTest::keyClicks(panel->editor()->textArea(), QStringLiteral("redo the hands"));
  EXPECT_EQ(engineNoteList(project)[0].text, QString()) << "stored only when the editor closes";
  // Copy takes the text being typed.
  panel->copyNote(panel->notes()[0]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("redo the hands"));
  EXPECT_TRUE(panel->copied());
  QTest::keyClicks(panel->editor()->textArea(), QStringLiteral(" on page 12"));
  // The mark belongs to the text that was copied; typing on makes it out of date and clears it.
  EXPECT_FALSE(panel->copied());

  // A swatch stores the colour and keeps the editor open.
  const QList<NoteColourSwatch*> swatches = panel->editor()->swatches();
  ASSERT_EQ(swatches.size(), 6);
  QTest::mouseClick(swatches[3], Qt::LeftButton, {}, QPoint(11, 11));
  // The click only starts the storing, so events are processed until the engine has the colour.
  // The swatch's index is the stored colour number.
  ASSERT_TRUE(processEventsUntil([&] { return engineNoteList(project)[0].colour == 3u; }));
  EXPECT_TRUE(panel->editorLayer()->isVisible());

  // Escape closes it and stores the text.
  QTest::keyClick(panel->editor()->textArea(), Qt::Key_Escape);
  // Once the layer is hidden the text must already be in the engine: the check below reads it
  // without waiting any further.
  ASSERT_TRUE(processEventsUntil([&] { return !panel->editorLayer()->isVisible(); }));
  EXPECT_EQ(engineNoteList(project)[0].text, QStringLiteral("redo the hands on page 12"));
}

TEST_F(NotesPanelTest, ATileIsOpenedByAClickAndMovedByADrag) {
  // The notes are added before the panel opens, so it finds them when it loads. Opposite corners
  // keep their tiles apart, and the position 0, 0 makes any drag to the right or down visible.
  engineAddNote(project, QStringLiteral("first"), 0, 0.0, 0.0);
  engineAddNote(project, QStringLiteral("second"), 1, 1.0, 1.0);
  NotesPanel* panel = open();
  NotesBoardView* board = panel->board();
  const QRect tile = noteTileRect(panel->notes()[0], board->size()).toRect();
  QTest::mouseClick(board, Qt::LeftButton, {}, tile.center());
  ASSERT_EQ(panel->selected(), panel->notes()[0].id);
  EXPECT_EQ(panel->editor()->text(), QStringLiteral("first"));
  awaitTask(panel->closeEditor());
  EXPECT_EQ(panel->selected(), std::nullopt);

  const quint64 moved = panel->notes()[0].id;
  QTest::mousePress(board, Qt::LeftButton, {}, tile.center());
  // The event is built by hand so that it reports the left button as held while no button changes,
  // which is what a move in the middle of a drag looks like.
  QMouseEvent step(QEvent::MouseMove, QPointF(tile.center() + QPoint(50, 40)), board->mapToGlobal(QPointF(tile.center() + QPoint(50, 40))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(board, &step);
  QTest::mouseRelease(board, Qt::LeftButton, {}, tile.center() + QPoint(50, 40));
  ASSERT_TRUE(processEventsUntil([&] { return engineNoteList(project)[0].x > 0; }));
  const QSizeF span = noteBoardSpan(board->size());
  // Pixels become a share of the span: on a span of 756 a drag of 50 would add about 0.066.
  EXPECT_NEAR(engineNoteList(project)[0].x, 50 / span.width(), 1e-4);
  EXPECT_NEAR(engineNoteList(project)[0].y, 40 / span.height(), 1e-4);
  EXPECT_EQ(panel->selected(), std::nullopt) << "a drag opens nothing";
  EXPECT_EQ(engineNoteList(project)[0].id, moved);
}

TEST_F(NotesPanelTest, DeletingAsksFirstWithTheShortFirstLine) {
  engineAddNote(project, QString(41, QLatin1Char('x')) + QStringLiteral("\nmore"), 0, 0.1, 0.1);
  engineAddNote(project, QStringLiteral("  \nsecond line only"), 0, 0.5, 0.5);
  NotesPanel* panel = open();
  // The refused deletion comes first, so that both notes are still there when the second case uses
  // index 0. A blank first line has nothing to quote and gets the question without a text, even
  // though the second line has words.
  struct Case {
    int index;
    QString message;
    bool confirm;
  } cases[] = {
      {1, texts.text(QStringLiteral("notes_delete_ask_empty")), false},
      {0, texts.text(QStringLiteral("notes_delete_ask"), {{QStringLiteral("text"), QString(39, QLatin1Char('x')) + QStringLiteral("…")}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const int before = int(panel->notes().size());
    // The task is kept, not awaited: it stays suspended at the question, and waiting here would
    // block before a button could be clicked.
    auto deleting = panel->deleteNote(panel->notes()[c.index]);
    QCoreApplication::processEvents();
    QStringList shown;
    for (TextView* t : window->findChildren<TextView*>())
      if (t->isVisible()) shown << t->text();
    EXPECT_TRUE(shown.contains(c.message)) << shown.join(QStringLiteral(" | ")).toStdString();
    if (c.confirm) {
      ASSERT_NE(confirmButton(), nullptr);
      QTest::mouseClick(confirmButton(), Qt::LeftButton, {}, QPoint(20, 20));
    } else {
      SecondaryButton* cancel = nullptr;
      for (SecondaryButton* b : window->findChildren<SecondaryButton*>())
        if (b->isVisible() && b->options().label == texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler"))) cancel = b;
      ASSERT_NE(cancel, nullptr);
      QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(20, 20));
    }
    awaitTask(std::move(deleting));
    // Closed dialogs are deleted later by an event. Delivering it now keeps this case's buttons
    // and texts from being found in the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(int(engineNoteList(project).size()), c.confirm ? before - 1 : before);
  }
}

TEST_F(NotesPanelTest, WithAnAccountEditsAreSyncedAfterTheDelayAndOnLeaving) {
  signIn();
  // The folder's path is made once and captured by value, so each call of the function gives the
  // same folder.
  syncService = std::make_unique<NotesSyncService>(std::make_shared<OwnServiceClient>(),
                                                   [dir = freshDir(QStringLiteral("support"))] { return dir; });
  NotesPanel* panel = open(syncService.get());
  // Opening syncs at once.
  ASSERT_TRUE(processEventsUntil([&] { return syncService->state() == NotesState::synced; }));
  EXPECT_EQ(panel->syncButton()->state(), NotesState::synced);
  EXPECT_TRUE(panel->syncButton()->area()->isActionEnabled());

  awaitTask(panel->addNote());
  awaitTask(panel->closeEditor());
  // The edit waits for the timer instead of being sent at once, and the button shows it as pending
  // meanwhile.
  EXPECT_TRUE(panel->syncTimerActive());
  EXPECT_EQ(panel->syncButton()->state(), NotesState::pending);
  EXPECT_EQ(panel->syncButton()->animation().duration(), 1800);

  // Leaving starts the last sync at once.
  QPointer<NotesPanel> alive(panel);
  // The page reports itself closed without waiting for the network, while the sync it started goes
  // on and is waited for below.
  panel->leave();
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(processEventsUntil([&] { return !syncService->hasUnsyncedNotes(project); }))
      << int(syncService->state()) << " " << (journalEntries().isEmpty() ? std::string() : journalEntries().last().body.toStdString());
  EXPECT_TRUE(processEventsUntil([&] {
    // Processing events by hand does not deliver deferred deletions, so they are sent explicitly;
    // the guarded pointer turns null once the panel is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
  EXPECT_EQ(service->serverNotes(engineProjectInfo(project).uid.toStdString()).size(), 1u);
}

}  // namespace
}  // namespace quvrel::test
