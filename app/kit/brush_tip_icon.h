#pragma once

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace quvrel {

// Recolourable tip parts: `fill="currentColor" data-qv-fill="<percent>:#RRGGBB"` (either attribute
// name on either side). The part's colour is its base mixed in OKLab toward the brush colour.
const QRegularExpression& svgRecolourPattern();

// The process-wide texts of the recolourable tips, by tip id; filled once at start-up.
QHash<QString, QString>& tipSvgCache();

// Reads "assets/quvrel/tips/<id>.svg" for each id and keeps the texts that carry "data-qv-".
// An unreadable tip warns under "brushes" ("tip <id>: <error>") and is left out.
void loadTipSvgCache(const QStringList& ids);

// Every marked part of the text recoloured for the brush colour; the data attributes disappear.
QString recolourTipSvg(const QString& svg, const QColor& colour);

// The SVG text a tip is drawn from: the recoloured cached text, else the asset's own text (imported
// brushes, "imp:…", draw the "pinceau" tip); the root's current colour is the brush colour.
QString tipSvgText(const QString& tipId, const QColor& colour);

// Draws the tip stretched to fill box exactly, clipped to it.
void paintBrushTip(QPainter& painter, const QRectF& box, const QString& tipId, const QColor& colour);

// The small picture of a brush's tip in the brush colour; width × height (the tool strip: 18 × 30).
class BrushTipIcon : public QWidget {
  Q_OBJECT
 public:
  BrushTipIcon(const QString& tipId, double width, double height, const QColor& colour, QWidget* parent = nullptr);
  void setTip(const QString& tipId);
  void setColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString tipId_;
  QColor colour_;
};

}  // namespace quvrel
