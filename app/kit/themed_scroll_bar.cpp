#include "kit/themed_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "kit/appearance.h"
#include "kit/app_palette.h"

namespace quvrel {

namespace {

QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void restyle(QScrollBar* bar) { bar->setStyleSheet(themedScrollBarStyleSheet()); }

}  // namespace

QString themedScrollBarStyleSheet() {
  const AppPalette& pal = AppPalette::current();
  return QStringLiteral(
             "QScrollBar { background: transparent; border: none; }"
             "QScrollBar:vertical { width: 10px; margin: 4px 2px 4px 0px; }"
             "QScrollBar:horizontal { height: 10px; margin: 0px 4px 2px 4px; }"
             "QScrollBar::handle { background: %1; border-radius: 4px; }"
             "QScrollBar::handle:vertical { min-height: 28px; }"
             "QScrollBar::handle:horizontal { min-width: 28px; }"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
      .arg(rgba(pal.lineStrong), rgba(pal.muted));
}

void useThemedScrollBars(QAbstractScrollArea* area) {
  for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
    restyle(bar);
    QObject::connect(&KitSettings::instance(), &KitSettings::themeChanged, bar, [bar] { restyle(bar); });
  }
}

}  // namespace quvrel
