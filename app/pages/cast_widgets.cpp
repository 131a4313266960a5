/*
 * Shared helpers for the cast pages: emptying a layout, making an icon button, and turning picture
 * bytes into a small image on a worker.
 */
#include "pages/cast_widgets.h"

#include <QLayout>
#include <QWidget>

#include "base/async.h"
#include "core/ui_image.h"
#include "kit/icon_button.h"

namespace quvrel {

namespace castui {

// A nested layout is emptied before it is deleted; a spacer is just deleted.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      clearLayout(inner);
    }
    // takeAt() hands the item over, and deleting it leaves its widget alone.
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
  // Reduced on the worker too: smoothing a full-size sheet down holds a thread for tens of ms.
  auto decoding = onWorker([bytes = std::move(bytes), side, mode] {
    QImage picture = decodePictureBytes(bytes);
    // With side 200, a 2000 x 1000 sheet becomes 200 x 100 with KeepAspectRatio and 400 x 200 with
    // KeepAspectRatioByExpanding.
    if (picture.width() > side || picture.height() > side)
      picture = picture.scaled(side, side, mode, Qt::SmoothTransformation);
    return picture;
  });
  QImage picture = co_await std::move(decoding);
  co_return picture;
}

}  // namespace quvrel
