// The lettering feedback over the canvas: the frame of a new item, the selected item's dashed
// frame, text area and handles, and while typing the text selection and the caret. The engine
// gives every point in canvas pixels.
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "bridge/engine_calls.h"
#include "core/ui_text.h"
#include "kit/app_palette.h"
#include "kit/point_pairs.h"
#include "kit/theme.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_host.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

namespace {

constexpr double kHandleSide = 9;
constexpr double kKnobRadius = 6;
constexpr double kTailRadius = 7;
constexpr double kAnchorRadius = 4;
// The distance given to the engine when asking for the item's frame. handleAt() asks with the same
// 30, which keeps the rotation knob's hit area where the knob is drawn; change both together.
constexpr double kHandleDistance = 30;
constexpr double kPi = 3.14159265358979323846;

// Each edge with a light halo, then dashes 4 on, 4 off that start again at each corner.
void drawDashedQuad(QPainter& p, const std::vector<QPointF>& corners, const QColor& colour) {
  if (corners.size() < 4) return;
  const QPen halo(withAlpha(AppPalette::current().surface, 0.9), 2.4);
  const QPen dash(colour, 1.2);
  for (int i = 0; i < 4; ++i) {
    const QLineF edge(corners[i], corners[(i + 1) % 4]);
    p.setPen(halo);
    p.drawLine(edge);
    const double length = edge.length();
    // An edge shorter than a pixel keeps its halo alone, which also spares the divisions by the
    // length below.
    if (length < 1) continue;
    p.setPen(dash);
    // An edge of 10 pixels gets dashes from 0 to 4 and from 8 to 10, the last one cut at the
    // corner.
    for (double l = 0; l < length; l += 8) p.drawLine(QLineF(edge.pointAt(l / length), edge.pointAt(std::min(l + 4, length) / length)));
  }
}

// Pieces of each contour from d to d + 5 every 9 pixels, walked along its segments.
void drawDashedPath(QPainter& p, const QPainterPath& path, const QPen& pen) {
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  constexpr double kOn = 5, kPeriod = 9;
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    // The dash pattern runs on from one segment to the next, so a curve made of many short
    // segments is dashed as evenly as a straight line.
    double along = 0;  // distance from the contour's start to the segment's start
    // The dash being built, kept across segments so that it bends round their joints instead of
    // breaking there.
    QPolygonF piece;
    for (qsizetype i = 0; i + 1 < contour.size(); ++i) {
      const QLineF segment(contour[i], contour[i + 1]);
      const double length = segment.length();
      double at = 0;
      while (at < length) {
        // Starting 3 pixels along the contour, a segment of 4 pixels is at phase 3: it draws up to
        // 2, where the phase reaches 5, and leaves the rest blank. A segment of no length skips
        // the loop, so nothing is divided by zero.
        const double phase = std::fmod(along + at, kPeriod);
        const bool on = phase < kOn;
        const double next = std::min(length, at + (on ? kOn - phase : kPeriod - phase));
        if (on) {
          if (piece.isEmpty()) piece << segment.pointAt(at / length);
          piece << segment.pointAt(next / length);
        } else if (!piece.isEmpty()) {
          p.drawPolyline(piece);
          piece.clear();
        }
        at = next;
      }
      along += length;
    }
    // A contour can end in the middle of a dash, which no gap has drawn yet.
    if (!piece.isEmpty()) p.drawPolyline(piece);
  }
}

// Gives an empty path when the area has fewer than four corners.
QPainterPath textAreaPath(const QuadShape& area) {
  QPainterPath path;
  const std::vector<QPointF> c = pointPairs(area.corners);
  if (c.size() < 4) return path;
  if (!area.oval) {
    path.addPolygon(QPolygonF({c[0], c[1], c[2], c[3]}));
    path.closeSubpath();
    return path;
  }
  // The half axes follow the area's own sides, so a turned area gives a turned oval. For corners
  // (0,0), (40,0), (40,20), (0,20) the centre is (20,10), a is (20,0) and b is (0,10); the outline
  // starts at (40,10).
  const QPointF centre = (c[0] + c[2]) / 2;
  const QPointF a = (c[1] - c[0]) / 2, b = (c[3] - c[0]) / 2;
  // Steps of 5 degrees; the step at 72 comes back to the start and closes the outline.
  for (int j = 0; j <= 72; ++j) {
    const double t = 2 * kPi * j / 72;
    const QPointF point = centre + a * std::cos(t) + b * std::sin(t);
    if (j == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  return path;
}

void drawHandle(QPainter& p, QPointF at) {
  const AppPalette& palette = AppPalette::current();
  const QRectF square(at - QPointF(kHandleSide / 2, kHandleSide / 2), QSizeF(kHandleSide, kHandleSide));
  p.setPen(QPen(palette.accent, 1.6));
  p.setBrush(palette.surface);
  p.drawRect(square);
}

}  // namespace

// The kind is the selected item's or, with none selected, that of the next new item. A kind
// outside the list takes the speech hint.
QString LetteringController::hintText() const {
  const QString kind = selectedRecord_ ? selectedRecord_->kind : newItemKind_;
  static const QStringList named = {QStringLiteral("thought"), QStringLiteral("shout"), QStringLiteral("whisper"),
                                    QStringLiteral("caption"), QStringLiteral("sfx"), QStringLiteral("text")};
  const QString key = QStringLiteral("lettering_hint_") + (named.contains(kind) ? kind : QStringLiteral("speech"));
  return host_.texts().text(key);
}

// Text made of spaces alone counts as blank, so the hint still shows.
bool LetteringController::showsHint(quint64 id) const {
  return selected_ == id && selectedRecord_ && isLetteringTool(host_.currentTool()) &&
         selectedRecord_->text.trimmed().isEmpty();
}

// Draws the frame of a new item first, then the selected item's marks. The painter is saved at the
// top, so each way out has to restore it; a failing engine call still reaches the last restore.
// While typing, the method returns before the handles are drawn.
void LetteringController::paintSelectionOverlay(QPainter& p) const {
  const AppPalette& palette = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (newItemStart_ && newItemEnd_) {
    // A drag up and to the left gives a negative size: from (50,40) to (10,10) becomes a frame at
    // (10,10), 40 by 30.
    const QRectF frame = QRectF(*newItemStart_, *newItemEnd_).normalized();
    p.fillRect(frame, withAlpha(palette.accent, 0.08));
    drawDashedQuad(p, {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()}, palette.accent);
  }
  if (!selected_ || !isLetteringTool(host_.currentTool())) {
    p.restore();
    return;
  }
  const DrawingSession sheet = session();
  try {
    const std::optional<ItemFrame> frame = engineLetteringItemFrame(sheet, *selected_, kHandleDistance);
    if (!frame) {
      p.restore();
      return;
    }
    const std::vector<QPointF> corners = pointPairs(frame->corners);
    drawDashedQuad(p, corners, editing_ ? palette.accent : palette.inkSoft);
    if (const std::optional<QuadShape> area = engineLetteringItemGuide(sheet, *selected_);
        area && area->corners.size() >= 8) {
      const QPainterPath path = textAreaPath(*area);
      p.fillPath(path, withAlpha(palette.accent, 0.1));
      drawDashedPath(p, path, QPen(withAlpha(palette.accent, 0.55), 1.2));
    }
    if (editing_) {
      if (text_.start() >= 0 && text_.end() >= 0) {
        if (text_.start() != text_.end()) {
          const QList<float> quads = engineTextSelectionQuads(sheet, *selected_, text_.start(), text_.end());
          // Each quad takes eight numbers, four points as x and y; an incomplete group at the end
          // is left out.
          for (qsizetype i = 0; i + 8 <= quads.size(); i += 8) {
            QPainterPath quad;
            quad.addPolygon(QPolygonF({QPointF(quads[i], quads[i + 1]), QPointF(quads[i + 2], quads[i + 3]),
                                       QPointF(quads[i + 4], quads[i + 5]), QPointF(quads[i + 6], quads[i + 7])}));
            quad.closeSubpath();
            p.fillPath(quad, withAlpha(palette.accent, 0.28));
          }
        }
        // The caret sits at the extent, the end that moves with the pointer, which may come before
        // the base.
        const QList<float> caret = engineCaretQuad(sheet, *selected_, std::max(text_.extent, 0));
        if (caret.size() >= 4) {
          p.setPen(QPen(palette.accentStrong, 2));
          p.drawLine(QLineF(caret[0], caret[1], caret[2], caret[3]));
        }
      }
      p.restore();
      return;
    }
    if (corners.size() >= 4) {
      // The stem is drawn before the handles and the knob, so that these cover its two ends.
      if (frame->rotationHandle.size() >= 2) {
        p.setPen(QPen(palette.accent, 1.2));
        p.drawLine(QLineF((corners[0] + corners[1]) / 2, QPointF(frame->rotationHandle[0], frame->rotationHandle[1])));
      }
      for (int i = 0; i < 4; ++i) drawHandle(p, corners[i]);
      for (int i = 0; i < 4; ++i) drawHandle(p, (corners[i] + corners[(i + 1) % 4]) / 2);
    }
    if (frame->rotationHandle.size() >= 2) {
      p.setPen(QPen(palette.accent, 1.6));
      p.setBrush(palette.surface);
      p.drawEllipse(QPointF(frame->rotationHandle[0], frame->rotationHandle[1]), kKnobRadius, kKnobRadius);
    }
    if (frame->anchor.size() >= 2) {
      p.setPen(Qt::NoPen);
      p.setBrush(withAlpha(palette.accent, 0.7));
      p.drawEllipse(QPointF(frame->anchor[0], frame->anchor[1]), kAnchorRadius, kAnchorRadius);
    }
    // Tail tips come last and so lie on top, matching handleNameAt(), which tests them first.
    for (const QPointF& tip : pointPairs(frame->tailTips)) {
      p.setPen(QPen(palette.accentStrong, 1.6));
      p.setBrush(palette.surface);
      p.drawEllipse(tip, kTailRadius, kTailRadius);
    }
  } catch (...) {
    host_.reportEngineFailure(QStringLiteral("engine.letteringOverlay"), std::current_exception());
  }
  p.restore();
}

// Empty when nothing is being typed or the engine gives no caret. An upright caret makes a box of
// zero width, which Qt calls empty but not null.
QRectF LetteringController::caretBox() const {
  if (!editing_ || !selected_) return {};
  try {
    const QList<float> caret = engineCaretQuad(session(), *selected_, std::max(text_.extent, 0));
    if (caret.size() >= 4) return QRectF(QPointF(caret[0], caret[1]), QPointF(caret[2], caret[3])).normalized();
  } catch (...) {
    host_.reportEngineFailure(QStringLiteral("engine.caretQuad"), std::current_exception());
  }
  return {};
}

// Spans the points of the frame being drawn and of the selected item's frame, handles and text
// area, then widens the result for the marks drawn around them.
QRectF LetteringController::selectionOverlayBounds() const {
  QRectF area;
  if (newItemStart_ && newItemEnd_) area = QRectF(*newItemStart_, *newItemEnd_).normalized();
  // Three pixels leave room for the halo, which reaches 1.2 beyond the line. A null area is
  // returned as it is, so that no frame does not turn into a small square.
  if (!selected_ || !isLetteringTool(host_.currentTool())) return area.isNull() ? area : area.adjusted(-3, -3, 3, 3);
  try {
    if (const std::optional<ItemFrame> frame = engineLetteringItemFrame(session(), *selected_, kHandleDistance)) {
      QPolygonF points;
      for (const QList<float>* list : {&frame->corners, &frame->rotationHandle, &frame->anchor, &frame->tailTips})
        for (const QPointF& point : pointPairs(*list)) points << point;
      if (const std::optional<QuadShape> guide = engineLetteringItemGuide(session(), *selected_))
        for (const QPointF& point : pointPairs(guide->corners)) points << point;
      // The area may still be null here; uniting with a null rectangle simply gives the other one.
      if (!points.isEmpty()) area |= points.boundingRect();
    }
  } catch (...) {
    host_.reportEngineFailure(QStringLiteral("engine.letteringOverlay"), std::current_exception());
  }
  // The widest of the marks around a point: a tail circle and its line.
  const double m = kTailRadius + 3;
  return area.isNull() ? area : area.adjusted(-m, -m, m, m);
}

}  // namespace quvrel
