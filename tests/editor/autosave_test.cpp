/*
 * Checks when the autosave timer fires and when a tick leads to a save. The fixture installs a
 * preferences object as the application-wide instance, so a change of its minutes reaches a
 * running Autosave, and time moves by timers.advance rather than by waiting. The two hooks read
 * projectOpen and append to saves, which lets a test steer the project state and count saves
 * without a document. The last test takes its hooks from a DocumentController instead.
 */
#include <gtest/gtest.h>

#include "bridge/engine_function_ids.h"
#include "core/app_preferences.h"
#include "core/document_controller.h"
#include "editor/autosave.h"
#include "editor_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

class AutosaveTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    preferences = std::make_unique<AppPreferences>(freshDir(QStringLiteral("autosave-prefs")));
    AppPreferences::setInstance(preferences.get());
    editor = settledEditor();
  }
  // The order matters: the editor goes while the preferences still exist, the last write finishes
  // before the object it came from is destroyed, and the instance pointer is cleared first so that
  // it never dangles.
  void TearDown() override {
    editor.reset();
    writes.waitForFinished();
    AppPreferences::setInstance(nullptr);
    preferences.reset();
    EditorTest::TearDown();
  }

  void setMinutes(int minutes) {
    PreferencesUpdate change;
    change.autosaveMinutes = minutes;
    writes = preferences->update(change);
  }
  // The drawing's history moves away from the mark of its last save.
  void editDrawing() {
    fake().setStandingReply(functionId::engineHistoryState, okReply([](bridge::WireWriter& w) { w.putUint64(3); }));
  }

  std::unique_ptr<AppPreferences> preferences;
  std::unique_ptr<EditorController> editor;
  QFuture<void> writes;
  bool projectOpen = true;
  QStringList saves;

  // The hooks capture the fixture and the Autosave refers to *editor, so the result must be gone
  // before TearDown; a local in the test body is.
  std::unique_ptr<Autosave> makeAutosave() {
    AutosaveHooks hooks;
    hooks.projectOpen = [this] { return projectOpen; };
    hooks.savePanel = [this](const QString& reason) { saves << reason; };
    auto autosave = std::make_unique<Autosave>(*editor, std::move(hooks));
    autosave->restart();
    return autosave;
  }
};

TEST_F(AutosaveTest, ThePeriodFollowsTheMinutesAndKeepsItsPhase) {
  editDrawing();
  auto autosave = makeAutosave();
  EXPECT_FALSE(autosave->isRunning());  // 0: off

  // The preferences take 0, 1, 5 or 10 minutes.
  setMinutes(1);
  EXPECT_TRUE(autosave->isRunning());
  timers.advance(59s);
  EXPECT_TRUE(saves.isEmpty());
  timers.advance(1s);
  EXPECT_EQ(saves, QStringList{QStringLiteral("autosave")});
  timers.advance(60s);
  EXPECT_EQ(saves.size(), 2);

  // 5, then 5 again: the running period is kept, so it saves 5 minutes after the first change.
  setMinutes(5);
  // 3 min before the repeated setting and 2 min after it make up the 5. A period restarted by the
  // second setMinutes(5) would still have 3 min to run, leaving 2 saves.
  timers.advance(3min);
  PreferencesUpdate other;
  other.handSteady = 0.5;  // another preference: the same minutes
  writes = preferences->update(other);
  setMinutes(5);
  timers.advance(2min);
  EXPECT_EQ(saves.size(), 3);

  setMinutes(0);
  EXPECT_FALSE(autosave->isRunning());
  timers.advance(1h);
  EXPECT_EQ(saves.size(), 3);
}

TEST_F(AutosaveTest, ATickSavesOnlyAnOpenProjectWithUnsavedChanges) {
  auto autosave = makeAutosave();
  autosave->tick();
  EXPECT_TRUE(saves.isEmpty()) << "nothing changed since the last save";

  editDrawing();
  projectOpen = false;
  autosave->tick();
  EXPECT_TRUE(saves.isEmpty()) << "the home screen: no project";

  projectOpen = true;
  autosave->tick();
  EXPECT_EQ(saves, QStringList{QStringLiteral("autosave")});
}

TEST_F(AutosaveTest, TheDocumentControllerWithoutAProjectHasNothingToSave) {
  DocumentController document;
  document.setEditor(editor.get());
  editDrawing();
  Autosave autosave(*editor, documentAutosaveHooks(document));
  clearCalls();
  autosave.tick();
  EXPECT_FALSE(callIds().contains(functionId::engineHistoryState)) << "the history is not even read";
}

}  // namespace
}  // namespace quvrel::test
