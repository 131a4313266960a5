#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/drawing_session.h"
#include "project/project_records.h"

namespace quvrel::engine {

// The longest side of a project's thumbnails, in pixels.
inline constexpr int kProjectThumbnailSide = 256;

using PngBytes = std::vector<std::uint8_t>;

// A sheet as exported, its lettering items (as the file keeps them) over it, shrunk to fit the
// thumbnail square, over white paper.
PngBytes sheetThumbnail(const DrawingSession& sheet, const std::string& lettering = {});
// A page: the pictures of its panels (as `panelPicture` gives them) in place on white paper, each
// in its frame.
PngBytes pageThumbnail(const PageFormat& format, const PageInfo& page,
                       const std::function<std::optional<PngBytes>(std::uint64_t panelId)>& panelPicture);

}  // namespace quvrel::engine
