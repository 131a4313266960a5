// The tool settings panel, the brush puck, the zoom control and the shapes and effects panels over
// the editor controller on the real engine library; the stroke sample's render rules over scripted
// renders.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

#include "base/async.h"
#include "base/clock.h"
#include "kit/icon_button.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "canvas/effect_presets.h"
#include "canvas/shape_panels.h"
#include "engine_editor_fixture.h"
#include "kit/choice_rows.h"
#include "kit/slider_row.h"
#include "kit/value_slider.h"
#include "tools/brush_hud.h"
#include "tools/tool_settings_panel.h"
#include "tools/zoom_control.h"

namespace quvrel::test {
namespace {

// Drags a kit slider to a position 0..1 of its track.
void slideTo(ValueSlider* slider, double p) {
  // The press alone has to move the slider, since the release comes at the same point and no move
  // event is sent. With p = 1 on a slider 104 px wide, x is 104, one past its last pixel column,
  // and the value is still expected to be the end of the range.
  const QPoint at(int(std::round(p * slider->width())), slider->height() / 2);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

// Gives these tests their own suite name; the engine and the `editor` they use come from the base
// fixture.
class ToolPanelsTest : public EngineEditorTest {};

// Runs a table on one shared editor: `act` changes a setting, `read` fetches a number to compare.
// Nothing is reset between rows, so a row that reads the editor has to set the value it reads.
TEST_F(ToolPanelsTest, SliderMapsGiveTheirEndsAndSteps) {
  struct Case {
    const char* name;
    // Empty for the rows that check a plain mapping function and leave the editor alone.
    std::function<void()> act;
    // Returns double so that whole numbers, such as the polygon's sides, can share one tolerance
    // check with fractions; those rows cast their result.
    std::function<double()> read;
    double expected;
  };
  EditorController& e = *editor;
  // The rows cover ends, rounding and limits. 17.4 is stored as 17, 2.54 as 2.5, and slider
  // position 0.333 gives stabilizer 33. Position 43/90 would be 43 degrees and snaps to 45, the
  // nearest multiple of 5. A fit position of 1.2, beyond the track, still gives 10, and zoom 10,
  // beyond the slider's 8, sits at position 1.
  const Case cases[] = {
      {"size far left", [&] { e.setBrushSize(tool_sliders::brushSize(0)); }, [&] { return e.currentBrushSettings().size; }, 2},
      {"size far right", [&] { e.setBrushSize(tool_sliders::brushSize(1)); }, [&] { return e.currentBrushSettings().size; }, 120},
      {"size is whole", [&] { e.setBrushSize(17.4); }, [&] { return e.currentBrushSettings().size; }, 17},
      {"fit 2.54", [&] { e.setBrushFit(2.54); }, [&] { return e.currentBrushSettings().fit; }, 2.5},
      {"fit far right", [&] { e.setBrushFit(tool_sliders::fit(1.2)); }, [&] { return e.currentBrushSettings().fit; }, 10},
      {"opacity minimum", [&] { e.setBrushOpacity(0); }, [&] { return e.currentBrushSettings().opacity; }, 0.01},
      {"stabilizer whole", [&] { e.setBrushStabilizer(tool_sliders::stabilizer(0.333)); },
       [&] { return e.currentBrushSettings().stabilizer; }, 33},
      {"angle in steps of 5", [] {}, [] { return tool_sliders::toneAngle(43 / 90.0); }, 45},
      {"sides left", [] {}, [] { return double(shape_sliders::sides(0)); }, 3},
      {"sides right", [] {}, [] { return double(shape_sliders::sides(1)); }, 24},
      {"line count left", [] {}, [] { return double(shape_sliders::lineCount(0)); }, 4},
      {"line count right", [] {}, [] { return double(shape_sliders::lineCount(1)); }, 200},
      {"zoom slider left", [] {}, [] { return zoom_slider::zoomAt(0); }, 0.25},
      {"zoom slider right", [] {}, [] { return zoom_slider::zoomAt(1); }, 8},
      {"zoom 10 sits at the right end", [] {}, [] { return zoom_slider::positionOf(10); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_NEAR(c.read(), c.expected, 1e-6);
  }
  EXPECT_EQ(brushFitText(0), QStringLiteral("—"));
  EXPECT_EQ(brushFitText(2.5), QStringLiteral("2.5 px"));
  // The text is not held to the slider's range: zoom 10 reads 1000 % although the slider ends at
  // 800 %.
  EXPECT_EQ(zoom_slider::percentText(10), QStringLiteral("1000 %"));
}

// The step out has to undo the step in exactly: 100 % goes to 125 % and back. Taking 25 % off 125
// % instead would end near 94 %.
TEST_F(ToolPanelsTest, ZoomInThenOutComesBackToAHundredPercent) {
  ZoomControl zoom(*editor, nullptr);
  editor->setCanvasViewport(QSizeF(1200, 800));
  // The second argument multiplies the zoom in force, so passing its inverse lands on 1 whatever
  // zoom the viewport started with.
  editor->zoomAt(QPointF(600, 400), 1 / editor->viewZoom());  // from 100 %
  ASSERT_EQ(zoom.percentShown(), QStringLiteral("100 %"));
  QTest::mouseClick(static_cast<QWidget*>(zoom.zoomInButton()), Qt::LeftButton);
  EXPECT_EQ(zoom.percentShown(), QStringLiteral("125 %"));
  QTest::mouseClick(static_cast<QWidget*>(zoom.zoomOutButton()), Qt::LeftButton);
  EXPECT_EQ(zoom.percentShown(), QStringLiteral("100 %"));
  // The slider's right end sets exactly 800 %, whatever the zoom before.
  zoom.resize(zoom.sizeHint());
  // The control is not shown here, so the width is fixed by hand; slideTo works out its click
  // position from the slider's width.
  zoom.slider()->setFixedWidth(104);
  slideTo(zoom.slider(), 1.0);
  EXPECT_EQ(zoom.percentShown(), QStringLiteral("800 %"));
  EXPECT_NEAR(editor->viewZoom(), 8, 1e-3);
}

// Sideways movement changes the opacity and vertical movement the size, with up making it larger.
// The readout names whichever was changed last and is empty outside a drag.
TEST_F(ToolPanelsTest, PuckDragsChangeSizeOrOpacityAndSayWhich) {
  QWidget workspace;
  auto* puck = new BrushHud(*editor, nullptr, &workspace);
  // Known starting values make the results below exact: opacity falls from 1.0 and size grows from
  // 20.
  editor->setBrushOpacity(1.0);
  editor->setBrushSize(20);

  puck->beginDrag();
  // 75 px to the left takes off 0.5, so 150 px are worth the whole opacity range.
  puck->dragBy(QPointF(-75, 0));
  EXPECT_NEAR(editor->currentBrushSettings().opacity, 0.5, 1e-6);
  EXPECT_EQ(puck->readout(), QStringLiteral("Opacité 50 %"));
  puck->endDrag();
  EXPECT_FALSE(puck->readout());

  puck->beginDrag();
  // Two pixels are worth one unit of size, so 2 px up turns 20 into 21.
  puck->dragBy(QPointF(0, -2));
  EXPECT_EQ(editor->currentBrushSettings().size, 21);
  EXPECT_EQ(puck->readout(), QStringLiteral("Taille 21"));
  // 1000 px up would add 500 and the 3000 px down after it would take off 1500; the size stops at
  // its limits, 120 and then 2.
  puck->dragBy(QPointF(0, -1000));
  EXPECT_EQ(editor->currentBrushSettings().size, 120);
  puck->dragBy(QPointF(0, 3000));
  EXPECT_EQ(editor->currentBrushSettings().size, 2);
  EXPECT_EQ(puck->readout(), QStringLiteral("Taille 2"));
  // Turning sideways switches to the opacity while the drag goes on.
  puck->dragBy(QPointF(-5000, 0));
  EXPECT_NEAR(editor->currentBrushSettings().opacity, 0.01, 1e-6);
  puck->endDrag();

  // With the bucket in hand the puck changes the last brush.
  editor->selectTool(QStringLiteral("pot"));
  puck->beginDrag();
  // 20 px up adds 10 to the size of 2 left by the first drag, which gives the 12 read once the
  // brush is back in hand.
  puck->dragBy(QPointF(0, -20));
  puck->endDrag();
  editor->selectTool(QStringLiteral("pinceau"));
  EXPECT_EQ(editor->currentBrushSettings().size, 12);
}

// The same button starts a drag and opens the settings, so a press that moved must not count as a
// click when it is released.
TEST_F(ToolPanelsTest, PuckDragOnTheBrushButtonIsNoTap) {
  QWidget workspace;
  workspace.resize(400, 300);
  auto* puck = new BrushHud(*editor, nullptr, &workspace);
  puck->move(100, 100);
  // The visibility checks below need a shown parent, because a child of a hidden widget does not
  // report itself visible.
  workspace.show();
  editor->setBrushSize(30);
  PressableArea* button = puck->brushButton();
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(27, 27));
  // Built by hand so that the event says the left button is held during the move: `button` is
  // NoButton, as for moves in general, and `buttons` is LeftButton. Going from y = 27 to y = 17 is
  // 10 px up, hence size 30 to 35.
  QMouseEvent move(QEvent::MouseMove, QPointF(27, 17), button->mapToGlobal(QPointF(27, 17)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &move);
  EXPECT_EQ(editor->currentBrushSettings().size, 35);
  ASSERT_TRUE(puck->readoutView());
  EXPECT_TRUE(puck->readoutView()->isVisible());
  // The readout stands 4 px to the right of the puck's corner and 40 px above it: (104, 60) for a
  // puck at (100, 100).
  EXPECT_EQ(puck->readoutView()->pos(), puck->pos() + QPoint(4, -40));
  // The release is still over the button, where a plain button would take it for a click. The
  // click further down, without a move, shows that the settings do open otherwise.
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(27, 17));
  EXPECT_EQ(editor->openPanel(), Panel::none) << "a drag does not open the settings";
  EXPECT_FALSE(puck->readoutView()->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(editor->openPanel(), Panel::settings);
}

// Walks through tools of different kinds and checks the page each brings up, then uses the
// controls of the fill and gradient pages and reads the result from the editor.
TEST_F(ToolPanelsTest, SettingsPanelShowsOnePageForEachKindOfTool) {
  ToolSettingsPanel panel(*editor);
  panel.resize(ToolSettingsPanel::kWidth, 800);
  panel.show();
  // Kept to compare after the tool changes: the same pointer at the end means the page was not
  // built anew, so pointers to its rows stay good.
  SliderRow* size = panel.sizeRow();
  // Two tools share the hint page, and the last row returns to the brush page after others were
  // shown, which the pointer comparison needs.
  const struct {
    const char* tool;
    ToolSettingsPanel::Page page;
  } cases[] = {{"pinceau", ToolSettingsPanel::Page::brush}, {"pot", ToolSettingsPanel::Page::fill},
               {"degrade", ToolSettingsPanel::Page::gradient}, {"pipette", ToolSettingsPanel::Page::hint},
               {"selRect", ToolSettingsPanel::Page::hint},   {"gomme", ToolSettingsPanel::Page::brush}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    editor->selectTool(QString::fromLatin1(c.tool));
    EXPECT_EQ(panel.page(), c.page);
    EXPECT_EQ(panel.stack()->currentWidget()->isVisible(), true);
  }
  EXPECT_EQ(panel.sizeRow(), size) << "pages are built once";

  editor->selectTool(QStringLiteral("pot"));
  EXPECT_FALSE(panel.toneScaleRow()->isVisible()) << "no tone rows without a screentone";
  ASSERT_FALSE(panel.toneTiles().empty());
  // Tiles and screentone ids run in the same order, so tile 1 must choose the id at index 1.
  QTest::mouseClick(panel.toneTiles()[1], Qt::LeftButton);
  EXPECT_EQ(editor->fill().screentone, editor->screentoneIds()[1]);
  EXPECT_TRUE(panel.toneScaleRow()->isVisible());
  // Swatches are rendered asynchronously, so the tile exists before its image does and the test
  // has to run the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.toneTiles()[1]->hasImage(); }, 5000)) << "the swatch arrives";
  QTest::mouseClick(panel.sourceChip(1), Qt::LeftButton);
  EXPECT_FALSE(editor->fill().allLayers);

  editor->selectTool(QStringLiteral("degrade"));
  QTest::mouseClick(panel.shapeChip(1), Qt::LeftButton);
  EXPECT_TRUE(editor->fill().gradientRadial);
  EXPECT_TRUE(panel.shapeChip(1)->isSelected());
}

// Follows one slider move along its whole path: the brush setting, the row's text, the engine's
// cursor ring and finally a freshly rendered sample.
TEST_F(ToolPanelsTest, SizeSliderReachesTheEngineAndTheSampleFollows) {
  ToolSettingsPanel panel(*editor);
  panel.resize(ToolSettingsPanel::kWidth, 800);
  panel.show();
  editor->selectTool(QStringLiteral("pinceau"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.sample()->image().isNull(); }, 5000)) << "the stroke sample arrives";
  // This copy shares its pixels with the panel's image but keeps them when the panel takes a new
  // one, so it can be compared later.
  const QImage before = panel.sample()->image();
  EXPECT_EQ(before.size(), QSize(560, 120));

  slideTo(panel.sizeRow()->slider(), 0.0);
  EXPECT_EQ(editor->currentBrushSettings().size, 2);
  EXPECT_EQ(panel.sizeRow()->valueText(), QStringLiteral("2 px"));
  // The engine has the brush: its cursor ring is drawn at the new size.
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->brushCursorSize() > 0 && editor->brushCursorSize() < 5; }, 5000));
  // The cache key tells that another image has arrived, even one with equal pixels. The comparison
  // after it then checks that the drawing itself differs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.sample()->image().cacheKey() != before.cacheKey(); }, 5000));
  EXPECT_NE(panel.sample()->image(), before) << "a thinner brush draws another sample";

  // A non-brush tool shows and changes the last brush.
  editor->selectTool(QStringLiteral("pot"));
  // Set while the bucket is in hand, the value has to land on the last brush, as the read after
  // reselecting it shows.
  editor->setBrushStabilizer(40);
  editor->selectTool(QStringLiteral("pinceau"));
  EXPECT_EQ(editor->currentBrushSettings().stabilizer, 40);
}

// Calls the engine's render functions directly, without panel or cache, and checks sizes, the
// difference between two brushes and the refusal of bad input.
TEST_F(ToolPanelsTest, EngineSamplesShowTheBrush) {
  const QImage pressure = imageFromRaw(engineRenderBrushSample(QStringLiteral("pinceau"), 560, 120, qint32(0xFF1A1612), 24, 1, -1));
  const QImage pen = imageFromRaw(engineRenderBrushSample(QStringLiteral("tech05"), 560, 120, qint32(0xFF1A1612), 24, 1, -1));
  ASSERT_EQ(pressure.size(), QSize(560, 120));
  ASSERT_EQ(pen.size(), QSize(560, 120));
  // Painted pixels in each column: the pressure ramp makes the brush swell, the pen keeps its width.
  const auto inked = [](const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += qAlpha(image.pixel(x, y)) > 128;
    return n;
  };
  EXPECT_GT(inked(pressure, 280), inked(pressure, 40) + 4);
  EXPECT_NE(pressure, pen);
  const QImage tone = imageFromRaw(engineRenderTonePreview(QStringLiteral("points"), 46, qint32(0xFF000000), 1, 0.5, 0));
  EXPECT_EQ(tone.size(), QSize(46, 46));
  // An unknown brush id and a width of 0 both have to throw EngineError; they do not come back as
  // an empty image.
  EXPECT_THROW(engineRenderBrushSample(QStringLiteral("nobody"), 560, 120, 0, -1, -1, -1), EngineError);
  EXPECT_THROW(engineRenderBrushSample(QStringLiteral("pinceau"), 0, 120, 0, -1, -1, -1), EngineError);
}

// Two requests overlap and the older one finishes last. The newer result must stay, or the panel
// would show the sample of a colour already left.
TEST(ToolPreviewsTest, ALateSampleForAnOldKeyIsDropped) {
  ToolPreviews::Renderers renderers;
  renderers.sample = [](StrokeSampleRequest q) -> QCoro::Task<QImage> {
    // The old colour renders slowly, the new one at once.
    co_await delay(std::chrono::milliseconds(q.colour == 1 ? 80 : 5));
    QImage image(4, 4, QImage::Format_ARGB32);
    // The request's colour is written into the pixels, so the image tells which render it came
    // from: 1 gives 0xFF000001 and 2 gives 0xFF000002.
    image.fill(QColor::fromRgba(0xFF000000u | q.colour));
    co_return image;
  };
  ToolPreviews previews(renderers, {});
  StrokeSampleRequest old{QStringLiteral("pinceau"), 1};
  StrokeSampleRequest next{QStringLiteral("pinceau"), 2};
  // A call without a finished image returns null and starts the render; the second call, with
  // another key, makes the first one out of date.
  EXPECT_EQ(previews.sample(old), nullptr);
  EXPECT_EQ(previews.sample(next), nullptr);
  // Longer than the slow render's 80 ms, so both have ended and the late one has had its chance to
  // overwrite the new one.
  QTest::qWait(150);
  const QImage* shown = previews.sample(next);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixel(0, 0), 0xFF000002u);
}

TEST(ToolPreviewsTest, ARenderUnderWayKeepsItsCallableWhenThePreviewsGo) {
  // The previews going (the editor closed) while a sample renders must leave the render the
  // callable its captures live in; it lets it go once it has ended.
  auto open = std::make_shared<bool>(false);
  // A marker for the callable's lifetime: the lambda holds a copy, and the weak pointer expires
  // when the last callable holding it is destroyed.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> held = token;
  ToolPreviews::Renderers renderers;
  renderers.sample = [open, token](StrokeSampleRequest) -> QCoro::Task<QImage> {
    // A coroutine lambda reaches its captures through the lambda object, not through its own
    // frame, so reading one after that object is gone would be invalid. The local copy lives in
    // the frame.
    const std::shared_ptr<bool> gate = open;  // read before the first suspension
    while (!*gate) {
      auto waiting = delay(std::chrono::milliseconds(1));
      co_await std::move(waiting);
    }
    co_return QImage(2, 2, QImage::Format_ARGB32);
  };
  // The test must give up its own reference, and the renderers are moved rather than copied below;
  // otherwise `held` could not expire.
  token.reset();
  auto previews = std::make_unique<ToolPreviews>(std::move(renderers), ToolPreviews::Report{});
  EXPECT_EQ(previews->sample({QStringLiteral("pinceau"), 7}), nullptr);
  previews.reset();
  EXPECT_FALSE(held.expired()) << "the render under way holds the callable it runs in";
  *open = true;
  // The limit of 5 s turns a callable that is not released into a failed check instead of a hang.
  QDeadlineTimer deadline(5000);
  while (!held.expired() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(held.expired()) << "and lets it go once it has ended";
}

// Time moves only when the test advances the manual clock, so the retry can be placed exactly and
// no real delay is waited for.
TEST(ToolPreviewsTest, AFailedRenderIsReportedAndTriedOnceMore) {
  ManualClock clock;
  ScopedClock scoped(clock);
  int calls = 0;
  int failuresLeft = 1;
  QStringList reports;
  ToolPreviews::Renderers renderers;
  renderers.sample = [&](StrokeSampleRequest) -> QCoro::Task<QImage> {
    ++calls;
    // The counter falls from 1 to 0 on the first call, which throws; the second call finds 0 and
    // goes on to return an image.
    if (failuresLeft-- > 0) throw EngineError(QStringLiteral("no memory"));
    co_return QImage(2, 2, QImage::Format_ARGB32);
  };
  renderers.tone = [&](TonePreviewRequest) -> QCoro::Task<QImage> {
    ++calls;
    throw EngineError(QStringLiteral("no memory"));
    // Not reached, but the keyword makes the lambda a coroutine. The throw is then kept in the
    // task and surfaces where that is awaited, instead of leaving the call itself.
    co_return QImage();
  };
  ToolPreviews previews(renderers, [&](const QString& tag, const std::exception_ptr&) { reports << tag; });
  const StrokeSampleRequest request{QStringLiteral("pinceau"), 7};
  EXPECT_EQ(previews.sample(request), nullptr);
  // The render fails before it suspends, so the report is already there when the call returns.
  EXPECT_EQ(reports, QStringList{QStringLiteral("engine.brushSample")});
  EXPECT_EQ(previews.sample(request), nullptr) << "the same key is not asked again at once";
  EXPECT_EQ(calls, 1);
  clock.advance(ToolPreviews::kRetryDelay);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(previews.sample(request)) << "the retry brought the sample";

  // A swatch that fails twice is reported twice and left; a new key asks again.
  calls = 0;
  const TonePreviewRequest tone{QStringLiteral("points"), 7};
  EXPECT_EQ(previews.tone(tone), nullptr);
  clock.advance(ToolPreviews::kRetryDelay);
  // The second advance shows that there is one automatic retry and no more: the count stays at 2
  // until the swatch is asked for again.
  clock.advance(ToolPreviews::kRetryDelay);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reports.count(QStringLiteral("engine.tonePreview")), 2);
  EXPECT_EQ(previews.tone(tone), nullptr);
  EXPECT_EQ(calls, 3) << "after the retry failed too, the next rebuild asks again";
}

// Selection is worked out from the current shape values, so editing a value away from a preset
// clears its tile and setting it back selects it again.
TEST_F(ToolPanelsTest, EffectPresetsStaySelectedWhileTheirValuesMatch) {
  EffectsPanel panel(*editor);
  const std::vector<EffectPreset>& presets = effectPresets();
  // Collects the ids of the selected tiles; tile i belongs to preset i. Returning a list also
  // catches two tiles selected together.
  const auto selected = [&] {
    QStringList ids;
    for (std::size_t i = 0; i < presets.size(); ++i)
      if (panel.tiles()[i]->isSelected()) ids << presets[i].id;
    return ids;
  };
  const EffectPreset& blur = presets[4];
  // The test picks presets by index, so a change in their order should stop here and not confuse
  // the checks below.
  ASSERT_EQ(blur.id, QStringLiteral("blur"));
  editor->applyEffectPreset(blur);
  EXPECT_EQ(selected(), QStringList{QStringLiteral("blur")});
  // The empty arguments leave their values as they are, and the third sets the spread. At 1.2 the
  // blur preset no longer matches; at 1.5 it does.
  editor->setShapeValues({}, {}, 1.2, {});
  EXPECT_TRUE(selected().isEmpty());
  editor->setShapeValues({}, {}, 1.5, {});
  EXPECT_EQ(selected(), QStringList{QStringLiteral("blur")});
  // Focus presets do not look at the spread.
  editor->applyEffectPreset(presets[0]);
  editor->setShapeValues({}, {}, 1.9, {});
  EXPECT_EQ(selected(), QStringList{QStringLiteral("impact")});
  // The panel itself is not shown, so isVisible would be false for both rows; isVisibleTo asks
  // whether the row would appear if the panel did.
  EXPECT_TRUE(panel.linesRow()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.spreadRow()->isVisibleTo(&panel)) << "no spread for focus lines";
  // Choosing an effect with the bucket in hand brings the last brush back.
  editor->selectTool(QStringLiteral("pot"));
  editor->applyEffectPreset(presets[3]);
  EXPECT_EQ(editor->currentTool(), editor->lastBrush());
  QTest::mouseClick(panel.freehandButton(), Qt::LeftButton);
  EXPECT_FALSE(editor->shapes().kind);
}

// The previews' irregular lines must depend on the preset alone, so that a repaint does not make
// the tiles flicker between drawings.
TEST(EffectPresetPreviewTest, TheSameIdPaintsTheSamePixels) {
  const auto paint = [](const EffectPreset& preset) {
    QImage image(120, 66, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    EffectPresetPreviewPainter::of(preset).paint(p, QSizeF(image.size()));
    return image;
  };
  for (const EffectPreset& preset : effectPresets()) {
    SCOPED_TRACE(preset.id.toStdString());
    EXPECT_EQ(paint(preset), paint(preset));
  }
  // The twin differs from the first preset in its id and nothing else, so a different picture
  // shows that the id feeds the jitter.
  EffectPreset twin = effectPresets()[0];
  twin.id = QStringLiteral("impact2");
  EXPECT_NE(paint(twin), paint(effectPresets()[0])) << "another id, another jitter";
  // Fixed line counts for a 120 by 66 preview; a change to how the lines are laid out shows up
  // here even if it stays repeatable.
  const struct {
    const char* id;
    std::size_t lines;
  } counts[] = {{"impact", 27}, {"shock", 12}, {"concentration", 68}, {"speed", 11}, {"rush", 6}, {"blur", 30}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.id);
    for (const EffectPreset& preset : effectPresets())
      if (preset.id == QLatin1String(c.id)) {
        EXPECT_EQ(effectPreviewLines(preset, {120, 66}).size(), c.lines);
      }
  }
}

// Tile 4 is the polygon, which brings up the sides row; tapping it again clears the shape.
// Choosing a shape with the bucket in hand also returns to the last brush.
TEST_F(ToolPanelsTest, ShapeTilesToggleAndThePolygonShowsItsSides) {
  ShapesPanel panel(*editor, *editor);
  panel.show();
  EXPECT_TRUE(panel.tiles()[0]->isSelected());
  EXPECT_FALSE(panel.sidesRow()->isVisible());
  QTest::mouseClick(panel.tiles()[4], Qt::LeftButton);
  EXPECT_EQ(editor->shapes().kind, QStringLiteral("polygone"));
  EXPECT_TRUE(panel.sidesRow()->isVisible());
  QTest::mouseClick(panel.tiles()[4], Qt::LeftButton);
  EXPECT_FALSE(editor->shapes().kind) << "a second tap turns it off";
  editor->selectTool(QStringLiteral("pot"));
  QTest::mouseClick(panel.tiles()[1], Qt::LeftButton);
  EXPECT_EQ(editor->currentTool(), editor->lastBrush());
}

}  // namespace
}  // namespace quvrel::test
