#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

#include "home/size_presets.h"

namespace quvrel {

class UiText;

// The size, resolution and sheet count of the new-drawing dialog, with the operations that read
// and change them; the dialog's widgets only show this and call it.
struct NewDrawingState {
  QString presetId = QStringLiteral("a4");  // a drawing preset's id, or "custom"
  bool landscape = false;
  QString customUnit = QStringLiteral("px");  // "px" or "mm"
  int dpi = defaultDrawingDpi;
  double sheets = 1;
  QString customWidth = QStringLiteral("2480"), customHeight = QStringLiteral("3508");
  std::optional<QSize> sheetSize;  // saving the sheet on screen: its canvas size

  bool sheetMode() const { return sheetSize.has_value(); }
  bool isCustom() const { return presetId == customSizeId; }
  const PaperSizePreset& preset() const { return drawingSizePreset(presetId); }
  std::optional<QSize> sizePx() const;
  std::optional<QSizeF> sizeInMm() const;
  int minSidePx() const { return minDrawingSidePx(dpi); }
  std::optional<SizeProblem> sizeError() const;
  int sheetCount() const;  // the stepper's value rounded; one sheet in the sheet mode

  void selectPreset(const QString& id);
  void setOrientation(bool toLandscape);
  void setUnit(const QString& unit);
  // After an edit of a custom field: a width greater than the height turns the drawing landscape.
  void customFieldsEdited();
};

// "210 × 297 mm · 300 dpi · 1 sheet", in the texts' language.
QString drawingSummary(const NewDrawingState& state, const UiText& texts);
// The size problem's text, none when the size is fine.
std::optional<QString> drawingSizeErrorText(const NewDrawingState& state, const UiText& texts);

}  // namespace quvrel
