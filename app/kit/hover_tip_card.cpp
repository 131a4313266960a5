/*
 * Draws hover tips, either as a card inside another widget or in a window of its own. The card
 * stores its texts and works out its layout from the current style whenever its size is asked, so
 * nothing cached can go stale. The window wraps one card in a layout without margins; showAt sizes
 * and places it, and an application-wide event filter later closes it, which also deletes it.
 */
#include "kit/hover_tip_card.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/themed_surface_painter.h"

namespace quvrel {

QStringList shortcutKeys(const QString& shortcut) {
  if (shortcut.isEmpty()) return {shortcut};
  return splitShortcutKeys(shortcut);
}

KeyCap::KeyCap(QString key, QWidget* parent) : QWidget(parent), key_(std::move(key)) {
  setFixedSize(sizeHint());
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

QSize KeyCap::sizeHint() const {
  const QSizeF s = KeyCapPainter::sizeFor(key_);
  // Rounded up so that a cap of fractional size is not cut at its right or bottom edge.
  return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void KeyCap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  KeyCapPainter{key_, currentWindowStyle()}.paint(p, QSizeF(size()));
}

HoverTipCard::HoverTipCard(QString label, QString shortcut, QString description, QWidget* parent)
    : QWidget(parent), content_{std::move(label), std::move(shortcut), std::move(description)} {
  setAttribute(Qt::WA_TranslucentBackground);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    // The layout depends on the window style, so a new theme can change the card's size as well as
    // its colours.
    updateGeometry();
    update();
  });
}

TipBubbleLayout HoverTipCard::currentLayout() const { return layoutTipBubble(content_, currentWindowStyle(), 0); }

QSize HoverTipCard::sizeHint() const {
  const QSizeF s = currentLayout().size;
  return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void HoverTipCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const WindowStyle kind = currentWindowStyle();
  ThemedSurfacePainter{kind, std::nullopt}.paint(p, QSizeF(size()));
  paintTipBubbleContent(p, content_, kind, 0);
}

HoverTipWindow::HoverTipWindow(QString label, QString shortcut, QString description)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Closing destroys the window, so a caller that keeps a pointer to it must allow for its
  // deletion, for instance with a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  card_ = new HoverTipCard(std::move(label), std::move(shortcut), std::move(description), this);
  v->addWidget(card_);
  qApp->installEventFilter(this);
}

void HoverTipWindow::showAt(QPoint globalPoint) {
  // Must come first: the centring and the clamping below use the final width and height.
  adjustSize();
  QPoint topLeft(globalPoint.x() - width() / 2, globalPoint.y());
  if (const QScreen* screen = QGuiApplication::screenAt(globalPoint)) {
    const QRect area = screen->availableGeometry();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a card wider than the screen starts at its left edge. With an area from 0 to
    // right() 1919 and a card 200 wide, a point at x 1900 gives 1800, clamped to 1720.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  }
  move(topLeft);
  show();
}

bool HoverTipWindow::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
      // One press can pass the filter several times; once closed, the window is hidden and is not
      // closed again.
      if (isVisible()) close();
      break;
    default: break;
  }
  // The event goes on to its receiver, so the click or key that dismisses the tip still takes
  // effect.
  return false;
}

}  // namespace quvrel
