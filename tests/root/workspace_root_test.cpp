/*
 * Starts the whole application root in a test window and drives it with clicks, keys, pen events
 * and menu actions, then checks the document, the editor controller and the files written. A test
 * first calls startRoot, which deletes an earlier root and so also plays a restart; home, frame,
 * shell and editor then look their objects up afresh from the current root. Much of the work ends
 * later on the event loop, so a test waits for a condition with processEventsUntil before it
 * checks the result. TearDown deletes the root and empties the global hooks.
 */
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "canvas/drawing_canvas.h"
#include "canvas/guide_window.h"
#include "canvas/rulers_section.h"
#include "canvas/shape_panels.h"
#include "kit/brush_import_tile.h"
#include "tools/brush_hud.h"
#include "tools/brush_import_dialog.h"
#include "tools/brush_library_panel.h"
#include "tools/library_samples.h"
#include "tools/tool_settings_panel.h"
#include "tools/zoom_control.h"
#include "canvas/symmetry_panel.h"
#include "canvas/templates_panel.h"
#include "canvas/guide_panel_parts.h"
#include "cloud/notes_panel.h"
#include "kit/buttons.h"
#include "lettering/handfont/hand_font_editor.h"
#include "kit/choice_rows.h"
#include "cloud/cloud_sync_service.h"
#include "home/export_dialog.h"
#include "core/app_preferences.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/atomic_file.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/free_sheet_editor.h"
#include "core/paths.h"
#include "core/project_files.h"
#include "core/recent_projects.h"
#include "core/startup_sequence.h"
#include "core/window_places.h"
#include "editor/editor_controller.h"
#include "kit/brush_tip_icon.h"
#include "kit/choice_tiles.h"
#include "kit/icon_button.h"
#include "core/shortcut_labels.h"
#include "kit/menu_bar.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/pill_button.h"
#include "kit/url_opener.h"
#include "kit/value_controls.h"
#include "kit/window_move_handle.h"
#include "home/album_screen.h"
#include "home/home_screen.h"
#include "pages/page_editor.h"
#include "pages/page_editor_canvas.h"
#include "pages/page_screen.h"
#include "root/workspace_root.h"
#include "settings/bug_report_dialog.h"
#include "settings/help_panel.h"
#include "settings/studio_help_popover.h"
#include "settings/studio_menu.h"
#include "settings/welcome_screen.h"
#include "tools/colour_chip.h"
#include "tools/colour_picker.h"
#include "tools/kept_colours.h"
#include "canvas_events.h"
#include "root/workspace_root.h"
#include "kit/close_button.h"
#include "tools/hand_window.h"
#include "tools/layer_list.h"
#include "tools/layers_panel.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_rail.h"
#include "workspace/document_frame.h"
#include "workspace/workspace_layout.h"
#include "workspace/main_rail_widget.h"
#include "workspace/workspace_shell.h"
#include "core_test_util.h"
#include "root_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

// The quiet start-up with the real sheet, editor and reopening of the last project.
class EngineSteps : public test::QuietSteps {
 public:
  using QuietSteps::QuietSteps;
  // Answers true at once, where the sheet and the editor below go to the StartupSteps versions.
  bool engineReady() override { return true; }
  QCoro::Task<std::shared_ptr<DocumentEditor>> buildEditor(UiText texts) override {
    // The call names StartupSteps to get past the QuietSteps version. The task is held in a local
    // of this coroutine, so it lives until the await has ended.
    auto building = StartupSteps::buildEditor(std::move(texts));
    co_return co_await std::move(building);
  }
  QCoro::Task<> reopenLastProject() override {
    auto reopening = StartupSteps::reopenLastProject();
    co_await std::move(reopening);
  }
};

// The application's root as it starts: the engine's first sheet under the editor controller, the
// document frame over the workspace, and the files in a fresh folder.
class WorkspaceRootTest : public test::ProjectTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the path of the recent list is built from its folder.
    ProjectTest::SetUp();
    installWorkspaceRoot();
    recentFile = QDir(dir).filePath(QStringLiteral("recent_projects.json"));
  }
  void TearDown() override {
    // The root goes before the hooks are emptied, so nothing of it is left to call them. Deleting
    // a null pointer does nothing, which covers the tests that have already deleted their root.
    delete root.data();
    // These hooks are global and would otherwise carry this test's screens and services into the
    // next one.
    AppRoot::setContentBuilder({});
    setStartupEditorFactory({});
    startupServices().armAutosave = {};
    startupServices().showFirstRunWelcome = {};
    startupServices().showBugReportDialog = {};
    startupServices().sendBugReport = {};
    appCommands().newDrawing = {};
    appCommands().exportDocument = {};
    appCommands().movePanel = {};
    appCommands().openHelp = {};
    ProjectTest::TearDown();
  }

  // Starts a root in the window and waits for its screens. Unless told to stay home, the home
  // screen's free-sheet card then opens the drawing workspace, as most tests begin there.
  void startRoot(std::shared_ptr<StartupSteps> steps = {}, bool stayHome = false) {
    // Deleting the earlier root first lets a second call in the same test act as a restart: the
    // new root can know only what was written to files or is held by global objects. The checks in
    // here are ASSERTs, which leave only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    delete root.data();
    root = new AppRoot(steps ? steps : std::make_shared<EngineSteps>(clock), &window);
    // Set before start(), so that whatever reads the recent list during the start finds the one in
    // the test's own folder.
    root->document().setRecentFile(recentFile);
    root->resize(window.size());
    root->show();
    root->start();
    ASSERT_TRUE(test::processEventsUntil([&] { return root->content() != nullptr; }));
    test::settle();
    // A reopened project may have left the home screen already; then there is no card to press and
    // the start is complete.
    if (stayHome || root->document().screen() != Screen::home) return;
    ASSERT_NE(home(), nullptr);
    // The fourth of the home screen's cards is the free sheet.
    QTest::mouseClick(home()->actionCards()[3], Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return root->document().screen() == Screen::studio; }));
    test::settle();
  }
  // Finds the home screen in the frame even while another screen covers it, so a result that is
  // not null does not say that it is shown.
  HomeScreen* home() const { return frame() ? frame()->findChild<HomeScreen*>() : nullptr; }
  // Null while the root has no content yet, since qobject_cast passes null through. The root
  // itself must exist.
  DocumentFrame* frame() const { return qobject_cast<DocumentFrame*>(root->content()); }
  // The entry of a menu of the menu bar by its label's key, as the menu builds it now.
  MenuEntry menuEntry(const char* menu, const char* key) const {
    // The second pair of brackets calls the menu's builder, so labels, ticks and enabled states
    // are those of this moment. An entry kept from an earlier call does not follow later changes.
    // An unknown key fails the test and returns an empty entry.
    const UiText texts = *root->document().texts();
    for (const MenuEntry& e : frame()->menuEntries(QString::fromLatin1(menu))())
      if (e.label == texts.text(QString::fromLatin1(key))) return e;
    ADD_FAILURE() << key << " is not in " << menu;
    return {};
  }
  // Null on the home, album and page screens, whose widgets are no workspace; tests call it once
  // the studio is current.
  WorkspaceShell* shell() const { return frame() ? qobject_cast<WorkspaceShell*>(frame()->currentScreenWidget()) : nullptr; }
  // Null when the root has no editor or one of another class.
  EditorController* editor() const { return dynamic_cast<EditorController*>(root->editor()); }
  QStringList layerNames() const {
    // Asks the engine rather than the editor's own list, so it shows what the sheet really holds
    // even before the editor has been synchronised.
    QStringList names;
    for (const LayerInfo& layer : engineLayerList(editor()->session())) names << layer.name;
    return names;
  }

  ManualClock clock{test::kStartTime};
  ScopedClock scopedClock{clock};
  test::TestJournal journal;
  QString recentFile;
  // Does not own the root: the pointer turns null by itself when the root is deleted, whether by a
  // test, by startRoot or by its window.
  QPointer<AppRoot> root;
};

TEST_F(WorkspaceRootTest, AfterStartUpTheHomeScreenLeadsToTheStudioOverTheEditorsFirstSheet) {
  // The second argument keeps the start on the home screen, which is checked here before a card is
  // pressed.
  ASSERT_NO_FATAL_FAILURE(startRoot({}, true));
  ASSERT_NE(frame(), nullptr) << "the document frame is the root's screen";
  ASSERT_NE(editor(), nullptr) << "the start-up editor is the editor controller";
  EXPECT_EQ(root->document().screen(), Screen::home) << "no project open: the window starts at home";
  EXPECT_EQ(frame()->currentScreen(), Screen::home);
  ASSERT_NE(home(), nullptr);
  EXPECT_TRUE(home()->isVisible());
  // The count is asserted first, since the press below takes the card at index 3.
  ASSERT_EQ(home()->actionCards().size(), 5);
  for (HomeActionCard* card : home()->actionCards()) EXPECT_TRUE(card->isVisible());
  EXPECT_FALSE(menuEntry("menu_file", "menu_home").action) << "already home";

  // The free-sheet card opens the studio on the first sheet; its way back leads home.
  QTest::mouseClick(home()->actionCards()[3], Qt::LeftButton);
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().screen() == Screen::studio; }));
  test::settle();
  EXPECT_EQ(editor()->homeLabel(), root->document().texts()->text(QStringLiteral("home_back")));
  EXPECT_TRUE(menuEntry("menu_file", "menu_home").action);
  EXPECT_EQ(root->document().screen(), Screen::studio);
  EXPECT_EQ(frame()->currentScreen(), Screen::studio);
  ASSERT_NE(shell(), nullptr);
  EXPECT_NE(qobject_cast<DrawingCanvas*>(shell()->canvas()), nullptr) << "the workspace draws on the canvas";
  // The document and the controller must share one session; otherwise strokes would go to a sheet
  // that the document does not save.
  EXPECT_EQ(editor()->session(), root->document().editor()->session());
  EXPECT_FALSE(root->document().project());
  EXPECT_EQ(frame()->title(), root->document().texts()->text(QStringLiteral("free_sheet")));
  EXPECT_FALSE(editor()->hasUnsavedChanges()) << "the blank first sheet is no unsaved work";
  // The shell's commands reach the editor: the rail's layers button opens the layers panel,
  // which stands in its box at the right, 318 wide, listing the sheet's layers.
  auto* layers = shell()->findChild<LayersPanel*>();
  ASSERT_NE(layers, nullptr);
  EXPECT_FALSE(layers->isVisible());
  // Goes through the command itself instead of a press on the rail; the panel's visibility follows
  // when the events have run.
  editor()->toggleOpenMenu(Panel::layers);
  EXPECT_EQ(editor()->openPanel(), Panel::layers);
  test::settle();
  EXPECT_TRUE(layers->isVisible());
  const QRectF box = shell()->currentLayout().sidePanelBox.box;
  // The layout works in fractions while a widget stands on whole pixels, so centre and height may
  // each differ by up to one pixel.
  EXPECT_LE((QRectF(layers->geometry()).center() - box.center()).manhattanLength(), 1.0);
  EXPECT_NEAR(layers->height(), box.height(), 1.0);
  EXPECT_EQ(layers->width(), LayersPanel::kWidth);
  EXPECT_EQ(layers->list()->shownRows().size(), std::size_t(editor()->layers().size()));
  // The panel's own button must reset the editor's state, not merely hide the widget; the editor's
  // open panel is therefore checked before the events run.
  QTest::mouseClick(layers->closeButton(), Qt::LeftButton);
  EXPECT_EQ(editor()->openPanel(), Panel::none);
  test::settle();
  EXPECT_FALSE(layers->isVisible());

  editor()->goHome();
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().screen() == Screen::home; }));
  test::settle();
  EXPECT_EQ(frame()->currentScreen(), Screen::home);
}

TEST_F(WorkspaceRootTest, CtrlSOnASheetOfADrawingSavesItToItsFileAndTheLastProjectReopensWithIt) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  // Makes a drawing of one sheet, opens it in the studio and returns the path of its file.
  const QString path = openDrawing(root->document());
  ASSERT_EQ(frame()->currentScreen(), Screen::studio);
  // The layer is added directly in the engine, behind the editor's back. The call to
  // syncAfterEngineEdit makes the editor notice the change and count it as unsaved; without it
  // Ctrl+S would have nothing to show for itself.
  engineAddLayer(editor()->session(), QStringLiteral("Extra"));
  editor()->syncAfterEngineEdit();
  ASSERT_TRUE(editor()->hasUnsavedChanges());

  // The shortcut is sent to the shell, so the focus is put there and not left in some field.
  shell()->setFocus();
  QTest::keyClick(shell(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(test::processEventsUntil([&] { return !editor()->hasUnsavedChanges(); })) << "Ctrl+S saves the sheet";
  EXPECT_EQ(editor()->status(), root->document().texts()->text(QStringLiteral("sheet_saved")));
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("project.savePanel")).isEmpty());

  // The next run with "reopenLast" finds the drawing again, with what was saved.
  test::awaitTask(updateRecentProjects(recentFile, recentEntryFor(engineProjectInfo(*root->document().project()))));
  // The wait blocks until the preference is stored; a start before that could still see the old
  // value.
  AppPreferences::instance().update(PreferencesUpdate{.reopenLast = true}).waitForFinished();
  ASSERT_NO_FATAL_FAILURE(startRoot());
  // Reopening goes in steps: the project is there before its panel, and both may come after the
  // content, so each is awaited on its own.
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().project().has_value(); }));
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().currentPanel().has_value(); }));
  EXPECT_EQ(engineProjectInfo(*root->document().project()).path, path);
  EXPECT_EQ(root->document().screen(), Screen::studio);
  // The layer can only have come from the file, as the first root and its session are gone.
  EXPECT_TRUE(layerNames().contains(QStringLiteral("Extra"))) << layerNames().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(frame()->title(), QStringLiteral("Fox"));
}

// The picture of a panel as its project file holds it, read through a handle of its own.
QImage panelInFile(const QString& path, quint64 panelId) {
  // A second handle reads what is on disk, independent of the open document and its unsaved
  // changes.
  ProjectHandle project = test::awaitTask(engineOpenProject(path));
  DrawingSession panel = test::awaitTask(engineOpenPanelSession(project, panelId, QStringLiteral("Couleurs")));
  // Comparing two pictures also compares their formats, so both sides of a comparison are
  // converted to the same one.
  QImage picture = QImage::fromData(test::awaitTask(engineExportSheetPng(panel)), "PNG").convertToFormat(QImage::Format_ARGB32);
  // The panel's session belongs to the project, so it is closed first.
  panel.dispose();
  project.dispose();
  return picture;
}

TEST_F(WorkspaceRootTest, TheDemoOfSeveralSheetsOpensOnItsAlbumWhosePanelTakesAStrokeThatCtrlSSaves) {
  setDemoAssetFolder(QStringLiteral(QUVREL_DEMO_DIR));
  const QString path = QDir(dir).filePath(QStringLiteral("Le petit renard et la lune.qvx"));
  // The demo is copied into the test's folder, so that saving changes the copy and not the asset.
  test::writeFile(path, readDemoAsset(QStringLiteral("fr")));
  ASSERT_NO_FATAL_FAILURE(startRoot());
  DocumentController& document = root->document();

  // What File › Recent runs for the entry: the sheets show on the album screen.
  startDetached(document.open(path));
  ASSERT_TRUE(test::processEventsUntil([&] { return document.screen() == Screen::album; }));
  test::settle();
  const ProjectInfo info = engineProjectInfo(*document.project());
  ASSERT_GT(info.pages.size(), 1) << "the demo has several sheets";
  const quint64 firstPanel = info.pages.first().panels.first().id;
  EXPECT_EQ(frame()->currentScreen(), Screen::album);
  auto* album = frame()->findChild<AlbumScreen*>();
  ASSERT_NE(album, nullptr);
  // The grid fills after the screen is shown, so the tiles are awaited before the first one is
  // used.
  ASSERT_TRUE(test::processEventsUntil([&] { return album->grid()->tiles().size() == info.pages.size(); }));
  EXPECT_TRUE(album->grid()->tiles().first()->isVisible());
  // The header's notes button opens the album's notes board over the window, and leaving it
  // comes back to the album.
  PressableArea* notesButton = nullptr;
  // The button is recognised by its translated label, so the lookup does not depend on where it
  // stands in the header.
  for (auto* button : album->findChildren<PressableArea*>())
    if (button->label() == document.texts()->text(QStringLiteral("notes_title"))) notesButton = button;
  ASSERT_NE(notesButton, nullptr);
  EXPECT_TRUE(notesButton->isVisible());
  QTest::mouseClick(notesButton, Qt::LeftButton, {}, notesButton->rect().center());
  ASSERT_TRUE(test::processEventsUntil([&] { return album->window()->findChild<NotesPanel*>() != nullptr; }));
  // The guarded pointer turns null when the board is deleted, which is how the test sees that
  // leaving has finished.
  QPointer<NotesPanel> board(album->window()->findChild<NotesPanel*>());
  EXPECT_TRUE(board->isVisible());
  board->leave();
  EXPECT_TRUE(test::processEventsUntil([&] {
    // Qt holds back deleteLater() deletions until a suitable event loop runs. Sending these events
    // by hand carries them out inside the wait; otherwise the board might stay alive until the
    // time is up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return board.isNull();
  }));
  EXPECT_EQ(frame()->currentScreen(), Screen::album);
  // A tap on the first sheet opens its panel in the studio.
  SheetTile* first = album->grid()->tiles().first();
  // The click aims at the picture of the sheet, as the middle of the whole tile could fall on
  // something else.
  QTest::mouseClick(first, Qt::LeftButton, {}, first->previewRect().center().toPoint());
  ASSERT_TRUE(test::processEventsUntil([&] { return document.currentPanel().has_value(); }));
  test::settle();
  EXPECT_EQ(document.currentPanel(), firstPanel);
  EXPECT_EQ(document.screen(), Screen::studio);
  EXPECT_EQ(frame()->currentScreen(), Screen::studio);
  EXPECT_TRUE(frame()->title().startsWith(info.title)) << frame()->title().toStdString();
  // The panel as stored before the stroke; it is compared with the file again at the end.
  const QImage before = panelInFile(path, firstPanel);

  // A stroke across the canvas, as the mouse draws it.
  ASSERT_NE(shell(), nullptr);
  QWidget* canvas = shell()->canvas();
  // The stroke runs 240 pixels across and 120 down through the middle of the canvas. Its twelve
  // moves are thus whole steps of 20 and 10 pixels, from (−120, −60) to (120, 60) around the
  // centre.
  const QPoint from = canvas->rect().center() - QPoint(120, 60), to = canvas->rect().center() + QPoint(120, 60);
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 12; ++i) QTest::mouseMove(canvas, from + (to - from) * i / 12);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  test::settle();
  ASSERT_TRUE(editor()->hasUnsavedChanges()) << "the stroke is on the panel";

  shell()->setFocus();
  QTest::keyClick(shell(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(test::processEventsUntil([&] { return !editor()->hasUnsavedChanges(); })) << "Ctrl+S saves the panel";
  EXPECT_EQ(editor()->status(), document.texts()->text(QStringLiteral("sheet_saved")));
  const QImage shown = QImage::fromData(test::awaitTask(engineExportSheetPng(editor()->session())), "PNG")
                           .convertToFormat(QImage::Format_ARGB32);
  // Two comparisons are needed: equality with the sheet shown proves that the save is complete,
  // and the difference from the earlier picture proves that the stroke is part of it.
  const QImage saved = panelInFile(path, firstPanel);
  EXPECT_EQ(saved, shown) << "the file holds the panel as drawn";
  EXPECT_NE(saved, before) << "with the stroke";
}

// A floating window of the workspace with its grip, as the windows that the shell hosts have.
class GrippedWindow : public QWidget {
 public:
  // The grip is a child of this window and is deleted with it. It gets the shell's size as it is
  // at this moment, so the window is made after the shell has been laid out.
  explicit GrippedWindow(WorkspaceShell& shell) {
    grip = new WindowMoveHandle(&shell.windowPlaces(), kZoomWindow, QSizeF(shell.size()), QSize(24, 24), 14, this);
  }
  // A fixed size keeps the positions of the two runs comparable.
  QSize sizeHint() const override { return {150, 36}; }
  WindowMoveHandle* grip;
};

TEST_F(WorkspaceRootTest, AFloatingWindowMovedByItsGripComesBackWhereItWasAfterARestart) {
  const QString places = windowPlacesFile();
  // The file lies outside the test's folder and may remain from an earlier run; a stored place
  // would then stand in for the standard one that is noted as the start.
  QFile::remove(places);
  ASSERT_NO_FATAL_FAILURE(startRoot());
  auto* window = new GrippedWindow(*shell());
  shell()->setPart(WorkspacePart::zoom, window);
  test::settle();
  const QPoint start = window->pos();
  QTest::mousePress(window->grip, Qt::LeftButton, {}, QPoint(5, 5));
  // Points are relative to the grip. The press is at (5, 5) and the move goes to (265, −175), so
  // the window should travel 260 to the right and 180 up.
  const QPointF to(5 + 260, 5 - 180);
  // The event names the left button as held, which makes it a drag, and carries the global
  // position as well, worked out before the window starts to move.
  QMouseEvent move(QEvent::MouseMove, to, window->grip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(window->grip, &move);
  QTest::mouseRelease(window->grip, Qt::LeftButton, {}, to.toPoint());
  test::settle();
  const QPoint moved = start + QPoint(260, -180);
  EXPECT_EQ(window->pos(), moved);
  // Files are written from a queue; without this wait the check could come before the file exists.
  waitForQueuedWrites();
  ASSERT_TRUE(QFileInfo::exists(places)) << "written when the move ended";
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(QFileInfo::exists(places + ".saving"));
  const OrderedJson written = OrderedJson::parse(test::readFile(places).toStdString());
  EXPECT_EQ(written["fenetres"]["zoom"]["x"].get<double>(), moved.x());

  // The next run reads the places at its start and puts the window back there.
  ASSERT_NO_FATAL_FAILURE(startRoot());
  // The places are read after the start, so the test waits for this entry before it adds the
  // window.
  ASSERT_TRUE(test::processEventsUntil([&] { return editor()->windowLayout().floatingPlaces.contains(kZoomWindow); }));
  // The first window went with the first root, so a new one takes its part in the new shell.
  auto* again = new GrippedWindow(*shell());
  shell()->setPart(WorkspacePart::zoom, again);
  test::settle();
  EXPECT_EQ(again->pos(), moved);

  // Resetting the places sends it home and writes the empty places.
  editor()->resetWindowLayout();
  test::settle();
  EXPECT_EQ(again->pos(), start);
  waitForQueuedWrites();
  EXPECT_TRUE(OrderedJson::parse(test::readFile(places).toStdString())["fenetres"].empty());
  QFile::remove(places);
}

TEST_F(WorkspaceRootTest, WithoutReopenLastTheNextRunStartsAtHomeWithTheProjectAmongTheRecent) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  const QString path = openDrawing(root->document());
  // Awaited, so the file is complete before the next start reads it.
  test::awaitTask(updateRecentProjects(recentFile, recentEntryFor(engineProjectInfo(*root->document().project()))));
  // Stays on the home screen; otherwise the helper would press the free-sheet card and leave the
  // screen that is under test.
  ASSERT_NO_FATAL_FAILURE(startRoot({}, true));
  test::settle();
  EXPECT_FALSE(root->document().project());
  EXPECT_EQ(root->document().screen(), Screen::home);
  ASSERT_NE(home(), nullptr);
  // The cards appear once the list has been read, so they are awaited before the first is taken.
  ASSERT_TRUE(test::processEventsUntil([&] { return !home()->recentCards().isEmpty(); }));
  EXPECT_EQ(home()->recentCards().first()->entry().path, path);
}

TEST_F(WorkspaceRootTest, TheColourChipOpensThePanelAndAHexTypedThereIsTheColourPainted) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  auto* chip = qobject_cast<ColourChip*>(shell()->part(WorkspacePart::colourStrip));
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->isVisible());
  EXPECT_TRUE(shell()->rect().contains(chip->geometry()));
  EXPECT_EQ(int(chip->recentButtons().size()), 14);
  auto* picker = shell()->findChild<ColorPicker*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->isVisible());

  QTest::mouseClick(chip->panelButton(), Qt::LeftButton, {}, chip->panelButton()->rect().center());
  test::settle();
  EXPECT_EQ(editor()->openPanel(), Panel::color);
  ASSERT_TRUE(picker->isVisible()) << "the colour panel is the open side panel";
  EXPECT_EQ(picker->width(), ColorPicker::kWidth);
  EXPECT_TRUE(shell()->rect().contains(picker->geometry()));

  // Paint on an opaque layer, so that what the sheet shows is the colour itself.
  const QList<LayerInfo> layers = engineLayerList(editor()->session());
  ASSERT_FALSE(layers.isEmpty());
  // The engine is told directly which layer is current, and reloadEngineState then brings the
  // editor in line; the opacity check below reads the editor's view of it.
  engineSetCurrentLayer(editor()->session(), qint32(layers.last().id));
  editor()->reloadEngineState();
  // On a layer that is partly transparent the eyedropper would read a mixture and not the exact
  // colour.
  ASSERT_DOUBLE_EQ(editor()->currentLayer()->opacity, 1.0);

  picker->hexField()->setFocus();
  picker->hexField()->selectAll();
  // The text has a leading space, lower-case letters and no "#". It still has to give the opaque
  // value 0xFF3D5CC4 and be shown as "#3D5CC4".
  QTest::keyClicks(picker->hexField(), QStringLiteral(" 3d5cc4"));
  QTest::keyClick(picker->hexField(), Qt::Key_Return);
  EXPECT_EQ(editor()->colour(), 0xFF3D5CC4U);
  EXPECT_EQ(editor()->recentColours().first(), 0xFF3D5CC4U);
  // One entry must reach three places: the current colour, the top of the recent colours and the
  // chip's first button.
  EXPECT_EQ(chip->recentButtons().front()->label(), QStringLiteral("#3D5CC4"));

  // The fill and the eyedropper take points of the canvas, where the sheet is shown.
  const QPointF middle = QRectF(shell()->canvas()->rect()).center();
  editor()->selectTool(QStringLiteral("pot"));
  // A start followed by a completion without a move is a tap at this point.
  editor()->startGesture(middle, 1.0);
  editor()->completeGesture();
  test::settle();
  // Black is set in between, so the typed colour can return only by being read from the sheet.
  editor()->setColour(0xFF000000);
  editor()->selectTool(QStringLiteral("pipette"));
  editor()->startGesture(middle, 1.0);
  editor()->completeGesture();
  EXPECT_EQ(editor()->colour(), 0xFF3D5CC4U) << "the eyedropper reads back exactly what was typed";
  EXPECT_EQ(picker->hexField()->text(), QStringLiteral("#3D5CC4")) << "and the open panel shows it";
}

TEST_F(WorkspaceRootTest, KeptColoursAreStillThereWhenQuvrelStartsAgain) {
  // The kept colours live in the application's support folder, not in the test's own, so the file
  // is removed both before and after.
  const QString file = KeptColours::fileIn(appSupportDir());
  QFile::remove(file);
  ASSERT_NO_FATAL_FAILURE(startRoot());
  auto* picker = shell()->findChild<ColorPicker*>();
  ASSERT_NE(picker, nullptr);
  editor()->toggleOpenMenu(Panel::color);
  picker->showSwatchesPage(true);
  // There is no grid while nothing is kept; it is made with the first colour.
  EXPECT_EQ(picker->keptGrid(), nullptr);
  editor()->setColour(0xFFB5483A);
  QTest::mouseClick(picker->keepButton(), Qt::LeftButton, {}, picker->keepButton()->rect().center());
  editor()->setColour(0xFF3D5CC4);
  QTest::mouseClick(picker->keepButton(), Qt::LeftButton, {}, picker->keepButton()->rect().center());
  ASSERT_NE(picker->keptGrid(), nullptr);

  // The root is deleted before the wait, so writes that its end may bring are waited for too, and
  // the next start reads a complete file.
  delete root.data();
  waitForQueuedWrites();
  ASSERT_NO_FATAL_FAILURE(startRoot());
  picker = shell()->findChild<ColorPicker*>();
  ASSERT_NE(picker, nullptr);
  // The colours are read from the file after the start, so the grid may come later than the
  // picker.
  ASSERT_TRUE(test::processEventsUntil([&] { return picker->keptGrid() != nullptr; }));
  const auto cells = picker->keptGrid()->findChildren<PressableArea*>();
  ASSERT_EQ(cells.size(), 2);
  // The blue was kept second and stands first, so the order as well as the values survives the
  // restart.
  EXPECT_EQ(cells[0]->label(), QStringLiteral("#3D5CC4")) << "newest first";
  EXPECT_EQ(cells[1]->label(), QStringLiteral("#B5483A"));
  // In this order no late write can bring the file back after it has been removed.
  delete root.data();
  waitForQueuedWrites();
  QFile::remove(file);
}

// At start-up the whole sheet shows between the rails and panels, centred there with its margin;
// the fit key does the same after the view moved.
TEST_F(WorkspaceRootTest, TheFittedSheetLiesInTheFreeAreaOfTheWorkspace) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  // Gives the sheet's rectangle in canvas coordinates by sending two opposite corners through the
  // view matrix.
  const auto sheetOnCanvas = [this] {
    const QList<double> m = editor()->viewMatrix();
    const QSize sheet = editor()->canvasSize();
    // Without a complete matrix or a sheet the result is an empty rectangle, which the assertion
    // in the loop turns into a clear failure.
    if (m.size() < 6 || sheet.isEmpty()) return QRectF();
    // The six numbers are an affine map: the first four turn and scale, the last two shift. The
    // sheet's corner (0, 0) therefore lands at (m[4], m[5]).
    const auto map = [&m](double x, double y) { return QPointF(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]); };
    // Normalising keeps width and height positive even if the view turns or mirrors the corners
    // round.
    return QRectF(map(0, 0), map(sheet.width(), sheet.height())).normalized();
  };
  const QRectF free = workspaceFreeArea(shell()->currentLayout(), QSizeF(shell()->size()));
  ASSERT_LT(free.top(), 100);
  ASSERT_GT(free.top(), 40) << "the rail takes the top";
  // The first pass measures the view as the start left it. The pass ends by moving and zooming the
  // view and then fitting it, so the second pass measures the result of the fit.
  for (const char* when : {"at start-up", "after the fit key"}) {
    SCOPED_TRACE(when);
    const QRectF sheet = sheetOnCanvas();
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(free.contains(sheet)) << sheet.top() << " " << sheet.left() << " in " << free.top() << " " << free.left();
    EXPECT_NEAR(sheet.center().x(), free.center().x(), 1);
    EXPECT_NEAR(sheet.center().y(), free.center().y(), 1);
    // With its margin: 92 % of the free area's tighter side.
    EXPECT_NEAR(std::max(sheet.width() / free.width(), sheet.height() / free.height()), 0.92, 0.01);
    editor()->viewPan(200, -150);
    editor()->zoomAt(QPointF(300, 300), 2.5);
    editor()->fitView();
  }
}

// The rail's pen button opens the hand window over the sheet, where its bars follow a pen stroke
// drawn through the canvas; the shell keeps it inside a smaller window; the close button hides it.
TEST_F(WorkspaceRootTest, TheRailsPenButtonOpensTheHandWindowWhoseBarsFollowThePen) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  auto* hand = qobject_cast<HandWindow*>(shell()->part(WorkspacePart::handWindow));
  ASSERT_NE(hand, nullptr) << "the studio gives the shell its hand window";
  EXPECT_FALSE(hand->isVisible());
  IconButton* button = shell()->mainRail()->button(QStringLiteral("hand_title"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(editor()->handWindowShown());
  ASSERT_TRUE(hand->isVisible());
  const double W = shell()->width();
  // At 330 wide and with its left edge 670 from the right, the window leaves 340 pixels free
  // beside it.
  EXPECT_EQ(hand->geometry(), QRect(int(W) - 670, 110, 330, hand->sizeHint().height()));
  EXPECT_EQ(hand->height(), hand->sizeHint().height()) << "the whole content shows";
  // The matrix's shift is where the sheet's own corner lies on the canvas. A small square from
  // there must be inside the shell, so the stroke below starts from a sheet that is in view.
  const QRect sheet = QRectF(QPointF(editor()->viewMatrix()[4], editor()->viewMatrix()[5]), QSizeF(50, 50)).toRect();
  EXPECT_TRUE(shell()->rect().contains(sheet));

  // A pen stroke with rising pressure over the sheet's free part: each step's pressure shows.
  editor()->commitHandSettings({.floor = 0.2, .ceiling = 0.8, .firmness = 2});
  auto* canvas = qobject_cast<DrawingCanvas*>(shell()->canvas());
  ASSERT_NE(canvas, nullptr);
  // The stroke is planned in points of the sheet; the view matrix turns them into the canvas
  // positions that pen events carry.
  const auto onCanvas = [this](QPointF p) {
    const QList<double> m = editor()->viewMatrix();
    return QPointF(m[0] * p.x() + m[2] * p.y() + m[4], m[1] * p.x() + m[3] * p.y() + m[5]);
  };
  // Each pen event gets a time 8 later than the one before, so the stroke moves forward in time.
  quint64 stamp = 1000;
  test::sendPen(canvas, QEvent::TabletPress, onCanvas({300, 1500}), 0.3, stamp += 8);
  for (int i = 1; i <= 10; ++i) {
    const double pressure = 0.3 + 0.04 * i;
    test::sendPen(canvas, QEvent::TabletMove, onCanvas({300.0 + 60 * i, 1500}), pressure, stamp += 8);
    // The frames run on the test's clock; the canvas repaints when the stroke's tiles arrive.
    ASSERT_TRUE(test::processEventsUntil([&] {
      clock.runFrame();
      return std::abs(hand->meter()->painter().pen - pressure) < 1e-6;
    })) << pressure;
    // The pressure is set in relation to the range from floor to ceiling and raised to the
    // firmness. At the first step, 0.34 gives (0.14 / 0.6)² ≈ 0.054; at the last, 0.7 gives (0.5 /
    // 0.6)² ≈ 0.694.
    EXPECT_NEAR(hand->meter()->painter().brush, std::pow((pressure - 0.2) / 0.6, 2), 1e-6);
    // Setting this variable saves a picture of the window in the middle of the stroke; ordinary
    // runs skip it and its real wait.
    if (i == 5 && qEnvironmentVariableIsSet("QUVREL_HAND_SHOT")) {
      QTest::qWait(1500);  // the splash fades on its own time
      root->grab().save(qEnvironmentVariable("QUVREL_HAND_SHOT"));
    }
  }
  test::sendPen(canvas, QEvent::TabletRelease, onCanvas({900, 1500}), 0.0, stamp += 8);
  test::settle();
  EXPECT_TRUE(editor()->canUndo()) << "the stroke was drawn";

  // Placed beyond the right edge, it stands 338 from it; narrower still, 8 from the left.
  editor()->setHandWindowOffset({5000, 100});
  // 338 is the window's width of 330 and a margin of 8.
  EXPECT_EQ(hand->x(), shell()->width() - 338);
  // In a shell 300 wide the right-hand rule would give 300 − 338 = −38, so the left margin of 8
  // wins and the window runs over the right edge instead.
  root->resize(300, 600);
  test::settle();
  EXPECT_EQ(hand->x(), 8);
  root->resize(window.size());
  test::settle();

  // The button has to clear the editor's flag as well as hide the widget, since the flag is what
  // the rail's button turns on.
  QTest::mouseClick(hand->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(editor()->handWindowShown());
  EXPECT_FALSE(hand->isVisible());
}

// Declared ahead because the guide test uses it before its definition further down.
bool paintsSomething(const QImage& image);

// The rail's guide buttons open their panels in the shell, and a vanishing point touched on the
// sheet opens the guide window beside it.
TEST_F(WorkspaceRootTest, TheToolSettingsPuckZoomAndEffectsAreInTheWorkspace) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  test::settle();
  auto* puck = qobject_cast<BrushHud*>(shell()->part(WorkspacePart::puck));
  auto* zoom = qobject_cast<ZoomControl*>(shell()->part(WorkspacePart::zoom));
  ASSERT_NE(puck, nullptr);
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(puck->isVisible());
  EXPECT_TRUE(zoom->isVisible());
  // The layout's box can have fractions; toAlignedRect gives the smallest whole-pixel rectangle
  // around it, and the widget must have exactly that one.
  EXPECT_EQ(puck->geometry(), shell()->currentLayout().puck.box.toAlignedRect());
  EXPECT_EQ(zoom->geometry(), shell()->currentLayout().zoom.box.toAlignedRect());

  // The puck's brush button opens the settings, 330 wide, in the box the layout gives it.
  QTest::mouseClick(puck->brushButton(), Qt::LeftButton);
  test::settle();
  // Asserted before the panel is looked at, as its place in the layout depends on which panel is
  // open.
  ASSERT_EQ(editor()->openPanel(), Panel::settings);
  auto* settings = qobject_cast<ToolSettingsPanel*>(shell()->sidePanel(Panel::settings));
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(settings->geometry(), shell()->currentLayout().sidePanelBox.box.toAlignedRect());
  EXPECT_EQ(settings->width(), ToolSettingsPanel::kWidth);
  // The settings are closed first, so the effects panel opens from a workspace without an open
  // side panel.
  editor()->closeMenus();

  IconButton* effects = shell()->mainRail()->button(QStringLiteral("fx_title"));
  ASSERT_NE(effects, nullptr);
  QTest::mouseClick(effects, Qt::LeftButton);
  test::settle();
  auto* panel = qobject_cast<EffectsPanel*>(shell()->sidePanel(Panel::effects));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // The first tile stands for the focus effect; the editor's shape settings must show the choice
  // immediately.
  QTest::mouseClick(panel->tiles()[0], Qt::LeftButton);
  EXPECT_EQ(editor()->shapes().kind, QStringLiteral("focus"));
}

TEST_F(WorkspaceRootTest, TheRailsBrushesButtonOpensTheLibraryWhoseCardsFillAndChooseTheTool) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  IconButton* button = shell()->mainRail()->button(QStringLiteral("brush_library"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  test::settle();
  ASSERT_EQ(editor()->openPanel(), Panel::brushes);
  auto* library = qobject_cast<BrushLibraryPanel*>(shell()->sidePanel(Panel::brushes));
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->isVisible());
  EXPECT_EQ(library->geometry(), shell()->currentLayout().sidePanelBox.box.toAlignedRect());
  EXPECT_EQ(library->width(), BrushLibraryPanel::kWidth);
  // The card is found by the tool's key, the same one that the editor reports as its current tool
  // afterwards.
  BrushCard* pencil = library->card(QStringLiteral("crayon"));
  ASSERT_NE(pencil, nullptr);
  // The samples are drawn after the panel opens, so the card's picture is awaited before the card
  // is used.
  ASSERT_TRUE(test::processEventsUntil([&] { return !pencil->sample().isNull(); }));
  QScrollArea* scroll = library->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // The card may lie below the visible part of the list, so it is scrolled into view before the
  // click.
  scroll->ensureWidgetVisible(pencil);
  QTest::mouseClick(pencil, Qt::LeftButton);
  test::settle();
  EXPECT_EQ(editor()->currentTool(), QStringLiteral("crayon"));
  // Choosing a brush both sets the tool and closes the library, which gives the sheet back to the
  // user.
  EXPECT_EQ(editor()->openPanel(), Panel::none);
  EXPECT_FALSE(library->isVisible());
}

// The library ends with the brush import tile; a tap on it shows the import dialog over the window.
TEST_F(WorkspaceRootTest, TheLibrarysImportTileOpensTheBrushImportDialog) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  QTest::mouseClick(shell()->mainRail()->button(QStringLiteral("brush_library")), Qt::LeftButton);
  test::settle();
  auto* library = qobject_cast<BrushLibraryPanel*>(shell()->sidePanel(Panel::brushes));
  ASSERT_NE(library, nullptr);
  auto* tile = qobject_cast<BrushImportTile*>(library->importTile());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->size(), QSize(BrushImportTile::kWidth, BrushImportTile::kHeight));
  QScrollArea* scroll = library->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // The tile is at the end of the list, so it has to be scrolled into view before it can be
  // pressed like a user would.
  scroll->ensureWidgetVisible(tile);
  test::settle();
  EXPECT_TRUE(tile->isVisible());
  // Checked before the press, so the dialog found afterwards must come from it.
  EXPECT_EQ(test::shownInOverlay<BrushImportDialog>(&window), nullptr);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(test::processEventsUntil([&] { return test::shownInOverlay<BrushImportDialog>(&window) != nullptr; }));
  // A newly opened dialog starts at the choice of a file.
  EXPECT_EQ(test::shownInOverlay<BrushImportDialog>(&window)->step(), BrushImportStep::choose);
}

TEST_F(WorkspaceRootTest, TheGuideButtonsOpenTheirPanelsAndAVanishingPointTheGuideWindow) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  // Presses a rail button and lets the layout follow. A missing button is reported by its key and
  // the press is left out, so the test does not stop on a null pointer here.
  const auto openFromRail = [this](const char* key) {
    IconButton* button = shell()->mainRail()->button(QString::fromLatin1(key));
    EXPECT_NE(button, nullptr) << key;
    if (button) QTest::mouseClick(button, Qt::LeftButton);
    test::settle();
  };
  const auto shownInItsBox = [this](Panel panel) {
    SCOPED_TRACE(int(panel));
    EXPECT_EQ(shell()->currentLayout().sidePanel, panel);
    // Only the shell's direct children count, since their geometry is in the shell's own
    // coordinates and can be compared with the layout's box.
    for (QObject* child : shell()->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && widget->isVisible() && widget->geometry() == shell()->currentLayout().sidePanelBox.box.toAlignedRect())
        return widget;
    }
    ADD_FAILURE() << "no panel shown in the side panel's box";
    // The cast gives both return statements the type QWidget*, which the lambda needs because its
    // return type is deduced.
    return static_cast<QWidget*>(nullptr);
  };

  openFromRail("symmetry");
  auto* symmetry = qobject_cast<SymmetryPanel*>(shownInItsBox(Panel::symmetry));
  ASSERT_NE(symmetry, nullptr);
  // The fourth row stands for mode 6: the row's position and the mode's number are not the same
  // thing.
  QTest::mouseClick(symmetry->rows()[3], Qt::LeftButton);
  EXPECT_EQ(editor()->symmetryMode(), 6);
  test::settle();
  EXPECT_TRUE(shell()->mainRail()->button(QStringLiteral("symmetry"))->options().selected);
  // Symmetry is switched off again, so it takes no part in the pen events later in the test.
  editor()->setSymmetry(0);

  openFromRail("shapes");
  auto* rulers = qobject_cast<ShapesPanel*>(shownInItsBox(Panel::shapes));
  ASSERT_NE(rulers, nullptr);
  // The chips count from zero, so the chip at index 1 asks for two vanishing points.
  QTest::mouseClick(rulers->rulers()->pointChips()->chip(1), Qt::LeftButton);
  ASSERT_EQ(editor()->vanishingPointCount(), 2);
  test::settle();
  EXPECT_GE(rulers->height(), rulers->sizeHint().height()) << "the panel holds its verticals row";
  // A second press on the same button closes the panel again and frees the sheet for the pen.
  openFromRail("shapes");
  EXPECT_FALSE(rulers->isVisible());

  // A pen on the second point drags it; the window opens beside the pen.
  auto* window = qobject_cast<GuideWindow*>(shell()->part(WorkspacePart::guideWindow));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  const QList<double> m = editor()->viewMatrix();
  const QPointF sheetPoint = editor()->vanishingPoints()[1];
  // The vanishing point is kept in sheet coordinates; the view matrix gives the place on the
  // canvas where the pen has to touch it.
  const QPointF at(m[0] * sheetPoint.x() + m[2] * sheetPoint.y() + m[4], m[1] * sheetPoint.x() + m[3] * sheetPoint.y() + m[5]);
  auto* canvas = qobject_cast<DrawingCanvas*>(shell()->canvas());
  quint64 stamp = 1000;
  // The press lands 3 pixels beside the point in both directions and must still catch it.
  test::sendPen(canvas, QEvent::TabletPress, at + QPointF(3, 3), 0.5, stamp += 8);
  test::sendPen(canvas, QEvent::TabletMove, at + QPointF(-80, 40), 0.5, stamp += 8);
  test::sendPen(canvas, QEvent::TabletRelease, at + QPointF(-80, 40), 0.0, stamp += 8);
  test::settle();
  // Catching the point takes the whole gesture: it moves the guide and leaves no stroke to undo.
  EXPECT_FALSE(editor()->canUndo()) << "nothing was drawn";
  EXPECT_NE(editor()->vanishingPoints()[1], sheetPoint);
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), shell()->currentLayout().guideWindow.box.toAlignedRect());
  // The press was at (3, 3) from the point, and (33, 27) is 30 and 24 pixels further. The window's
  // place thus comes from where the pen went down, not from where it was lifted.
  EXPECT_EQ(shell()->currentLayout().guideWindow.box.topLeft(),
            guideWindowPlace(at + QPointF(33, 27), QSizeF(shell()->size())));
  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  test::settle();
  EXPECT_FALSE(window->isVisible());

  openFromRail("templates");
  auto* templates = qobject_cast<TemplatesPanel*>(shownInItsBox(Panel::templates));
  ASSERT_NE(templates, nullptr);
  QTest::mouseClick(templates->tile(QStringLiteral("2pt")), Qt::LeftButton);
  EXPECT_EQ(editor()->templateKey(), "2pt");
  test::settle();
  EXPECT_TRUE(templates->placingSection()->isVisible());
  EXPECT_TRUE(shell()->mainRail()->button(QStringLiteral("templates"))->options().selected);

  // The guides' icons: the buttons', the rows', the switch's and the window's kinds.
  QSet<QString> icons{QStringLiteral("regle"), QStringLiteral("personnage"), QStringLiteral("poignee")};
  for (const SymmetryOption& o : symmetryOptions(editor()->texts())) icons << o.icon;
  for (const SecondaryButton* button : shell()->findChildren<SecondaryButton*>())
    if (!button->options().icon.isEmpty()) icons << button->options().icon;
  // These names have to turn up among the gathered icons. Without this check a search that found
  // nothing would leave the loop below with little to test and still pass.
  for (const QString& expected : {QStringLiteral("etoile"), QStringLiteral("deplacer"), QStringLiteral("alignC")})
    EXPECT_TRUE(icons.contains(expected)) << expected.toStdString();
  for (const QString& name : icons) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(iconExists(name));
    // An icon may exist and yet draw nothing, so it is also rendered at 24 pixels and searched for
    // a painted pixel.
    EXPECT_TRUE(paintsSomething(iconImage(name, 24, Qt::black, 1)));
  }
}

// Whether a picture has any painted pixel.
bool paintsSomething(const QImage& image) {
  // Stops at the first pixel that is not fully transparent. An empty picture has no rows or
  // columns and gives false.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

// Every icon that the running application asks for exists and draws something: the menus and
// their submenus, the workspace's buttons and icons, the quick ring, the quit question's items,
// and the pictures of the tool catalogue.
TEST_F(WorkspaceRootTest, EveryIconTheApplicationUsesDrawsSomething) {
  // One album and one drawing are put into the recent list, so that the menus show an entry of
  // either kind with its icon.
  RecentProject album;
  album.path = QDir(dir).filePath(QStringLiteral("Album.qvx"));
  album.title = QStringLiteral("Album");
  album.opened = QDateTime::currentDateTime();
  RecentProject drawing = album;
  drawing.path = QDir(dir).filePath(QStringLiteral("Dessin.qvx"));
  drawing.drawing = true;
  // Each update is awaited before the next, so both entries are in the file when the root starts.
  test::awaitTask(updateRecentProjects(recentFile, album));
  test::awaitTask(updateRecentProjects(recentFile, drawing));
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  // Reads the list again and waits for it; the menus opened below are built from what the document
  // holds.
  test::awaitTask(root->document().refreshRecent());
  QSet<QString> icons;
  // Declared as a std::function so that it can call itself for submenus of any depth.
  const std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (!item.icon.isEmpty()) icons << item.icon;
      walk(item.submenu);
    }
  };
  MenuBar* bar = frame()->menuBar();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < documentMenuTitleKeys(true).size(); ++i) {
    // A menu's panel is in the overlay only while the menu is open, so each is opened, read and
    // closed in turn. Without the closing, the search in the overlay could find the panels of the
    // menu before.
    bar->openEntry(i);
    test::settle();
    for (const MenuPanel* panel : Overlay::find(&window)->findChildren<MenuPanel*>()) walk(panel->items());
    bar->closeMenu();
    test::settle();
  }
  for (const IconButton* button : frame()->findChildren<IconButton*>())
    if (!button->options().icon.isEmpty()) icons << button->options().icon;
  for (const SvgIcon* icon : frame()->findChildren<SvgIcon*>()) icons << icon->name();
  // Pictures that are drawn by a function instead of an icon name are gathered here and painted at
  // the end.
  std::vector<std::function<void(QPainter&, const QRectF&)>> drawn;
  for (const QuickRingEntry& entry : editor()->quickTools()) {
    if (!entry.icon.isEmpty()) icons << entry.icon;
    if (entry.drawIcon) drawn.push_back(entry.drawIcon);
  }
  // An unsaved layer gives the quit question something to list; on an unchanged sheet its icons
  // would be missed.
  engineAddLayer(editor()->session(), QStringLiteral("Extra"));
  editor()->syncAfterEngineEdit();
  for (const UnsavedItem& item : root->document().unsavedItems()) icons << item.icon;
  // Each of these names must have been found in use, so a walk that silently skips a menu or a
  // list is noticed.
  for (const QString& expected : {QStringLiteral("horloge"), QStringLiteral("livre"), QStringLiteral("annuler"),
                                  QStringLiteral("refaire"), QStringLiteral("feuille")})
    EXPECT_TRUE(icons.contains(expected)) << expected.toStdString() << " was not found where it is used";

  for (const QString& name : icons) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(iconExists(name));
    EXPECT_TRUE(paintsSomething(iconImage(name, 24, Qt::black, 1)));
  }
  std::vector<ToolCatalogueEntry> tools = toolCatalogue();
  tools.push_back(textToolEntry());
  // The function keeps its own copy of the tool's id, so it does not depend on the loop's variable
  // when it is called later.
  for (const ToolCatalogueEntry& tool : tools) drawn.push_back([id = tool.id](QPainter& p, const QRectF& r) {
    paintBrushTip(p, r, toolTipPicture(id), Qt::black);
  });
  for (size_t i = 0; i < drawn.size(); ++i) {
    // These pictures have no name, so the trace gives the index: the quick ring's come first, then
    // the catalogue's, and the text tool's is last.
    SCOPED_TRACE(i);
    QImage picture(40, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    drawn[i](p, QRectF(0, 0, 40, 60));
    // The painter is ended before the picture is searched, so that all its drawing has reached the
    // image.
    p.end();
    EXPECT_TRUE(paintsSomething(picture));
  }
  // Lookups that went wrong anywhere in this run would have left an entry under this tag.
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("icon")).isEmpty());
}

// The page editor as a user reaches it, on the real engine: the sheet menu opens it on the
// drawing's sheet, a layout applies, the edit menu undoes and redoes it, Ctrl+S saves the file
// and says so, and the quit question lists the page only until then.
TEST_F(WorkspaceRootTest, TheSheetMenuOpensThePageEditorWhoseEditsTheEditMenuUndoesAndCtrlSSaves) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  const QString path = openDrawing(root->document());
  const UiText texts = *root->document().texts();
  // Looks the entry up anew at each use, because an entry is a snapshot whose enabled state does
  // not change with the document.
  const auto entry = [&](const char* menu, const char* key) { return menuEntry(menu, key); };
  MenuEntry edit = entry("menu_sheet", "pe_edit_page");
  ASSERT_TRUE(edit.isEnabled()) << "the sheet of the open panel";
  edit.action();
  ASSERT_TRUE(test::processEventsUntil([&] { return frame()->currentScreen() == Screen::page; }));
  auto* pages = qobject_cast<PageScreen*>(frame()->currentScreenWidget());
  ASSERT_NE(pages, nullptr);
  // The screen changes before its editor is there, so the editor is awaited separately.
  ASSERT_TRUE(test::processEventsUntil([&] { return pages->editor() && pages->editor()->isVisible(); }));
  PageEditor* editor = pages->editor();
  EXPECT_FALSE(root->document().currentPanel()) << "the sheet was closed for the page editor";
  EXPECT_TRUE(editor->canvas()->card()->isVisible());
  EXPECT_FALSE(entry("menu_edit", "menu_undo").isEnabled()) << "no page edit yet";

  // The grid of six panels, from its tile.
  LayoutPresetTile* grid6 = nullptr;
  // The tile is found by its translated label, which keeps the test independent of the order of
  // the layouts.
  for (LayoutPresetTile* tile : editor->layoutsPanel()->tiles())
    if (tile->face().label == texts.text(QStringLiteral("layout_grid6"))) grid6 = tile;
  ASSERT_NE(grid6, nullptr);
  QTest::mouseClick(grid6, Qt::LeftButton, {}, grid6->rect().center());
  // Asks the engine for the first page each time. Comparing it with the card on the canvas below
  // shows that the project and the picture changed together.
  const auto panelCount = [&] { return engineProjectInfo(*root->document().project()).pages[0].panels.size(); };
  EXPECT_EQ(panelCount(), 6);
  EXPECT_EQ(editor->canvas()->card()->page().panels.size(), 6u);
  EXPECT_TRUE(grid6->face().selected);
  EXPECT_TRUE(root->document().pageEdited());

  // Fetched only now, since the entry looked at before the layout was applied was disabled.
  MenuEntry undo = entry("menu_edit", "menu_undo");
  ASSERT_TRUE(undo.isEnabled());
  undo.action();
  // The drawing began with a single panel, so undoing the grid goes from six back to one.
  EXPECT_EQ(panelCount(), 1);
  EXPECT_EQ(editor->canvas()->card()->page().panels.size(), 1u);
  MenuEntry redo = entry("menu_edit", "menu_redo");
  ASSERT_TRUE(redo.isEnabled());
  redo.action();
  EXPECT_EQ(panelCount(), 6);

  bool listed = false;
  // The page's item is recognised by its icon, which is also how its absence is checked after the
  // save.
  for (const UnsavedItem& item : root->document().unsavedItems()) listed = listed || item.icon == QStringLiteral("ciseaux");
  EXPECT_TRUE(listed) << "the quit question lists the page";

  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  // The two results of a save, the cleared mark and the message in the editor, may come at
  // different moments, so each is awaited.
  ASSERT_TRUE(test::processEventsUntil([&] { return !root->document().pageEdited(); }));
  ASSERT_TRUE(test::processEventsUntil([&] { return editor->state().hintText() == texts.text(QStringLiteral("pe_saved")); }));
  // Opened through a second handle, so that the six panels are read from the file and not from the
  // open project.
  ProjectHandle again = test::awaitTask(engineOpenProject(path));
  EXPECT_EQ(engineProjectInfo(again).pages[0].panels.size(), 6) << "saved to its file";
  again.dispose();
  for (const UnsavedItem& item : root->document().unsavedItems()) EXPECT_NE(item.icon, QStringLiteral("ciseaux"));
  EXPECT_TRUE(entry("menu_edit", "menu_undo").isEnabled()) << "the page history outlives the save";
}

// The menus over a one-sheet drawing, as a user opens them: the studio's entries act, the page
// screen's leave the drawing alone; adding a sheet from the sheet menu reaches the file's pages.
TEST_F(WorkspaceRootTest, TheMenusEntriesAndEnabledStatesFollowTheScreenAndTheSelection) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  openDrawing(root->document());
  const UiText texts = *root->document().texts();
  const auto entry = [&](const char* menu, const char* key) { return menuEntry(menu, key); };
  // Returns those of the given keys whose entries are enabled, in the order asked. A comparison
  // with a list therefore names the key that differs, and a count is enough where all are
  // expected.
  const auto enabled = [&](const char* menu, std::initializer_list<const char*> keys) {
    QStringList on;
    for (const char* key : keys)
      if (entry(menu, key).isEnabled()) on << QString::fromLatin1(key);
    return on;
  };
  const auto layerKeys = {"menu_new_layer", "menu_duplicate_layer", "menu_merge_down", "menu_merge_visible",
                          "menu_clear_layer", "menu_delete_layer", "menu_layers_panel"};
  const auto selectionKeys = {"menu_cut", "menu_copy", "menu_select_all", "menu_deselect"};

  // The studio.
  EXPECT_EQ(enabled("menu_layer", layerKeys).size(), 7);
  EXPECT_EQ(entry("menu_layer", "menu_layers_panel").shortcut, QStringLiteral("L"));
  EXPECT_TRUE(entry("menu_layer", "menu_delete_layer").danger);
  EXPECT_EQ(enabled("menu_edit", selectionKeys), QStringList{"menu_select_all"}) << "nothing selected";
  EXPECT_EQ(entry("menu_edit", "menu_redo").shortcut, shortcutLabel(QStringLiteral("Ctrl+Shift+Z"), texts));
  // Eleven keys are asked and seven answer. The crop needs a selection; moving earlier, moving
  // later and deleting need a second sheet.
  EXPECT_EQ(enabled("menu_sheet", {"menu_back_sheets", "menu_prev_sheet", "menu_next_sheet", "menu_crop_selection",
                                   "pe_edit_page", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                                   "page_move_earlier", "page_move_later", "sheet_delete"}),
            (QStringList{"menu_back_sheets", "menu_prev_sheet", "menu_next_sheet", "pe_edit_page", "sheet_add_after",
                         "sheet_add_cut", "sheet_duplicate"}))
      << "one sheet: it neither moves nor goes";
  EXPECT_EQ(entry("menu_sheet", "menu_next_sheet").shortcut, QStringLiteral("Alt+→"));
  EXPECT_EQ(enabled("menu_view", {"menu_zoom_in", "menu_zoom_out", "menu_fit", "menu_mirror", "menu_hide_ui"}).size(), 5);
  EXPECT_EQ(entry("menu_view", "menu_hide_ui").shortcut, QStringLiteral("Tab"));
  QStringList view, expected;
  // A separator has no label, so it is noted as "-" and the comparison covers the grouping of the
  // menu as well as its order.
  for (const MenuEntry& e : frame()->menuEntries(QStringLiteral("menu_view"))()) view << (e.separator ? QStringLiteral("-") : e.label);
  // The comparison with std::string looks at the characters; two plain pointers would be compared
  // by address.
  for (const char* key : {"menu_zoom_in", "menu_zoom_out", "menu_fit", "menu_mirror", "filters_menu", "-", "menu_windows",
                          "menu_reference_window", "menu_hide_ui", "menu_fullscreen", "-", "dark_mode", "menu_appearance"})
    expected << (key == std::string("-") ? QStringLiteral("-") : texts.text(QString::fromLatin1(key)));
  EXPECT_EQ(view, expected);
  EXPECT_EQ(enabled("menu_file", {"menu_save", "menu_save_as", "menu_reference", "menu_close_project"}).size(), 4);
  EXPECT_FALSE(entry("menu_file", "cloud_menu").isEnabled()) << "no cloud service in this run";
  {
    // The service lives only in this block. It is taken out of the global setting before the block
    // ends, so the setting does not point to a destroyed object.
    const QString support = test::freshDir(QStringLiteral("cloud"));
    CloudSyncService cloud({}, QStringLiteral("Laptop"), [](const QString&, const QString&, bool) {},
                           std::make_shared<SyncStateFile>([support] { return support; }));
    setCloudSyncService(&cloud);
    EXPECT_TRUE(entry("menu_file", "cloud_menu").isEnabled());
    EXPECT_EQ(entry("menu_file", "cloud_menu").icon, QStringLiteral("nuage"));
    setCloudSyncService(nullptr);
  }

  // The new layer is numbered after those there are.
  const int layers = int(layerNames().size());
  entry("menu_layer", "menu_new_layer").action();
  EXPECT_TRUE(layerNames().contains(texts.text(QStringLiteral("layer_numbered"), {{QStringLiteral("n"), layers + 1}})));

  // A filter shows as ticked in its submenu, and goes when chosen again.
  const auto filter = [&](const char* name) -> MenuEntry {
    // Builds the view menu again at each call, so the tick it returns is the one after the last
    // action.
    for (const MenuEntry& e : entry("menu_view", "filters_menu").submenu)
      if (e.label == texts.text(QStringLiteral("filter_") + QString::fromLatin1(name))) return e;
    ADD_FAILURE() << name << " is not among the filters";
    return {};
  };
  filter("gris").action();
  EXPECT_EQ(filter("gris").checked, true);
  EXPECT_EQ(filter("aucun").checked, false);
  // Choosing the active filter a second time goes back to "aucun", the entry for no filter.
  filter("gris").action();
  EXPECT_EQ(editor()->viewFilter(), QStringLiteral("aucun"));

  // Select all gives the selection entries and the crop; deselect takes them back.
  entry("menu_edit", "menu_select_all").action();
  ASSERT_TRUE(editor()->hasSelection());
  EXPECT_EQ(enabled("menu_edit", selectionKeys).size(), 4);
  EXPECT_TRUE(entry("menu_sheet", "menu_crop_selection").isEnabled());
  entry("menu_edit", "menu_deselect").action();
  EXPECT_FALSE(entry("menu_sheet", "menu_crop_selection").isEnabled());

  // A sheet added after the open one.
  entry("menu_sheet", "sheet_add_after").action();
  const auto pageCount = [&] { return engineProjectInfo(*root->document().project()).pages.size(); };
  // The sheet is added while events run, so the page count is awaited before the entries that
  // depend on it are read.
  ASSERT_TRUE(test::processEventsUntil([&] { return pageCount() == 2; }));
  EXPECT_TRUE(entry("menu_sheet", "sheet_delete").isEnabled());
  // Being able to move later shows that the first of the two sheets is still the one the menu acts
  // on; the new, last one could not.
  EXPECT_TRUE(entry("menu_sheet", "page_move_later").isEnabled()) << "the menu acts on the open sheet, the first";

  // The page screen: the drawing's entries are disabled, the way back is not.
  entry("menu_sheet", "pe_edit_page").action();
  ASSERT_TRUE(test::processEventsUntil([&] { return frame()->currentScreen() == Screen::page; }));
  // The same key lists as in the studio are asked again, so the difference comes from the screen
  // alone.
  EXPECT_TRUE(enabled("menu_layer", layerKeys).isEmpty());
  EXPECT_TRUE(enabled("menu_edit", selectionKeys).isEmpty());
  EXPECT_TRUE(enabled("menu_view", {"menu_zoom_in", "menu_zoom_out", "menu_fit", "menu_mirror", "menu_hide_ui"}).isEmpty());
  // Of these four only the way back stays, even though the project now has a second sheet to go
  // to.
  EXPECT_EQ(enabled("menu_sheet", {"menu_back_sheets", "menu_prev_sheet", "menu_next_sheet", "menu_crop_selection"}),
            QStringList{"menu_back_sheets"});
  EXPECT_TRUE(entry("menu_view", "dark_mode").isEnabled());
  EXPECT_FALSE(entry("menu_file", "menu_reference").isEnabled());
  EXPECT_TRUE(entry("menu_file", "menu_save").isEnabled()) << "the page screen saves the project";
}

// The file menu opens the open project's notes board over the window; a note added there is kept
// in the project file.
TEST_F(WorkspaceRootTest, TheFileMenuOpensTheNotesOfTheOpenProject) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  openDrawing(root->document());
  const MenuEntry notes = menuEntry("menu_file", "menu_notes");
  // Checked before the action is called, since a disabled entry has nothing to run.
  ASSERT_TRUE(notes.isEnabled());
  notes.action();
  auto* panel = root->content()->window()->findChild<NotesPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // The board covers the whole window and not just the space of the current screen.
  EXPECT_EQ(panel->size(), root->content()->window()->size());
  // Both calls are awaited: the note is made first, then its editor is closed.
  test::awaitTask(panel->addNote());
  test::awaitTask(panel->closeEditor());
  const QString path = engineProjectInfo(*root->document().project()).path;
  // Each round opens the file anew, counts its notes and closes the handle before returning, so no
  // round leaves the file open and a save that comes late is still seen.
  ASSERT_TRUE(test::processEventsUntil([&] {
    ProjectHandle again = test::awaitTask(engineOpenProject(path));
    const bool kept = engineNoteList(again).size() == 1;
    again.dispose();
    return kept;
  }));
  // Watches the board, so the wait below ends when it has really been deleted and not just hidden.
  QPointer<NotesPanel> alive(panel);
  panel->leave();
  EXPECT_TRUE(test::processEventsUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

// F1 opens the help at its first topic; from the studio its shortcuts page leads to the card, and
// its links go to the makers' service the engine names.
TEST_F(WorkspaceRootTest, FOneOpensTheHelpWhoseLinksAndShortcutCardWork) {
  // Set before the start and removed at the end, as the environment belongs to the whole process.
  qputenv("QUVREL_SERVICE_URL", "https://service.example.test");
  QStringList opened;
  // Stands in for the browser: the address is noted, the answer is success and nothing opens. The
  // function refers to a local list, so it must be taken out again before the test returns.
  setBrowserLauncher([&](const QUrl& url, QString*) {
    opened << url.toString();
    return true;
  });
  ASSERT_NO_FATAL_FAILURE(startRoot());
  QTest::keyClick(shell(), Qt::Key_F1);
  test::settle();
  auto* help = test::shownInOverlay<HelpPanel>(&window);
  ASSERT_NE(help, nullptr) << "F1 opens the help";
  EXPECT_EQ(help->topic(), HelpTopic::start);
  QTest::mouseClick(help->tab(HelpTopic::export_), Qt::LeftButton);
  QTest::mouseClick(help->page()->moreButton(), Qt::LeftButton);
  test::settle();
  // The link is the service's address followed by the help path, the language of the interface and
  // the topic as the fragment.
  EXPECT_EQ(opened, QStringList({"https://service.example.test/help?lang=fr#export"}));
  QTest::mouseClick(help->tab(HelpTopic::shortcuts), Qt::LeftButton);
  ASSERT_NE(help->page()->shortcutsButton(), nullptr) << "in the studio the card is offered";
  QTest::mouseClick(help->page()->shortcutsButton(), Qt::LeftButton);
  test::settle();
  EXPECT_EQ(editor()->openPanel(), Panel::shortcuts);
  QWidget* card = shell()->sidePanel(Panel::shortcuts);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  EXPECT_TRUE(shell()->rect().contains(card->geometry()));
  EXPECT_EQ(card->width(), ShortcutCheatSheet::kWidth);
  // The card opens first and the help goes a little later, so its end is awaited.
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<HelpPanel>(&window); })) << "the help closed";
  setBrowserLauncher({});
  qunsetenv("QUVREL_SERVICE_URL");
}

// The file menu's export entry and Ctrl+E open the export dialog on the free sheet, which asks the
// engine for its preview; the dialog closes again from its footer.
TEST_F(WorkspaceRootTest, TheFileMenusExportEntryAndCtrlEOpenTheExportDialog) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  const MenuEntry entry = menuEntry("menu_file", "export_go");
  ASSERT_TRUE(entry.isEnabled());
  entry.action();
  test::settle();
  auto* dialog = test::shownInOverlay<ExportDialog>(&window);
  ASSERT_NE(dialog, nullptr);
  // Without a project the dialog starts with the sheet as its scope, and the album's chip is not
  // even made.
  EXPECT_EQ(dialog->model().scope, ExportScope::sheet);
  EXPECT_TRUE(dialog->scopeChip(ExportScope::sheet)->isVisible());
  EXPECT_EQ(dialog->scopeChip(ExportScope::album), nullptr) << "a free sheet has no album";
  // The wait ends with a preview or with an error. A failed preview is thus reported by its own
  // text on the next line instead of by a wait that runs out.
  ASSERT_TRUE(test::processEventsUntil([&] { return !dialog->previewImage().isNull() || dialog->errorText(); }));
  EXPECT_FALSE(dialog->errorText()) << dialog->errorText().value_or(QString()).toStdString();
  EXPECT_TRUE(dialog->model().previewSize.has_value());
  // Runs the footer button's action directly, without a click.
  dialog->closeButton()->options().action();
  // The dialog must be gone before Ctrl+E is tried; otherwise the one still closing could be taken
  // for the new one.
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<ExportDialog>(&window); }));

  QTest::keyClick(shell(), Qt::Key_E, Qt::ControlModifier);
  test::settle();
  EXPECT_NE(test::shownInOverlay<ExportDialog>(&window), nullptr) << "Ctrl+E opens it too";
}

// The help's problems page and the help menu open the report as the user's own; the start-up
// offer opens the one after a crash.
TEST_F(WorkspaceRootTest, TheBugReportOpensFromTheHelpTheHelpMenuAndTheStartUpOffer) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  QTest::keyClick(shell(), Qt::Key_F1);
  test::settle();
  auto* help = test::shownInOverlay<HelpPanel>(&window);
  ASSERT_NE(help, nullptr);
  QTest::mouseClick(help->tab(HelpTopic::problems), Qt::LeftButton);
  ASSERT_NE(help->page()->reportButton(), nullptr) << "the problems page offers the report";
  QTest::mouseClick(help->page()->reportButton(), Qt::LeftButton);
  BugReportDialog* report = nullptr;
  // The search stores what it finds in the outer variable, so the pointer is ready for use as soon
  // as the wait succeeds.
  ASSERT_TRUE(test::processEventsUntil([&] { return (report = test::shownInOverlay<BugReportDialog>(&window)) != nullptr; }));
  EXPECT_TRUE(report->isManual());
  EXPECT_TRUE(report->isVisible());
  EXPECT_EQ(test::shownInOverlay<HelpPanel>(&window), nullptr) << "the help closed first";
  QTest::mouseClick(report->closeButton(), Qt::LeftButton);
  // Waiting for the end of each report keeps the next search from finding the one before it.
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<BugReportDialog>(&window); }));

  const std::vector<MenuEntry> entries = helpMenuEntries(*root->document().texts(), frame()->helpActions());
  // Found by its label, so the test does not rely on the entry's position in the help menu.
  const auto entry = std::find_if(entries.begin(), entries.end(), [&](const MenuEntry& e) {
    return e.label == root->document().texts()->text(QStringLiteral("bug_menu"));
  });
  ASSERT_NE(entry, entries.end());
  ASSERT_TRUE(entry->action) << "the help menu's entry is enabled";
  entry->action();
  ASSERT_TRUE(test::processEventsUntil([&] { return (report = test::shownInOverlay<BugReportDialog>(&window)) != nullptr; }));
  EXPECT_TRUE(report->isManual());
  QTest::mouseClick(report->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<BugReportDialog>(&window); }));

  // Both hooks have to be filled by the installed root; calling an empty one would throw.
  ASSERT_TRUE(startupServices().showBugReportDialog);
  ASSERT_TRUE(startupServices().sendBugReport);
  // The start-up's own way in: the same dialog, but not marked as opened by the user.
  startDetached(startupServices().showBugReportDialog(root->dialogContext(), *root->document().texts()));
  ASSERT_TRUE(test::processEventsUntil([&] { return (report = test::shownInOverlay<BugReportDialog>(&window)) != nullptr; }));
  EXPECT_FALSE(report->isManual());
  QTest::mouseClick(report->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<BugReportDialog>(&window); }));
}

// The rail's help button shows the studio's help under it; its buttons lead to the shortcut card
// and to the whole help. The studio menu and the help menu reach the card too.
TEST_F(WorkspaceRootTest, TheStudioHelpPopoverTheShortcutCardAndTheirWays) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  auto* popover = qobject_cast<StudioHelpPopover*>(shell()->sidePanel(Panel::help));
  auto* card = qobject_cast<ShortcutCheatSheet*>(shell()->sidePanel(Panel::shortcuts));
  ASSERT_NE(popover, nullptr);
  ASSERT_NE(card, nullptr);
  // The card exists and has its rows before it is shown, as the shell holds its side panels from
  // the start.
  EXPECT_EQ(card->rows().size(), 15u);
  IconButton* helpButton = shell()->mainRail()->button(QStringLiteral("help"));
  ASSERT_NE(helpButton, nullptr);
  QTest::mouseClick(helpButton, Qt::LeftButton);
  test::settle();
  EXPECT_EQ(editor()->openPanel(), Panel::help);
  ASSERT_TRUE(popover->isVisible());
  EXPECT_EQ(popover->width(), StudioHelpPopover::kWidth);
  EXPECT_TRUE(shell()->rect().contains(popover->geometry()));
  // The content may be taller than the space, so the popover's height is limited and not simply
  // that of its content.
  EXPECT_LE(popover->height(), shell()->height() - 76) << "it scrolls within the workspace's height";
  EXPECT_EQ(popover->tips().front()->title(), root->document().texts()->textOr(QStringLiteral("aide_feuille_t"), {}));

  QTest::mouseClick(popover->shortcutsButton(), Qt::LeftButton);
  test::settle();
  EXPECT_EQ(editor()->openPanel(), Panel::shortcuts);
  EXPECT_FALSE(popover->isVisible());
  EXPECT_TRUE(card->isVisible());

  // The studio menu's row puts the card in the menu's place.
  editor()->toggleOpenMenu(Panel::menu);
  test::settle();
  auto* menu = qobject_cast<StudioMenu*>(shell()->sidePanel(Panel::menu));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->row(QStringLiteral("shortcuts")), nullptr);
  QTest::mouseClick(menu->row(QStringLiteral("shortcuts")), Qt::LeftButton);
  test::settle();
  EXPECT_EQ(editor()->openPanel(), Panel::shortcuts);
  // The menu is closed by now but keeps its last geometry, so the two centres can still be
  // compared.
  EXPECT_EQ(card->geometry().center().x(), menu->geometry().center().x()) << "where the main menu was";

  // The help menu's entry is enabled in the studio and toggles the card.
  const std::vector<MenuEntry> entries = helpMenuEntries(*root->document().texts(), frame()->helpActions());
  ASSERT_TRUE(entries[1].action);
  // The card is open at this point, so the entry closes it; that is why no panel is expected.
  entries[1].action();
  EXPECT_EQ(editor()->openPanel(), Panel::none);

  // The whole help: the menus close and the dialog opens.
  QTest::mouseClick(helpButton, Qt::LeftButton);
  test::settle();
  ASSERT_NE(popover->fullHelpButton(), nullptr);
  QTest::mouseClick(popover->fullHelpButton(), Qt::LeftButton);
  test::settle();
  // The open panel has to be cleared as well, or the popover would still stand behind the dialog.
  EXPECT_EQ(editor()->openPanel(), Panel::none);
  ASSERT_NE(test::shownInOverlay<HelpPanel>(&window), nullptr);
}

// The studio menu's hand-made fonts row opens their screen over the studio; closing it reads the
// lettering fonts again.
TEST_F(WorkspaceRootTest, TheStudioMenuOpensTheHandMadeFonts) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  editor()->toggleOpenMenu(Panel::menu);
  test::settle();
  auto* menu = qobject_cast<StudioMenu*>(shell()->sidePanel(Panel::menu));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->row(QStringLiteral("handfont_t")), nullptr);
  QTest::mouseClick(menu->row(QStringLiteral("handfont_t")), Qt::LeftButton);
  // Looks for a font screen whose view is open and not on its way out. A view that is closing
  // still exists for a while; counting it would let the first wait pass too early and delay the
  // last one.
  const auto shown = [&]() -> HandFontEditor* {
    for (HandFontEditor* found : window.findChildren<HandFontEditor*>())
      if (found->currentView() && !test::closingRoute(found->currentView())) return found;
    return nullptr;
  };
  HandFontEditor* fonts = nullptr;
  ASSERT_TRUE(test::processEventsUntil([&] { return (fonts = shown()) != nullptr; }));
  EXPECT_EQ(editor()->openPanel(), Panel::none) << "the menu closed";
  ASSERT_NE(fonts->currentView(), nullptr);
  EXPECT_TRUE(fonts->currentView()->isVisible());
  EXPECT_EQ(static_cast<DialogFrame*>(fonts->currentView())->frameWidth(), HandFontEditor::kListWidth);
  // Started without waiting; the wait on the next line ends when no open view is left.
  startDetached(fonts->close());
  ASSERT_TRUE(test::processEventsUntil([&] { return shown() == nullptr; }));
}

// The start-up with the preferences really read, and whether the user was greeted from them.
class PreferenceSteps : public EngineSteps {
 public:
  using EngineSteps::EngineSteps;
  QCoro::Task<> loadPreferences() override {
    // Reads the file through the global instance, so a test that exchanges this instance decides
    // which file is read.
    auto loading = AppPreferences::instance().load();
    co_await std::move(loading);
  }
  // Goes to the StartupSteps version, past the one in between, so the answer follows the
  // preferences.
  bool greeted() override { return StartupSteps::greeted(); }
};

// The welcome shows on a first start and, once its start button stored "greeted", never again;
// a preferences file that could not be read shows none.
TEST_F(WorkspaceRootTest, TheWelcomeShowsOnceAndNotWhenThePreferencesCouldNotBeRead) {
  // Without a file the start is a first one.
  QFile::remove(preferences->filePath());
  ASSERT_NO_FATAL_FAILURE(startRoot(std::make_shared<PreferenceSteps>(clock)));
  ASSERT_TRUE(test::processEventsUntil([&] { return test::shownInOverlay<WelcomeScreen>(&window) != nullptr; }))
      << "a first start greets";
  auto* welcome = test::shownInOverlay<WelcomeScreen>(&window);
  QTest::mouseClick(welcome->chip(QStringLiteral("never")), Qt::LeftButton);
  // The start button belongs to the dialog around the welcome and not to the welcome itself, so
  // the search climbs the parents to the dialog and then looks down from there. Reaching the top
  // gives null, which the assertion catches.
  QWidget* dialog = welcome;
  while (dialog && !qobject_cast<AppDialog*>(dialog)) dialog = dialog->parentWidget();
  ASSERT_NE(dialog, nullptr);
  auto* start = dialog->findChild<PrimaryButton*>();
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(test::processEventsUntil([&] { return !test::shownInOverlay<WelcomeScreen>(&window); }));
  // The root is deleted and the queue emptied before the file is read, so both values are in it.
  delete root.data();
  waitForQueuedWrites();
  const QByteArray stored = test::readFile(preferences->filePath());
  // Compares the raw text, so the stored keys and the form of their values are checked too.
  EXPECT_TRUE(stored.contains(R"("bugReports":"never")")) << stored.toStdString();
  EXPECT_TRUE(stored.contains(R"("greeted":true)"));

  ASSERT_NO_FATAL_FAILURE(startRoot(std::make_shared<PreferenceSteps>(clock)));
  // An absence cannot be awaited as a condition, so the events are given a longer run before the
  // test looks.
  test::settle(20);
  EXPECT_EQ(test::shownInOverlay<WelcomeScreen>(&window), nullptr) << "greeted once is enough";

  delete root.data();
  // The text breaks off in the middle of a value, so it cannot be parsed.
  test::writeFile(preferences->filePath(), "{\"greeted\": fals");
  // A new run: nothing of the earlier one in memory.
  const QString folder = QFileInfo(preferences->filePath()).path();
  preferences = std::make_unique<AppPreferences>(folder);
  // The assignment above destroyed the earlier object, so the global pointer has to be set to the
  // new one before a root uses it.
  AppPreferences::setInstance(preferences.get());
  ASSERT_NO_FATAL_FAILURE(startRoot(std::make_shared<PreferenceSteps>(clock)));
  test::settle(20);
  EXPECT_FALSE(preferences->readOk());
  // The value alone looks like a first start. What holds the welcome back is that the file was
  // there and could not be read, hence the check of both.
  EXPECT_FALSE(preferences->values().greeted);
  EXPECT_EQ(test::shownInOverlay<WelcomeScreen>(&window), nullptr) << "a broken file never traps the user in it";
}

}  // namespace
}  // namespace quvrel
