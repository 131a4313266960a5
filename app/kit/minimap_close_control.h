#pragma once

#include <QWidget>

#include <functional>

namespace quvrel {

class IconButton;

// The frame round a small window's close button: while the pointer is over the button, a border
// 1.5 wide in the accent colour (the theme's corners for a base of 6) is drawn over it. The frame
// takes the keyboard focus; Space or Enter hands the focus back to the nearest enclosing holder
// and closes. Pointer taps reach the button itself.
class MinimapCloseControl : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadiusBase = 6, kBorderWidth = 1.5;

  // The control becomes the button's parent and takes its size.
  MinimapCloseControl(IconButton* button, std::function<void()> close, QWidget* parent = nullptr);
  IconButton* button() const { return button_; }
  bool isHovered() const { return hovered_; }
  // Hands the focus on and closes, as the keyboard's activation does.
  void activate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setHovered(bool hovered);
  IconButton* button_;
  QWidget* border_;
  std::function<void()> close_;
  bool hovered_ = false;
};

}  // namespace quvrel
