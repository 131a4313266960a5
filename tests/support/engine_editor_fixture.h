#pragma once

// A test over the real engine library with an editor on the start-up sheet: the library is
// loaded once per program, each test gets its own journal, preferences and editor.
// The suite defines QUVREL_ENGINE_DIR, the folder of the engine library.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <memory>

#include "await_task.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "editor/editor_controller.h"
#include "editor/editor_startup.h"
#include "test_env.h"

namespace quvrel::test {

class EngineEditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }

  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    preferences = std::make_unique<AppPreferences>(freshDir(QStringLiteral("prefs")));
    AppPreferences::setInstance(preferences.get());
    editor = buildStartupEditor(UiText());
  }

  void TearDown() override {
    if (editor) editor->dispose();
    editor.reset();
    AppPreferences::setInstance(nullptr);
    preferences.reset();
    scopedJournal.reset();
    journal->waitForPendingWrites();
    journal.reset();
  }

  // Runs the event loop for a while: brush pushes, tile refreshes and thumbnails finish.
  static void runEventsFor(int ms) {
    QDeadlineTimer pause(ms);
    while (!pause.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  std::unique_ptr<EditorController> editor;
};

}  // namespace quvrel::test
