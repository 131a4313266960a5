/*
 * Paints a cast as a column of rows of one fixed height and turns pointer positions back into
 * rows. setEntries replaces the rows and the selected id. Painting, hovering and clicking all go
 * through castRowAt and castRowRect, so what is drawn and what is hit stay in step. A paint draws
 * just the exposed rows: it asks the host for their faces, then takes from it the ones that are
 * ready. When a face arrives later, refreshEntry schedules a repaint of its row. A click only
 * reports the id to the host; the selection here changes with the next setEntries.
 */
#include "pages/cast_entry_list.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/app_palette.h"
#include "kit/image_box.h"
#include "kit/svg_icon.h"
#include "kit/text_style.h"
#include "pages/cast_screen.h"

namespace quvrel {

namespace {
constexpr int kFaceBox = 46;
}

// With 3 rows, y 59.9 gives row 0, 60 gives row 1 and 180 gives -1, being past the last row.
// Negative values are turned away first because int() cuts toward zero, which would make y = -5
// count as row 0.
int castRowAt(double y, int rows) {
  if (y < 0) return -1;
  const int row = int(y / kCastRowHeight);
  return row < rows ? row : -1;
}

QRect castRowRect(int row, int width) { return QRect(0, row * kCastRowHeight, width, kCastRowHeight); }

CastEntryList::CastEntryList(UiText texts, Host host, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), host_(std::move(host)) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The height keeps room for at least one row, since an empty list still paints its message there.
// The hovered row is an index, not an id: it is dropped when the new list is too short for it and
// otherwise stays at the same position, whatever entry is there now.
void CastEntryList::setEntries(QList<CastEntry> shown, std::optional<quint64> selected) {
  const bool resized = shown.size() != shown_.size();
  shown_ = std::move(shown);
  selected_ = selected;
  if (hovered_ >= shown_.size()) hovered_ = -1;
  setMinimumHeight(int(std::max<qsizetype>(shown_.size(), 1)) * kCastRowHeight);
  if (resized) updateGeometry();
  update();
}

QString CastEntryList::rowName(int row) const {
  if (row < 0 || row >= shown_.size()) return {};
  return castDisplayName(texts_, shown_[row]);
}

// An id that is not in the list changes nothing, so the call may come after the entry has been
// filtered out.
void CastEntryList::refreshEntry(quint64 id) {
  for (int i = 0; i < shown_.size(); ++i)
    if (shown_[i].id == id) update(castRowRect(i, width()));
}

QSize CastEntryList::sizeHint() const {
  return QSize(260, int(std::max<qsizetype>(shown_.size(), 1)) * kCastRowHeight);
}

void CastEntryList::paintEvent(QPaintEvent* event) {
  const AppPalette& palette = AppPalette::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (shown_.isEmpty()) {
    const TextStyle style = appTextStyle({.size = 12.5, .colour = palette.muted});
    p.setFont(style.font());
    p.setPen(style.colour);
    p.drawText(QRectF(8, 8, width() - 16, kCastRowHeight - 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               texts_.text(QStringLiteral("cast_none_here")));
    return;
  }
  // The bottom of a QRect is its last pixel, so an exposed strip from 130 to 250 gives rows 2 to
  // 4. Both ends are clamped because the widget can be taller than its rows.
  const QRect exposed = event->rect();
  const int first = std::max(0, exposed.top() / kCastRowHeight);
  const int last = std::min(int(shown_.size()) - 1, exposed.bottom() / kCastRowHeight);
  // Faces of the rows in view first, top row first.
  QList<CastEntry> wanted;
  for (int i = first; i <= last; ++i)
    if (shown_[i].value8 >= 0) wanted.append(shown_[i]);
  if (!wanted.isEmpty() && host_.wantFaces) host_.wantFaces(wanted);

  const TextStyle nameStyle = appTextStyle({.weight = 600, .size = 13.5});
  const TextStyle kindStyle = appTextStyle({.size = 11.5, .colour = palette.muted});
  const TextStyle countStyle = appTextStyle({.family = QStringLiteral("Geist Mono"), .size = 12, .colour = palette.muted});
  const QFontMetricsF nameMetrics(nameStyle.font());
  for (int i = first; i <= last; ++i) {
    const CastEntry& entry = shown_[i];
    const QRectF row = QRectF(castRowRect(i, width())).adjusted(0, 1, 0, -1);
    // An empty selection equals no id, so no row is marked then.
    const bool selected = selected_ == entry.id;
    if (selected || i == hovered_) {
      p.setPen(Qt::NoPen);
      p.setBrush(selected ? palette.accentPale : palette.sunken);
      p.drawRoundedRect(row, 8, 8);
    }
    // The row is 58 high after the 1 pixel trimmed above and below, which leaves 6 over and under
    // the 46 box.
    const QRectF box(row.left() + 8, row.center().y() - kFaceBox / 2.0, kFaceBox, kFaceBox);
    if (entry.value8 >= 0) {
      p.setPen(QPen(palette.line, 1));
      p.setBrush(palette.sunken);
      p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
      // The pixel size is divided by the device pixel ratio, so the picture is fitted by its
      // logical size.
      if (const std::optional<QImage> face = host_.face ? host_.face(entry) : std::nullopt; face && !face->isNull()) {
        const QRectF inside = box.adjusted(3, 3, -3, -3);
        p.drawImage(fittedImageRect(QSizeF(face->size()) / face->devicePixelRatio(), inside, ImageFit::contain,
                                    Qt::AlignCenter),
                    *face);
      }
    } else {
      paintIcon(p, box, castKindIcon(entry.kind), 20, palette.inkSoft);
    }
    // The right edge moves left past the count, so the name is elided before it. At a width of 260
    // without a count, the text runs from 66 to 250, 184 wide; the clamp to 0 covers a very narrow
    // list.
    double right = row.right() - 10;
    if (!entry.pictures.isEmpty()) {
      const QString n = QString::number(entry.pictures.size());
      p.setFont(countStyle.font());
      p.setPen(countStyle.colour);
      const double w = QFontMetricsF(countStyle.font()).horizontalAdvance(n);
      p.drawText(QRectF(right - w, row.top(), w, row.height()), Qt::AlignRight | Qt::AlignVCenter, n);
      right -= w + 10;
    }
    const double left = box.right() + 12;
    const double textWidth = std::max(0.0, right - left);
    p.setFont(nameStyle.font());
    p.setPen(entry.name.isEmpty() ? palette.muted : palette.ink);
    p.drawText(QRectF(left, row.top() + 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(rowName(i), Qt::ElideRight, textWidth));
    p.setFont(kindStyle.font());
    p.setPen(kindStyle.colour);
    p.drawText(QRectF(left, row.top() + 30, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               castKindLabel(texts_, entry.kind));
  }
}

void CastEntryList::mouseMoveEvent(QMouseEvent* event) {
  const int row = castRowAt(event->position().y(), int(shown_.size()));
  if (row == hovered_) return;
  // The old row must be marked for repaint before hovered_ is overwritten; the paint itself comes
  // later and sees the new value.
  if (hovered_ >= 0) update(castRowRect(hovered_, width()));
  hovered_ = row;
  if (row >= 0) update(castRowRect(row, width()));
  setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CastEntryList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = castRowAt(event->position().y(), int(shown_.size()));
  if (row >= 0 && host_.select) host_.select(shown_[row].id);
}

void CastEntryList::leaveEvent(QEvent*) {
  if (hovered_ >= 0) update(castRowRect(hovered_, width()));
  hovered_ = -1;
}

}  // namespace quvrel
