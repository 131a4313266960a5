// Where the book preview puts its page and how the cover is turned.
#include <QLineF>

#include "home/new_project_dialog.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

// The expected height is the least of three: the space's height less 30, a fixed 300, and the
// height that fits the width less 70. For 600 x 200 and a 240 x 320 page these are 170, 300 and
// about 707, so 170 wins. At a width of 90 only 20 would remain, which is raised to 60.
TEST(BookPreview, ThePageTakesTheSmallestOfTheThreeHeights) {
  struct Case {
    const char* name;
    QSizeF space;
    double widthMm, heightMm;
    double pageHeight;
  };
  const Case cases[] = {
      {"the height less 30", QSizeF(600, 200), 240, 320, 170},
      {"never above 300", QSizeF(1000, 1000), 240, 320, 300},
      {"the width less 70 at the page's proportions", QSizeF(270, 900), 240, 320, 200 * 320.0 / 240},
      {"a narrow panel still gives 60 of width", QSizeF(90, 900), 300, 300, 60},
      {"a wide strip", QSizeF(400, 900), 840, 210, 330 * 210.0 / 840},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BookPreviewGeometry g = bookPreviewGeometry(c.space, c.widthMm, c.heightMm);
    EXPECT_NEAR(g.page.height(), c.pageHeight, 1e-9);
    EXPECT_NEAR(g.page.width() / g.page.height(), c.widthMm / c.heightMm, 1e-9);
    EXPECT_EQ(g.box, g.page + QSizeF(70, 20));
  }
  // Kept out of the table because its ratio check would divide by a zero height; here 10 - 30 is
  // negative and must end as 0.
  EXPECT_EQ(bookPreviewGeometry(QSizeF(10, 10), 240, 320).page.height(), 0) << "no room, no page";
}

TEST(BookPreview, TheCoverTurnsAwayAboutItsLeftEdge) {
  const QRectF cover(20, 10, 200, 300);
  const QTransform turn = bookCoverTransform(cover);
  const QPointF hinge(cover.left(), cover.center().y());
  EXPECT_NEAR(QLineF(turn.map(hinge), hinge).length(), 0, 1e-9) << "the hinge stays in place";
  EXPECT_TRUE(turn.isAffine() == false) << "a true perspective";
  const QLineF left(turn.map(cover.topLeft()), turn.map(cover.bottomLeft()));
  const QLineF right(turn.map(cover.topRight()), turn.map(cover.bottomRight()));
  EXPECT_LT(right.length(), left.length()) << "the free edge is the far one";
  EXPECT_LT(turn.map(cover.topRight()).x(), cover.right()) << "the turned cover looks narrower";
  // With the right edge at 220 and a width of 200, the turned corner must land between 200 and
  // 220.
  EXPECT_GT(turn.map(cover.topRight()).x(), cover.right() - 0.1 * cover.width()) << "but only a little";
}

}  // namespace
}  // namespace quvrel
