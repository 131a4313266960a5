/*
 * Keeps one table of paper formats with their usual margins and borders, and derives both public
 * answers from it: the plain preset list and a full page format for one id. Adding a row to the
 * table therefore extends both.
 */
#include "project/page_formats.h"

#include "core/engine_errors.h"
#include "project/page_layout.h"

namespace quvrel::engine {

namespace {
struct FormatDefaults {
  PagePreset preset;
  float margin, gutter, bleed, frame;
};

const std::vector<FormatDefaults>& catalogue() {
  static const std::vector<FormatDefaults> formats = {
      {{"album", 240.0f, 320.0f, false}, 12.0f, 4.0f, 3.0f, 0.6f},
      {{"a4", 210.0f, 297.0f, false}, 10.0f, 4.0f, 3.0f, 0.6f},
      {{"a5", 148.0f, 210.0f, false}, 8.0f, 3.0f, 3.0f, 0.5f},
      {{"b5-manga", 182.0f, 257.0f, true}, 10.0f, 3.0f, 3.0f, 0.5f},
      {{"b6-manga", 128.0f, 182.0f, true}, 8.0f, 3.0f, 3.0f, 0.4f},
      {{"us-comic", 168.3f, 260.4f, false}, 10.0f, 4.0f, 3.0f, 0.6f},
      {{"square", 210.0f, 210.0f, false}, 10.0f, 4.0f, 3.0f, 0.6f},
  };
  return formats;
}
}  // namespace

// Built once, on the first call, so the returned reference stays valid and its order is that of
// the table.
const std::vector<PagePreset>& pageFormatCatalogue() {
  static const std::vector<PagePreset> presets = [] {
    std::vector<PagePreset> out;
    for (const FormatDefaults& f : catalogue()) out.push_back(f.preset);
    return out;
  }();
  return presets;
}

PageFormat pageFormatDefaults(const std::string& formatId, std::int32_t dpi) {
  for (const FormatDefaults& f : catalogue()) {
    if (f.preset.id != formatId) continue;
    PageFormat page;
    page.width = f.preset.width;
    page.height = f.preset.height;
    // A negative resolution becomes 0, which checkPageFormat() refuses, instead of wrapping round
    // to a huge unsigned number.
    page.dpi = dpi > 0 ? static_cast<std::uint32_t>(dpi) : 0;
    page.margin = f.margin;
    page.gutter = f.gutter;
    page.bleed = f.bleed;
    page.frame = f.frame;
    page.rightToLeft = f.preset.flag4;
    page.value9 = 0;
    checkPageFormat(page);
    return page;
  }
  // Reached only when no row has the id; a bad resolution fails earlier, in checkPageFormat().
  throw EngineError(errors::kUnknownPageFormat);
}

}  // namespace quvrel::engine
