/*
 * Computes where the workspace's windows may stand and how large they may be, and keeps that
 * layout in a JSON file. At reading, readWindowPlaces yields an object, empty on failure, and
 * applyWindowPlaces merges it into a WindowLayout entry by entry, leaving defaults where data is
 * absent. At saving, windowPlacesToJson builds the same structure and writeWindowPlaces queues it.
 * The key names are shared by the reading and writing halves, so they have to change together.
 */
#include "core/window_places.h"

#include <algorithm>

#include "base/bounded.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

// The pointer leads into o, so it is good only while o lives unchanged. Null covers both an absent
// key and a value of another type.
const OrderedJson* objectAt(const OrderedJson& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_object() ? &*it : nullptr;
}

// Leaves *out untouched when it answers false.
bool numberAt(const OrderedJson& o, const char* key, double* out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return false;
  *out = it->get<double>();
  return true;
}

// Position and size are each taken as a whole pair or not at all: an "x" without a "y" leaves the
// place as it was, while a complete "l" (width) and "h" still set the size.
void applyPlace(const OrderedJson& o, QPointF& place, QSizeF& size, const SizeRange& range) {
  double x = 0, y = 0, w = 0, h = 0;
  if (numberAt(o, "x", &x) && numberAt(o, "y", &y)) place = QPointF(x, y);
  if (numberAt(o, "l", &w) && numberAt(o, "h", &h)) size = range.clamp(QSizeF(w, h));
}

OrderedJson placeJson(QPointF place, QSizeF size) {
  OrderedJson o = OrderedJson::object();
  o["x"] = double(place.x());
  o["y"] = double(place.y());
  o["l"] = double(size.width());
  o["h"] = double(size.height());
  return o;
}

}  // namespace

QSizeF SizeRange::clamp(QSizeF size) const {
  return QSizeF(bounded(size.width(), min.width(), max.width()), bounded(size.height(), min.height(), max.height()));
}

QPointF movedWindowPlace(QPointF place, QSizeF size, QPointF delta, QSizeF area) {
  const QPointF to = place + delta;
  // A window 240 wide in an area of 1000 x 700 can have x from -160 to 920 and y from 0 to 666.
  return {bounded(to.x(), kWindowSideReach - size.width(), area.width() - kWindowSideReach),
          bounded(to.y(), 0, area.height() - kWindowTitleReach)};
}

// Shrinking a 240 x 340 board window by 100 in width and growing it by 50 in height asks for 140 x
// 390; its range makes that 180 x 390.
QSizeF resizedWindow(QSizeF size, QPointF delta, const SizeRange& range) {
  return range.clamp(QSizeF(size.width() + delta.x(), size.height() + delta.y()));
}

std::optional<QSizeF> referenceSizeFor(QSize picture, QSizeF window) {
  if (picture.width() <= 0 || picture.height() <= 0) return std::nullopt;
  // At a width of 300, an 800 x 1200 picture gives 450 + 34 = 484 in height. A 1000 x 4000 one
  // gives 1234, cut to 900, and the window then no longer has the picture's aspect.
  const double width = window.width();
  // A very tall picture would make the window taller than any screen: the range keeps it in reach.
  return referenceSizeRange().clamp(QSizeF(width, double(picture.height()) / picture.width() * width + kWindowTitleReach));
}

SizeRange boardSizeRange() { return {{180, 200}, {1200, 1200}}; }
SizeRange pagesSizeRange() { return {{320, 200}, {1600, 1200}}; }
SizeRange referenceSizeRange() { return {{160, 120}, {900, 900}}; }

QString windowPlacesFile(const QString& folder) { return joinPath(folder, QStringLiteral("fenetres.json")); }
QString windowPlacesFile() { return windowPlacesFile(appSupportDir()); }

QCoro::Task<OrderedJson> readWindowPlaces(QString path) {
  try {
    QCoro::Task<StateFileJson> read = readStateJson(path);
    const StateFileJson content = co_await std::move(read);
    // A missing file or a root that is not an object gives an empty object without a warning.
    if (!content.exists || !content.json.value.is_object()) co_return OrderedJson::object();
    journalUnreadableNumbers(QStringLiteral("windowPlaces"), path, content.json.unreadable,
                             QStringLiteral("the window stays at its default place"));
    co_return content.json.value;
  } catch (...) {
    Journal::instance().log(std::current_exception(), QStringLiteral("windowPlaces"),
                            JournalOptions().withLevel(JournalLevel::warn));
  }
  co_return OrderedJson::object();
}

QCoro::Task<OrderedJson> readWindowPlaces() { return readWindowPlaces(windowPlacesFile()); }

QFuture<void> writeWindowPlaces(const QString& path, const OrderedJson& places) {
  // The text is made before the write is queued, so later changes to places do not reach it.
  return queueStateWrite(path, compactJson(places), [](const std::exception_ptr& error) {
    Journal::instance().log(error, QStringLiteral("windowPlaces"), JournalOptions().withLevel(JournalLevel::warn));
  });
}

QFuture<void> writeWindowPlaces(const OrderedJson& places) { return writeWindowPlaces(windowPlacesFile(), places); }

void applyWindowPlaces(const OrderedJson& places, WindowLayout& layout) {
  if (const OrderedJson* floating = objectAt(places, "fenetres")) {
    for (auto it = floating->begin(); it != floating->end(); ++it) {
      if (!it->is_object()) continue;
      const QString id = toQString(it.key());
      // A panel placed before the file was applied keeps its place and size. The board, pages and
      // reference windows below have no such check: the file's values replace theirs.
      if (layout.floatingPlaces.contains(id)) continue;
      double x = 0, y = 0;
      if (!numberAt(*it, "x", &x) || !numberAt(*it, "y", &y)) continue;
      layout.floatingPlaces.insert(id, QPointF(x, y));
      // Stored as read, with no range applied. A missing side becomes 0, the same value
      // windowPlacesToJson writes for a panel without a size.
      layout.floatingSizes.insert(id, QSizeF(jsonNumberOr(*it, "l", 0), jsonNumberOr(*it, "h", 0)));
    }
  }
  if (const OrderedJson* board = objectAt(places, "planche"))
    applyPlace(*board, layout.boardPlace, layout.boardSize, boardSizeRange());
  if (const OrderedJson* pages = objectAt(places, "planches")) {
    applyPlace(*pages, layout.pagesPlace, layout.pagesSize, pagesSizeRange());
    // Once "planches" is an object, a missing or unknown "vue" sets the view to window, whatever
    // the layout held before.
    layout.pagesView = enumFromName<PagesView>(jsonStringOr(*pages, "vue", QString())).value_or(PagesView::window);
  }
  if (const OrderedJson* reference = objectAt(places, "reference"))
    applyPlace(*reference, layout.referencePlace, layout.referenceSize, referenceSizeRange());
}

// The list of places decides which panels are written: a size whose name has no place is left out.
OrderedJson windowPlacesToJson(const WindowLayout& layout) {
  OrderedJson floating = OrderedJson::object();
  for (const auto& [name, place] : layout.floatingPlaces.entries())
    floating[toStdString(name)] = placeJson(place, layout.floatingSizes.value(name, QSizeF(0, 0)));
  OrderedJson o = OrderedJson::object();
  o["fenetres"] = floating;
  // "planche" is the board window and "planches" the pages window; the keys differ by one letter.
  o["planche"] = placeJson(layout.boardPlace, layout.boardSize);
  OrderedJson pages = placeJson(layout.pagesPlace, layout.pagesSize);
  pages["vue"] = toStdString(valueName(layout.pagesView));
  o["planches"] = pages;
  o["reference"] = placeJson(layout.referencePlace, layout.referenceSize);
  return o;
}

}  // namespace quvrel
