/*
 * Turns a brush tip's SVG text into a picture in the brush colour. loadTipSvgCache fills a shared
 * map with the texts that carry recolouring marks; tipSvgText recolours an entry from there or
 * reads the asset itself, and paintBrushTip renders the result. The map has to be filled before
 * the first paint: a marked tip that is absent from it is still drawn, but its marked parts take
 * the plain brush colour instead of their own mixes.
 */
#include "kit/brush_tip_icon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

#include "kit/hex_colour.h"
#include "kit/kit_log.h"
#include "kit/oklab.h"

namespace quvrel {

namespace {

QString tipPath(const QString& id) { return QStringLiteral(":/assets/quvrel/tips/") + id + QStringLiteral(".svg"); }

// Gives the root element the brush colour as its current colour, so every unmarked
// "currentColor" takes it.
QString withCurrentColour(QString svg, const QColor& colour) {
  // The attribute goes right behind the four characters of "<svg". The root must not have a color
  // attribute of its own, since a repeated attribute makes the XML malformed.
  const int at = svg.indexOf(QStringLiteral("<svg"));
  if (at >= 0) svg.insert(at + 4, QStringLiteral(" color=\"%1\"").arg(colorToHex(colour)));
  return svg;
}

}  // namespace

const QRegularExpression& svgRecolourPattern() {
  // Capture 1 is the attribute to write back, 2 the percentage and 3 the base colour. The two
  // attributes must stand in this order with a single space between them, or the part is left as
  // it is.
  static const QRegularExpression re(
      QStringLiteral(R"re((fill|stroke)="currentColor" data-qv-(?:fill|stroke)="(\d+):(#[0-9A-Fa-f]{6})")re"));
  return re;
}

QHash<QString, QString>& tipSvgCache() {
  static QHash<QString, QString> cache;
  return cache;
}

void loadTipSvgCache(const QStringList& ids) {
  for (const QString& id : ids) {
    QFile file(tipPath(id));
    if (!file.open(QIODevice::ReadOnly)) {
      kitWarn(QStringLiteral("brushes"), QStringLiteral("tip ") + id + QStringLiteral(": ") + file.errorString());
      continue;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Texts without marks are not kept; tipSvgText reads those from the resources at each call.
    if (text.contains(QStringLiteral("data-qv-"))) tipSvgCache().insert(id, text);
  }
}

QString recolourTipSvg(const QString& svg, const QColor& colour) {
  QString out;
  out.reserve(svg.size());
  qsizetype last = 0;
  auto it = svgRecolourPattern().globalMatch(svg);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // last is the end of the previous match, so the text between two marks is copied unchanged. A
    // mark "25:#FFFFFF" gives t = 0.25.
    out += QStringView(svg).mid(last, m.capturedStart() - last);
    const double t = m.captured(2).toDouble() / 100.0;
    const QColor mixed = oklabMix(colour, QColor(m.captured(3)), t);
    out += m.captured(1) + QStringLiteral("=\"") + colorToHex(mixed) + QLatin1Char('"');
    last = m.capturedEnd();
  }
  // With no match last is still 0, and the whole text is copied.
  out += QStringView(svg).mid(last);
  return out;
}

QString tipSvgText(const QString& tipId, const QColor& colour) {
  if (auto it = tipSvgCache().constFind(tipId); it != tipSvgCache().constEnd())
    return withCurrentColour(recolourTipSvg(it.value(), colour), colour);
  const QString asset = tipId.startsWith(QStringLiteral("imp:")) ? QStringLiteral("pinceau") : tipId;
  QFile file(tipPath(asset));
  // The empty text makes paintBrushTip draw nothing.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return withCurrentColour(QString::fromUtf8(file.readAll()), colour);
}

void paintBrushTip(QPainter& painter, const QRectF& box, const QString& tipId, const QColor& colour) {
  const QString text = tipSvgText(tipId, colour);
  if (text.isEmpty()) return;
  QSvgRenderer renderer(text.toUtf8());
  if (!renderer.isValid()) return;
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  painter.save();
  // Intersecting keeps a clip the caller has already set; save and restore confine the change to
  // this call.
  painter.setClipRect(box, Qt::IntersectClip);
  renderer.render(&painter, box);
  painter.restore();
}

BrushTipIcon::BrushTipIcon(const QString& tipId, double width, double height, const QColor& colour, QWidget* parent)
    : QWidget(parent), tipId_(tipId), colour_(colour) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(int(std::ceil(width)), int(std::ceil(height)));
}

void BrushTipIcon::setTip(const QString& tipId) {
  tipId_ = tipId;
  update();
}

void BrushTipIcon::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void BrushTipIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBrushTip(p, rect(), tipId_, colour_);
}

}  // namespace quvrel
