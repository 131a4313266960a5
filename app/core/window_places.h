#pragma once

#include <QFuture>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include "core/enums.h"
#include "core/json_io.h"

namespace quvrel {

// Where the workspace's floating windows stand, as "fenetres.json" keeps them.
struct WindowLayout {
  // Floating panels ("zoom", "palet", "carte", "lettrage"); a panel without a place stands at
  // its own default.
  QMap<QString, QPointF> floatingPlaces;
  QMap<QString, QSizeF> floatingSizes;
  QPointF boardPlace{80, 84};
  QSizeF boardSize{240, 340};
  QPointF pagesPlace{110, 150};
  QSizeF pagesSize{640, 420};
  PagesView pagesView = PagesView::window;
  QPointF referencePlace{96, 140};
  QSizeF referenceSize{300, 340};

  bool operator==(const WindowLayout&) const = default;
};

// Size ranges of the windows, when read and while resized.
struct SizeRange {
  QSizeF min, max;
  QSizeF clamp(QSizeF size) const;
};
SizeRange boardSizeRange();
SizeRange pagesSizeRange();
SizeRange referenceSizeRange();

QString windowPlacesFile(const QString& folder);
QString windowPlacesFile();

// The file's object, or an empty one; a broken file is a "windowPlaces" warning.
QCoro::Task<OrderedJson> readWindowPlaces(QString path);
QCoro::Task<OrderedJson> readWindowPlaces();

// Writes the object atomically, behind the earlier writes of the file; a failure is a
// "windowPlaces" warning.
QFuture<void> writeWindowPlaces(const QString& path, const OrderedJson& places);
QFuture<void> writeWindowPlaces(const OrderedJson& places);

// Applies the file's object to a layout: places already held for floating panels win, sizes
// are clamped to their ranges, keys absent or not objects leave their window as it is.
void applyWindowPlaces(const OrderedJson& places, WindowLayout& layout);
OrderedJson windowPlacesToJson(const WindowLayout& layout);

}  // namespace quvrel
