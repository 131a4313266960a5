#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "project/project_records.h"

namespace quvrel::engine {

inline constexpr int kMaxProjectPages = 2000;
inline constexpr int kMaxPanelsPerPage = 64;

// The pages and panels of a project with what describes it, as the file keeps them.
struct ProjectRecords {
  std::string kind;
  std::string title;
  std::string author;
  PageFormat format;
  std::optional<std::string> layout;
  std::vector<PageInfo> pages;
  std::uint64_t created = 0;
  std::uint64_t modified = 0;
  std::string uid;
  std::uint64_t nextId = 1;
};

// The notes of a project with the next id to give.
struct NotesBoard {
  std::vector<SheetNote> notes;
  std::uint64_t nextId = 1;
};

// The kept lettering styles of a project with the next id to give.
struct KeptStyles {
  std::vector<TextStyleEntry> styles;
  std::uint64_t nextId = 1;
};

// The texts (small JSON documents) under which the file keeps the records, a layer's properties
// and a panel's layer groups. Reading is defensive: records out of bounds are a "damaged
// project"; layer properties and groups fall back to defaults field by field.
std::string recordsText(const ProjectRecords& records);
ProjectRecords recordsFromText(const std::string& text);
// `masked`: the layer has a mask (whose tiles are kept after the layer's).
std::string layerPropsText(const LayerProps& props, bool masked = false);
LayerProps layerPropsFromText(const std::string& text, bool* masked = nullptr);
// Notes are read field by field with defaults; only a text that is no notes board is damage.
std::string notesText(const NotesBoard& board);
NotesBoard notesFromText(const std::string& text, std::size_t maxNotes);
// Kept styles likewise: fields fall back to defaults; only a text that is no list of styles is damage.
std::string stylesText(const KeptStyles& kept);
KeptStyles stylesFromText(const std::string& text, std::size_t maxStyles);
std::string layerGroupsText(const std::vector<LayerGroup>& groups);
std::vector<LayerGroup> layerGroupsFromText(const std::string& text);

}  // namespace quvrel::engine
