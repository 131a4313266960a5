#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brush/import/brush_file_reading.h"
#include "brush/tip_image.h"
#include "brush/tool_settings.h"

namespace quvrel::engine {

// One brush of an imported set as the store keeps it.
struct StoredBrush {
  std::string key;   // its name inside the set, made by the engine
  std::string name;  // display name
  float size = 30, spacing = 0.25f, hardness = 1, angle = 0, roundness = 1;
  bool stamp = false;
  bool hasTip = false;
  std::vector<std::string> notes;
};

struct StoredSet {
  std::string id;  // made by the engine: random hex
  std::string name;
  std::string source;  // the kind of file it came from
  std::string note;
  std::vector<StoredBrush> brushes;
};

// The application-wide tool id of a stored brush: "imp:<set id>:<key>".
std::string importedBrushId(const std::string& setId, const std::string& key);

// The imported brush sets, kept by the engine under "brushes" in the folder the application
// gives. The folder's content is the engine's own: set ids and brush keys are made here, every id
// or key that comes back is checked as a plain token (refused with "corrupt:"), display names
// never become file names, and every file is written aside and renamed into place.
//
// Every brush listed or imported is also known to the brush engines by its id (importedBrush),
// so that a session draws with it and the brush's defaults can be asked for.
namespace importedbrushes {

// The sets of the folder, in the order of their names. A set that cannot be read is left out and
// a line saying why is added to "brushes/skipped.log"; it never fails the listing.
std::vector<StoredSet> list(const std::string& folder);
// Writes a new set of the brushes given, in that order.
StoredSet importSet(const std::string& folder, const std::string& name, const std::string& source,
                    const std::vector<const ReadBrush*>& brushes);
void deleteBrush(const std::string& folder, const std::string& setId, const std::string& key);
void deleteSet(const std::string& folder, const std::string& setId);
void renameBrush(const std::string& folder, const std::string& setId, const std::string& key, const std::string& name);
void renameSet(const std::string& folder, const std::string& setId, const std::string& name);
void setStamp(const std::string& folder, const std::string& setId, const std::string& key, bool stamp);

// The brush of an "imp:" id as the brush engines draw it; none when no listed set has it.
std::optional<ExternalBrush> importedBrush(std::string_view id);
std::optional<BrushSettings> importedBrushDefaults(std::string_view id);
// Where the brush engines look up brushes the catalogue lacks.
ExternalBrushSource importedBrushSource();

// Throws EngineError("corrupt: …") unless the text is a plain token: 1 to 64 characters of
// letters, digits, "-" and "_".
void checkToken(const std::string& token);

}  // namespace importedbrushes

// How a brush read from a file draws.
ExternalBrush externalBrushOf(const ReadBrush& brush, bool stamp = false);

}  // namespace quvrel::engine
