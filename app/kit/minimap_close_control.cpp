/*
 * Wraps a close button in a widget that adds a hover border and keyboard closing. An event filter
 * on the button keeps hovered_ and the size up to date, and the border is a separate child on top
 * because the button would cover anything the wrapper painted itself.
 */
#include "kit/minimap_close_control.h"

#include <QKeyEvent>
#include <QPainter>

#include "kit/app_palette.h"
#include "kit/icon_button.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// The hover border, above the button and never in the pointer's way.
class CloseBorder : public QWidget {
 public:
  CloseBorder(const MinimapCloseControl* control, QWidget* parent) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!control_->isHovered()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = MinimapCloseControl::kBorderWidth;
    const double r = themeScaledSize(MinimapCloseControl::kRadiusBase);
    p.setPen(QPen(themeAccentColour(), w));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, 0.75, so that the stroke is not cut off at the widget's
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
  }

 private:
  const MinimapCloseControl* control_;
};

}  // namespace

MinimapCloseControl::MinimapCloseControl(IconButton* button, std::function<void()> close, QWidget* parent)
    : QWidget(parent), button_(button), close_(std::move(close)) {
  setFocusPolicy(Qt::TabFocus);
  // Changing the parent hides a widget in Qt, hence the show() further down.
  button_->setParent(this);
  button_->move(0, 0);
  button_->installEventFilter(this);
  // Has to exist before the first resize event, which sets its geometry.
  border_ = new CloseBorder(this, this);
  resize(button_->size());
  button_->show();
  border_->show();
  border_->raise();
}

void MinimapCloseControl::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  border_->update();
}

bool MinimapCloseControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_) {
    // Hiding also ends the hover, and a resize of the button is passed on to the control.
    // resizeEvent sends the size back, which ends there because the size is then equal.
    if (event->type() == QEvent::Enter) setHovered(true);
    else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) setHovered(false);
    else if (event->type() == QEvent::Resize) resize(button_->size());
  }
  return QWidget::eventFilter(watched, event);
}

void MinimapCloseControl::activate() {
  // The focus goes back to the nearest holder round the control (the workspace), not nowhere.
  QWidget* holder = parentWidget();
  while (holder && holder->focusPolicy() == Qt::NoFocus) holder = holder->parentWidget();
  if (holder)
    holder->setFocus(Qt::OtherFocusReason);
  else
    clearFocus();
  // The focus has already moved, since closing may destroy this control; calling a copy keeps the
  // callable alive if close_ goes with it.
  if (const auto close = close_) close();
}

void MinimapCloseControl::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries the keypad modifier, so that one is disregarded. Other combinations
  // are ignored and go on to the parent.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();
    activate();
    return;
  }
  event->ignore();
}

void MinimapCloseControl::resizeEvent(QResizeEvent*) {
  button_->resize(size());
  border_->setGeometry(rect());
}

}  // namespace quvrel
