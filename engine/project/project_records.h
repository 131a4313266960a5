#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quvrel::engine {

// The records a project answers with, field for field in the order the bridge writes them.
// Page coordinates are millimetres from the page's top-left corner.

struct PagePoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const PagePoint&) const = default;
};

struct PageFormat {
  float width = 210.0f;  // millimetres
  float height = 297.0f;
  std::uint32_t dpi = 300;
  float margin = 0.0f;
  float gutter = 0.0f;
  float bleed = 0.0f;
  float frame = 0.6f;  // stroke width of panel frames, in page units
  bool rightToLeft = false;
  std::uint32_t flags = 0;
  bool operator==(const PageFormat&) const = default;
};

// One cell of a layout: column, row, columns spanned, rows spanned.
struct LayoutCell {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t columnSpan = 1;
  std::uint8_t rowSpan = 1;
  bool operator==(const LayoutCell&) const = default;
};

// A panel layout: a grid of columns by rows and the cells cut from it (no cells: one per grid
// square). "splash" is one panel over the whole page.
struct LayoutPreset {
  std::string id;
  std::uint8_t columns = 1;
  std::uint8_t rows = 1;
  std::vector<LayoutCell> cells;
  bool operator==(const LayoutPreset&) const = default;
};

struct PanelInfo {
  std::uint64_t id = 0;
  std::vector<PagePoint> outline;
  std::uint32_t width = 0;  // drawing size in pixels
  std::uint32_t height = 0;
  std::vector<float> pictureRect;  // left, top, width, height of the picture on the page
  bool operator==(const PanelInfo&) const = default;
};

struct PageInfo {
  std::uint64_t id = 0;
  bool cover = false;
  std::string title;
  std::string storyText;
  std::optional<std::uint32_t> number;
  std::optional<std::string> layout;
  std::vector<PanelInfo> panels;
  bool operator==(const PageInfo&) const = default;
};

struct ProjectInfo {
  std::string path;
  std::string kind;  // "drawing" or "album"
  std::string title;
  std::string author;
  PageFormat format;
  std::optional<std::string> layout;
  std::vector<PageInfo> pages;
  std::uint64_t created = 0;   // microseconds since the epoch
  std::uint64_t modified = 0;  // time of the last save
  std::string uid;
  bool operator==(const ProjectInfo&) const = default;
};

}  // namespace quvrel::engine
