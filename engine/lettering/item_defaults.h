#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>
#include <string>

#include "api/engine_records.h"

namespace quvrel::engine {

// A new item of `kind` as a letterer starts one: a speech oval, a thought cloud, a shout burst and
// a whisper in dashes with a tail each, a caption box, sound effects and free text without a
// balloon. Sizes follow the sheet's width; `size` none gives the kind's own.
LetteringItem newLetteringItem(const std::string& kind, QPointF centre, std::optional<QSizeF> size, int sheetWidth,
                               std::uint64_t id);

// Makes a record from outside sound: numbers finite and within bounds, at most eight tails, texts
// of bounded length. Every value that was sound stays as it was.
void sanitise(LetteringItem& item);

// Longest texts kept, in bytes of UTF-8.
inline constexpr std::size_t kMaxItemText = 20000;
inline constexpr std::size_t kMaxItemName = 256;

// Cuts a UTF-8 text to at most `limit` bytes on a character boundary.
void capUtf8(std::string& text, std::size_t limit);

}  // namespace quvrel::engine
