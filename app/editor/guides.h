#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace quvrel {

// The drawing aids over the sheet: the ruler (its kind, its points and whether the next drag
// places it), the perspective's vanishing points, the template and where it stands, the symmetry
// and the view filter.
class Guides {
 public:
  const QString& rulerKind() const { return rulerKind_; }
  void setRulerKind(const QString& kind) { rulerKind_ = kind; }
  const QList<float>& rulerPoints() const { return rulerPoints_; }
  void setRulerPoints(QList<float> points) { rulerPoints_ = std::move(points); }
  bool rulerPlacing() const { return rulerPlacing_; }
  void setRulerPlacing(bool on) { rulerPlacing_ = on; }
  const QList<QPointF>& vanishingPoints() const { return vanishingPoints_; }
  // The points as the engine gives them: x, y of each in turn.
  void setVanishingPoints(const QList<float>& values);

  const std::optional<QString>& currentTemplate() const { return currentTemplate_; }
  bool templatePlacing() const { return templatePlacing_; }
  // Placing only with a template chosen; answers whether it is placing now.
  bool setTemplatePlacing(bool on);
  QPointF templatePosition() const { return templatePosition_; }
  double templateScale() const { return templateScale_; }
  void placeTemplate(QPointF position, double scale);

  int symmetry() const { return symmetry_; }
  const QString& viewFilter() const { return viewFilter_; }

  // A new drawing: no template, and the ruler off.
  void resetForDrawing();

 private:
  QString rulerKind_ = QStringLiteral("aucune");
  QList<float> rulerPoints_;
  bool rulerPlacing_ = false;
  QList<QPointF> vanishingPoints_;
  bool templatePlacing_ = false;
  std::optional<QString> currentTemplate_;
  QPointF templatePosition_{0.5, 0.5};
  double templateScale_ = 1.0;
  int symmetry_ = 0;
  QString viewFilter_ = QStringLiteral("aucun");
};

}  // namespace quvrel
