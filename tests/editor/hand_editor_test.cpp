// The editor's hand values over the recording fake engine: a slider drag through the hand window
// reaches the engine at every step and the preferences file once, learning keeps a wide enough
// range, reset saves the defaults, and a failing engine leaves the values changed.
#include <QFile>
#include <QTest>

#include "core/app_preferences.h"
#include "core/atomic_file.h"
#include "core/json_io.h"
#include "core/state_file.h"
#include "editor_fixture.h"
#include "kit/slider_row.h"
#include "kit/value_slider.h"
#include "test_env.h"
#include "tools/hand_window.h"

namespace quvrel::test {
namespace {

// Selects the recorded hand calls in sentHands() and, in the last test, the call that is made to
// fail.
constexpr int kSetHand = 112;

class HandEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, and the fresh preferences are installed before the editor is
    // made, so its saves land in this test's own directory.
    EditorTest::SetUp();
    preferences = std::make_unique<AppPreferences>(freshDir(QStringLiteral("hand-prefs")));
    AppPreferences::setInstance(preferences.get());
    editor = settledEditor();
  }
  void TearDown() override {
    // The order matters: the editor goes first, then the queued writes land while the preferences
    // still exist, and the instance pointer is cleared before the object it points at is
    // destroyed.
    editor.reset();
    waitForQueuedWrites();
    AppPreferences::setInstance(nullptr);
    preferences.reset();
    EditorTest::TearDown();
  }

  // The preferences file as written once every queued write has landed; empty when absent.
  OrderedJson savedPreferences() {
    waitForQueuedWrites();
    QFile file(preferences->filePath());
    if (!file.open(QIODevice::ReadOnly)) return OrderedJson::object();
    return parseJsonStrict(file.readAll());
  }
  bool preferencesWritten() {
    // Waiting first makes a false answer mean that no write was queued, not that one is still on
    // its way.
    waitForQueuedWrites();
    return QFile::exists(preferences->filePath());
  }
  QList<HandSettings> sentHands() {
    QList<HandSettings> sent;
    for (const FakeCall& call : callsOf(kSetHand)) sent << sentRecord<HandSettings>(call);
    return sent;
  }

  std::unique_ptr<AppPreferences> preferences;
  std::unique_ptr<EditorController> editor;
};

TEST_F(HandEditorTest, OneSliderDragSendsEachStepToTheEngineAndWritesThePreferencesOnce) {
  QWidget host;
  host.resize(800, 700);
  // The host owns the window as its parent, so both are gone before TearDown() drops the editor
  // the window was given.
  auto* window = new HandWindow(*editor, &host);
  window->resize(window->sizeHint());
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ValueSlider* slider = window->sliderRow(HandSlider::steadiness)->slider();
  // Turns a fraction of the slider's width into a point at mid height: on a 200 px slider 0.4 is x
  // = 80. The rounding to a whole pixel is why the values are compared with a tolerance.
  const auto at = [slider](double t) { return QPoint(int(std::round(t * slider->width())), slider->height() / 2); };

  QTest::mousePress(slider, Qt::LeftButton, {}, at(0.1));
  const double steps[] = {0.2, 0.4, 0.6};
  for (double t : steps) {
    QTest::mouseMove(slider, at(t));
    EXPECT_NEAR(editor->handValues().steadiness, t, 0.01) << "the editor follows the drag";
    EXPECT_FALSE(preferencesWritten()) << "no write while dragging, at " << t;
  }
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(0.6));

  // Three moves and the release make four records. The press at 0.1 sends none of its own, so
  // sent[0] already belongs to the step to 0.2.
  const QList<HandSettings> sent = sentHands();
  ASSERT_EQ(sent.size(), 4) << "one per step and one at the end";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sent[i].handSteady, steps[i], 0.01);
  EXPECT_NEAR(sent[3].handSteady, 0.6, 0.01);
  // Each send carries the whole record, not just the value that was dragged.
  EXPECT_DOUBLE_EQ(sent[3].handCeiling, 1.0) << "with the other values as they are";
  const OrderedJson saved = savedPreferences();
  ASSERT_TRUE(saved.contains("handSteady"));
  EXPECT_NEAR(saved["handSteady"].get<double>(), 0.6, 0.01);
  EXPECT_EQ(preferences->values().handSteady, saved["handSteady"].get<double>());
}

TEST_F(HandEditorTest, LearningKeepsTheRangeSeenWithRoomOrRefusesANarrowOne) {
  struct Case {
    const char* name;
    QList<double> samples;
    bool kept;
    double floor, ceiling;
  };
  // A kept range is the lowest and highest counted sample widened by 0.02 on each side and held
  // within 0 to 1: 0.15 and 0.85 give 0.13 and 0.87, while 0.99 + 0.02 stops at 1. In the third
  // case 0.01 and 0.0 are skipped, so 0.5 and 0.6 give 0.48 and 0.62. A refused range leaves the
  // values at 0 and 1.
  const Case cases[] = {
      {"light and firm strokes", {0.15, 0.4, 0.85}, true, 0.13, 0.87},
      {"the whole range", {0.02, 0.99}, true, 0.0, 1.0},
      {"touches of 0.01 or less are not counted", {0.01, 0.0, 0.5, 0.6}, true, 0.48, 0.62},
      {"one pressure only", {0.5, 0.5, 0.5}, false, 0.0, 1.0},
      {"nothing but the lightest touches", {0.01, 0.005}, false, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting each case from the defaults keeps the range of the case before out of it; otherwise
    // a refused case would still show 0.48 and 0.62.
    editor->resetHandSettings();
    editor->startPressureLearning();
    EXPECT_TRUE(editor->learningPressure());
    EXPECT_EQ(editor->status(), QStringLiteral("hand_learn_on"));
    for (double p : c.samples) editor->recordPressureSample(p);
    EXPECT_EQ(learnedRangeKeepable(editor->learnedLow(), editor->learnedHigh()), c.kept);
    editor->keepLearnedPressure();
    EXPECT_FALSE(editor->learningPressure());
    EXPECT_EQ(editor->status(), c.kept ? QStringLiteral("hand_learn_done") : QStringLiteral("hand_learn_short"));
    EXPECT_NEAR(editor->handValues().floor, c.floor, 1e-9);
    EXPECT_NEAR(editor->handValues().ceiling, c.ceiling, 1e-9);
    const OrderedJson saved = savedPreferences();
    EXPECT_NEAR(saved["handFloor"].get<double>(), c.floor, 1e-9);
    EXPECT_NEAR(saved["handCeiling"].get<double>(), c.ceiling, 1e-9);
  }
}

TEST_F(HandEditorTest, HidingTheWindowEndsLearningAndKeepsItsPlace) {
  editor->toggleHandWindow();
  editor->setHandWindowOffset({120, 200});
  editor->startPressureLearning();
  editor->recordPressureSample(0.3);
  // This second toggle hides the window in the middle of learning, without keepLearnedPressure()
  // being called.
  editor->toggleHandWindow();
  EXPECT_FALSE(editor->handWindowShown());
  EXPECT_FALSE(editor->learningPressure());
  EXPECT_DOUBLE_EQ(editor->lastPenPressure(), 0.3) << "the latest pressure stays";
  editor->toggleHandWindow();
  EXPECT_EQ(editor->handWindowOffset(), QPointF(120, 200));
  EXPECT_FALSE(editor->learningPressure());
}

TEST_F(HandEditorTest, ResetSavesAndSendsThePlainValues) {
  // All five values differ from the defaults, so the reset has to change each of them.
  editor->commitHandSettings({.floor = 0.2, .ceiling = 0.6, .firmness = 3, .steadiness = 0.5, .tidiness = 9});
  EXPECT_NEAR(savedPreferences()["handFirmness"].get<double>(), 3, 1e-9);
  // Drops the record of the commit, leaving the reset's own send as the single one counted below.
  clearCalls();
  editor->resetHandSettings();
  EXPECT_EQ(editor->handValues(), HandValues{});
  const QList<HandSettings> sent = sentHands();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], (HandSettings{0, 1, 1, 0, 0}));
  const OrderedJson saved = savedPreferences();
  for (const auto& [key, value] : {std::pair{"handFloor", 0.0}, std::pair{"handCeiling", 1.0},
                                   std::pair{"handFirmness", 1.0}, std::pair{"handSteady", 0.0},
                                   std::pair{"handTidy", 0.0}})
    EXPECT_EQ(saved[key].get<double>(), value) << key;
}

TEST_F(HandEditorTest, APreviewChangesTheValuesInMemoryOnly) {
  editor->previewHandSettings({.floor = 0.5, .ceiling = 0.2});
  EXPECT_NEAR(editor->handValues().floor, 0.5, 1e-9);
  // The floor stays and the ceiling gives way, to 0.05 above it: 0.5 + 0.05 = 0.55 in place of the
  // 0.2 asked for.
  EXPECT_NEAR(editor->handValues().ceiling, 0.55, 1e-9) << "clamped as a commit is";
  // 0.525 lies halfway between 0.5 and 0.55, and with the firmness at its default it maps to 0.5.
  EXPECT_NEAR(editor->mapPenPressure(0.525), 0.5, 1e-9);
  ASSERT_EQ(sentHands().size(), 1);
  EXPECT_FALSE(preferencesWritten());
}

TEST_F(HandEditorTest, AFailingEngineIsJournalledAndTheValuesStayChangedAndSaved) {
  // The error has to be queued before the commit, as it answers the next hand call.
  fake().pushReplyFor(kSetHand, errorReply(QStringLiteral("the brush is away")));
  editor->commitHandSettings({.firmness = 2});
  EXPECT_DOUBLE_EQ(editor->handValues().firmness, 2);
  EXPECT_DOUBLE_EQ(savedPreferences()["handFirmness"].get<double>(), 2);
  bool journalled = false;
  // Other entries may be in the journal too, so one with this tag is enough.
  for (const JournalEntry& e : journalEntries())
    journalled = journalled || e.tag == QStringLiteral("engine.setHand");
  EXPECT_TRUE(journalled);
  // The next change reaches the engine again.
  editor->commitHandSettings({.firmness = 3});
  EXPECT_DOUBLE_EQ(sentHands().last().handFirmness, 3);
}

}  // namespace
}  // namespace quvrel::test
