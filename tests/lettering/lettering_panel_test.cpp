// The lettering panel over a lettering controller on the recording fake engine: which groups,
// colour rows and buttons show for which bubble, what a tap sends, the palette, and how the option
// previews are asked for (a few at a time, once per key, a failure left empty and journalled once).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "bridge/engine_function_ids.h"
#include "bridge/wire_reader.h"
#include "bridge/wire_writer.h"
#include "fake_lettering_fixture.h"
#include "kit/choice_cards.h"
#include "kit/icon_button.h"
#include "kit/kit_log.h"
#include "kit/pressable_area.h"
#include "lettering/bubble_option_tile.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_panel.h"
#include "lettering/lettering_panel_rules.h"

namespace quvrel::test {
namespace {

using bridge::WireWriter;
// Recorded call bytes begin with the engine handle. The decoding below skips these eight bytes
// before it reads an argument.
constexpr int kHandleBytes = 8;

TEST(LetteringPanelRules, GradientColourAndPreviewKey) {
  struct Case {
    quint32 from, expected;
  };
  // The three colour channels are multiplied by 0.55 and rounded: 255 gives 140.25, so 0x8C, and
  // 0x80 gives 70.4, so 0x46. The top byte is the alpha, and black stays black.
  const Case gradients[] = {{0xFF000000u, 0xFF000000u},
                            {0xFFFFFFFFu, 0xFF8C8C8Cu},
                            {0x80FF8001u, 0x808C4601u},  // alpha kept; 0.55 rounds to 1
                            {0x00000000u, 0x00000000u}};
  for (const Case& c : gradients) {
    SCOPED_TRACE(QString::number(c.from, 16).toStdString());
    EXPECT_EQ(darkenForGradient(c.from), c.expected);
  }

  LetteringItem item;
  item.id = 7;
  item.text = QStringLiteral("Oh");
  item.font = QStringLiteral("Bangers");
  item.fontSize = 30;
  item.textColour = qint32(0xFF1A1612u);
  item.fillColour = qint32(0xFFFFFFFFu);
  item.lineColour = 0;
  item.outline = 2.5;
  item.width = 120.4;
  item.height = 80.6;
  item.border = QStringLiteral("solid");
  item.wobble = 0;
  item.curve = QStringLiteral("arc");
  item.textOutline = 0.08;
  item.uppercase = true;
  item.align = QStringLiteral("center");
  // The key is compared as an exact string, so the order of its fields counts too. Colours are
  // written unsigned although the item stores them signed: 0xFF1A1612 reads 4279899666. The sizes
  // are rounded to whole pixels, 120.4 to 120 and 80.6 to 81. The false after arc belongs to a
  // flag this item leaves at its default.
  EXPECT_EQ(optionPreviewKey(item),
            QStringLiteral("7|Oh|Bangers|30|4279899666|4294967295|0|2.5|120|81|solid|0|arc|false|0.08|true|center"));

  // What changes the key, and what leaves it (a size under half a pixel, the kept-style key).
  struct Change {
    const char* name;
    std::function<void(LetteringItem&)> change;
    bool newKey;
  };
  // The base width 120.4 rounds to 120. 120.6 rounds to 121 and gives a new key, while 120.2 still
  // rounds to 120 and keeps the old one.
  const Change changes[] = {
      {"text", [](LetteringItem& i) { i.text = QStringLiteral("Ah"); }, true},
      {"width past half a pixel", [](LetteringItem& i) { i.width = 120.6; }, true},
      {"width within the rounding", [](LetteringItem& i) { i.width = 120.2; }, false},
      {"capitals", [](LetteringItem& i) { i.uppercase = false; }, true},
      {"kept style key", [](LetteringItem& i) { i.styleKey = QStringLiteral("k"); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Each change works on a fresh copy, so one case can't hide or cause a difference in the next.
    LetteringItem changed = item;
    c.change(changed);
    EXPECT_EQ(optionPreviewKey(changed) != optionPreviewKey(item), c.newKey);
  }
  // The tiles' own key also follows the look the preview key leaves out.
  LetteringItem shouted = item;
  shouted.effect = QStringLiteral("shadow");
  EXPECT_EQ(optionPreviewKey(shouted), optionPreviewKey(item));
  EXPECT_NE(optionTileLookKey(shouted), optionTileLookKey(item));
}

// The bar's editor with the lettering panel open.
class PanelEditor : public FakeBarEditor {
 public:
  // The panel starts as the open side panel so that a tap on the close button has something to
  // turn into Panel::none.
  PanelEditor(RecordingHost& host, LetteringController& lettering) : FakeBarEditor(host, lettering) {
    panel = Panel::bubble;
  }
};

// A complete bubble in a plain state: no effect, no curve, and no wobble, gradient, letter outline
// or link set. Tests change the one field they are about, so what the panel then shows can be put
// down to that field. A different id makes hold select another item instead of changing the
// current one.
LetteringItem bubble(quint64 id, const QString& shape) {
  LetteringItem item;
  item.id = id;
  item.kind = QStringLiteral("speech");
  item.shape = shape;
  item.text = QStringLiteral("Salut");
  item.font = QStringLiteral("Comic Neue");
  item.fontSize = 30;
  item.textColour = qint32(0xFF1A1612u);
  item.fillColour = qint32(0xFFFFFFFFu);
  item.lineColour = qint32(0xFF1A1612u);
  item.border = QStringLiteral("solid");
  item.curve = QStringLiteral("none");
  item.effect = QStringLiteral("none");
  item.align = QStringLiteral("center");
  item.width = 200;
  item.height = 120;
  item.textFits = true;
  return item;
}

class LetteringPanelTest : public FakeLetteringTest {
 protected:
  // The replies have to stand before the editor and the panel are built and shown, so that a call
  // made while they start up already finds its answer.
  void SetUp() override {
    FakeLetteringTest::SetUp();
    fake().setStandingReply(functionId::engineLetteringItemList, ok([](WireWriter& w) { w.putCount(0); }));
    fake().setStandingReply(functionId::engineLetteringFloats, ok([](WireWriter& w) { w.putCount(0); }));
    previewsAnswer(true);
    // The kit's warnings go to the journal, as in the application; the journal folds repeats of
    // one text, so the test counts what reaches it.
    setKitWarningSink([this](const QString& tag, const QString& message) {
      warned << tag;
      Journal::instance().warn(tag, message);
    });
    editor = std::make_unique<PanelEditor>(*host, *lettering);
    panel = std::make_unique<LetteringPanel>(*editor);
    // The height is part of the test data. It is too short for the twelve shape tiles, which the
    // preview test needs to tell tiles in view from hidden ones.
    panel->resize(LetteringPanel::kWidth, 420);
    panel->show();
  }
  void TearDown() override {
    // Taken down in the reverse order of building: the panel works on the editor by reference, and
    // the editor on the fixture's host and lettering controller, which must still exist here.
    panel.reset();
    editor.reset();
    setKitWarningSink({});
    FakeLetteringTest::TearDown();
  }
  // Every preview is a full picture, or every preview fails.
  void previewsAnswer(bool pictures) {
    const QSize size = BubblePreview::kSize;
    fake().setStandingReply(functionId::engineBubblePreview,
                            pictures ? ok([&](WireWriter& w) {
                              // The picture is sized for four bytes a pixel at the preview's full
                              // size. The fill byte itself is of no interest; the tests look at
                              // whether a tile has an image, not at its pixels.
                              w.putBytes(QByteArray(size.width() * size.height() * 4, char(0x7F)));
                            })
                                     : failure(QStringLiteral("EngineError(no preview)")));
  }
  // The engine holds this item from now on; the panel shows it.
  void hold(const LetteringItem& item) {
    // Kept so that a later step can copy the bubble last shown, alter one field and hold it again.
    held = item;
    fake().setStandingReply(functionId::engineLetteringItem, ok([&](WireWriter& w) {
                              w.putOptional(std::optional<LetteringItem>(item),
                                            [](WireWriter& w, const LetteringItem& i) { i.encode(w); });
                            }));
    // The reply above is already the new item when the controller is told. Tests often hold the
    // same id again with other values, and that goes through a refresh, since the selection itself
    // has not changed.
    if (lettering->selectedItem() == item.id) lettering->refreshItemPictures();
    else lettering->select(item.id);
    panel->refresh();
  }
  // A mark is the number of calls recorded so far, taken just before an action. Passing it as the
  // start index leaves out what the setup and earlier steps sent.
  QList<FakeCall> callsOf(int id, qsizetype from = 0) const {
    QList<FakeCall> found;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = from; i < calls.size(); ++i)
      if (calls[i].id == id) found.append(calls[i]);
    return found;
  }
  // The item the last update since a mark sent to the engine.
  std::optional<LetteringItem> sentItem(qsizetype from) const {
    // If several updates were sent, the last one counts. An empty result means that no update went
    // out, which some tests expect.
    const QList<FakeCall> sent = callsOf(functionId::engineUpdateLetteringItem, from);
    if (sent.isEmpty()) return std::nullopt;
    const QByteArray& bytes = sent.last().bytes;
    // The reader works on the bytes inside the list of calls without copying them, so that list
    // has to live until the item is decoded.
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kHandleBytes,
                         bytes.size() - kHandleBytes);
    return LetteringItem::decode(r);
  }
  // Emits the signal directly instead of clicking, so a tile scrolled out of view can be tapped as
  // well. A missing or disabled area fails the test, but the assertion returns from this helper
  // alone and the calling test goes on.
  static void tap(PressableArea* area) {
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isActionEnabled());
    emit area->tapped();
  }
  // Lets the panel's preview frames run until none is due.
  void settlePreviews() {
    // Waiting runs the event loop, which the preview frames need. A preview that failed no longer
    // counts as pending, so this also ends when the engine answers with failures; after three
    // seconds it gives up and fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->pendingPreviews() == 0; }, 3000));
  }
  int previewWarnings() const { return int(warned.count(QStringLiteral("bubblePreview"))); }

  std::unique_ptr<PanelEditor> editor;
  std::unique_ptr<LetteringPanel> panel;
  LetteringItem held;
  // One tag for each warning in order of arrival, repeats included.
  QStringList warned;
};

TEST_F(LetteringPanelTest, NothingSelectedShowsOnlyTheNote) {
  panel->refresh();
  EXPECT_TRUE(panel->showsPickNote());
  // Asks whether the chip would show inside the panel, so the answer does not depend on the
  // panel's own window.
  EXPECT_FALSE(panel->tabChip(LetteringPanel::shapeTab)->isVisibleTo(panel.get()));
  hold(bubble(5, QStringLiteral("oval")));
  EXPECT_FALSE(panel->showsPickNote());
  EXPECT_TRUE(panel->tabChip(LetteringPanel::shapeTab)->isVisibleTo(panel.get()));
  // The close button closes the side panel.
  tap(panel->closeButton());
  EXPECT_EQ(editor->panel, Panel::none);
}

TEST_F(LetteringPanelTest, ShapeNoneHidesTheLineGroupTheLineAndFillRowsAndContinue) {
  struct Case {
    const char* shape;
    bool linked;
    bool lineGroup;
    QStringList rows, buttons;
  };
  // The lists are compared in order, so they fix the position of the buttons as well: the unlink
  // button of a linked bubble stands between continue and copy. Shape none drops the line and fill
  // rows but keeps the text colour.
  const Case cases[] = {
      {"oval", false, true, {"text", "line", "fill"},
       {"read_earlier", "read_later", "bubble_continue", "bubble_copy", "lettering_vertical"}},
      {"none", false, false, {"text"}, {"read_earlier", "read_later", "bubble_copy", "lettering_vertical"}},
      {"cloud", true, true, {"text", "line", "fill"},
       {"read_earlier", "read_later", "bubble_continue", "bubble_unlink", "bubble_copy", "lettering_vertical"}},
  };
  // Set once, because the tab stays while items are held one after another.
  panel->setTab(LetteringPanel::styleTab);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    LetteringItem item = bubble(5, QString::fromLatin1(c.shape));
    item.linked = c.linked;
    hold(item);
    EXPECT_EQ(panel->showsLineGroup(), c.lineGroup);
    EXPECT_EQ(panel->shownColourRows(), c.rows);
    EXPECT_EQ(panel->shownOrderButtons(), c.buttons);
    // A row that isn't shown is returned as null, so this checks that the line's colour row comes
    // and goes with the line group.
    EXPECT_EQ(panel->colourRow(QStringLiteral("line")) != nullptr, c.lineGroup);
    // The letters and effects remain whatever the shape.
    EXPECT_TRUE(panel->tile(QStringLiteral("text_outline"))->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->tile(QStringLiteral("effect:halo"))->isVisibleTo(panel.get()));
  }
  // The optional rows come with their settings.
  LetteringItem dressed = bubble(5, QStringLiteral("oval"));
  // The three settings each bring one row: the letter outline brings edge, the effect brings
  // effect and the gradient colour brings ramp. They follow the three basic rows in that order.
  dressed.textOutline = 0.08;
  dressed.effect = QStringLiteral("halo");
  dressed.gradientColour = qint32(0xFF0E0C0Au);
  hold(dressed);
  EXPECT_EQ(panel->shownColourRows(), (QStringList{"text", "line", "fill", "edge", "effect", "ramp"}));
}

TEST_F(LetteringPanelTest, TilesSetTheirSlotAndToggleWhereTheyTurnSomethingOn) {
  hold(bubble(5, QStringLiteral("oval")));
  EXPECT_TRUE(panel->tile(QStringLiteral("shape:oval"))->isSelected());
  EXPECT_FALSE(panel->tile(QStringLiteral("shape:cloud"))->isSelected());
  // The same count returns in the preview tests, where one preview is expected for each of these
  // tiles.
  EXPECT_EQ(panel->tilesOf(LetteringPanel::shapeTab).size(), 12u);

  struct Case {
    const char* tile;
    std::function<void(LetteringItem&)> before;
    std::function<void(const LetteringItem&)> check;
  };
  // Wobble and gradient appear twice to cover both directions. Wobble goes from 0 to 0.6, but from
  // 0.3 it goes to 0, so a value other than the tile's own still counts as on. The gradient starts
  // from the darkened text colour, white giving 0xFF8C8C8C, and a second tap sets it back to 0.
  const Case cases[] = {
      {"shape:cloud", {}, [](const LetteringItem& i) { EXPECT_EQ(i.shape, QStringLiteral("cloud")); }},
      {"border:dashed", {}, [](const LetteringItem& i) { EXPECT_EQ(i.border, QStringLiteral("dashed")); }},
      {"wobble", {}, [](const LetteringItem& i) { EXPECT_FLOAT_EQ(float(i.wobble), 0.6f); }},
      {"wobble", [](LetteringItem& i) { i.wobble = 0.3; }, [](const LetteringItem& i) { EXPECT_EQ(i.wobble, 0); }},
      {"text_outline", {}, [](const LetteringItem& i) { EXPECT_FLOAT_EQ(float(i.textOutline), 0.08f); }},
      {"path:wave", {}, [](const LetteringItem& i) { EXPECT_EQ(i.curve, QStringLiteral("wave")); }},
      {"stretch", {}, [](const LetteringItem& i) { EXPECT_TRUE(i.stretch); }},
      {"effect:shadow", {}, [](const LetteringItem& i) { EXPECT_EQ(i.effect, QStringLiteral("shadow")); }},
      {"gradient", [](LetteringItem& i) { i.textColour = qint32(0xFFFFFFFFu); },
       [](const LetteringItem& i) { EXPECT_EQ(quint32(i.gradientColour), 0xFF8C8C8Cu); }},
      {"gradient", [](LetteringItem& i) { i.gradientColour = qint32(0xFF8C8C8Cu); },
       [](const LetteringItem& i) { EXPECT_EQ(i.gradientColour, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    LetteringItem item = bubble(5, QStringLiteral("oval"));
    // A case without a starting change has an empty function, and calling that would throw.
    if (c.before) c.before(item);
    hold(item);
    // Taken after the item is held, so that the update found below can only come from the tap.
    const qsizetype mark = fake().calls().size();
    tap(panel->tile(QString::fromLatin1(c.tile)));
    const std::optional<LetteringItem> sent = sentItem(mark);
    ASSERT_TRUE(sent.has_value());
    c.check(*sent);
  }
  // The gradient tile previews the darkened text colour.
  LetteringItem white = bubble(5, QStringLiteral("oval"));
  white.textColour = qint32(0xFFFFFFFFu);
  hold(white);
  // The tile's look already carries the colour a tap would send. The fallback of 0 makes a missing
  // colour fail the comparison instead of reading an empty optional.
  EXPECT_EQ(quint32(panel->tile(QStringLiteral("gradient"))->look().gradientColour.value_or(0)), 0xFF8C8C8Cu);
}

TEST_F(LetteringPanelTest, TappingTheCurrentEffectTurnsItOffAndTakesItsRowAway) {
  LetteringItem item = bubble(5, QStringLiteral("oval"));
  item.effect = QStringLiteral("halo");
  panel->setTab(LetteringPanel::styleTab);
  hold(item);
  ASSERT_TRUE(panel->tile(QStringLiteral("effect:halo"))->isSelected());
  // The effect's palette is opened first, so that turning the effect off has to close a palette
  // whose row is about to go.
  tap(panel->colourRow(QStringLiteral("effect")));
  EXPECT_EQ(panel->openColourTarget(), QStringLiteral("effect"));

  const qsizetype mark = fake().calls().size();
  tap(panel->tile(QStringLiteral("effect:halo")));
  const std::optional<LetteringItem> sent = sentItem(mark);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->effect, QStringLiteral("none"));
  // The fake engine does not apply updates. The sent item is held as the engine's new answer, and
  // the panel then rebuilds its rows from it.
  hold(*sent);
  EXPECT_FALSE(panel->shownColourRows().contains(QStringLiteral("effect")));
  EXPECT_EQ(panel->colourRow(QStringLiteral("effect")), nullptr);
  EXPECT_FALSE(panel->openColourTarget().has_value()) << "the palette of a row that went closes";
  EXPECT_FALSE(panel->paletteShown());
}

TEST_F(LetteringPanelTest, PickingAColourAppliesItAndClosesThePalette) {
  panel->setTab(LetteringPanel::styleTab);
  hold(bubble(5, QStringLiteral("oval")));
  struct Case {
    const char* row;
    std::function<void()> pick;
    std::function<quint32(const LetteringItem&)> read;
    quint32 expected;
  };
  // The three cases take different ways out of the palette: an ordinary swatch, the swatch that
  // sets the colour to 0, which has no alpha and so is see-through, and the row that takes the ink
  // colour. All must send one colour to the row that was opened and then close the palette.
  const Case cases[] = {
      {"line", [&] { tap(panel->paletteSwatch(6)); }, [](const LetteringItem& i) { return quint32(i.lineColour); },
       0xFFB5483Au},
      {"fill", [&] { tap(panel->paletteSwatch(24)); }, [](const LetteringItem& i) { return quint32(i.fillColour); },
       0u},
      {"text", [&] { tap(panel->takeInkRow()); }, [](const LetteringItem& i) { return quint32(i.textColour); },
       0xFF123456u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const QString row = QString::fromLatin1(c.row);
    tap(panel->colourRow(row));
    ASSERT_TRUE(panel->paletteShown());
    // Opening the palette comes before the mark, so the update is proved to come from the pick.
    const qsizetype mark = fake().calls().size();
    c.pick();
    const std::optional<LetteringItem> sent = sentItem(mark);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(c.read(*sent), c.expected);
    EXPECT_FALSE(panel->paletteShown());
    EXPECT_FALSE(panel->openColourTarget().has_value());
  }

  // One row open at a time; tapping the open row closes it and changes nothing.
  tap(panel->colourRow(QStringLiteral("line")));
  // The line row is still open at this tap. The open target must move to fill rather than close,
  // and the next tap on fill then closes it.
  tap(panel->colourRow(QStringLiteral("fill")));
  EXPECT_EQ(panel->openColourTarget(), QStringLiteral("fill"));
  const qsizetype mark = fake().calls().size();
  tap(panel->colourRow(QStringLiteral("fill")));
  EXPECT_FALSE(panel->paletteShown());
  EXPECT_FALSE(sentItem(mark).has_value());
}

TEST_F(LetteringPanelTest, ATextColourDuringAnEditColoursOnlyTheSelectedRange) {
  panel->setTab(LetteringPanel::styleTab);
  hold(bubble(5, QStringLiteral("oval")));
  lettering->beginTextEdit();
  // The edit reports the text with the range 1 to 3 selected, the letters "al" of "Salut". Without
  // a range there would be no part of the text to colour.
  lettering->onTextChanged({QStringLiteral("Salut"), 1, 3});
  panel->refresh();
  const qsizetype mark = fake().calls().size();
  tap(panel->colourRow(QStringLiteral("text")));
  tap(panel->paletteSwatch(7));
  // The colour goes out as one range call, and the whole item is not sent; an item update here
  // would recolour the complete text.
  EXPECT_EQ(callsOf(functionId::engineStyleTextRange, mark).size(), 1);
  EXPECT_FALSE(sentItem(mark).has_value());
  // The line colour is the whole bubble's, edit or not.
  tap(panel->colourRow(QStringLiteral("line")));
  tap(panel->paletteSwatch(7));
  // The mark is still the one from before the text colour. That step sent no item update, so the
  // one found here belongs to the line colour.
  ASSERT_TRUE(sentItem(mark).has_value());
  EXPECT_EQ(quint32(sentItem(mark)->lineColour), 0xFFE06C3Eu);
}

TEST_F(LetteringPanelTest, OrderButtonsSendTheirCalls) {
  LetteringItem item = bubble(5, QStringLiteral("oval"));
  // The unlink button is shown for a linked bubble, and the loop below taps it.
  item.linked = true;
  panel->setTab(LetteringPanel::styleTab);
  hold(item);
  struct Case {
    const char* button;
    int function;
  };
  const Case cases[] = {{"read_earlier", functionId::engineMoveInReadingOrder},
                        {"read_later", functionId::engineMoveInReadingOrder},
                        {"bubble_continue", functionId::engineContinueBubble},
                        {"bubble_copy", functionId::engineCopyBubble},
                        {"bubble_unlink", functionId::engineUpdateLetteringItem},
                        {"lettering_vertical", functionId::engineUpdateLetteringItem}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Held again before each tap, so that every button starts from the same linked, horizontal
    // bubble.
    hold(item);
    const qsizetype mark = fake().calls().size();
    tap(panel->orderButton(QString::fromLatin1(c.button)));
    const QList<FakeCall> sent = callsOf(c.function, mark);
    ASSERT_EQ(sent.size(), 1);
    if (c.function == functionId::engineMoveInReadingOrder) {
      qint32 step = 0;
      // The step is a 32-bit number behind the handle and eight more bytes, so it starts at byte
      // 16. It is copied out because that place in the buffer need not be aligned for an integer.
      std::memcpy(&step, sent[0].bytes.constData() + kHandleBytes + 8, 4);
      EXPECT_EQ(step, QLatin1String(c.button) == QLatin1String("read_earlier") ? -1 : 1);
    }
  }
  // The loop only counted the calls. Unlink and vertical share the item update function, so their
  // content is checked here: the first must clear linked, the second must set vertical.
  hold(item);
  qsizetype mark = fake().calls().size();
  tap(panel->orderButton(QStringLiteral("bubble_unlink")));
  EXPECT_FALSE(sentItem(mark)->linked);
  mark = fake().calls().size();
  tap(panel->orderButton(QStringLiteral("lettering_vertical")));
  EXPECT_TRUE(sentItem(mark)->vertical);
}

TEST_F(LetteringPanelTest, TabsAndPaletteStartAgainWhenThePanelReopens) {
  hold(bubble(5, QStringLiteral("oval")));
  tap(panel->tabChip(LetteringPanel::styleTab));
  EXPECT_EQ(panel->tab(), LetteringPanel::styleTab);
  EXPECT_TRUE(panel->tabChip(LetteringPanel::styleTab)->isSelected());
  // Opens a palette so that reopening the panel has one to close.
  tap(panel->colourRow(QStringLiteral("fill")));
  // Another bubble keeps the tab.
  hold(bubble(6, QStringLiteral("box")));
  EXPECT_EQ(panel->tab(), LetteringPanel::styleTab);
  // The border tile must really have a picture before the panel is hidden, or finding it empty
  // afterwards would prove nothing.
  settlePreviews();
  ASSERT_FALSE(panel->tile(QStringLiteral("border:solid"))->previewImage().isNull());
  panel->hide();
  EXPECT_TRUE(panel->tile(QStringLiteral("border:solid"))->previewImage().isNull()) << "the pictures go with the panel";
  panel->show();
  EXPECT_EQ(panel->tab(), LetteringPanel::shapeTab);
  EXPECT_FALSE(panel->paletteShown());
  EXPECT_TRUE(panel->tabChip(LetteringPanel::shapeTab)->isSelected());
}

TEST_F(LetteringPanelTest, PreviewsComeAFewPerFrameInViewFirstAndOncePerKey) {
  // Taken before the bubble is held, so that a preview asked for during the selection itself would
  // be caught.
  const qsizetype mark = fake().calls().size();
  hold(bubble(5, QStringLiteral("oval")));
  EXPECT_TRUE(callsOf(functionId::engineBubblePreview, mark).isEmpty()) << "none in the event that selected";
  // Twelve is the shape tab alone; the tiles of the style tab are not queued while that tab is
  // hidden.
  EXPECT_EQ(panel->pendingPreviews(), 12);
  // One frame: a few, all of them tiles in view.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !callsOf(functionId::engineBubblePreview, mark).isEmpty(); }, 2000));
  EXPECT_LE(callsOf(functionId::engineBubblePreview, mark).size(), LetteringPanel::kPreviewsPerFrame);
  int inView = 0;
  for (BubbleOptionTile* t : panel->tilesOf(LetteringPanel::shapeTab)) {
    if (!t->previewImage().isNull()) {
      EXPECT_FALSE(t->visibleRegion().isEmpty()) << t->objectName().toStdString();
    }
    // The comparison counts as 0 or 1, which adds up the tiles with at least some part in view.
    inView += !t->visibleRegion().isEmpty();
  }
  ASSERT_LT(inView, 12) << "the panel is short enough to hide some tiles";
  settlePreviews();
  EXPECT_EQ(callsOf(functionId::engineBubblePreview, mark).size(), 12);
  for (BubbleOptionTile* t : panel->tilesOf(LetteringPanel::shapeTab)) {
    EXPECT_FALSE(t->previewImage().isNull());
    // The two keys agree when the picture on the tile was made for the bubble as it is now; a
    // difference would mean an outdated picture.
    EXPECT_EQ(t->shownKey(), t->wantedKey());
  }

  // The same bubble asks for nothing; a changed one gives every tile a new key.
  panel->refresh();
  EXPECT_EQ(panel->pendingPreviews(), 0);
  const QString before = panel->tile(QStringLiteral("shape:cloud"))->wantedKey();
  LetteringItem changed = held;
  changed.text = QStringLiteral("Au revoir");
  hold(changed);
  EXPECT_NE(panel->tile(QStringLiteral("shape:cloud"))->wantedKey(), before);
  EXPECT_EQ(panel->pendingPreviews(), 12);

  // Changed again before the previews of the first change came: only the newest key renders.
  const qsizetype second = fake().calls().size();
  LetteringItem again = changed;
  again.fontSize = 40;
  hold(again);
  settlePreviews();
  EXPECT_EQ(callsOf(functionId::engineBubblePreview, second).size(), 12);
  for (BubbleOptionTile* t : panel->tilesOf(LetteringPanel::shapeTab)) EXPECT_EQ(t->shownKey(), t->wantedKey());

  // The style tab's tiles render when it shows.
  panel->setTab(LetteringPanel::styleTab);
  EXPECT_GT(panel->pendingPreviews(), 0);
  settlePreviews();
}

TEST_F(LetteringPanelTest, AFailingPreviewLeavesTheTileEmptyAndIsJournalledOnce) {
  previewsAnswer(false);
  hold(bubble(5, QStringLiteral("oval")));
  settlePreviews();
  for (BubbleOptionTile* t : panel->tilesOf(LetteringPanel::shapeTab)) EXPECT_TRUE(t->previewImage().isNull());
  EXPECT_EQ(previewWarnings(), 12) << "one for each tile";
  // The journal writes in the background, so reading it without this wait could miss the entries.
  journal->waitForPendingWrites();
  const QList<JournalEntry> logged = journal->readEntries().result();
  // One matching entry is enough, since the journal folds the repeats that the twelve tiles
  // produce.
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const JournalEntry& e) {
    return e.tag == QLatin1String("bubblePreview") && e.body.contains(QLatin1String("no preview"));
  }));
  const qsizetype mark = fake().calls().size();
  for (int i = 0; i < 3; ++i) panel->refresh();
  // Three frame times give a wrongly queued retry the chance to run before the calls are counted.
  QTest::qWait(3 * LetteringPanel::kFrameMs);
  EXPECT_TRUE(callsOf(functionId::engineBubblePreview, mark).isEmpty());
  EXPECT_EQ(previewWarnings(), 12) << "the same key is not tried again";

  // A picture held before goes when the next render of the tile fails.
  previewsAnswer(true);
  LetteringItem next = held;
  // A new text gives the tiles new keys. The failed keys are not asked for again, so the engine
  // answering properly would not be enough to fill the tiles.
  next.text = QStringLiteral("Encore");
  hold(next);
  settlePreviews();
  ASSERT_FALSE(panel->tile(QStringLiteral("shape:oval"))->previewImage().isNull());
  previewsAnswer(false);
  next.text = QStringLiteral("Toujours");
  hold(next);
  settlePreviews();
  EXPECT_TRUE(panel->tile(QStringLiteral("shape:oval"))->previewImage().isNull());
}

}  // namespace
}  // namespace quvrel::test
