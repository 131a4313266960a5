#pragma once

#include <vector>

#include "project/project_records.h"

namespace quvrel::engine {

// The panel outlines a layout cuts from a page: inside the margins, with the gutter between
// cells, in reading order (mirrored for right-to-left pages). Always at least one panel.
std::vector<std::vector<PagePoint>> layoutPanels(const PageFormat& format, const LayoutPreset& layout);

// Pixel size of a panel's drawing: its outline's bounding box at the format's resolution.
void panelPixelSize(const PageFormat& format, const std::vector<PagePoint>& outline, int& width, int& height);

// Refuses formats no page can have (sizes, resolution, margins); "invalid page format".
void checkPageFormat(const PageFormat& format);

}  // namespace quvrel::engine
