/*
 * Keeps the wizard's answers consistent as its steps change them, then derives from them what the
 * engine is sent and what the footer says. The setters write into values and the grid counts;
 * nothing derived is stored, so the settings and the summaries follow whatever was set last. Page
 * and grid counts stay fractional while they are edited and are rounded when they are read.
 */
#include "home/new_project_state.h"

#include <algorithm>
#include <cmath>

#include "core/ui_text.h"
#include "kit/number_text.h"

namespace quvrel {

int NewProjectState::pageCount() const { return int(std::lround(values.pages)); }

// An id missing from the list gives the first format's id; the id itself comes back while the list
// is still empty.
QString NewProjectState::defaultsFormatId() const {
  if (isCustom()) return customSizeBaseFormat;
  const PagePreset* format = currentFormat();
  return format ? format->id : values.formatId;
}

PageFormat NewProjectState::settings(const PageFormat& defaults) const {
  // Already turned to the orientation and clamped to the limits, so the width and height alone
  // carry the orientation.
  const QSizeF size = pageSizeMm();
  PageFormat s;
  s.width = size.width();
  s.height = size.height();
  s.dpi = quint32(values.dpi);
  s.margin = values.marginMm;
  s.gutter = values.gutterMm;
  s.bleed = values.bleedMm;
  s.frame = defaults.frame;
  s.rightToLeft = values.rightToLeft;
  s.value9 = defaults.value9;
  return s;
}

std::optional<LayoutPreset> NewProjectState::chosenLayout(
    const std::function<LayoutPreset(int columns, int rows)>& grid) const {
  if (usesGrid()) return grid(int(std::lround(gridCols)), int(std::lround(gridRows)));
  if (layouts.isEmpty()) return std::nullopt;
  for (const LayoutPreset& layout : layouts)
    if (layout.id == values.layoutId) return layout;
  return layouts.front();
}

bool NewProjectState::validateTitle(const QString& title) {
  if (step != 0 || !title.trimmed().isEmpty()) return true;
  titleError = true;
  return false;
}

bool NewProjectState::goToStep(int target, const QString& title) {
  // Going back or staying needs no title. The check runs before the clamp, so a refused move
  // leaves step untouched.
  if (target > step && !validateTitle(title)) return false;
  step = std::clamp(target, 0, kSteps - 1);
  return true;
}

void NewProjectState::setOrientation(bool landscape) {
  values.landscape = landscape;
  const double w = values.customWidth, h = values.customHeight;
  // Custom sides are swapped in place because albumPageSizeMm does not turn them: 210 × 840 set to
  // landscape becomes 840 × 210, and a square stays as it is.
  if (isCustom() && (w > h) != landscape && w != h) std::swap(values.customWidth, values.customHeight);
}

void NewProjectState::setCustomWidth(double mm) {
  values.customWidth = mm;
  // Equal sides fit either orientation, so the earlier choice is kept.
  if (mm != values.customHeight) values.landscape = mm > values.customHeight;
}

void NewProjectState::setCustomHeight(double mm) {
  values.customHeight = mm;
  if (mm != values.customWidth) values.landscape = mm < values.customWidth;
}

void NewProjectState::selectFormat(const PagePreset& format) {
  values.formatId = format.id;
  values.rightToLeft = format.flag4;
}

void NewProjectState::selectCustom() {
  // Custom starts from the size in force, so the page does not jump. When custom is already chosen
  // the entered sides must survive, since pageSizeMm returns them clamped.
  if (!isCustom()) {
    const QSizeF size = pageSizeMm();
    values.customWidth = size.width();
    values.customHeight = size.height();
  }
  values.formatId = customAlbumFormat;
}

void NewProjectState::setPages(double pages) { values.pages = std::clamp(pages, 1.0, double(maxAlbumPages)); }

void NewProjectState::setGrid(double columns, double rows) {
  gridCols = std::clamp(columns, 1.0, double(kMaxGridColumns));
  gridRows = std::clamp(rows, 1.0, double(kMaxGridRows));
}

QString albumSizeSummary(const NewProjectState& state, const UiText& texts) {
  const QSizeF size = state.pageSizeMm();
  if (state.isCustom())
    return formatNumberShort(size.width()) + QStringLiteral(" × ") + formatNumberShort(size.height()) +
           QStringLiteral(" mm");
  QString text = texts.text(QStringLiteral("fmt_") + state.defaultsFormatId());
  if (isLandscape(size)) text += QStringLiteral(" · ") + texts.text(QStringLiteral("np_landscape"));
  return text;
}

QString albumSummary(const NewProjectState& state, const UiText& texts) {
  return pagesCountText(texts, state.pageCount()) + QStringLiteral(" · ") + albumSizeSummary(state, texts) +
         QStringLiteral(" · ") + texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), state.values.dpi}});
}

}  // namespace quvrel
