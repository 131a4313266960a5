#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/side_panels.h"
#include "core/tool_options.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the tool settings panel, the brush puck and the zoom control read of the editor and the
// commands they send. The editor controller implements it; tests put a fake in its place.
class ToolSettingsEditor {
 public:
  virtual ~ToolSettingsEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  // Calls back each time the view was read again from the engine.
  virtual void onViewChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual const QString& currentTool() const = 0;
  virtual QString toolLabel(const QString& id) const = 0;
  // The settings of the brush in force: the last brush while a tool that is not a brush is current.
  virtual BrushSettings currentBrushSettings() const = 0;
  virtual quint32 colour() const = 0;
  // Each stores its value under the brush in force (see ToolState) and sends the brush.
  virtual void setBrushSize(double size) = 0;
  virtual void setBrushOpacity(double opacity) = 0;
  virtual void setBrushStabilizer(double stabilizer) = 0;
  virtual void setBrushFit(double fit) = 0;

  virtual const FillOptions& fill() const = 0;
  virtual void setFill(const FillOptions& options) = 0;
  virtual const QStringList& screentoneIds() const = 0;
  // The stroke sample of the brush in force (none for a tool that is not a brush, or while it
  // renders) and the swatch of a screentone in the fill's settings (none while it renders).
  virtual const QImage* brushSampleImage() = 0;
  virtual const QImage* tonePreviewImage(const QString& pattern) = 0;

  virtual Panel openPanel() const = 0;
  // The panel becomes the open one, or none when it already was.
  virtual void toggleOpenMenu(Panel panel) = 0;

  // The view: its zoom (1 before the engine reported one) and the canvas's size in logical pixels.
  virtual double viewZoom() const = 0;
  virtual const std::optional<QSizeF>& canvasViewport() const = 0;
  virtual void zoomAt(QPointF focus, double factor) = 0;
  virtual void fitView() = 0;
  // The sheet's centre at the centre of a view of that size; the zoom stays.
  virtual void centreSheet(QSizeF viewSize) = 0;
};

}  // namespace quvrel
