// The hand window over a recording editor: what its sliders send while dragged and at the end,
// the live bars, the learning block, the title bar's drag and the buttons.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "fake_hand_editor.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/close_button.h"
#include "kit/slider_row.h"
#include "kit/text_block.h"
#include "kit/value_slider.h"
#include "tools/hand_window.h"

namespace quvrel::test {
namespace {

// Puts a real HandWindow inside a shown host widget and connects it to the recording editor. The
// host is the window's parent and deletes it. The editor is declared before the host, so it is
// destroyed after it and the window's reference to it stays valid to the end.
class HandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the learning readout needs a pattern to fill in. The other texts show their keys, which
    // the tests compare with.
    editor.texts_ = UiText(QStringLiteral("en"), {}, {{QStringLiteral("hand_learn_seen"), QStringLiteral("{low}–{high}")}});
    host.resize(1000, 800);
    window = new HandWindow(editor, &host);
    // The title bar test counts its expected offsets from this position.
    window->move(200, 100);
    window->resize(window->sizeHint());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }

  // Presses the slider's track at the first position, drags it through the others and lets go.
  static void drag(SliderRow* row, std::initializer_list<double> positions) {
    ValueSlider* slider = row->slider();
    // Turns a share of the track into a pixel. Rounding to whole pixels means a value can miss the
    // asked share slightly, so the tests allow about 1 % of the track.
    const auto at = [slider](double t) { return QPoint(int(std::round(t * slider->width())), slider->height() / 2); };
    auto it = positions.begin();
    QTest::mousePress(slider, Qt::LeftButton, {}, at(*it));
    // The release falls on the last point visited, so it adds no movement of its own. With a
    // single position the loop doesn't run, which makes the drag a tap.
    QPoint last = at(*it);
    for (++it; it != positions.end(); ++it) {
      last = at(*it);
      QTest::mouseMove(slider, last);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, last);
  }

  static bool shown(QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

  FakeHandEditor editor;
  QWidget host;
  HandWindow* window = nullptr;
};

TEST_F(HandWindowTest, ASliderDragPreviewsEachStepAndCommitsOnceAtItsEnd) {
  SliderRow* steady = window->sliderRow(HandSlider::steadiness);
  ASSERT_TRUE(shown(steady));
  drag(steady, {0.1, 0.3, 0.5, 0.75});
  // Four positions give three previews and then the commit, while the single position of the tap
  // below still gives one preview before its commit.
  EXPECT_EQ(editor.calls, QStringList({"preview", "preview", "preview", "commit"}));
  EXPECT_NEAR(editor.values.steadiness, 0.75, 0.01);
  EXPECT_NEAR(steady->slider()->value(), editor.values.steadiness, 1e-9);
  EXPECT_EQ(steady->valueText(), percentText(editor.values.steadiness));

  // A tap without a drag is one change and its end.
  editor.calls.clear();
  drag(window->sliderRow(HandSlider::tidiness), {0.5});
  EXPECT_EQ(editor.calls, QStringList({"preview", "commit"}));
  // The track is 20 px long in value, so 0.2 is the same 1 % of room for pixel rounding as above.
  EXPECT_NEAR(editor.values.tidiness, 10, 0.2);
  EXPECT_EQ(window->sliderRow(HandSlider::tidiness)->valueText(), QStringLiteral("%1 px").arg(qRound(editor.values.tidiness)));
}

// The end of a drag commits the value the thumb shows, which the clamps may have moved from
// where the pointer let go.
TEST_F(HandWindowTest, ADragEndCommitsTheClampedValueItShows) {
  editor.values.floor = 0.3;
  // Writing the field sends no signal, so it is emitted by hand for the window to take in the new
  // floor.
  Q_EMIT editor.changed();
  SliderRow* ceiling = window->sliderRow(HandSlider::ceiling);
  drag(ceiling, {0.6, 0.2, 0.0});
  EXPECT_EQ(editor.calls.last(), QStringLiteral("commit"));
  // Position 0 asks for a ceiling of 0.1, but floor 0.3 holds it at 0.35. The thumb then stands at
  // 0.25 / 0.9 of the track, not at the pointer.
  EXPECT_NEAR(editor.values.ceiling, 0.35, 1e-9);
  EXPECT_EQ(ceiling->valueText(), QStringLiteral("35 %"));
  EXPECT_NEAR(ceiling->slider()->value(), (0.35 - 0.1) / 0.9, 1e-9);

  drag(window->sliderRow(HandSlider::floor), {0.5, 1.0});
  // The ceiling is still 0.35 from the drag before, so a floor of 0.9 has to push it up to 0.95.
  EXPECT_NEAR(editor.values.floor, 0.9, 1e-9);
  EXPECT_GE(editor.values.ceiling, 0.95 - 1e-9);
  EXPECT_EQ(ceiling->valueText(), QStringLiteral("95 %")) << "the ceiling's row follows the floor";

  drag(window->sliderRow(HandSlider::firmness), {0.2, 1.0});
  EXPECT_NEAR(editor.values.firmness, 4, 1e-9);
  // The fixture gives no words for firmness, so the row shows the key itself.
  EXPECT_EQ(window->sliderRow(HandSlider::firmness)->valueText(), QStringLiteral("hand_firm"));
}

TEST_F(HandWindowTest, TheBarsFollowThePenThroughTheRepaints) {
  editor.values = {.floor = 0.2, .ceiling = 0.8, .firmness = 2};
  Q_EMIT editor.changed();
  editor.penAt(0.5);
  const PressureMeterPainter& bars = window->meter()->painter();
  EXPECT_EQ(bars.penLabel, QStringLiteral("hand_pen"));
  EXPECT_EQ(bars.brushLabel, QStringLiteral("hand_brush"));
  EXPECT_DOUBLE_EQ(bars.pen, 0.5);
  // The pen's 0.5 lies halfway between floor 0.2 and ceiling 0.8, and firmness 2 squares that
  // half: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(bars.brush, 0.25, 1e-9);

  // The brush's bar is filled to a quarter of its track, the pen's to half of it.
  window->repaint();
  const QImage shot = window->meter()->grab().toImage();
  const QSizeF size(window->meter()->size());
  const QColor track = AppPalette::current().sunken;
  const auto filledAt = [&](int row, double share) {
    const QRectF box = PressureMeterPainter::trackBox(row, size);
    // Samples one pixel on the bar's middle line; a colour other than the bare track's counts as
    // filled. Probing just before and just after the expected end of each bar pins its length
    // without relying on the fill colour.
    return shot.pixelColor(QPointF(box.left() + box.width() * share, box.center().y()).toPoint()) != track;
  };
  EXPECT_TRUE(filledAt(0, 0.45));
  EXPECT_FALSE(filledAt(0, 0.55));
  EXPECT_TRUE(filledAt(1, 0.2));
  EXPECT_FALSE(filledAt(1, 0.3));

  editor.penAt(0.95);
  // A pen above the ceiling of 0.8 gives the full brush, not more than 1.
  EXPECT_DOUBLE_EQ(window->meter()->painter().brush, 1.0);
}

TEST_F(HandWindowTest, LearningShowsWhatItSawAndKeepsOnlyAWideEnoughRange) {
  ASSERT_TRUE(shown(window->learnButton()));
  EXPECT_FALSE(window->keepButton()->isVisible());
  EXPECT_FALSE(window->readout()->isVisible());
  // Taken before learning starts, to show later that the window grows and then returns to exactly
  // this height.
  const int before = window->height();

  QTest::mouseClick(window->learnButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls, QStringList({"learn"}));
  EXPECT_FALSE(window->learnButton()->isVisible());
  ASSERT_TRUE(shown(window->keepButton()));
  ASSERT_TRUE(shown(window->readout()));
  EXPECT_GT(window->height(), before) << "the window grows to hold the learning block";
  // Learning starts with low 1 and high 0, so there is no range to show yet and nothing to keep.
  EXPECT_EQ(window->readout()->text(), QStringLiteral("hand_learn_waiting"));
  EXPECT_FALSE(window->keepButton()->isActionEnabled());

  struct Step {
    double pen;
    const char* readout;
    bool keepable;
  };
  // The steps build on each other. The first 0.5 makes low and high equal, which still counts as
  // waiting, and 0.01 is too faint to be recorded. With 0.53 the range is 0.03 wide: shown, but
  // too narrow to keep. With 0.554 it is 0.054 wide, which is enough, and its end is shown rounded
  // as 55.
  for (const Step& s : {Step{0.5, "hand_learn_waiting", false}, Step{0.01, "hand_learn_waiting", false},
                        Step{0.53, "50–53", false}, Step{0.554, "50–55", true}}) {
    // A pen sample emits repainted and not changed, so the readout and the keep button have to
    // follow the repaints.
    editor.penAt(s.pen);
    EXPECT_EQ(window->readout()->text(), QString::fromUtf8(s.readout)) << s.pen;
    EXPECT_EQ(window->keepButton()->isActionEnabled(), s.keepable) << s.pen;
  }
  QTest::mouseClick(window->keepButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), QStringLiteral("keep"));
  EXPECT_TRUE(window->learnButton()->isVisible());
  EXPECT_FALSE(window->keepButton()->isVisible());
  EXPECT_EQ(window->height(), before);
}

TEST_F(HandWindowTest, TheTitleBarDragsTheWindowFromWhereItStands) {
  QWidget* bar = window->titleBar();
  ASSERT_TRUE(shown(bar));
  const QPoint grip(120, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, grip);
  QTest::mouseMove(bar, grip + QPoint(-40, 25));
  ASSERT_TRUE(editor.offset);
  // The window stands at (200, 100), so a move of (-40, 25) asks for (160, 125).
  EXPECT_EQ(*editor.offset, QPointF(160, 125));
  QTest::mouseMove(bar, grip + QPoint(-70, 5));
  // Counted from the press: 200 - 70 and 100 + 5. Adding this movement to the previous offset
  // would give (90, 130) instead.
  EXPECT_EQ(*editor.offset, QPointF(130, 105)) << "the whole movement since the press";
  EXPECT_FALSE(editor.calls.contains(QStringLiteral("saveWindowLayout"))) << "not while the drag goes on";
  QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-70, 5));
  EXPECT_EQ(editor.calls.count(QStringLiteral("saveWindowLayout")), 1) << "the place is written when the drag ends";
  // Copied, since the editor's offset would change in place if a later move were still taken as a
  // drag.
  const QPointF kept = *editor.offset;
  QTest::mouseMove(bar, grip + QPoint(50, 50));
  EXPECT_EQ(*editor.offset, kept) << "no drag after the release";
  QTest::mouseClick(bar, Qt::LeftButton, {}, grip);
  EXPECT_EQ(editor.calls.count(QStringLiteral("saveWindowLayout")), 1) << "a click that moved nothing writes nothing";
}

TEST_F(HandWindowTest, TheButtonsCloseAndReset) {
  EXPECT_EQ(window->closeButton()->label(), QStringLiteral("close"));
  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls, QStringList({"toggle"}));
  // Had the press reached the title bar's drag and moved the window, the editor would hold an
  // offset by now.
  EXPECT_FALSE(editor.offset) << "the close button is no handle";
  ASSERT_TRUE(shown(window->resetButton()));
  EXPECT_EQ(window->resetButton()->options().label, QStringLiteral("hand_plain_again"));
  // No signal is needed here: the reset puts plain values in place and emits changed itself, after
  // which the row shows the plain text.
  editor.values.firmness = 3;
  QTest::mouseClick(window->resetButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), QStringLiteral("reset"));
  EXPECT_EQ(window->sliderRow(HandSlider::firmness)->valueText(), QStringLiteral("hand_plain"));
}

}  // namespace
}  // namespace quvrel::test
