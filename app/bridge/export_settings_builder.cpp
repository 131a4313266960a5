/*
 * Turns the raw dialog choices into settings that fit the chosen scope and format. Options that do
 * not apply are switched off silently, not reported as errors.
 */
#include "bridge/export_settings_builder.h"

#include <algorithm>

namespace quvrel {

ExportSettings exportSettingsFor(const ExportChoices& c) {
  const QString format = c.format.toLower();
  const bool sheetOrPanel = c.scope == ExportScope::sheet || c.scope == ExportScope::panel;
  const bool pageOrAlbum = c.scope == ExportScope::page || c.scope == ExportScope::album;
  const bool formatHasAlpha = format == u"png" || format == u"tiff" || format == u"psd" || format == u"svg";

  ExportSettings settings;
  settings.format = format;
  // The dialog's dpi is ignored for PSD: with 600 chosen and a project at 350, the result is 350.
  settings.dpi = format == u"psd" ? c.projectDpi.value_or(300) : c.dpi;
  settings.quality = std::clamp(c.quality, 0, 100);
  settings.colour = (c.colour == u"lineart" && format == u"jpeg") ? QStringLiteral("gray") : c.colour;
  settings.transparent = c.transparent && sheetOrPanel && formatHasAlpha;
  settings.bleed = c.bleed && pageOrAlbum;
  settings.marks = c.marks && pageOrAlbum;
  settings.borders = c.borders && c.scope != ExportScope::sheet;
  return settings;
}

}  // namespace quvrel
