// The marking tools' engine functions: strokes, stamps, shapes, gradients, fill, the eyedropper,
// and the brush, hand, tilt and symmetry settings. Points arrive in canvas pixels and are mapped
// to the sheet here. A mark's begin opens one history step on the current layer and its end
// closes it; whichever call ends a gesture keeps what was drawn, so no stroke is lost to a
// pointer that went away without its release.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "brush/brush_catalogue.h"
#include "brush/brush_preview.h"
#include "brush/import/imported_brush_store.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

using Session = std::shared_ptr<DrawingSessionObject>;

// Why the current layer takes no paint, for the tools that answer with an error.
[[noreturn]] void refuseLayer(DrawingSession& s) {
  s.requireEditable(s.currentLayerId());
  throw EngineError(errors::kLayerHidden);  // the layer took no paint, so one of the above holds
}

// Opens the mark of a gesture that goes on in later calls; its step stays open when begin()
// starts the gesture on the layer.
template <typename Begin>
bool beginGesture(DrawingSessionObject& sheet, Begin begin) {
  // The guide's reach is measured on screen, whatever the zoom.
  sheet.tools().setGuideScale(1 / sheet.session().view().zoom());
  MarkScope mark(sheet);
  if (!mark || !begin(*mark.layer())) return false;
  mark.keepOpen();
  return true;
}

}  // namespace

bool engineBeginStroke(const Session& sheet, float x, float y, float pressure) {
  const PointF p = sheet->toSheet(x, y);
  return beginGesture(*sheet, [&](PaintSurface& layer) {
    return sheet->tools().beginStroke(layer, false, float(p.x), float(p.y), pressure);
  });
}

void engineStrokeTo(const Session& sheet, float x, float y, float pressure) {
  if (sheet->tools().brushes().gesture() != BrushEngine::Gesture::stroke) return;
  const PointF p = sheet->toSheet(x, y);
  sheet->tools().strokeTo(float(p.x), float(p.y), pressure);
}

bool engineBeginStamp(const Session& sheet) {
  return beginGesture(*sheet, [&](PaintSurface& layer) { return sheet->tools().beginStamp(layer, false); });
}

void engineStampDrag(const Session& sheet, float xOfStart, float yOfStart, float x, float y) {
  if (sheet->tools().brushes().gesture() != BrushEngine::Gesture::stamp) return;
  const PointF a = sheet->toSheet(xOfStart, yOfStart), b = sheet->toSheet(x, y);
  sheet->tools().stampDrag(float(a.x), float(a.y), float(b.x), float(b.y));
}

bool engineBeginShape(const Session& sheet, const std::string& shapeKind, const ShapeSettings& shapeSettings) {
  MarkTools& tools = sheet->tools();
  // Begun again mid-shape (Shift pressed or released): the same mark goes on with the new settings.
  if (tools.brushes().gesture() == BrushEngine::Gesture::shape && sheet->markOpen()) {
    // It keeps the way its guide took.
    PaintSurface* layer = sheet->session().currentSurface();
    return layer && tools.beginShape(*layer, false, shapeKind, shapeSettings);
  }
  return beginGesture(*sheet,
                      [&](PaintSurface& layer) { return tools.beginShape(layer, false, shapeKind, shapeSettings); });
}

void engineShapeDrag(const Session& sheet, float xOfStart, float yOfStart, float x, float y) {
  if (sheet->tools().brushes().gesture() != BrushEngine::Gesture::shape) return;
  const PointF a = sheet->toSheet(xOfStart, yOfStart), b = sheet->toSheet(x, y);
  sheet->tools().shapeDrag(float(a.x), float(a.y), float(b.x), float(b.y));
}

void engineEndShape(const Session& sheet) { sheet->settleMarks(); }
void engineEndStamp(const Session& sheet) { sheet->settleMarks(); }
void engineStopStroke(const Session& sheet) { sheet->settleMarks(); }
void engineFinishShape(const Session& sheet) { sheet->settleMarks(); }
void engineFinishStamp(const Session& sheet) { sheet->settleMarks(); }
void engineEndStroke(const Session& sheet) { sheet->settleMarks(); }

void engineBeginGradient(const Session& sheet) {
  MarkScope mark(*sheet);
  if (!mark) refuseLayer(sheet->session());
  sheet->tools().beginGradient(*mark.layer(), false);
  mark.keepOpen();  // the drags preview it; committing or stopping it closes the step
}

void engineGradientDrag(const Session& sheet, float xOfStart, float yOfStart, float x, float y,
                        const GradientSettings& gradientSettings) {
  if (!sheet->markOpen()) return;
  const PointF a = sheet->toSheet(xOfStart, yOfStart), b = sheet->toSheet(x, y);
  sheet->tools().gradientDrag(float(a.x), float(a.y), float(b.x), float(b.y), gradientSettings);
}

// Keeps the gradient's preview or the adjustment's (waiting for its latest values' result).
bool engineCommitPreview(const Session& sheet) {
  bool kept = sheet->tools().commitPreview();
  sheet->endMark();
  kept = sheet->adjustment().keep() || kept;
  return kept;
}

// A gradient or an adjustment abandoned: its preview goes and the layer is as it was.
void engineStopGradient(const Session& sheet) {
  sheet->tools().stopGradient();
  sheet->endMark();
  sheet->adjustment().drop();
}

bool engineFill(const Session& sheet, float x, float y, const FillSettings& fillSettings) {
  MarkScope mark(*sheet);
  if (!mark) refuseLayer(sheet->session());
  const PointF p = sheet->toSheet(x, y);
  return sheet->tools().fill(*mark.layer(), false, &sheet->composite(), float(p.x), float(p.y), fillSettings).filled;
}

std::optional<std::uint32_t> enginePickColour(const Session& sheet, float x, float y, bool flag) {
  (void)flag;  // the composite is always what is sampled
  const PointF p = sheet->toSheet(x, y);
  return MarkTools::pickColour(sheet->composite(), float(p.x), float(p.y));
}

void engineSetBrush(const Session& sheet, const BrushSettings& brush) {
  // An id the engine does not know is kept and drawn with the plain round brush.
  sheet->tools().setBrush(brush);
}

bool engineIsStampBrush(const Session& sheet) {
  return sheet->tools().isStampBrush();
}

// The cursor ring is drawn in canvas pixels.
float engineBrushCursorSize(const Session& sheet) {
  return float(sheet->tools().brushCursorSize() * sheet->session().view().zoom());
}

void engineSetHand(const Session& sheet, const HandSettings& handSettings) {
  sheet->tools().setHand(handSettings);
}

void engineSetPenTilt(const Session& sheet, float x, float y) {
  sheet->tools().setPenTilt(x, y);
}

void engineSetSymmetry(const Session& sheet, std::int32_t symmetryMode) {
  sheet->tools().setSymmetry(symmetryMode);
}

std::optional<BrushSettings> engineBrushDefaults(const std::string& brushId) {
  if (std::optional<BrushSettings> builtIn = brushDefaults(brushId)) return builtIn;
  return importedbrushes::importedBrushDefaults(brushId);
}
std::vector<std::string> engineBrushIds() { return brushIds(); }
std::vector<std::string> engineScreentoneIds() { return screentoneIds(); }

namespace {

constexpr std::int32_t kMaxPreviewSide = 2048;

RawImage rawImageOf(RgbaImage image) {
  RawImage raw;
  raw.width = image.width;
  raw.height = image.height;
  raw.pixels = std::move(image.pixels);
  return raw;
}

}  // namespace

// The brush drawn by the brush engine along the sample curve; no session is involved, so it runs
// on whichever thread asks.
RawImage engineRenderBrushSample(const std::string& brushId, std::int32_t width, std::int32_t height,
                                 std::int32_t colour, float size, float opacity, float stabilizer) {
  if (width < 1 || height < 1 || width > kMaxPreviewSide || height > kMaxPreviewSide)
    throw EngineError(errors::kInvalidPreviewSize);
  std::optional<RgbaImage> sample =
      renderBrushSample(brushId, width, height, std::uint32_t(colour), size, opacity, stabilizer,
                        importedbrushes::importedBrushSource());
  if (!sample) throw EngineError(errors::kUnknownBrush);
  return rawImageOf(std::move(*sample));
}

RawImage engineBrushPreview(const std::string& pattern, std::int32_t side, std::int32_t colour, float scale,
                            float weight, float angle) {
  if (side < 1 || side > kMaxPreviewSide) throw EngineError(errors::kInvalidPreviewSize);
  return rawImageOf(renderTonePreview(pattern, side, std::uint32_t(colour), scale, weight, angle));
}

}  // namespace quvrel::engine
