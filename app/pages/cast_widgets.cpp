#include "pages/cast_widgets.h"

#include <QLayout>
#include <QWidget>

#include "core/ui_image.h"
#include "kit/icon_button.h"

namespace quvrel {

namespace castui {

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      clearLayout(inner);
    }
    delete item;
  }
}

IconButton* iconButton(const QString& icon, const QString& tip, std::function<void()> action,
                       std::optional<QColor> colour) {
  IconButton::Options o;
  o.icon = icon;
  o.label = tip;
  o.tipText = tip;
  o.action = std::move(action);
  o.iconColour = colour;
  return new IconButton(o);
}

}  // namespace castui

QCoro::Task<QImage> decodeCastThumbnail(QByteArray bytes, int side, Qt::AspectRatioMode mode) {
  auto decoding = decodeUiImage(std::move(bytes));
  QImage picture = co_await std::move(decoding);
  if (picture.width() > side || picture.height() > side)
    picture = picture.scaled(side, side, mode, Qt::SmoothTransformation);
  co_return picture;
}

}  // namespace quvrel
