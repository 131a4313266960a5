#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "kit/animated_box.h"
#include "kit/box_decoration.h"

class QPainter;

namespace quvrel {

class HoverTip;
class IconButton;

// A small label under a layer's name: "bleu" for a sketch layer (highlighted, in blue), the
// blend mode's name (neutral).
struct LayerBadge {
  QString text;
  bool highlighted = false;
  bool operator==(const LayerBadge&) const = default;
};
QSizeF layerBadgeSize(const QString& text);
void paintLayerBadge(QPainter& painter, QPointF topLeft, const LayerBadge& badge);

// What a layer row paints itself; the eye, the mask thumbnail, the small flag icons and the drag
// handle are widgets of the row placed by layerRowGeometry.
struct LayerRowFace {
  QString name{};
  bool visible = true;
  bool current = false;
  bool clipping = false;
  bool hasMask = false;
  bool locked = false;
  bool lockAlpha = false;
  QImage thumbnail{};  // none yet: the box stays empty
  std::vector<LayerBadge> badges{};
  QString opacity{};
  bool hovered = false;
  std::optional<BoxDecoration> frame{};
  bool operator==(const LayerRowFace&) const = default;
  BoxDecoration stateFrame() const;
  void paint(QPainter& painter, QSizeF size) const;
};

// The face of a layer's entry: its name, flags, badges ("sketch_badge" first, then the blend
// mode's name unless it is "normal") and opacity.
LayerRowFace layerRowFace(const LayerInfo& entry, bool current, const QImage& thumbnail, const UiText& texts);

// Where the parts of a row stand, left to right: the eye, the clipping icon, the thumbnail, the
// mask thumbnail, the name with its badges; at the right the lock and alpha icons, the opacity and
// the drag handle. Absent parts have empty boxes.
struct LayerRowGeometry {
  QRectF eye, clip, thumbnail, mask, name, badges, lock, alpha, opacity, handle;
};
LayerRowGeometry layerRowGeometry(QSizeF size, const LayerRowFace& face);

// A layer's mask shown beside its thumbnail: the mask's preview in a small white box, faded while
// the mask is not applied, ringed in the accent while strokes go to it.
class LayerMaskThumb : public QWidget {
  Q_OBJECT
 public:
  explicit LayerMaskThumb(QWidget* parent = nullptr);
  void setMask(const QImage& image, bool shown, bool painting);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  bool shown_ = true;
  bool painting_ = false;
};

// A row of the layer list: a tap picks the layer; the eye shows or hides it; the handle starts
// a reorder drag, whose moves and end the row hands on. Built once per layer and given each new
// state of its entry.
class LayerRow : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(quint32 layerId)> select;
    std::function<void(quint32 layerId)> toggleVisible;
    std::function<void(quint32 layerId, QPointF global)> dragStart;
    std::function<void(QPointF global)> dragMove;
    std::function<void(QPointF global)> dragEnd;
  };
  static constexpr int kHeight = 56, kBottomMargin = 4, kGroupIndent = 10;

  explicit LayerRow(Hooks hooks, QWidget* parent = nullptr);
  void setEntry(const LayerInfo& entry, bool current, const QImage& thumbnail, const QImage& mask, const UiText& texts);
  const LayerInfo& entry() const { return entry_; }
  const LayerRowFace& face() const { return face_; }
  IconButton* eye() const { return eye_; }
  QWidget* handle() const { return handle_; }
  LayerMaskThumb* maskThumb() const { return mask_; }
  // The hover tip of the clipping, lock or alpha icon, shown only while that flag is.
  QWidget* clipIcon() const { return clip_; }
  QWidget* lockIcon() const { return lock_; }
  QWidget* alphaIcon() const { return alpha_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void place();

  Hooks hooks_;
  LayerInfo entry_;
  LayerRowFace face_;
  IconButton* eye_;
  QWidget* clip_;
  LayerMaskThumb* mask_;
  QWidget* lock_;
  QWidget* alpha_;
  QWidget* handle_;
  AnimatedBox box_{this, 120};
  bool pressed_ = false;
};

// The header row of a group above its topmost member in the list: tinted, with the fold state,
// the group's name and its number of layers.
class LayerGroupHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 34;
  explicit LayerGroupHeader(QWidget* parent = nullptr);
  void setGroup(const LayerGroup& group, int layerCount);
  const LayerGroup& group() const { return group_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LayerGroup group_;
  int count_ = 0;
};

}  // namespace quvrel
