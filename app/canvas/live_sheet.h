#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>

class QObject;

namespace quvrel {

// The drawing as the canvas has it, for the small views that show it live (the minimap and the
// board preview): the sheet's size, the side of its tiles and the tile images, one per (column,
// row), at (column × side, row × side) sheet pixels. The editor implements it.
class LiveSheetSource {
 public:
  virtual ~LiveSheetSource() = default;
  virtual QSize canvasSize() const = 0;  // 0 × 0 until the engine has told it
  virtual int canvasTileSize() const = 0;
  virtual const QHash<QPoint, QImage>& canvasTileImages() const = 0;
  // Calls back whenever what the canvas shows changed (canvasRevision rose), for as long as the
  // receiver lives.
  virtual void onRepaint(QObject* receiver, std::function<void()> callback) = 0;
};

}  // namespace quvrel
