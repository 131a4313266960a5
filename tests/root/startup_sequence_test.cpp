/*
 * Runs the start-up sequence with scripted steps on a manual clock and checks its splash states,
 * its waits, its journal entries and its behaviour after a failure. The earlier tests await
 * StartupSequence by itself; the last two put an AppRoot in a window and let the event loop bring
 * up the screen or the error. QuietSteps records the waits asked of it and can be told to fail, so
 * a test arranges the steps first, then runs, then reads the results.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <chrono>

#include "base/errors.h"
#include "bridge/engine_library_loader.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/startup_sequence.h"
#include "core_test_util.h"
#include "kit/splash_card.h"
#include "root_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using namespace std::chrono_literals;
using test::QuietSteps;

// One state of the splash, copied at the moment the sequence announced it.
struct Step {
  double progress;
  QString text;
};

// The members depend on their order: the clock is built before the scope that installs it and
// before the steps that take it, and it is destroyed after both.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forty brushes make each tip worth 0.5 / 40 = 0.0125 of the bar.
    for (int i = 0; i < 40; ++i) steps->brushes << QStringLiteral("brush%1").arg(i);
    french = UiText::load(QLocale(QStringLiteral("fr")));
  }
  ManualClock clock{test::kStartTime};
  ScopedClock scopedClock{clock};
  test::TestJournal journal;
  std::shared_ptr<QuietSteps> steps = std::make_shared<QuietSteps>(clock);
  UiText french;
};

TEST_F(StartupTest, ProgressRisesThroughItsStepsAndTheSplashStaysAtLeast1200Ms) {
  steps->tipsWithoutMarks << QStringLiteral("brush3");
  steps->failingTips << QStringLiteral("brush7");
  steps->workTime = 400ms;
  StartupSequence sequence(steps);
  QList<Step> seen;
  int waitsWhenReady = -1;
  // The state is copied inside the signal handler, because the sequence goes on changing its one
  // splash; reading it after the run would show only the last step.
  QObject::connect(&sequence, &StartupSequence::splashChanged, [&] { seen.append({sequence.splash().progress, sequence.splash().stepText}); });
  // Noting the number of waits at this signal proves the order: the value 1 means that the rest on
  // the splash came before the editor was handed over.
  QObject::connect(&sequence, &StartupSequence::editorReady, [&] { waitsWhenReady = int(steps->waits.size()); });
  test::awaitTask(sequence.run());

  const QString brushes = french.text(QStringLiteral("splash_brushes"));
  QList<Step> expected = {{0.02, QString()}, {0.08, french.text(QStringLiteral("splash_engine"))}, {0.3, brushes}, {0.3, brushes}};
  // The tip without marks and the one that fails count as done like the others, so the bar still
  // climbs through all 40 values to 0.8.
  for (int done = 1; done <= 40; ++done) expected.append({0.3 + 0.5 * done / 40, brushes});
  expected.append({0.82, french.text(QStringLiteral("splash_sheet"))});
  expected.append({1.0, french.text(QStringLiteral("splash_ready"))});
  ASSERT_EQ(seen.size(), expected.size());
  for (qsizetype i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].progress, expected[i].progress, 1e-12) << "step " << i;
    EXPECT_EQ(seen[i].text, expected[i].text) << "step " << i;
  }
  // Four states come before the first finished tip, at indexes 0 to 3, so index 13 is the tenth
  // tip: 0.3 + 0.5 × 10 / 40 = 0.425.
  EXPECT_DOUBLE_EQ(seen[3 + 10].progress, 0.425) << "40 brushes, 10 tips done";
  EXPECT_DOUBLE_EQ(StartupSequence::tipProgress(10, 40), 0.425);

  // The work took 0.4 s: the splash rests at "splash_ready" for the remaining 0.8 s, then the
  // editor is handed over.
  EXPECT_EQ(steps->waits, (QList<std::chrono::microseconds>{800ms}));
  EXPECT_EQ(waitsWhenReady, 1);
  EXPECT_TRUE(sequence.ready());
  EXPECT_FALSE(sequence.splash().failure);

  EXPECT_TRUE(brushTipCache().contains(QStringLiteral("brush0")));
  EXPECT_FALSE(brushTipCache().contains(QStringLiteral("brush3"))) << "no recolouring marks: not kept";
  EXPECT_FALSE(brushTipCache().contains(QStringLiteral("brush7")));
  const QList<JournalEntry> tips = journal.entriesTagged(QStringLiteral("brushes"));
  ASSERT_EQ(tips.size(), 1) << "only the tip that could not be read is journalled";
  EXPECT_EQ(tips[0].level, QStringLiteral("WARN"));
  EXPECT_EQ(tips[0].body.trimmed(), QStringLiteral("tip brush7: FileSystemException: cannot read brush7.svg"));
  const QList<JournalEntry> start = journal.entriesTagged(QStringLiteral("app"));
  ASSERT_EQ(start.size(), 1);
  EXPECT_EQ(start[0].level, QStringLiteral("INFO"));
  EXPECT_EQ(start[0].body.trimmed(), QStringLiteral("start Quvrel 0.2.1+3 · ") + platformName() + QStringLiteral(" · fr"));
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("startup")).isEmpty());
}

// A slow start waits no longer than the splash's bar takes to reach its full figure.
TEST_F(StartupTest, ASlowStartWaitsOnlyForTheBarToFill) {
  const struct {
    std::chrono::milliseconds work;
    // The wait is the larger of 1200 ms less the work and 280 ms. After 900 ms of work 300 remain;
    // after 1199 ms only 1 would remain, so the 280 apply.
    QList<std::chrono::microseconds> waits;
  } cases[] = {{0ms, {1200ms}}, {900ms, {300ms}}, {1199ms, {280ms}}, {1200ms, {280ms}}, {3000ms, {280ms}}};
  for (const auto& c : cases) {
    // Fresh steps for each case keep the recorded waits apart, so the list compared holds one run
    // only.
    auto slow = std::make_shared<QuietSteps>(clock);
    slow->workTime = c.work;
    StartupSequence sequence(slow);
    test::awaitTask(sequence.run());
    EXPECT_EQ(slow->waits, c.waits) << c.work.count() << " ms of work";
    EXPECT_TRUE(sequence.ready());
  }
}

TEST_F(StartupTest, AFailureStopsTheStartAndStaysOnTheSplash) {
  const QString junk = test::freshDir(QStringLiteral("engine"));
  // The file has a library's name but plain text inside, so the loader finds it and fails when it
  // opens it.
  test::writeFile(QDir(junk).filePath(QStringLiteral("libquvrel_core.so")), "not a library");
  const struct {
    const char* name;
    std::function<void(QuietSteps&)> arrange;
    bool textsLoaded;
    QString errorContains;
  } cases[] = {
      {"engine library that cannot be loaded",
       [junk](QuietSteps& s) { s.engineLoad = [junk] { bridge::openEngineLibrary(junk); }; }, true,
       QStringLiteral("Failed to load dynamic library")},
      {"text tables that cannot be read", [](QuietSteps& s) { s.tablesMissing = true; }, false,
       QStringLiteral("cannot read :/assets/i18n/app.fr.json")},
  };
  for (const auto& c : cases) {
    auto failing = std::make_shared<QuietSteps>(clock);
    c.arrange(*failing);
    StartupSequence sequence(failing);
    int readyCount = 0;
    QObject::connect(&sequence, &StartupSequence::editorReady, [&] { ++readyCount; });
    test::awaitTask(sequence.run());
    EXPECT_EQ(readyCount, 0) << c.name;
    // This has to be an ASSERT, because the next line reads the optional's value.
    ASSERT_TRUE(sequence.splash().failure) << c.name;
    EXPECT_TRUE(sequence.splash().failure->contains(c.errorContains)) << c.name << ": " << sequence.splash().failure->toStdString();
    // The French opening of the message comes from the text tables. When those are what failed to
    // load, the splash has to do without it.
    if (c.textsLoaded)
      EXPECT_TRUE(sequence.splash().failure->startsWith(QStringLiteral("Le démarrage a échoué : "))) << c.name;
    else
      EXPECT_FALSE(sequence.splash().failure->startsWith(QStringLiteral("Le démarrage"))) << c.name << ": the plain text";
  }
  const QList<JournalEntry> entries = journal.entriesTagged(QStringLiteral("startup"));
  // Both cases write to the fixture's one journal, hence two entries, in the order of the cases.
  ASSERT_EQ(entries.size(), 2) << "one entry for each failed start";
  for (const JournalEntry& e : entries) EXPECT_EQ(e.level, QStringLiteral("ERROR"));
  EXPECT_TRUE(entries[0].body.contains(QStringLiteral("Failed to load dynamic library")));
}

// The imported brushes are read through the service the brush library installs: a failure is
// journalled once, as a warning, and the start goes on to the editor.
TEST_F(StartupTest, TheImportedBrushesLoadThroughTheirServiceAndAFailureIsOneWarning) {
  struct BrushSteps : QuietSteps {
    using QuietSteps::QuietSteps;
    // Naming StartupSteps in the call bypasses the QuietSteps version, so the run reaches the
    // service installed below.
    QCoro::Task<> loadImportedBrushes() override { return StartupSteps::loadImportedBrushes(); }
  };
  // The services outlive the test, so the loader found here is kept and put back after the loop.
  // Only EXPECT checks stand in between, since a failed ASSERT would return before the restoring
  // line.
  const auto kept = startupServices().loadImportedBrushes;
  const struct {
    const char* name;
    bool fails;
  } cases[] = {{"loaded", false}, {"failing", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int loads = 0;
    startupServices().loadImportedBrushes = [&loads, fails = c.fails]() -> QCoro::Task<> {
      ++loads;
      if (fails) throw FileSystemError(QStringLiteral("brushes folder unreadable"));
      co_return;
    };
    auto brushSteps = std::make_shared<BrushSteps>(clock);
    StartupSequence sequence(brushSteps);
    test::awaitTask(sequence.run());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(sequence.ready());
    EXPECT_FALSE(sequence.splash().failure);
  }
  startupServices().loadImportedBrushes = kept;
  const QList<JournalEntry> warnings = journal.entriesTagged(QStringLiteral("brushes.imported"));
  ASSERT_EQ(warnings.size(), 1) << "only the failed load, once";
  EXPECT_EQ(warnings[0].level, QStringLiteral("WARN"));
  EXPECT_TRUE(warnings[0].body.contains(QStringLiteral("brushes folder unreadable")));
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("startup")).isEmpty());
}

TEST_F(StartupTest, TheUpdateCheckRunsUnlessSwitchedOff) {
  const struct {
    const char* name;
    // The optional separates a variable that is not set from one set to an empty value; the empty
    // one switches the check off too.
    std::optional<QByteArray> value;
    bool fails;
    int checks;
  } cases[] = {{"not set", std::nullopt, false, 1}, {"set, empty", QByteArray(), false, 0},
               {"set", QByteArray("1"), false, 0}, {"not set, the check fails", std::nullopt, true, 1}};
  for (const auto& c : cases) {
    // The variable is first removed, whatever the machine's environment holds, then set if the
    // case asks for it. Leaving the loop body undoes the two in reverse order.
    test::UnsetEnv unset("QV_NO_UPDATES");
    std::optional<test::ScopedEnv> set;
    if (c.value) set.emplace("QV_NO_UPDATES", *c.value);
    auto checking = std::make_shared<QuietSteps>(clock);
    checking->updateCheckFails = c.fails;
    StartupSequence sequence(checking);
    test::awaitTask(sequence.run());
    // Pending events get their turn here, so a check that ends after the run is counted before the
    // next line reads the number.
    test::settle();
    EXPECT_EQ(checking->updateChecks, c.checks) << c.name;
    EXPECT_TRUE(sequence.ready()) << c.name << ": a failed check leaves the start-up done";
    EXPECT_FALSE(sequence.splash().failure) << c.name;
  }
  const QList<JournalEntry> updates = journal.entriesTagged(QStringLiteral("updates"));
  // Of the four cases only the last both runs the check and fails it.
  ASSERT_EQ(updates.size(), 1);
  EXPECT_TRUE(updates[0].body.contains(QStringLiteral("update service unreachable")));
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("startup")).isEmpty());
}

TEST_F(StartupTest, TheRootGivesWayToItsScreenOnceTheEditorIsReady) {
  QWidget window;
  window.resize(1000, 700);
  // The window is the root's parent and deletes it at the end of the test, so there is no delete
  // here.
  auto* root = new AppRoot(steps, &window);
  root->resize(window.size());
  window.show();
  ASSERT_NE(root->splash(), nullptr);
  root->start();
  // The content appears while the splash is still there, so the two are awaited one after the
  // other.
  ASSERT_TRUE(test::processEventsUntil([&] { return root->content() != nullptr; }));
  test::settle();
  ASSERT_NE(root->splash(), nullptr) << "the splash fades over the screen";
  EXPECT_TRUE(test::processEventsUntil([&] { return root->splash() == nullptr; }));
  ASSERT_TRUE(root->document().texts());
  EXPECT_EQ(root->document().texts()->language(), QStringLiteral("fr"));
  EXPECT_EQ(root->document().editor(), root->editor());
  EXPECT_NE(root->editor(), nullptr);
  EXPECT_EQ(root->content()->geometry(), root->rect());
}

TEST_F(StartupTest, AnEngineThatFailsToLoadLeavesTheRootOnTheSplashWithItsError) {
  const QString junk = test::freshDir(QStringLiteral("engine"));
  test::writeFile(QDir(junk).filePath(QStringLiteral("libquvrel_core.so")), "not a library");
  steps->engineLoad = [junk] { bridge::openEngineLibrary(junk); };
  QWidget window;
  window.resize(1000, 700);
  auto* root = new AppRoot(steps, &window);
  window.show();
  root->start();
  // The splash pointer is tested first, as the root may have none while events are processed.
  ASSERT_TRUE(test::processEventsUntil([&] { return root->splash() && root->splash()->showsError(); }));
  test::settle();
  EXPECT_EQ(root->content(), nullptr) << "the workspace does not open";
  EXPECT_EQ(root->editor(), nullptr);
  EXPECT_TRUE(root->startup().splash().failure->startsWith(QStringLiteral("Le démarrage a échoué : ")));
  const QList<JournalEntry> entries = journal.entriesTagged(QStringLiteral("startup"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].level, QStringLiteral("ERROR"));
}

}  // namespace
}  // namespace quvrel
