#include "lettering/lettering_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QSet>
#include <QTransform>

#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "lettering/lettering_host.h"

namespace quvrel {

namespace {

QTransform placementOf(const LetteringItemStamp& item) {
  const QList<float>& m = item.placement;
  return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

}  // namespace

LetteringController::LetteringController(LetteringHost& host, QObject* parent) : QObject(parent), host_(host) {}

DrawingSession LetteringController::session() const { return host_.session(); }

void LetteringController::select(std::optional<quint64> id) {
  if (selected_ == id) return;
  if (editing_) endTextEdit();
  selected_ = id;
  host_.notify();
  host_.raiseCanvasRevision();
}

void LetteringController::refreshItemPictures() {
  const DrawingSession sheet = session();
  items_ = engineLetteringItemList(sheet);
  clipOutline_ = engineLetteringFloats(sheet);
  QSet<quint64> seen;
  for (const LetteringItemStamp& item : std::as_const(items_)) {
    seen.insert(item.id);
    const auto cached = pictures_.constFind(item.id);
    if (cached != pictures_.constEnd() && cached->revision == item.revision) continue;
    const std::optional<VectorPicture> picture = engineLetteringItemOutline(sheet, item.id);
    if (!picture) continue;
    pictures_.insert(item.id, {item.revision, recordVectorPicture(*picture)});
  }
  pictures_.removeIf([&](const auto& entry) { return !seen.contains(entry.key()); });
  if (selected_) {
    selectedRecord_ = engineLetteringItem(sheet, *selected_);
    if (!selectedRecord_) {
      selected_.reset();
      if (editing_) endTextEdit();
    }
  } else {
    selectedRecord_.reset();
  }
  host_.raiseCanvasRevision();
}

void LetteringController::resetItemPictures() {
  if (editing_) endTextEdit();
  selected_.reset();
  selectedRecord_.reset();
  items_.clear();
  clipOutline_.clear();
  pictures_.clear();
  refreshItemPictures();
}

void LetteringController::paintItems(QPainter& painter, QSizeF sheet, const QRectF& visible) const {
  if (items_.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (clipOutline_.size() < 6) {
    painter.setClipRect(QRectF(QPointF(0, 0), sheet), Qt::IntersectClip);
  } else {
    QPolygonF outline;
    for (qsizetype i = 0; i + 1 < clipOutline_.size(); i += 2) outline << QPointF(clipOutline_[i], clipOutline_[i + 1]);
    QPainterPath clip;
    clip.addPolygon(outline);
    clip.closeSubpath();
    painter.setClipPath(clip, Qt::IntersectClip);
  }
  for (const LetteringItemStamp& item : items_) {
    const auto entry = pictures_.constFind(item.id);
    if (entry == pictures_.constEnd() || item.placement.size() != 6) continue;
    const QTransform placement = placementOf(item);
    if (visible.isValid() && !placement.mapRect(entry->picture.bounds).intersects(visible)) continue;
    painter.save();
    painter.setTransform(placement, true);
    entry->picture.paint(painter);
    painter.restore();
  }
  painter.restore();
}

QRectF LetteringController::itemBoundsOnSheet(const LetteringItemStamp& item) const {
  const auto entry = pictures_.constFind(item.id);
  if (entry == pictures_.constEnd() || item.placement.size() != 6) return {};
  return placementOf(item).mapRect(entry->picture.bounds);
}

void LetteringController::beginTextEdit() {
  if (!selected_) return;
  editing_ = true;
  host_.notify();
}

void LetteringController::endTextEdit() {
  editing_ = false;
  try {
    engineEndTextEdit(session());
  } catch (...) {
    // The edit is over on this side whatever the engine says.
    host_.reportEngineFailure(QStringLiteral("engine.endTextEdit"), std::current_exception());
  }
}

void LetteringController::endTextEditIfEditing() {
  if (!editing_) return;
  endTextEdit();
  host_.refreshLayerState();
}

void LetteringController::deselect() {
  if (editing_) endTextEdit();
  if (!selected_) return;
  selected_.reset();
  host_.notify();
  host_.raiseCanvasRevision();
}

QCoro::Task<> LetteringController::ensureFontsLoaded() {
  if (!fonts_.isEmpty() || loadingFonts_) co_return;
  loadingFonts_ = true;
  QPointer<LetteringController> self(this);
  QList<FontInfo> fonts;
  try {
    auto task = engineFontList();
    fonts = co_await std::move(task);
  } catch (...) {
    if (self) host_.reportEngineFailure(QStringLiteral("engine.fontList"), std::current_exception());
  }
  if (!self) co_return;
  loadingFonts_ = false;
  fonts_ = std::move(fonts);
  host_.notify();
}

}  // namespace quvrel
