#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include "bridge/engine_calls.h"
#include "canvas/drawing_canvas.h"
#include "core/app_preferences.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "core/free_sheet_editor.h"
#include "core/project_files.h"
#include "core/recent_projects.h"
#include "core/startup_sequence.h"
#include "core_test_util.h"
#include "editor/editor_controller.h"
#include "kit/brush_tip_icon.h"
#include "kit/icon_button.h"
#include "kit/menu_bar.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/svg_icon.h"
#include "root/workspace_root.h"
#include "tools/layer_list.h"
#include "tools/layers_panel.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_rail.h"
#include "workspace/workspace_layout.h"
#include "root_support.h"
#include "workspace/document_frame.h"
#include "workspace/workspace_shell.h"

namespace quvrel {
namespace {

// The quiet start-up with the real sheet, editor and reopening of the last project.
class EngineSteps : public test::QuietSteps {
 public:
  using QuietSteps::QuietSteps;
  bool engineReady() override { return true; }
  QCoro::Task<std::shared_ptr<DocumentEditor>> buildEditor(UiText texts) override {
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
    ProjectTest::SetUp();
    installWorkspaceRoot();
    recentFile = QDir(dir).filePath(QStringLiteral("recent_projects.json"));
  }
  void TearDown() override {
    delete root.data();
    AppRoot::setContentBuilder({});
    setStartupEditorFactory({});
    startupServices().armAutosave = {};
    appCommands().newDrawing = {};
    ProjectTest::TearDown();
  }

  // Starts a root in the window and waits for its screens.
  void startRoot() {
    delete root.data();
    root = new AppRoot(std::make_shared<EngineSteps>(clock), &window);
    root->document().setRecentFile(recentFile);
    root->resize(window.size());
    root->show();
    root->start();
    ASSERT_TRUE(test::processEventsUntil([&] { return root->content() != nullptr; }));
    test::settle();
  }
  DocumentFrame* frame() const { return qobject_cast<DocumentFrame*>(root->content()); }
  WorkspaceShell* shell() const { return frame() ? qobject_cast<WorkspaceShell*>(frame()->currentScreenWidget()) : nullptr; }
  EditorController* editor() const { return dynamic_cast<EditorController*>(root->editor()); }
  QStringList layerNames() const {
    QStringList names;
    for (const LayerInfo& layer : engineLayerList(editor()->session())) names << layer.name;
    return names;
  }

  ManualClock clock{test::kStartTime};
  ScopedClock scopedClock{clock};
  test::TestJournal journal;
  QString recentFile;
  QPointer<AppRoot> root;
};

TEST_F(WorkspaceRootTest, AfterStartUpTheStudioShowsTheShellOverTheEditorsFirstSheet) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(frame(), nullptr) << "the document frame is the root's screen";
  ASSERT_NE(editor(), nullptr) << "the start-up editor is the editor controller";
  EXPECT_EQ(root->document().screen(), Screen::studio);
  EXPECT_EQ(frame()->currentScreen(), Screen::studio);
  ASSERT_NE(shell(), nullptr);
  EXPECT_NE(qobject_cast<DrawingCanvas*>(shell()->canvas()), nullptr) << "the workspace draws on the canvas";
  EXPECT_EQ(editor()->session(), root->document().editor()->session());
  EXPECT_FALSE(root->document().project());
  EXPECT_EQ(frame()->title(), root->document().texts()->text(QStringLiteral("free_sheet")));
  EXPECT_FALSE(editor()->hasUnsavedChanges()) << "the blank first sheet is no unsaved work";
  // The shell's commands reach the editor: the rail's layers button opens the layers panel,
  // which stands in its box at the right, 318 wide, listing the sheet's layers.
  auto* layers = shell()->findChild<LayersPanel*>();
  ASSERT_NE(layers, nullptr);
  EXPECT_FALSE(layers->isVisible());
  editor()->toggleOpenMenu(Panel::layers);
  EXPECT_EQ(editor()->openPanel(), Panel::layers);
  test::settle();
  EXPECT_TRUE(layers->isVisible());
  const QRectF box = shell()->currentLayout().sidePanelBox.box;
  EXPECT_LE((QRectF(layers->geometry()).center() - box.center()).manhattanLength(), 1.0);
  EXPECT_NEAR(layers->height(), box.height(), 1.0);
  EXPECT_EQ(layers->width(), LayersPanel::kWidth);
  EXPECT_EQ(layers->list()->shownRows().size(), std::size_t(editor()->layers().size()));
  QTest::mouseClick(layers->closeButton(), Qt::LeftButton);
  EXPECT_EQ(editor()->openPanel(), Panel::none);
  test::settle();
  EXPECT_FALSE(layers->isVisible());
}

TEST_F(WorkspaceRootTest, CtrlSOnASheetOfADrawingSavesItToItsFileAndTheLastProjectReopensWithIt) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  const QString path = openDrawing(root->document());
  ASSERT_EQ(frame()->currentScreen(), Screen::studio);
  engineAddLayer(editor()->session(), QStringLiteral("Extra"));
  editor()->syncAfterEngineEdit();
  ASSERT_TRUE(editor()->hasUnsavedChanges());

  shell()->setFocus();
  QTest::keyClick(shell(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(test::processEventsUntil([&] { return !editor()->hasUnsavedChanges(); })) << "Ctrl+S saves the sheet";
  EXPECT_EQ(editor()->status(), root->document().texts()->text(QStringLiteral("sheet_saved")));
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("project.savePanel")).isEmpty());

  // The next run with "reopenLast" finds the drawing again, with what was saved.
  test::awaitTask(updateRecentProjects(recentFile, recentEntryFor(engineProjectInfo(*root->document().project()))));
  AppPreferences::instance().update(PreferencesUpdate{.reopenLast = true}).waitForFinished();
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().project().has_value(); }));
  ASSERT_TRUE(test::processEventsUntil([&] { return root->document().currentPanel().has_value(); }));
  EXPECT_EQ(engineProjectInfo(*root->document().project()).path, path);
  EXPECT_EQ(root->document().screen(), Screen::studio);
  EXPECT_TRUE(layerNames().contains(QStringLiteral("Extra"))) << layerNames().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(frame()->title(), QStringLiteral("Fox"));
}

TEST_F(WorkspaceRootTest, WithoutReopenLastTheNextRunStartsOnAFreshSheet) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  openDrawing(root->document());
  test::awaitTask(updateRecentProjects(recentFile, recentEntryFor(engineProjectInfo(*root->document().project()))));
  ASSERT_NO_FATAL_FAILURE(startRoot());
  test::settle();
  EXPECT_FALSE(root->document().project());
  EXPECT_EQ(root->document().screen(), Screen::studio);
}

// At start-up the whole sheet shows between the rails and panels, centred there with its margin;
// the fit key does the same after the view moved.
TEST_F(WorkspaceRootTest, TheFittedSheetLiesInTheFreeAreaOfTheWorkspace) {
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  const auto sheetOnCanvas = [this] {
    const QList<double> m = editor()->viewMatrix();
    const QSize sheet = editor()->canvasSize();
    if (m.size() < 6 || sheet.isEmpty()) return QRectF();
    const auto map = [&m](double x, double y) { return QPointF(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]); };
    return QRectF(map(0, 0), map(sheet.width(), sheet.height())).normalized();
  };
  const QRectF free = workspaceFreeArea(shell()->currentLayout(), QSizeF(shell()->size()));
  ASSERT_LT(free.top(), 100);
  ASSERT_GT(free.top(), 40) << "the rail takes the top";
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

// Whether a picture has any painted pixel.
bool paintsSomething(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

// Every icon that the running application asks for exists and draws something: the menus and
// their submenus, the workspace's buttons and icons, the quick ring, the quit question's items,
// and the pictures of the tool catalogue.
TEST_F(WorkspaceRootTest, EveryIconTheApplicationUsesDrawsSomething) {
  RecentProject album;
  album.path = QDir(dir).filePath(QStringLiteral("Album.qvx"));
  album.title = QStringLiteral("Album");
  album.opened = QDateTime::currentDateTime();
  RecentProject drawing = album;
  drawing.path = QDir(dir).filePath(QStringLiteral("Dessin.qvx"));
  drawing.drawing = true;
  test::awaitTask(updateRecentProjects(recentFile, album));
  test::awaitTask(updateRecentProjects(recentFile, drawing));
  ASSERT_NO_FATAL_FAILURE(startRoot());
  ASSERT_NE(shell(), nullptr);
  test::awaitTask(root->document().refreshRecent());
  QSet<QString> icons;
  const std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (!item.icon.isEmpty()) icons << item.icon;
      walk(item.submenu);
    }
  };
  MenuBar* bar = frame()->menuBar();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < documentMenuTitleKeys(true).size(); ++i) {
    bar->openEntry(i);
    test::settle();
    for (const MenuPanel* panel : Overlay::find(&window)->findChildren<MenuPanel*>()) walk(panel->items());
    bar->closeMenu();
    test::settle();
  }
  for (const IconButton* button : frame()->findChildren<IconButton*>())
    if (!button->options().icon.isEmpty()) icons << button->options().icon;
  for (const SvgIcon* icon : frame()->findChildren<SvgIcon*>()) icons << icon->name();
  std::vector<std::function<void(QPainter&, const QRectF&)>> drawn;
  for (const QuickRingEntry& entry : editor()->quickTools()) {
    if (!entry.icon.isEmpty()) icons << entry.icon;
    if (entry.drawIcon) drawn.push_back(entry.drawIcon);
  }
  engineAddLayer(editor()->session(), QStringLiteral("Extra"));
  editor()->syncAfterEngineEdit();
  for (const UnsavedItem& item : root->document().unsavedItems()) icons << item.icon;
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
  for (const ToolCatalogueEntry& tool : tools) drawn.push_back([id = tool.id](QPainter& p, const QRectF& r) {
    paintBrushTip(p, r, toolTipPicture(id), Qt::black);
  });
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    QImage picture(40, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    drawn[i](p, QRectF(0, 0, 40, 60));
    p.end();
    EXPECT_TRUE(paintsSomething(picture));
  }
  EXPECT_TRUE(journal.entriesTagged(QStringLiteral("icon")).isEmpty());
}

}  // namespace
}  // namespace quvrel
