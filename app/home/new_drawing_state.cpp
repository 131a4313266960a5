/*
 * Derives a new drawing's pixel size, millimetre size, error and texts from one small state. The
 * readers build on sizePx(), which takes the on-screen sheet first, then the custom fields, then
 * the preset. Custom sizes stay as text and are parsed at each use, so a half-typed field gives no
 * size rather than a wrong one. The mutators keep the landscape flag and the fields in step.
 */
#include "home/new_drawing_state.h"

#include <cmath>

#include "core/ui_text.h"
#include "home/counted_texts.h"
#include "kit/choice_tiles.h"

namespace quvrel {

namespace {
std::optional<double> number(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString pxText(double value) { return QString::number(std::llround(value)); }
}  // namespace

std::optional<QSize> NewDrawingState::sizePx() const {
  if (sheetSize) return *sheetSize;
  if (isCustom()) {
    const auto w = number(customWidth), h = number(customHeight);
    if (!w || !h) return std::nullopt;
    if (customUnit == QLatin1String("mm")) return QSize(mmToPx(*w, dpi), mmToPx(*h, dpi));
    return QSize(int(std::lround(*w)), int(std::lround(*h)));
  }
  return presetSizePx(preset(), dpi, landscape);
}

std::optional<QSizeF> NewDrawingState::sizeInMm() const {
  const std::optional<QSize> px = sizePx();
  if (!px) return std::nullopt;
  // A preset's own millimetres skip the trip through whole pixels: 210 mm at 300 dpi is 2480 px,
  // which would come back as 209.97 mm.
  if (!isCustom() && !sheetMode() && preset().mm) return oriented(*preset().mm, landscape);
  if (isCustom() && customUnit == QLatin1String("mm")) return QSizeF(*number(customWidth), *number(customHeight));
  return QSizeF(pxToMm(px->width(), dpi), pxToMm(px->height(), dpi));
}

std::optional<SizeProblem> NewDrawingState::sizeError() const {
  if (sheetMode()) return std::nullopt;
  return drawingSizeProblem(sizePx(), dpi);
}

int NewDrawingState::sheetCount() const { return sheetMode() ? 1 : int(std::lround(sheets)); }

void NewDrawingState::selectPreset(const QString& id) {
  if (id == customSizeId) {
    if (!isCustom()) {
      // Must run before presetId changes, since sizePx() still has to see the old preset to seed
      // the custom fields with it.
      if (const std::optional<QSize> px = sizePx()) {
        const bool inPx = customUnit == QLatin1String("px");
        customWidth = inPx ? QString::number(px->width()) : formatNumberShort(pxToMm(px->width(), dpi));
        customHeight = inPx ? QString::number(px->height()) : formatNumberShort(pxToMm(px->height(), dpi));
      }
    }
  } else {
    const PaperSizePreset& chosen = drawingSizePreset(id);
    landscape = isLandscape(chosen.px ? QSizeF(*chosen.px) : chosen.mm.value_or(QSizeF()));
  }
  presetId = id;
}

void NewDrawingState::setOrientation(bool toLandscape) {
  landscape = toLandscape;
  if (!isCustom()) return;
  const double w = number(customWidth).value_or(0), h = number(customHeight).value_or(0);
  // Swaps only on a mismatch: 2480 × 3508 turned landscape becomes 3508 × 2480, a second call
  // leaves it, and a square never swaps.
  if ((w > h) != toLandscape && w != h) std::swap(customWidth, customHeight);
}

void NewDrawingState::setUnit(const QString& unit) {
  if (unit == customUnit) return;
  const auto w = number(customWidth), h = number(customHeight);
  customUnit = unit;
  // With an unreadable field the unit still changes, but both texts stay as typed.
  if (!w || !h) return;
  if (unit == QLatin1String("mm")) {
    customWidth = formatNumberShort(pxToMm(*w, dpi));
    customHeight = formatNumberShort(pxToMm(*h, dpi));
  } else {
    customWidth = pxText(*w / 25.4 * dpi);
    customHeight = pxText(*h / 25.4 * dpi);
  }
}

void NewDrawingState::customFieldsEdited() {
  if (!isCustom()) return;
  const auto w = number(customWidth), h = number(customHeight);
  if (w && h && *w != *h) landscape = *w > *h;
}

QString drawingSummary(const NewDrawingState& state, const UiText& texts) {
  const std::optional<QSizeF> mm = state.sizeInMm();
  const int count = state.sheetCount();
  const QString size = mm ? pageSizeText(mm->width(), mm->height()) : QStringLiteral("—");
  return size + QStringLiteral(" · ") + texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), state.dpi}}) +
         QStringLiteral(" · ") +
         sheetsCountText(texts, count);
}

std::optional<QString> drawingSizeErrorText(const NewDrawingState& state, const UiText& texts) {
  const std::optional<SizeProblem> problem = state.sizeError();
  if (!problem) return std::nullopt;
  return texts.text(problem->key, {{QStringLiteral("n"), problem->n}});
}

}  // namespace quvrel
