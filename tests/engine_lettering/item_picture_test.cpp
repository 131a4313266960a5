#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "lettering/balloon_geometry.h"
#include "lettering/item_defaults.h"
#include "lettering/item_picture.h"
#include "lettering/lettering_items.h"
#include "lettering_fixture.h"

namespace quvrel::engine {
namespace {

using test::boundsOf;
using test::hasColour;
using test::pictureFault;

constexpr std::uint32_t kLine = 0xFF00A000u;
constexpr std::uint32_t kFill = 0xFFF0F0FFu;
constexpr std::uint32_t kText = 0xFF101010u;
constexpr std::uint32_t kEffect = 0xFFC000C0u;
constexpr std::uint32_t kEdge = 0xFFE0A000u;

ItemState sample(const char* shape, const char* border, const char* effect) {
  ItemState s;
  s.item = newLetteringItem("speech", {0, 0}, QSizeF(400, 260), 2480, 7);
  s.item.tail.clear();
  s.item.shape = shape;
  s.item.border = border;
  s.item.effect = effect;
  s.item.text = "HI";
  s.item.lineColour = static_cast<std::int32_t>(kLine);
  s.item.fillColour = static_cast<std::int32_t>(kFill);
  s.item.textColour = static_cast<std::int32_t>(kText);
  s.item.effectColour = static_cast<std::int32_t>(kEffect);
  s.item.textOutlineColour = static_cast<std::int32_t>(kEdge);
  return s;
}

VectorPicture pictureOf(const ItemState& s) { return toVectorPicture(drawItem(s, nullptr, defaultTextLayouter())); }

// Every shape with every border and every effect: a sound picture that stays inside the item's
// frame, a balloon of its fill and line colours (none for "none"), its letters and their effect.
TEST(ItemPicture, EveryShapeBorderAndEffectMakesASoundPictureInsideItsFrame) {
  for (std::string_view shape : kBalloonShapeNames)
    for (const char* border : {"solid", "dashed", "double"})
      for (const char* effect : {"none", "shadow", "emboss", "halo"})
        for (float wobble : {0.0f, 0.6f}) {
          SCOPED_TRACE(std::string(shape) + " " + border + " " + effect + " wobble " + std::to_string(wobble));
          ItemState s = sample(std::string(shape).c_str(), border, effect);
          s.item.wobble = wobble;
          const VectorPicture p = pictureOf(s);
          ASSERT_EQ(pictureFault(p), "");
          const QRectF frame = itemBox(s.item).adjusted(-0.5, -0.5, 0.5, 0.5);
          EXPECT_TRUE(frame.contains(boundsOf(p))) << "bounds " << boundsOf(p).left() << ", " << boundsOf(p).top()
                                                   << ", " << boundsOf(p).right() << ", " << boundsOf(p).bottom();
          const bool balloon = shape != "none";
          EXPECT_EQ(hasColour(p, kLine), balloon);
          EXPECT_EQ(hasColour(p, kFill), balloon);
          EXPECT_TRUE(hasColour(p, kText));
          EXPECT_EQ(hasColour(p, kEffect), std::string_view(effect) != "none");
        }
}

TEST(ItemPicture, TheLettersCarryTheirOutlineAndGradientOverTheTextsHeight) {
  ItemState s = sample("oval", "solid", "none");
  s.item.textOutline = 0.08f;
  s.item.gradientColour = static_cast<std::int32_t>(0xFF8C8C8Cu);
  const VectorPicture p = pictureOf(s);
  ASSERT_EQ(pictureFault(p), "");
  EXPECT_TRUE(hasColour(p, kEdge));
  const std::size_t last = p.ends.size() - 1;
  EXPECT_EQ(p.fillColours[last], kText);
  EXPECT_EQ(p.secondColours[last], 0xFF8C8C8Cu);
  const float top = p.gradientRanges[2 * last], bottom = p.gradientRanges[2 * last + 1];
  EXPECT_LT(top, bottom);
  EXPECT_LE(top, test::pathOf(p, last).boundingRect().top() + 1);
  EXPECT_GE(bottom, test::pathOf(p, last).boundingRect().bottom() - 1);
  // Without a gradient every path is a plain fill.
  s.item.gradientColour = 0;
  for (std::uint32_t second : pictureOf(s).secondColours) EXPECT_EQ(second, 0u);
}

// A tail reaches out of the frame to its tip; a tip inside the balloon draws no tail; a thought
// cloud trails bubbles instead of a wedge.
TEST(ItemPicture, TailsReachTheirTips) {
  ItemState s = sample("oval", "solid", "none");
  s.item.tail = {{-150, 320, 0, 0}};
  QRectF bounds = boundsOf(pictureOf(s));
  EXPECT_NEAR(bounds.bottom(), 320, 6);
  EXPECT_LT(bounds.left(), -140);

  s.item.tail = {{20, 30, 0, 0}};
  EXPECT_TRUE(itemBox(s.item).adjusted(-0.5, -0.5, 0.5, 0.5).contains(boundsOf(pictureOf(s))));

  s.item.shape = "cloud";
  s.item.tail = {{0, 400, 0, 0}};
  EXPECT_EQ(balloonTail(s.item, 0).toSubpathPolygons().size(), 3u);
  EXPECT_GT(boundsOf(pictureOf(s)).bottom(), 350);
}

// The same item looks the same each time (its spikes come from its seed), and another seed
// gives other spikes.
TEST(ItemPicture, IrregularShapesFollowTheItemsSeed) {
  for (const char* shape : {"burst", "blast", "cloud"}) {
    SCOPED_TRACE(shape);
    ItemState s = sample(shape, "solid", "none");
    EXPECT_EQ(pictureOf(s).commands, pictureOf(s).commands);
    ItemState other = s;
    other.item.seed += 17.5f;
    EXPECT_NE(pictureOf(s).commands, pictureOf(other).commands);
  }
}

// The connector runs from a continuing balloon into the one before it: the balloon's fill covers
// the line of the previous one where they meet.
TEST(ItemPicture, AContinuingBalloonReachesThePreviousOne) {
  ItemState first = sample("oval", "solid", "none");
  first.item.centreX = 1000;
  first.item.centreY = 1000;
  ItemState second = first;
  second.item.linked = true;
  second.item.centreX = 1500;
  second.item.centreY = 1250;
  const VectorPicture alone = pictureOf(second);
  const VectorPicture joined = toVectorPicture(drawItem(second, &first.item, defaultTextLayouter()));
  ASSERT_EQ(pictureFault(joined), "");
  // In the second item's units the first lies up and to the left.
  EXPECT_LT(boundsOf(joined).left(), boundsOf(alone).left() - 50);
  EXPECT_LT(boundsOf(joined).top(), boundsOf(alone).top() - 20);
}

TEST(ItemPicture, PaintedPixelsShowTheBalloonAndItsLetters) {
  ItemState s = sample("box", "solid", "none");
  s.item.outline = 6;
  s.item.text = "WWWW";
  QImage image(420, 280, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.translate(210, 140);
  paintPicture(p, drawItem(s, nullptr, defaultTextLayouter()));
  p.end();
  EXPECT_EQ(image.pixel(210, 12), kLine);   // the top edge of the box
  EXPECT_EQ(image.pixel(30, 60), kFill);    // inside, clear of the letters
  EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);  // outside the box
  int inked = 0;
  for (int x = 150; x < 270; ++x) inked += image.pixel(x, 140) == kText ? 1 : 0;
  EXPECT_GT(inked, 3);
}

}  // namespace
}  // namespace quvrel::engine
