/*
 * Checks where a control's tip bubble goes, how it is laid out and when it opens and closes. The
 * placement, fade and layout tests call free functions and compare numbers. The HoverTipTest cases
 * put two adjoining controls on a window, send enter and leave events, and move a ManualClock by
 * hand, so that waits are exact to the millisecond. An open bubble is an entry in the window's
 * Overlay, and warmth and the current tip are shared between tips, which is why the order of
 * enter, leave and advance matters in each case.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPointingDevice>
#include <QTest>

#include <memory>

#include "base/clock.h"
#include "kit/hover_tip.h"
#include "kit/overlay.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;
using Side = TooltipSide;

// Where a bubble goes: the table of the placement rules.
TEST(TipPlacementTest, SideOrderAndFittingRules) {
  // The bubble's size includes a transparent margin of 14 on each side, so 128 × 68 shows as 100 ×
  // 40. Expected positions are those of the visible part, hence the 14 added to the offset in the
  // loop.
  const QSizeF overlay(800, 600);
  const QSizeF bubble(128, 68);  // visible 100 × 40
  // In the board style the gap is 9. Below: x = 120 - 50 = 70, y = 130 + 9 = 139. Near the bottom,
  // below would end at 590 + 9 + 40 = 639, past 600, so the bubble goes above at 560 - 9 - 40 =
  // 511. Right of 740 would end at 849, past 800, so it flips to 700 - 9 - 100 = 591. Centred on x
  // = 10 it would start at -40 and is pushed in to 6.
  struct Case {
    const char* name;
    QRectF target;
    std::optional<Side> preferred;
    Side side;
    QPointF visibleTopLeft;
  } cases[] = {
      {"below by default", {100, 100, 40, 30}, std::nullopt, Side::below, {70, 139}},
      {"near the bottom: above", {100, 560, 40, 30}, std::nullopt, Side::above, {70, 511}},
      {"preferred right", {100, 100, 40, 30}, Side::right, Side::right, {149, 95}},
      {"right does not fit: its opposite", {700, 100, 40, 30}, Side::right, Side::left, {591, 95}},
      {"clamped along the edge", {0, 100, 20, 30}, std::nullopt, Side::below, {6, 139}},
      {"nothing fits: the preferred side anyway", {0, 0, 800, 600}, Side::left, Side::left, {-109, 280}},
      {"nothing fits, no preference: below", {0, 0, 800, 600}, std::nullopt, Side::below, {350, 609}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TipPlacement p = placeTip(c.target, bubble, overlay, c.preferred, WindowStyle::board);
    EXPECT_EQ(p.side, c.side);
    EXPECT_EQ(p.offset + QPointF(14, 14), c.visibleTopLeft);
  }
  // The anchor is the midpoint of the facing edge, in the bubble's coordinates.
  const TipPlacement below = placeTip({100, 100, 40, 30}, bubble, overlay, std::nullopt, WindowStyle::board);
  // Adding the offset turns the anchor into overlay coordinates: the middle of the control's lower
  // edge.
  EXPECT_EQ(below.anchor + below.offset, QPointF(120, 130));
  EXPECT_DOUBLE_EQ(placeTip({100, 100, 40, 30}, bubble, overlay, std::nullopt, WindowStyle::balloon).offset.y(),
                   130 + 12 - 14);
  // The preferred side, then its opposite, then the remaining pair with below first.
  const std::vector<Side> order{Side::left, Side::right, Side::below, Side::above};
  EXPECT_EQ(tipSideOrder(Side::left), order);
}

TEST(TipPlacementTest, FadeGrowsOutOfTheControlsEdge) {
  EXPECT_FALSE(tipFade(0, Side::below).visible);
  const TipFade done = tipFade(1, Side::below);
  EXPECT_TRUE(done.visible);
  EXPECT_EQ(done.opacity, 1);
  EXPECT_EQ(done.scale, 1);
  EXPECT_EQ(done.slide, QPointF());
  const TipFade mid = tipFade(0.3, Side::above);
  const double a = tipEase(0.3);
  EXPECT_GT(a, 0.3);  // ease-out: ahead of linear
  // Opacity moves in steps of 1/255, so the eased value has to be rounded the same way to compare
  // equal. Scale and slide are not rounded.
  EXPECT_DOUBLE_EQ(mid.opacity, std::round(a * 255) / 255);
  EXPECT_DOUBLE_EQ(mid.scale, 0.92 + 0.08 * a);
  EXPECT_EQ(mid.slide, QPointF(0, 4 * (1 - a)));
  // The slide starts on the control's side and runs out to zero: a tip above starts lower, a tip
  // on the right starts further left.
  EXPECT_EQ(tipFade(0.3, Side::right).slide, QPointF(-4 * (1 - a), 0));
}

TEST(TipBubbleTest, ShortcutKeysAndWrapping) {
  // A plus sign is both separator and key: in "Ctrl++" the first one separates and the second is
  // the key. A lone "+" is a key, and an empty shortcut gives no keys.
  struct Case {
    const char* shortcut;
    QStringList keys;
  } cases[] = {{"Ctrl+S", {"Ctrl", "S"}}, {"Ctrl++", {"Ctrl", "+"}}, {"Ctrl+Shift+Z", {"Ctrl", "Shift", "Z"}},
               {"F1", {"F1"}},           {"+", {"+"}},             {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(splitShortcutKeys(QString::fromLatin1(c.shortcut)), c.keys) << c.shortcut;

  const QString longText = QStringLiteral("Une très longue explication qui ne tient pas sur une seule ligne de la bulle");
  const TipBubbleLayout wide = layoutTipBubble({longText, {}, {}}, WindowStyle::board, tipMaxLaidOutWidth(1200));
  EXPECT_LE(wide.size.width(), 23 + 23 + 280);
  // One and a half lines of 12.5 × 1.3 = 16.25, about 24.4, which a single line cannot reach.
  EXPECT_GT(wide.message.height(), 12.5 * 1.3 * 1.5);  // wrapped onto several lines
  const TipBubbleLayout narrow = layoutTipBubble({longText, {}, {}}, WindowStyle::board, tipMaxLaidOutWidth(200));
  // Less the two transparent margins of 14, the bubble keeps 6 free on each side of a 200 wide
  // window.
  EXPECT_LE(narrow.size.width() - 28, 200 - 12);
  const TipBubbleLayout caps = layoutTipBubble({QStringLiteral("Zoom"), QStringLiteral("Ctrl++"), QStringLiteral("détail")},
                                               WindowStyle::ink, 0);
  // "Ctrl" and "+" as caps, with one drawn plus sign between them.
  ASSERT_EQ(caps.keyCaps.size(), 2u);
  ASSERT_EQ(caps.plusSigns.size(), 1u);
  EXPECT_GE(caps.keyCaps[1].width(), 18);
  EXPECT_GE(caps.keyCaps[0].left(), caps.message.right() + 10);
  EXPECT_DOUBLE_EQ(caps.detail.top(), std::max(caps.message.bottom(), caps.keyCaps[0].bottom()) + 3);
}

// Tips on a window with two neighbouring buttons, on a manual clock.
class HoverTipTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Each test's clock starts an hour after the last one's, so a grace period left running by
    // an earlier test is over.
    static std::chrono::microseconds start{1'000'000'000'000};
    // Static, so it carries on from test to test while the clock itself is made anew.
    start += std::chrono::hours(1);
    clock_ = std::make_unique<ManualClock>(start);
    scoped_ = std::make_unique<ScopedClock>(*clock_);
    window_ = std::make_unique<QWidget>();
    window_->resize(640, 480);
    a_ = new QWidget(window_.get());
    a_->setGeometry(100, 100, 40, 30);
    b_ = new QWidget(window_.get());
    // Starts where a_ ends, at x = 140, so a sweep from one to the other crosses no gap.
    b_->setGeometry(140, 100, 40, 30);
    edit_ = new QLineEdit(window_.get());
    edit_->setGeometry(300, 300, 120, 24);
    window_->show();
    tipA_ = new HoverTip(a_, {QStringLiteral("Ouvrir"), QStringLiteral("Ctrl+O"), {}, std::nullopt, 500ms});
    tipB_ = new HoverTip(b_, {QStringLiteral("Enregistrer"), QStringLiteral("Ctrl+S"), {}, std::nullopt, 500ms});
  }
  void TearDown() override {
    // The window and the controls carrying the tips go while the manual clock is still installed;
    // the real clock comes back afterwards.
    window_.reset();
    scoped_.reset();
    KitTest::TearDown();
  }
  void advance(std::chrono::milliseconds d) {
    clock_->advance(d);
  }
  static void enter(QWidget* w) { sendEnter(w); }
  static void leave(QWidget* w) { sendLeave(w); }
  // Counts all entries of the overlay. These tests put nothing but tips there, so it is the number
  // of open bubbles.
  int layers() const {
    Overlay* o = Overlay::find(window_.get());
    return o ? o->entryCount() : 0;
  }

  std::unique_ptr<ManualClock> clock_;
  std::unique_ptr<ScopedClock> scoped_;
  std::unique_ptr<QWidget> window_;
  // Owned by window_ through Qt parentage, so these pointers dangle once it is reset.
  QWidget* a_ = nullptr;
  QWidget* b_ = nullptr;
  QLineEdit* edit_ = nullptr;
  HoverTip* tipA_ = nullptr;
  HoverTip* tipB_ = nullptr;
};

TEST_F(HoverTipTest, OpensAfterTheWaitWithTheFade) {
  enter(a_);
  advance(499ms);
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_TRUE(tipA_->isWaiting());
  advance(1ms);
  ASSERT_TRUE(tipA_->isOpen());
  EXPECT_LT(tipA_->fadeValue(), 1.0);
  EXPECT_EQ(HoverTip::current(), tipA_);
  EXPECT_EQ(layers(), 1);
  // Otherwise the bubble could take the pointer from the control beneath it.
  EXPECT_TRUE(tipA_->layer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  const TipPlacement place = tipA_->layer()->placement();
  EXPECT_EQ(place.side, TooltipSide::below);
  EXPECT_EQ(place.anchor + place.offset, QPointF(120, 130));
}

TEST_F(HoverTipTest, LeavingEarlyShowsNothing) {
  enter(a_);
  advance(499ms);
  leave(a_);
  // Goes to 509 ms, past the moment when the tip would have opened.
  advance(10ms);
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_FALSE(tipA_->isWaiting());
  EXPECT_EQ(layers(), 0);
}

TEST_F(HoverTipTest, SweepingToANeighbourWithinTheGraceShowsItAtOnce) {
  enter(a_);
  advance(500ms);
  ASSERT_TRUE(tipA_->isOpen());
  leave(a_);
  EXPECT_FALSE(tipA_->isOpen());
  // The grace lasts 450 ms: at 449 the neighbour still opens without waiting. Leaving it starts a
  // new grace, and after a full 450 the next control has to wait again.
  advance(449ms);
  enter(b_);
  ASSERT_TRUE(tipB_->isOpen());
  EXPECT_DOUBLE_EQ(tipB_->fadeValue(), 1.0);  // warm: no fade
  leave(b_);
  advance(450ms);
  EXPECT_FALSE(HoverTip::windowWarm());
  enter(a_);
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_TRUE(tipA_->isWaiting());
}

TEST_F(HoverTipTest, OpeningASecondTipClosesTheFirst) {
  enter(a_);
  advance(500ms);
  ASSERT_TRUE(tipA_->isOpen());
  // a_ gets no leave event here, so it is the opening of the second tip that closes the first.
  enter(b_);  // warm while A is open
  EXPECT_TRUE(tipB_->isOpen());
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_EQ(layers(), 1);
}

TEST_F(HoverTipTest, APressHidesTheTipUntilThePointerComesBack) {
  enter(a_);
  advance(500ms);
  QTest::mousePress(a_, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(tipA_->isOpen());
  // A second enter without a leave does not count as coming back, even after more than the full
  // wait.
  enter(a_);
  advance(600ms);
  EXPECT_FALSE(tipA_->isOpen());
  leave(a_);
  // Longer than the grace, so the reopening below goes through an ordinary wait.
  advance(500ms);
  enter(a_);
  advance(500ms);
  EXPECT_TRUE(tipA_->isOpen());
}

TEST_F(HoverTipTest, AnyKeyHidesTheTipAndStillReachesItsReceiver) {
  edit_->setFocus();
  enter(a_);
  advance(500ms);
  ASSERT_TRUE(tipA_->isOpen());
  QTest::keyClick(edit_, Qt::Key_Q);
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_EQ(edit_->text(), QStringLiteral("q"));
  EXPECT_FALSE(HoverTip::windowWarm());  // no grace after a key
}

TEST_F(HoverTipTest, TouchAndTheTooltipsSwitchNeverOpenATip) {
  const QPointingDevice touch(QStringLiteral("finger"), 77, QInputDevice::DeviceType::TouchScreen,
                              QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
  sendEnter(a_, &touch);
  advance(600ms);
  EXPECT_FALSE(tipA_->isOpen());
  EXPECT_FALSE(tipA_->isWaiting());

  enter(b_);
  EXPECT_TRUE(tipB_->isWaiting());
  // Switched off in the middle of a wait: the wait already running must not open the tip, and a
  // new enter must not start another.
  KitSettings::instance().setShowTooltips(false);
  advance(500ms);
  EXPECT_FALSE(tipB_->isOpen());
  leave(b_);
  enter(b_);
  EXPECT_FALSE(tipB_->isWaiting());
}

TEST_F(HoverTipTest, WithReducedMotionTheTipOpensAtFullOpacity) {
  KitSettings::instance().setReducedMotion(true);
  // Reduced motion drops the fade but keeps the 500 ms wait.
  enter(a_);
  advance(500ms);
  ASSERT_TRUE(tipA_->isOpen());
  EXPECT_DOUBLE_EQ(tipA_->fadeValue(), 1.0);
}

TEST_F(HoverTipTest, NewTextRebuildsTheOpenBubbleAndAnEmptyOneClosesIt) {
  enter(a_);
  advance(500ms);
  tipA_->setConfig({QStringLiteral("Ouvrir un projet"), {}, {}, std::nullopt, 500ms});
  QCoreApplication::processEvents();
  ASSERT_TRUE(tipA_->isOpen());
  EXPECT_EQ(tipA_->layer()->content().message, QStringLiteral("Ouvrir un projet"));
  // The new text replaces the bubble's content without leaving a second entry behind.
  EXPECT_EQ(layers(), 1);
  tipA_->setConfig({});
  EXPECT_FALSE(tipA_->isOpen());
  // Closing through an empty config leaves the grace running, unlike closing by a key.
  EXPECT_TRUE(HoverTip::windowWarm());
}

TEST_F(HoverTipTest, DestroyingTheControlRemovesItsBubble) {
  enter(a_);
  advance(500ms);
  ASSERT_EQ(layers(), 1);
  // The bubble sits in the window's overlay, not under a_, so Qt's deletion of children alone
  // would not remove it. Deleting a_ also takes it off the window's child list, so teardown does
  // not delete it twice.
  delete a_;
  EXPECT_EQ(layers(), 0);
  EXPECT_EQ(HoverTip::current(), nullptr);
}

}  // namespace
}  // namespace quvrel::test
