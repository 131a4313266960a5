#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLayout;

namespace quvrel {

class IconButton;

// Pieces the cast screen and its import panel share.
namespace castui {

// Empties a layout that is built again: its widgets go, hidden at once and deleted once their
// events are done (a row may be emptying the layout from its own tap).
void clearLayout(QLayout* layout);

IconButton* iconButton(const QString& icon, const QString& tip, std::function<void()> action,
                       std::optional<QColor> colour = std::nullopt);

}  // namespace castui

// A sheet's encoded picture decoded off the UI thread, cut down to a copy no larger than `side`
// on its longer side (or on its shorter one, for a picture that will fill a box cropped).
QCoro::Task<QImage> decodeCastThumbnail(QByteArray bytes, int side, Qt::AspectRatioMode mode);

}  // namespace quvrel
