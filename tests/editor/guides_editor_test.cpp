// The editor's guides over the recording engine: the perspective's default layouts, the guide
// modes and what reaches the engine, the horizon, vanishing points kept on the sheet while the
// view moves, the guide window's place, the symmetry and the template's placing drag.
#include <QTransform>

#include "bridge/engine_function_ids.h"
#include "editor/canvas_gesture.h"
#include "editor_fixture.h"
#include "workspace/workspace_layout.h"

namespace quvrel::test {
namespace {

// The points and the verticals flag of an enginePerspectivePoints call.
std::pair<QList<float>, bool> sentPerspective(const FakeCall& call) {
  bridge::WireReader reader(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()) + kHandleBytes,
                            call.bytes.size() - kHandleBytes);
  QList<float> points = reader.readFloat32List();
  return {points, reader.readBool()};
}

class GuidesEditor : public EditorTest {
 protected:
  // An editor whose engine keeps the perspective it is sent and answers it back, as the engine
  // does, over a view of the given zoom and offset.
  std::unique_ptr<EditorController> guidedEditor(double zoom = 1, double tx = 0, double ty = 0) {
    fake().setStandingReply(functionId::engineViewState, viewReply(zoom, tx, ty));
    auto editor = settledEditor();
    editor->refreshView();
    clearCalls();
    return editor;
  }
  // The engine answers the points it is sent; a step that sends new points is run with the
  // answer it should get, and what it sent is compared with it.
  void answerPoints(const QList<float>& points) {
    fake().setStandingReply(functionId::engineVanishingPoints, okReply([&](bridge::WireWriter& w) {
                              w.putFloat32List(QList<double>(points.begin(), points.end()));
                            }));
  }
  void expectSends(const QList<float>& points, const std::function<void()>& step) {
    answerPoints(points);
    clearCalls();
    step();
    const QList<FakeCall> sent = callsOf(functionId::enginePerspectivePoints);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sentPerspective(sent.first()).first, points);
  }
  // The default layout of a count, laid out in the drawing area and put on the sheet.
  QList<float> presetOnSheet(const EditorController& editor, int count) {
    const PerspectiveLayout layout = perspectivePreset(count, editor.canvasViewport().value_or(QSizeF(1200, 800)));
    const QTransform toSheet = editor.mirror().canvasToSheet();
    QList<float> flat;
    for (const QPointF& p : layout.points) flat << float(toSheet.map(p).x()) << float(toSheet.map(p).y());
    return flat;
  }
  void applyPreset(EditorController& editor, int count) {
    expectSends(presetOnSheet(editor, count), [&] { editor.applyPerspectivePreset(count); });
  }
};

TEST(PerspectivePreset, LayoutsByCountInADrawingAreaOf1200By800) {
  struct Case {
    const char* name;
    int count;
    QList<QPointF> points;
    QList<bool> onHorizon;
  };
  const Case cases[] = {
      {"one point", 1, {{600, 336}}, {true}},
      {"two", 2, {{22, 336}, {1178, 336}}, {true, true}},
      {"three", 3, {{22, 336}, {1178, 336}, {600, 778}}, {true, true, false}},
      {"four lays out two", 4, {{300, 336}, {900, 336}}, {true, true}},
      {"five", 5, {{22, 336}, {1178, 336}, {600, 778}, {600, 22}, {600, 336}}, {true, true, false, false, true}},
      {"none is one", 0, {{600, 336}}, {true}},
      {"nine is five", 9, {{22, 336}, {1178, 336}, {600, 778}, {600, 22}, {600, 336}}, {true, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PerspectiveLayout layout = perspectivePreset(c.count, QSizeF(1200, 800));
    EXPECT_EQ(layout.points, c.points);
    EXPECT_EQ(layout.onHorizon, c.onHorizon);
  }
}

TEST_F(GuidesEditor, ThePerspectiveIsSentInSheetPixelsThroughTheView) {
  // At zoom 0.5 with the sheet 100 px in: canvas (22, 336) is sheet (−156, 672).
  auto editor = guidedEditor(0.5, 100, 0);
  EXPECT_EQ(presetOnSheet(*editor, 2), (QList<float>{-156, 672, 2156, 672}));
  applyPreset(*editor, 2);
  EXPECT_FALSE(sentPerspective(callsOf(functionId::enginePerspectivePoints).first()).second);
  EXPECT_EQ(editor->rulerMode(), "perspective");
  EXPECT_FALSE(editor->rulerAwaitingPlacement());
  EXPECT_EQ(editor->vanishingPoints(), (QList<QPointF>{{-156, 672}, {2156, 672}}));

  editor->togglePerspectiveVerticals();
  EXPECT_TRUE(sentPerspective(callsOf(functionId::enginePerspectivePoints).last()).second);
}

TEST_F(GuidesEditor, AVanishingPointStaysOnItsSheetPixelWhenTheViewMoves) {
  auto editor = guidedEditor();
  applyPreset(*editor, 2);
  const QList<QPointF> onSheet = editor->vanishingPoints();
  ASSERT_EQ(editor->vanishingPointAt({1178, 336}), 1);

  // Zoomed twice and panned: the engine's view changes, the points do not.
  fake().setStandingReply(functionId::engineViewState, viewReply(2, -300, 40));
  editor->refreshView();
  EXPECT_EQ(editor->vanishingPoints(), onSheet);
  const QPointF shown(2 * 1178 - 300, 2 * 336 + 40);
  EXPECT_EQ(editor->vanishingPointAt(shown), 1);
  EXPECT_EQ(editor->vanishingPointAt({1178, 336}), std::nullopt) << "not where it stood on the screen before";
  const CanvasGuides painted = editor->canvasGuides();
  EXPECT_EQ(painted.vanishingPoints, onSheet) << "the painters map them through the view themselves";

  // A drag moves it to where the pointer shows on the sheet.
  expectSends({22, 336, 1188, 331}, [&] { editor->setVanishingPoint(1, shown + QPointF(20, -10)); });
}

TEST_F(GuidesEditor, PickingAndSettingPoints) {
  auto editor = guidedEditor();
  editor->guides().setVanishingPoints({{100, 100}, {110, 100}});
  // Outside the perspective nothing is picked.
  EXPECT_EQ(editor->vanishingPointAt({100, 100}), std::nullopt);
  editor->guides().setRulerKind(QStringLiteral("perspective"));
  // Both within reach: the one earlier in the list, though the other is closer.
  EXPECT_EQ(editor->vanishingPointAt({115, 100}), 0);
  EXPECT_EQ(editor->vanishingPointAt({136, 100}), 1) << "26 pixels away is within reach";
  EXPECT_EQ(editor->vanishingPointAt({137, 100}), std::nullopt);
  for (const int index : {-1, 2}) {
    SCOPED_TRACE(index);
    clearCalls();
    editor->setVanishingPoint(index, {10, 10});
    EXPECT_EQ(countCalls(functionId::enginePerspectivePoints), 0);
  }
  EXPECT_EQ(editor->vanishingPoints(), (QList<QPointF>{{100, 100}, {110, 100}}));
}

TEST_F(GuidesEditor, RulerModesTurnOnOffAndSwitch) {
  auto editor = guidedEditor();
  editor->setRulerMode(QStringLiteral("droite"));
  EXPECT_EQ(editor->rulerMode(), "droite");
  EXPECT_TRUE(editor->rulerAwaitingPlacement());
  EXPECT_EQ(editor->status(), "ruler_place");

  // Placing: the drag's two canvas points go to the straight ruler, the outline is read back.
  clearCalls();
  editor->placeRuler({10, 20}, {300, 40});
  EXPECT_EQ(countCalls(functionId::enginePlaceStraightRuler), 1);
  EXPECT_EQ(countCalls(functionId::engineRulerPoints), 1);

  // The same mode again turns the guide off.
  clearCalls();
  editor->setRulerMode(QStringLiteral("droite"));
  EXPECT_EQ(editor->rulerMode(), "aucune");
  EXPECT_FALSE(editor->rulerAwaitingPlacement());
  EXPECT_EQ(countCalls(functionId::engineClearRuler), 1);
  EXPECT_EQ(editor->status(), "ruler_off");

  // Perspective from a ruler while three dragged points are still held lays out three afresh.
  applyPreset(*editor, 3);
  editor->guides().setVanishingPoints({{400, 400}, {500, 400}, {600, 700}});
  editor->setRulerMode(QStringLiteral("ellipse"));
  EXPECT_EQ(editor->vanishingPoints().size(), 3) << "a ruler in between keeps the points";
  expectSends({22, 336, 1178, 336, 600, 778}, [&] { editor->setRulerMode(QStringLiteral("perspective")); });
  EXPECT_EQ(editor->status(), "perspective_set");
  EXPECT_EQ(editor->vanishingPoints(), (QList<QPointF>{{22, 336}, {1178, 336}, {600, 778}}));

  // Off closes the window of the perspective, and empties the points.
  editor->openGuideWindow(QStringLiteral("perspective"), QPointF(40, 50));
  editor->setRulerMode(QStringLiteral("aucune"));
  EXPECT_EQ(editor->guideWindowKind(), "");
  EXPECT_TRUE(editor->vanishingPoints().isEmpty());
}

TEST_F(GuidesEditor, TheHorizonMovesAndLevelsOnlyThePointsOnIt) {
  auto editor = guidedEditor();
  applyPreset(*editor, 3);
  EXPECT_DOUBLE_EQ(editor->horizonHeight(), 336);
  expectSends({22, 300, 1178, 336, 600, 778}, [&] { editor->setVanishingPoint(0, {22, 300}); });
  EXPECT_DOUBLE_EQ(editor->horizonHeight(), 318) << "the third point lies off the horizon";
  expectSends({22, 318, 1178, 318, 600, 778}, [&] { editor->levelHorizon(); });
  expectSends({22, 218, 1178, 218, 600, 778}, [&] { editor->moveHorizon(218); });

  // To the height it has already: nothing is sent.
  clearCalls();
  editor->moveHorizon(218);
  EXPECT_EQ(countCalls(functionId::enginePerspectivePoints), 0);

  // Without flags the first point gives the height, and levelling moves nothing.
  editor->guides().setVanishingPoints({{10, 50}, {20, 90}});
  editor->guides().setHorizonFlags({});
  EXPECT_DOUBLE_EQ(editor->horizonHeight(), 50);
  expectSends({10, 50, 20, 90}, [&] { editor->levelHorizon(); });
  // No points: no horizon, nothing to move.
  editor->guides().setVanishingPoints({});
  EXPECT_DOUBLE_EQ(editor->horizonHeight(), -1);
  clearCalls();
  editor->moveHorizon(10);
  editor->levelHorizon();
  EXPECT_EQ(countCalls(functionId::enginePerspectivePoints), 0);
}

TEST_F(GuidesEditor, DraggingAVanishingPointOpensTheWindowBesideThePointerOnce) {
  auto editor = guidedEditor();
  applyPreset(*editor, 2);
  ASSERT_TRUE(editor->startGesture({1170, 330}, 1));
  EXPECT_EQ(editor->gesture(), Gesture::vanishing);
  EXPECT_EQ(editor->guideWindowKind(), "perspective");
  EXPECT_EQ(editor->guideWindowOffset(), QPointF(1200, 354));
  EXPECT_EQ(editor->canvasGuides().draggedVanishingPoint, 1);
  expectSends({22, 336, 1000, 300}, [&] { editor->updateGesture({1000, 300}, 1); });
  editor->completeGesture();
  EXPECT_EQ(editor->canvasGuides().draggedVanishingPoint, std::nullopt);

  // The artist moves the window and closes it; the next drag opens it where it was left.
  editor->setGuideWindowOffset({500, 120});
  editor->closeGuideWindow();
  EXPECT_EQ(editor->guideWindowKind(), "");
  ASSERT_TRUE(editor->startGesture({22, 336}, 1));
  EXPECT_EQ(editor->guideWindowKind(), "perspective");
  editor->completeGesture();
  EXPECT_EQ(editor->guideWindowOffset(), QPointF(500, 120));
  EXPECT_TRUE(editor->windowLayout().floatingPlaces.isEmpty()) << "not one of the places the file keeps";

  // Outside the perspective a press there draws.
  editor->setRulerMode(QStringLiteral("aucune"));
  fake().setStandingReply(functionId::engineIsStampBrush, boolReply(false));
  fake().setStandingReply(functionId::engineBeginStroke, boolReply(true));
  ASSERT_TRUE(editor->startGesture({22, 336}, 1));
  EXPECT_EQ(editor->gesture(), Gesture::stroke);
  editor->completeGesture();
}

TEST_F(GuidesEditor, ANewDrawingStartsWithoutGuidesButKeepsTheSymmetry) {
  auto editor = guidedEditor();
  applyPreset(*editor, 2);
  editor->openGuideWindow(QStringLiteral("perspective"), QPointF(40, 50));
  editor->chooseTemplate(QStringLiteral("street"));
  editor->setTemplatePlacing(true);
  editor->setSymmetry(6);
  clearCalls();
  editor->attachSession(DrawingSession::adopt(0x5e56, 0, fake().library()));
  EXPECT_EQ(editor->rulerMode(), "aucune");
  EXPECT_TRUE(editor->vanishingPoints().isEmpty());
  EXPECT_EQ(editor->guideWindowKind(), "");
  EXPECT_EQ(editor->guideWindowOffset(), QPointF(40, 50)) << "its place is kept";
  EXPECT_EQ(editor->templateKey(), std::nullopt);
  EXPECT_FALSE(editor->templatePlacing());
  EXPECT_EQ(editor->symmetryMode(), 6);
  EXPECT_EQ(countCalls(functionId::engineSetSymmetry), 1);
}

TEST_F(GuidesEditor, SymmetrySendsTheCountAndSaysSo) {
  auto editor = guidedEditor();
  for (const int count : {8, 8, 0}) {
    SCOPED_TRACE(count);
    clearCalls();
    editor->setSymmetry(count);
    const QList<FakeCall> sent = callsOf(functionId::engineSetSymmetry);
    ASSERT_EQ(sent.size(), 1);
    bridge::WireReader reader(reinterpret_cast<const std::uint8_t*>(sent.first().bytes.constData()) + kHandleBytes,
                              sent.first().bytes.size() - kHandleBytes);
    EXPECT_EQ(reader.readInt32(), count);
    EXPECT_EQ(editor->symmetryMode(), count);
    EXPECT_EQ(editor->status(), count ? "symmetry_on" : "symmetry_off");
  }
}

TEST_F(GuidesEditor, TemplateChoiceScaleAndPlacing) {
  auto editor = guidedEditor();
  editor->chooseTemplate(QStringLiteral("nowhere"));
  EXPECT_EQ(editor->templateKey(), std::nullopt) << "a key the catalogue lacks shows no template";
  editor->chooseTemplate(QStringLiteral("street"));
  const int revision = editor->canvasRevision();
  editor->setTemplatePlacing(true);
  EXPECT_GT(editor->canvasRevision(), revision) << "the canvas shows the template being placed";
  editor->setTemplateScale(9);
  EXPECT_DOUBLE_EQ(editor->templateScale(), 4.0);
  // Another template while placing: placing stays, position and scale start again.
  editor->chooseTemplate(QStringLiteral("room"));
  EXPECT_TRUE(editor->templatePlacing());
  EXPECT_DOUBLE_EQ(editor->templateScale(), 1.0);
  editor->chooseTemplate(std::nullopt);
  EXPECT_FALSE(editor->templatePlacing());
}

TEST_F(GuidesEditor, ATemplateDraggedMovesAsFarOnTheSheetAsThePointer) {
  // 100 canvas px at zoom 0.2 are 500 sheet px, whatever the sheet's size.
  fake().setStandingReply(functionId::engineCanvasWidth, uint32Reply(2500));
  fake().setStandingReply(functionId::engineCanvasHeight, uint32Reply(2000));
  auto editor = guidedEditor(0.2, 50, 30);
  editor->chooseTemplate(QStringLiteral("face"));
  editor->setTemplatePlacing(true);
  ASSERT_TRUE(editor->startGesture({300, 300}, 1));
  EXPECT_EQ(editor->gesture(), Gesture::placeTemplate);
  editor->updateGesture({400, 250}, 1);
  // The view arrives as 32-bit floats.
  EXPECT_NEAR(editor->guides().templatePosition().x(), 0.5 + 500.0 / 2500, 1e-6);
  EXPECT_NEAR(editor->guides().templatePosition().y(), 0.5 - 250.0 / 2000, 1e-6);
  editor->completeGesture();

  // Turned and mirrored views map the way as well.
  const QTransform turned = QTransform().rotate(90).scale(0.5, 0.5);
  EXPECT_EQ(templateMovedBy({0.5, 0.5}, {0, 0}, {0, 100}, turned.inverted(), {1000, 1000}), QPointF(0.7, 0.5));
  EXPECT_EQ(templateMovedBy({0.5, 0.5}, {0, 0}, {1e6, -1e6}, QTransform(), {1000, 1000}), QPointF(2, -1));
}

}  // namespace
}  // namespace quvrel::test
