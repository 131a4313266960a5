/*
 * Quits the application along several roads and checks the question, the farewell messages, the
 * exit requests and the contents of the project file. The fixture wires a document controller, a
 * fake editor and scripted dialogs to a QuitFlow, with a guard on the window's close event.
 * quitBy() starts one road, answers the question when it appears and turns the clock until the
 * flow has ended, then returns an Outcome. To learn what was saved, the tests reopen the file with
 * a separate controller and count its layers.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <chrono>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/document_controller.h"
#include "core/exit_request.h"
#include "core/farewell_screen.h"
#include "core/project_creation.h"
#include "core/quit_dialog.h"
#include "core/quit_flow.h"
#include "document_support.h"
#include "kit/appearance.h"
#include "kit/caption_button.h"
#include "kit/clamped_text.h"
#include "kit/dialog_route.h"
#include "root_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using namespace std::chrono_literals;

// What is unsaved before the quit, how the quit is asked for, and how the question is answered;
// the tables below combine the three.
enum class Work { none, sheetOfDrawing, freeSheet, parkedFreeSheet };
enum class Way { closeWindow, titleBarClose, quitCommand, saveBeforeQuit };
enum class Answer { none, enter, cancel, discard, save };

// The quit roads driven against real project files: the window's root is a plain widget, the
// document controller works on a drawing created through the engine, and the exit requests are
// recorded instead of ending the program.
class QuitFlowTest : public test::ProjectTest {
 protected:
  void SetUp() override {
    // The base comes first: it creates the folder used for the recent file, the preferences and
    // the shown window.
    ProjectTest::SetUp();
    editor.current = DocumentController::newFreeSheet(QStringLiteral("Couleurs"));
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(texts);
    controller.setRecentFile(QDir(dir).filePath(QStringLiteral("recent_projects.json")));
    context = new QWidget(&window);
    context->show();
    QuitFlow::setCurrent(&quit);
  }
  void TearDown() override {
    // The flow is a member of this fixture, so the global pointer to it must be cleared before it
    // is destroyed.
    QuitFlow::setCurrent(nullptr);
    ProjectTest::TearDown();
  }
  QString openDrawing() { return ProjectTest::openDrawing(controller); }

  // A real edit of the drawing on the canvas: one more layer.
  void draw() {
    // Both steps are needed: the layer is what a later save leaves in the file, and the moved
    // position is what makes the editor count as changed.
    engineAddLayer(editor.session(), QStringLiteral("Extra"));
    ++editor.position;
  }
  // Opens the file with its own controller and editor, so the count comes from the disk and not
  // from what the tested controller holds in memory. The second editor's sheet is disposed by hand
  // once the panel is closed.
  static int layersInFile(const QString& path) {
    DocumentController reopened;
    test::FakeEditor other;
    other.current = DocumentController::newFreeSheet(QStringLiteral("Couleurs"));
    reopened.setEditor(&other);
    reopened.setTexts(UiText::load(QLocale(QStringLiteral("en"))));
    test::awaitTask(reopened.open(path));
    const int layers = int(engineLayerList(other.session()).size());
    reopened.closePanel();
    other.current.dispose();
    return layers;
  }

  // What one quit showed and did.
  struct Outcome {
    bool questionShown = false;
    bool questionAllSaved = false;
    QStringList rows;  // the labels of the unsaved items
    QStringList farewell;
    std::optional<bool> mayEnd;  // the answer of saveBeforeQuit when the road gives it
    bool windowCloseAccepted = true;
  };

  // Runs one quit from start to end. The optional afterAnswer is called right after the answer,
  // before the event loop turns again, so it can act while the question is still leaving. A quit
  // that has not ended within the deadline fails the expectation after the loop.
  Outcome quitBy(Way way, Answer answer, const std::function<void()>& afterAnswer = {}) {
    Outcome out;
    test::OverlayWatcher watcher(&window);
    bool ended = false;
    // Named: the coroutines keep references into these lambdas, which must outlive them.
    auto runQuitAction = [&]() -> QCoro::Task<> {
      auto quitting = quit.quitAction();
      co_await std::move(quitting);
      ended = true;
    };
    auto runSaveBeforeQuit = [&]() -> QCoro::Task<> {
      auto deciding = quit.saveBeforeQuit();
      out.mayEnd = co_await std::move(deciding);
      ended = true;
    };
    std::optional<QCoro::Task<>> running;
    if (way == Way::closeWindow) {
      // close() returns false when the guard refuses the event, which is the normal case while the
      // flow decides. The flow's own end is then seen through quitting().
      out.windowCloseAccepted = window.close();
      ended = true;  // the guard runs the flow on its own; watched below through the quitting flag
    } else if (way == Way::titleBarClose) {
      auto* buttons = makeCaptionButtons(texts, &window);
      buttons->show();
      QList<CaptionButton*> all = buttons->findChildren<CaptionButton*>();
      CaptionButton* close = all.isEmpty() ? nullptr : all.last();
      // The close button is taken to be the last one found; the glyph check makes a change of that
      // order fail here instead of clicking another button.
      EXPECT_TRUE(close && close->glyph() == CaptionGlyph::close);
      if (close) QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
      ended = true;
    } else if (way == Way::quitCommand) {
      running.emplace(runQuitAction());
    } else {
      running.emplace(runSaveBeforeQuit());
    }
    bool answered = false;
    // The clock moves the farewell along; dialogs move in and out in real time.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
      // The step comes first because it also settles, which gives the question a chance to appear
      // before it is looked for.
      test::advance(clock, 10ms);
      if (auto* dialog = test::shownInOverlay<QuitDialog>(&window); dialog && !answered) {
        out.questionShown = true;
        out.questionAllSaved = dialog->allSaved();
        for (QWidget* row : dialog->itemRows())
          for (auto* label : row->findChildren<ClampedTextView*>()) out.rows << label->text();
        // No answer was planned for this road, so there is no point in waiting out the deadline;
        // the caller sees questionShown.
        if (answer == Answer::none) break;
        answered = true;
        if (answer == Answer::enter) {
          QTest::keyClick(dialog, Qt::Key_Return);
        } else {
          const QuitChoice wanted = answer == Answer::cancel ? QuitChoice::cancel
                                    : answer == Answer::discard ? QuitChoice::discard
                                                                : QuitChoice::save;
          // Clicks the real button that carries the wanted choice, so the wiring of the button is
          // tested along with the flow.
          for (const auto& [button, choice] : dialog->buttons())
            if (choice == wanted) QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        if (afterAnswer) afterAnswer();
      }
      // Both conditions count: for the two window roads ended is set at once, and only quitting()
      // tells that the flow is over.
      if (ended && !quit.quitting()) break;
    }
    EXPECT_TRUE(ended && !quit.quitting()) << "the quit came to an end";
    test::settle();
    // Copied out before the watcher, a local of this function, goes away.
    out.farewell = watcher.farewellMessages;
    return out;
  }

  // The order matters for destruction, which runs backwards: the guard goes before the flow it
  // calls, the flow before the controller it refers to, and the controller before the editor and
  // dialogs it was given.
  ManualClock clock{test::kStartTime};
  ScopedClock scopedClock{clock};
  test::TestJournal journal;
  test::RecordingExit exits;
  UiText texts = UiText::load(QLocale(QStringLiteral("fr")));
  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
  QPointer<QWidget> context;  // inside the window: the dialogs go to the window's overlay
  QuitFlow quit{controller, [this]() -> QWidget* { return context.data(); }};
  ExitRequestGuard guard{&window, [this] { return quit.confirmQuit(); }};
};

TEST_F(QuitFlowTest, NothingUnsavedAndNoConfirmationGoesStraightToTheFarewellThenExits) {
  // With nothing unsaved, this preference alone decides whether the question appears.
  preferences->update({.confirmQuit = false});
  const Outcome out = quitBy(Way::closeWindow, Answer::none);
  EXPECT_FALSE(out.windowCloseAccepted) << "the close is refused while the flow decides";
  EXPECT_FALSE(out.questionShown);
  EXPECT_EQ(out.farewell, (QStringList{texts.text(QStringLiteral("bye_tidying")), texts.text(QStringLiteral("bye_ready"))}));
  EXPECT_EQ(exits.codes, QList<int>{0});
  // Once the exit is required, the window's close goes through without asking again.
  EXPECT_TRUE(window.close());
  test::settle();
  EXPECT_EQ(exits.codes, QList<int>{0});
}

// Runs the cases one after the other on the same controller, editor and window, so each starts by
// resetting the exit state and ends by clearing the unsaved work. A case with no exit must leave
// the window visible and the work unsaved; one with an exit must have closed the window.
TEST_F(QuitFlowTest, EveryAnswerOfTheQuestionDoesWhatItSays) {
  const struct {
    const char* name;
    Work work;
    bool confirmQuit;
    Way way;
    Answer answer;
    bool allSaved;
    QStringList farewell;
    int exits;
    int layersAdded;  // in the file after the quit; -1 without a project
  } cases[] = {
      {"all saved, confirm on: Enter quits", Work::none, true, Way::quitCommand, Answer::enter, true,
       {texts.text(QStringLiteral("bye_tidying")), texts.text(QStringLiteral("bye_ready"))}, 1, -1},
      // With a project open the farewell saves its pages too.
      {"unsaved sheet from the title bar: Enter saves, then one exit", Work::sheetOfDrawing, false, Way::titleBarClose,
       Answer::enter, false,
       {texts.text(QStringLiteral("bye_saving_sheet")), texts.text(QStringLiteral("bye_saving_page")),
        texts.text(QStringLiteral("bye_saved"))},
       1, 1},
      {"unsaved sheet: discard", Work::sheetOfDrawing, false, Way::closeWindow, Answer::discard, false,
       {texts.text(QStringLiteral("bye_tidying")), texts.text(QStringLiteral("bye_ready"))}, 1, 0},
      {"unsaved sheet: cancel keeps everything", Work::sheetOfDrawing, false, Way::quitCommand, Answer::cancel, false, {}, 0, 0},
      {"free sheet: save, but the new-drawing dialog is cancelled", Work::freeSheet, false, Way::quitCommand, Answer::save,
       false, {}, 0, -1},
      {"free sheet parked behind a drawing: save asks for its place too; cancelled, nothing ends", Work::parkedFreeSheet,
       false, Way::quitCommand, Answer::save, false, {}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded exit of the previous case left this flag set, and with it set the window would
    // close without going through the question.
    setApplicationExiting(false);
    exits.codes.clear();
    // Makes the recorded exit close the window, which a previous case may already have closed;
    // hence the show() that follows.
    exits.closeOnExit = &window;
    window.show();
    preferences->update({.confirmQuit = c.confirmQuit});
    QString path;
    int layersBefore = 0;
    if (c.work == Work::sheetOfDrawing) {
      path = openDrawing();
      // Counted before the edit, so saving must give one layer more and discarding or cancelling
      // the same number: layersAdded is 1 or 0.
      layersBefore = layersInFile(path);
      draw();
    } else if (c.work == Work::freeSheet) {
      controller.showStudio();
      draw();
    } else if (c.work == Work::parkedFreeSheet) {
      // The free sheet is edited first and the drawing opened after it, which leaves the changed
      // sheet parked while the drawing is on the canvas.
      controller.showStudio();
      draw();
      path = openDrawing();
    }
    const Outcome out = quitBy(c.way, c.answer);
    EXPECT_TRUE(out.questionShown);
    EXPECT_EQ(out.questionAllSaved, c.allSaved);
    if (c.work == Work::sheetOfDrawing) {
      // The title that openDrawing gives to its drawing.
      EXPECT_EQ(out.rows, QStringList{QStringLiteral("Fox")});
    }
    if (c.work == Work::freeSheet || c.work == Work::parkedFreeSheet) {
      EXPECT_EQ(out.rows, QStringList{texts.text(QStringLiteral("quit_unsaved_sheet"))});
    }
    if (c.work == Work::parkedFreeSheet) {
      EXPECT_FALSE(controller.currentPanel()) << "the drawing was saved and the free sheet is back on the canvas";
    }
    EXPECT_EQ(out.farewell, c.farewell);
    EXPECT_EQ(exits.codes.size(), c.exits) << "one exit request at most";
    EXPECT_EQ(window.isVisible(), c.exits == 0) << "the window closed with the exit, without asking again";
    EXPECT_FALSE(quit.quitting());
    // -1 skips the file check, as for the parked sheet, where a path exists but the count is not
    // of interest.
    if (c.layersAdded >= 0) {
      EXPECT_EQ(layersInFile(path), layersBefore + c.layersAdded);
    }
    if (c.exits == 0) {
      EXPECT_TRUE(editor.hasUnsavedChanges()) << "the unsaved work is still there, still unsaved";
    }
    // Closes the drawing and then declares the sheet saved as it stands, so the next case begins
    // with nothing unsaved.
    if (controller.project()) test::awaitTask(controller.closeProject());
    editor.savedPosition = editor.position;
    test::settle();
  }
}

// The choice to save must be carried out even when the widgets that asked for it are destroyed
// before the flow resumes.
TEST_F(QuitFlowTest, ASaveTheUserChoseRunsEvenWhenTheWindowGoesMeanwhile) {
  const QString path = openDrawing();
  const int before = layersInFile(path);
  draw();
  // Animations on: the question is still on its way out when the window goes.
  KitSettings::instance().setReducedMotion(false);
  const Outcome out = quitBy(Way::saveBeforeQuit, Answer::save, [&] {
    // The question goes with the window's contents while it is still on its way out.
    delete context.data();
    qDeleteAll(window.findChildren<DialogRoute*>());
  });
  EXPECT_EQ(out.mayEnd, true);
  EXPECT_EQ(layersInFile(path), before + 1) << "saved before the application may end";
  EXPECT_FALSE(editor.hasUnsavedChanges());
}

// Holds the first question open while two more requests arrive, one through confirmQuit() and one
// through the window's close. Both must be turned away without disturbing the first, which is then
// answered with Enter.
TEST_F(QuitFlowTest, ARequestWhileTheQuestionIsOpenIsRefusedAndTheQuestionStillDecides) {
  std::optional<bool> first;
  auto opening = [&]() -> QCoro::Task<> {
    auto deciding = quit.saveBeforeQuit();
    first = co_await std::move(deciding);
  };
  auto firstRun = opening();
  test::settle();
  ASSERT_NE(test::shownInOverlay<QuitDialog>(&window), nullptr) << "confirmQuit is on by default";
  std::optional<ExitAnswer> second;
  auto asking = [&]() -> QCoro::Task<> {
    auto deciding = quit.confirmQuit();
    second = co_await std::move(deciding);
  };
  auto secondRun = asking();
  test::settle();
  EXPECT_EQ(second, ExitAnswer::cancel) << "answered at once";
  EXPECT_FALSE(window.close()) << "a close of the window is refused too";
  test::settle();
  EXPECT_FALSE(first) << "the first question is still open";
  ASSERT_NE(test::shownInOverlay<QuitDialog>(&window), nullptr);
  QTest::keyClick(test::shownInOverlay<QuitDialog>(&window), Qt::Key_Return);
  // Up to 3 s on the clock, enough for the farewell's 1.5 s when there is nothing to save.
  for (int i = 0; i < 300 && !first; ++i) test::advance(clock, 10ms);
  EXPECT_EQ(first, true);
  EXPECT_TRUE(exits.codes.isEmpty()) << "the close that came meanwhile requested no exit";
}

TEST_F(QuitFlowTest, BeforeTheTextsAreLoadedACloseExitsAtOnce) {
  // This controller never receives texts, unlike the fixture's. Its flow must therefore answer
  // true without a question.
  DocumentController bare;
  QuitFlow early(bare, [this]() -> QWidget* { return context.data(); });
  EXPECT_TRUE(test::awaitTask(early.saveBeforeQuit()));
  EXPECT_EQ(test::shownInOverlay<QuitDialog>(&window), nullptr);
}

}  // namespace
}  // namespace quvrel
