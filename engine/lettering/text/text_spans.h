#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/engine_records.h"

namespace quvrel::engine {

// A range of an item's text, in UTF-16 offsets [start, end), that departs from the item's own
// style: each property present here replaces the item's.
struct TextSpan {
  int start = 0;
  int end = 0;
  std::optional<std::string> font;
  std::optional<float> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::uint32_t> colour;  // ARGB

  bool operator==(const TextSpan&) const = default;
  bool sameStyle(const TextSpan& o) const {
    return font == o.font && size == o.size && bold == o.bold && italic == o.italic && colour == o.colour;
  }
  bool plain() const { return !font && !size && !bold && !italic && !colour; }
};

// A character's whole style: the item's, with its span's properties laid over it.
struct ResolvedStyle {
  std::string font;
  float size = 12;
  bool bold = false;
  bool italic = false;
  std::uint32_t colour = 0;

  bool operator==(const ResolvedStyle&) const = default;
};

// The spans of a text are kept sorted, apart, non-empty and with at least one property; two
// neighbours of the same style are one span. Every function here hands them back that way.
using TextSpans = std::vector<TextSpan>;

// An offset moved off the second half of a surrogate pair (to the pair's start), within 0..length.
int clampOffset(const QString& text, int offset);

// Lays `style` over [start, end) of the text (offsets clamped, surrogate pairs kept whole).
TextSpans styleRange(const TextSpans& spans, const QString& text, int start, int end, const LetteringParams& style);
// The spans after the text changed from `before` to `after`: the changed stretch is found from
// both ends; typed characters take the style of the one before them (of the one after at the start).
TextSpans spansAfterEdit(const TextSpans& spans, const QString& before, const QString& after);
// Takes the properties that `style` names out of every span (a style applied to the whole item).
TextSpans withoutProperties(const TextSpans& spans, const LetteringParams& style);
// Every size of the spans multiplied by `factor`.
TextSpans scaledSizes(const TextSpans& spans, double factor);
// Spans made sound for a text of `length` UTF-16 units (stored or received ones).
TextSpans normalised(TextSpans spans, const QString& text);

ResolvedStyle itemStyle(const LetteringItem& item);
ResolvedStyle styleOf(const LetteringItem& item, const TextSpan* span);
// The style of the character at `index` (the item's own where no span covers it).
ResolvedStyle styleAtIndex(const LetteringItem& item, const TextSpans& spans, int index);

}  // namespace quvrel::engine
