/*
 * Drives a real workspace shell, shown at 1280 by 720, and checks where its parts stand, which of
 * them are visible and which requests reach the editor. The fake editor is the other end: a test
 * changes its fields and calls notify() to make the shell read them again, or clicks and types and
 * then looks at its fields and its list of calls. Preferences are the second shared state, changed
 * by keys or by update(). Expected positions are written as sums of the shell's size, a margin and
 * a part's own size, so a layout change shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "core/app_preferences.h"
#include "core/atomic_file.h"
#include "fake_workspace_editor.h"
#include "kit/appearance.h"
#include "kit/icon_button.h"
#include "kit/theme.h"
#include "kit/window_move_handle.h"
#include "test_env.h"
#include "tools/save_pill_button.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_rail.h"
#include "workspace/main_rail_widget.h"
#include "workspace/workspace_shell.h"

namespace quvrel {
namespace {

using test::FakeWorkspaceEditor;

// A stand-in for a part built elsewhere: a fixed natural size.
class Block : public QWidget {
 public:
  // Sets no minimum or fixed size, so a layout is free to stretch it: the hint is a wish, not a
  // limit.
  Block(QSize hint) : hint_(hint) {}
  QSize sizeHint() const override { return hint_; }

 private:
  QSize hint_;
};

// Builds a fresh shell for each test over a fake editor and a new preferences folder. Reduced
// motion and the window style are global, so whatever a test changes there must be put back.
class WorkspaceShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With motion reduced, parts land at once and a test can read their positions straight after a
    // click. The one test about sliding turns it off for itself.
    KitSettings::instance().setReducedMotion(true);
    // The brushes and texts go in before the shell is built, because no notify() follows here to
    // make it read them again.
    editor.brushIds = catalogueBrushIds();
    editor.uiText = UiText("fr", {}, {{"tt_brush_in_hand", "En main : {name}"}, {"untitled", "Sans titre"}});
    prefs = std::make_unique<AppPreferences>(test::freshDir("shell-prefs"));
    shell = std::make_unique<WorkspaceShell>(&editor, nullptr, prefs.get());
    shell->resize(1280, 720);
    shell->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The shell goes first, so that writes it may queue while closing are covered by the wait
    // below.
    shell.reset();
    waitForQueuedWrites();
    KitSettings::instance().setReducedMotion(false);
  }
  // Sends a press and its release straight to the shell, whatever widget has the focus. A test
  // about focus must send its keys to the focused widget instead.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(shell.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(shell.get(), &release);
  }

  // Order matters: members are destroyed from last to first, so the editor and the preferences
  // outlive the shell that was given pointers to them.
  FakeWorkspaceEditor editor;
  std::unique_ptr<AppPreferences> prefs;
  std::unique_ptr<WorkspaceShell> shell;
};

TEST_F(WorkspaceShellTest, PlacesItsPartsByTheLayoutAndKeepsThemAcrossUpdates) {
  // The rail is centred: (1280 - 622) / 2 = 329.
  EXPECT_EQ(shell->mainRail()->geometry(), QRect(329, 10, 622, 48));
  EXPECT_TRUE(shell->saveButton()->isVisible());
  EXPECT_FALSE(shell->roundSaveButton()->isVisible());
  EXPECT_TRUE(shell->titleView()->isVisible());
  EXPECT_EQ(shell->toolRail()->x(), 12);
  EXPECT_FALSE(shell->homeButton()->isVisible());

  IconButton* undo = shell->mainRail()->button("undo");
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->isActionEnabled());
  editor.undoable = true;
  editor.notify();
  EXPECT_EQ(shell->mainRail()->button("undo"), undo);  // updated in place
  EXPECT_TRUE(undo->isActionEnabled());

  // At this width the pill and the title give way to the round save button, which must still ask
  // the editor to save.
  shell->resize(1001, 720);
  QApplication::processEvents();
  EXPECT_FALSE(shell->saveButton()->isVisible());
  EXPECT_TRUE(shell->roundSaveButton()->isVisible());
  EXPECT_FALSE(shell->titleView()->isVisible());

  QTest::mouseClick(shell->roundSaveButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "save");
}

// The floating panels cast their shadows over the canvas beneath them: in an ink style, the hard
// ink shadow shows under the rail, the title and the tool strip.
TEST_F(WorkspaceShellTest, FloatingPanelsCastTheirShadowsOverTheCanvas) {
  setAppearance({.style = WindowStyle::ink});
  QApplication::processEvents();
  const QImage image = shell->grab().toImage();
  for (const QWidget* panel : {static_cast<QWidget*>(shell->mainRail()), shell->titleView(), static_cast<QWidget*>(shell->toolRail())}) {
    SCOPED_TRACE(panel->metaObject()->className());
    // QRect's bottom() and right() are the last pixels inside the panel, so adding 2 samples the
    // second pixel outside it. The grabbed image matches these coordinates only at a device pixel
    // ratio of 1.
    const QRect box = panel->geometry();
    EXPECT_EQ(image.pixelColor(box.left() + box.width() / 3, box.bottom() + 2).rgb(), themeHardShadowColour().rgb());
    EXPECT_EQ(image.pixelColor(box.right() + 2, box.top() + box.height() / 2).rgb(), themeHardShadowColour().rgb());
  }
  // The style is global and would carry over into later tests.
  setAppearance({.style = WindowStyle::board});
}

TEST_F(WorkspaceShellTest, TheLayersPanelPushesTheRightWindowsAndBack) {
  auto* colours = new Block({62, 400});
  auto* puck = new Block({180, 64});
  auto* layers = new Block({320, 500});
  shell->setPart(WorkspacePart::colourStrip, colours);
  shell->setPart(WorkspacePart::puck, puck);
  shell->setSidePanel(Panel::layers, layers);
  // Taken while the panel is closed: 1280 - 12 - 62 = 1206, the place the strip is pushed from and
  // must come back to.
  const int colourX = colours->x();
  EXPECT_EQ(colourX, 1280 - 12 - 62);
  EXPECT_FALSE(layers->isVisible());

  QTest::mouseClick(shell->mainRail()->button("layers"), Qt::LeftButton);
  EXPECT_EQ(editor.panel, Panel::layers);
  EXPECT_EQ(colours->x(), colourX - 332);
  EXPECT_EQ(puck->x(), 1280 - 80 - 332 - 180);
  EXPECT_TRUE(layers->isVisible());
  // The height follows the shell, 720 - 84 = 636, and not the block's hint of 500. The width does
  // keep the hinted 320.
  EXPECT_EQ(layers->geometry(), QRect(1280 - 13 - 320, 71, 320, 720 - 84));
  EXPECT_TRUE(shell->mainRail()->button("layers")->options().selected);

  // Closing slides them back over 200 ms.
  KitSettings::instance().setReducedMotion(false);
  // The same key closes a panel opened by a click. Just after it the strip must still be short of
  // 1206, which proves it slides and does not jump.
  key(Qt::Key_L);
  EXPECT_EQ(editor.panel, Panel::none);
  EXPECT_LT(colours->x(), colourX);
  EXPECT_TRUE(QTest::qWaitFor([&] { return colours->x() == colourX; }, 1000));
  EXPECT_FALSE(layers->isVisible());
}

TEST_F(WorkspaceShellTest, KeysReachTheEditorAndTabHidesTheInterface) {
  editor.size = 25;
  key(Qt::Key_BracketRight, Qt::NoModifier, "]");
  EXPECT_EQ(editor.size, 28);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor.calls.last(), "undo");

  key(Qt::Key_Tab);
  EXPECT_FALSE(editor.interfaceShown);
  EXPECT_FALSE(shell->mainRail()->isVisible());
  EXPECT_FALSE(shell->toolRail()->isVisible());
  EXPECT_TRUE(shell->showInterfaceButton()->isVisible());
  // right() is the last pixel inside, hence the 1: the button ends at 1268, 12 from the edge.
  EXPECT_EQ(shell->showInterfaceButton()->geometry().right() + 1, 1280 - 12);
  QTest::mouseClick(shell->showInterfaceButton(), Qt::LeftButton);
  EXPECT_TRUE(editor.interfaceShown);
  EXPECT_TRUE(shell->mainRail()->isVisible());

  // N hides and shows the minimap through the preferences.
  key(Qt::Key_N);
  EXPECT_EQ(prefs->values().hidden, QList<StudioWindow>({StudioWindow::map}));
  key(Qt::Key_N);
  EXPECT_TRUE(prefs->values().hidden.isEmpty());
}

TEST_F(WorkspaceShellTest, ATextFieldKeepsItsKeysUntilEscapeLeavesIt) {
  auto* field = new QLineEdit;
  auto* bar = new Block({360, 44});
  field->setParent(bar);
  shell->setPart(WorkspacePart::selectionBar, bar);
  // The selection is what brings the bar up, and a field inside a hidden bar could not take the
  // focus.
  editor.selection = true;
  editor.notify();
  ASSERT_TRUE(bar->isVisible());
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_BracketRight, Qt::NoModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  // An unchanged size and an empty call list show that neither the bracket nor Delete got past the
  // field.
  EXPECT_EQ(editor.size, 10);
  EXPECT_TRUE(editor.calls.isEmpty());
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_NE(QApplication::focusWidget(), field);
  // The first Escape only leaves the field. It takes a second one, sent to the shell, to drop the
  // selection.
  EXPECT_TRUE(editor.selection);
  QTest::keyClick(shell.get(), Qt::Key_Escape);
  EXPECT_FALSE(editor.selection);
}

TEST_F(WorkspaceShellTest, ToolRailChoosesToolsAndFollowsTheEditor) {
  ToolRail* rail = shell->toolRail();
  QStringList ids;
  for (ToolRailTile* t : rail->tiles()) ids << t->entry().id;
  EXPECT_EQ(ids.size(), 20);
  EXPECT_EQ(ids.indexOf("texte"), ids.indexOf("bulle") + 1);
  EXPECT_TRUE(rail->tile("pinceau")->entry().selected);
  // The chosen tile's picture stands higher than the others, at 4 against 11.
  EXPECT_EQ(rail->tile("pinceau")->targetPictureTop(), 4);
  EXPECT_EQ(rail->tile("pot")->targetPictureTop(), 11);
  EXPECT_EQ(rail->tile("texte")->entry().shortcut, "Shift+T");
  EXPECT_TRUE(rail->tile("stylo")->entry().shortcut.isEmpty());
  EXPECT_EQ(rail->tile("mine2B"), nullptr);

  // Shown by hand, so that the click has a visible tile to land on.
  rail->tile("pot")->setVisible(true);
  QTest::mouseClick(rail->tile("pot"), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "tool:pot");
  EXPECT_TRUE(rail->tile("pot")->entry().selected);
  EXPECT_FALSE(rail->tile("pinceau")->entry().selected);
  // The "{name}" in the text given in SetUp is replaced by the label of the brush just chosen.
  EXPECT_EQ(rail->brushInHandButton()->tip()->config().detail, "En main : label of pot");

  QTest::mouseClick(rail->settingsButton(), Qt::LeftButton);
  EXPECT_EQ(editor.panel, Panel::settings);
  EXPECT_TRUE(rail->settingsButton()->options().selected);
  EXPECT_EQ(rail->tile("pot")->entry().tipSide, TooltipSide::right);
  prefs->update({.leftHanded = true});
  // Left-handed use mirrors the rail to the right edge with the same margin of 12, so its tips
  // must open to the left to stay over the workspace.
  EXPECT_EQ(rail->tile("pot")->entry().tipSide, TooltipSide::left);
  EXPECT_EQ(rail->x(), 1280 - 12 - rail->width());
}

TEST_F(WorkspaceShellTest, StatusLetsThePointerThroughAndTheTitleFallsBack) {
  EXPECT_FALSE(shell->statusView()->isVisible());
  editor.statusText = "Feuille enregistrée";
  editor.notify();
  EXPECT_TRUE(shell->statusView()->isVisible());
  // Clicks on the message go to whatever lies beneath it, so it never blocks drawing.
  EXPECT_TRUE(shell->statusView()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(shell->statusView()->geometry().bottom() + 1, 720 - 70);

  editor.homeAction = true;
  editor.home = "Retour à l’album";
  editor.notify();
  EXPECT_TRUE(shell->homeButton()->isVisible());
  EXPECT_EQ(shell->homeButton()->label(), QString::fromUtf8("Retour à l’album"));
  QTest::mouseClick(shell->homeButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "home");
}

TEST_F(WorkspaceShellTest, RememberedPlacesAreReadBackForTheMoveHandle) {
  auto* zoom = new Block({150, 36});
  shell->setPart(WorkspacePart::zoom, zoom);
  EXPECT_EQ(shell->floatingWindowBox("zoom"), QRectF(12, 720 - 12 - 36, 150, 36));
  // A remembered place may lie outside the window. It is pulled back in when applied: x from 2000
  // to 1280 - 150 = 1130, y from -50 to 0.
  editor.places.floatingPlaces.insert("zoom", {2000, -50});
  editor.notify();
  EXPECT_EQ(zoom->pos(), QPoint(1280 - 150, 0));
  // A window without a box gives no value rather than an empty rectangle.
  EXPECT_EQ(shell->floatingWindowBox("palet"), std::nullopt);
  EXPECT_EQ(shell->floatingWindowBox("other"), std::nullopt);
}

TEST_F(WorkspaceShellTest, AFloatingWindowDraggedByItsGripStaysWhereItWasLeftInsideTheWorkspace) {
  auto* zoom = new Block({150, 36});
  auto* grip = new WindowMoveHandle(&shell->windowPlaces(), kZoomWindow, QSizeF(1280, 720), QSize(24, 24), 14, zoom);
  shell->setPart(WorkspacePart::zoom, zoom);
  ASSERT_EQ(zoom->pos(), QPoint(12, 720 - 12 - 36));
  const auto dragBy = [&](QPoint delta) {
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    const QPointF to = QPointF(5, 5) + delta;
    // Built by hand so that the left button counts as held during the move, which is what makes it
    // a drag.
    QMouseEvent move(QEvent::MouseMove, to, grip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, to.toPoint());
    QApplication::processEvents();
  };
  dragBy({300, -200});
  // From (12, 672), a drag of (300, -200) ends at (312, 472).
  EXPECT_EQ(zoom->pos(), QPoint(312, 720 - 48 - 200));
  EXPECT_EQ(editor.places.floatingPlaces.value(kZoomWindow), QPointF(312, 720 - 48 - 200));
  EXPECT_EQ(editor.places.floatingSizes.value(kZoomWindow), QSizeF(150, 36)) << "its size as it stood";
  EXPECT_EQ(editor.calls.count("saveWindowLayout"), 1) << "written once, when the move ends";

  dragBy({5000, -5000});
  EXPECT_EQ(zoom->pos(), QPoint(1280 - 150, 0)) << "kept inside the workspace";
  shell->resize(800, 600);
  QApplication::processEvents();
  // The right edge is now 800, so x falls from 1130 to 650 without another drag.
  EXPECT_EQ(zoom->pos(), QPoint(800 - 150, 0)) << "and inside it when it shrinks";

  // A double click on the grip sends it back to its own place.
  QTest::mouseDClick(grip, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_FALSE(editor.places.floatingPlaces.contains(kZoomWindow));
  // Its own place is worked out from the present height: 600 - 12 - 36 = 552, not the 672 it
  // started from.
  EXPECT_EQ(zoom->pos(), QPoint(12, 600 - 12 - 36));
  // Two drags and the double click make three writes. The resize moved the window too but wrote
  // nothing.
  EXPECT_EQ(editor.calls.count("saveWindowLayout"), 3);
}

}  // namespace
}  // namespace quvrel
