#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/engine_records.h"
#include "lettering/lettering_items.h"

namespace quvrel::engine {

// The copy of an item that another sheet pastes: a small versioned document of every field and
// the styled ranges of its text.
std::string copyPayload(const ItemState& state);
// The item of a copy payload; none for any other text, a damaged payload, or one of a newer version.
std::optional<ItemState> itemFromPayload(const std::string& text);

// A sheet's items as its project file keeps them, and back. Reading is defensive: a field that is
// missing or of the wrong kind takes its default (and the item is then made sound), an item
// without an id is left out; text that is no such document is a "damaged project", and one of a
// newer version is "made by a newer Quvrel".
std::string itemsText(const std::vector<ItemState>& items);
std::vector<ItemState> itemsFromText(const std::string& text);

}  // namespace quvrel::engine
