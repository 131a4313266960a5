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
// the mask is not applied, ringed in the accent while strokes go to it. A tap turns painting on
// the mask on or off; a right press (or a long press) opens the mask menu at the pointer.
class LayerMaskThumb : public QWidget {
  Q_OBJECT
 public:
  std::function<void()> onTap;
  std::function<void(QPointF windowPoint)> onMenu;

  explicit LayerMaskThumb(QWidget* parent = nullptr);
  void setMask(const QImage& image, bool shown, bool painting, const UiText& texts);
  bool painting() const { return painting_; }
  bool shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QImage image_;
  bool shown_ = true;
  bool painting_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  HoverTip* tip_;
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
    std::function<void(quint32 layerId)> tapMask;
    std::function<void(quint32 layerId, QPointF windowPoint)> maskMenu;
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

// The header row of a group above its topmost member in the list, tinted: its eye, the fold
// button, the group's name, its number of layers and the button that dissolves it.
class LayerGroupHeader : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(const LayerGroup& changed)> update;  // the whole entry, one field flipped
    std::function<void(quint32 groupId)> dissolve;
  };
  static constexpr int kHeight = 34;
  explicit LayerGroupHeader(Hooks hooks, QWidget* parent = nullptr);
  void setGroup(const LayerGroup& group, int layerCount, const UiText& texts);
  const LayerGroup& group() const { return group_; }
  int layerCount() const { return count_; }
  IconButton* eye() const { return eye_; }
  IconButton* fold() const { return fold_; }
  IconButton* dissolve() const { return dissolve_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Hooks hooks_;
  LayerGroup group_;
  int count_ = 0;
  IconButton* eye_;
  IconButton* fold_;
  IconButton* dissolve_;
};

}  // namespace quvrel
