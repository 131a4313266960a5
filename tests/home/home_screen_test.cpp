// The home and album screens over the real engine: what they show, what their taps open, the
// guarded opening, forgetting recent projects, and the album's drags and deletions.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "await_task.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/project_files.h"
#include "core/recent_projects.h"
#include "document_support.h"
#include "home/album_screen.h"
#include "home/home_screen.h"
#include "kit/icon_button.h"
#include "kit/pressable_area.h"
#include "root/home_join.h"
#include "test_env.h"

namespace quvrel {
namespace {

using test::awaitTask;

// Drives the home and album screens with real clicks and mouse moves, and checks the widgets, the
// controller and the files on disk afterwards. HomeScreens gives each test a new folder, journal,
// preferences, controller and window; AlbumScreens adds an open album on top. A home test first
// saves its recent list and then shows the screen, which loads that list. Work that hands back a
// task is awaited with awaitTask, while work started by a tap is followed by pumping events until
// a condition holds. Cards and tiles are rebuilt when their list changes, so tests look them up
// again after a change.
bool until(const std::function<bool()>& condition, int ms = 15000) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before any events are processed, so one that already holds returns at
  // once. Each turn then handles events for up to about 10 ms, which lets queued results and
  // repaints arrive.
  while (!condition()) {
    // Running out of time is reported as false and not as a test failure, so the caller has to
    // assert the result.
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Without a point the click goes to the widget's centre. QPoint(0, 0) is null to Qt as well, so a
// click on the very corner cannot be asked for.
void tap(QWidget* w, QPoint at = {}) {
  QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? QPoint(w->width() / 2, w->height() / 2) : at);
}

// A move with the left button held, sent to the widget that holds the pointer, as a drag does.
void dragMove(QWidget* holder, QPoint local) {
  // A move has no button that caused it, hence NoButton, while LeftButton in the held buttons
  // marks it as a drag. The global position is mapped from the local one so that both name the
  // same spot, even when it lies outside the holder.
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(holder->mapToGlobal(local)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  // sendEvent delivers the move before it returns, so the drag's state can be checked on the next
  // line.
  QApplication::sendEvent(holder, &move);
}

class HomeScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine is shared by the whole process and this function runs for each suite built on the
    // fixture, so it is initialised just once.
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
    setDemoAssetFolder(QStringLiteral(QUVREL_DEMO_DIR));
  }
  void SetUp() override {
    dir = test::freshDir(QStringLiteral("home"));
    // The path is handed to the controller below; tests write this same file before they show the
    // home screen.
    recent = QDir(dir).filePath(QStringLiteral("recent_projects.json"));
    journal = std::make_unique<Journal>(QDir(dir).filePath(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    preferences = std::make_unique<AppPreferences>(QDir(dir).filePath(QStringLiteral("settings")));
    AppPreferences::setInstance(preferences.get());
    PreferencesUpdate folder;
    // The demo is installed into the projects folder, so it is pointed into the test's own folder
    // to keep the user's files out of it.
    folder.projectFolder = QDir(dir).filePath(QStringLiteral("Projects"));
    // The update is waited for, so the folder is in force before the controller or a screen asks
    // for it.
    updatePreferences(folder).waitForFinished();
    // The controller gets plain pointers to the editor and the dialogs. Both are declared before
    // it, so they are destroyed after it.
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(texts);
    controller.setRecentFile(recent);
    window = std::make_unique<QWidget>();
    window->resize(1400, 900);
  }
  void TearDown() override {
    // The window goes first because the screens inside it hold a reference to the controller and
    // to other members of the fixture.
    window.reset();
    // The global pointer is cleared while the preferences still exist, so nothing can reach them
    // through it once the fixture is gone.
    AppPreferences::setInstance(nullptr);
    journal->waitForPendingWrites();
  }

  // Writes the English demo under another name, which gives a project the engine can really open.
  // It goes directly into the test's folder, not into the projects folder inside it.
  QString demoCopy(const QString& name) {
    const QString path = QDir(dir).filePath(name);
    test::writeFile(path, readDemoAsset(QStringLiteral("en")));
    return path;
  }
  // The details are made up and need not match the file. The opening time is now, which is why a
  // present project's date line reads "Today".
  RecentProject entry(const QString& path, const QString& title) {
    RecentProject e;
    e.path = path;
    e.title = title;
    e.pages = 3;
    e.drawing = true;
    e.opened = QDateTime::currentDateTime();
    return e;
  }
  HomeScreen* showHome() {
    // The window is the parent and deletes the screen in TearDown.
    auto* home = new HomeScreen(controller, window.get());
    home->resize(window->size());
    window->show();
    // A fatal ASSERT can be used only in functions that return nothing, so a timeout is recorded
    // here and the test goes on.
    EXPECT_TRUE(until([&] { return home->recentLoaded(); }));
    return home;
  }
  // Finds a card by its path among those shown now, or gives null when the project is not listed.
  // The pointer should not be kept over a reload of the list.
  RecentProjectCard* card(HomeScreen* home, const QString& path) {
    for (RecentProjectCard* c : home->recentCards())
      if (c->entry().path == path) return c;
    return nullptr;
  }
  int journalled(const QString& tag) {
    // Entries are written in the background, so pending writes are finished before the journal is
    // read back and counted.
    journal->waitForPendingWrites();
    const QList<JournalEntry> entries = journal->readEntries().result();
    return int(std::count_if(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.tag == tag; }));
  }

  UiText texts = UiText::load(QLocale(QLocale::English));
  QString dir;
  QString recent;
  // Declared before scopedJournal, which refers to it, so that it is destroyed after it.
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
  std::unique_ptr<QWidget> window;
};

TEST_F(HomeScreens, TheCardsInTheirOrderAndARecentProjectOpenedOnceWhateverTheTaps) {
  const QString story = demoCopy(QStringLiteral("Story.qvx"));
  // Listed but never written to disk, which is what makes its card a missing one.
  const QString gone = QDir(dir).filePath(QStringLiteral("Gone.qvx"));
  awaitTask(saveRecentProjects(recent, {entry(story, QStringLiteral("Story")), entry(gone, QStringLiteral("Gone"))}));
  HomeScreen* home = showHome();

  QStringList titles;
  for (HomeActionCard* c : home->actionCards()) {
    titles << c->title();
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->isActionEnabled());
    // The widget is larger than the 198 × 170 card by kHomeCardRoom on each side.
    EXPECT_EQ(c->size(), QSize(198 + 2 * kHomeCardRoom, 170 + 2 * kHomeCardRoom));
  }
  EXPECT_EQ(titles, (QStringList{texts.text(QStringLiteral("home_new")), texts.text(QStringLiteral("home_new_drawing")),
                                 texts.text(QStringLiteral("home_open")), texts.text(QStringLiteral("home_sketch")),
                                 texts.text(QStringLiteral("home_demo"))}));
  EXPECT_TRUE(home->actionCards().first()->primary());
  ASSERT_EQ(home->recentCards().size(), 2);
  RecentProjectCard* missing = card(home, gone);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->missing());
  EXPECT_EQ(missing->dateText(), texts.text(QStringLiteral("home_missing")));
  EXPECT_TRUE(missing->forgetButton()->isVisible()) << "a missing project can always be forgotten";
  EXPECT_FALSE(missing->cover()->isActionEnabled()) << "and does not open";
  RecentProjectCard* present = card(home, story);
  ASSERT_NE(present, nullptr);
  EXPECT_EQ(present->dateText(), texts.text(QStringLiteral("home_today")));
  EXPECT_FALSE(present->forgetButton()->isVisible());

  // The first tap opens; while it runs every card waits and a second tap does nothing.
  tap(present->cover());
  // The click must mark the controller as opening before it returns, or a quick second tap could
  // start another opening.
  ASSERT_TRUE(controller.opening());
  for (HomeActionCard* c : home->actionCards()) EXPECT_FALSE(c->isActionEnabled());
  // These calls go past the disabled cards straight to the screen, so they show that its own guard
  // refuses a second opening too.
  home->openRecent(story);
  home->openDemo();
  ASSERT_TRUE(until([&] { return !controller.opening(); }));
  ASSERT_TRUE(controller.project());
  EXPECT_EQ(engineProjectInfo(*controller.project()).path, story);
  EXPECT_EQ(controller.screen(), Screen::album) << "a drawing of several sheets shows them all";
  EXPECT_EQ(home->errorText(), std::nullopt);
  EXPECT_FALSE(QFileInfo::exists(demoFilePath(QStringLiteral("en")))) << "the demo tap while busy did nothing";
  for (HomeActionCard* c : home->actionCards()) EXPECT_TRUE(c->isActionEnabled());
}

// The cloud side's badge sits on a present project's date line, inside the card and clear of the
// forget button; a missing project has none.
TEST_F(HomeScreens, ARecentCardShowsTheInstalledCloudBadgeBesideItsDate) {
  const QString story = demoCopy(QStringLiteral("Story.qvx"));
  const QString gone = QDir(dir).filePath(QStringLiteral("Gone.qvx"));
  awaitTask(saveRecentProjects(recent, {entry(story, QStringLiteral("Story")), entry(gone, QStringLiteral("Gone"))}));
  QStringList asked;
  // The badge maker is a global hook. This one captures a local list by reference, so it must be
  // taken out again before the test ends.
  setRecentCardBadge([&](const QString& path, const UiText&, QWidget* parent) -> QWidget* {
    asked << path;
    auto* badge = new QWidget(parent);
    badge->setFixedSize(14, 14);
    return badge;
  });
  HomeScreen* home = showHome();
  // The cards have been built by now and own their badges, so the hook can be removed before
  // anything is checked.
  setRecentCardBadge({});
  // The hook is asked once for the present project and not at all for the missing one.
  EXPECT_EQ(asked, QStringList{story});
  RecentProjectCard* present = card(home, story);
  ASSERT_NE(present, nullptr);
  ASSERT_NE(present->cloudBadge(), nullptr);
  EXPECT_TRUE(present->cloudBadge()->isVisible());
  const QRect badge = present->cloudBadge()->geometry();
  EXPECT_TRUE(present->rect().contains(badge));
  EXPECT_FALSE(badge.intersects(present->forgetButton()->geometry()));
  // QRect::bottom() is the last row inside the rectangle, so a greater top means the two do not
  // share a row.
  EXPECT_GT(badge.top(), present->cover()->geometry().bottom()) << "under the cover, on the date line";
  EXPECT_EQ(card(home, gone)->cloudBadge(), nullptr);
}

TEST_F(HomeScreens, ABrokenFileIsSaidUnderTheCardsInTheUsersWords) {
  const QString broken = QDir(dir).filePath(QStringLiteral("Broken.qvx"));
  // The file exists, so its card is not a missing one and can be tapped; the failure comes when
  // the engine reads it.
  test::writeFile(broken, "not a project at all");
  awaitTask(saveRecentProjects(recent, {entry(broken, QStringLiteral("Broken"))}));
  HomeScreen* home = showHome();
  tap(card(home, broken)->cover());
  ASSERT_TRUE(until([&] { return !controller.opening(); }));
  EXPECT_FALSE(controller.project());
  ASSERT_TRUE(home->errorText());
  // The message is the translated text alone, without the engine's own words; the journal keeps
  // one entry for the failure.
  EXPECT_EQ(*home->errorText(), texts.text(QStringLiteral("not_a_project")));
  EXPECT_EQ(journalled(QStringLiteral("project.open")), 1);
}

TEST_F(HomeScreens, ForgettingKeepsTheUsersOwnFileAndDeletesOnlyTheDemoInstalledHere) {
  // The user's own project that happens to carry the demo's title.
  const QString own = demoCopy(QStringLiteral("The Little Fox and the Moon.qvx"));
  awaitTask(saveRecentProjects(recent, {entry(own, QStringLiteral("Mine"))}));
  HomeScreen* home = showHome();
  RecentProjectCard* mine = card(home, own);
  ASSERT_NE(mine, nullptr);
  // The card goes by the file name and calls it a demo. Deleting needs more than that: this file
  // lies outside the projects folder, so it must survive being forgotten.
  EXPECT_TRUE(mine->isDemo());
  tap(mine->forgetButton());
  // Both conditions are needed, since a list that is empty because it is still loading would prove
  // nothing.
  ASSERT_TRUE(until([&] { return home->recentLoaded() && home->recentCards().isEmpty(); }));
  EXPECT_TRUE(QFileInfo::exists(own));

  // The demo card installs the demo into the projects folder and opens it.
  tap(home->actionCards()[4]);
  ASSERT_TRUE(until([&] { return controller.project() && !controller.opening(); }));
  // The path follows from the projects folder set in SetUp and the language. It is the one demo
  // file that forgetting may delete.
  const QString installed = demoFilePath(QStringLiteral("en"));
  EXPECT_EQ(engineProjectInfo(*controller.project()).path, installed);
  // The project is closed first, so the file is no longer in use when forgetting deletes it.
  awaitTask(controller.closeProject());
  home->reloadRecent();
  ASSERT_TRUE(until([&] { return card(home, installed) != nullptr; }));
  tap(card(home, installed)->forgetButton());
  ASSERT_TRUE(until([&] { return home->recentCards().isEmpty(); }));
  EXPECT_FALSE(QFileInfo::exists(installed));
}

// An album of a cover and four pages of six panels, open on the album screen.
class AlbumScreens : public HomeScreens {
 protected:
  void SetUp() override {
    // The base must run first: it makes the folder, the window and the controller that the album
    // is opened with.
    HomeScreens::SetUp();
    PageFormat format;
    format.width = 210;
    format.height = 297;
    format.dpi = 300;
    format.margin = 10;
    format.gutter = 4;
    format.frame = 0.6f;
    LayoutPreset grid6;
    grid6.id = QStringLiteral("grid6");
    // Two columns by three rows give the six panels of each page.
    grid6.columns = 2;
    grid6.rows = 3;
    // Four pages and a cover make five sheets; the cover has index 0, so page n is found at index
    // n.
    ProjectHandle album = awaitTask(engineCreateProject(QDir(dir).filePath(QStringLiteral("Album.qvx")), QStringLiteral("Album"),
                                                        QString(), format, 4, grid6, true));
    ASSERT_TRUE(awaitTask(controller.setProject(album)));
    ASSERT_EQ(controller.screen(), Screen::album);
    screen = new AlbumScreen(controller, albumActions(controller), window.get());
    screen->resize(window->size());
    window->show();
    // All thumbnails are settled before a test begins, so a later change in their number comes
    // from the test itself.
    ASSERT_TRUE(until([&] { return screen->thumbnailsPending() == 0 && screen->grid()->tiles().size() == 5; }));
  }
  // Gives the sheet ids in the controller's current order, so two calls around a change show what
  // moved or vanished.
  QList<quint64> ids() const {
    QList<quint64> out;
    for (const PageInfo& p : controller.pages()) out << p.id;
    return out;
  }
  // An index out of range gives null. Each rebuild makes the pointer stale, so call this again
  // afterwards.
  SheetTile* tile(int i) const { return screen->grid()->tiles().value(i); }
  // Waits for the grid built from a revision after the given one.
  bool rebuiltAfter(int revision) {
    // The revision has to be read before the change is made; read afterwards, it may already be
    // the new one and the wait would time out. The tile count is compared as well, so the grid
    // must match the controller's pages.
    return until([&] { return screen->shownRevision() > revision && screen->grid()->tiles().size() == controller.pages().size(); });
  }

  AlbumScreen* screen = nullptr;
};

TEST_F(AlbumScreens, TilesShowEverySheetWithItsPicturesAndOpenThePanelUnderThePointer) {
  AlbumGrid* grid = screen->grid();
  EXPECT_EQ(tile(0)->text().title, texts.text(QStringLiteral("album_cover")));
  EXPECT_EQ(tile(1)->text().subtitle, QStringLiteral("6 panels"));
  // The preview is 230 high, so the width is about 162.6; a tile's width is a whole number of
  // pixels, hence the tolerance of 1.
  EXPECT_NEAR(tile(1)->width(), 230.0 * 210 / 297, 1.0);
  EXPECT_TRUE(grid->thumbnails().isEmpty()) << "blank panels have no picture";
  // Two panels inked; the next revision brings their pictures.
  const QList<PageInfo> pages = controller.pages();
  // One panel on the cover and one on the second page, the first and the last of their sheets, so
  // a picture put on the wrong sheet or panel would show.
  for (const PanelInfo& inked : {pages[0].panels.first(), pages[2].panels.last()}) {
    DrawingSession sheet = awaitTask(engineOpenPanelSession(*controller.project(), inked.id, QStringLiteral("Couleurs")));
    // The viewport is set and the view fitted before drawing, because the stroke is given in view
    // coordinates. It runs from (50, 50) to (350, 290), inside the 400 × 400 view.
    engineSetViewportSize(sheet, 400, 400);
    engineFitView(sheet);
    engineBeginStroke(sheet, 50, 50, 1);
    for (int i = 1; i <= 20; ++i) engineStrokeTo(sheet, 50 + 15 * i, 50 + 12 * i, 1);
    engineStopStroke(sheet);
    // The drawing reaches the project with this call, so it has to finish before the session is
    // disposed.
    awaitTask(engineStorePanelSession(*controller.project(), inked.id, sheet));
    sheet.dispose();
  }
  const int revision = screen->shownRevision();
  // The panels were stored through the engine directly, so the controller is told by hand; this
  // starts the new revision.
  controller.afterPageListChange();
  ASSERT_TRUE(rebuiltAfter(revision));
  // Waited for after the rebuild and not before, because the count is also 0 while the old grid is
  // still shown.
  ASSERT_TRUE(until([&] { return screen->thumbnailsPending() == 0; }));
  EXPECT_EQ(grid->thumbnails().size(), 2);
  EXPECT_TRUE(grid->thumbnails().contains(pages[2].panels.last().id));
  EXPECT_TRUE(grid->addTile()->isVisible());
  // The way home, the story script, the cast and the export; notes while it has no screen is not there.
  EXPECT_EQ(screen->headerButtons().size(), 4);

  // The panel under the pointer is tinted and takes the click cursor; a tap opens it.
  SheetTile* page = tile(2);
  const PanelInfo first = page->sheet().panels.first();
  const QRectF box = page->previewRect();
  // Scales page units to preview pixels, with 210 × 297 as the page's size.
  const auto toPreview = [&](const PagePoint& p) {
    return QPoint(int(p.x / 210.0 * box.width()), int(p.y / 297.0 * box.height()));
  };
  // Corners 0 and 2 of a rectangular panel face each other, so their midpoint is its centre, well
  // away from the edges.
  const QPoint inside = (toPreview(first.outline[0]) + toPreview(first.outline[2])) / 2;
  QTest::mouseMove(page, inside);
  EXPECT_EQ(page->hoveredPanel(), 0);
  EXPECT_EQ(page->cursor().shape(), Qt::PointingHandCursor);
  tap(page, inside);
  // Opening the panel takes a while after the click, so the studio screen is waited for before the
  // current panel and page are read.
  ASSERT_TRUE(until([&] { return controller.screen() == Screen::studio; }));
  EXPECT_EQ(controller.currentPanel(), first.id);
  EXPECT_EQ(controller.currentPage(), page->sheet().id);
}

TEST_F(AlbumScreens, DraggingASheetMovesItToTheTargetsPlaceAndNeverOntoItself) {
  const struct {
    // Both numbers are indices in the grid, where 0 is the cover. The cases run on one album, so
    // each starts from the order the previous one left.
    const char* name;
    int from, onto;
    std::optional<DropSide> side;
  } cases[] = {{"sheet 1 onto 4", 1, 4, DropSide::right}, {"sheet 4 onto 1", 4, 1, DropSide::left}, {"onto itself", 2, 2, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<quint64> before = ids();
    const int revision = screen->shownRevision();
    SheetTile* source = tile(c.from);
    AlbumGrid* grid = screen->grid();
    const QPoint start(20, 40);
    QTest::mousePress(source, Qt::LeftButton, {}, start);
    // The press makes the source tile hold the pointer, so moves are given in its coordinates even
    // over another tile. The spot is 60 right and 100 down from the target's corner.
    const QPoint over = source->mapFrom(grid, tile(c.onto)->geometry().topLeft() + QPoint(60, 100));
    // A short move comes first to begin the drag; the second then carries it over the target.
    dragMove(source, start + QPoint(10, 10));
    dragMove(source, over);
    ASSERT_EQ(grid->draggedIndex(), c.from);
    EXPECT_EQ(grid->dropSide(), c.side);
    QTest::mouseRelease(source, Qt::LeftButton, {}, over);
    if (!c.side) {
      EXPECT_EQ(grid->dropTarget(), std::nullopt);
      // A refused drop has no signal to wait for, so a moment is given in which a wrong move would
      // show.
      QTest::qWait(50);
      EXPECT_EQ(ids(), before) << "refused";
      EXPECT_EQ(screen->shownRevision(), revision);
      continue;
    }
    ASSERT_TRUE(rebuiltAfter(revision));
    const QList<quint64> after = ids();
    // Moving 1 onto 4 turns 0 1 2 3 4 into 0 2 3 4 1, and the sheet ends at index 4. Moving 4 onto
    // 1 puts it at index 1, with the others shifted back.
    EXPECT_EQ(after.indexOf(before[c.from]), c.onto) << "at the target's place";
    EXPECT_EQ(controller.currentPage(), before[c.from]) << "and selected";
  }
}

TEST_F(AlbumScreens, APageIsDeletedOnlyOnceConfirmedAndTheScreenFollows) {
  const QList<quint64> before = ids();
  // A copy, because the tile it comes from is gone once the page is deleted and the grid rebuilt.
  const PageInfo page = tile(3)->sheet();
  // This is the controller's count, not the screen's. After a cancelled question it must stand
  // still, and after the deletion it must be exactly one higher.
  const int revision = controller.albumRevision();
  dialogs.confirmAnswer = false;
  awaitTask(controller.deletePage(page));
  EXPECT_EQ(ids(), before) << "cancelled";
  EXPECT_EQ(controller.albumRevision(), revision);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions.first().startsWith(
      texts.text(QStringLiteral("page_delete_title"), {{QStringLiteral("planche"), controller.placeLabel(page)}})));

  dialogs.confirmAnswer = true;
  awaitTask(controller.deletePage(page));
  EXPECT_EQ(ids().size(), before.size() - 1);
  EXPECT_FALSE(ids().contains(page.id));
  EXPECT_EQ(controller.albumRevision(), revision + 1);
  EXPECT_FALSE(controller.currentPage());
  // Passes once the screen shows a revision later than the one before the deletion, which proves
  // that it followed by itself.
  ASSERT_TRUE(rebuiltAfter(revision));
  EXPECT_EQ(screen->grid()->tiles().size(), before.size() - 1);
}

}  // namespace
}  // namespace quvrel
