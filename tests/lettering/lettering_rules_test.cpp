// The lettering gestures' rules that need no engine: the word around the caret, the handle a
// point takes, and what makes a double press.
#include <gtest/gtest.h>

#include <QLineF>

#include "lettering/lettering_controller.h"

namespace quvrel::test {
namespace {

TEST(LetteringRules, WordAroundStopsAtSpacesAndPunctuation) {
  struct Case {
    const char* name;
    QString text;
    int offset;
    int start, end;
  };
  const QString bonjour = QStringLiteral("«Bonjour», dit-il.");
  const QString ah = QStringLiteral("«Ah ! Toi…»");
  // Offsets are caret places between characters and the end is exclusive. In the first text the
  // guillemet is at 0 and "Bonjour" fills 1 to 7, so the word is 1 to 8. With no word character on
  // either side the range is empty and stays at the caret. An offset of 9 in "fin" is brought back
  // to 3, and the word before it is found.
  const Case cases[] = {
      {"inside a word between guillemets", bonjour, 4, 1, 8},
      {"at the word's start", bonjour, 1, 1, 8},
      {"a hyphen is part of the word", bonjour, 12, 11, 17},
      {"on the guillemet itself", bonjour, 0, 0, 0},
      {"Ah before the exclamation mark", ah, 2, 1, 3},
      {"Toi before the ellipsis", ah, 7, 6, 9},
      {"between the ellipsis and the closing guillemet", ah, 10, 10, 10},
      {"straight quotes and brackets", QStringLiteral("\"oui\" [non] (si)"), 2, 1, 4},
      {"a tab and a newline are white space", QStringLiteral("un\tdeux\ntrois"), 4, 3, 7},
      {"an offset past the end is the end", QStringLiteral("fin"), 9, 0, 3},
      {"empty text", QString(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [start, end] = wordAround(c.text, c.offset);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST(LetteringRules, HandlesTakeTheirTurnsByDistance) {
  // A frame 100 × 60 at (100, 100), its rotation knob above, one tail below.
  ItemFrame frame;
  // The corners are x and y pairs, clockwise from the top left, and the tail tips are pairs too,
  // so there are two tails: 0 below the frame and 1 close to the knob.
  frame.corners = {100, 100, 200, 100, 200, 160, 100, 160};
  frame.rotationHandle = {150, 70};
  frame.anchor = {150, 130};
  frame.tailTips = {160, 200, 140, 76};
  struct Case {
    const char* name;
    QPointF point;
    std::optional<QString> handle;
  };
  // The limits are inclusive: (108, 94) is 8 and 6 from the corner, exactly 10. The point (145,
  // 73) is equally far from the knob and from tail 1, about 5.8, so the order of the checks
  // decides and the tail comes first.
  const Case cases[] = {
      {"a corner within 10", {108, 94}, QStringLiteral("nw")},
      {"exactly 10 from a corner", {210, 160}, QStringLiteral("se")},
      {"just past a corner", {200, 110.5}, std::nullopt},
      {"an edge middle within 9", {200, 139}, QStringLiteral("e")},
      {"just past an edge middle", {150, 169.1}, std::nullopt},
      {"the bottom edge", {150, 168}, QStringLiteral("s")},
      {"the rotation knob within 11", {150, 81}, QStringLiteral("rotate")},
      {"a tail within 11", {160, 211}, QStringLiteral("tail:0")},
      {"a tail and the knob both near: the tail", {145, 73}, QStringLiteral("tail:1")},
      {"the body's middle", {150, 130}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(handleNameAt(frame, c.point), c.handle);
  }
  EXPECT_EQ(handleNameAt(ItemFrame{}, {0, 0}), std::nullopt) << "no frame, no handle";

  // A small bubble, where a corner and an edge middle are both in reach: the corner wins.
  ItemFrame small;
  small.corners = {0, 0, 20, 0, 20, 12, 0, 12};
  // The point is about 8.1 from the corner and 7.3 from the edge middle. The corner is taken
  // although it is farther away, so kind goes before distance. The two assertions below keep both
  // handles in reach if the numbers are changed.
  const QPointF between(27, 8);
  ASSERT_LE(QLineF(between, {20, 12}).length(), 10);
  ASSERT_LE(QLineF(between, {20, 6}).length(), 9);
  EXPECT_EQ(handleNameAt(small, between), QStringLiteral("se"));
}

TEST(LetteringRules, DoublePressIsUnder380MillisecondsAndUnder8Pixels) {
  using std::chrono::microseconds;
  struct Case {
    const char* name;
    microseconds elapsed;
    QPointF to;
    bool doublePress;
  };
  // Both limits are exclusive, so exactly 380 ms or exactly 8 pixels is too much. Distance is the
  // straight line: 3 across and 4 down make 5. A negative time is refused, although it lies under
  // the limit.
  const Case cases[] = {
      {"379.999 ms and 7 px", microseconds(379999), {7, 0}, true},
      {"300 ms and 5 px", microseconds(300000), {3, 4}, true},
      {"380 ms", microseconds(380000), {0, 0}, false},
      {"8 px", microseconds(1000), {0, 8}, false},
      {"a clock that went back", microseconds(-5), {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isDoublePress(c.elapsed, {0, 0}, c.to), c.doublePress);
  }
}

}  // namespace
}  // namespace quvrel::test
