#pragma once

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

namespace quvrel::test {

// A pen tablet as the platform would announce it.
inline const QPointingDevice* testStylus() {
  static const QPointingDevice* stylus = [] {
    auto* d = new QPointingDevice(QStringLiteral("test pen"), 4711, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Pen,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                                      QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt,
                                  1, 3);
    return d;
  }();
  return stylus;
}

// Sends one pen event to the widget: press, move or release, with pressure, tilt and a time stamp
// in milliseconds.
inline void sendPen(QWidget* w, QEvent::Type type, QPointF pos, double pressure, quint64 timeMs, double xTilt = 0,
                    double yTilt = 0) {
  const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons =
      type == QEvent::TabletRelease || (type == QEvent::TabletMove && pressure <= 0) ? Qt::NoButton : Qt::LeftButton;
  QTabletEvent e(type, testStylus(), pos, w->mapToGlobal(pos), pressure, float(xTilt), float(yTilt), 0.0f, 0.0, 0.0f,
                 Qt::NoModifier, button, buttons);
  e.setTimestamp(timeMs);
  QApplication::sendEvent(w, &e);
}

}  // namespace quvrel::test
