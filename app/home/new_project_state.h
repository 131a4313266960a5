#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "home/counted_texts.h"
#include "home/size_presets.h"

namespace quvrel {

class UiText;

// The album that the new-project wizard builds, with the operations of its three steps; the
// dialog's widgets only show this and call it. The engine's format and layout lists are kept here
// once the dialog has read them.
struct NewProjectState {
  static constexpr int kSteps = 3;
  static constexpr int kMaxGridColumns = 8, kMaxGridRows = 10;
  static constexpr double kMaxMarginMm = 30, kMaxGutterMm = 15, kMaxBleedMm = 10;

  int step = 0;
  bool titleError = false;
  AlbumValues values;  // starts as the "euro" profile
  double gridCols = 3, gridRows = 4;
  std::vector<PagePreset> formats;
  QList<LayoutPreset> layouts;

  bool isCustom() const { return values.formatId == customAlbumFormat; }
  const PagePreset* currentFormat() const { return quvrel::currentFormat(formats, values.formatId); }
  // Clamped to the limits at the resolution; a format's sides turned to the orientation.
  QSizeF pageSizeMm() const { return albumPageSizeMm(values, formats); }
  double largestSideMm() const { return largestAlbumSideMm(values.dpi); }
  int pageCount() const;  // the stepper's value to the nearest whole page
  // The format whose engine defaults the page settings take: "a4" for a custom size.
  QString defaultsFormatId() const;
  // The page settings sent to the engine: the chosen values, and the two values of the format's
  // defaults that only the engine reads.
  PageFormat settings(const PageFormat& defaults) const;
  // The layout Create sends and every preview shows: the listed layout of the chosen id (the first
  // one when the list lacks it), or the plain grid the engine makes of the rounded counts.
  std::optional<LayoutPreset> chosenLayout(const std::function<LayoutPreset(int columns, int rows)>& grid) const;
  bool usesGrid() const { return values.layoutId.isEmpty(); }

  // Leaving the first step forward needs a title: without one the title is marked and false
  // comes back.
  bool validateTitle(const QString& title);
  // Moves to the step (held to 0 … 2) unless it is forward from the first step without a title;
  // true when it moved.
  bool goToStep(int target, const QString& title);

  void setOrientation(bool landscape);
  void setCustomWidth(double mm);
  void setCustomHeight(double mm);
  void selectFormat(const PagePreset& format);
  void selectCustom();
  void applyProfile(const AlbumProfile& profile) { quvrel::applyProfile(values, profile); }
  void setPages(double pages);
  void setGrid(double columns, double rows);
};

// "Album" or "Album · Landscape", or "210 × 840 mm" for a custom size.
QString albumSizeSummary(const NewProjectState& state, const UiText& texts);
// The wizard's footer: "48 pages · Album · 300 dpi".
QString albumSummary(const NewProjectState& state, const UiText& texts);

}  // namespace quvrel
