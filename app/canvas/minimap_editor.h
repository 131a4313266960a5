#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

#include "canvas/live_sheet.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the minimap reads of the editor and the commands it sends: the live sheet, the outline
// of the part of it the canvas shows, moving the view to a sheet point, and its own toggle.
// The editor implements it; tests put a fake in its place.
class MinimapEditor : public virtual LiveSheetSource {
 public:
  virtual const UiText& texts() const = 0;
  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual int canvasRevision() const = 0;
  // The drawing area's size, once laid out.
  virtual const std::optional<QSizeF>& canvasViewport() const = 0;
  // The corners of the part of the sheet a view of that size shows, in sheet pixels (x0, y0, …);
  // empty when the engine cannot tell.
  virtual QList<float> viewOutline(QSizeF viewSize) = 0;
  // Moves the view so that it shows the sheet point, for a view of that size.
  virtual void setViewport(QPointF sheetPoint, QSizeF viewSize) = 0;
  // Hides the minimap (or shows it again): the preference that the N key flips.
  virtual void toggleMinimap() = 0;
};

}  // namespace quvrel
