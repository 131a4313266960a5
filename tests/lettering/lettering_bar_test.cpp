// The lettering bar's arithmetic, and the bar in both modes over a lettering controller on the
// recording fake engine: which controls show for which bubble, what a tap sends, and the font
// chooser's groups when the font list changes.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>

#include "await_task.h"
#include "bridge/engine_function_ids.h"
#include "bridge/wire_writer.h"
#include "fake_lettering_fixture.h"
#include "kit/icon_button.h"
#include "lettering/lettering_bar.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_bar_rules.h"

namespace quvrel::test {
namespace {

using bridge::WireWriter;

// These rules are plain functions, so their limits and rounding are checked here without building
// a bar or an engine.
TEST(LetteringBarRules, Numbers) {
  const QString forty = QString(40, QLatin1Char('a'));
  struct LineCase {
    const char* name;
    QString text, expected;
  };
  // A label is at most 46 characters long. A text of 47 is cut to 45 plus the ellipsis, while one
  // of 46 stays whole, since cutting it would save nothing. "\r\n" counts as one break and gives
  // one space, not two.
  const LineCase lines[] = {
      {"47 characters: 45 and an ellipsis", forty + QStringLiteral("bcdefgh"), forty + QStringLiteral("bcdef\u2026")},
      {"46 characters stay whole", forty + QStringLiteral("bcdefg"), forty + QStringLiteral("bcdefg")},
      {"line breaks become spaces, ends trimmed", QStringLiteral("  Oh\nnon\r\nlà  "), QStringLiteral("Oh non là")},
      {"blank: the placeholder", QStringLiteral(" \n "), QStringLiteral("line_placeholder")},
  };
  for (const LineCase& c : lines) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storyLineLabel(c.text, QStringLiteral("line_placeholder")), c.expected);
  }
  // Only the kinds that differ are translated: "sound" becomes "sfx", "thought" passes through,
  // and "direction", which has no bubble of its own, falls back to "speech".
  EXPECT_EQ(storyLineBubbleKind(QStringLiteral("sound")), QStringLiteral("sfx"));
  EXPECT_EQ(storyLineBubbleKind(QStringLiteral("thought")), QStringLiteral("thought"));
  EXPECT_EQ(storyLineBubbleKind(QStringLiteral("direction")), QStringLiteral("speech"));

  struct SizeCase {
    double from;
    bool up;
    double expected;
  };
  // From 20 upwards a step down takes 2, so 20 gives 18 and 20.5 gives 18.5. The result is held
  // between 4 and 400, which is why 4.2 lands on 4 and both ends stay where they are.
  const SizeCase sizes[] = {{19.5, true, 20}, {20, false, 18}, {20.5, false, 18.5},
                            {4, false, 4},    {400, true, 400}, {4.2, false, 4}};
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.from << (c.up ? " +" : " -"));
    EXPECT_DOUBLE_EQ(steppedFontSize(c.from, c.up), c.expected);
  }
  // Whether a decimal is shown depends on the size before rounding: 19.96 is below 20, so it keeps
  // one decimal and reads "20.0", while 24 reads "24".
  EXPECT_EQ(fontSizeText(12.5), QStringLiteral("12.5"));
  EXPECT_EQ(fontSizeText(24), QStringLiteral("24"));
  EXPECT_EQ(fontSizeText(19.96), QStringLiteral("20.0")) << "below 20 keeps its decimal";

  // A border is stored as a width but shown as a multiple of the item's unit: 2.8 over a unit of
  // 3.5 reads "0.8". A unit of 0 must not be divided by.
  EXPECT_EQ(borderText(0.8 * 3.5, 3.5), QStringLiteral("0.8"));
  EXPECT_EQ(borderText(2, 0), QStringLiteral("0.0")) << "no unit shows no infinity";
  EXPECT_DOUBLE_EQ(steppedBorder(0.5, 2, false), 0) << "held at 0";
  EXPECT_DOUBLE_EQ(steppedBorder(9999.5, 2, true), 10000) << "held at 10000";
  // With a unit of 2.5, a border of 2 shows as 0.8; one step up gives 3, which shows as 1.2.
  EXPECT_DOUBLE_EQ(steppedBorder(2, 2.5, true), 3);

  // The trimmed name is what gets stored. An empty result means there is nothing to keep, and
  // longer names are cut at 60 characters.
  EXPECT_EQ(keptStyleName(QStringLiteral("  Narration  ")), QStringLiteral("Narration"));
  EXPECT_TRUE(keptStyleName(QStringLiteral("   ")).isEmpty());
  EXPECT_EQ(keptStyleName(QString(70, QLatin1Char('x'))).size(), 60);
}

// The two flags after each name say system font and own font; a font with neither is bundled. "Sys
// B" staying ahead of "Sys A" shows that the groups are not sorted again.
TEST(LetteringBarRules, FontGroupsKeepTheListOrder) {
  const QList<FontInfo> fonts = {{QStringLiteral("Sys B"), true, false},
                                 {QStringLiteral("Mine"), false, true},
                                 {QStringLiteral("Bundled"), false, false},
                                 {QStringLiteral("Sys A"), true, false}};
  const FontGroups g = groupFonts(fonts);
  ASSERT_EQ(g.own.size(), 1);
  EXPECT_EQ(g.own[0].name, QStringLiteral("Mine"));
  ASSERT_EQ(g.bundled.size(), 1);
  ASSERT_EQ(g.system.size(), 2);
  EXPECT_EQ(g.system[0].name, QStringLiteral("Sys B"));
}

// Builds a plain speech bubble. With the unit fixed at 3.5, the default outline shows as "1.0".
// The tail points are left at their defaults because the bar's tail tests depend only on how many
// there are.
LetteringItem bubble(quint64 id, const QString& shape, int tails, double outline = 3.5) {
  LetteringItem item;
  item.id = id;
  item.kind = QStringLiteral("speech");
  item.shape = shape;
  item.text = QStringLiteral("Salut");
  item.font = QStringLiteral("Comic Neue");
  item.fontSize = 30;
  item.align = QStringLiteral("center");
  item.outline = float(outline);
  item.unit = 3.5f;
  item.textFits = true;
  for (int i = 0; i < tails; ++i) item.tail.append(TailPoint{});
  return item;
}

// Runs a bar against the real lettering controller, with the fake engine recording each call. A
// test usually selects a bubble, refreshes the bar, taps a control and then looks at the calls
// made after a mark.
class LetteringBarTest : public FakeLetteringTest {
 protected:
  void SetUp() override {
    FakeLetteringTest::SetUp();
    // Refreshing the item pictures asks for both of these lists. Standing replies answer however
    // often that happens, and the empty item list means no outline is requested, so tests need to
    // script only the calls they care about.
    fake().setStandingReply(functionId::engineLetteringItemList, ok([](WireWriter& w) { w.putCount(0); }));
    fake().setStandingReply(functionId::engineLetteringFloats, ok([](WireWriter& w) { w.putCount(0); }));
    editor = std::make_unique<FakeBarEditor>(*host, *lettering);
  }
  void TearDown() override {
    // The editor was built on the host and the controller, so it goes before the base fixture
    // takes those down.
    editor.reset();
    FakeLetteringTest::TearDown();
  }
  // The item is encoded once, here. Later reads get these same bytes, so changing the local item
  // afterwards, or sending an update, does not alter what the engine reports; call select again
  // for that.
  void select(const LetteringItem& item) {
    fake().setStandingReply(functionId::engineLetteringItem, ok([&](WireWriter& w) {
                              w.putOptional(std::optional<LetteringItem>(item),
                                            [](WireWriter& w, const LetteringItem& i) { i.encode(w); });
                            }));
    lettering->select(item.id);
  }
  int callsOf(int id, qsizetype from) const {
    // Calls before the given index are left out, so a test can ignore what its own setup sent.
    // Each comparison adds 0 or 1.
    int n = 0;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = from; i < calls.size(); ++i) n += calls[i].id == id;
    return n;
  }
  static void tap(PressableArea* area) {
    ASSERT_NE(area, nullptr);
    // Emitting the signal directly would work on a disabled control as well, so the enabled state
    // has to be checked first. A failed assertion leaves only this helper; the test goes on.
    ASSERT_TRUE(area->isActionEnabled());
    emit area->tapped();
  }
  // Answers the pending font list request with these fonts.
  void answerFontList(const QList<FontInfo>& fonts) {
    const QList<FakeCall> calls = fake().calls();
    // Searched from the end because a test may load the list and then reload it: the latest
    // request is the one still waiting, and its port is where the reply must go.
    for (qsizetype i = calls.size() - 1; i >= 0; --i) {
      if (calls[i].id != functionId::engineFontList) continue;
      fake().post(calls[i].port, ok([&](WireWriter& w) {
                    w.putCount(fonts.size());
                    for (const FontInfo& f : fonts) f.encode(w);
                  }));
      return;
    }
    FAIL() << "no font list was asked for";
  }

  std::unique_ptr<FakeBarEditor> editor;
};

TEST_F(LetteringBarTest, KindButtonsChooseTheNextKindAndTheToolWithNothingSelected) {
  host->tool = QStringLiteral("texte");
  LetteringBar bar(*editor, false);
  bar.refresh();
  auto* text = bar.control(QStringLiteral("lettering_text"));
  ASSERT_NE(text, nullptr);
  // The tool in hand and the kind of the next item are separate: holding the text tool has not yet
  // changed the kind. The taps below set both together.
  EXPECT_EQ(lettering->newItemKind(), QStringLiteral("speech"));
  // The text tool in hand shows "text" as the kind, whatever the next kind.
  EXPECT_FALSE(bar.hintLine().isEmpty());
  tap(bar.control(QStringLiteral("b_dialogue")));
  EXPECT_EQ(host->tool, QStringLiteral("bulle"));
  EXPECT_EQ(lettering->newItemKind(), QStringLiteral("speech"));
  tap(bar.control(QStringLiteral("lettering_text")));
  EXPECT_EQ(host->tool, QStringLiteral("texte"));
  EXPECT_EQ(lettering->newItemKind(), QStringLiteral("text"));
  // Tail controls need a selected bubble, and the script button needs an editor that offers story
  // lines; neither is present here.
  EXPECT_FALSE(bar.order().contains(QStringLiteral("lettering_add_tail")));
  EXPECT_FALSE(bar.order().contains(QStringLiteral("script_bar")));
}

TEST_F(LetteringBarTest, AKindTappedWithABubbleSelectedChangesOnlyThatBubble) {
  select(bubble(5, QStringLiteral("oval"), 1));
  LetteringBar bar(*editor, false);
  bar.refresh();
  const qsizetype mark = fake().calls().size();
  tap(bar.control(QStringLiteral("b_shout")));
  // Exactly one update reaches the engine. The kind for new items and the tool must stay as they
  // were, or restyling one bubble would change the next one drawn.
  EXPECT_EQ(callsOf(functionId::engineUpdateLetteringItem, mark), 1);
  EXPECT_EQ(lettering->newItemKind(), QStringLiteral("speech"));
  EXPECT_EQ(host->tool, QStringLiteral("bulle"));
}

TEST_F(LetteringBarTest, SelectedControlsFollowTheShapeTailsAndBorder) {
  struct Case {
    const char* name;
    const char* shape;
    int tails;
    double outline;
    bool tailControls, border, removeEnabled, addEnabled, minusEnabled;
    const char* shownBorder;
  };
  // The shown border is the outline over the unit of 3.5: 2.8 gives "0.8" and 3.5 gives "1.0". The
  // box has two tails yet no tail controls, so the shape decides and not the count. Where a row
  // says a control is absent, its enabled flags are not read.
  const Case cases[] = {
      {"oval, no tails", "oval", 0, 2.8, true, true, false, true, true, "0.8"},
      {"eight tails: no ninth", "cloud", 8, 3.5, true, true, true, false, true, "1.0"},
      {"box: border, no tails", "box", 2, 0, false, true, false, false, false, "0.0"},
      {"none: neither", "none", 0, 0, false, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    select(bubble(5, QString::fromLatin1(c.shape), c.tails, c.outline));
    LetteringBar bar(*editor, false);
    bar.refresh();
    const QStringList order = bar.order();
    EXPECT_EQ(order.contains(QStringLiteral("lettering_add_tail")), c.tailControls);
    EXPECT_EQ(order.contains(QStringLiteral("outline_value")), c.border);
    if (c.tailControls) {
      EXPECT_EQ(bar.control(QStringLiteral("lettering_remove_tail"))->isActionEnabled(), c.removeEnabled);
      EXPECT_EQ(bar.control(QStringLiteral("lettering_add_tail"))->isActionEnabled(), c.addEnabled);
      EXPECT_EQ(bar.valueText(QStringLiteral("tail_count")), QString::number(c.tails));
    }
    if (c.border) {
      EXPECT_EQ(bar.control(QStringLiteral("outline_minus"))->isActionEnabled(), c.minusEnabled);
      EXPECT_EQ(bar.valueText(QStringLiteral("outline_value")), QString::fromLatin1(c.shownBorder));
    }
    EXPECT_TRUE(order.contains(QStringLiteral("lettering_delete")));
    // Every case reuses id 5, so the selection is cleared before the next shape takes its place.
    lettering->deselect();
  }
}

// Closing drops the selection and hides the bar, but not for good: selecting a bubble overrides
// the closed state, otherwise there would be no controls for it.
TEST_F(LetteringBarTest, MoreOpensTheLetteringPanelAndCloseHidesTheBar) {
  select(bubble(5, QStringLiteral("oval"), 1));
  LetteringBar bar(*editor, false);
  bar.refresh();
  tap(bar.control(QStringLiteral("lettering_more")));
  EXPECT_EQ(editor->panel, Panel::bubble);
  tap(bar.control(QStringLiteral("lettering_close_bar")));
  EXPECT_FALSE(lettering->selectedItem().has_value());
  bar.refresh();
  EXPECT_EQ(bar.sizeHint(), QSize(0, 0)) << "closed with nothing selected";
  select(bubble(5, QStringLiteral("oval"), 1));
  bar.refresh();
  EXPECT_TRUE(bar.order().contains(QStringLiteral("lettering_delete"))) << "a selected bubble brings it back";
}

// Size 4 is the lower limit, so minus is disabled and only plus can be tapped. It reads "4.0"
// because sizes below 20 show a decimal.
TEST_F(LetteringBarTest, TextBarIsEmptyWithoutABubbleAndStepsTheSize) {
  LetteringBar bar(*editor, true);
  bar.refresh();
  EXPECT_EQ(bar.sizeHint(), QSize(0, 0));
  LetteringItem item = bubble(5, QStringLiteral("oval"), 0);
  item.fontSize = 4;
  item.bold = true;
  select(item);
  bar.refresh();
  EXPECT_EQ(bar.valueText(QStringLiteral("font_size_value")), QStringLiteral("4.0"));
  EXPECT_FALSE(bar.control(QStringLiteral("font_size_minus"))->isActionEnabled());
  EXPECT_TRUE(static_cast<IconButton*>(bar.control(QStringLiteral("bold")))->options().selected);
  EXPECT_FALSE(bar.order().contains(QStringLiteral("lettering_done"))) << "no text edit under way";
  EXPECT_FALSE(bar.order().contains(QStringLiteral("styles_bar")));
  const qsizetype mark = fake().calls().size();
  tap(bar.control(QStringLiteral("font_size_plus")));
  EXPECT_EQ(callsOf(functionId::engineUpdateLetteringItem, mark), 1);
}

TEST_F(LetteringBarTest, TheTextBarShrinksAsAWholeInANarrowView) {
  select(bubble(5, QStringLiteral("oval"), 0));
  QWidget view;
  view.resize(1200, 700);
  // Parented to the view, so the bar follows the view's width by itself; no refresh is called in
  // this test. Events are processed after each resize so that the new layout is in place before it
  // is measured.
  auto* bar = new LetteringBar(*editor, true, nullptr, &view);
  view.show();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(bar->textScale(), 1);
  const int natural = bar->sizeHint().width();
  // The row must fit at the first width, or a scale of 1 would prove nothing and the later
  // comparisons with the natural width would be wrong.
  ASSERT_LT(natural, 1200 - 24);
  const QStringList order = bar->order();

  // Narrower than the row: every control shrinks by one factor so that the row fits the view
  // less 24, still on one line and with the same controls.
  view.resize(400, 700);
  QCoreApplication::processEvents();
  ASSERT_LT(bar->textScale(), 1);
  // The target is 400 less 24, so 376. The gaps keep their size, so the controls must shrink a
  // little more than the plain ratio. For a natural width of 700 with 40 of gaps, that is 336 /
  // 660, about 0.51, against 376 / 700, about 0.54.
  EXPECT_LE(bar->textScale(), 376.0 / natural);
  EXPECT_GT(bar->textScale(), 376.0 / natural - 0.06) << "the gaps between controls do not shrink";
  EXPECT_LE(bar->sizeHint().width(), 376);
  // Rounding each control to whole pixels may lose some width, but no more than 12 in all; a
  // larger gap would mean the row shrank further than it had to.
  EXPECT_GE(bar->sizeHint().width(), 376 - 12);
  EXPECT_EQ(bar->order(), order);
  // 150 and 30 are the unscaled widths of these two controls. Checking a wide and a narrow one
  // shows that both follow the same factor, within a pixel of rounding.
  EXPECT_NEAR(bar->control(QStringLiteral("font"))->width(), 150 * bar->textScale(), 1);
  EXPECT_NEAR(bar->control(QStringLiteral("bold"))->width(), 30 * bar->textScale(), 1);
  EXPECT_LT(bar->sizeHint().height(), 40) << "one row, not wrapped";

  // Widening again must restore the exact width, so the scale has to be worked out from the
  // natural sizes and not from the already shrunken ones.
  view.resize(1200, 700);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(bar->textScale(), 1);
  EXPECT_EQ(bar->sizeHint().width(), natural);
}

// The compact bar answers a narrow width by wrapping, where the text bar scales down. Layouts
// learn the extra height through heightForWidth, so it must match the size hint when everything
// fits on one row.
TEST_F(LetteringBarTest, TheCompactBarWrapsItsRowAtTheWidthItIsGiven) {
  select(bubble(5, QStringLiteral("oval"), 1));
  LetteringBar bar(*editor, false);
  bar.refresh();
  ASSERT_TRUE(bar.hasHeightForWidth());
  const QSize natural = bar.sizeHint();
  EXPECT_EQ(bar.heightForWidth(natural.width()), natural.height()) << "one row at its own width";
  const int wrapped = bar.heightForWidth(natural.width() / 2);
  EXPECT_GE(wrapped, natural.height() + 28) << "a second row of buttons at half the width";
}

TEST_F(LetteringBarTest, TheChooserListsAFontBuiltDuringTheRunAfterReload) {
  select(bubble(5, QStringLiteral("oval"), 0));
  LetteringBar bar(*editor, true);
  bar.refresh();
  // The request goes out as soon as the task is created and stays pending until it is answered
  // below; awaiting first would wait for a reply that nobody has sent.
  QCoro::Task<> loading = lettering->ensureFontsLoaded();
  answerFontList({{QStringLiteral("Comic Neue"), false, false}, {QStringLiteral("Arial"), true, false}});
  awaitTask(std::move(loading));
  bar.setFontListOpen(true);
  // Headings appear as text keys between the font names. No own font exists yet, so that group has
  // no heading at all.
  EXPECT_EQ(bar.fontListRows(), (QStringList{QStringLiteral("lettering_fonts_bundled"), QStringLiteral("Comic Neue"),
                                             QStringLiteral("lettering_fonts_system"), QStringLiteral("Arial")}));
  QCoro::Task<> reloading = lettering->reloadFonts();
  // The name contains markup on purpose: it must come back in the rows character for character.
  // Own fonts go in a group ahead of the bundled ones.
  answerFontList({{QStringLiteral("<b>Ma main</b>"), false, true},
                  {QStringLiteral("Comic Neue"), false, false},
                  {QStringLiteral("Arial"), true, false}});
  awaitTask(std::move(reloading));
  bar.refresh();
  EXPECT_EQ(bar.fontListRows().mid(0, 2),
            (QStringList{QStringLiteral("handfont_fonts_own"), QStringLiteral("<b>Ma main</b>")}));
  // The sample follows the hovered font while the list is open. Closing the list clears the hover,
  // so the sample returns to "Comic Neue", the font of the selected bubble.
  bar.setHoveredFont(QStringLiteral("Arial"));
  EXPECT_EQ(bar.sampleFamily(), QStringLiteral("Arial"));
  bar.setFontListOpen(false);
  EXPECT_FALSE(bar.hoveredFont().has_value());
  EXPECT_EQ(bar.sampleFamily(), QStringLiteral("Comic Neue"));
}

TEST_F(LetteringBarTest, AFailedReloadKeepsTheFontList) {
  QCoro::Task<> loading = lettering->ensureFontsLoaded();
  answerFontList({{QStringLiteral("Comic Neue"), false, false}});
  awaitTask(std::move(loading));
  QCoro::Task<> reloading = lettering->reloadFonts();
  const QList<FakeCall> calls = fake().calls();
  // The reload has just asked for the list, so the last recorded call is the one to fail. The task
  // must still finish without throwing: the error goes to the host's failures, and the fonts
  // loaded earlier remain usable.
  fake().post(calls.last().port, failure(QStringLiteral("EngineError(no fonts)")));
  awaitTask(std::move(reloading));
  ASSERT_EQ(lettering->fonts().size(), 1);
  EXPECT_TRUE(host->failures.contains(QStringLiteral("engine.fontList")));
}


// The key goes into text2, which is the value a bubble is later linked by; text holds the words
// themselves.
StoryLine storyLine(const QString& key, const QString& kind, const QString& text) {
  StoryLine line;
  line.text2 = key;
  line.kind = kind;
  line.text = text;
  line.page = 4;
  return line;
}

TEST_F(LetteringBarTest, TheScriptMenuListsThePageLinesAndLettersTheChosenOne) {
  // "Attends" has 7 letters, so 40 more make 47, one over the limit. "Viens" has 5, and 41 more
  // make 46, which still fits.
  const QString long47 = QStringLiteral("Attends") + QString(40, QLatin1Char('o'));
  const QString whole46 = QStringLiteral("Viens") + QString(41, QLatin1Char('i'));
  editor->lines = QList<StoryLine>{storyLine(QStringLiteral("l-long"), QStringLiteral("speech"), long47),
                                   storyLine(QStringLiteral("l-46"), QStringLiteral("caption"), whole46),
                                   storyLine(QStringLiteral("l-boum"), QStringLiteral("sound"), QStringLiteral("  Boum\nBam ")),
                                   storyLine(QStringLiteral("l-empty"), QStringLiteral("thought"), QString())};
  LetteringBar bar(*editor, false);
  bar.refresh();
  const QStringList order = bar.order();
  ASSERT_TRUE(order.contains(QStringLiteral("script_bar")));
  // "|" in the order stands for a separator, so the script button is set apart from the controls
  // before it.
  EXPECT_EQ(order[order.indexOf(QStringLiteral("script_bar")) - 1], QStringLiteral("|"));
  EXPECT_TRUE(bar.control(QStringLiteral("script_bar"))->isActionEnabled());

  const std::vector<MenuItem> menu = bar.storyLineMenu();
  ASSERT_EQ(menu.size(), 4u);
  const QString placeholder = host->uiTexts.text(QStringLiteral("line_placeholder"));
  const struct {
    QString label, icon;
  } expected[] = {{long47.left(45) + QChar(0x2026), QStringLiteral("bulle")},
                  {whole46, QStringLiteral("texte")},
                  {QStringLiteral("Boum Bam"), QStringLiteral("gras")},
                  {placeholder, QStringLiteral("nuage")}};
  for (size_t i = 0; i < menu.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu[i].label, expected[i].label);
    EXPECT_EQ(menu[i].icon, expected[i].icon);
    EXPECT_TRUE(menu[i].isEnabled());
    EXPECT_FALSE(menu[i].checked.has_value());
  }

  // The sound line becomes an sfx bubble with the line's own words, linked to its key.
  fake().pushReplyFor(functionId::engineAddBubble, ok([](WireWriter& w) { w.putUint64(21); }));
  // The id must equal the 21 that the engine returns for the new bubble, because the controller
  // selects that id and reads the item back.
  LetteringItem made = bubble(21, QStringLiteral("oval"), 0);
  fake().setStandingReply(functionId::engineLetteringItem, ok([&](WireWriter& w) {
                            w.putOptional(std::optional<LetteringItem>(made),
                                          [](WireWriter& w, const LetteringItem& i) { i.encode(w); });
                          }));
  const qsizetype mark = fake().calls().size();
  menu[2].action();
  const QList<FakeCall> calls = fake().calls();
  QByteArray added, linked, worded;
  // Only calls after the mark count. The arguments are searched as raw bytes, which is enough here
  // because the expected words are plain ASCII.
  for (qsizetype i = mark; i < calls.size(); ++i) {
    if (calls[i].id == functionId::engineAddBubble) added = calls[i].bytes;
    if (calls[i].id == functionId::engineLinkBubbleToStoryLine) linked = calls[i].bytes;
    if (calls[i].id == functionId::engineSetBubbleText) worded = calls[i].bytes;
  }
  EXPECT_TRUE(added.contains("sfx"));
  // The bubble gets the line's words untouched, blanks and line break included; the trimmed "Boum
  // Bam" is only the menu label.
  EXPECT_TRUE(worded.contains("  Boum\nBam "));
  EXPECT_TRUE(linked.contains("l-boum"));
  EXPECT_EQ(lettering->selectedItem(), 21u);
}

TEST_F(LetteringBarTest, APageWithoutLinesLeavesTheScriptButtonDisabled) {
  // An empty list and no list mean different things: an empty one is a page without lines, which
  // keeps the button but disables it, while no list removes the button altogether.
  editor->lines = QList<StoryLine>{};
  LetteringBar bar(*editor, false);
  bar.refresh();
  ASSERT_TRUE(bar.order().contains(QStringLiteral("script_bar")));
  EXPECT_FALSE(bar.control(QStringLiteral("script_bar"))->isActionEnabled());
  const std::vector<MenuItem> menu = bar.storyLineMenu();
  // The menu still has one row, disabled, that says there are no lines, so it never opens empty.
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].label, host->uiTexts.text(QStringLiteral("script_none")));
  EXPECT_FALSE(menu[0].isEnabled());
  // Not an album page: no script button at all.
  editor->lines.reset();
  bar.refresh();
  EXPECT_FALSE(bar.order().contains(QStringLiteral("script_bar")));
}

}  // namespace
}  // namespace quvrel::test
