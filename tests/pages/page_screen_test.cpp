// The page editor's screen over the recording fake engine: what it shows and in which state, and
// the page screen inside the document: opening, saving with Ctrl+S, and the quit question.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "bridge/engine_function_ids.h"
#include "core/app_shortcuts.h"
#include "core/document_controller.h"
#include "core/quit_flow.h"
#include "kit/buttons.h"
#include "kit/choice_tiles.h"
#include "kit/icon_button.h"
#include "kit/icon_label_button.h"
#include "kit/number_stepper.h"
#include "kit/text_block.h"
#include "pages/page_commands.h"
#include "pages/page_editor.h"
#include "pages/page_editor_canvas.h"
#include "pages/page_screen.h"
#include "document_support.h"
#include "pages_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// One handled event may post another, such as a layout after a resize, so several passes are made.
// It does not wait for time to pass: a call coming from a worker thread needs answerAsync.
void settle(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Adds English texts and a count of edits to the engine fixture, for tests that drive real
// widgets.
class PageScreenTest : public PagesTest {
 protected:
  // The base goes first: it resets the fake engine and sets the standing replies that a new editor
  // depends on. The language is fixed because the tests compare English wording.
  void SetUp() override {
    PagesTest::SetUp();
    texts = UiText::load(QLocale(QStringLiteral("en")));
  }
  // The editor gets a real size and is shown before it is returned, since the canvas has no usable
  // fit until it has been laid out. The callback holds this fixture, so the editor must not
  // outlive it; as a local of the test body it is gone before TearDown.
  std::unique_ptr<PageEditor> makeEditor() {
    PageEditorActions actions;
    actions.edited = [this] { ++edits; };
    auto editor = std::make_unique<PageEditor>(project(), kPage, texts, actions);
    editor->resize(1280, 800);
    editor->show();
    settle();
    return editor;
  }
  // Goes from page units through the current fit to canvas pixels, and then into the input layer's
  // own coordinates, where the mouse events are sent. The result is rounded to whole pixels, so
  // choose points well inside a panel. The fit has to be valid at that moment.
  QPoint canvasPoint(PageEditor& editor, double x, double y) {
    return editor.canvas()->inputLayer()->mapFrom(editor.canvas(), editor.state().fit().toCanvas(QPointF(x, y)).toPoint());
  }

  UiText texts;
  int edits = 0;
};

TEST_F(PageScreenTest, TheScreenShowsItsBarToolsCanvasAndLayoutsInTheirStates) {
  auto editor = makeEditor();
  EXPECT_EQ(editor->title(), QStringLiteral("Layout of Page 3"));
  // The fixture's standing replies say false to both undo and redo, so the buttons show the
  // engine's answer.
  EXPECT_FALSE(editor->undoButton()->isActionEnabled()) << "nothing to undo";
  EXPECT_FALSE(editor->redoButton()->isActionEnabled());
  EXPECT_FALSE(editor->drawPanelButton()->isButtonEnabled()) << "no panel selected";
  EXPECT_FALSE(editor->deleteButton()->isActionEnabled());
  EXPECT_TRUE(editor->toolButton(PageTool::select)->options().selected);
  EXPECT_EQ(editor->toolButton(PageTool::cut)->options().tipShortcut, QStringLiteral("C"));
  EXPECT_EQ(editor->toolButton(PageTool::draw)->options().tipDetail, texts.text(QStringLiteral("pe_hint_draw")));

  // The canvas sits between the tool column and the layouts panel; the page card fits inside it.
  PageEditorCanvas* canvas = editor->canvas();
  ASSERT_TRUE(canvas->isVisible());
  EXPECT_GT(canvas->geometry().left(), editor->toolButton(PageTool::select)->geometry().right());
  EXPECT_TRUE(canvas->card()->isVisible());
  EXPECT_TRUE(canvas->rect().contains(canvas->card()->geometry()));
  EXPECT_EQ(canvas->card()->page().panels.size(), 2u);

  PageLayoutsPanel* layouts = editor->layoutsPanel();
  // The fixture's engine offers two presets, grid6 and splash, in this order. The tile indexes
  // below rely on it.
  ASSERT_EQ(layouts->tiles().size(), 2u);
  EXPECT_TRUE(layouts->tiles()[0]->isVisible());
  EXPECT_EQ(layouts->tiles()[0]->width(), PageLayoutsPanel::kTileWidth);
  EXPECT_EQ(layouts->tiles()[0]->face().label, QStringLiteral("Six panels"));
  // The album's page names grid6 as its layout, and that is the first preset's id.
  EXPECT_TRUE(layouts->tiles()[0]->face().selected) << "the page's layout";
  EXPECT_FALSE(layouts->tiles()[1]->face().selected);
  EXPECT_EQ(layouts->tiles()[1]->face().panels.size(), 1u) << "the engine's outlines of the preset";
  EXPECT_EQ(layouts->countText()->text(), QStringLiteral("2 panels"));
  EXPECT_EQ(layouts->columnsStepper()->options().value, 3);
  EXPECT_GT(editor->layoutsPanel()->window()->rect().right(), 0);

  // A click on a panel selects it: drawing it and deleting it become possible; the engine says
  // now there is something to undo.
  fake().setStandingReply(functionId::enginePageCanUndo, boolReply(true));
  // Page point (50, 50) lies in the left panel, which spans 10 to 98 across. The click changes
  // nothing on the page, yet the undo button follows the new standing reply, so the engine is
  // asked again after it.
  QTest::mouseClick(canvas->inputLayer(), Qt::LeftButton, {}, canvasPoint(*editor, 50, 50));
  EXPECT_EQ(editor->state().selectedPanelId(), kLeftPanel);
  EXPECT_TRUE(editor->drawPanelButton()->isButtonEnabled());
  EXPECT_TRUE(editor->deleteButton()->isActionEnabled());
  EXPECT_TRUE(editor->undoButton()->isActionEnabled());
  EXPECT_TRUE(editor->hasFocus()) << "a press on the canvas gives the focus back to the editor";

  // Keys reach the editor; a tile applies its preset.
  QTest::keyClick(editor.get(), Qt::Key_R);
  EXPECT_EQ(editor->state().tool(), PageTool::draw);
  EXPECT_TRUE(editor->toolButton(PageTool::draw)->options().selected);
  // Forgets the calls made so far, so that the count below covers the tile's click alone.
  clearCalls();
  QTest::mouseClick(layouts->tiles()[1], Qt::LeftButton, {}, layouts->tiles()[1]->rect().center());
  const QList<FakeCall> applied = callsOf(functionId::engineSetPageLayout);
  ASSERT_EQ(applied.size(), 1);
  // The reader goes strictly forwards, so the number ahead of the preset has to be read, though it
  // is not checked, before the preset can be decoded.
  bridge::WireReader r = argumentsOf(applied[0]);
  r.readUint64();
  EXPECT_EQ(LayoutPreset::decode(r).id, QStringLiteral("splash"));
  // Neither selecting the panel nor changing the tool counted as an edit; only the new layout did.
  EXPECT_EQ(edits, 1);
}

TEST_F(PageScreenTest, ACanvasTooSmallForThePageShowsOnlyTheHintAndIgnoresPresses) {
  // The canvas works on this state, so the state is declared first and destroyed last.
  PageEditorState state(project(), kPage, texts, {});
  PageEditorCanvas canvas(state);
  // A width of 72 or a height of 102 is used up entirely by the margins round the page, and the
  // last size has no area at all.
  for (const QSize size : {QSize(72, 600), QSize(600, 102), QSize(0, 0)}) {
    canvas.resize(size);
    canvas.show();
    settle();
    EXPECT_FALSE(state.fit().valid()) << size.width() << " × " << size.height();
    EXPECT_FALSE(canvas.card()->isVisible());
    // Without a valid fit a pixel has no place on the page, so the press must not select anything.
    QTest::mouseClick(canvas.inputLayer(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(state.selectedPanelId(), std::nullopt);
  }
  // The same canvas has to recover once there is room: 498 down for a page of 200 gives a scale of
  // 2.49.
  canvas.resize(600, 600);
  settle();
  EXPECT_TRUE(state.fit().valid());
  EXPECT_TRUE(canvas.card()->isVisible());
}

// The page screen in the document: the real controller and shortcuts over the fake engine.
class PageInDocument : public PageScreenTest {
 protected:
  // The controller gets its editor, dialogs, texts and file for recent projects before the project
  // is opened, and the screen exists by then too, so it follows the change from the album to the
  // page. A failed ASSERT here makes googletest skip the test body, which is why the tests use
  // screen->editor() without checking it.
  void SetUp() override {
    PageScreenTest::SetUp();
    document.setEditor(&sheet);
    document.setDialogs(&dialogs);
    document.setTexts(texts);
    document.setRecentFile(QDir(freshDir(QStringLiteral("recent"))).filePath(QStringLiteral("recent_projects.json")));
    sheet.current = DrawingSession::adopt(0x5000, 0, fake().library());
    screen = std::make_unique<PageScreen>(document);
    screen->resize(1280, 800);
    screen->show();
    // The album opens on its album screen; the page editor opens from there.
    ASSERT_TRUE(awaitTask(document.setProject(project())));
    ASSERT_EQ(document.screen(), Screen::album);
    awaitTask(openPageLayout(document, document.pageById(kPage).value()));
    ASSERT_FALSE(document.currentPanel());
    settle();
    ASSERT_NE(screen->editor(), nullptr);
  }
  // Takes things down against the order of their making: the shortcuts were built on the quit
  // flow, and everything here on the document. The base comes last because it removes the clock
  // and the journal.
  void TearDown() override {
    shortcuts.reset();
    quit.reset();
    screen.reset();
    PageScreenTest::TearDown();
  }

  FakeEditor sheet;
  ScriptedDialogs dialogs;
  // Declared after the sheet and the dialogs, whose addresses it is given, so it is destroyed
  // before them. It stands ahead of the three members below for the same reason.
  DocumentController document;
  std::unique_ptr<PageScreen> screen;
  std::unique_ptr<QuitFlow> quit = std::make_unique<QuitFlow>(document, [] { return nullptr; });
  // Member initialisers run in order of declaration, and this one dereferences quit, so it must
  // stay below it.
  std::unique_ptr<AppShortcuts> shortcuts = std::make_unique<AppShortcuts>(document, *quit, [] { return false; });
};

TEST_F(PageInDocument, CtrlSSavesAndSaysSoOrShowsTheFailure) {
  PageEditor* editor = screen->editor();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(document.screen(), Screen::page);
  clearCalls();
  // The key press only starts the save. It stays open until answerAsync finds the waiting call and
  // posts a reply.
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerAsync(functionId::engineSaveProject, okReply()));
  settle();
  EXPECT_EQ(editor->state().hintText(), QStringLiteral("Page saved"));
  // The fixture's clock is moved by hand, so the four seconds pass without waiting.
  timers.advance(std::chrono::milliseconds(4000));
  EXPECT_EQ(editor->state().hintText(), texts.text(QStringLiteral("pe_hint_select"))) << "for four seconds";

  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  // The first save's call is still on record, but its port is marked as answered, so this reply
  // goes to the second save.
  ASSERT_TRUE(answerAsync(functionId::engineSaveProject, errorReply(QStringLiteral("disk full"))));
  settle();
  ASSERT_EQ(dialogs.messages.size(), 1);
  // The recorded message has the title in front of the bar; what follows it is left open.
  EXPECT_TRUE(dialogs.messages[0].startsWith(texts.text(QStringLiteral("save_failed_title")) + QLatin1Char('|')))
      << dialogs.messages[0].toStdString();
  EXPECT_NE(editor->state().hintText(), QStringLiteral("Page saved"));
}

TEST_F(PageInDocument, TheQuitQuestionListsThePageAfterAnEditAndNotAfterASave) {
  // Counts the matching entries instead of looking for one, so a page listed twice would fail as
  // well.
  const auto pageItems = [&] {
    int n = 0;
    for (const UnsavedItem& item : document.unsavedItems())
      if (item.label == texts.text(QStringLiteral("quit_unsaved_page"), {{QStringLiteral("planche"), QStringLiteral("Page 3")}}))
        ++n;
    return n;
  };
  EXPECT_EQ(pageItems(), 0) << "opened, nothing edited";
  fake().setStandingReply(functionId::engineRemovePanel, okReply());
  PageEditorState& state = screen->editor()->state();
  // The press takes canvas coordinates and selects the left panel, which gives removePanel
  // something to remove.
  state.pointerDown(state.fit().toCanvas(QPointF(50, 50)), true);
  state.removePanel();
  EXPECT_TRUE(document.pageEdited());
  EXPECT_EQ(pageItems(), 1);

  // The task is held, not awaited, so that the reply can be posted while the save is under way.
  // Awaiting it first would leave nobody to answer the engine call.
  QCoro::Task<bool> saving = document.savePage();
  ASSERT_TRUE(answerAsync(functionId::engineSaveProject, okReply()));
  EXPECT_TRUE(awaitTask(std::move(saving)));
  EXPECT_FALSE(document.pageEdited());
  EXPECT_EQ(pageItems(), 0);

  // The farewell saves the page whenever a project is open, on any screen.
  EXPECT_EQ(quit->farewellTasks(true).size(), 1);
}

TEST_F(PageInDocument, BackSavesThePageFirstAndThenLeavesForTheAlbum) {
  // A QPointer turns null when its object is deleted, which the last check needs; a plain pointer
  // would be left dangling.
  QPointer<PageEditor> editor = screen->editor();
  editor->state().back();
  ASSERT_TRUE(answerAsync(functionId::engineSaveProject, errorReply(QStringLiteral("disk full"))));
  settle();
  EXPECT_EQ(document.screen(), Screen::page) << "a failed save keeps the page editor";
  EXPECT_EQ(editor->state().status(), texts.text(QStringLiteral("save_failed_title")));

  // Saved, the way back leads to the album.
  editor->state().back();
  // The earlier failure must not block another try: going back again starts a new save with a port
  // of its own.
  ASSERT_TRUE(answerAsync(functionId::engineSaveProject, okReply()));
  settle();
  EXPECT_EQ(document.screen(), Screen::album);
  EXPECT_FALSE(document.currentPanel());
  settle();
  EXPECT_EQ(screen->editor(), nullptr);
  EXPECT_TRUE(editor.isNull()) << "the editor and its pictures are released";
}

}  // namespace
}  // namespace quvrel::test
