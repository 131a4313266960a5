// The cast and story screens over the real engine: edits reach the project at each change, saves
// follow the last one, and outside pictures that cannot be shown add nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QtEndian>

#include <memory>

#include "await_task.h"
#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "base/async.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/clamped_text.h"
#include "kit/dialog_route.h"
#include "kit/icon_button.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/popup_menu.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "pages/cast_entry_list.h"
#include "pages/cast_screen.h"
#include "pages/story_screen.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// Gives each test a new project file, journal and manual clock, over one engine shared by the
// whole process. Screens are made by the tests themselves and write to the same project handle, so
// a test can change something on the screen and read it back through the engine, or the other way
// round.
class StoryCastScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine is started once per process; another suite in the same program may already have
    // done it.
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }

  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    // Installed before any screen is made, so that the save delay ends when a test calls
    // clock.advance and not after real waiting.
    scopedClock = std::make_unique<ScopedClock>(clock);
    path = freshDir(QStringLiteral("album")) + QStringLiteral("/Renard.qvx");
    PageFormat format;
    format.width = 210;
    format.height = 297;
    format.dpi = 150;
    project = awaitTask(engineCreateProject(path, QStringLiteral("Renard"), QString(), format, 2,
                                            LayoutPreset{QStringLiteral("grid"), 1, 2, {}}, false));
  }

  // Undoes SetUp from the outside in: the scoped objects go before what they refer to, and the
  // journal's writes are finished before it is destroyed. Screens must be gone by now, which holds
  // as they are locals of the tests.
  void TearDown() override {
    scopedClock.reset();
    scopedJournal.reset();
    journal->waitForPendingWrites();
    journal.reset();
  }

  // The save action handed to the screens. The count rises before the engine is called, so a test
  // can check it at once, without waiting for the file.
  std::function<QCoro::Task<>()> countingSave() {
    return [this]() -> QCoro::Task<> {
      ++saves;
      // Nothing captured is read after the co_await, so the save can still finish when the screen
      // that held this function has been destroyed.
      auto saving = engineSaveProject(*project);
      co_await std::move(saving);
    };
  }

  // Starts at 1200 pixels, a width at which the list and the detail show side by side; tests of
  // other widths resize it afterwards.
  std::unique_ptr<CastScreen> castScreen() {
    auto screen = std::make_unique<CastScreen>(*project, UiText(), CastScreen::Actions{{}, countingSave()});
    screen->resize(1200, 800);
    screen->show();
    return screen;
  }

  // A picture of a colour, as PNG bytes.
  static QByteArray pngOf(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
  }

  // An entry made through the engine with sheets of small pictures and the first as its face.
  quint64 entryWithSheets(const QString& name, int sheets, bool face = true) {
    const quint64 id = engineAddCastEntry(*project, QStringLiteral("character"), name, QString());
    // Four bytes a pixel: 16 × 12 × 4 = 768 bytes, all of the same value.
    QByteArray rgba(16 * 12 * 4, char(120));
    for (int i = 0; i < sheets; ++i) awaitTask(engineAddCastPicture(*project, id, 16, 12, rgba));
    // The last argument names the face by its position among the sheets. With face false, or no
    // sheets, this is skipped and the entry has no face.
    if (face && sheets > 0) engineUpdateCastEntry(*project, id, std::nullopt, std::nullopt, std::nullopt, 0);
    return id;
  }

  // Runs what is queued, then the deferred deletions, which processEvents alone leaves waiting.
  // Without the second step, widgets replaced by a refresh could still be found among the
  // children.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Visibility is judged relative to root, so a hidden ancestor inside it rules a widget out. An
  // empty name matches every widget of the type; root itself is not among the results.
  template <typename T>
  static std::vector<T*> visibleChildren(QWidget* root, const QString& name = {}) {
    std::vector<T*> out;
    for (T* w : root->findChildren<T*>(name))
      if (w->isVisibleTo(root)) out.push_back(w);
    return out;
  }

  int journalled(const QString& tag) {
    // Entries are written in the background, so the count could miss the latest ones without this
    // wait.
    journal->waitForPendingWrites();
    int count = 0;
    for (const JournalEntry& e : journal->readEntries().result()) count += e.tag == tag;
    return count;
  }

  // Declared before scopedClock, as members are destroyed in reverse order: the scoped object goes
  // before the clock it was given. The same holds for journal and scopedJournal.
  ManualClock clock;
  std::unique_ptr<ScopedClock> scopedClock;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  QString path;
  std::optional<ProjectHandle> project;
  int saves = 0;
};

// Each letter starts the save delay afresh. Three letters with 500 ms after each make 1500 ms in
// all, yet no save, because no single pause reaches 900 ms.
TEST_F(StoryCastScreens, TypingUpdatesAtEachLetterAndSavesOnceAfterTheLast) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("character")));
  // Counting starts here, so that a save made by creating the entry is not taken for one caused by
  // typing.
  saves = 0;
  auto* editor = qobject_cast<QLineEdit*>(screen->nameField()->editor());
  ASSERT_TRUE(editor);
  const QString typed = QStringLiteral("Rox");
  for (int i = 0; i < typed.size(); ++i) {
    QTest::keyClick(editor, typed.at(i).toLatin1());
    EXPECT_EQ(engineCastList(*project).at(0).name, typed.left(i + 1));
    clock.advance(std::chrono::milliseconds(500));
  }
  EXPECT_EQ(saves, 0);
  // 500 ms have already gone by since the last letter; 399 more make 899, one short of the delay,
  // and the next millisecond completes the 900.
  clock.advance(std::chrono::milliseconds(399));
  EXPECT_EQ(saves, 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(screen->savePending());
}

// The inner block ends the screen's life while the save is still waiting. The manual clock is
// never advanced, so the delay itself cannot be what triggers the save.
TEST_F(StoryCastScreens, ClosingWithASavePendingSavesAndTheCastComesBackFromTheFile) {
  {
    auto screen = castScreen();
    awaitTask(screen->createEntry(QStringLiteral("place")));
    QTest::keyClicks(qobject_cast<QLineEdit*>(screen->nameField()->editor()), QStringLiteral("Foret"));
    auto* notes = qobject_cast<QPlainTextEdit*>(screen->notesField()->editor());
    ASSERT_TRUE(notes);
    QTest::keyClicks(notes, QStringLiteral("brume"));
    ASSERT_TRUE(screen->savePending());
    // Cleared right before the screen is destroyed, so the one save counted below comes from its
    // closing.
    saves = 0;
  }
  EXPECT_EQ(saves, 1);
  // The save runs on the engine's workers; the reopened file holds the entry.
  awaitTask(engineSaveProject(*project));
  const ProjectHandle reopened = awaitTask(engineOpenProject(path));
  const QList<CastEntry> cast = engineCastList(reopened);
  ASSERT_EQ(cast.size(), 1);
  EXPECT_EQ(cast[0].name, QStringLiteral("Foret"));
  EXPECT_EQ(cast[0].text5, QStringLiteral("brume"));
  EXPECT_EQ(cast[0].kind, QStringLiteral("place"));
}

// Covers three rules of the list: creating an entry empties the filter, moves count hidden entries
// too, and names with markup are kept letter for letter.
TEST_F(StoryCastScreens, FilterMovesAndNamesShowAsTheyAre) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("object")));
  QTest::keyClicks(qobject_cast<QLineEdit*>(screen->nameField()->editor()), QStringLiteral("<img src=x>"));
  screen->toggleFilter(QStringLiteral("object"));
  awaitTask(screen->createEntry(QStringLiteral("character")));
  // Creating empties the filter and selects the new entry.
  EXPECT_TRUE(screen->kindFilter().isEmpty());
  EXPECT_EQ(screen->selectedId(), engineCastList(*project).at(1).id);
  // With an empty UiText the screen gives the message keys themselves, so the expected texts in
  // these tests are keys.
  EXPECT_EQ(screen->countText(), QStringLiteral("cast_count"));
  // Shown first among objects, the object still moves down past nothing hidden: positions count the
  // whole cast.
  screen->toggleFilter(QStringLiteral("character"));
  ASSERT_EQ(screen->filteredEntries().size(), 1);
  const CastEntry character = screen->filteredEntries().at(0);
  // One row is shown, but in the whole cast the character stands at position 1, after the hidden
  // object; moving it by -1 takes it to position 0.
  screen->moveEntry(character, -1);
  EXPECT_EQ(engineCastList(*project).at(0).id, character.id);
  screen->moveEntry(character, -1);  // already first: nothing
  EXPECT_EQ(engineCastList(*project).at(0).id, character.id);
  screen->clearFilter();
  QCoreApplication::processEvents();
  // The list paints names as plain text; the row gives the name it paints.
  EXPECT_EQ(screen->entryList()->rowName(0), QStringLiteral("cast_unnamed"));
  // The object comes second now that the character was moved ahead of it; the character was never
  // named, so row 0 gives the key for an unnamed entry.
  EXPECT_EQ(screen->entryList()->rowName(1), QStringLiteral("<img src=x>"));
}

TEST_F(StoryCastScreens, PicturesThatCannotBeShownAddNothing) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("character")));
  // A PNG head that claims 20 000 × 20 000 pixels, then random bytes.
  QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  uchar size[8];
  // PNG stores width and height with the high byte first, whatever the machine's own order.
  qToBigEndian<quint32>(20000, size);
  qToBigEndian<quint32>(20000, size + 4);
  // Lengths are passed because the bytes contain zeros, where a plain C string would end. Eight
  // bytes of size and these five make up the 13 that the header block announces; four zero bytes
  // follow where its checksum belongs.
  huge.append(reinterpret_cast<const char*>(size), 8).append("\x08\x06\0\0\0", 5).append(4, '\0');
  QByteArray noise;
  // Computed, so each run sees the same bytes: 7, 138, 18 and so on.
  for (int i = 0; i < 4096; ++i) noise.append(char((i * 131 + 7) % 251));
  int refused = 0;
  for (const QByteArray& bytes : {huge, noise}) {
    // Not awaited: the journal entry is the sign that the picture was refused, one after the first
    // bytes and two after the second. Only then is the empty sheet list worth checking.
    startDetached(screen->addSheetBytes(bytes));
    ++refused;
    ASSERT_TRUE(processEventsUntil([&] { return journalled(QStringLiteral("cast.picture")) == refused; }));
    EXPECT_TRUE(engineCastList(*project).at(0).pictures.isEmpty());
  }
  // A real picture goes in, comes back and becomes the face by its position.
  QImage picture(40, 30, QImage::Format_RGBA8888);
  picture.fill(QColor(200, 30, 40));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  awaitTask(screen->addSheetBytes(png));
  // The same bytes a second time make a second sheet; equal pictures are not merged.
  awaitTask(screen->addSheetBytes(png));
  CastEntry entry = engineCastList(*project).at(0);
  ASSERT_EQ(entry.pictures.size(), 2);
  // -1 means no face: adding sheets does not choose one.
  EXPECT_EQ(entry.value8, -1);
  screen->setFace(entry, entry.pictures[1]);
  entry = engineCastList(*project).at(0);
  EXPECT_EQ(entry.value8, qint32(entry.pictures[1]));
  EXPECT_EQ(screen->sheetCountText(entry), QStringLiteral("cast_sheet_count"));
  // The thumbnail is not there at once; it arrives while events are processed.
  ASSERT_TRUE(processEventsUntil([&] { return screen->sheetThumbnail(entry.id, entry.pictures[0]).has_value(); }));
  EXPECT_EQ(screen->sheetThumbnail(entry.id, entry.pictures[0])->size(), QSize(40, 30));
}

// Follows an entry from one file to another: made and saved in the other album, imported through
// the screen, then read again from this project's own reopened file.
TEST_F(StoryCastScreens, AnotherAlbumsCastComesOverWithItsSheetsAndStaysAfterReopening) {
  // The other album: a character with a sheet that is its face, saved.
  const QString otherPath = freshDir(QStringLiteral("other")) + QStringLiteral("/Voyage.qvx");
  PageFormat format;
  format.width = 210;
  format.height = 297;
  format.dpi = 150;
  const ProjectHandle other = awaitTask(engineCreateProject(otherPath, QStringLiteral("Voyage"), QString(), format, 1,
                                                            LayoutPreset{QStringLiteral("grid"), 1, 1, {}}, false));
  const quint64 fox = engineAddCastEntry(other, QStringLiteral("character"), QStringLiteral("<img src=x>"), QString());
  // 4 × 5 pixels of four bytes, 80 bytes in all; the odd size lets the last check recognise this
  // picture.
  QByteArray pixels(4 * 5 * 4, '\x7f');
  awaitTask(engineAddCastPicture(other, fox, 4, 5, pixels));
  engineUpdateCastEntry(other, fox, std::nullopt, std::nullopt, std::nullopt, 0);
  // The library is read from the file, not from the open handle, so the entry must be saved before
  // it can be found there.
  awaitTask(engineSaveProject(other));
  const AlbumLibrary library = awaitTask(engineReadAlbumLibrary(otherPath));
  ASSERT_EQ(library.entries.size(), 1);
  EXPECT_EQ(library.text2, QStringLiteral("Voyage"));

  auto screen = castScreen();
  saves = 0;
  // The ids in the list are those of the other album. The imported entry is looked up afterwards
  // by its place in this cast, not by fox.
  const std::optional<CastImportCounts> counts = awaitTask(screen->importFrom(otherPath, {fox}));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->imported, 1u);
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(screen->entries().size(), 1);
  EXPECT_EQ(screen->selectedId(), screen->entries().at(0).id);
  // Again: already here by its uid.
  EXPECT_EQ(awaitTask(screen->importFrom(otherPath, {fox})), (CastImportCounts{0, 1, 0}));
  // The screen goes before the explicit save, which is awaited so that the file is complete when
  // it is reopened.
  screen.reset();
  awaitTask(engineSaveProject(*project));
  const ProjectHandle reopened = awaitTask(engineOpenProject(path));
  const QList<CastEntry> cast = engineCastList(reopened);
  ASSERT_EQ(cast.size(), 1);
  EXPECT_EQ(cast[0].name, QStringLiteral("<img src=x>"));
  // The key is carried over unchanged, while the face below is compared with this project's own
  // picture number.
  EXPECT_EQ(cast[0].key, library.entries[0].key);
  ASSERT_EQ(cast[0].pictures.size(), 1);
  EXPECT_EQ(cast[0].value8, qint32(cast[0].pictures[0]));
  const std::optional<QByteArray> sheet = awaitTask(engineCastSheet(reopened, cast[0].id, qint32(cast[0].pictures[0])));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(QImage::fromData(*sheet).size(), QSize(4, 5));
}

// The one text field edits whichever line was added last, so "Un" goes to the first line and
// "Deux" to the second.
TEST_F(StoryCastScreens, StoryLinesAreWrittenReorderedAndSaved) {
  const QList<PageInfo> pages = engineProjectInfo(*project).pages;
  auto screen = std::make_unique<StoryScreen>(*project, UiText(), StoryScreen::Actions{{}, countingSave(), {}});
  screen->resize(1000, 800);
  screen->show();
  EXPECT_EQ(screen->lineCountText(), QStringLiteral("line_count"));
  screen->addLine(pages[0]);
  auto* field = screen->lineField()->editor();
  QTest::keyClicks(field, QStringLiteral("Un"));
  screen->addLine(pages[0]);
  QTest::keyClicks(field, QStringLiteral("Deux"));
  saves = 0;
  // Long enough for the full 900 ms delay; edits to both lines end in a single save.
  clock.advance(std::chrono::milliseconds(900));
  EXPECT_EQ(saves, 1);
  QList<StoryLine> lines = screen->lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].text, QStringLiteral("Un"));
  EXPECT_EQ(lines[1].text, QStringLiteral("Deux"));
  // The first line cannot move up; the second can.
  screen->moveLine(lines[0], -1);
  EXPECT_EQ(screen->lines().at(0).text, QStringLiteral("Un"));
  // lines is still the list read before any move, so lines[1] is "Deux" whatever the order is now.
  screen->moveLine(lines[1], -1);
  EXPECT_EQ(screen->lines().at(0).text, QStringLiteral("Deux"));
  EXPECT_EQ(lineLettering(screen->lines().at(0), {}), LineLettering::toLetter);
  // Lettered texts are looked up by the line's text2. "  Deux " counts as equal to "Deux" because
  // outer spaces are ignored, "Une" differs from "Un" and so is changed, and a line missing from
  // the table is still to letter.
  QHash<QString, NamedIdEntry> lettered;
  lettered.insert(lines[1].text2, NamedIdEntry{lines[1].text2, 1, QStringLiteral("  Deux ")});
  lettered.insert(lines[0].text2, NamedIdEntry{lines[0].text2, 2, QStringLiteral("Une")});
  EXPECT_EQ(lineLettering(lines[1], lettered), LineLettering::lettered);
  EXPECT_EQ(lineLettering(lines[0], lettered), LineLettering::changed);
  // Leaving with words still unsaved saves them.
  QTest::keyClicks(field, QStringLiteral("!"));
  saves = 0;
  screen.reset();
  EXPECT_EQ(saves, 1);
  // The second page was given no lines, so there is nothing to split and the result is 0.
  EXPECT_EQ(engineSplitStory(*project, pages[1].id), 0u);
}

// Each row sets a width and a cast, then checks which parts show. At 1200 the top bar is the wide
// one; at 850 it is compact with both panes kept; at 700 there is room for one pane, the list or
// the detail.
TEST_F(StoryCastScreens, WidthPicksTheTopBarAndWhatTheBodyShows) {
  struct Case {
    const char* name;
    int width;
    int entries;
    // False with entries present means that the test itself goes back to the list; the screen
    // opens with an entry selected.
    bool selected;
    bool compact, list, detail, empty;
  } cases[] = {
      {"wide, empty cast", 1200, 0, false, false, true, false, true},
      {"wide, an entry", 1200, 1, true, false, true, true, false},
      {"compact, an entry", 850, 1, true, true, true, true, false},
      {"narrow, empty cast", 700, 0, false, true, false, false, true},
      {"narrow, an entry selected", 700, 1, true, true, false, true, false},
      {"narrow, back to the list", 700, 2, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one project, so the entries of the row before are removed first. The loop
    // runs over the list as returned before the first deletion.
    for (const CastEntry& e : engineCastList(*project)) engineDeleteCastEntry(*project, e.id);
    for (int i = 0; i < c.entries; ++i) engineAddCastEntry(*project, QStringLiteral("character"), QStringLiteral("E"), QString());
    auto screen = castScreen();
    screen->resize(c.width, 700);
    settle();
    if (!c.selected && c.entries > 0) {
      // At 700 the detail covers the list, and this button is the way back to it.
      auto buttons = visibleChildren<SecondaryButton>(screen.get(), QStringLiteral("backToList"));
      ASSERT_EQ(buttons.size(), 1u);
      QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(10, 10));
      settle();
    }
    EXPECT_EQ(screen->compact(), c.compact);
    // The two compact buttons and the wide bar's own button exclude each other, so exactly one set
    // is visible at any width.
    EXPECT_EQ(visibleChildren<IconButton>(screen.get(), QStringLiteral("newCompact")).size(), c.compact ? 1u : 0u);
    EXPECT_EQ(visibleChildren<IconButton>(screen.get(), QStringLiteral("backCompact")).size(), c.compact ? 1u : 0u);
    EXPECT_EQ(visibleChildren<SecondaryButton>(screen.get(), QStringLiteral("new_object")).size(), c.compact ? 0u : 1u);
    EXPECT_EQ(screen->entryList()->isVisibleTo(screen.get()), c.list);
    EXPECT_EQ(screen->nameField()->isVisibleTo(screen.get()), c.detail);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("castEmpty"))->isVisibleTo(screen.get()), c.empty);
    if (c.list && c.entries == 0) EXPECT_TRUE(screen->entryList()->shownEntries().isEmpty());
  }
}

// Opens the menu of the compact bar, picks an entry by keyboard, and then checks that the wide
// layout refuses to open it.
TEST_F(StoryCastScreens, TheCompactNewButtonOffersTheThreeKinds) {
  QWidget window;
  window.resize(850, 700);
  // Owned by window as its child, so it is not deleted here; the overlay is looked up from window
  // too.
  auto* screen = new CastScreen(*project, UiText(), CastScreen::Actions{{}, countingSave()}, &window);
  screen->resize(850, 700);
  window.show();
  settle();
  screen->toggleFilter(QStringLiteral("place"));
  screen->showNewEntryMenu();
  Overlay* overlay = Overlay::find(&window);
  ASSERT_TRUE(overlay);
  PopupMenu* menu = overlay->findChild<PopupMenu*>();
  ASSERT_TRUE(menu);
  const std::vector<MenuItem>& items = menu->panel()->items();
  ASSERT_EQ(items.size(), 3u);
  const QStringList labels = {items[0].label, items[1].label, items[2].label};
  EXPECT_EQ(labels, (QStringList{"cast_new_character", "cast_new_object", "cast_new_place"}));
  EXPECT_EQ(items[1].icon, QStringLiteral("formes"));
  // Nothing is highlighted when the menu opens: the first Down reaches the character at index 0,
  // the second the object at index 1, which Return then picks.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(processEventsUntil([&] { return engineCastList(*project).size() == 1; }));
  EXPECT_EQ(engineCastList(*project).at(0).kind, QStringLiteral("object"));
  EXPECT_EQ(screen->selectedId(), engineCastList(*project).at(0).id);
  EXPECT_TRUE(screen->kindFilter().isEmpty());
  // Wide, the button is hidden and its menu does not open.
  settle();
  // The screen is not in a layout, so it does not follow the window and is resized separately.
  window.resize(1200, 700);
  screen->resize(1200, 700);
  settle();
  screen->showNewEntryMenu();
  settle();
  // A closed menu may still exist as a child of the overlay, so visibility is checked instead of
  // absence.
  for (PopupMenu* left : overlay->findChildren<PopupMenu*>()) EXPECT_FALSE(left->isVisible());
}

// Thirty entries with a face and a last one without, of which the window can show only some. Faces
// must be asked for by the rows in view, not by the whole list.
TEST_F(StoryCastScreens, OnlyTheRowsInViewAskForTheirFaces) {
  for (int i = 0; i < 30; ++i) entryWithSheets(QStringLiteral("Entry %1").arg(i), 1);
  entryWithSheets(QStringLiteral("No face"), 1, false);
  auto screen = castScreen();
  screen->resize(1200, 420);
  settle();
  CastEntryList* list = screen->entryList();
  const QRect seen = list->visibleRegion().boundingRect();
  // Counts a partly shown row as well: a bottom edge inside the third row divides to 2, giving 3.
  const int inView = seen.bottom() / kCastRowHeight + 1;
  ASSERT_GT(inView, 1);
  ASSERT_LT(inView, 20);
  ASSERT_TRUE(processEventsUntil([&] { return screen->facesShown() >= inView; }));
  // Gives unwanted requests time to arrive; checking the upper bound straight away could pass
  // before they did.
  for (int i = 0; i < 20; ++i) settle();
  EXPECT_LE(screen->facesShown(), inView + 1);
  // Scrolled to the end, the last rows' faces come in; the entry without a face asks for none.
  auto* scroll = qobject_cast<QAbstractScrollArea*>(list->parentWidget()->parentWidget());
  ASSERT_TRUE(scroll);
  // Jumps straight to the end, so the rows in between are never in view.
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  settle();
  const CastEntry last = list->shownEntries().at(29);
  // Faces from both ends of the list add up. With 6 rows in view at least 10 are expected: the 6
  // at the top and 4 more, since one row at the end has no face.
  ASSERT_TRUE(processEventsUntil([&] { return screen->facesShown() >= 2 * inView - 2; }));
  EXPECT_EQ(list->rowName(30), QStringLiteral("No face"));
  EXPECT_EQ(last.name, QStringLiteral("Entry 29"));
  // Below 30 proves that the rows skipped by the jump did not ask.
  EXPECT_LT(screen->facesShown(), 30);
}

// Three entries cover the ends of the range: none, one, and as many sheets as the engine allows.
// The tile for adding a sheet is gone only at the limit.
TEST_F(StoryCastScreens, SheetsShowTheirFaceCountAndRoomLeft) {
  const quint64 one = entryWithSheets(QStringLiteral("One"), 1, false);
  const quint64 full = entryWithSheets(QStringLiteral("Full"), int(engineCastSheetLimit()), false);
  const quint64 none = entryWithSheets(QStringLiteral("None"), 0, false);
  auto screen = castScreen();
  struct Case {
    const char* name;
    quint64 id;
    QString count;
    // Whether the tile for adding is still offered. The count text has a key of its own for
    // exactly one sheet; zero uses the same key as many.
    bool addTile;
  } cases[] = {{"one sheet", one, "cast_sheet_count_one", true},
               {"most sheets", full, "cast_sheet_count", false},
               {"no sheet", none, "cast_sheet_count", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->selectEntry(c.id);
    settle();
    auto counts = visibleChildren<TextView>(screen.get(), QStringLiteral("sheetCount"));
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0]->text(), c.count);
    EXPECT_EQ(visibleChildren<QWidget>(screen.get(), QStringLiteral("addSheet")).size(), c.addTile ? 1u : 0u);
  }
  // Choosing a face moves the 2 px frame and disables that sheet's button.
  screen->selectEntry(full);
  settle();
  EXPECT_TRUE(visibleChildren<QWidget>(screen.get(), QStringLiteral("faceSheet")).empty());
  // Position 1 is "Full", the second entry made above.
  CastEntry entry = engineCastList(*project).at(1);
  screen->setFace(entry, entry.pictures[2]);
  settle();
  // Fetched without a name so that plain and face sheets stay in one sequence; two searches by
  // name would lose the position that frames[2] relies on.
  auto tiles = visibleChildren<QWidget>(screen.get());
  std::vector<QWidget*> frames;
  for (QWidget* w : tiles)
    if (w->objectName() == QStringLiteral("sheet") || w->objectName() == QStringLiteral("faceSheet")) frames.push_back(w);
  ASSERT_EQ(frames.size(), size_t(engineCastSheetLimit()));
  EXPECT_EQ(frames[2]->objectName(), QStringLiteral("faceSheet"));
  auto faceButtons = visibleChildren<IconButton>(screen.get(), QStringLiteral("setFace"));
  ASSERT_EQ(faceButtons.size(), frames.size());
  EXPECT_FALSE(faceButtons[2]->isActionEnabled());
  EXPECT_TRUE(faceButtons[0]->isActionEnabled());
}

// One line is put on the first page and none elsewhere, so the first block must count one line and
// the others must say they are empty.
TEST_F(StoryCastScreens, PageBlocksTellWhatEachPageHolds) {
  const QList<PageInfo> pages = engineProjectInfo(*project).pages;
  ASSERT_GE(pages.size(), 2);
  engineAddStoryLine(*project, pages[0].id, QStringLiteral("speech"), QStringLiteral("Bonjour"));
  StoryScreen screen(*project, UiText(), StoryScreen::Actions{{}, countingSave(), {}});
  screen.resize(1000, 800);
  screen.show();
  settle();
  QStringList headings, counts;
  for (auto* h : visibleChildren<ClampedTextView>(&screen, QStringLiteral("pageHeading"))) headings << h->text();
  for (auto* c : visibleChildren<TextView>(&screen, QStringLiteral("pageCount"))) counts << c->text();
  ASSERT_EQ(headings.size(), pages.size());
  for (int i = 0; i < pages.size(); ++i)
    EXPECT_EQ(headings[i], pages[i].cover ? QStringLiteral("album_cover") : QStringLiteral("album_page"));
  EXPECT_EQ(counts[0], QStringLiteral("line_count_one"));
  EXPECT_EQ(counts[1], QStringLiteral("story_page_empty"));
  auto none = visibleChildren<TextView>(&screen, QStringLiteral("pageNoLines"));
  // One such text for each page except the first, which holds the line.
  ASSERT_EQ(none.size(), size_t(pages.size() - 1));
  EXPECT_EQ(none[0]->text(), QStringLiteral("story_page_none"));
  EXPECT_TRUE(visibleChildren<SecondaryButton>(&screen, QStringLiteral("splitStory")).empty());

  // Deleting the line being edited empties the field and leaves no line edited.
  const StoryLine line = screen.lines().at(0);
  screen.selectLine(line.id);
  EXPECT_EQ(screen.lineField()->text(), QStringLiteral("Bonjour"));
  // Not awaited yet: the task waits for the answer to its dialog, and the click that gives it
  // comes further down. Awaiting here would never end.
  auto deleting = screen.confirmDeleteLine(line);
  settle();
  Overlay* overlay = Overlay::find(&screen);
  ASSERT_TRUE(overlay);
  PrimaryButton* yes = nullptr;
  // The dialog's button is recognised by its message key, as there are no translations.
  for (auto* b : overlay->findChildren<PrimaryButton*>())
    if (b->options().label == QStringLiteral("delete")) yes = b;
  ASSERT_TRUE(yes);
  QTest::mouseClick(yes, Qt::LeftButton, {}, QPoint(10, 10));
  awaitTask(std::move(deleting));
  EXPECT_TRUE(screen.lines().isEmpty());
  EXPECT_FALSE(screen.editedLine().has_value());
  EXPECT_TRUE(screen.lineField()->text().isEmpty());
}

TEST_F(StoryCastScreens, TheSpeakerMenuOffersTheCastAndTicksTheSpeaker) {
  engineAddCastEntry(*project, QStringLiteral("place"), QString(), QString());
  const quint64 rox = engineAddCastEntry(*project, QStringLiteral("character"), QStringLiteral("Rox"), QString());
  const PageInfo page = engineProjectInfo(*project).pages.at(0);
  engineAddStoryLine(*project, page.id, QStringLiteral("speech"), QStringLiteral("Hop"));
  StoryScreen screen(*project, UiText(), StoryScreen::Actions{{}, countingSave(), {}});
  screen.resize(1000, 800);
  screen.show();
  settle();
  // Waits by time, not by a count of event-loop turns: the screen refreshes its cards and the
  // last menu goes away in later turns, and a loaded machine needs more of them.
  const auto shownMenu = [&]() -> PopupMenu* {
    // Menus that are closing may still be children of the overlay, so only a visible one counts.
    Overlay* overlay = Overlay::find(&screen);
    if (!overlay) return nullptr;
    for (PopupMenu* menu : overlay->findChildren<PopupMenu*>())
      if (menu->isVisible()) return menu;
    return nullptr;
  };
  const auto openMenu = [&]() -> PopupMenu* {
    std::vector<QWidget*> chips;
    const bool ready = processEventsUntil([&] {
      settle();
      // Fetched again on every turn, because settle can delete the chips found before and leave
      // their pointers dangling. One chip is expected for the one line, and the previous menu must
      // be gone.
      chips = visibleChildren<QWidget>(&screen, QStringLiteral("speakerChip"));
      return chips.size() == 1 && !shownMenu();
    });
    if (!ready) return nullptr;
    QTest::mouseClick(chips[0], Qt::LeftButton, {}, QPoint(8, 8));
    processEventsUntil([&] { return shownMenu() != nullptr; });
    return shownMenu();
  };
  PopupMenu* menu = openMenu();
  ASSERT_TRUE(menu);
  // A copy, since the menu and its items go away after the choice while the list is used again for
  // the second menu.
  std::vector<MenuItem> items = menu->panel()->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].label, QStringLiteral("line_speaker_none"));
  // The line was added without a speaker, so the entry for none carries the tick.
  EXPECT_EQ(items[0].checked, std::optional<bool>(true));
  EXPECT_EQ(items[1].label, QStringLiteral("cast_unnamed"));
  EXPECT_EQ(items[1].icon, QStringLiteral("planche"));
  EXPECT_EQ(items[2].label, QStringLiteral("Rox"));
  EXPECT_FALSE(items[2].checked.value_or(false));
  // End goes to the last item, index 2, which is Rox; index 0 is no speaker and index 1 the
  // unnamed place.
  QTest::keyClick(menu, Qt::Key_End);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(processEventsUntil([&] { return screen.lines().at(0).speaker == rox; }));
  settle();
  menu = openMenu();
  ASSERT_TRUE(menu);
  items = menu->panel()->items();
  EXPECT_FALSE(items[0].checked.value_or(false));
  EXPECT_EQ(items[2].checked, std::optional<bool>(true));
}

// The file dialog, answered by the test; it notes whether the screen showed itself busy meanwhile.
class AnsweringSelector final : public FileSelector {
 public:
  // An empty answer is what the screen sees when the user cancels the dialog.
  std::optional<QString> answer;
  std::function<bool()> busy;
  bool busyWhileOpen = false;
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup>) override {
    // Asked before the answer is returned, that is, while the screen is still waiting for the
    // dialog.
    busyWhileOpen = busy && busy();
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup>, QString, std::optional<QString>) override {
    co_return std::nullopt;
  }
};

// The three cases run on one screen and one entry, so sheets and journal entries add up from case
// to case.
TEST_F(StoryCastScreens, TheAddTileIsBusyWhileAPictureIsPickedAndAFailureIsToldAndJournalled) {
  const QString folder = freshDir(QStringLiteral("pictures"));
  writeFile(folder + QStringLiteral("/red.png"), pngOf(QSize(30, 20), Qt::red));
  // Has the ending of a picture but not the content, so the refusal comes from reading the bytes.
  writeFile(folder + QStringLiteral("/notes.png"), QByteArray("not a picture at all"));
  KitSettings::instance().setReducedMotion(true);
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("character")));
  AnsweringSelector selector;
  selector.busy = [&] { return screen->addingPicture(); };
  // Only the address is handed over, so the selector must outlive its use; the last line of the
  // test takes it out again.
  setFileSelector(&selector);
  struct Case {
    const char* name;
    std::optional<QString> answer;
    // The total for the entry, not what the case adds: the failing case still finds the one sheet
    // from the case before it.
    int sheetsAfter;
    bool fails;
  } cases[] = {{"cancelled", std::nullopt, 0, false},
               {"a picture", folder + QStringLiteral("/red.png"), 1, false},
               {"not a picture", folder + QStringLiteral("/notes.png"), 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selector.answer = c.answer;
    selector.busyWhileOpen = false;
    const int journalledBefore = journalled(QStringLiteral("cast.picture"));
    // Not awaited, because in the failing case a dialog opens that this test has to close itself.
    startDetached(screen->addSheetPicture());
    if (c.fails) {
      ASSERT_TRUE(processEventsUntil([&] { return Overlay::find(screen.get()) && Overlay::find(screen.get())->findChild<DialogRoute*>(); }));
      // The entry is already in the journal when the dialog is up, one more than before the case.
      EXPECT_EQ(journalled(QStringLiteral("cast.picture")), journalledBefore + 1);
      QTest::keyClick(Overlay::find(screen.get())->findChild<DialogRoute*>(), Qt::Key_Escape);
    }
    // Busy lasts until the whole call is over, which in the failing case includes closing the
    // dialog.
    ASSERT_TRUE(processEventsUntil([&] { return !screen->addingPicture(); }));
    EXPECT_TRUE(selector.busyWhileOpen);
    EXPECT_EQ(engineCastList(*project).at(0).pictures.size(), c.sheetsAfter);
    if (!c.fails) EXPECT_EQ(journalled(QStringLiteral("cast.picture")), journalledBefore);
    settle();
  }
  setFileSelector(nullptr);
}

}  // namespace
}  // namespace quvrel::test
