#pragma once

#include <QString>
#include <QWidget>

#include "kit/hover_tip.h"

#include <functional>

namespace quvrel {

// The kit's one interactive surface under buttons, menu rows and caption buttons. It tracks
// whether the pointer is over it and held down on it and hands both to its face; it runs its
// action on a tap, shows its hover tip, sets the cursor and is exposed as a button. Without an
// action it is disabled: the face always sees (false, false), though hover is still tracked.
// Child widgets of the face never take the pointer: the whole rectangle reacts.
class PressableArea : public QWidget {
  Q_OBJECT
 public:
  using Action = std::function<void()>;
  using FacePainter = std::function<void(QPainter&, const QRectF&, bool hovered, bool pressed)>;

  explicit PressableArea(QWidget* parent = nullptr);

  void setFacePainter(FacePainter face);
  void setAction(Action action);
  void setLabel(const QString& label);
  void setTip(const HoverTipConfig& tip);
  void setTip(const QString& text, const QString& shortcut = {});
  void setHoverCallback(std::function<void(bool)> callback);

  bool isActionEnabled() const { return bool(action_); }
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  // What the face is given.
  bool faceHovered() const { return hovered_ && faceSeesHover(); }
  bool facePressed() const { return pressed_ && isActionEnabled(); }
  QString label() const { return accessibleName(); }
  HoverTip* tip() const { return tip_; }

 Q_SIGNALS:
  // The face's (hovered, pressed) pair changed.
  void faceChanged(bool hovered, bool pressed);
  void tapped();

 protected:
  // Whether the face sees the hover: only when enabled here; the hover area shows it always.
  virtual bool faceSeesHover() const { return isActionEnabled(); }
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void setState(bool hovered, bool pressed);
  void refreshCursor();

  FacePainter face_;
  Action action_;
  std::function<void(bool)> hoverCallback_;
  HoverTip* tip_;
  bool hovered_ = false;
  bool pressed_ = false;
  bool lastFaceHovered_ = false;
  bool lastFacePressed_ = false;
};

// A tappable area whose face is told only whether the pointer is over it, with or without an action.
class HoverArea : public PressableArea {
  Q_OBJECT
 public:
  using PressableArea::PressableArea;

 protected:
  bool faceSeesHover() const override { return true; }
};

}  // namespace quvrel
