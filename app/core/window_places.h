#pragma once

#include <QFuture>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include "base/enum_names.h"
#include "core/json_io.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace quvrel {

// How the pages of the open album show beside the drawing.
QUVREL_ENUM(PagesView, "PagesView", bar, window, full)

// Values by window name, in the order the names were first given: the places file lists the
// windows in the order they were first placed.
template <typename T>
class NamedPlaces {
 public:
  using Entry = std::pair<QString, T>;
  NamedPlaces() = default;
  NamedPlaces(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) insert(e.first, e.second);
  }

  bool contains(const QString& name) const { return find(name) != entries_.end(); }
  // A known name keeps its place in the order.
  void insert(const QString& name, const T& value) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    if (it != entries_.end())
      it->second = value;
    else
      entries_.emplace_back(name, value);
  }
  T value(const QString& name, const T& fallback = T()) const {
    const auto it = find(name);
    return it == entries_.end() ? fallback : it->second;
  }
  bool remove(const QString& name) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) { return e.first == name; });
    return entries_.size() != before;
  }
  void clear() { entries_.clear(); }
  bool isEmpty() const { return entries_.empty(); }
  qsizetype size() const { return qsizetype(entries_.size()); }
  const std::vector<Entry>& entries() const { return entries_; }

  bool operator==(const NamedPlaces&) const = default;

 private:
  typename std::vector<Entry>::const_iterator find(const QString& name) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
  }
  std::vector<Entry> entries_;
};

// Where the workspace's floating windows stand, as "fenetres.json" keeps them.
struct WindowLayout {
  // Floating panels ("zoom", "palet", "carte", "lettrage"); a panel without a place stands at
  // its own default.
  NamedPlaces<QPointF> floatingPlaces;
  NamedPlaces<QSizeF> floatingSizes;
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

// The height of the title bar of the board preview and reference windows, which always stays
// within reach above the workspace's bottom edge.
inline constexpr double kWindowTitleReach = 34;
// The width of such a window that always stays inside the workspace on the left and the right.
inline constexpr double kWindowSideReach = 80;

// The top-left corner of the board preview or reference window after a drag by delta in an area:
// x within (80 − width)..(area width − 80), y within 0..(area height − 34); where the bounds cross
// (an area smaller than the reach), the lower bound wins.
QPointF movedWindowPlace(QPointF place, QSizeF size, QPointF delta, QSizeF area);
// The size after a drag of the resize grip by delta, kept within the range.
QSizeF resizedWindow(QSizeF size, QPointF delta, const SizeRange& range);
// The reference window's size for a picture: the same width and the picture's aspect below the
// 34-px title bar, within the reference range; none for a picture without width or height.
std::optional<QSizeF> referenceSizeFor(QSize picture, QSizeF window);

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
