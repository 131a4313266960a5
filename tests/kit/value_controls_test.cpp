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
  enter(seg.item(0));
  EXPECT_EQ(seg.itemColour(0), AppPalette::current().ink);  // hovered, unselected: ink without a fill
  EXPECT_EQ(seg.itemColour(1), AppPalette::current().ink);
  QTest::mouseClick(seg.item(0), Qt::LeftButton, {}, QPoint(5, 5));
  TextTabSelector tabs({QStringLiteral("TSL"), QStringLiteral("RVB")}, 0, [&](int i) { changes.push_back(10 + i); }, window_.get());
  tabs.show();
  QTest::mouseClick(tabs.item(1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(changes, (std::vector<int>{0, 11}));
  EXPECT_EQ(tabs.item(1)->label(), QStringLiteral("RVB"));
}

TEST_F(ValueControlsTest, SwatchGridCellsAndTheExactCurrentColour) {
  EXPECT_DOUBLE_EQ(swatchCellSize(195), 20);
  QColor current(0x12, 0x34, 0x56);
  QColor translucent = current;
  translucent.setAlpha(128);
  std::vector<QColor> picked;
  SwatchGrid grid({current, translucent, Qt::white}, current, [&](QColor c) { picked.push_back(c); }, window_.get());
  // 195 for the cells, and the room of the rings around them.
  grid.resize(205, grid.heightForWidth(205));
  grid.show();
  EXPECT_TRUE(grid.isMarked(0));
  EXPECT_FALSE(grid.isMarked(1));
  EXPECT_EQ(grid.heightForWidth(205), 20 + 2 * SwatchGrid::kRoom);
  auto* cell = grid.findChildren<HoverArea*>().at(2);
  EXPECT_EQ(cell->label(), QStringLiteral("#FFFFFF"));
  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(12, 12));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], QColor(Qt::white));
}

TEST_F(ValueControlsTest, GradientSliderMapsPressesAlongItsTrack) {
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
  slider.resize(24 + 216 + 44, 28);
  slider.show();
  const QRect track = slider.trackRect();
  EXPECT_EQ(track.width(), 216);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(track.left() + 8, 14));
  QTest::mouseMove(&slider, QPoint(track.left() + 108, 14));
  QMouseEvent drag(QEvent::MouseMove, QPointF(track.left() + 250, 14), slider.mapToGlobal(QPointF(track.left() + 250, 14)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&slider, &drag);
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(track.left() + 250, 14));
  ASSERT_GE(values.size(), 2u);
  EXPECT_DOUBLE_EQ(values.front(), 0);
  EXPECT_DOUBLE_EQ(values.back(), 1);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace quvrel::test
