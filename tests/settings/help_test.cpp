/*
 * Covers the help dialog with its topics and links, the studio's help popover and shortcut card,
 * their texts in five languages, and the welcome. The fixture puts a list in place of the browser,
 * so a tapped link is checked by its address and nothing is opened. Tests of the panel itself
 * build it in a frame through openHelp; those about closing or about what lies behind go through
 * the real dialog over a window. Tests of plain texts and table geometry run without the fixture.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <stdexcept>

#include "base/async.h"
#include "core/journal.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "kit/pill_button.h"
#include "kit/text_block.h"
#include "kit/url_opener.h"
#include "settings/help_blocks.h"
#include "settings/help_panel.h"
#include "settings/studio_help_popover.h"
#include "settings/welcome_screen.h"
#include "settings_fixture.h"
#include "workspace/workspace_keys.h"

namespace quvrel::test {
namespace {

// The .test ending is reserved for testing, so this address belongs to no real site.
constexpr auto kBase = "https://help.example.test";

// The help dialog in its frame over the window, with the browser's addresses written down.
class HelpTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    // Writes the address down and reports success, so a tapped link does not count as a failure to
    // open.
    setBrowserLauncher([this](const QUrl& url, QString*) {
      opened << url.toString();
      return true;
    });
    french = UiText::load(QLocale(QLocale::French));
    english = *document.texts();
  }
  // The launcher holds this fixture, so it is cleared first. The scoped journal goes after the
  // base, so that whatever is logged during the tear-down still has its journal; the journal
  // itself lives until the fixture is destroyed.
  void TearDown() override {
    setBrowserLauncher({});
    SettingsTest::TearDown();
    scopedJournal.reset();
  }

  // Only the texts and the address are filled in. showShortcuts and report stay unset, and the
  // tests of those two buttons depend on it.
  HelpPanelOptions options(const UiText& texts) {
    HelpPanelOptions o{texts};
    o.serviceBase = [] { return QString::fromLatin1(kBase); };
    return o;
  }

  // Each call replaces the frame of the one before, so a panel from an earlier call must not be
  // used any more.
  HelpPanel* openHelp(HelpPanelOptions o, QSize windowSize = QSize(1600, 1000)) {
    auto* panel = new HelpPanel(std::move(o));
    frame = std::make_unique<LargeDialogFrame>(panel, kHelpWidth, kHelpHeight, QStringLiteral("Quvrel"));
    frame->fitTo(windowSize);
    frame->show();
    settle();
    return panel;
  }

  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  QStringList opened;
  UiText french, english;
};

TEST_F(HelpTest, NineTopicsInOrderAndItAlwaysOpensOnTheFirst) {
  HelpPanel* help = openHelp(options(english));
  QStringList labels;
  // Goes by the order of the enumeration, not by where the tabs stand on the screen.
  for (const HelpTopic t : enumValues<HelpTopic>()) {
    ASSERT_NE(help->tab(t), nullptr);
    labels << help->tab(t)->label();
  }
  EXPECT_EQ(labels, QStringList({"Getting started", "Drawing", "Importing brushes", "Lettering", "Pages and albums",
                                 "Exporting", "Screenshots", "Keyboard shortcuts", "When something goes wrong"}));
  EXPECT_EQ(help->topic(), HelpTopic::start);
  EXPECT_TRUE(help->tab(HelpTopic::start)->isSelected());
  tap(help->tab(HelpTopic::pages));
  EXPECT_EQ(help->page()->topic(), HelpTopic::pages);
  EXPECT_TRUE(help->tab(HelpTopic::pages)->isSelected());
  EXPECT_FALSE(help->tab(HelpTopic::start)->isSelected());
  EXPECT_EQ(help->page()->findChild<TextView*>(QStringLiteral("helpTopicTitle"))->text(), "Pages and albums");
  // A new opening starts over.
  EXPECT_EQ(openHelp(options(english))->topic(), HelpTopic::start);
}

// The links are the makers' pages in the interface's language, opened in the browser.
TEST_F(HelpTest, TopicAssistantAndContactLinksInTheInterfacesLanguage) {
  HelpPanel* help = openHelp(options(french));
  tap(help->tab(HelpTopic::export_));
  tap(help->page()->moreButton());
  tap(help->tab(HelpTopic::shortcuts));
  tap(help->page()->moreButton());
  tap(help->askButton());
  tap(help->contactButton());
  // The topic is the fragment and follows the query. The assistant adds ask=1 to the same help
  // page, while contact has a path of its own with topic=support. The language in each address is
  // that of the texts given to the panel.
  EXPECT_EQ(opened, QStringList({"https://help.example.test/help?lang=fr#export",
                                 "https://help.example.test/help?lang=fr#shortcuts",
                                 "https://help.example.test/help?lang=fr&ask=1#assistant",
                                 "https://help.example.test/contact?lang=fr&topic=support"}));
}

TEST_F(HelpTest, WithoutTheServiceAddressNothingOpensAndTheFailureIsJournalled) {
  HelpPanelOptions o = options(english);
  // The exception must not leave the tap: the link stays unopened and the journal gets the entry.
  o.serviceBase = []() -> QString { throw std::runtime_error("StateError(the engine bridge is not initialised)"); };
  HelpPanel* help = openHelp(o);
  tap(help->page()->moreButton());
  tap(help->askButton());
  EXPECT_TRUE(opened.isEmpty());
  journal->waitForPendingWrites();
  int logged = 0;
  for (const JournalEntry& e : journal->readEntries().result())
    if (e.tag == QLatin1String("help.link")) ++logged;
  EXPECT_GE(logged, 1) << "the same failure twice within 5 s is journalled once";
}

// From the home screen the help is given no way to the studio's shortcut card; from the studio it
// is, and the button closes the help before it opens the card.
TEST_F(HelpTest, TheShortcutCardButtonOnlyWithItsActionAndItClosesTheDialogFirst) {
  HelpPanel* help = openHelp(options(english));
  tap(help->tab(HelpTopic::shortcuts));
  EXPECT_EQ(help->page()->shortcutsButton(), nullptr);
  EXPECT_EQ(help->page()->findChildren<ShortcutTable*>().size(), 3) << "the rest of the page is the same";

  int toggled = 0;
  HelpPanelOptions o = options(english);
  o.showShortcuts = [&] { ++toggled; };
  // This half needs the real dialog over the window, since closing is a matter of the DialogRoute
  // and a bare frame has none.
  startDetached(openHelpDialog(window.get(), o));
  settle();
  HelpPanel* shown = window->findChild<HelpPanel*>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->topic(), HelpTopic::start);
  tap(shown->tab(HelpTopic::shortcuts));
  ASSERT_NE(shown->page()->shortcutsButton(), nullptr);
  EXPECT_EQ(shown->page()->shortcutsButton()->text(), "Show the shortcut card");
  tap(shown->page()->shortcutsButton());
  EXPECT_EQ(toggled, 1);
  // The route may be gone already or still be in its closing transition; both count as closed.
  auto* route = window->findChild<DialogRoute*>();
  EXPECT_TRUE(!route || route->isClosing()) << "the help closed";
}

TEST_F(HelpTest, TheReportButtonOnlyWhenABugReportCanBeMade) {
  HelpPanelOptions o = options(english);
  HelpPanel* help = openHelp(o);
  tap(help->tab(HelpTopic::problems));
  EXPECT_EQ(help->page()->reportButton(), nullptr);
  int reports = 0;
  o.report = [&] { ++reports; };
  // The pointer is set anew because the second frame takes the place of the first.
  help = openHelp(o);
  tap(help->tab(HelpTopic::problems));
  ASSERT_NE(help->page()->reportButton(), nullptr);
  EXPECT_EQ(help->page()->reportButton()->text(), "Report a problem");
  tap(help->page()->reportButton());
  EXPECT_EQ(reports, 1);
}

// Compares file names only: section('/', -1) turns ":/assets/quvrel/help/layers.webp" into
// "layers.webp". The names come in the order findChildren gives.
QStringList screenshotAssets(const HelpPanel* help) {
  QStringList assets;
  for (const HelpScreenshot* s : help->page()->findChildren<HelpScreenshot*>()) assets << s->asset().section('/', -1);
  return assets;
}

// The dark palette shows the studio's dark picture on the drawing page and the same pictures as the
// light palette everywhere else; a picture that is missing leaves the rest of the page shown.
TEST_F(HelpTest, DarkPicksTheDarkStudioAndAMissingPictureFailsInItsBoxOnly) {
  HelpPanel* help = openHelp(options(english));
  tap(help->tab(HelpTopic::drawing));
  EXPECT_EQ(screenshotAssets(help), QStringList({"studio.webp", "brushes.webp", "layers.webp"}));
  setAppearance({.dark = true});
  settle();
  EXPECT_EQ(help->topic(), HelpTopic::drawing) << "the palette keeps the topic";
  EXPECT_EQ(screenshotAssets(help), QStringList({"studio-dark.webp", "brushes.webp", "layers.webp"}));
  tap(help->tab(HelpTopic::pages));
  EXPECT_EQ(screenshotAssets(help), QStringList({"album.webp", "effects.webp"}));

  tap(help->tab(HelpTopic::drawing));
  const auto shots = help->page()->findChildren<HelpScreenshot*>();
  ASSERT_EQ(shots.size(), 3);
  EXPECT_TRUE(shots[0]->hasPicture()) << "the committed picture decodes";
  // Compared with whether the file exists, so the check holds with the picture and without it.
  // Either way its box stays visible, and so do the eight rows of the page.
  EXPECT_EQ(shots[2]->hasPicture(), QFile::exists(QStringLiteral(":/assets/quvrel/help/layers.webp")));
  for (const HelpScreenshot* shot : shots) EXPECT_TRUE(shot->isVisible());
  EXPECT_EQ(help->page()->findChildren<HelpItemRow*>().size(), 8);
  for (const HelpItemRow* row : help->page()->findChildren<HelpItemRow*>()) EXPECT_TRUE(row->isVisible());
}

// The picture covers its 1.6 frame: a square one is cropped, and every corner of the frame's
// inside is the picture's colour, never the frame's.
TEST_F(HelpTest, AScreenshotOfAnotherShapeIsCroppedNeverLetterBoxed) {
  const QString path = QDir(freshDir(QStringLiteral("shot"))).filePath(QStringLiteral("square.png"));
  QImage square(300, 300, QImage::Format_RGB32);
  square.fill(QColor(200, 30, 30));
  ASSERT_TRUE(square.save(path));
  HelpScreenshot shot(path, QStringLiteral("A square"));
  // 480 wide at 1.6 gives a height of 300.
  shot.resize(480, shot.heightForWidth(480));
  EXPECT_EQ(HelpScreenshot::frameRect(480), QRectF(0, 0, 480, 300));
  const QImage grabbed = shot.grab().toImage();
  const double r = grabbed.devicePixelRatio();
  // Four points 12 inside the corners, and one near the middle of the top edge. A square fitted
  // whole into 480 by 300 would cover only x from 90 to 390 and leave the four corners in the
  // frame's colour. Covering the frame, it is 480 by 480 and loses 180 of its height.
  for (const QPointF corner : {QPointF(12, 12), QPointF(468, 12), QPointF(12, 288), QPointF(468, 288), QPointF(240, 4)}) {
    // The grabbed picture is in device pixels: at a ratio of 2 the point (12, 12) is read at (24,
    // 24).
    const QColor c = grabbed.pixelColor((corner * r).toPoint());
    EXPECT_GT(c.red(), 150) << corner.x() << "," << corner.y();
    EXPECT_LT(c.green(), 80) << corner.x() << "," << corner.y();
  }
}

// Below a window of 760 (less than 720 left inside the 40 margin) the topics are chips above the
// page and the footer has no "done".
TEST_F(HelpTest, ChipsAndNoDoneBelowSevenHundredTwentyInsideTheMargin) {
  // The limit is tested on both sides: a window of 759 leaves 719 and is narrow, 760 leaves 720
  // and is wide.
  struct Case {
    int window;
    bool wide;
  } cases[] = {{759, false}, {760, true}, {1600, true}, {420, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    HelpPanel* help = openHelp(options(english), QSize(c.window, 900));
    EXPECT_EQ(help->isWide(), c.wide);
    // Only one of the two forms exists at a time, and asking for a part of the other gives null.
    EXPECT_EQ(help->tab(HelpTopic::start) != nullptr, c.wide);
    EXPECT_EQ(help->chip(HelpTopic::start) != nullptr, !c.wide);
    EXPECT_EQ(help->doneButton() != nullptr, c.wide);
    EXPECT_TRUE(help->askButton()->isVisible());
    EXPECT_TRUE(help->contactButton()->isVisible());
    if (!c.wide) {
      tap(help->chip(HelpTopic::lettering));
      EXPECT_EQ(help->page()->topic(), HelpTopic::lettering);
      EXPECT_TRUE(help->chip(HelpTopic::lettering)->isSelected());
      EXPECT_FALSE(help->chip(HelpTopic::start)->isSelected());
    }
  }
  // Growing the window brings the tabs back on the same topic.
  HelpPanel* help = openHelp(options(english), QSize(700, 900));
  tap(help->chip(HelpTopic::export_));
  // The same frame is fitted again, so unlike a new opening this must keep the topic.
  frame->fitTo(QSize(1200, 900));
  settle();
  EXPECT_TRUE(help->isWide());
  ASSERT_NE(help->tab(HelpTopic::export_), nullptr);
  EXPECT_TRUE(help->tab(HelpTopic::export_)->isSelected());
  EXPECT_EQ(help->page()->topic(), HelpTopic::export_);
}

// What the window shows under the chip row and the tab column is the dialog's surface: nothing
// of the screen behind the dialog stays there.
TEST_F(HelpTest, TheTopicsLieOnTheDialogNotOnWhatIsBehindIt) {
  // One width for the chips and one for the tabs.
  for (const int width : {700, 1400}) {
    SCOPED_TRACE(width);
    QWidget behind;
    // A pure red window turns any gap in the dialog into a pixel that is easy to tell.
    behind.setAutoFillBackground(true);
    QPalette red = behind.palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    behind.setPalette(red);
    behind.resize(width, 900);
    behind.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
    startDetached(openHelpDialog(&behind, options(english)));
    // Waits until the opening transition is over, because a dialog still fading in would let the
    // red through.
    QTest::qWait(DialogRoute::kTransitionMs + 100);
    settle();
    auto* help = behind.findChild<HelpPanel*>();
    ASSERT_NE(help, nullptr);
    QWidget* first = help->isWide() ? static_cast<QWidget*>(help->tab(HelpTopic::start)) : help->chip(HelpTopic::start);
    ASSERT_NE(first, nullptr);
    // Beside the first chip, or under the last tab.
    const QPoint probe = help->isWide() ? first->mapTo(&behind, QPoint(first->width() / 2, first->height() * 10))
                                        : first->mapTo(&behind, QPoint(first->width() + 4, first->height() / 2));
    // Taken from the screen and not from the widget, so it is what is really shown; this is why
    // the window had to be exposed first. The probe is scaled to device pixels as well.
    const QImage shown = behind.screen()->grabWindow(behind.winId()).toImage();
    const QColor colour = shown.pixelColor((QPointF(probe) * shown.devicePixelRatio()).toPoint());
    EXPECT_NE(colour, QColor(255, 0, 0)) << probe.x() << "," << probe.y();
    // Dimmed red is no longer equal to pure red and would pass the check above. A colour such as
    // (128, 0, 0) fails here, its red and green being 128 apart, while a near-grey surface passes.
    EXPECT_LT(std::abs(colour.red() - colour.green()), 40) << "the light surface, not the dimmed window";
  }
}

TEST(ShortcutTexts, PlaceholdersEllipsesAndKeyNames) {
  const UiText french = UiText::load(QLocale(QLocale::French));
  // The first table is the drawing one, the second the app's. key_space is there but empty and
  // key_wheel is absent; both must fall back to the French words "Espace" and "molette".
  const UiText bare(QStringLiteral("fr"), {{"key_space", ""}}, {{"menu_new_project", "Nouveau projet…"}, {"menu_open", "Ouvrir..."}});
  // Only the single ellipsis character at the very end of a label is dropped; three typed points
  // and an ellipsis inside the text stay. The studio's rows are picked by index, 2 and 28, so a
  // row inserted before either one shifts these cases.
  struct Case {
    const char* name;
    QString shown;
    const char* expected;
  } cases[] = {
      {"Shift in French", formatShortcutKeys(french, "Ctrl+{shift}+N"), "Ctrl+Maj+N"},
      {"every placeholder", formatShortcutKeys(french, "{space} {wheel} {delete} {esc}"), "Espace molette Suppr Échap"},
      {"space, no table text", formatShortcutKeys(bare, "{space}"), "Espace"},
      {"wheel, no table text", formatShortcutKeys(bare, "Ctrl + {wheel}"), "Ctrl + molette"},
      {"other text as written", formatShortcutKeys(french, "Alt+← · Alt+→"), "Alt+← · Alt+→"},
      {"a final ellipsis goes", shortcutLabelText(bare, {"menu_new_project", {}, true}), "Nouveau projet"},
      {"three points stay", shortcutLabelText(bare, {"menu_open", {}, true}), "Ouvrir..."},
      {"ellipsis only at the end", dropTrailingEllipsis("1 … 9"), "1 … 9"},
      {"size in the help", shortcutRowLabel(bare, helpShortcutRows(HelpShortcutTable::studio)[2]), "Épaisseur"},
      {"two labels", shortcutRowLabel(french, helpShortcutRows(HelpShortcutTable::studio)[28]), "Case précédente · Case suivante"},
      {"card: no plus", shortcutLabel("[  ]", french), "[  ]"},
      {"card: space, no table text", shortcutLabel("Space", bare), "Espace"},
      {"card: shift", shortcutLabel("Shift+T", french), "Maj+T"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, QString::fromUtf8(c.expected)) << c.name;
  // The sizes are fixed on purpose: 16, 31 and 6 rows. Whoever adds or removes a shortcut has to
  // change the number here too.
  EXPECT_EQ(helpShortcutRows(HelpShortcutTable::general).size(), 16);
  EXPECT_EQ(helpShortcutRows(HelpShortcutTable::studio).size(), 31);
  EXPECT_EQ(helpShortcutRows(HelpShortcutTable::page).size(), 6);
}

TEST(ShortcutTexts, EveryDescriptionOfATableStartsAtTheSameDistance) {
  // At a width of 600 the descriptions start at 200 and the key caps end by 190, which leaves at
  // least 10 between them. The third key text is too long for that space, so its cap has to be
  // held back instead of pushing its description along.
  const ShortcutTableGeometry g =
      shortcutTableGeometry("Everywhere", {{"F1", "Help"}, {"Ctrl+Shift+Z · Ctrl+Y", "Redo"}, {"A very long key text that does not fit", "x"}}, 600);
  ASSERT_EQ(g.descriptions.size(), 3);
  for (const QRectF& d : g.descriptions) EXPECT_EQ(d.left(), 200);
  for (const QRectF& cap : g.keyCaps) EXPECT_LE(cap.right(), 190);
  EXPECT_LT(g.keyCaps[0].width(), g.keyCaps[1].width());
  EXPECT_EQ(g.rows[1].top(), g.rows[0].bottom());
}

// The shortcut card writes the workspace's own keys in the language, in its fifteen rows.
TEST_F(HelpTest, TheShortcutCardShowsTheWorkspaceKeysInTheLanguage) {
  // Has neither table filled, so each label must come from the default its row brings.
  const UiText noSize(QStringLiteral("fr"), {}, {});
  ShortcutCheatSheet card([this] { return french; }, shortcutCardRows());
  ASSERT_EQ(card.rows().size(), 15u);
  QStringList keys;
  for (const ShortcutCardRowView* row : card.rows()) keys << row->keys();
  // Only the words change with the language: Shift becomes "Maj" and Space becomes "Espace", while
  // signs, digits and letters stay as they are.
  EXPECT_EQ(keys, QStringList({"B", "E", "T", "Maj+T", "[  ]", "1 … 9", "Ctrl+Z", "Ctrl+Maj+Z", "Espace", "molette", "0", "C",
                               "L", "N", "Tab"}));
  EXPECT_EQ(card.title()->text(), "Raccourcis clavier");
  EXPECT_EQ(card.rows()[1]->label(), "Gomme / reprendre le pinceau");
  ShortcutCheatSheet bare([noSize] { return noSize; }, shortcutCardRows());
  EXPECT_EQ(bare.rows()[4]->label(), "Taille") << "the card's own French default";
  // Keys wider than their column push the label along instead of being cut.
  const UiText german = UiText::load(QLocale(QLocale::German));
  ShortcutCheatSheet wide([german] { return german; }, shortcutCardRows());
  // Row 7 is the one written "Ctrl+Maj+Z" in French. Row 0, with its single letter, keeps its
  // label at the column, so a long key moves its own row and not the whole card.
  const ShortcutCardRowView* redo = wide.rows()[7];
  EXPECT_EQ(redo->keys(), "Strg+Umschalt+Z");
  EXPECT_GT(redo->labelLeft(), ShortcutCardRowView::kKeyColumn);
  EXPECT_EQ(wide.rows()[0]->labelLeft(), ShortcutCardRowView::kKeyColumn);
}

TEST_F(HelpTest, AMissingTipShowsEmptyNotItsKeyAndTheButtonsRunTheirHooks) {
  // "aide_stab" has a text but no title, and the title of "aide_vue" is there but empty. Both
  // titles must show as nothing, whereas the popover's own heading and button, missing here too,
  // fall back to French.
  const UiText partial(QStringLiteral("fr"), {{"aide_stab", "Lisse le trait."}, {"aide_vue_t", ""}}, {});
  QStringList calls;
  // The hooks stand in the order texts, close, shortcuts, full help. The last one is left empty.
  StudioHelpPopover popover({[partial] { return partial; }, [&] { calls << "close"; }, [&] { calls << "shortcuts"; }, {}});
  ASSERT_EQ(popover.tips().size(), 11u);
  EXPECT_EQ(popover.tips()[3]->title(), "") << "not \"aide_stab_t\"";
  EXPECT_EQ(popover.tips()[3]->text(), "Lisse le trait.");
  EXPECT_EQ(popover.tips()[9]->title(), "") << "an empty entry";
  EXPECT_EQ(popover.tips()[0]->text(), "");
  EXPECT_EQ(popover.title()->text(), "Aide");
  EXPECT_EQ(popover.fullHelpButton(), nullptr) << "without the hook, no button for it";
  EXPECT_EQ(popover.shortcutsButton()->text(), "Raccourcis clavier");
  // Given its size and shown first, so that the tap finds the button laid out.
  popover.resize(popover.sizeHint());
  popover.show();
  tap(popover.shortcutsButton());
  EXPECT_EQ(calls, QStringList({"shortcuts"}));

  StudioHelpPopover full({[this] { return english; }, [&] { calls << "close"; }, {}, [&] { calls << "help"; }});
  ASSERT_NE(full.fullHelpButton(), nullptr);
  EXPECT_EQ(full.tips()[3]->title(), "A steadier line");
  full.resize(full.sizeHint());
  full.show();
  calls.clear();
  tap(full.fullHelpButton());
  // The full help closes the popover before it opens, whereas the shortcuts button above ran its
  // own hook alone.
  EXPECT_EQ(calls, QStringList({"close", "help"}));
}

// For "app" and "de" this reads ":/assets/i18n/app.de.json". A file that cannot be opened gives an
// empty object, which the caller reports once for the language and not once for each key.
QJsonObject table(const QString& name, const QString& code) {
  QFile file(QStringLiteral(":/assets/i18n/%1.%2.json").arg(name, code));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Every text the help, the studio's help and shortcut card and the welcome show is in all five
// languages, each in the table it is read from.
TEST(HelpTexts, EveryKeyInAllFiveTables) {
  // Keys are gathered from the functions that hold the help's blocks, shortcut rows and tips, so a
  // new one is checked without a change here. Those written out by hand have no such list and must
  // be added by hand.
  QStringList app, drawing;
  // A label that brings its own French default is looked up in the drawing table, any other in the
  // app's.
  const auto label = [&](const ShortcutLabelKey& l) { (l.french.isEmpty() ? app : drawing) << l.key; };
  app << "help_title" << "help_ask" << "help_contact" << "done" << "close" << "help_more" << "help_keys_panel"
      << "bug_report_button" << "help_key_shift" << "help_key_delete" << "help_key_esc" << "help_intro" << "help_full";
  drawing << "help" << "shortcuts" << "key_space" << "key_wheel";
  for (const HelpTopic topic : enumValues<HelpTopic>()) {
    app << helpTopicTitleKey(topic) << helpTopicSubtitleKey(topic);
    for (const HelpBlock& b : helpTopicBlocks(topic)) {
      // Action blocks add no key. An item needs a second one, its key with "_t" for the title, and
      // a shortcut table needs the labels of all its rows besides its own key.
      if (b.kind == HelpBlock::Kind::action) continue;
      app << b.key;
      if (b.kind == HelpBlock::Kind::item) app << b.key + "_t";
      if (b.kind == HelpBlock::Kind::shortcutTable)
        for (const ShortcutRow& row : helpShortcutRows(b.table))
          for (const ShortcutLabelKey& l : row.label) label(l);
    }
  }
  for (const ShortcutCardRow& row : shortcutCardRows()) label(row.label);
  for (const StudioHelpTip& tip : studioHelpTips()) drawing << tip.key << tip.key + "_t";
  app << "hello_eyebrow" << "hello_title" << "hello_nothing" << "hello_nothing_more" << "hello_yours" << "hello_yours_more"
      << "hello_bugs" << "hello_bugs_more" << "settings_bug_ask" << "settings_bug_always" << "settings_bug_never"
      << "hello_privacy" << "hello_start";
  for (const QString& code : UiText::supportedLanguages()) {
    const QJsonObject appTable = table("app", code), drawingTable = table("dessin", code);
    ASSERT_FALSE(appTable.isEmpty()) << code.toStdString();
    // An absent key, an empty text and a value that is not a string all give an empty string here,
    // so each of them fails.
    for (const QString& key : app)
      EXPECT_FALSE(appTable.value(key).toString().isEmpty()) << code.toStdString() << " app: " << key.toStdString();
    for (const QString& key : drawing)
      EXPECT_FALSE(drawingTable.value(key).toString().isEmpty()) << code.toStdString() << " drawing: " << key.toStdString();
  }
  // Written for each language, not copied from one: the English and French pages differ.
  EXPECT_NE(table("app", "en").value("help_start_1"), table("app", "fr").value("help_start_1"));
}

// The welcome: three points, the policy chips stored the moment one is tapped, no close control
// and no dismissal beside it; only the start button closes it, storing that the user was greeted.
TEST_F(HelpTest, WelcomeStoresThePolicyAtOnceAndOnlyStartClosesIt) {
  // Written to the file and then loaded, so the unknown value comes in the way a stored one does.
  writeFile(preferences->filePath(), R"({"bugReports":"sometimes"})");
  load();
  startDetached(showWelcomeDialog(window.get(), english, [] { return QString::fromLatin1(kBase); }));
  settle();
  auto* welcome = window->findChild<WelcomeScreen*>();
  ASSERT_NE(welcome, nullptr);
  ASSERT_NE(welcome->chip("ask"), nullptr);
  EXPECT_TRUE(welcome->chip("ask")->isSelected()) << "an unknown policy reads as ask";
  EXPECT_EQ(welcome->chip("never")->label(), "Never");
  auto* dialog = window->findChild<AppDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->header()->hasCloseButton());

  tap(welcome->chip("never"));
  EXPECT_EQ(preferences->values().bugReports, "never");
  EXPECT_TRUE(welcome->chip("never")->isSelected());
  EXPECT_FALSE(welcome->chip("ask")->isSelected());
  // The value in memory changes at once, but the file is written from a queue, so it is read only
  // after the wait.
  waitForQueuedWrites();
  EXPECT_TRUE(QString::fromUtf8(readFile(preferences->filePath())).contains(R"("bugReports":"never")"))
      << "stored before start is pressed";

  auto* route = window->findChild<DialogRoute*>();
  ASSERT_NE(route, nullptr);
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::keyClick(route, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(route->isClosing()) << "neither a tap beside it nor Escape";

  tap(labelled<SecondaryButton>(dialog, "Privacy"));
  EXPECT_EQ(opened, QStringList({"https://help.example.test/privacy"}));
  EXPECT_FALSE(route->isClosing());
  // Choosing a policy or reading the privacy page is not being greeted; only the start button
  // stores that.
  EXPECT_FALSE(preferences->values().greeted);

  tap(labelled<PrimaryButton>(dialog, "Let’s draw"));
  EXPECT_TRUE(preferences->values().greeted);
  // Read straight after the tap, while the route is still in its closing transition.
  EXPECT_TRUE(route->isClosing());
}

}  // namespace
}  // namespace quvrel::test
