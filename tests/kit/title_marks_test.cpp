/*
 * Checks the width rules and painted pixels of the small marks around a project's title: the title
 * plate, the tile row, the thumbnail strip, the hue ring and the cloud badge. Sizing functions are
 * called directly with numbers, while painted parts are rendered into a QImage and sampled at
 * single points chosen from their geometry. The badge is driven through a fake status source:
 * storing a new look emits a signal, and the badge must have changed by the time that call
 * returns.
 */
#include <QImage>
#include <QPainter>

#include "kit/hover_tip.h"
#include "kit/theme.h"
#include "kit/title_marks.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

// Stands in for the status source. It ignores the project id, so whichever badge asks gets the
// same look, and an empty optional means that no record exists.
class FakeCloud : public CloudStatusSource {
 public:
  std::optional<CloudStatusLook> look;
  std::optional<CloudStatusLook> statusOf(const QString&) const override { return look; }
  // The look is stored before the signal goes out, because a listener that calls statusOf from its
  // slot must already find the new value.
  void set(std::optional<CloudStatusLook> l) {
    look = std::move(l);
    Q_EMIT changed();
  }
};

class TitleMarksTest : public KitTest {};

TEST_F(TitleMarksTest, TitleWidthAndItsTip) {
  // Both ends of the clamp: 500 is cut to 240 and 10 is raised to 40.
  EXPECT_DOUBLE_EQ(projectTitleWidth(500), 240);
  EXPECT_DOUBLE_EQ(projectTitleWidth(10), 40);
  ProjectTitleMark shortTitle({}, QStringLiteral("Tome 1"), 300);
  EXPECT_FALSE(shortTitle.hasTitleTip());
  ProjectTitleMark longTitle({}, QStringLiteral("Les aventures extraordinaires de la chouette qui dessinait des planches la nuit"), 120);
  EXPECT_TRUE(longTitle.hasTitleTip());
}

// The title plate and the tool row cast their panel shadow past their own box, on their host.
TEST_F(TitleMarksTest, PlateAndToolRowCastTheirShadowOnTheHost) {
  for (WindowStyle kind : {WindowStyle::ink, WindowStyle::tone}) {
    SCOPED_TRACE(windowStyleId(kind).toStdString());
    style(kind);
    QWidget host;
    host.resize(700, 200);
    fillWhite(host);
    auto* plate = new ProjectTitleMark({}, QStringLiteral("Tome 1"), 200, &host);
    plate->move(40, 60);
    std::vector<SegmentedTileRow::Entry> tiles;
    for (int i = 0; i < 3; ++i) {
      auto* tile = new QWidget;
      tile->setFixedSize(38, 38);
      tiles.push_back({tile});
    }
    auto* row = new SegmentedTileRow(std::move(tiles), 400, &host);
    row->move(400, 60);
    host.show();
    const QImage image = host.grab().toImage();
    for (const QWidget* box : {static_cast<QWidget*>(plate), static_cast<QWidget*>(row)}) {
      SCOPED_TRACE(box->metaObject()->className());
      // 2 px under the box, left of its middle: in the ink kinds' hard shadow (3, 3), under
      // the soft shadows' darkest part otherwise.
      const QColor under = image.pixelColor(box->x() + box->width() / 3, box->geometry().bottom() + 2);
      if (isInk(kind))
        EXPECT_EQ(hexOf(under), hexOf(themeHardShadowColour()));
      else
        EXPECT_LT(under.red(), 250);
    }
  }
}

TEST_F(TitleMarksTest, StripWidthFollowsTheFirstVisibleImage) {
  // With no image the strip has a fixed fallback width. The 4:1 image is held at 64 and the 1:10
  // image at 12, the two limits.
  EXPECT_NEAR(thumbnailStripWidth({}), 23.04, 1e-9);
  QImage wide(4000, 1000, QImage::Format_ARGB32);
  QImage tall(100, 1000, QImage::Format_ARGB32);
  EXPECT_DOUBLE_EQ(thumbnailStripWidth({wide}), 64);
  EXPECT_DOUBLE_EQ(thumbnailStripWidth({tall}), 12);
  // The first entry is hidden and the second is visible but has a null image, so just the third
  // survives. Its width of 100 tells it apart from the 4000 wide one.
  const std::vector<QImage> images = stripImages({{false, wide}, {true, QImage()}, {true, tall}});
  ASSERT_EQ(images.size(), 1u);  // hidden layers and layers without an image are left out
  EXPECT_EQ(images[0].width(), 100);
}

TEST_F(TitleMarksTest, TileRowWidthAndScrolling) {
  // Four tiles of 38 take 152 of the 183; the other 31 go to what stands between and around them.
  // The scrolling checks below use the same figure: 183 fits exactly, 180 does not.
  EXPECT_DOUBLE_EQ(segmentedTileRowWidth(4, 1), 183);
  const auto entries = [] {
    std::vector<SegmentedTileRow::Entry> e;
    for (int i = 0; i < 4; ++i) {
      auto* w = new QWidget;
      w->setFixedSize(38, 38);
      e.push_back({w});
    }
    // The entry without a widget is the one counted by the second argument of
    // segmentedTileRowWidth(4, 1).
    e.push_back({nullptr});
    return e;
  };
  EXPECT_TRUE(SegmentedTileRow(entries(), 180).scrolls());
  EXPECT_FALSE(SegmentedTileRow(entries(), 183).scrolls());
}

TEST_F(TitleMarksTest, HueRingShowsTheColourInsideASurfaceGap) {
  QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own scope so that it has finished with the image before the pixels
    // are read.
    QPainter p(&image);
    HueRingSwatchPainter{QColor(0x12, 0x34, 0x56), 24, 14, 2}.paint(p, QSizeF(24, 24));
  }
  // The disc of 14 has a radius of 7 and the gap of 2 reaches to 9. The sample 8 above the middle
  // therefore falls in the gap, and row 1 falls in the ring outside it.
  EXPECT_EQ(image.pixelColor(12, 12).rgb(), QColor(0x12, 0x34, 0x56).rgb());
  EXPECT_EQ(image.pixelColor(12, 12 - 8).rgb(), AppPalette::current().surface.rgb());
  const QColor top = image.pixelColor(12, 1);  // red at the top of the sweep
  EXPECT_GT(top.red(), 200);
  EXPECT_LT(top.blue(), 120);
}

TEST_F(TitleMarksTest, CloudBadgeShowsNothingWithoutARecord) {
  CloudStatusBadge none(nullptr, QStringLiteral("p1"));
  EXPECT_EQ(none.size(), QSize(0, 0));
  FakeCloud cloud;
  CloudStatusBadge badge(&cloud, QStringLiteral("p1"));
  EXPECT_EQ(badge.size(), QSize(0, 0));
  // The size is checked straight after set(), without running the event loop, so the badge has to
  // update inside the signal.
  cloud.set(CloudStatusLook{QStringLiteral("nuage"), QColor(0x65, 0xA3, 0x0D), QStringLiteral("À jour"), QStringLiteral("Envoyé à 10 h 12")});
  EXPECT_EQ(badge.size(), QSize(14, 14));
  EXPECT_EQ(badge.accessibleName(), QStringLiteral("À jour"));
  auto* tip = badge.findChild<HoverTip*>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->config().detail, QStringLiteral("Envoyé à 10 h 12"));
  cloud.set(std::nullopt);
  EXPECT_EQ(badge.size(), QSize(0, 0));
}

}  // namespace
}  // namespace quvrel::test
