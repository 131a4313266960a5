#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/project_records.h"

// The paper formats an album can be made on, and each format's page settings at a resolution.
namespace quvrel::engine {

// In display order; the sizes are portrait, in millimetres.
const std::vector<PagePreset>& pageFormatCatalogue();
// The format's page at the resolution, with the margins, gutter, bleed and panel border the
// format is usually drawn with; an unknown id or an unusable resolution fails.
PageFormat pageFormatDefaults(const std::string& formatId, std::int32_t dpi);

}  // namespace quvrel::engine
