/*
 * Answers as one object for the minimap, the board preview and the reference window, so a test can
 * drive any of the three views from the same fields. Views register callbacks through onChanged()
 * and onRepaint(). Moving, resizing and mirroring change the fields first and then run changed(),
 * so the views read the new state; other commands just leave a line in `calls` or an entry in
 * `viewports`. A test that writes a field directly has to call changed() or repaint() itself.
 */
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "canvas/board_preview_editor.h"
#include "canvas/minimap_editor.h"
#include "canvas/reference_editor.h"
#include "core/window_places.h"

namespace quvrel::test {

// The editor as the three floating views of the drawing see it: a sheet with tiles, a page of
// panels and the windows' places, answering from fields and writing each command as one line.
class FakeFloatingEditor : public MinimapEditor, public BoardPreviewEditor, public ReferenceEditor {
 public:
  UiText texts_;
  QSize sheet{0, 0};
  int tileSide = 64;
  QHash<QPoint, QImage> tiles;
  int revision = 0;
  std::optional<QSizeF> viewport;
  QList<float> outline;
  std::optional<BoardSheet> board;
  QPointF boardPlace{80, 84};
  QSizeF boardSize{240, 340};
  bool shown = true;
  QImage picture;
  bool mirrored = false;
  QPointF referenceAt{96, 140};
  QSizeF referenceExtent{300, 340};
  bool castSource = false;
  QList<CastPick> cast;

  QStringList calls;
  // One entry for each setViewport() call, so the count tells how many presses and drag steps
  // reached the editor.
  std::vector<std::pair<QPointF, QSizeF>> viewports;
  // Drags of the board preview alone; moveReferenceWindow() leaves no entry here.
  std::vector<std::pair<QPointF, QSizeF>> moves;

  // Raises the canvas revision and tells the views, as the editor does after a frame.
  void repaint() {
    // Goes up before the callbacks run, so a view that compares canvasRevision() with its last
    // value sees a difference.
    ++revision;
    // Destroyed receivers are skipped, but their entries stay. A callback must not register
    // another one from here: growing the vector would invalidate the loop.
    for (auto& [receiver, callback] : repaints_)
      if (receiver) callback();
  }
  void changed() {
    for (auto& [receiver, callback] : changes_)
      if (receiver) callback();
  }

  const UiText& texts() const override { return texts_; }
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    changes_.emplace_back(receiver, std::move(callback));
  }
  int canvasRevision() const override { return revision; }
  QSize canvasSize() const override { return sheet; }
  int canvasTileSize() const override { return tileSide; }
  const QHash<QPoint, QImage>& canvasTileImages() const override { return tiles; }
  void onRepaint(QObject* receiver, std::function<void()> callback) override {
    repaints_.emplace_back(receiver, std::move(callback));
  }

  const std::optional<QSizeF>& canvasViewport() const override { return viewport; }
  QList<float> viewOutline(QSizeF) override { return outline; }
  void setViewport(QPointF point, QSizeF size) override { viewports.emplace_back(point, size); }
  void toggleMinimap() override { calls << QStringLiteral("toggleMinimap"); }

  std::optional<BoardSheet> boardSheet() const override { return board; }
  QPointF boardPreviewPlace() const override { return boardPlace; }
  QSizeF boardPreviewSize() const override { return boardSize; }
  void moveBoardPreview(QPointF delta, QSizeF area) override {
    moves.emplace_back(delta, area);
    // The size goes in as well as the place because the limit depends on it: a window 240 px wide
    // may go left to −160, which keeps 80 px in the area.
    boardPlace = movedWindowPlace(boardPlace, boardSize, delta, area);
    changed();
  }
  void resizeBoardPreview(QPointF delta) override {
    // The range stops the size at its limits, so shrinking 240 × 340 by (200, 300) ends at 180 ×
    // 200 and not at 40 × 40.
    boardSize = resizedWindow(boardSize, delta, boardSizeRange());
    changed();
  }
  void saveWindowLayout() override { calls << QStringLiteral("saveWindowLayout"); }
  void toggleBoardPreview() override { calls << QStringLiteral("toggleBoardPreview"); }

  bool referenceShown() const override { return shown; }
  const QImage& referenceImage() const override { return picture; }
  bool referenceMirrored() const override { return mirrored; }
  QPointF referencePlace() const override { return referenceAt; }
  QSizeF referenceSize() const override { return referenceExtent; }
  bool hasCastSource() const override { return castSource; }
  // Leaves `shown` as it is; a test that wants the window hidden sets the field.
  void toggleReference() override { calls << QStringLiteral("toggleReference"); }
  void toggleReferenceMirror() override {
    // Flipped before changed() runs, so the callbacks already read the new side from
    // referenceMirrored().
    mirrored = !mirrored;
    calls << QStringLiteral("toggleReferenceMirror");
    changed();
  }
  void moveReferenceWindow(QPointF delta, QSizeF area) override {
    referenceAt = movedWindowPlace(referenceAt, referenceExtent, delta, area);
    changed();
  }
  void resizeReferenceWindow(QPointF delta) override {
    referenceExtent = resizedWindow(referenceExtent, delta, referenceSizeRange());
    changed();
  }
  QCoro::Task<> pickReferenceImage() override {
    calls << QStringLiteral("pickReferenceImage");
    // Makes the function a coroutine that ends without waiting for anything.
    co_return;
  }
  QCoro::Task<QList<CastPick>> castEntries() override { co_return cast; }
  QCoro::Task<> setReferenceFromBytes(QByteArray bytes) override {
    // The size stands for the content: 12 bytes give "setReferenceFromBytes 12".
    calls << QStringLiteral("setReferenceFromBytes %1").arg(bytes.size());
    co_return;
  }

 private:
  // The QPointer turns null with its receiver, which is what repaint() and changed() test before
  // calling.
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> changes_, repaints_;
};

}  // namespace quvrel::test
