/*
 * Opens confirm and custom dialogs over a shown window, clicks and types at them, and checks the
 * answer that reaches the caller. showConfirmDialog and showAppDialog hand back a task while the
 * dialog stands as a DialogRoute in the window's Overlay; closing the route completes the task,
 * and QCoro::waitFor spins the event loop until that happens. A test that opens dialogs in a loop
 * has to finish the task and flush deferred deletes before the next round, because route() takes
 * the first route it finds. Other tests check geometry and easing numbers, the themed scroll bars,
 * and the shadow's pixels in a grab of the window.
 */
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <QCoroTask>

#include <algorithm>
#include <memory>

#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "kit/splash_card.h"
#include "kit/text_field.h"
#include "kit/title_marks.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class DialogTest : public KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 700);
    // Must be shown: isVisible() on a child, such as the scroll bar checked below, is false while
    // an ancestor is hidden.
    window_->show();
  }
  void TearDown() override {
    // The window goes first, taking its child widgets with it, so none of them outlives the base
    // fixture's teardown.
    window_.reset();
    KitTest::TearDown();
  }
  // Null both when the window has no overlay yet and when the overlay holds no route, so a null
  // here means that no dialog is up.
  DialogRoute* route() const {
    Overlay* o = Overlay::find(window_.get());
    return o ? o->findChild<DialogRoute*>() : nullptr;
  }
  template <typename B>
  B* button(const QString& label) const {
    // Dereferences route() unchecked: call it while a dialog is open, after asserting that route()
    // is not null. Matches the exact label among buttons of type B, so a primary button is not
    // found when asked for as a secondary one.
    for (B* b : route()->findChildren<B*>())
      if (b->label() == label) return b;
    return nullptr;
  }
  std::unique_ptr<QWidget> window_;
};

TEST_F(DialogTest, ConfirmAnswersTrueOnlyForTheConfirmButton) {
  KitSettings::instance().setReducedMotion(true);
  struct Case {
    const char* name;
    std::function<void(DialogTest&)> act;
    bool expected;
  } cases[] = {
      {"confirm", [](DialogTest& t) { QTest::mouseClick(t.button<PrimaryButton>(QStringLiteral("Supprimer")), Qt::LeftButton, {}, QPoint(20, 20)); }, true},
      {"cancel", [](DialogTest& t) { QTest::mouseClick(t.button<SecondaryButton>(QStringLiteral("Annuler")), Qt::LeftButton, {}, QPoint(20, 20)); }, false},
      {"barrier", [](DialogTest& t) { QTest::mouseClick(t.route(), Qt::LeftButton, {}, QPoint(5, 5)); }, false},
      {"escape", [](DialogTest& t) { QTest::keyClick(t.route(), Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The task runs up to its first suspension within this call, so the dialog can be looked up
    // right after it. The task must stay alive until waitFor has read its answer.
    auto task = showConfirmDialog(window_.get(), QStringLiteral("Annuler"), QStringLiteral("Supprimer"),
                                  QStringLiteral("Supprimer la page ?"), QStringLiteral("Elle sera retirée."), true);
    ASSERT_NE(route(), nullptr);
    ASSERT_NE(button<PrimaryButton>(QStringLiteral("Supprimer")), nullptr);
    EXPECT_TRUE(button<PrimaryButton>(QStringLiteral("Supprimer"))->options().danger);
    c.act(*this);
    EXPECT_EQ(QCoro::waitFor(task), c.expected);
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletes posted at this loop level, so they are
    // sent explicitly. Otherwise the closed route could still be a child of the overlay, and the
    // next case's route() might return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(route(), nullptr);
  }
}

TEST_F(DialogTest, TheResultReachesTheAwaitingTaskAfterTheExitTransition) {
  auto task = showAppDialog<int>(window_.get(), [] {
    auto* ok = new PrimaryButton({QStringLiteral("OK"), {}, {}, false, false});
    // Set in a second step because the callback captures the button's own pointer, which exists
    // once the constructor has returned. closeDialogWith gets the button and finds the dialog to
    // close from there.
    ok->setOptions({QStringLiteral("OK"), {}, [ok] { closeDialogWith(ok, 42); }, false, false});
    return new AppDialog({QStringLiteral("Question"), {}, {}, {}, nullptr, {ok}});
  }, false);
  ASSERT_NE(route(), nullptr);
  EXPECT_LT(route()->progress(), 1.0);  // fading in
  QTest::mouseClick(route(), Qt::LeftButton, {}, QPoint(5, 5));  // not dismissible: ignored
  EXPECT_FALSE(route()->isClosing());
  // Lets the opening transition run out, with 50 ms to spare, so that the close that follows
  // starts from a fully shown dialog.
  QTest::qWait(DialogRoute::kTransitionMs + 50);
  QTest::mouseClick(button<PrimaryButton>(QStringLiteral("OK")), Qt::LeftButton, {}, QPoint(20, 20));
  // The route is still there and closing right after the click; the 42 is collected by the waitFor
  // below, once the exit has run.
  EXPECT_TRUE(route()->isClosing());
  EXPECT_EQ(QCoro::waitFor(task), std::optional<int>(42));
}

TEST_F(DialogTest, ADialogWhoseWindowGoesAwayAnswersNone) {
  KitSettings::instance().setReducedMotion(true);
  auto task = showConfirmDialog(window_.get(), QStringLiteral("Non"), QStringLiteral("Oui"), QStringLiteral("?"));
  // Destroys the window under an open dialog. The task has to complete all the same, or waitFor
  // would never return; a confirm dialog then counts as refused.
  window_.reset();
  EXPECT_FALSE(QCoro::waitFor(task));
  // Without a window there is nowhere to show a dialog, so the typed variant answers with an empty
  // optional instead of waiting.
  auto none = showAppDialog<int>(nullptr, [] { return new QWidget; });
  EXPECT_EQ(QCoro::waitFor(none), std::nullopt);
}

TEST_F(DialogTest, TransitionStartsTransparentAtNinetySevenPercent) {
  EXPECT_DOUBLE_EQ(DialogRoute::opacityAt(0), 0);
  EXPECT_DOUBLE_EQ(DialogRoute::scaleAt(0), 0.97);
  EXPECT_DOUBLE_EQ(DialogRoute::opacityAt(1), 1);
  EXPECT_DOUBLE_EQ(DialogRoute::scaleAt(1), 1);
  EXPECT_GT(DialogRoute::ease(0.2), 0.5);  // a fast start, a long settle
}

TEST_F(DialogTest, FrameGeometryKeepsTheDialogInsideTheWindow) {
  // The wished width of 960 does not fit in 800, which leaves 800 - 40 = 760; the height limit is
  // 600 - 48 = 552.
  const DialogFrameGeometry wide = dialogFrameGeometry(960, std::nullopt, QSize(800, 600), false, S::board);
  EXPECT_DOUBLE_EQ(wide.width, 760);
  EXPECT_DOUBLE_EQ(wide.maxHeight, 552);
  // A tab takes 12 more from the height, 600 - 48 - 12 = 540, and the 700 passed in does not raise
  // that limit. The same request for a tab is refused below under S::board.
  const DialogFrameGeometry tab = dialogFrameGeometry(460, 700, QSize(800, 600), true, S::inkBalloon);
  EXPECT_TRUE(tab.tab);
  EXPECT_DOUBLE_EQ(tab.top, 12);
  EXPECT_DOUBLE_EQ(tab.maxHeight, 600 - 48 - 12);
  EXPECT_FALSE(dialogFrameGeometry(460, std::nullopt, QSize(800, 600), true, S::board).tab);

  EXPECT_DOUBLE_EQ(frameRadius(S::balloon), 26);
  // The radius inside the border: 26 less a border of 2.
  EXPECT_DOUBLE_EQ(frameRadius(S::balloon) - frameBorderWidth(S::balloon), 24);
  EXPECT_DOUBLE_EQ(frameRadius(S::tone), 16);
  EXPECT_EQ(frameDecoration(Qt::white, S::inkBoard).shadows[0].offset, QPointF(6, 6));
  EXPECT_EQ(frameDecoration(Qt::white, S::board).shadows, panelShadow());
}

// A dialog is as tall as its content up to the window's height less 48; only past that does its
// body scroll, under a scroll bar in the theme's colours.
TEST_F(DialogTest, ADialogGrowsToItsContentAndScrollsOnlyPastTheWindow) {
  KitSettings::instance().setReducedMotion(true);
  struct Case {
    const char* name;
    int paragraphs;
    int windowHeight;
    bool scrolls;
  } cases[] = {{"short", 1, 700, false}, {"long but fitting", 5, 700, false}, {"past the window", 30, 500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->resize(900, c.windowHeight);
    // The dismissible argument is left at its default, which lets the Escape at the end of the
    // case close the dialog. The lambda may hold c by reference because the task finishes within
    // the same iteration.
    auto task = showAppDialog<int>(window_.get(), [&c]() -> QWidget* {
      auto* body = new QWidget;
      auto* column = new QVBoxLayout(body);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(10);
      TextStyleOptions o;
      o.size = 14;
      o.lineHeight = 1.5;
      for (int i = 0; i < c.paragraphs; ++i)
        column->addWidget(new TextView(QStringLiteral("Une ligne de texte assez longue pour passer à la ligne dans un "
                                                      "dialogue de quatre cent soixante pixels, numéro %1.").arg(i),
                                       appTextStyle(o)));
      auto* ok = new PrimaryButton({QStringLiteral("OK"), {}, [] {}, false, false});
      return new AppDialog({QStringLiteral("Question"), {}, {}, {}, body, {ok}});
    });
    ASSERT_NE(route(), nullptr);
    auto* dialog = qobject_cast<AppDialog*>(route()->dialog());
    ASSERT_NE(dialog, nullptr);
    QScrollBar* bar = dialog->bodyArea()->verticalScrollBar();
    EXPECT_EQ(bar->isVisible(), c.scrolls);
    EXPECT_NE(qobject_cast<ThemedScrollBar*>(bar), nullptr);
    // The limit is 700 - 48 = 652 for the two cases that fit and 500 - 48 = 452 for the one that
    // scrolls. A scrolling dialog fills its limit exactly, while a fitting one stays strictly
    // below it.
    const int surface = dialog->surface()->height();
    if (c.scrolls) {
      EXPECT_EQ(surface, c.windowHeight - 48);
    } else {
      EXPECT_LT(surface, c.windowHeight - 48);
      QWidget* last = dialog->bodyArea()->widget();
      // A hidden bar alone would not prove a fit: the body could be cut off. Its full height has
      // to lie within the viewport.
      EXPECT_LE(last->height(), dialog->bodyArea()->viewport()->height());
    }
    QTest::keyClick(route(), Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Every kit control that can scroll shows the themed bars, and they follow a change of theme.
TEST_F(DialogTest, ScrollingControlsUseTheThemedBars) {
  std::vector<SegmentedTileRow::Entry> tiles;
  for (int i = 0; i < 6; ++i) tiles.push_back({new QWidget});
  SegmentedTileRow row(std::move(tiles), 120);
  ASSERT_TRUE(row.scrolls());
  SplashCard splash;
  AppTextField::Options multiLine;
  multiLine.maxLines = 4;
  AppTextField notes(multiLine);
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (QWidget* control : {static_cast<QWidget*>(&row), static_cast<QWidget*>(&splash), static_cast<QWidget*>(&notes)}) {
    SCOPED_TRACE(control->metaObject()->className());
    const QList<QScrollBar*> bars = control->findChildren<QScrollBar*>();
    // Without bars both loops below would pass without checking anything.
    ASSERT_FALSE(bars.isEmpty());
    style(S::board);
    std::vector<QColor> light;
    for (QScrollBar* bar : bars) {
      auto* themed = qobject_cast<ThemedScrollBar*>(bar);
      ASSERT_NE(themed, nullptr);
      light.push_back(themed->thumbColour());
    }
    // The bars are the same objects as before, so each is compared with its own earlier colour at
    // the same index. A bar that kept the colour from its creation would fail here.
    style(S::tone, true);
    for (int i = 0; i < bars.size(); ++i)
      EXPECT_NE(qobject_cast<ThemedScrollBar*>(bars[i])->thumbColour(), light[std::size_t(i)]);
  }
}

// The largest difference of a channel between two colours.
int channelStep(QRgb a, QRgb b) {
  // Takes the largest channel, not the sum, and ignores alpha: (10, 20, 30) against (12, 15, 30)
  // gives max(2, 5, 0) = 5.
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(DialogTest, TheShadowFadesIntoTheBarrierOnEverySide) {
  KitSettings::instance().setReducedMotion(true);
  window_->resize(1280, 720);
  for (S kind : {S::board, S::tone, S::balloon}) {  // the ink kinds cast hard shadows
    SCOPED_TRACE(int(kind));
    style(S::ink);  // opened in an ink kind, whose hard shadow takes the least room, then restyled
    auto task = showConfirmDialog(window_.get(), QStringLiteral("Annuler"), QStringLiteral("Quitter"),
                                  QStringLiteral("Quitter Quvrel ?"), QStringLiteral("Le travail est enregistré."));
    style(kind);
    ASSERT_NE(route(), nullptr);
    auto* frame = qobject_cast<DialogFrame*>(route()->dialog());
    ASSERT_NE(frame, nullptr);
    // Window coordinates, to match the grab. The size check below also makes sure that one widget
    // unit is one image pixel.
    const QRect box(frame->surface()->mapTo(window_.get(), QPoint(0, 0)), frame->surface()->size());
    const QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1280, 720));

    // From each edge outwards, far past any shadow: no visible step between neighbours, and the
    // last pixel is the plain barrier (the same as the window's corner, which no shadow reaches).
    const QRgb barrier = shot.pixel(2, 2);
    // Walks start two pixels off the edge, which skips the blended pixels of the border.
    // QRect::bottom() and right() are the last row and column inside, so + 2 on those sides
    // mirrors - 2 on the others.
    struct Walk {
      const char* side;
      QPoint start, step;
    } walks[] = {
        {"below", QPoint(box.center().x(), box.bottom() + 2), QPoint(0, 1)},
        {"above", QPoint(box.center().x(), box.top() - 2), QPoint(0, -1)},
        {"right", QPoint(box.right() + 2, box.center().y()), QPoint(1, 0)},
        {"left", QPoint(box.left() - 2, box.center().y()), QPoint(-1, 0)},
    };
    for (const Walk& w : walks) {
      SCOPED_TRACE(w.side);
      int worst = 0;
      QPoint at = w.start;
      // Ends 152 pixels from the edge, so the dialog needs that much room on each side:
      // QImage::pixel() is not valid outside the image. That is why the window is made larger than
      // the fixture's.
      for (int i = 0; i < 150; ++i, at += w.step) worst = std::max(worst, channelStep(shot.pixel(at), shot.pixel(at + w.step)));
      EXPECT_LE(worst, 2);
      EXPECT_LE(channelStep(shot.pixel(at), barrier), 1);
    }
    // The limits above would also pass with no shadow at all; these lower bounds rule that out.
    if (kind == S::board) {  // the soft shadow is really there, most of all below
      EXPECT_GE(channelStep(shot.pixel(box.center().x(), box.bottom() + 12), barrier), 6);
      EXPECT_GE(channelStep(shot.pixel(box.center().x(), box.bottom() + 50), barrier), 2);
    }

    // A press on the shadow is a press on the barrier: it dismisses the dialog.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, QPoint(box.center().x(), box.bottom() + 20));
    // The click went in at the window handle, not at route() itself, so Qt's own hit test chose
    // the receiver. A shadow area that took the press for itself would show up here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(task.isReady()) << "a press on the shadow kept the dialog";
    // After a failed check the dialog is still open; Escape closes it so that waitFor reports the
    // failure instead of hanging.
    if (!task.isReady()) QTest::keyClick(route(), Qt::Key_Escape);
    EXPECT_FALSE(QCoro::waitFor(task));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(route(), nullptr);
  }
}

TEST_F(DialogTest, AppDialogPartsFollowItsOptions) {
  style(S::ink);
  // No buttons means no footer, and no close callback means no close button. The tab shows here
  // under S::ink but not below under S::board, although both dialogs pass the same second text.
  AppDialog bare({QStringLiteral("Titre"), QStringLiteral("Quvrel"), {}, {}, nullptr, {}});
  EXPECT_EQ(bare.footer(), nullptr);
  EXPECT_FALSE(bare.header()->hasCloseButton());
  EXPECT_TRUE(bare.showsTab());
  bare.fitTo(QSize(1200, 800));
  EXPECT_EQ(bare.surface()->width(), 460);

  style(S::board);
  AppDialog full({QStringLiteral("Titre"), QStringLiteral("Quvrel"), [] {}, QStringLiteral("Fermer"), nullptr,
                  {new SecondaryButton({QStringLiteral("Annuler"), {}, [] {}, false})}, 960});
  EXPECT_NE(full.footer(), nullptr);
  EXPECT_TRUE(full.header()->hasCloseButton());
  EXPECT_FALSE(full.showsTab());
  // The same limits as in the geometry test, applied to a real dialog: 800 - 40 = 760 wide and at
  // most 300 - 48 = 252 high.
  full.fitTo(QSize(800, 300));
  EXPECT_EQ(full.surface()->width(), 760);
  EXPECT_LE(full.surface()->height(), 300 - 48);
}

}  // namespace
}  // namespace quvrel::test
