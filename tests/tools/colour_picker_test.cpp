// The colour panel and the colour chip over a recording editor: which actions set which colour,
// and which of them are remembered.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/atomic_file.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "fake_colour_editor.h"
#include "kit/appearance.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"
#include "kit/value_controls.h"
#include "test_env.h"
#include "tools/colour_chip.h"
#include "tools/colour_picker.h"
#include "tools/colour_wheel.h"
#include "tools/kept_colours.h"

namespace quvrel::test {
namespace {

// Drives the colour panel and the chip with key and mouse events and reads the outcome from a fake
// editor, which records a colour it receives as hex text followed by "passing" or "kept". Kept
// colours also go to the front of its recent list, which separates the colours a drag runs through
// from the one to remember. Colours set on the editor from elsewhere travel the other way, into
// the panel's controls. The panel tests share a fixture that must load the kept colours and
// activate the window first; the chip's test builds its own editor and window.
QString hex(quint32 argb) { return colorToHex(colourOf(argb)); }

class ColorPickerTest : public ::testing::Test {
 protected:
  // TearDown runs even when an assertion here fails, and it uses the journal without a null check,
  // so the journal is created before the first assertion.
  void SetUp() override {
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scoped = std::make_unique<ScopedJournal>(*journal);
    kept = std::make_unique<KeptColours>(freshDir(QStringLiteral("kept")));
    // The store can still be loading after its constructor returns. Events are processed until it
    // reports itself loaded, so the panel starts from a settled list.
    ASSERT_TRUE(processEventsUntil([&] { return kept->isLoaded(); }));
    window = std::make_unique<QWidget>();
    window->resize(400, 900);
    // The window is the panel's parent and deletes it; the editor and the store are passed as
    // plain pointers and must outlive it.
    picker = new ColorPicker(&editor, kept.get(), window.get());
    picker->resize(ColorPicker::kWidth, picker->sizeHint().height());
    window->show();
    window->activateWindow();
    // Focus only takes effect in an active window, and the hex field's tests depend on gaining and
    // losing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
  }
  // The window goes first, because its panel was given pointers to the store and the editor.
  // Queued writes are waited for once the store is gone but while the scoped journal is still in
  // place, and the journal's own writes are waited for last.
  void TearDown() override {
    window.reset();
    kept.reset();
    waitForQueuedWrites();
    scoped.reset();
    journal->waitForPendingWrites();
  }

  // Selecting everything first makes the typed text replace the old. With `enter` false the text
  // stays pending in the focused field, so a test can decide what happens next.
  void typeHex(const QString& text, bool enter = true) {
    QLineEdit* field = picker->hexField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (enter) QTest::keyClick(field, Qt::Key_Return);
  }
  // A press, moves and a release along a slider's track, at fractions of its width.
  void dragSlider(GradientSlider* slider, std::initializer_list<double> at) {
    const QRect track = slider->trackRect();
    // Fractions run between points 8 pixels in from either end: on a track 216 wide, 0.5 lands 8 +
    // 100 = 108 from its left. The cut to whole pixels is why hues after a drag are compared with
    // a tolerance.
    const auto point = [&](double t) { return QPoint(track.left() + 8 + int(t * (track.width() - 16)), 14); };
    auto it = at.begin();
    QTest::mousePress(slider, Qt::LeftButton, {}, point(*it));
    for (++it; it != at.end(); ++it) {
      // Built by hand so that it reports the left button as held while the pointer moves.
      QMouseEvent move(QEvent::MouseMove, QPointF(point(*it)), slider->mapToGlobal(QPointF(point(*it))),
                       Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(slider, &move);
    }
    // The release repeats the last point, so it ends the drag without bringing in a new colour.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, point(*(at.end() - 1)));
  }

  // Declared before the window, so it is destroyed after it even if TearDown did not clear the
  // window.
  FakeColourEditor editor;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scoped;
  std::unique_ptr<KeptColours> kept;
  std::unique_ptr<QWidget> window;
  // Owned by `window`, so it must not be deleted here and dangles once TearDown has reset the
  // window.
  ColorPicker* picker = nullptr;
};

TEST_F(ColorPickerTest, HexFieldTakesSixDigitsAndPutsAnythingElseBack) {
  struct Case {
    const char* typed;
    // Empty when the typed text has to be refused.
    std::optional<quint32> sets;
  };
  const Case cases[] = {
      {" 3d5cc4 ", 0xFF3D5CC4}, {"#B5483A", 0xFFB5483A}, {"#1A161", std::nullopt},   {"#1A16121", std::nullopt},
      {"#FF1A1612", std::nullopt}, {"#1G1612", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    editor.calls.clear();
    // Taken before typing, since a refused text must give way to this colour again. After the
    // second row that is #B5483A for the rest of the table.
    const QString before = hex(editor.colour());
    typeHex(QString::fromUtf8(c.typed));
    if (c.sets) {
      // The whole list is compared, so the colour must arrive exactly once and already as kept.
      EXPECT_EQ(editor.calls, QStringList{hex(*c.sets) + " kept"});
      EXPECT_EQ(editor.recent.first(), *c.sets);
    } else {
      EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(", ").toStdString();
    }
    EXPECT_EQ(picker->hexField()->text(), c.sets ? hex(*c.sets) : before) << "the field shows the colour's hex";
  }
  // The current colour again, or a field left as it is, sets nothing.
  editor.calls.clear();
  // The last accepted row set B5483A, so this is the same colour in lower case and without the #.
  typeHex(QStringLiteral("b5483a"));
  typeHex(picker->hexField()->text());
  EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(", ").toStdString();
}

TEST_F(ColorPickerTest, HexFieldAppliesWhenItLosesTheFocus) {
  auto* elsewhere = new QLineEdit(window.get());
  elsewhere->show();
  typeHex(QStringLiteral("2f5c8a"), false);
  EXPECT_TRUE(editor.calls.isEmpty()) << "nothing until Enter or the focus leaves";
  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(editor.calls, QStringList{"#2F5C8A kept"});

  // A colour set elsewhere while the field is being typed in leaves the typing alone.
  typeHex(QStringLiteral("12"), false);
  editor.setElsewhere(0xFF7FB45C);
  EXPECT_EQ(picker->hexField()->text(), QStringLiteral("12"));
  // A panel that was closed meanwhile does not apply it.
  picker->hide();
  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(editor.colour(), 0xFF7FB45CU);
}

TEST_F(ColorPickerTest, GreysAndBlackKeepThePickersHue) {
  picker->applyColour(hslToColor(200, 0.6, 0.5), std::nullopt, true);
  ASSERT_NEAR(picker->hsv().hue, 200, 0.5);
  // The hue is worked out from the channels: (51, 153, 204) gives 60 × (4 − 102 / 153) = 200, give
  // or take floating-point error. Storing it as it came lets the loop demand exact equality, so a
  // grey may not shift it at all.
  const double hue = picker->hsv().hue;
  for (const QColor& grey : {QColor(128, 128, 128), QColor(0, 0, 0), QColor(255, 255, 255)}) {
    SCOPED_TRACE(colorToHex(grey).toStdString());
    picker->applyColour(grey, std::nullopt, true);
    EXPECT_EQ(picker->hsv().hue, hue);
    EXPECT_EQ(picker->wheel()->hsv().hue, hue) << "the ring marker stays";
    EXPECT_EQ(picker->slider(0)->options().valueText, QString::number(std::lround(hue)));
  }
  // So does a grey set elsewhere.
  picker->applyColour(hslToColor(40, 0.6, 0.5));
  // Equal channels give no hue, so the 40 checked next can only come from what the picker held
  // before.
  editor.setElsewhere(0xFF808080);
  EXPECT_NEAR(picker->hsv().hue, 40, 0.5);
  EXPECT_EQ(picker->hexField()->text(), QStringLiteral("#808080"));
  // A colour with a hue brings its own.
  editor.setElsewhere(0xFF00FF00);
  EXPECT_EQ(picker->hsv().hue, 120);
  EXPECT_EQ(picker->hexField()->text(), QStringLiteral("#00FF00"));
}

TEST_F(ColorPickerTest, SaturationOrLightnessAtZeroKeepsTheHue) {
  // The second argument states the hue outright, so the checks below can ask for exactly 200
  // without a tolerance.
  picker->applyColour(hslToColor(200, 0.6, 0.5), 200.0, true);
  // Calling the row's handler directly stands in for a drag. Rows 0, 1 and 2 are H, S and L here.
  picker->slider(1)->options().onChange(0);  // S to 0: a grey
  EXPECT_EQ(picker->hsv().hue, 200);
  EXPECT_EQ(picker->slider(0)->options().valueText, QStringLiteral("200"));
  // The colour is already a grey, so the hue has to survive a second step in which the channels
  // cannot supply it.
  picker->slider(2)->options().onChange(0);  // L to 0: black
  EXPECT_EQ(picker->hsv().hue, 200);
  EXPECT_EQ(editor.colour(), 0xFF000000U);
}

TEST_F(ColorPickerTest, ASliderDragIsRememberedOnceWhenItEnds) {
  editor.calls.clear();
  const QList<quint32> recentBefore = editor.recent;
  // A press, two moves and a release, hence at least four calls: the last is kept and the ones
  // before it are passing.
  dragSlider(picker->slider(0), {0.1, 0.3, 0.5});
  ASSERT_GE(editor.calls.size(), 4);
  for (int i = 0; i + 1 < editor.calls.size(); ++i) EXPECT_TRUE(editor.calls[i].endsWith(" passing")) << i;
  EXPECT_TRUE(editor.calls.last().endsWith(" kept"));
  // The first seven characters are the # and its six digits, so this compares the colours without
  // the word after them.
  EXPECT_EQ(editor.calls.last().left(7), editor.calls[editor.calls.size() - 2].left(7)) << "the final colour";
  // Without its first entry the list must equal the old one, so exactly one colour was added. This
  // holds only while the list has room and the final colour is not in it yet.
  EXPECT_EQ(editor.recent.mid(1), recentBefore) << "only the final colour went first";
  EXPECT_NEAR(picker->hsv().hue, 180, 2);

  // The RGB rows: red, green and blue of the colour.
  QTest::mouseClick(picker->sliderModeToggle()->item(1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(picker->rgbSliders());
  // 3D, 5C and C4 are 61, 92 and 196, so the second row shows 92 and the third stands at 196 /
  // 255.
  editor.setElsewhere(0xFF3D5CC4);
  const QStringList labels{picker->slider(0)->options().label, picker->slider(1)->options().label,
                           picker->slider(2)->options().label};
  EXPECT_EQ(labels, (QStringList{"R", "V", "B"}));
  EXPECT_EQ(picker->slider(1)->options().valueText, QStringLiteral("92"));
  EXPECT_DOUBLE_EQ(picker->slider(2)->options().value, 196 / 255.0);
  editor.calls.clear();
  // Red alone goes to FF, and the other two channels stay as they were set. The handler reports a
  // change and not the end of a drag, so the colour is passing.
  picker->slider(0)->options().onChange(1);
  EXPECT_EQ(editor.calls, QStringList{"#FF5CC4 passing"});
}

TEST_F(ColorPickerTest, WheelDragsSetTheHueOrTheSquareAndAreRememberedAtTheEnd) {
  ColourWheel* wheel = picker->wheel();
  const WheelGeometry g = wheel->geometry();
  // Red has full saturation and value, so the ring drag yields pure hues: 90 to the right of the
  // centre is #80FF00, and 180 below it is #00FFFF.
  picker->applyColour(hslToColor(0, 1, 0.5));
  editor.calls.clear();
  QTest::mousePress(wheel, Qt::LeftButton, {}, (g.centre() + QPointF(g.ringRadius(), 0)).toPoint());
  EXPECT_EQ(wheel->dragTarget(), WheelDragTarget::ring);
  QMouseEvent move(QEvent::MouseMove, g.centre() + QPointF(0, g.ringRadius()), QPointF(), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(wheel, &move);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, (g.centre() + QPointF(0, g.ringRadius())).toPoint());
  EXPECT_EQ(editor.calls, (QStringList{"#80FF00 passing", "#00FFFF passing", "#00FFFF kept"}));
  EXPECT_EQ(wheel->dragTarget(), WheelDragTarget::none);

  // Moves beyond the square are held to its edges: white past its top left.
  editor.calls.clear();
  QTest::mousePress(wheel, Qt::LeftButton, {}, g.square().center().toPoint());
  EXPECT_EQ(wheel->dragTarget(), WheelDragTarget::square);
  // Clamping turns this point into saturation 0 and value 1, which is white. White has no hue, so
  // the 180 checked below must be the one left by the ring drag.
  QMouseEvent away(QEvent::MouseMove, g.square().topLeft() - QPointF(30, 30), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(wheel, &away);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(0, 0));
  ASSERT_EQ(editor.calls.size(), 3);
  EXPECT_EQ(editor.calls[1], QStringLiteral("#FFFFFF passing"));
  EXPECT_EQ(editor.calls[2], QStringLiteral("#FFFFFF kept"));
  EXPECT_EQ(picker->hsv().hue, 180) << "the square keeps the hue";

  // A drag that starts outside both does nothing until the next one.
  editor.calls.clear();
  // The press picks the target for the whole drag. This one misses both, so the later move over
  // the square's centre must not start to set colours.
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(2, 2));
  QMouseEvent over(QEvent::MouseMove, g.centre(), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(wheel, &over);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, g.centre().toPoint());
  EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(", ").toStdString();
}

TEST_F(ColorPickerTest, SwatchesAndHarmoniesAreRemembered) {
  editor.calls.clear();
  QTest::mouseClick(picker->shadesStrip()->swatch(4), Qt::LeftButton);
  ASSERT_EQ(editor.calls.size(), 1);
  EXPECT_TRUE(editor.calls[0].endsWith(" kept"));
  EXPECT_EQ(editor.calls[0].left(7), picker->shadesStrip()->swatch(4)->label());

  // Attached before the click, since a spy counts only the signals sent after it was created.
  QSignalSpy resized(picker, &ColorPicker::naturalSizeChanged);
  QTest::mouseClick(picker->pageTabs()->item(1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(picker->swatchesPage());
  EXPECT_EQ(resized.count(), 1) << "the panel asks to be measured again";
  EXPECT_FALSE(picker->wheelPage()->isVisible());
  EXPECT_TRUE(picker->paletteGrid()->isVisible());
  EXPECT_TRUE(picker->keptHint()->isVisible()) << "nothing kept yet";
  EXPECT_EQ(picker->keptHint()->text(), QStringLiteral("Les couleurs que vous gardez restent sur cet appareil."));
  EXPECT_EQ(picker->keepButton()->label(), QStringLiteral("Garder la couleur"));

  editor.calls.clear();
  // The grid's cells are found as its child widgets; the same index, 13, then serves for the click
  // and for the mark.
  const auto cells = picker->paletteGrid()->findChildren<HoverArea*>();
  ASSERT_EQ(cells.size(), 24);
  QTest::mouseClick(cells[13], Qt::LeftButton, {}, cells[13]->rect().center());
  EXPECT_EQ(editor.calls, QStringList{"#2F5C8A kept"});
  EXPECT_TRUE(picker->paletteGrid()->isMarked(13));

  QTest::mouseClick(picker->keepButton(), Qt::LeftButton, {}, picker->keepButton()->rect().center());
  EXPECT_EQ(kept->colours(), QList<quint32>{0xFF2F5C8A});
  // Asserted so that a missing grid ends the test before the next lines use the pointer.
  ASSERT_NE(picker->keptGrid(), nullptr);
  EXPECT_TRUE(picker->keptGrid()->isVisible());
  EXPECT_TRUE(picker->keptGrid()->isMarked(0));
  EXPECT_FALSE(picker->keptHint()->isVisible());

  // Each opening starts on the wheel page with the HSL rows.
  picker->setRgbSliders(true);
  picker->hide();
  picker->show();
  EXPECT_FALSE(picker->swatchesPage());
  EXPECT_FALSE(picker->rgbSliders());
  EXPECT_TRUE(picker->wheelPage()->isVisible());
  EXPECT_EQ(picker->slider(0)->options().label, QStringLiteral("H"));
}

TEST_F(ColorPickerTest, EveryTextComesFromTheFiveTables) {
  for (const char* code : {"fr", "en", "de", "es", "it"}) {
    SCOPED_TRACE(code);
    const UiText texts = UiText::load(QLocale(QString::fromLatin1(code)));
    // A text equal to its own key counts as missing from that language's table.
    for (const char* key : {"color_wheel", "swatches", "analogous", "shades", "mode_hsl", "mode_rgb", "hex",
                            "palette_start", "my_colors", "keep_color", "my_colors_empty", "tt_recent_color"})
      EXPECT_NE(texts.text(QString::fromLatin1(key)), QString::fromLatin1(key)) << key;
  }
  editor.uiText = UiText::load(QLocale(QStringLiteral("de")));
  // The colour stays the same; setting it again is what makes the panel read the new texts.
  editor.setElsewhere(editor.colour());
  EXPECT_EQ(picker->pageTabs()->item(1)->label(), QStringLiteral("Farbfelder")) << "a new language shows at once";
  EXPECT_EQ(picker->keepButton()->label(), QStringLiteral("Farbe behalten"));
}

TEST(ColourChipTest, RecentColoursAndThePanelButton) {
  // Declared before the window, so it outlives the chip, which the window owns.
  FakeColourEditor editor;
  // Adding 0x10101 raises each channel by one, so the 16 colours are all different and the recent
  // list has to stop at 14.
  for (quint32 i = 0; i < 16; ++i) editor.setColour(0xFF100000u + i * 0x10101, true);
  ASSERT_EQ(editor.recent.size(), 14);
  QWidget window;
  auto* chip = new ColourChip(&editor, &window);
  chip->resize(chip->sizeHint());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(chip->sizeHint().width(), ColourChip::kWidth);

  const std::vector<HoverArea*> recent = chip->recentButtons();
  ASSERT_EQ(recent.size(), 14u);
  EXPECT_EQ(recent[0]->label(), hex(editor.recent[0]));
  EXPECT_EQ(recent[0]->tip()->config().detail, editor.uiText.text(QStringLiteral("tt_recent_color")));
  editor.calls.clear();
  // Copied before the click, because choosing a colour reorders the list. Index 5 is the sixth
  // button.
  const QString fifth = recent[5]->label();
  QTest::mouseClick(recent[5], Qt::LeftButton, {}, recent[5]->rect().center());
  EXPECT_EQ(editor.calls, QStringList{fifth + " kept"});
  // The buttons are fetched again, since the ones read earlier belong to the order before the
  // click.
  EXPECT_EQ(chip->recentButtons()[0]->label(), editor.calls[0].left(7)) << "the colour went first";

  QTest::mouseClick(chip->panelButton(), Qt::LeftButton, {}, chip->panelButton()->rect().center());
  EXPECT_EQ(editor.panel, Panel::color);
  EXPECT_EQ(chip->panelButton()->tip()->config().shortcut, QStringLiteral("C"));
  QTest::mouseClick(chip->panelButton(), Qt::LeftButton, {}, chip->panelButton()->rect().center());
  EXPECT_EQ(editor.panel, Panel::none) << "a second tap closes the panel";
}

}  // namespace
}  // namespace quvrel::test
