// The bubble-kind icon and the sync-status icon, read from their pixels.
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

#include "kit/bubble_kind_icon_painter.h"
#include "kit/hand_font_bubble_sample.h"
#include "kit/sync_status_icon_painter.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

constexpr double kPi = std::numbers::pi;

template <typename P>
QImage render(const P& painter, QSizeF size, double zoom = 1) {
  QImage image((size * zoom).toSize(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.scale(zoom, zoom);
  painter.paint(p, size);
  return image;
}

QRgb at(const QImage& image, QPointF point, double zoom = 1) {
  return image.pixel(int(point.x() * zoom), int(point.y() * zoom));
}

const QColor kOutline(0x20, 0x30, 0x40), kCaption(0xEE, 0xDD, 0xCC);

TEST(BubbleKindIcon, EachKindFillsItsShapeAndOutlinesIt) {
  const QSizeF size(176, 104);
  const double W = size.width(), H = size.height();
  struct Probe {
    QPointF point;
    std::optional<QColor> colour;  // none: nothing painted
  };
  struct Case {
    const char* name;
    BubbleShape kind;
    std::vector<Probe> probes;
  };
  // Between two spikes of the burst, past the inner points but inside the outer ones.
  const double between = -kPi / 2 + kPi / 13;
  const QPointF notch(std::cos(between) * W / 2 * 0.9 * 0.97 + W / 2, std::sin(between) * H / 2 * 0.9 * 0.94 + H / 2);
  const Case cases[] = {
      {"speech: white oval, outlined, with its tail down to the lower left",
       BubbleShape::speech,
       {{{W / 2, 40}, QColor(Qt::white)},
        {{W / 2, 3}, kOutline},
        {{58, 92}, QColor(Qt::white)},
        {{51.04, 92}, kOutline},
        {{0.80 * W, H - 6}, std::nullopt},
        {{1, 1}, std::nullopt}}},
      {"shout: spikes out to the edge, notches between them",
       BubbleShape::shout,
       {{{W / 2, H / 2}, QColor(Qt::white)}, {{W / 2, H / 2 - H / 2 * 0.94 + 1}, kOutline}, {notch, std::nullopt}}},
      {"caption: a box in the caption fill",
       BubbleShape::caption,
       {{{W / 2, H / 2}, kCaption}, {{W / 2, 8}, kOutline}, {{W / 2, 5}, std::nullopt}, {{W / 2, H - 16}, kOutline},
        {{W / 2, H - 12}, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four times as large, so that a probe on a line falls well inside its stroke.
    const QImage image = render(BubbleKindIconPainter{c.kind, kOutline, kCaption}, size, 4);
    for (const Probe& probe : c.probes) {
      SCOPED_TRACE(testing::Message() << probe.point.x() << "," << probe.point.y());
      const QRgb pixel = at(image, probe.point, 4);
      if (!probe.colour) {
        EXPECT_EQ(qAlpha(pixel), 0);
        continue;
      }
      EXPECT_EQ(qAlpha(pixel), 255);
      EXPECT_LE(std::abs(qRed(pixel) - probe.colour->red()) + std::abs(qGreen(pixel) - probe.colour->green()) +
                    std::abs(qBlue(pixel) - probe.colour->blue()),
                30);
    }
  }
  EXPECT_NE((BubbleKindIconPainter{BubbleShape::speech, kOutline, kCaption}),
            (BubbleKindIconPainter{BubbleShape::speech, kOutline, QColor(Qt::white)}));
}

TEST_F(KitTest, HandFontBubbleSampleDrawsTheKindIcon) {
  HandFontBubbleSample sample(BubbleShape::caption);
  QImage grab(sample.size(), QImage::Format_ARGB32);
  grab.fill(Qt::transparent);
  sample.render(&grab);
  const QImage icon = render(BubbleKindIconPainter{BubbleShape::caption, AppPalette::current().ink,
                                                   AppPalette::current().sunken},
                             QSizeF(sample.size()));
  EXPECT_EQ(grab.pixel(88, 52), icon.pixel(88, 52));
  EXPECT_EQ(grab.pixel(88, 8), icon.pixel(88, 8));
}

// The icon drawn ten times as large, so that its strokes are several pixels wide.
constexpr double kZoom = 10, kSide = SyncStatusIconPainter::kSide;
const QPointF kCentre(kSide / 2, kSide / 2);

QImage sync(SyncStatusIconPainter icon) { return render(icon, QSizeF(kSide, kSide), kZoom); }

bool inked(const QImage& image, QPointF point) { return qAlpha(at(image, point, kZoom)) > 100; }

// A point of the arrows' circle at an angle that grows clockwise on screen.
QPointF onCircle(double angle) {
  const double g = kSide / 2 - 2.4;
  return kCentre + g * QPointF(std::cos(angle), std::sin(angle));
}

TEST(SyncStatusIcon, ArrowsRunClockwiseAndTurnWhileTheMarksStayUpright) {
  const QColor blue(0x10, 0x60, 0xD0);
  const QImage still = sync({.colour = blue, .synced = true});
  // The first arc from −0.6π through the top to 0.14π, the second from 0.4π through the bottom
  // and the left; the gaps after each arrowhead stay empty.
  for (const double a : {-0.55, -0.5, 0.0, 0.1, 0.45, 0.5, 1.0, 1.1}) {
    SCOPED_TRACE(testing::Message() << "arc at " << a << "π");
    EXPECT_TRUE(inked(still, onCircle(a * kPi)));
  }
  for (const double a : {0.36, 1.36}) {
    SCOPED_TRACE(testing::Message() << "gap at " << a << "π");
    EXPECT_FALSE(inked(still, onCircle(a * kPi)));
  }
  const QPointF checkBend = kCentre + QPointF(-0.7, 2.4);
  EXPECT_TRUE(inked(still, checkBend));

  // A quarter turn carries the gaps along; the check mark does not turn.
  const QImage quarter = sync({.colour = blue, .turn = 0.25, .synced = true});
  EXPECT_FALSE(inked(quarter, onCircle(0.86 * kPi)));
  EXPECT_TRUE(inked(quarter, onCircle(0.36 * kPi)));
  EXPECT_TRUE(inked(quarter, checkBend));
  // Half a turn brings the two arrows onto each other's place.
  const QImage half = sync({.colour = blue, .turn = 0.5, .synced = true});
  for (const double a : {-0.5, 0.36, 0.5, 1.36}) EXPECT_EQ(inked(half, onCircle(a * kPi)), inked(still, onCircle(a * kPi)));
  EXPECT_TRUE(inked(half, checkBend));

  // The heads point along the turn: each tip lies ahead of its arc's end.
  const QPolygonF head = syncStatusArrowHead(kSide, 0);
  const double tipAngle = std::atan2(head[0].y(), head[0].x());
  EXPECT_GT(tipAngle, 0.14 * kPi);
}

TEST(SyncStatusIcon, MarksAndOpacity) {
  const QColor ink(0x20, 0x80, 0x20);
  const QPointF stroke = kCentre + QPointF(0, -2), dot = kCentre + QPointF(0, 3.1);
  const QPointF check = kCentre + QPointF(-1.8, 1.3);  // the middle of the check's first stroke
  struct Case {
    const char* name;
    bool synced, failed;
    bool check, exclamation;
  } cases[] = {{"synced", true, false, true, false},
               {"failed", false, true, false, true},
               {"both: only the check", true, true, true, false},
               {"neither: no mark", false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = sync({.colour = ink, .synced = c.synced, .failed = c.failed});
    EXPECT_EQ(inked(image, check), c.check);
    EXPECT_EQ(inked(image, stroke), c.exclamation);
    EXPECT_EQ(inked(image, dot), c.exclamation);
  }

  // The whole icon at the colour's alpha times the opacity, where strokes cross too.
  const auto strongest = [](const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
  };
  EXPECT_NEAR(strongest(sync({.colour = ink, .opacity = 0.55, .synced = true})), 0.55 * 255, 2);
  QColor faint = ink;
  faint.setAlpha(200);
  EXPECT_NEAR(strongest(sync({.colour = faint, .opacity = 0.5, .failed = true})), 100, 2);
  EXPECT_NE((SyncStatusIconPainter{.colour = ink}), (SyncStatusIconPainter{.colour = ink, .turn = 0.1}));
}

}  // namespace
}  // namespace quvrel::test
