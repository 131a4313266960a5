#pragma once

#include <QString>

#include <optional>

#include "base/enum_names.h"
#include "bridge/engine_records.h"

namespace quvrel {

// What an export covers.
QUVREL_ENUM(ExportScope, "ExportScope", panel, page, album, sheet)

// What the export dialog offers, before the rules of each scope and format apply.
struct ExportChoices {
  ExportScope scope = ExportScope::page;
  QString format = QStringLiteral("png");
  int dpi = 300;
  std::optional<int> projectDpi;  // the page format's dpi, when a project descriptor is known
  int quality = 90;
  QString colour = QStringLiteral("color");
  bool transparent = false;
  bool bleed = false;
  bool marks = false;
  bool borders = true;
};

// The settings the engine receives: a PSD keeps the project's resolution (300 without a project),
// JPEG has no line-art mode and goes as "gray", transparency exists only for panels and sheets in
// formats with alpha, bleed and crop marks only for pages and albums, and a sheet has no borders.
ExportSettings exportSettingsFor(const ExportChoices& choices);

}  // namespace quvrel
