/*
 * Sends key presses to the application's shortcut handler and checks which command runs in which
 * state of the document, and whether the key is reported as handled. The fixture fills the global
 * commands with recorders that write to `ran`, while dialogs and file selector count their
 * questions. Most tests pass a key event straight to the handler through press(), which then lets
 * the started coroutines finish. A test has to call ready() first, because no key is handled until
 * the editor and the texts are set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "core/project_creation.h"
#include "core/quit_dialog.h"
#include "core/quit_flow.h"
#include "document_support.h"
#include "kit/appearance.h"
#include "kit/dialog_frame.h"
#include "root_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

// Dialogs that only count what they were asked.
class CountingDialogs final : public DocumentDialogs {
 public:
  int newProjects = 0;
  QCoro::Task<> showMessage(QString, QString, QString) override { co_return; }
  // Each question is answered with no, and both creation dialogs return nothing, so a shortcut can
  // be counted without a project being opened.
  QCoro::Task<bool> confirm(QString, QString, QString, QString) override { co_return false; }
  QCoro::Task<std::optional<ProjectHandle>> newDrawing(std::optional<DrawingSession>) override { co_return std::nullopt; }
  QCoro::Task<std::optional<ProjectHandle>> newProject() override {
    ++newProjects;
    co_return std::nullopt;
  }
};

class ShortcutsTest : public test::ProjectTest {
 protected:
  // The controller gets its dialogs and recent file here, but editor and texts are left to
  // ready(), so a test can look at the state before start-up is complete.
  void SetUp() override {
    ProjectTest::SetUp();
    editor.current = DocumentController::newFreeSheet(QStringLiteral("Couleurs"));
    controller.setDialogs(&dialogs);
    controller.setRecentFile(QDir(dir).filePath(QStringLiteral("recent_projects.json")));
    AppCommands& c = appCommands();
    c.newDrawing = [this]() -> QCoro::Task<> {
      ran << QStringLiteral("newDrawing");
      co_return;
    };
    c.exportDocument = [this]() -> QCoro::Task<> {
      ran << QStringLiteral("export");
      co_return;
    };
    c.openSettings = [this]() -> QCoro::Task<> {
      ran << QStringLiteral("settings");
      co_return;
    };
    c.openHelp = [this]() -> QCoro::Task<> {
      ran << QStringLiteral("help");
      co_return;
    };
  }
  // The commands are global and their lambdas hold `this`, so they are emptied before the fixture
  // goes; a later call would otherwise reach a destroyed object.
  void TearDown() override {
    appCommands() = {};
    ProjectTest::TearDown();
  }

  void ready() {
    controller.setEditor(&editor);
    controller.setTexts(UiText::load(QLocale(QStringLiteral("fr"))));
  }
  // This method hides the base one of the same name, so the call needs the qualifier.
  void openDrawing() { ProjectTest::openDrawing(controller); }
  bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // The result is taken before settle(): whether a key is handled is decided at once, while the
    // command it starts may finish later.
    const bool handled = shortcuts.handle(event);
    test::settle();
    return handled;
  }
  void closeQuestion() {
    if (auto* dialog = test::shownInOverlay<QuitDialog>(&window)) dialog->answer(QuitChoice::cancel);
    test::settle();
  }

  test::FakeEditor editor;
  CountingDialogs dialogs;
  test::ScriptedFileSelector selector;
  // Quit flow and shortcuts refer to the controller, and the shortcuts to the quit flow, so the
  // order of declaration is also the order they need to be built in.
  DocumentController controller;
  QuitFlow quit{controller, [this]() -> QWidget* { return &window; }};
  AppShortcuts shortcuts{controller, quit, [this] { return test::routeOpen(&window); }};
  QStringList ran;
};

TEST_F(ShortcutsTest, NothingIsHandledBeforeTheStartUpHasCompleted) {
  EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier));
  EXPECT_FALSE(press(Qt::Key_F1));
  EXPECT_FALSE(quit.quitting());
}

TEST_F(ShortcutsTest, KeysWithoutADocument) {
  ready();
  EXPECT_TRUE(press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(ran, QStringList{QStringLiteral("newDrawing")});
  EXPECT_TRUE(press(Qt::Key_N, Qt::ControlModifier));
  EXPECT_EQ(dialogs.newProjects, 1);
  EXPECT_TRUE(press(Qt::Key_O, Qt::ControlModifier)) << "Ctrl+O always acts";
  EXPECT_EQ(selector.asked, 1);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
  } ignored[] = {{Qt::Key_S, Qt::ControlModifier}, {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
                 {Qt::Key_W, Qt::ControlModifier}, {Qt::Key_E, Qt::ControlModifier},
                 {Qt::Key_K, Qt::ControlModifier}, {Qt::Key_Right, Qt::AltModifier}, {Qt::Key_A, Qt::NoModifier}};
  for (const auto& k : ignored) EXPECT_FALSE(press(k.key, k.modifiers)) << QKeySequence(k.key | k.modifiers).toString().toStdString();
  // Still the one question from Ctrl+O: Ctrl+Shift+S without a document asks for no file.
  EXPECT_EQ(selector.asked, 1);
  EXPECT_TRUE(press(Qt::Key_Comma, Qt::ControlModifier));
  EXPECT_TRUE(press(Qt::Key_F1));
  EXPECT_TRUE(press(Qt::Key_F11)) << "handled even without window controls";
  EXPECT_EQ(ran, (QStringList{QStringLiteral("newDrawing"), QStringLiteral("settings"), QStringLiteral("help")}));
}

TEST_F(ShortcutsTest, KeysWithADocumentOpen) {
  ready();
  openDrawing();
  ASSERT_EQ(controller.screen(), Screen::studio);
  EXPECT_FALSE(press(Qt::Key_S, Qt::ControlModifier)) << "the workspace's own Ctrl+S";
  EXPECT_TRUE(press(Qt::Key_E, Qt::ControlModifier));
  EXPECT_EQ(ran, QStringList{QStringLiteral("export")});
  EXPECT_FALSE(press(Qt::Key_Right, Qt::AltModifier)) << "a drawing has no panel order";
  test::awaitTask(controller.backToAlbum());
  ASSERT_EQ(controller.screen(), Screen::album);
  EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier));
  // With its answer emptied the selector returns no file, so save as asks and then ends without a
  // place to write to.
  selector.answer.reset();
  EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(selector.asked, 1) << "save as asks where";
  EXPECT_TRUE(press(Qt::Key_W, Qt::ControlModifier));
  EXPECT_FALSE(controller.project()) << "closed";
  EXPECT_EQ(controller.screen(), Screen::home);
  EXPECT_FALSE(press(Qt::Key_E, Qt::ControlModifier)) << "no export from the home screen";
}

TEST_F(ShortcutsTest, QuitFromTheKeyboardAndNothingWhileADialogIsOpen) {
  ready();
  // Through the window, as the keyboard delivers it; Meta counts as control.
  QTest::keyClick(&window, Qt::Key_Q, Qt::MetaModifier);
  test::settle();
  EXPECT_TRUE(quit.quitting()) << "the quit question is open";
  ASSERT_NE(test::shownInOverlay<QuitDialog>(&window), nullptr);
  EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier)) << "a dialog is open";
  EXPECT_FALSE(press(Qt::Key_F1));
  closeQuestion();
  EXPECT_FALSE(quit.quitting());
  // Cancelling has to leave the flow ready for use: the same key asks again.
  EXPECT_TRUE(press(Qt::Key_Q, Qt::ControlModifier));
  EXPECT_TRUE(quit.quitting());
  closeQuestion();
  // F1 was pressed while the dialog was open, and the help command must not have run.
  EXPECT_TRUE(ran.isEmpty());
}

}  // namespace
}  // namespace quvrel
