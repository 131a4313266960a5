#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QPointingDevice>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "kit/appearance.h"
#include "kit/kit_log.h"

namespace quvrel::test {

// Each kit test starts from the default appearance, the initial palette, motion on, tips on, and
// collects the kit's warnings ("tag: message").
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppearanceSaver({});
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    AppPalette::setCurrent(AppPalette{});
    KitSettings::instance().setReducedMotion(false);
    KitSettings::instance().setShowTooltips(true);
    setKitWarningSink([this](const QString& tag, const QString& message) { warnings << tag + QStringLiteral(": ") + message; });
  }
  void TearDown() override {
    setKitWarningSink({});
    setAppearanceSaver({});
  }
  static void style(WindowStyle s, bool dark = false) { setAppearance({.style = s, .dark = dark}); }

  QStringList warnings;
};

inline QString hexOf(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

// Gives a host widget a plain white background, so that a grab reads what is drawn over it.
inline void fillWhite(QWidget& w) {
  w.setAutoFillBackground(true);
  QPalette palette = w.palette();
  palette.setColor(QPalette::Window, Qt::white);
  w.setPalette(palette);
}

// The pointer comes over a widget, or leaves it (the offscreen platform sends neither by itself).
inline void sendEnter(QWidget* w, const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), device);
  QApplication::sendEvent(w, &e);
}
inline void sendLeave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

}  // namespace quvrel::test
