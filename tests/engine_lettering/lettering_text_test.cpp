/*
 * Checks how bubble text is laid out, hyphenated, styled, fitted, edited and stored, by driving
 * the engine's calls and reading back what it answers. Tests that need a sheet make a fresh one,
 * put bubbles on it and look at the item, its text layout or its outline. Layouts are measured
 * from the bubble's centre, while caret quads and hit points are in sheet coordinates. Text
 * offsets count UTF-16 units, as QString does, not the bytes of the std::string handed in. The
 * hyphenation language lives in an environment variable shared by the whole process, so whatever
 * changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

#include "lettering/balloon_geometry.h"
#include "lettering/item_json.h"
#include "lettering/item_picture.h"
#include "lettering/text/hyphenator.h"
#include "lettering/text/lettering_fonts.h"
#include "lettering/text/text_spans.h"
#include "lettering_fixture.h"

namespace quvrel::engine {
namespace {

using test::itemOf;
using test::plainSheet;

using Sheet = std::shared_ptr<DrawingSessionObject>;

// Hyphenation follows the interface's language; these tests letter in French.
class French : public ::testing::Test {
 protected:
  // The old value must be read before it is overwritten, or TearDown would put back "fr".
  void SetUp() override {
    saved_ = qgetenv(Hyphenator::kLanguageVariable);
    qputenv(Hyphenator::kLanguageVariable, "fr");
  }
  // A variable that was not set comes back as an empty value at best; the language choice treats
  // empty as no choice and goes by the locale.
  void TearDown() override { qputenv(Hyphenator::kLanguageVariable, saved_); }

 private:
  QByteArray saved_;
};

using LetteringText = French;

// Puts a bubble of w by h centred on (1000, 1000): the default 600 by 400 spans x 700 to 1300 and
// y 800 to 1200. Tests that turn layout coordinates into sheet coordinates rely on that centre.
// The shape and hyphenation are written first and the text last, so the text goes into a bubble
// that already has its final form.
std::uint64_t bubble(const Sheet& sheet, const std::string& shape, const std::string& text, float w = 600,
                     float h = 400, bool hyphenate = false) {
  const std::uint64_t id = engineAddBubble(sheet, "speech", 1000 - w / 2, 1000 - h / 2, 1000 + w / 2, 1000 + h / 2);
  LetteringItem item = itemOf(sheet, id);
  item.shape = shape;
  item.hyphenate = hyphenate;
  engineUpdateLetteringItem(sheet, item);
  engineSetBubbleText(sheet, id, text);
  return id;
}

TextLayout layoutOf(const Sheet& sheet, std::uint64_t id) { return sheet->lettering().textLayout(id); }

// Joins the bounds of the drawn glyph outlines, not of the line boxes. It starts from a null
// rectangle, which united() ignores, so a layout without runs gives an empty result that callers
// must rule out first.
QRectF inkOf(const TextLayout& layout) {
  QRectF ink;
  for (const GlyphRun& run : layout.runs) ink = ink.united(run.outline.boundingRect());
  return ink;
}

// Scales the point so that the ellipse touching the box's sides becomes a unit circle. In a 200 by
// 100 box centred on 0, (100, 0) gives exactly 1 and is inside, while (80, 40) gives 0.64 + 0.64 =
// 1.28 and is outside, though the box holds it. The small allowance absorbs rounding at the edge;
// the box must not be empty.
bool insideEllipse(const QRectF& box, QPointF p) {
  const double dx = (p.x() - box.center().x()) / (box.width() / 2), dy = (p.y() - box.center().y()) / (box.height() / 2);
  return dx * dx + dy * dy <= 1.0 + 1e-6;
}

// The caret positions of a text, in order, as the engine answers them.
std::vector<int> caretStops(const TextLayout& layout, int length) {
  std::vector<int> stops;
  // An offset is a stop when the layout gives it back unchanged; one inside a cluster is moved
  // elsewhere and so left out. The end of the text is a position too, hence the inclusive bound.
  for (int o = 0; o <= length; ++o)
    if (layout.geometry->caretOffset(o) == o) stops.push_back(o);
  return stops;
}

TEST_F(LetteringText, OneWordInEveryShapeStaysInsideItsTextArea) {
  auto sheet = plainSheet();
  for (std::string_view shape : kBalloonShapeNames) {
    SCOPED_TRACE(std::string(shape));
    const std::uint64_t id = bubble(sheet, std::string(shape), "Bonjour");
    const LetteringItem item = itemOf(sheet, id);
    EXPECT_TRUE(item.textFits);
    const TextLayout layout = layoutOf(sheet, id);
    const TextArea area = textAreaOf(item);
    const QRectF ink = inkOf(layout);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(area.box.contains(ink));
    // For an oval the box test is too weak, since its corners lie outside the curve. All four
    // corners of the line block have to be within the ellipse.
    if (area.oval)
      for (QPointF corner : {layout.lines.topLeft(), layout.lines.topRight(), layout.lines.bottomLeft(),
                             layout.lines.bottomRight()})
        EXPECT_TRUE(insideEllipse(area.box, corner));
    // The block sits in the middle of the area.
    EXPECT_NEAR(layout.lines.center().x(), area.box.center().x(), 1.0);
    EXPECT_NEAR(layout.lines.center().y(), area.box.center().y(), 1.0);
  }
}

TEST_F(LetteringText, ALongWordInANarrowOvalHyphenatesInFrench) {
  ASSERT_TRUE(Hyphenator::shared().available("fr"));
  auto sheet = plainSheet();
  const std::string word = "anticonstitutionnellement";
  // The two bubbles differ only in the hyphenate flag, so the fit of one and the overflow of the
  // other come from the word breaks alone.
  const std::uint64_t hyphenated = bubble(sheet, "oval", word, 420, 420, true);
  const std::uint64_t whole = bubble(sheet, "oval", word, 420, 420, false);
  const TextLayout a = layoutOf(sheet, hyphenated);
  EXPECT_TRUE(itemOf(sheet, hyphenated).textFits);
  EXPECT_TRUE(textAreaOf(itemOf(sheet, hyphenated)).box.contains(inkOf(a)));
  // Broken over lines: the first letter and the last stand on different lines.
  EXPECT_GT(a.geometry->caret(int(word.size())).p1().y(), a.geometry->caret(0).p2().y() - 1);
  // Unbroken, the word is wider than the balloon.
  EXPECT_FALSE(itemOf(sheet, whole).textFits);
  // Break offsets leave at least two letters before the hyphen and three after it. The word has 25
  // letters, so a break may lie from 2 to 22. It is plain ASCII, which lets its byte length stand
  // for the QString length.
  const std::vector<int> breaks = Hyphenator::shared().breaks(QString::fromStdString(word), "fr");
  EXPECT_FALSE(breaks.empty());
  for (int b : breaks) {
    EXPECT_GE(b, 2);
    EXPECT_LE(b, int(word.size()) - 3);
  }
}

// Runs without the French fixture, so it saves and restores both the variable and the default
// locale itself. The checks in between are EXPECTs, which carry on after a failure, so the
// restoring lines are still reached.
TEST(LetteringHyphenation, TheDictionaryIsTheInterfaceLanguages) {
  const QByteArray saved = qgetenv(Hyphenator::kLanguageVariable);
  // A default-constructed QLocale takes the current default, so it must be made before setDefault
  // changes it.
  const QLocale locale;
  QLocale::setDefault(QLocale(QLocale::German));
  struct Case {
    const char* set;
    const char* language;
  };
  // A language with a dictionary wins over the locale. An unknown code ("xx") and an empty value
  // both fall through to the German locale set above.
  for (const Case c : {Case{"fr", "fr"}, Case{"en", "en"}, Case{"it", "it"}, Case{"xx", "de"}, Case{"", "de"}}) {
    SCOPED_TRACE(c.set);
    qputenv(Hyphenator::kLanguageVariable, c.set);
    EXPECT_EQ(Hyphenator::interfaceLanguage(), c.language);
  }
  // With no choice in the variable and a locale that has no dictionary here, the answer falls back
  // to French.
  QLocale::setDefault(QLocale(QLocale::Japanese));
  qputenv(Hyphenator::kLanguageVariable, "");
  EXPECT_EQ(Hyphenator::interfaceLanguage(), "fr");
  QLocale::setDefault(locale);
  qputenv(Hyphenator::kLanguageVariable, saved);
  // Each language breaks by its own rules.
  for (const char* language : {"fr", "en", "de", "es", "it"}) EXPECT_TRUE(Hyphenator::shared().available(language));
  EXPECT_NE(Hyphenator::shared().breaks(QStringLiteral("Donaudampfschifffahrt"), "de"), std::vector<int>{});
  // Three letters leave no room for a break: two before it and three after would need five.
  EXPECT_EQ(Hyphenator::shared().breaks(QStringLiteral("abc"), "fr"), std::vector<int>{});
}

TEST_F(LetteringText, JustifiedLinesFillTheirWidthButTheLast) {
  auto sheet = plainSheet();
  const std::string text =
      "Les lettres de ce texte sont assez nombreuses pour remplir plusieurs lignes dans une bulle carrée.";
  for (const char* align : {"justify", "left"}) {
    SCOPED_TRACE(align);
    const std::uint64_t id = bubble(sheet, "box", text, 700, 700);
    LetteringItem item = itemOf(sheet, id);
    item.align = align;
    engineUpdateLetteringItem(sheet, item);
    const TextLayout layout = layoutOf(sheet, id);
    // Selecting the whole text yields a quad for each line, which serves here to measure line
    // widths. The length is taken from the QString because "é" is two bytes in the std::string and
    // one unit in the layout.
    const std::vector<QPolygonF> quads = layout.geometry->selection(0, int(QString::fromStdString(text).size()));
    ASSERT_GE(quads.size(), 3u);
    const double width = textAreaOf(item).box.width();
    // Stops before the last quad, which is checked on its own below: the closing line of a
    // justified paragraph keeps its natural width.
    for (std::size_t i = 0; i + 1 < quads.size(); ++i) {
      const double w = quads[i].boundingRect().width();
      if (std::string(align) == "justify")
        EXPECT_NEAR(w, width, 0.02 * width) << "line " << i;
    }
    EXPECT_LT(quads.back().boundingRect().width(), 0.9 * width);
    if (std::string(align) == "left") {
      // Ragged: some line ends short of the right edge.
      bool ragged = false;
      // The 0.97 bound lies below the 2 percent allowance given to justified lines, so a line that
      // passes as justified cannot also count as ragged.
      for (std::size_t i = 0; i + 1 < quads.size(); ++i) ragged |= quads[i].boundingRect().width() < 0.97 * width;
      EXPECT_TRUE(ragged);
    }
  }
}

TEST_F(LetteringText, CaretsNeverSplitAnEmojiOrAComposedLetter) {
  auto sheet = plainSheet();
  struct Case {
    const char* name;
    QString text;
    std::vector<int> stops;
  };
  // In the first text the emoji takes units 1 and 2, so offset 2 falls inside it and is no stop.
  // In the decomposed text each accent is a unit of its own at 1 and 4, and those offsets are
  // skipped. The emoji literal is split before "b" because a hex escape would otherwise swallow
  // that letter as another digit.
  const Case cases[] = {
      {"emoji", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), {0, 1, 3, 4}},
      {"composed", QString::fromUtf8("\xC3\xA9t\xC3\xA9"), {0, 1, 2, 3}},
      {"decomposed", QString::fromUtf8("e\xCC\x81te\xCC\x81"), {0, 2, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t id = bubble(sheet, "oval", c.text.toStdString());
    const TextLayout layout = layoutOf(sheet, id);
    EXPECT_EQ(caretStops(layout, int(c.text.size())), c.stops);
    // Every caret read back from its own place; a point anywhere lands on a stop.
    for (int stop : c.stops) {
      // The quad is four x, y pairs. The first two are the top and bottom of one side of the
      // caret, so their average is a point halfway up the line.
      const std::vector<float> q = engineCaretQuad(sheet, id, stop);
      ASSERT_EQ(q.size(), 8u);
      const float x = (q[0] + q[2]) / 2, y = (q[1] + q[3]) / 2;
      EXPECT_EQ(int(engineBubbleTextOffsetAt(sheet, id, x, y)), stop);
    }
    // Moves the block from the bubble's own centre to the sheet, where bubble() centred it on
    // (1000, 1000). The sweep then starts and ends 5 units outside the line, so points beside the
    // text must also land on a stop.
    const QRectF lines = layout.lines.translated(1000, 1000);
    for (double x = lines.left() - 5; x < lines.right() + 5; x += 1.5) {
      const int at = int(engineBubbleTextOffsetAt(sheet, id, float(x), float(lines.center().y())));
      EXPECT_NE(std::find(c.stops.begin(), c.stops.end(), at), c.stops.end()) << "at x " << x;
    }
  }
}

TEST_F(LetteringText, SpecialFormsKeepTheirCaretsAndTheirPlace) {
  auto sheet = plainSheet();
  const std::uint64_t straight = bubble(sheet, "none", "BOUM BADABOUM", 900, 400);
  const QRectF straightInk = inkOf(layoutOf(sheet, straight));
  struct Case {
    const char* name;
    void (*set)(LetteringItem&);
  };
  // Each case starts from the same text and size as the straight bubble, so any difference in ink
  // comes from the one setting it changes.
  const Case cases[] = {
      {"vertical", [](LetteringItem& i) { i.vertical = true; }},
      {"arc", [](LetteringItem& i) { i.curve = "arc"; }},
      {"wave", [](LetteringItem& i) { i.curve = "wave"; }},
      {"stretch", [](LetteringItem& i) { i.stretch = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t id = bubble(sheet, "none", "BOUM BADABOUM", 900, 400);
    LetteringItem item = itemOf(sheet, id);
    c.set(item);
    engineUpdateLetteringItem(sheet, item);
    const TextLayout layout = layoutOf(sheet, id);
    const QRectF ink = inkOf(layout);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NE(ink, straightInk);
    const QRectF box = textAreaOf(itemOf(sheet, id)).box;
    if (std::string(c.name) == "vertical") {
      // Letters stacked: the second below the first, on the same axis.
      const QLineF first = layout.geometry->caret(0), second = layout.geometry->caret(1);
      EXPECT_GT(second.p1().y(), first.p1().y() + 10);
      EXPECT_GT(ink.height(), ink.width());
    }
    if (std::string(c.name) == "stretch") {
      EXPECT_NEAR(ink.width(), box.width(), 0.1 * box.width());
      EXPECT_TRUE(itemOf(sheet, id).textFits);
    }
    if (std::string(c.name) == "arc") EXPECT_GT(ink.height(), straightInk.height() * 1.2);
    // Every caret position still maps back from its own point.
    for (int o = 0; o <= 13; ++o) {
      // The text has 13 characters, so offsets 0 to 13 include its end. Each form must give a full
      // quad at each offset; reading the point back is asked of the vertical and stretched forms.
      const std::vector<float> q = engineCaretQuad(sheet, id, o);
      ASSERT_EQ(q.size(), 8u);
      if (std::string(c.name) == "vertical" || std::string(c.name) == "stretch")
        EXPECT_EQ(int(engineBubbleTextOffsetAt(sheet, id, (q[0] + q[2]) / 2, (q[1] + q[3]) / 2)), o) << o;
    }
  }
  // Capitals that grow longer ("ß" is "SS") keep the text's own offsets.
  const std::uint64_t upper = bubble(sheet, "oval", "aßb");
  LetteringItem item = itemOf(sheet, upper);
  item.uppercase = true;
  engineUpdateLetteringItem(sheet, item);
  // The text is drawn as "ASSB", four letters, but its stored length is 3. Offset 2 comes after
  // both letters of "SS", and no extra stop appears between them.
  EXPECT_EQ(caretStops(layoutOf(sheet, upper), 3), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(LetteringText, EveryCaretOfAThreeLineTextRoundTripsThroughItsPoint) {
  auto sheet = plainSheet();
  const QString text = QStringLiteral("Trois lignes de texte\nsur une bulle\nronde et large");
  const std::uint64_t id = bubble(sheet, "oval", text.toStdString(), 900, 600);
  std::vector<double> tops;
  for (int o = 0; o <= text.size(); ++o) {
    SCOPED_TRACE(o);
    const std::vector<float> q = engineCaretQuad(sheet, id, o);
    ASSERT_EQ(q.size(), 8u);
    EXPECT_GT(q[3] - q[1], 10);  // top to bottom of its line
    const float x = (q[0] + q[2]) / 2, y = (q[1] + q[3]) / 2;
    EXPECT_EQ(int(engineBubbleTextOffsetAt(sheet, id, x, y)), o);
    // Offsets run line by line, so a new top is recorded only when the caret moves to another
    // line. Exactly three tops also means that none of the three lines was wrapped.
    if (tops.empty() || std::abs(tops.back() - q[1]) > 1) tops.push_back(q[1]);
  }
  EXPECT_EQ(tops.size(), 3u);
  // A range across the first line break is a quad on each of the two lines.
  const int br = int(text.indexOf(QLatin1Char('\n')));
  // The break is at offset 21, so the range 16 to 25 covers "texte", the break itself and "sur".
  const std::vector<float> two = engineTextSelectionQuads(sheet, id, br - 5, br + 4);
  // Two quads of eight numbers each: index 1 is the top of the first, index 9 the top of the
  // second.
  ASSERT_EQ(two.size(), 16u);
  EXPECT_GT(two[9], two[1] + 10);
  EXPECT_EQ(engineTextSelectionQuads(sheet, id, 3, 3).size(), 0u);
  // Either order, the same quads.
  EXPECT_EQ(engineTextSelectionQuads(sheet, id, br + 4, br - 5), two);
  // No such item: nothing to draw.
  EXPECT_TRUE(engineCaretQuad(sheet, 999, 0).empty());
  EXPECT_TRUE(engineTextSelectionQuads(sheet, 999, 0, 3).empty());
}

TEST_F(LetteringText, AStyledRangeShowsAndAnswersItsStyle) {
  auto sheet = plainSheet();
  const std::string text = "Un mot en gras ici";
  const std::uint64_t id = bubble(sheet, "oval", text);
  const VectorPicture before = engineLetteringItemOutline(sheet, id).value();
  LetteringParams bold;
  bold.bold = true;
  bold.colour = 0xFFCC0000u;
  engineStyleTextRange(sheet, id, 7, 14, bold);  // "en gras"
  struct Case {
    int offset;
    bool bold;
  };
  // The style at an offset is that of the character before it. For the bold range 7 to 14, offset
  // 7 still answers for the space before "en", 8 for its "e", 14 for the last "s" and 15 for the
  // space after it.
  for (const Case c : {Case{0, false}, Case{7, false}, Case{8, true}, Case{14, true}, Case{15, false}, Case{18, false}}) {
    SCOPED_TRACE(c.offset);
    const auto style = engineTextStyleAt(sheet, id, c.offset);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->bold.value_or(false), c.bold);
  }
  EXPECT_FALSE(itemOf(sheet, id).bold);
  EXPECT_FALSE(engineTextStyleAt(sheet, 999, 0).has_value());
  const VectorPicture after = engineLetteringItemOutline(sheet, id).value();
  EXPECT_TRUE(test::hasColour(after, 0xFFCC0000u));
  EXPECT_NE(after.commands, before.commands);
  // Typing at the end of the bold words goes on in bold; before them, not.
  engineSetBubbleText(sheet, id, "Un mot en grass ici");
  EXPECT_TRUE(engineTextStyleAt(sheet, id, 15)->bold.value_or(false));
  // The "x" goes in at offset 7, right where the bold range starts, so the range moves on to 8 to
  // 16 instead of growing. Offset 8 answers for the plain "x" and 9 for the bold "e".
  engineSetBubbleText(sheet, id, "Un mot xen grass ici");
  EXPECT_FALSE(engineTextStyleAt(sheet, id, 8)->bold.value_or(false));
  EXPECT_TRUE(engineTextStyleAt(sheet, id, 9)->bold.value_or(false));

  // A kept style is the whole text's: its font everywhere, its key remembered.
  LetteringParams kept;
  kept.font = "Bangers";
  kept.size = 40;
  kept.bold = false;
  engineApplyKeptStyle(sheet, id, "style-7", kept);
  const LetteringItem item = itemOf(sheet, id);
  EXPECT_EQ(item.styleKey, "style-7");
  EXPECT_EQ(item.font, "Bangers");
  // The text is now 20 characters long, so these are its start, a place inside the styled words
  // and its end. The fallback of true for bold makes a missing answer fail: the kept style's false
  // has to be stated.
  for (int o : {0, 10, 20}) {
    const auto s = engineTextStyleAt(sheet, id, o);
    EXPECT_EQ(s->font.value_or(""), "Bangers");
    EXPECT_FLOAT_EQ(s->size.value_or(0), 40);
    EXPECT_FALSE(s->bold.value_or(true));
  }
  // The colour the kept style left alone stays on the words that had it.
  EXPECT_EQ(engineTextStyleAt(sheet, id, 10)->colour.value_or(0), 0xFFCC0000u);
}

TEST(LetteringSpans, EditsCarryTheStyledRangesAlong) {
  LetteringParams bold;
  bold.bold = true;
  const QString base = QStringLiteral("aaa BBB ccc");
  const TextSpans spans = styleRange({}, base, 4, 7, bold);
  ASSERT_EQ(spans.size(), 1u);
  struct Case {
    const char* name;
    QString after;
    int start, end;  // the bold range after the edit; start == end for none
  };
  // The edit is known only from the text before and after it. Text added at the range's end (7)
  // joins it, giving 4 to 8, while text added at its start (4) pushes it to 5 to 8. Going from
  // "aaa BBB ccc" to "aaBB ccc" removes units 2 to 5, so the start falls back to 2 and the end
  // moves from 7 to 4.
  const Case cases[] = {
      {"typed after it", QStringLiteral("aaa BBBx ccc"), 4, 8},
      {"typed before it", QStringLiteral("aaa xBBB ccc"), 5, 8},
      {"typed inside", QStringLiteral("aaa BxBB ccc"), 4, 8},
      {"typed at the start of the text", QStringLiteral("xaaa BBB ccc"), 5, 8},
      {"deleted inside", QStringLiteral("aaa BB ccc"), 4, 6},
      {"deleted whole", QStringLiteral("aaa  ccc"), 0, 0},
      {"deleted across its start", QStringLiteral("aaBB ccc"), 2, 4},
      {"replaced all", QStringLiteral("zzz"), 0, 0},
      {"unchanged", base, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextSpans after = spansAfterEdit(spans, base, c.after);
    if (c.start == c.end) {
      EXPECT_TRUE(after.empty());
      continue;
    }
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].start, c.start);
    EXPECT_EQ(after[0].end, c.end);
  }
  // Ranges that overlap split and merge; a range inside a surrogate pair takes the pair whole.
  LetteringParams red;
  red.colour = 0xFFFF0000u;
  // Bold 4 to 7 and red 6 to 9 become three ranges: 4 to 6 bold, 6 to 7 both, 7 to 9 red.
  const TextSpans both = styleRange(spans, base, 6, 9, red);
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[1].start, 6);
  EXPECT_TRUE(both[1].bold && both[1].colour);
  const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80" "b");
  // The emoji fills units 1 and 2, so a range starting at 2 is widened back to 1.
  const TextSpans pair = styleRange({}, emoji, 2, 3, red);
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0].start, 1);
  EXPECT_EQ(pair[0].end, 3);
}

TEST_F(LetteringText, FittingShrinksAnOverflowingTextAndLeavesAShortOne) {
  auto sheet = plainSheet();
  const std::string longText =
      "Ce texte est bien trop long pour tenir dans une si petite bulle, il faut le faire tenir quand même.";
  const std::uint64_t tight = bubble(sheet, "oval", longText, 300, 200);
  const std::uint64_t roomy = bubble(sheet, "oval", "Oui", 300, 200);
  const float before = itemOf(sheet, tight).fontSize;
  ASSERT_FALSE(itemOf(sheet, tight).textFits);
  engineFitText(sheet, tight);
  const LetteringItem fitted = itemOf(sheet, tight);
  EXPECT_TRUE(fitted.textFits);
  EXPECT_TRUE(fitted.fitText);
  EXPECT_LT(fitted.fontSize, before);
  EXPECT_GE(fitted.fontSize, 4.0f);
  // The largest size that fits: a little larger no longer does.
  LetteringItem larger = fitted;
  // The 5 percent step bounds how far the fitted size may lie below the true limit. The update has
  // to take this size as given even though fitText is set; fitting again would hide the overflow.
  larger.fontSize *= 1.05f;
  engineUpdateLetteringItem(sheet, larger);
  EXPECT_FALSE(itemOf(sheet, tight).textFits);

  const float shortSize = itemOf(sheet, roomy).fontSize;
  engineFitText(sheet, roomy);
  EXPECT_FLOAT_EQ(itemOf(sheet, roomy).fontSize, shortSize);

  // Never below 4: a text that cannot fit even so stays at 4 and says it does not fit.
  const std::uint64_t hopeless = bubble(sheet, "oval", std::string(3000, 'm'), 60, 40);
  // 3000 letters without a space cannot fit in 60 by 40 at any allowed size, so the lower limit
  // decides the result.
  engineFitText(sheet, hopeless);
  EXPECT_FLOAT_EQ(itemOf(sheet, hopeless).fontSize, 4.0f);
  EXPECT_FALSE(itemOf(sheet, hopeless).textFits);
}

TEST_F(LetteringText, AGroupedEditIsOneStepOfHistory) {
  auto sheet = plainSheet();
  const std::uint64_t id = bubble(sheet, "oval", "Avant");
  const std::uint64_t state = engineHistoryState(sheet);
  // An end without a begin changes nothing.
  engineEndTextEdit(sheet);
  EXPECT_EQ(engineHistoryState(sheet), state);

  engineBeginBubbleEdit(sheet);
  engineBeginBubbleEdit(sheet);  // nested: no second step
  engineSetBubbleText(sheet, id, "Avant a");
  engineSetBubbleText(sheet, id, "Avant ap");
  // Closes only the inner begin. The change after it still belongs to the outer group, which is
  // why one undo goes from "Avant apr" straight back to "Avant".
  engineEndTextEdit(sheet);
  engineSetBubbleText(sheet, id, "Avant apr");
  engineEndTextEdit(sheet);
  EXPECT_EQ(itemOf(sheet, id).text, "Avant apr");
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, id).text, "Avant");
  EXPECT_TRUE(engineRedo(sheet));
  EXPECT_EQ(itemOf(sheet, id).text, "Avant apr");

  // Outside a group each change is a step of its own.
  engineSetBubbleText(sheet, id, "x");
  engineSetBubbleText(sheet, id, "xy");
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, id).text, "x");
}

TEST_F(LetteringText, AGroupLeftOpenByAFailedEditEndsWhenAnotherBubbleIsEdited) {
  auto sheet = plainSheet();
  const std::uint64_t first = bubble(sheet, "oval", "Un");
  const std::uint64_t second = bubble(sheet, "oval", "Deux");
  // A story line lettered into a new bubble: the bubble and its text are one step.
  engineBeginBubbleEdit(sheet);
  engineSetBubbleText(sheet, first, "Un deux");
  // ... the edit of the first bubble failed before its end; the second one is edited next.
  engineBeginBubbleEdit(sheet);
  engineSetBubbleText(sheet, second, "Deux trois");
  engineSetBubbleText(sheet, second, "Deux trois quatre");
  engineEndTextEdit(sheet);
  // One end was enough for the second bubble, although two begins came before it. The first undo
  // takes back both of its changes and leaves the first bubble's text alone; that abandoned edit
  // is a step of its own, taken back by the second undo.
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, second).text, "Deux");
  EXPECT_EQ(itemOf(sheet, first).text, "Un deux");
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_EQ(itemOf(sheet, first).text, "Un");
}

TEST_F(LetteringText, AStoryLineLetteredInOneGroupIsUndoneWhole) {
  auto sheet = plainSheet();
  engineBeginBubbleEdit(sheet);
  // The rectangle has no size, yet a usable bubble must come of it. Its creation, text and story
  // link all fall within the group, so undo removes the item itself and not just its text.
  const std::uint64_t id = engineAddBubble(sheet, "speech", 900, 900, 900, 900);
  engineSetBubbleText(sheet, id, "Réplique");
  engineLinkBubbleToStoryLine(sheet, id, "line-12");
  engineEndTextEdit(sheet);
  EXPECT_EQ(itemOf(sheet, id).text39, "line-12");
  EXPECT_TRUE(engineUndo(sheet));
  EXPECT_FALSE(engineLetteringItem(sheet, id).has_value());
  EXPECT_TRUE(engineRedo(sheet));
  EXPECT_EQ(itemOf(sheet, id).text, "Réplique");
}

TEST(LetteringFonts, TheListOffersTheBundledFacesAndAnUnknownFamilyStillDraws) {
  // Keeps the faces that are neither the system's nor handmade. The comparison is of whole
  // vectors, so their order in the list counts as well.
  const std::vector<FontInfo> fonts = engineFontList();
  std::vector<std::string> bundled;
  for (const FontInfo& f : fonts)
    if (!f.system && !f.handMade) bundled.push_back(f.name);
  EXPECT_EQ(bundled, (std::vector<std::string>{"Comic Neue", "Bangers", "Patrick Hand"}));
  EXPECT_EQ(lettering_fonts::resolvedFamily("No Such Family"), QStringLiteral("Comic Neue"));
  EXPECT_EQ(lettering_fonts::resolvedFamily(""), QStringLiteral("Comic Neue"));

  auto sheet = plainSheet();
  const std::uint64_t id = engineAddBubble(sheet, "speech", 800, 800, 1200, 1100);
  LetteringItem item = itemOf(sheet, id);
  item.font = "No Such Family";
  item.text = "Toujours visible";
  engineUpdateLetteringItem(sheet, item);
  engineSetBubbleText(sheet, id, "Toujours visible");
  const VectorPicture picture = engineLetteringItemOutline(sheet, id).value();
  EXPECT_TRUE(test::hasColour(picture, static_cast<std::uint32_t>(item.textColour)));
}

TEST(LetteringFonts, ASampleIsDrawnInTheFontAtTheCardsSize) {
  const std::vector<std::uint8_t> sample = engineFontSample("Bangers", "Portez ce vieux whisky", 18, 236, 180,
                                                            static_cast<std::int32_t>(0xFF202020u));
  ASSERT_EQ(sample.size(), 236u * 180u * 4u);
  std::size_t inked = 0;
  // Looks at the fourth byte of each four-byte pixel. The colour channels of the text are 0x20, or
  // 32, so only its opacity can pass 128.
  for (std::size_t i = 3; i < sample.size(); i += 4) inked += sample[i] > 128;
  EXPECT_GT(inked, 200u);
  const std::vector<std::uint8_t> other = engineFontSample("Comic Neue", "Portez ce vieux whisky", 18, 236, 180,
                                                           static_cast<std::int32_t>(0xFF202020u));
  EXPECT_NE(sample, other);
  // A width of zero or one far too large gives an empty result rather than a failure, so callers
  // have to check for it.
  EXPECT_TRUE(engineFontSample("Bangers", "x", 18, 0, 180, 0).empty());
  EXPECT_TRUE(engineFontSample("Bangers", "x", 18, 100000, 180, 0).empty());
}

TEST_F(LetteringText, StyledRangesAreKeptWithTheSheet) {
  auto sheet = plainSheet();
  const std::uint64_t id = bubble(sheet, "oval", "Un mot en gras");
  LetteringParams style;
  style.bold = true;
  style.font = "Bangers";
  style.size = 30;
  engineStyleTextRange(sheet, id, 3, 6, style);
  const std::vector<ItemState> back = itemsFromText(itemsText(sheet->lettering().states()));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].spans, sheet->lettering().find(id)->state.spans);
  // A copy pasted elsewhere keeps its styled words.
  const auto payload = engineCopyBubble(sheet, id);
  ASSERT_TRUE(payload.has_value());
  auto other = plainSheet();
  const auto pasted = enginePasteBubble(other, *payload, 500, 500);
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(engineTextStyleAt(other, *pasted, 4)->font.value_or(""), "Bangers");
  // Offset 8 is in "en", outside the styled "mot" (3 to 6). The fallback of true means the answer
  // must say not bold outright, not leave it unset.
  EXPECT_FALSE(engineTextStyleAt(other, *pasted, 8)->bold.value_or(true));
  // Ranges past the text or of no use are dropped when read.
  std::string text = itemsText(sheet->lettering().states());
  const std::string spans = "\"spans\":[";
  // Puts two odd ranges in front of the stored one, with the trailing comma keeping the JSON
  // valid. One ends at 900 in a text of 14 units, the other has no end. Whatever is kept after
  // reading must be non-empty and end by 14.
  text.insert(text.find(spans) + spans.size(), "{\"start\":2,\"end\":900,\"italic\":true},{\"start\":1},");
  const std::vector<ItemState> odd = itemsFromText(text);
  ASSERT_EQ(odd.size(), 1u);
  for (const TextSpan& s : odd[0].spans) {
    EXPECT_LE(s.end, 14);
    EXPECT_LT(s.start, s.end);
  }
}

}  // namespace
}  // namespace quvrel::engine
