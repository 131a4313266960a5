/*
 * Keeps the styled ranges of a text consistent while styles are laid over them and the text is
 * edited, and resolves the style of a single character. The functions that cut, move or strip
 * ranges first build a rough list and then pass it through tidy, which restores the order and
 * joins what belongs together. No state is held here: spans come in by reference or value and new
 * ones go out.
 */
#include "lettering/text/text_spans.h"

#include <algorithm>
#include <cmath>

namespace quvrel::engine {

namespace {

// Properties absent from `style` leave the span's own as they are. A size that is zero, negative
// or not finite is ignored, while one out of range is pulled in: 0.5 becomes 1 and 9000 becomes
// 5000.
void layOver(TextSpan& span, const LetteringParams& style) {
  if (style.font) span.font = *style.font;
  if (style.size && std::isfinite(*style.size) && *style.size > 0) span.size = std::clamp(*style.size, 1.0f, 5000.0f);
  if (style.bold) span.bold = *style.bold;
  if (style.italic) span.italic = *style.italic;
  if (style.colour) span.colour = *style.colour;
}

// Sorted, apart, non-empty, not plain, neighbours of one style joined.
TextSpans tidy(TextSpans spans) {
  std::sort(spans.begin(), spans.end(), [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  TextSpans out;
  for (TextSpan& s : spans) {
    // Where two ranges overlap, the one that starts first wins: [0,5) and [3,8) become [0,5) and
    // [5,8). A range lying wholly inside its predecessor is left with start >= end and dropped
    // below.
    if (!out.empty()) s.start = std::max(s.start, out.back().end);
    if (s.start >= s.end || s.plain()) continue;
    if (!out.empty() && out.back().end == s.start && out.back().sameStyle(s)) {
      out.back().end = s.end;
      continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

int clampOffset(const QString& text, int offset) {
  offset = std::clamp(offset, 0, int(text.size()));
  // Both halves must be present for the offset to move, so a lone surrogate counts as an ordinary
  // character. In a text of one pair, offset 1 becomes 0.
  if (offset > 0 && offset < text.size() && text.at(offset).isLowSurrogate() && text.at(offset - 1).isHighSurrogate())
    --offset;
  return offset;
}

TextSpans styleRange(const TextSpans& spans, const QString& text, int start, int end, const LetteringParams& style) {
  start = clampOffset(text, start);
  end = clampOffset(text, end);
  if (start > end) std::swap(start, end);
  // A pair's second half belongs with its first: an end inside a pair takes the pair in.
  if (end > 0 && end < text.size() && end > start && text.at(end - 1).isHighSurrogate()) ++end;
  if (start == end) return spans;
  TextSpans out;
  // `covered` marks how far [start, end) already has spans, which relies on the input being sorted
  // and apart. Italic laid over [0,6) with a bold span at [2,4) gives a gap [0,2), the bold and
  // italic [2,4), and the rest [4,6) from the check after the loop.
  int covered = start;
  for (const TextSpan& s : spans) {
    if (s.end <= start || s.start >= end) {
      out.push_back(s);
      continue;
    }
    if (s.start < start) {
      TextSpan before = s;
      before.end = start;
      out.push_back(before);
    }
    // The tail goes in ahead of the middle part, so `out` may be out of order until tidy sorts it.
    if (s.end > end) {
      TextSpan after = s;
      after.start = end;
      out.push_back(after);
    }
    const int from = std::max(s.start, start);
    if (from > covered) {
      TextSpan gap;
      gap.start = covered;
      gap.end = from;
      layOver(gap, style);
      out.push_back(gap);
    }
    TextSpan inside = s;
    inside.start = from;
    inside.end = std::min(s.end, end);
    layOver(inside, style);
    out.push_back(inside);
    covered = inside.end;
  }
  if (covered < end) {
    TextSpan gap;
    gap.start = covered;
    gap.end = end;
    layOver(gap, style);
    out.push_back(gap);
  }
  return tidy(std::move(out));
}

TextSpans spansAfterEdit(const TextSpans& spans, const QString& before, const QString& after) {
  if (spans.empty() || before == after) return spans;
  const int oldLength = int(before.size()), newLength = int(after.size());
  int prefix = 0;
  while (prefix < oldLength && prefix < newLength && before.at(prefix) == after.at(prefix)) ++prefix;
  int suffix = 0;
  // The bounds keep a character from being counted in both prefix and suffix: "aa" changed to
  // "aaa" gives prefix 2 and suffix 0, an insertion at the end.
  while (suffix < oldLength - prefix && suffix < newLength - prefix &&
         before.at(oldLength - 1 - suffix) == after.at(newLength - 1 - suffix))
    ++suffix;
  const int oldEnd = oldLength - suffix;      // the changed stretch was [prefix, oldEnd)
  const int newEnd = newLength - suffix;      // and is now [prefix, newEnd)
  const int delta = newLength - oldLength;
  TextSpans out;
  // A start before the change stays, one after it moves with the text; one that the change
  // swallowed comes after the new characters, unless the text starts there (typing at the very
  // start takes the style of what follows).
  const auto movedStart = [&](int o) {
    if (o < prefix || (o == prefix && prefix == 0)) return o;
    return o >= oldEnd && o > prefix ? o + delta : newEnd;
  };
  // An end at or inside the change takes in the new characters: they follow its last one.
  const auto movedEnd = [&](int o) { return o < prefix ? o : o >= oldEnd ? o + delta : newEnd; };
  // With "abc" changed to "abXc", prefix is 2, oldEnd 2, newEnd 3 and delta 1: a span [0,2) grows
  // to [0,3) and its neighbour [2,3) moves to [3,4), so the two still meet without overlapping.
  for (TextSpan s : spans) {
    s.start = movedStart(s.start);
    s.end = movedEnd(s.end);
    out.push_back(std::move(s));
  }
  // A span whose whole text was deleted has both ends on the same offset by now and disappears
  // here.
  return normalised(std::move(out), after);
}

// Only the presence of a property in `style` counts, not its value. Spans left with nothing go,
// and neighbours that differed only in what was removed are joined.
TextSpans withoutProperties(const TextSpans& spans, const LetteringParams& style) {
  TextSpans out = spans;
  for (TextSpan& s : out) {
    if (style.font) s.font.reset();
    if (style.size) s.size.reset();
    if (style.bold) s.bold.reset();
    if (style.italic) s.italic.reset();
    if (style.colour) s.colour.reset();
  }
  return tidy(std::move(out));
}

TextSpans scaledSizes(const TextSpans& spans, double factor) {
  TextSpans out = spans;
  // Spans without a size stay without one and go on following the item's size.
  for (TextSpan& s : out)
    if (s.size) s.size = float(std::clamp(double(*s.size) * factor, 1.0, 5000.0));
  return out;
}

TextSpans normalised(TextSpans spans, const QString& text) {
  for (TextSpan& s : spans) {
    s.start = clampOffset(text, s.start);
    s.end = clampOffset(text, s.end);
    // Must come before tidy: a span whose only property was an unusable size becomes plain and is
    // then dropped.
    if (s.size && (!std::isfinite(*s.size) || *s.size <= 0)) s.size.reset();
    if (s.size) s.size = std::clamp(*s.size, 1.0f, 5000.0f);
  }
  return tidy(std::move(spans));
}

ResolvedStyle itemStyle(const LetteringItem& item) {
  return {item.font, item.fontSize, item.bold, item.italic, static_cast<std::uint32_t>(item.textColour)};
}

ResolvedStyle styleOf(const LetteringItem& item, const TextSpan* span) {
  ResolvedStyle s = itemStyle(item);
  if (!span) return s;
  if (span->font) s.font = *span->font;
  if (span->size) s.size = *span->size;
  if (span->bold) s.bold = *span->bold;
  if (span->italic) s.italic = *span->italic;
  if (span->colour) s.colour = *span->colour;
  return s;
}

ResolvedStyle styleAtIndex(const LetteringItem& item, const TextSpans& spans, int index) {
  // The end is exclusive, so where two spans touch, the index on the border takes the second one's
  // style.
  for (const TextSpan& s : spans)
    if (index >= s.start && index < s.end) return styleOf(item, &s);
  return itemStyle(item);
}

}  // namespace quvrel::engine
