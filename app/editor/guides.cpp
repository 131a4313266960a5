#include "editor/guides.h"

namespace quvrel {

void Guides::setVanishingPoints(const QList<float>& values) {
  vanishingPoints_.clear();
  for (qsizetype i = 0; i + 1 < values.size(); i += 2) vanishingPoints_.append(QPointF(values[i], values[i + 1]));
}

bool Guides::setTemplatePlacing(bool on) {
  templatePlacing_ = on && currentTemplate_.has_value();
  return templatePlacing_;
}

void Guides::placeTemplate(QPointF position, double scale) {
  templatePosition_ = position;
  templateScale_ = scale;
}

void Guides::resetForDrawing() {
  currentTemplate_.reset();
  templatePlacing_ = false;
  rulerKind_ = QStringLiteral("aucune");
  rulerPoints_.clear();
  vanishingPoints_.clear();
  rulerPlacing_ = false;
}

}  // namespace quvrel
