/*
 * Checks the window's own frame parts and the start-up card: drag area, caption buttons,
 * floating-window grip, progress bar, splash card, folder row and owl drawing. Pointer gestures go
 * in as synthetic events, and two fakes record what comes out. One plays the window manager and
 * signals its maximised state back, the other stores floating-window places and counts saves. The
 * progress tests depend on real elapsed time, so their order of waiting and setting values
 * matters. The splash tests let pending events run after showing or resizing, before they measure
 * the layout.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

#include "kit/caption_button.h"
#include "kit/owl_mascot_painter.h"
#include "kit/splash_card.h"
#include "kit/text_block.h"
#include "kit/buttons.h"
#include "kit/window_drag_area.h"
#include "kit/window_controls.h"
#include "kit/window_move_handle.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

// Maximising and restoring both go through report(), the same path a test uses to imitate a change
// made by the system. Widgets therefore learn of the new state from the signal in either case.
class FakeWindowControls : public WindowControls {
 public:
  bool fullScreen = false;
  bool maximized = false;
  int moves = 0;
  bool isFullScreen() const override { return fullScreen; }
  bool isMaximized() const override { return maximized; }
  void startMove() override { ++moves; }
  void maximize() override { report(true); }
  void restore() override { report(false); }
  void minimize() override {}
  // The flag changes before the signal is emitted, so a slot that asks isMaximized() gets the new
  // answer.
  void report(bool m) {
    maximized = m;
    Q_EMIT maximizedChanged(m);
  }
};

// Keeps places in memory by window id. An empty box stands for a window that is not on screen, and
// the counters tell a changed place from a saved layout.
class FakePlaces : public FloatingWindowPlaces {
 public:
  QHash<QString, QPointF> pos;
  QHash<QString, QSizeF> sizes;
  std::optional<QRectF> box;
  int notified = 0, saved = 0;
  std::optional<QPointF> position(const QString& id) const override {
    return pos.contains(id) ? std::optional<QPointF>(pos.value(id)) : std::nullopt;
  }
  // The fallback is spelled out because a default QSizeF is invalid, with -1 for both sides, not
  // zero.
  QSizeF size(const QString& id) const override { return sizes.value(id, QSizeF(0, 0)); }
  void setPlace(const QString& id, QPointF at, std::optional<QSizeF> measured) override {
    pos.insert(id, at);
    // Without a measured size the one stored earlier is kept.
    if (measured) sizes.insert(id, *measured);
    ++notified;
  }
  void resetPlace(const QString& id) override {
    pos.remove(id);
    sizes.remove(id);
    ++notified;
  }
  std::optional<QRectF> layoutBox(const QString&) const override { return box; }
  void saveWindowLayout() override { ++saved; }
};

class WindowChromeTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The fake is made current before a test creates widgets, so those that look up the current
    // controls find it.
    WindowControls::setCurrent(&manager);
    window_ = std::make_unique<QWidget>();
    window_->resize(600, 400);
    window_->show();
  }
  void TearDown() override {
    // Widgets are destroyed while the fake is still current, and the pointer is cleared afterwards
    // because the fake dies with the fixture.
    window_.reset();
    WindowControls::setCurrent(nullptr);
    KitTest::TearDown();
  }
  void drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, to);
    // A second move to the same point, built by hand to state that the left button is held, so the
    // gesture counts as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
  }
  FakeWindowControls manager;
  std::unique_ptr<QWidget> window_;
};

TEST_F(WindowChromeTest, DragAreaMovesTheWindowOnlyWhenReadyAndNotFullScreen) {
  auto* area = new WindowDragArea(nullptr, window_.get());
  area->setGeometry(0, 0, 400, 40);
  area->show();
  // Before the window controls are ready the area is inert. (The flag only ever turns on, so
  // the inert case runs first in the process.)
  if (!windowControlsReady()) {
    drag(area, {10, 10}, {60, 20});
    EXPECT_EQ(manager.moves, 0);
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(manager.maximized);
  }
  setWindowControlsReady(true);
  drag(area, {10, 10}, {60, 20});
  EXPECT_EQ(manager.moves, 1);
  // Full screen blocks the drag: the count stays at the 1 left by the previous gesture.
  manager.fullScreen = true;
  drag(area, {10, 10}, {60, 20});
  EXPECT_EQ(manager.moves, 1);
  manager.fullScreen = false;
  // The area itself is not told the state; a double click maximises or restores according to what
  // the controls report, so two of them end where they began.
  QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(manager.maximized);
  QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(manager.maximized);
}

TEST_F(WindowChromeTest, TheMiddleCaptionButtonFollowsTheWindowManager) {
  int closes = 0;
  CaptionButtons row({QStringLiteral("Réduire"), QStringLiteral("Agrandir"), QStringLiteral("Restaurer"), QStringLiteral("Fermer")},
                     [&] { ++closes; }, window_.get());
  EXPECT_EQ(row.middle()->glyph(), CaptionGlyph::maximise);
  manager.report(true);  // maximised by the system, e.g. a double click on the bar
  EXPECT_EQ(row.middle()->glyph(), CaptionGlyph::restore);
  EXPECT_EQ(row.middle()->label(), QStringLiteral("Restaurer"));
  // The click restores because the window is maximised at that moment. The glyph then changes back
  // through the fake's signal, not through the click itself.
  QTest::mouseClick(row.middle(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(manager.maximized);
  EXPECT_EQ(row.middle()->glyph(), CaptionGlyph::maximise);

  const CaptionButtonLook closeHovered = captionButtonLook(true, false, true);
  EXPECT_EQ(closeHovered.fill, QColor(0xC4, 0x2B, 0x1C));
  EXPECT_EQ(closeHovered.glyph, QColor(Qt::white));
  EXPECT_EQ(captionButtonLook(true, true, false).fill, AppPalette::current().lineStrong);
  // With all three arguments false there is no fill at all, as opposed to a fill in some
  // background colour.
  EXPECT_FALSE(captionButtonLook(false, false, false).fill.has_value());
}

TEST_F(WindowChromeTest, GripMovesTheFloatingWindowInsideTheWorkArea) {
  // The largest offset is the area minus the window: 800 - 200 = 600 across and 600 - 100 = 500
  // down. So 700 becomes 600 and -20 becomes 0.
  EXPECT_EQ(clampOffsetToArea({700, -20}, {200, 100}, {800, 600}), QPointF(600, 0));
  // A window larger than the area would have negative limits, -100 in both directions; it is
  // pinned to the top left corner instead.
  EXPECT_EQ(clampOffsetToArea({50, 50}, {900, 700}, {800, 600}), QPointF(0, 0));

  FakePlaces places;
  places.box = QRectF(100, 100, 200, 150);
  auto* grip = new WindowMoveHandle(&places, QStringLiteral("couleurs"), QSizeF(800, 600), QSize(24, 24), 14, window_.get());
  grip->show();
  // No place is stored yet, so the press takes the window's box on screen as the starting point
  // and records it before the pointer has moved.
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(places.pos.value(QStringLiteral("couleurs")), QPointF(100, 100));
  // The pointer travels 900 to the right, which would put the window at 1000. Its width of 200 in
  // an area of 800 stops it at 600, and its height of 100 is unchanged.
  QMouseEvent move(QEvent::MouseMove, QPointF(5 + 900, 5), grip->mapToGlobal(QPointF(5 + 900, 5)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(grip, &move);
  EXPECT_EQ(places.pos.value(QStringLiteral("couleurs")), QPointF(600, 100));  // far edge on the area's edge
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(places.saved, 1);

  // A grip whose window is not on screen and was never placed moves nothing but still saves.
  FakePlaces unplaced;
  auto* lost = new WindowMoveHandle(&unplaced, QStringLiteral("calques"), QSizeF(800, 600), QSize(24, 24), 14, window_.get());
  QTest::mousePress(lost, Qt::LeftButton, {}, QPoint(5, 5));
  // The same event is sent again. There is no box or stored place to start from, so the drag has
  // nothing to add its distance to.
  QApplication::sendEvent(lost, &move);
  QTest::mouseRelease(lost, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(unplaced.pos.isEmpty());
  EXPECT_EQ(unplaced.saved, 1);
  // A double click returns the window to its default place and saves.
  QTest::mouseDClick(grip, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(places.pos.contains(QStringLiteral("couleurs")));
  // A lower bound, because QTest::mouseDClick also sends ordinary presses and releases, and those
  // may save as well.
  EXPECT_GE(places.saved, 2);
  EXPECT_EQ(grip->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(WindowChromeTest, ProgressClampsAndShowsTheTargetPercentAtOnce) {
  EXPECT_EQ(progressPercentText(1.3), QStringLiteral("100 %"));
  EXPECT_EQ(progressPercentText(-0.2), QStringLiteral("0 %"));
  // 82.5 rounds up to 83; the values before it are clamped to the range 0 to 1 before they become
  // text.
  EXPECT_EQ(progressPercentText(0.825), QStringLiteral("83 %"));
  LabelledProgress bar;
  bar.setProgress(0.3, QStringLiteral("Pinceaux"));
  QTest::qWait(300);
  bar.setProgress(0.82, QStringLiteral("Planche"));
  // The figure jumps to the target at once while the bar moves there over time, so right after the
  // call the two differ.
  EXPECT_EQ(bar.percentText(), QStringLiteral("82 %"));
  EXPECT_LT(bar.shownFraction(), 0.82);  // the bar is still on its way
  // With reduced motion the bar lands on its target within the call, so no waiting is needed. The
  // 1.3 is clamped to a full bar.
  KitSettings::instance().setReducedMotion(true);
  bar.setProgress(1.3, QStringLiteral("Prêt"));
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1.0);
}

// The bar keeps moving while new figures come faster than frames (or while the event loop is
// busy), and reaches the last figure within its move time: full at 100 %.
TEST_F(WindowChromeTest, TheBarCatchesUpWithItsFigure) {
  LabelledProgress bar;
  bar.resize(356, 36);
  bar.show();
  bar.setProgress(0.5, QStringLiteral("Pinceaux"));
  // Sleeping blocks the event loop, so the position has to come from elapsed time and not from a
  // count of frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(LabelledProgress::kMoveMs / 2));  // no frame meanwhile
  bar.setProgress(0.55, QStringLiteral("Pinceaux"));
  // Half way through, an even move from 0 to 0.5 would stand near 0.25. More than 0.3 needs a move
  // that is quicker at its start.
  EXPECT_GT(bar.shownFraction(), 0.3) << "the move went on without frames";
  // Longer than a whole move, so the next call must start from exactly 0.55 even though no frame
  // has drawn it.
  std::this_thread::sleep_for(std::chrono::milliseconds(LabelledProgress::kMoveMs + 10));
  bar.setProgress(1.0, QStringLiteral("Prêt"));
  EXPECT_NEAR(bar.shownFraction(), 0.55, 1e-9) << "the last move had ended";
  // Unlike the sleeps above, qWait runs the event loop, so frames are drawn; the extra 40 ms leave
  // room for the last one.
  QTest::qWait(LabelledProgress::kMoveMs + 40);
  EXPECT_EQ(bar.percentText(), QStringLiteral("100 %"));
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1.0);
  const QImage image = bar.grab().toImage();
  // Four pixels from the right end the bar has the accent colour, so the painted fill is full too
  // and not just the reported fraction.
  EXPECT_EQ(hexOf(image.pixelColor(bar.width() - 4, 3)), hexOf(AppPalette::current().accent));
}

TEST_F(WindowChromeTest, SplashCardShowsTheErrorInPlaceOfTheBar) {
  SplashCard splash;
  splash.resize(800, 700);
  splash.setProgress(0.3, QStringLiteral("splash_brushes"));
  EXPECT_FALSE(splash.showsError());
  splash.setError(QStringLiteral("Le moteur n’a pas démarré"));
  EXPECT_TRUE(splash.showsError());
  // isHidden() is used because the splash is not shown yet: it tells an explicitly hidden bar from
  // one that merely waits for its window.
  EXPECT_TRUE(splash.progressBar()->isHidden());
  splash.show();
  QCoreApplication::processEvents();
  // The card is capped at 420. With 16 on either side that makes the 452 named below, and at 400
  // the card has at most 368.
  EXPECT_LE(splash.card()->width(), 420);
  splash.resize(400, 300);  // narrower than 452: the card shrinks, the page keeps 16 at the sides
  QCoreApplication::processEvents();
  EXPECT_LE(splash.card()->width(), 400 - 32);
}

// A long start-up error makes the card taller: nothing in it overlaps, and the error keeps the
// card's bottom padding under it; in a low window the card scrolls.
TEST_F(WindowChromeTest, ALongErrorGrowsTheSplashCard) {
  QString error = QStringLiteral("Le moteur de dessin n’a pas pu démarrer : ");
  // The repeated clause makes the text wrap over many lines, and the number keeps the clauses
  // distinct.
  for (int i = 0; i < 6; ++i) error += QStringLiteral("la bibliothèque « libquvrel_core » ne répond pas à l’appel %1, ").arg(i);
  for (int height : {900, 500}) {
    SCOPED_TRACE(height);
    SplashCard splash;
    splash.resize(800, height);
    splash.setSubtitle(QStringLiteral("Dessin, lettrage et albums"));
    splash.setError(error);
    splash.show();
    QCoreApplication::processEvents();
    QWidget* card = splash.card();
    const QWidget* owl = card->findChild<OwlIllustration*>();
    ASSERT_NE(owl, nullptr);
    const TextView* word = nullptr;
    const TextView* shownError = nullptr;
    // The card's texts share one type, so they are told apart by content: the product name and the
    // error.
    for (const TextView* t : card->findChildren<TextView*>()) {
      if (t->text() == QStringLiteral("Quvrel")) word = t;
      if (t->text() == error) shownError = t;
    }
    ASSERT_TRUE(word && shownError);
    // bottom() is the last row inside the owl, so 1 is added to get its real edge, and then 6 for
    // the gap.
    EXPECT_GE(word->y(), owl->geometry().bottom() + 1 + 6);
    EXPECT_GT(shownError->y(), word->geometry().bottom());
    // The view must be as tall as its text needs at the width it was given, otherwise the last
    // lines would be cut.
    EXPECT_GE(shownError->height(), shownError->heightForWidth(shownError->width()));
    EXPECT_GE(card->height() - (shownError->geometry().bottom() + 1), 30);
    // Scrolling is expected exactly when the card plus 16 above and below is taller than the
    // window. Comparing the two conditions checks both directions, whichever height is being run.
    EXPECT_EQ(splash.findChild<QScrollArea*>()->verticalScrollBar()->maximum() > 0, height < card->height() + 32);
  }
}

TEST_F(WindowChromeTest, FolderRowOffersResetOnlyForAFolderOfTheUsersOwn) {
  int browsed = 0;
  // The false flag marks the default folder: no reset button is created at all, so the empty reset
  // handler is never needed.
  FolderRow plain({QStringLiteral("Documents/Quvrel"), false, QStringLiteral("Parcourir"), QStringLiteral("Par défaut"),
                   [&] { ++browsed; }, {}});
  EXPECT_EQ(plain.resetButton(), nullptr);
  QTest::mouseClick(plain.browseButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(browsed, 1);
  FolderRow own({QStringLiteral("/home/ana/bd"), true, QStringLiteral("Parcourir"), QStringLiteral("Par défaut"), {}, [] {}});
  ASSERT_NE(own.resetButton(), nullptr);
  EXPECT_EQ(own.resetButton()->label(), QStringLiteral("Par défaut"));
}

TEST_F(WindowChromeTest, OwlClosesItsEyesAndDreamsOnlyAtNight) {
  EXPECT_DOUBLE_EQ(owlLid(0), 0);
  EXPECT_DOUBLE_EQ(owlLid(0.6), 1);
  // At 0.6 the lids are already fully down, while the value that leads on to sleep has only
  // reached a ninth.
  EXPECT_NEAR(owlShut(0.6), 1.0 / 9, 1e-12);
  for (int j = 0; j < 3; ++j) {
    // Letters need both conditions: at 0.6 they are absent even with the night flag on, and at 1.0
    // they are absent with it off.
    EXPECT_EQ(owlLetterAlpha(j, 0.6, 0.3, true), 0);
    EXPECT_EQ(owlLetterAlpha(j, 1.0, 0.3, false), 0);
  }
  EXPECT_GT(owlLetterAlpha(0, 1.0, 0.3, true), 0);
  // A wide area keeps the owl square, sized by the height and centred.
  QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    // In 400 by 200 the owl is a 200 square from x = 100 to 300. So x = 90 stays transparent, and
    // (200, 150) is on its middle line, three quarters of the way down.
    OwlMascotPainter{0, 0, false, Qt::black}.paint(p, QSizeF(400, 200));
  }
  EXPECT_EQ(image.pixelColor(90, 100).alpha(), 0);
  EXPECT_EQ(image.pixelColor(200, 150).rgb(), QColor(0x6F, 0x3A, 0x21).rgb());
  EXPECT_EQ(OwlMascotPainter({0.2, 0.1, true, Qt::gray}), OwlMascotPainter({0.2, 0.1, true, Qt::gray}));
}

}  // namespace
}  // namespace quvrel::test
