/*
 * Lays out perspective points and keeps the guide state's fields consistent when one choice
 * affects several. Nothing here calls the engine or asks for a repaint; that stays with the
 * caller. A new drawing reuses the two clearing paths.
 */
#include "editor/guides.h"

#include <algorithm>
#include <cmath>

#include "base/bounded.h"

namespace quvrel {

PerspectiveLayout perspectivePreset(int count, QSizeF area) {
  const double w = area.width(), h = area.height(), y0 = 0.42 * h;
  switch (std::clamp(count, 1, 5)) {
    case 1: return {{{w / 2, y0}}, {true}};
    // In a 1000 by 500 area these are (22, 210) and (978, 210).
    case 2: return {{{22, y0}, {w - 22, y0}}, {true, true}};
    case 3: return {{{22, y0}, {w - 22, y0}, {w / 2, h - 22}}, {true, true, false}};
    case 4: return {{{w / 4, y0}, {3 * w / 4, y0}}, {true, true}};
    default:
      return {{{22, y0}, {w - 22, y0}, {w / 2, h - 22}, {w / 2, 22}, {w / 2, y0}}, {true, true, false, false, true}};
  }
}

void Guides::setVanishingPointValues(const QList<float>& values) {
  vanishingPoints_.clear();
  // Five values give two points; the horizon flags are not touched, so the caller keeps them
  // matching.
  for (qsizetype i = 0; i + 1 < values.size(); i += 2) vanishingPoints_.append(QPointF(values[i], values[i + 1]));
}

void Guides::clearRuler() {
  rulerKind_ = QStringLiteral("aucune");
  rulerPoints_.clear();
  rulerPlacing_ = false;
  vanishingPoints_.clear();
  horizonFlags_.clear();
  draggedPoint_.reset();
}

void Guides::chooseTemplate(std::optional<QString> key) {
  currentTemplate_ = std::move(key);
  templatePosition_ = QPointF(0.5, 0.5);
  templateScale_ = 1.0;
  // Choosing another template leaves placing as it was.
  if (!currentTemplate_) templatePlacing_ = false;
}

bool Guides::setTemplatePlacing(bool on) {
  templatePlacing_ = on && currentTemplate_.has_value();
  return templatePlacing_;
}

void Guides::placeTemplate(QPointF position, double scale) {
  templatePosition_ = position;
  // An infinite or NaN scale becomes 1.0 rather than a limit, while a finite 9.0 becomes 4.0.
  templateScale_ = std::isfinite(scale) ? bounded(scale, kMinTemplateScale, kMaxTemplateScale) : 1.0;
}

void Guides::resetForDrawing() {
  chooseTemplate(std::nullopt);
  clearRuler();
}

}  // namespace quvrel
