/*
 * Covers the path from a shortcut's text or a raw key event to what the workspace does. Key builds
 * a KeyEventInfo through chained setters, and handleWorkspaceKey applies it to a
 * FakeWorkspaceEditor, whose fields and recorded call names are then compared. Tests on the
 * WorkspaceKeys fixture share one context with two counting callbacks, while the table-driven ones
 * make a fresh editor per row so that no state leaks between rows. Two further tests turn the
 * texts of the shortcut card and of the help table back into presses, so documented keys and
 * handled keys cannot drift apart. The pure functions for labels, size steps and QKeyEvent
 * conversion are checked without an editor.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QKeySequence>

#include "fake_workspace_editor.h"
#include "workspace/workspace_keys.h"

namespace quvrel {
namespace {

using test::FakeWorkspaceEditor;

TEST(ShortcutLabels, KeyNamesInTheCurrentLanguage) {
  // The wheel text is present but empty, which must count the same as a missing one. The modifier
  // and key names sit in the second map, apart from the first, and labels draw on both.
  const UiText german("de", {{"key_space", "Leertaste"}, {"key_wheel", ""}},
                      {{"key_ctrl", "Strg"}, {"key_shift", "Umschalt"}, {"key_escape", "Esc"}, {"key_delete", "Entf"}});
  // Has no modifier names at all, so Ctrl, Shift and Esc must come out as the plain key names.
  const UiText bare("fr", {{"key_space", ""}}, {});
  struct Case {
    const char* shortcut;
    // A reference, so the two UiText objects have to be declared before the table and outlive it.
    const UiText& texts;
    const char* label;
  } cases[] = {
      {"Ctrl+Shift+Z", german, "Strg+Umschalt+Z"},
      {"Ctrl+Space", bare, "Ctrl+Espace"},  // no text for either: the key name, and the French default
      {"Ctrl+Space", german, "Strg+Leertaste"},
      {"Wheel", german, "molette"},          // an empty table text takes the default too
      {"Del", german, "Entf"},
      {"Esc", bare, "Esc"},
      {"+", german, "+"},
      {"Shift+T", bare, "Shift+T"},
      {"Tab", german, "Tab"},
  };
  // The lone "+" row matters for splitting: the character that separates the parts of
  // "Ctrl+Shift+Z" must survive when it is the key itself.
  for (const Case& c : cases) EXPECT_EQ(shortcutLabel(c.shortcut, c.texts), QString::fromUtf8(c.label)) << c.shortcut;
  // The parts are translated one by one and keep their order, without the separators.
  EXPECT_EQ(shortcutKeyParts("Ctrl+Shift+Z", german), QStringList({"Strg", "Umschalt", "Z"}));
}

// The expected values fit a step of a tenth of the size, rounded, and at least 1. At 25 the tenth
// is 2.5, rounded to 3, giving 28 up and 22 down; at 14 it is 1.4, rounded to 1, giving 13. Limits
// apply after the step: 115 plus 12 is 127, kept at 120, and 0.5 less 1 is raised to 1.
TEST(BrushSizeStep, TenthsFromTenUpWithinOneToHundredTwenty) {
  struct Case {
    double size;
    int direction;
    // Compared exactly, which works because the values are whole or end in .5. The 9.5 to 10.5 row
    // shows that the step is rounded and not the resulting size.
    double expected;
  } cases[] = {{9, 1, 10},  {10, 1, 11},  {25, 1, 28},  {120, 1, 120}, {115, 1, 120}, {1, -1, 1},
               {10, -1, 9}, {25, -1, 22}, {14, -1, 13}, {15, 1, 17},   {0.5, -1, 1},  {9.5, 1, 10.5}};
  for (const Case& c : cases)
    EXPECT_EQ(steppedBrushSize(c.size, c.direction), c.expected) << c.size << " " << c.direction;
}

// A key event as the workspace sees it.
struct Key {
  // Fields that no setter touches keep the defaults of KeyEventInfo, so a bare Key has no
  // modifiers and no scan code of its own.
  KeyEventInfo info;
  Key(int key, QString text = {}) {
    info.key = key;
    info.text = std::move(text);
  }
  // The setters return a reference so that they chain on a temporary. That reference ends with the
  // full expression: the case tables copy it into their own Key member, and press() uses it at
  // once. Binding the result to a named reference would leave it dangling.
  Key& at(quint32 scanCode) {
    info.nativeScanCode = scanCode;
    return *this;
  }
  Key& ctrl() {
    info.control = true;
    return *this;
  }
  Key& shift() {
    info.shift = true;
    return *this;
  }
  Key& alt() {
    info.alt = true;
    return *this;
  }
  // Control and alt are set along with altGr, so a rule that looks at control alone would take a
  // typed "[" for a Ctrl command. Only the third flag tells the two apart.
  Key& altGr() {  // as Windows reports it
    info.control = info.alt = info.altGr = true;
    return *this;
  }
  Key& keypad() {
    info.keypad = true;
    return *this;
  }
  Key& kind(KeyEventKind k) {
    info.kind = k;
    return *this;
  }
};

class WorkspaceKeys : public ::testing::Test {
 protected:
  // Returns the handler's verdict: true when the key was consumed, false when it is left to
  // others. A false does not mean that nothing happened, as the Shift and text input test shows.
  bool press(const Key& k) { return handleWorkspaceKey(editor, k.info, context); }
  FakeWorkspaceEditor editor;
  int minimapToggles = 0;
  int textLeft = 0;
  // Filled by position: whether a text input has the focus, the callback for Escape inside such an
  // input, and the callback for the minimap key. The lambdas capture this and count in the members
  // above; gtest builds a new fixture per test, so both counters start at zero.
  WorkspaceKeyContext context{false, [this] { ++textLeft; }, [this] { ++minimapToggles; }};
};

TEST_F(WorkspaceKeys, BracketsStepTheBrushSize) {
  // Only the first element names std::pair. The element type is deduced from it, and the other
  // braces convert to it.
  for (auto [from, to] : {std::pair{9.0, 10.0}, {10.0, 11.0}, {25.0, 28.0}, {120.0, 120.0}}) {
    editor.size = from;
    EXPECT_TRUE(press(Key(Qt::Key_BracketRight, "]")));
    EXPECT_EQ(editor.size, to) << from;
  }
  editor.size = 25;
  // A repeat steps like a first press, so holding the key goes on changing the size: 25 less 3 is
  // 22.
  EXPECT_TRUE(press(Key(Qt::Key_BracketLeft, "[").kind(KeyEventKind::repeat)));
  EXPECT_EQ(editor.size, 22);
}

TEST_F(WorkspaceKeys, DigitsSetTheOpacityAndNoKeyGivesAHundredPercent) {
  EXPECT_TRUE(press(Key(Qt::Key_1, "1")));
  EXPECT_DOUBLE_EQ(editor.opacity, 0.1);
  EXPECT_TRUE(press(Key(Qt::Key_9, "9")));
  EXPECT_DOUBLE_EQ(editor.opacity, 0.9);
  EXPECT_TRUE(press(Key(Qt::Key_0, "0")));  // 0 fits the view instead
  EXPECT_DOUBLE_EQ(editor.opacity, 0.9);
  // The opacity check before this would also pass if 0 did nothing at all; the recorded call
  // proves that the key was put to another use.
  EXPECT_EQ(editor.calls.last(), "fit");
  // Neither the keypad nor a Ctrl combination may reach the opacity rule, and the 0.9 set earlier
  // has to survive both.
  EXPECT_FALSE(press(Key(Qt::Key_5, "5").keypad()));
  EXPECT_FALSE(press(Key(Qt::Key_5, "5").ctrl()));
  EXPECT_DOUBLE_EQ(editor.opacity, 0.9);
}

// A French keyboard: the number row types "&é\"'(-è_çà" and the brackets need AltGr.
TEST_F(WorkspaceKeys, FrenchKeyboardByPositionAndAltGrBrackets) {
  struct Case {
    const char* name;
    // The same physical key has a different scan code per platform: the X11 codes here are the
    // Windows ones plus 8, such as 0x02 and 10, or 0x1B (27) and 35.
    KeyPositions positions;
    Key key;
    // 0 is a valid digit, so "no digit" has to be nullopt; testing the value for truth would lose
    // the à key.
    std::optional<int> digit;
    // The direction of the brush step: -1 for the opening bracket, 1 for the closing one.
    std::optional<int> bracket;
  } cases[] = {
      {"& key, Windows", KeyPositions::windows, Key(Qt::Key_Ampersand, "&").at(0x02), 1, std::nullopt},
      {"ç key, Windows", KeyPositions::windows, Key(Qt::Key_Ccedilla, "ç").at(0x0A), 9, std::nullopt},
      {"à key, Windows", KeyPositions::windows, Key(Qt::Key_Agrave, "à").at(0x0B), 0, std::nullopt},
      {"shifted 1, Windows", KeyPositions::windows, Key(Qt::Key_1, "1").at(0x02).shift(), 1, std::nullopt},
      {"& key, X11", KeyPositions::xkb, Key(Qt::Key_Ampersand, "&").at(10), 1, std::nullopt},
      {"ç key, X11", KeyPositions::xkb, Key(Qt::Key_Ccedilla, "ç").at(18), 9, std::nullopt},
      {"AltGr 5 types [", KeyPositions::windows, Key(Qt::Key_BracketLeft, "[").at(0x06).altGr(), 5, -1},
      {"AltGr ) types ]", KeyPositions::windows, Key(Qt::Key_BracketRight, "]").at(0x0C).altGr(), std::nullopt, 1},
      {"^ at the [ position", KeyPositions::windows, Key(Qt::Key_Dead_Circumflex).at(0x1A), std::nullopt, -1},
      {"$ at the ] position", KeyPositions::windows, Key(Qt::Key_Dollar, "$").at(0x1B), std::nullopt, 1},
      {"$ at the ] position, X11", KeyPositions::xkb, Key(Qt::Key_Dollar, "$").at(35), std::nullopt, 1},
      {"keypad 1", KeyPositions::windows, Key(Qt::Key_1, "1").at(0x4F).keypad(), std::nullopt, std::nullopt},
      {"a letter", KeyPositions::windows, Key(Qt::Key_A, "a").at(0x10), std::nullopt, std::nullopt},
  };
  // The two readers are asked independently and may both answer: AltGr+5 is digit 5 by its
  // position and bracket -1 by its text. Choosing between them is the handler's job, tested below.
  for (const Case& c : cases) {
    EXPECT_EQ(digitKey(c.key.info, c.positions), c.digit) << c.name;
    EXPECT_EQ(bracketKey(c.key.info, c.positions), c.bracket) << c.name;
  }

  // Through the handler (positions of this platform), the typed bracket wins over the digit.
  const quint32 five = nativeKeyPositions() == KeyPositions::windows ? 0x06 : 14;
  const quint32 ampersand = nativeKeyPositions() == KeyPositions::windows ? 0x02 : 10;
  editor.size = 25;
  EXPECT_TRUE(press(Key(Qt::Key_BracketLeft, "[").at(five).altGr()));
  // Had the digit won, the size would still be 25 and the opacity would have become 0.5.
  EXPECT_EQ(editor.size, 22);
  EXPECT_TRUE(press(Key(Qt::Key_Ampersand, "&").at(ampersand)));
  EXPECT_DOUBLE_EQ(editor.opacity, 0.1);
  // Other AltGr characters are left alone, as is Alt with a bracket.
  EXPECT_FALSE(press(Key(Qt::Key_At, "@").at(0x0B).altGr()));
  EXPECT_FALSE(press(Key(Qt::Key_BracketRight, "]").alt()));
  EXPECT_EQ(editor.size, 22);
}

// Several states are set together so that the order of the rules shows. With ring, placing and
// selection all true, Escape records closeRing alone; without the ring the same key records
// placing:off. The bubble rules need both a bubble and one of the tools "bulle" or "texte": with a
// bubble but another tool, Delete stays unhandled. A new rule belongs in this table next to the
// rules it could shadow.
TEST_F(WorkspaceKeys, RulesInOrder) {
  struct Case {
    const char* name;
    // May be empty, for rows that start from the editor's defaults.
    std::function<void(FakeWorkspaceEditor&)> setUp;
    Key key;
    bool handled;
    // The complete list of recorded calls in order, so a second rule firing for the same key fails
    // the row too.
    QStringList calls;
  } cases[] = {
      {"Ctrl+Z", {}, Key(Qt::Key_Z).ctrl(), true, {"undo"}},
      {"Ctrl+Shift+Z", {}, Key(Qt::Key_Z).ctrl().shift(), true, {"redo"}},
      {"Ctrl+Y", {}, Key(Qt::Key_Y).ctrl(), true, {"redo"}},
      {"Ctrl+S", {}, Key(Qt::Key_S).ctrl(), true, {"save"}},
      {"Ctrl+Shift+S is the document's", {}, Key(Qt::Key_S).ctrl().shift(), false, {}},
      {"Ctrl+D on a bubble", [](auto& e) { e.tool = "bulle", e.bubble = BubbleBox{}; }, Key(Qt::Key_D).ctrl(), true,
       {"duplicateBubble"}},
      {"Ctrl+C on a bubble", [](auto& e) { e.tool = "texte", e.bubble = BubbleBox{}; }, Key(Qt::Key_C).ctrl(), true,
       {"copyBubble"}},
      {"Ctrl+V with a copied bubble", [](auto& e) { e.tool = "bulle", e.copiedBubble = true; },
       Key(Qt::Key_V).ctrl(), true, {"pasteBubble"}},
      {"Ctrl+V without one", [](auto& e) { e.tool = "bulle"; }, Key(Qt::Key_V).ctrl(), true, {"paste"}},
      {"Ctrl+C", {}, Key(Qt::Key_C).ctrl(), true, {"copy"}},
      {"Ctrl+X", {}, Key(Qt::Key_X).ctrl(), true, {"cut"}},
      {"Ctrl+A", {}, Key(Qt::Key_A).ctrl(), true, {"selectAll"}},
      {"Ctrl+A with the bubble tool", [](auto& e) { e.tool = "bulle"; }, Key(Qt::Key_A).ctrl(), false, {}},
      {"Ctrl+Q", {}, Key(Qt::Key_Q).ctrl(), false, {}},
      {"Alt+B", {}, Key(Qt::Key_B).alt(), false, {}},
      {"Escape closes the ring first", [](auto& e) { e.ring = e.placing = e.templateSet = e.selection = true; },
       Key(Qt::Key_Escape), true, {"closeRing"}},
      {"then the template placing", [](auto& e) { e.placing = e.templateSet = e.selection = true; },
       Key(Qt::Key_Escape), true, {"placing:off"}},
      {"then the bubble", [](auto& e) { e.tool = "bulle", e.bubble = BubbleBox{}, e.selection = true; },
       Key(Qt::Key_Escape), true, {"deselectBubble"}},
      {"then the selection", [](auto& e) { e.selection = true, e.panel = Panel::layers; }, Key(Qt::Key_Escape), true,
       {"dropSelection"}},
      {"else the side menu", [](auto& e) { e.panel = Panel::layers; }, Key(Qt::Key_Escape), true, {"closeMenus"}},
      {"Escape with nothing to cancel", {}, Key(Qt::Key_Escape), true, {"closeMenus"}},
      {"Tab", {}, Key(Qt::Key_Tab), true, {"toggleInterface"}},
      {"Delete on a bubble", [](auto& e) { e.tool = "bulle", e.bubble = BubbleBox{}, e.selection = true; },
       Key(Qt::Key_Delete), true, {"deleteBubble"}},
      {"F2 on a bubble", [](auto& e) { e.tool = "bulle", e.bubble = BubbleBox{}; }, Key(Qt::Key_F2), true,
       {"editBubble"}},
      {"Enter on a bubble", [](auto& e) { e.tool = "texte", e.bubble = BubbleBox{}; }, Key(Qt::Key_Return), true,
       {"editBubble"}},
      {"a bubble without the lettering tool", [](auto& e) { e.bubble = BubbleBox{}; }, Key(Qt::Key_Delete), false,
       {}},
      {"T", {}, Key(Qt::Key_T), true, {"tool:bulle"}},
      {"Shift+T", {}, Key(Qt::Key_T).shift(), true, {"tool:texte"}},
      {"Backspace on a selection", [](auto& e) { e.selection = true; }, Key(Qt::Key_Backspace), true,
       {"deleteSelection"}},
      {"Delete with nothing", {}, Key(Qt::Key_Delete), false, {}},
      {"Left on a selection", [](auto& e) { e.selection = true; }, Key(Qt::Key_Left), true, {"nudge:-1,0"}},
      {"Down on a selection", [](auto& e) { e.selection = true; }, Key(Qt::Key_Down).kind(KeyEventKind::repeat), true,
       {"nudge:0,1"}},
      {"arrows without a selection", {}, Key(Qt::Key_Up), false, {}},
      {"B", [](auto& e) { e.tool = "pot", e.brush = "plume"; }, Key(Qt::Key_B), true, {"tool:plume"}},
      {"E on a brush", {}, Key(Qt::Key_E), true, {"tool:gomme"}},
      {"E on an eraser", [](auto& e) { e.tool = "gommeDouce", e.brush = "stylo"; }, Key(Qt::Key_E), true,
       {"tool:stylo"}},
      {"C", {}, Key(Qt::Key_C), true, {"menu:color"}},
      {"Shift+L", {}, Key(Qt::Key_L).shift(), true, {"menu:layers"}},
      {"S", {}, Key(Qt::Key_S), true, {"menu:symmetry"}},
      {"U", {}, Key(Qt::Key_U), true, {"menu:shapes"}},
      {"Y", {}, Key(Qt::Key_Y), true, {"menu:effects"}},
      {"M", {}, Key(Qt::Key_M), true, {"tool:selRect"}},
      {"V", {}, Key(Qt::Key_V), true, {"tool:selLasso"}},
      {"G", {}, Key(Qt::Key_G), true, {"tool:pot"}},
      {"I", {}, Key(Qt::Key_I), true, {"tool:pipette"}},
      {"K", {}, Key(Qt::Key_K), true, {"boardPreview"}},
      {"J", {}, Key(Qt::Key_J), true, {"onion"}},
      {"R", {}, Key(Qt::Key_R), true, {"reference"}},
      {"an unlisted key", {}, Key(Qt::Key_Q), false, {}},
      {"a release", {}, Key(Qt::Key_B).kind(KeyEventKind::release), false, {}},
  };
  for (const Case& c : cases) {
    FakeWorkspaceEditor fresh;
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (c.setUp) c.setUp(fresh);
    EXPECT_EQ(handleWorkspaceKey(fresh, c.key.info, context), c.handled) << c.name;
    EXPECT_EQ(fresh.calls, c.calls) << c.name;
  }
}

TEST_F(WorkspaceKeys, NTogglesTheMinimapAndOnlyTheBoardKeysNeedABoard) {
  EXPECT_TRUE(press(Key(Qt::Key_N)));
  // This key goes through the context's callback and not through the editor, so it has to be
  // counted here.
  EXPECT_EQ(minimapToggles, 1);
  // On a free sheet K and J are handled but change nothing.
  press(Key(Qt::Key_K));
  press(Key(Qt::Key_J));
  // The rules table shows that K and J record their call without a board as well. The handler
  // therefore passes them on, and it is the editor that leaves its flags alone.
  EXPECT_FALSE(editor.boardPreview);
  EXPECT_FALSE(editor.onion);
  editor.board = BoardPlaceInfo{false, true};
  press(Key(Qt::Key_K));
  press(Key(Qt::Key_J));
  EXPECT_TRUE(editor.boardPreview);
  EXPECT_TRUE(editor.onion);
}

TEST_F(WorkspaceKeys, ShiftIsTrackedUntilReleasedAndTextInputsKeepTheirKeys) {
  // Shift is noted but reported as unhandled, so it still reaches whatever else wants it.
  EXPECT_FALSE(press(Key(Qt::Key_Shift).shift()));
  EXPECT_TRUE(editor.shift);
  press(Key(Qt::Key_Shift).shift().kind(KeyEventKind::repeat));
  EXPECT_TRUE(editor.shift);
  // Releases of other keys are ignored; this one has to be acted on, or the editor would believe
  // that Shift is held for good.
  press(Key(Qt::Key_Shift).kind(KeyEventKind::release));
  EXPECT_FALSE(editor.shift);

  context.focusInTextInput = true;
  EXPECT_FALSE(press(Key(Qt::Key_Z).ctrl()));
  EXPECT_FALSE(press(Key(Qt::Key_BracketRight, "]")));
  // Ordinary keys belong to the field and must not take the focus out of it; Escape does that.
  EXPECT_EQ(textLeft, 0);
  editor.panel = Panel::color;
  // Escape inside a field only runs the callback. It stays unhandled and leaves the open panel as
  // it is, so one press never does two things.
  EXPECT_FALSE(press(Key(Qt::Key_Escape)));
  EXPECT_EQ(textLeft, 1);
  EXPECT_EQ(editor.panel, Panel::color);
  EXPECT_TRUE(editor.calls.isEmpty());
  // The second Escape, once out of the field, closes the side menu.
  context.focusInTextInput = false;
  EXPECT_TRUE(press(Key(Qt::Key_Escape)));
  EXPECT_EQ(editor.panel, Panel::none);
}

// The presses a shortcut text stands for: "[  ]" both brackets, "1 … 9" the first and last digits,
// anything else as a key sequence reads it ("Ctrl+Shift+Z", "Tab", "B").
std::vector<Key> pressesOf(const QString& keys) {
  // The paired forms are the card's own notation, not key sequences, so they have to be caught
  // before QKeySequence parses the text.
  if (keys == QLatin1String("[  ]")) return {Key(Qt::Key_BracketLeft, "["), Key(Qt::Key_BracketRight, "]")};
  // The ellipsis lies outside Latin-1, which rules out QLatin1String here.
  if (keys == QStringLiteral("1 … 9")) return {Key(Qt::Key_1, "1"), Key(Qt::Key_9, "9")};
  const QKeyCombination combination = QKeySequence(keys)[0];
  // An unmodified key gets the text it would type, so "B" yields "b"; with a modifier the text
  // stays empty.
  Key key(int(combination.key()), combination.keyboardModifiers() == Qt::NoModifier ? keys.toLower() : QString());
  // Only Ctrl and Shift are carried over. A row using another modifier would need its own line
  // here.
  if (combination.keyboardModifiers().testFlag(Qt::ControlModifier)) key.ctrl();
  if (combination.keyboardModifiers().testFlag(Qt::ShiftModifier)) key.shift();
  return {key};
}

// The shortcut card is the handler's own: every key it lists does what its row says. Space and the
// wheel belong to the canvas.
TEST_F(WorkspaceKeys, EveryKeyOfTheShortcutCardDoesWhatItsRowSays) {
  // Keyed by the label of the row, not by its keys. For "size" both brackets are pressed in turn
  // from 25: down 3 to 22, then up by 2.2 rounded to 2, giving 24. "minimap" expects no call
  // because its effect goes through the callback.
  const QHash<QString, QStringList> expected{
      {"brush", {"tool:plume"}},          {"eraser_toggle", {"tool:gomme"}}, {"help_keys_bubble", {"tool:bulle"}},
      {"help_keys_text", {"tool:texte"}}, {"size", {"size:22", "size:24"}}, {"opacity", {"opacity:0.1", "opacity:0.9"}},
      {"undo", {"undo"}},                 {"redo", {"redo"}},                {"fit", {"fit"}},
      {"color", {"menu:color"}},          {"layers", {"menu:layers"}},       {"minimap", {}},
      {"hide_ui", {"toggleInterface"}},
  };
  int checked = 0;
  for (const ShortcutCardRow& row : shortcutCardRows()) {
    SCOPED_TRACE(row.keys.toStdString());
    if (row.keys == QLatin1String("Space") || row.keys == QLatin1String("Wheel")) continue;
    // Needed because value() returns an empty list for an unknown key, which a new row that
    // records nothing would match unnoticed.
    ASSERT_TRUE(expected.contains(row.label.key)) << row.label.key.toStdString();
    FakeWorkspaceEditor fresh;
    fresh.brush = QStringLiteral("plume");
    fresh.size = 25;
    int toggles = 0;
    // The second callback may stay empty because the focus flag is false, so the text input branch
    // is not taken.
    const WorkspaceKeyContext counting{false, {}, [&] { ++toggles; }};
    for (const Key& key : pressesOf(row.keys)) EXPECT_TRUE(handleWorkspaceKey(fresh, key.info, counting));
    QStringList calls = fresh.calls;
    // Keeps the first of each repeated record, so the comparison is about which calls were made
    // and in what order, not how often.
    calls.removeDuplicates();
    EXPECT_EQ(calls, expected.value(row.label.key));
    if (row.label.key == QLatin1String("minimap")) {
      EXPECT_EQ(toggles, 1);
    }
    ++checked;
  }
  // Equals the number of entries in the expected table. Without it, a row that vanished from the
  // card would go unnoticed, since the loop only sees the rows that exist.
  EXPECT_EQ(checked, 13);
}

// The help's studio table lists no key the workspace leaves unhandled.
TEST_F(WorkspaceKeys, EverySingleKeyOfTheHelpsStudioTableIsHandled) {
  for (const ShortcutRow& row : helpShortcutRows(HelpShortcutTable::studio)) {
    // Rows with a placeholder or several alternatives are not a single shortcut, and pressesOf
    // could not read them.
    if (row.keys.contains(QLatin1Char('{')) || row.keys.contains(QStringLiteral(" · "))) continue;
    SCOPED_TRACE(row.keys.toStdString());
    FakeWorkspaceEditor fresh;
    // These two act on a bubble, and the rules ask for the lettering tool as well as the bubble
    // itself.
    if (row.keys == QLatin1String("F2") || row.keys == QLatin1String("Ctrl+D")) {
      fresh.tool = QStringLiteral("bulle");
      fresh.bubble = BubbleBox{};
    }
    for (const Key& key : pressesOf(row.keys)) EXPECT_TRUE(handleWorkspaceKey(fresh, key.info, context));
  }
}

TEST(KeyEventInfoTest, ReadsPositionModifiersAndRepeat) {
  // The numbers after the modifiers are the native scan code, virtual key and modifiers; only the
  // first of them is checked below.
  QKeyEvent altGr(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::AltModifier, 0x06, 0x35, 0, "[");
  const KeyEventInfo a = keyEventInfo(altGr);
  EXPECT_EQ(a.kind, KeyEventKind::press);
  EXPECT_EQ(a.nativeScanCode, 0x06u);
  EXPECT_TRUE(a.altGr);
  // AltGr counts as a command too, because control is set. Code that asks command() must look at
  // altGr first, or typed brackets would be lost.
  EXPECT_TRUE(a.command());

  // Qt reports a repeat as a KeyPress with the auto-repeat flag, so the kind cannot come from the
  // event type alone. Meta counts as a command key just as Ctrl does.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::MetaModifier, QString(), true);
  const KeyEventInfo r = keyEventInfo(repeat);
  EXPECT_EQ(r.kind, KeyEventKind::repeat);
  EXPECT_TRUE(r.command());
  EXPECT_FALSE(r.altGr);

  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(keyEventInfo(release).kind, KeyEventKind::release);
  QKeyEvent keypad(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, "3");
  EXPECT_TRUE(keyEventInfo(keypad).keypad);
}

}  // namespace
}  // namespace quvrel
