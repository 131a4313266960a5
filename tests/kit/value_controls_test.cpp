/*
 * Checks the controls that show or choose a value: progress bar, segmented control, tabs, swatch
 * grid and gradient slider. Each test builds its control inside a host widget, feeds it synthetic
 * pointer events or new values, then reads back callbacks, geometry or grabbed pixels. Callbacks
 * append to local vectors, so both the reported values and their order can be compared. Expected
 * colours come from the current palette, which lets the same checks run under several window
 * styles.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <memory>

#include "kit/pressable_area.h"
#include "kit/value_controls.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class ValueControlsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(500, 300);
    window_->show();
  }
  // The host goes before the base fixture is torn down. Controls made on the stack in a test have
  // already left their parent by then, so the host does not delete them a second time.
  void TearDown() override {
    window_.reset();
    KitTest::TearDown();
  }
  static void enter(QWidget* w) { sendEnter(w); }
  std::unique_ptr<QWidget> window_;
};

TEST_F(ValueControlsTest, ProgressBarClampsItsFill) {
  ProgressBar bar(-0.2, std::nullopt, window_.get());
  bar.resize(200, 6);
  EXPECT_DOUBLE_EQ(bar.fillWidth(), 0);
  bar.setValue(1.5);
  EXPECT_DOUBLE_EQ(bar.fillWidth(), 200);
  // A quarter of 200 fills 50 pixels, so x = 20 lies in the fill and x = 150 in the bare track.
  bar.setValue(0.25);
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 3).rgb(), AppPalette::current().accent.rgb());
  EXPECT_EQ(image.pixelColor(150, 3).rgb(), AppPalette::current().sunken.rgb());
}

TEST_F(ValueControlsTest, SegmentsAndTabsReportTheTappedIndex) {
  std::vector<int> changes;
  IconSegmentedControl seg({{QStringLiteral("palette"), QStringLiteral("Roue")}, {QStringLiteral("carre"), QStringLiteral("Nuancier")}},
                           1, [&](int i) { changes.push_back(i); }, window_.get());
  seg.resize(300, 38);
  seg.show();
  EXPECT_EQ(seg.itemColour(0), AppPalette::current().muted);
  // The hover comes from a sent enter event, so the result does not depend on where the real
  // pointer is.
  enter(seg.item(0));
  EXPECT_EQ(seg.itemColour(0), AppPalette::current().ink);  // hovered, unselected: ink without a fill
  EXPECT_EQ(seg.itemColour(1), AppPalette::current().ink);
  QTest::mouseClick(seg.item(0), Qt::LeftButton, {}, QPoint(5, 5));
  // The tabs add 10 to their index so that both controls can share one list: segment 0 gives 0 and
  // tab 1 gives 11.
  TextTabSelector tabs({QStringLiteral("TSL"), QStringLiteral("RVB")}, 0, [&](int i) { changes.push_back(10 + i); }, window_.get());
  tabs.show();
  QTest::mouseClick(tabs.item(1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(changes, (std::vector<int>{0, 11}));
  EXPECT_EQ(tabs.item(1)->label(), QStringLiteral("RVB"));
}

// Both selectors stand in a sunken box; the selected item is a surface tile inside it.
TEST_F(ValueControlsTest, SelectorsSitInTheirSunkenBox) {
  for (WindowStyle kind : {WindowStyle::board, WindowStyle::tone, WindowStyle::ink}) {
    SCOPED_TRACE(windowStyleId(kind).toStdString());
    style(kind);
    IconSegmentedControl seg({{QStringLiteral("palette"), QStringLiteral("Roue")}, {QStringLiteral("carre"), QStringLiteral("Nuancier")}},
                             1, {}, window_.get());
    seg.resize(300, 38);
    TextTabSelector tabs({QStringLiteral("TSL"), QStringLiteral("RVB")}, 0, {}, window_.get());
    tabs.resize(tabs.sizeHint());
    for (QWidget* w : {static_cast<QWidget*>(&seg), static_cast<QWidget*>(&tabs)}) {
      w->show();
      const QImage image = w->grab().toImage();
      // One pixel in from the left edge at half height is still the box itself, before the first
      // item begins.
      EXPECT_EQ(hexOf(image.pixelColor(1, w->height() / 2)), hexOf(AppPalette::current().sunken));
    }
    const QImage segImage = seg.grab().toImage();
    const QRect selected = seg.item(1)->geometry();
    // Sampled 6 pixels inside the tile's left edge, at mid-height, to hit its fill rather than its
    // border.
    EXPECT_EQ(hexOf(segImage.pixelColor(selected.left() + 6, selected.center().y())), hexOf(AppPalette::current().surface));
  }
}

TEST_F(ValueControlsTest, SwatchGridCellsAndTheExactCurrentColour) {
  // With eight columns, cells of 20 take 160 of the 195 and leave 35 for the seven gaps, 5 each.
  EXPECT_DOUBLE_EQ(swatchCellSize(195), 20);
  QColor current(0x12, 0x34, 0x56);
  // Same red, green and blue as the current colour but half transparent: the mark has to compare
  // alpha too, or two swatches would be marked.
  QColor translucent = current;
  translucent.setAlpha(128);
  std::vector<QColor> picked;
  SwatchGrid grid({current, translucent, Qt::white}, current, [&](QColor c) { picked.push_back(c); }, window_.get());
  grid.resize(195, grid.heightForWidth(195));
  grid.show();
  EXPECT_TRUE(grid.isMarked(0));
  EXPECT_FALSE(grid.isMarked(1));
  // Three swatches fit in one row, so the height is that of a single cell with no gap added.
  EXPECT_EQ(grid.heightForWidth(195), 20);
  // Picks the third hover area, which relies on the cells being created in the order of the
  // colours. The label check confirms that it is the white one.
  auto* cell = grid.findChildren<HoverArea*>().at(2);
  EXPECT_EQ(cell->label(), QStringLiteral("#FFFFFF"));
  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(12, 12));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], QColor(Qt::white));
}

// The current colour's ring reaches past the grid's box on the first column and the top row; it
// shows whole in the grid's host, and only the cells themselves take the pointer.
TEST_F(ValueControlsTest, SwatchGridRingShowsPastItsBox) {
  QWidget host;
  host.resize(300, 120);
  fillWhite(host);
  std::vector<QColor> colours;
  // Sixteen colours fill two rows of eight, which gives the test an unmarked cell in the first
  // column to compare with.
  for (int i = 0; i < 16; ++i) colours.push_back(QColor::fromHsv(i * 22, 200, 200));
  SwatchGrid grid(colours, colours[0], {}, &host);
  grid.setGeometry(30, 40, 195, grid.heightForWidth(195));
  host.show();
  const QImage image = host.grab().toImage();
  // cellRect is in the grid's own coordinates, whereas the image is of the host, so the grid's
  // position is added.
  const QRectF cell = grid.cellRect(0).translated(grid.pos());
  const QString accent = hexOf(AppPalette::current().accent);
  // Three pixels outside the cell is also outside the grid, as the first cell touches its left and
  // top edges. Painting clipped to the grid would leave these points white.
  EXPECT_EQ(hexOf(image.pixelColor(int(cell.left()) - 3, int(cell.center().y()))), accent);
  EXPECT_EQ(hexOf(image.pixelColor(int(cell.center().x()), int(cell.top()) - 3)), accent);
  EXPECT_EQ(hexOf(image.pixelColor(int(cell.center().x()), int(cell.center().y()))), hexOf(colours[0]));
  const QRectF unmarked = grid.cellRect(8).translated(grid.pos());  // the second row's first cell
  EXPECT_EQ(image.pixelColor(int(unmarked.left()) - 3, int(unmarked.center().y())), QColor(Qt::white));
  // The ring's pixel belongs to no child widget, so a press there goes to the host and not to a
  // swatch.
  EXPECT_EQ(host.childAt(int(cell.left()) - 3, int(cell.center().y())), nullptr);
}

TEST_F(ValueControlsTest, GradientSliderMapsPressesAlongItsTrack) {
  // The track keeps 8 free at both ends, so a width of 216 has 200 of travel: 108 gives (108 - 8)
  // / 200 = 0.5. Positions 2 and 300 lie outside the travel and are clamped.
  EXPECT_DOUBLE_EQ(gradientTrackValueAt(8, 216), 0);
  EXPECT_DOUBLE_EQ(gradientTrackValueAt(208, 216), 1);
  EXPECT_DOUBLE_EQ(gradientTrackValueAt(2, 216), 0);
  EXPECT_DOUBLE_EQ(gradientTrackValueAt(300, 216), 1);
  EXPECT_DOUBLE_EQ(gradientTrackValueAt(108, 216), 0.5);

  std::vector<double> values;
  int ends = 0;
  GradientSlider slider({QStringLiteral("H"), 0.2, QStringLiteral("72"), {Qt::red, Qt::green, Qt::blue},
                         [&](double v) { values.push_back(v); }, [&] { ++ends; }},
                        window_.get());
  // 24 and 44 are the room taken beside the track, which leaves it the 216 used in the sums above.
  slider.resize(24 + 216 + 44, 28);
  slider.show();
  const QRect track = slider.trackRect();
  EXPECT_EQ(track.width(), 216);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(track.left() + 8, 14));
  QTest::mouseMove(&slider, QPoint(track.left() + 108, 14));
  // This move is built by hand so that it states the left button as held, which makes it a drag.
  // At 250 it is past the end of the track and must give 1.
  QMouseEvent drag(QEvent::MouseMove, QPointF(track.left() + 250, 14), slider.mapToGlobal(QPointF(track.left() + 250, 14)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&slider, &drag);
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(track.left() + 250, 14));
  // Just the first and last values are fixed; how many come between depends on which moves are
  // reported. The end callback, however, must run once for the whole gesture.
  ASSERT_GE(values.size(), 2u);
  EXPECT_DOUBLE_EQ(values.front(), 0);
  EXPECT_DOUBLE_EQ(values.back(), 1);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace quvrel::test
