/*
 * Checks how a VectorPicture, flat lists of commands, path ends, colours and gradient ranges,
 * becomes recorded parts and painted pixels. A test starts from a whole picture or damages one,
 * looks at the parts, bounds and fault that recordVectorPicture returns, and reads pixels from the
 * image that painted makes. The fixture keeps a journal in scope throughout, because a malformed
 * picture has to leave one entry there and a whole one none.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <limits>
#include <memory>

#include "core/journal.h"
#include "lettering/recorded_picture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

constexpr quint32 kRed = 0xFFFF0000u;
constexpr quint32 kBlue = 0xFF0000FFu;

// A triangle and, as a second path, a square, as the engine writes them.
VectorPicture twoPaths() {
  VectorPicture p;
  p.commands = {0, 10, 10, 1, 50, 10, 1, 10, 50, 4};
  // An end is the length of the command list after its path: 10 for the triangle, then 10 + 13 =
  // 23 for the square.
  p.ends.append(quint32(p.commands.size()));
  p.commands.append({0, 60, 60, 1, 90, 60, 1, 90, 90, 1, 60, 90, 4});
  p.ends.append(quint32(p.commands.size()));
  p.fillColours = {kRed, kBlue};
  // A second colour of 0 keeps the path in one plain colour. The ranges hold two floats for each
  // path, so two paths need four.
  p.secondColours = {0, 0};
  p.gradientRanges = {0, 0, 0, 0};
  return p;
}

QImage painted(const VectorPicture& picture) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  // The image starts transparent, so an alpha of 0 later means that nothing was drawn there.
  image.fill(Qt::transparent);
  QPainter p(&image);
  drawVectorPicture(p, picture);
  return image;
}

class RecordedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scoped = std::make_unique<ScopedJournal>(*journal);
  }
  void TearDown() override {
    // The scoped journal was built on a reference to the journal, so it goes first, and pending
    // writes are awaited before the journal itself is destroyed.
    scoped.reset();
    journal->waitForPendingWrites();
  }
  int pictureEntries() {
    // Entries may still be on their way to disk, and counting before they land would give too few.
    journal->waitForPendingWrites();
    int n = 0;
    for (const JournalEntry& e : journal->readEntries().result()) n += e.tag == QLatin1String("lettering.picture");
    return n;
  }
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scoped;
};

TEST_F(RecordedPictureTest, EachPathIsFilledInItsOwnColour) {
  const QImage image = painted(twoPaths());
  EXPECT_EQ(image.pixel(20, 20), kRed);
  EXPECT_EQ(image.pixel(75, 75), kBlue);
  // The triangle's long side runs along x + y = 60, so (20, 20) is inside it, while (45, 45) lies
  // beyond it and before the square's corner at 60.
  EXPECT_EQ(qAlpha(image.pixel(45, 45)), 0);
  const RecordedPicture recorded = recordVectorPicture(twoPaths());
  EXPECT_EQ(recorded.parts.size(), 2);
  EXPECT_EQ(recorded.bounds, QRectF(10, 10, 80, 80));
  EXPECT_TRUE(recorded.fault.isEmpty());
  EXPECT_EQ(pictureEntries(), 0);
}

// Overlapping contours fill as one under the non-zero rule; a command number of 7 closes the
// sub-path and takes no floats, and the next command starts a new one.
TEST_F(RecordedPictureTest, Command7ClosesWithoutFloatsAndOverlapsFillWhole) {
  VectorPicture p;
  // Both squares run the same way round, so (45, 45) has a winding number of 2; an even-odd fill
  // would leave a hole there.
  p.commands = {0, 10, 10, 1, 60, 10, 1, 60, 60, 1, 10, 60, 7, 0, 30, 30, 1, 90, 30, 1, 90, 90, 1, 30, 90, 7};
  p.ends = {quint32(p.commands.size())};
  p.fillColours = {kRed};
  p.secondColours = {0};
  p.gradientRanges = {0, 0};
  const QImage image = painted(p);
  EXPECT_EQ(image.pixel(20, 20), kRed);
  EXPECT_EQ(image.pixel(45, 45), kRed) << "where the two squares overlap";
  EXPECT_EQ(image.pixel(80, 80), kRed);
  EXPECT_EQ(pictureEntries(), 0);
}

TEST_F(RecordedPictureTest, ASecondColourFillsAVerticalGradientOverItsRange) {
  VectorPicture p = twoPaths();
  p.secondColours = {0, 0xFF00FF00u};
  p.gradientRanges = {0, 0, 60, 90};
  const RecordedPicture recorded = recordVectorPicture(p);
  ASSERT_EQ(recorded.parts.size(), 2);
  EXPECT_EQ(recorded.parts[0].brush.style(), Qt::SolidPattern);
  ASSERT_EQ(recorded.parts[1].brush.style(), Qt::LinearGradientPattern);
  // The cast holds only for a linear gradient, which is why the style is asserted and not merely
  // expected above.
  const auto* g = static_cast<const QLinearGradient*>(recorded.parts[1].brush.gradient());
  EXPECT_EQ(g->start(), QPointF(0, 60));
  EXPECT_EQ(g->finalStop(), QPointF(0, 90));
  const QImage image = painted(p);
  EXPECT_GT(qBlue(image.pixel(75, 62)), qBlue(image.pixel(75, 88)));
  EXPECT_LT(qGreen(image.pixel(75, 62)), qGreen(image.pixel(75, 88)));
}

// Lists that are not whole: what is whole is drawn, the rest is not read, and the picture is
// journalled once under "lettering.picture".
TEST_F(RecordedPictureTest, AMalformedPictureDrawsWhatIsWholeAndIsJournalledOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(VectorPicture&)> damage;
    int parts;  // paths drawn
    bool triangle;
    bool square;
  };
  // Cut at 17, the square keeps one edge: it still counts as a part but covers no pixel. With the
  // ends swapped to 23 and 10, the first path takes in both shapes and the second has nothing
  // left, hence one part with both visible. Command 14 is an x of the square, so the whole square
  // is dropped.
  const Case cases[] = {
      {"cut in the middle of a cubic",
       [](VectorPicture& p) {
         p.commands.append({3, 70, 70, 80});
         p.ends[1] = quint32(p.commands.size());
       },
       2, true, true},
      {"the last path ends past the commands", [](VectorPicture& p) { p.ends[1] += 5; }, 2, true, true},
      {"the list cut inside the square", [](VectorPicture& p) { p.commands.resize(17); }, 2, true, false},
      {"ends out of order", [](VectorPicture& p) { p.ends = {p.ends[1], p.ends[0]}; }, 1, true, true},
      {"a path without a colour", [](VectorPicture& p) { p.fillColours.removeLast(); }, 1, true, false},
      {"a coordinate that is no number", [nan](VectorPicture& p) { p.commands[14] = nan; }, 1, true, false},
      {"no second colours", [](VectorPicture& p) { p.secondColours.clear(); }, 2, true, true},
      {"a gradient without its range",
       [](VectorPicture& p) {
         p.secondColours = {0xFF00FF00u, 0};
         p.gradientRanges.clear();
       },
       2, true, true},
  };
  // One journal serves all the cases, so the expected count grows by one with each.
  int entries = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VectorPicture p = twoPaths();
    c.damage(p);
    const RecordedPicture recorded = recordVectorPicture(p);
    EXPECT_FALSE(recorded.fault.isEmpty());
    EXPECT_EQ(recorded.parts.size(), c.parts);
    const QImage image = painted(p);
    // Opacity alone is compared, so the check does not depend on the colour a damaged path ends up
    // with.
    EXPECT_EQ(qAlpha(image.pixel(20, 20)) == 255, c.triangle);
    EXPECT_EQ(qAlpha(image.pixel(75, 75)) == 255, c.square);
    // Recorded and then drawn, the same picture is journalled once.
    EXPECT_EQ(pictureEntries(), ++entries);
  }
}

TEST_F(RecordedPictureTest, AnEmptyPictureDrawsNothing) {
  const RecordedPicture recorded = recordVectorPicture(VectorPicture{});
  EXPECT_TRUE(recorded.parts.isEmpty());
  // Having no paths is not a fault; empty lists agree with each other.
  EXPECT_TRUE(recorded.fault.isEmpty());
  EXPECT_TRUE(recorded.bounds.isNull());
}

}  // namespace
}  // namespace quvrel::test
