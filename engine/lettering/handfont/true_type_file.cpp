/*
 * Builds TrueType files in memory and reads back enough of them to replace or query their names.
 * Writing goes through the glyphs first, because the bounds, maxima and advances found there feed
 * the header and metrics tables. The tables are collected in a map keyed by tag, and one last step
 * lays them out with directory and checksums. Renaming an existing file splits it into the same
 * kind of map and takes the same last step, so its offsets and checksums are made anew.
 */
#include "lettering/handfont/true_type_file.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace quvrel::engine::truetype {

namespace {

// Big-endian output, as every TrueType table is.
struct Out {
  QByteArray b;
  void u8(unsigned v) { b.append(char(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  // Values outside 16 bits are held at the limit instead of wrapping: 40000 is written as 32767.
  void i16(int v) { u16(unsigned(std::uint16_t(std::int16_t(std::clamp(v, -32768, 32767))))); }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void i64(std::int64_t v) {
    u32(std::uint32_t(std::uint64_t(v) >> 32));
    u32(std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu));
  }
  void pad4() {
    while (b.size() % 4) u8(0);
  }
};

// Does no bounds check, so the caller must first know that `at + 1` is inside. The casts keep
// bytes above 0x7F from spreading their sign bit where char is signed.
std::uint16_t be16(const QByteArray& d, qsizetype at) {
  return std::uint16_t((std::uint8_t(d[at]) << 8) | std::uint8_t(d[at + 1]));
}
std::uint32_t be32(const QByteArray& d, qsizetype at) { return (std::uint32_t(be16(d, at)) << 16) | be16(d, at + 2); }

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Missing bytes of the last
// word count as zero, so padding does not alter the sum: 00 01 00 00 01 gives 0x00010000 +
// 0x01000000 = 0x01010000.
std::uint32_t checksum(const QByteArray& table) {
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? std::uint8_t(table[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// The first character goes in the highest byte, so the map's numeric order is the byte order the
// directory needs: "OS/2" comes before "cmap". Needs at least four characters.
std::uint32_t tagOf(const char* s) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint8_t(s[3]);
}

// The binary-search fields of the table directory and of the character map: the largest power
// of two not above `count`, and its logarithm.
std::pair<unsigned, unsigned> searchFields(unsigned count) {
  // A count of 10 gives 8 and 3; for the table directory that becomes 128, 3 and a remainder of
  // 32.
  unsigned power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  return {power, log};
}

// The file from its tables: the directory sorted by tag, each table on four bytes, the head's
// whole-file checksum adjustment filled in last.
QByteArray assemble(std::map<std::uint32_t, QByteArray> tables) {
  // The adjustment must be zero while the sums are taken. A file being renamed still carries its
  // old one here.
  const std::uint32_t head = tagOf("head");
  if (auto it = tables.find(head); it != tables.end() && it->second.size() >= 12)
    for (int k = 8; k < 12; ++k) it->second[k] = 0;
  const unsigned count = unsigned(tables.size());
  const auto [power, log] = searchFields(count);
  Out out;
  out.u32(0x00010000);
  out.u16(count);
  out.u16(power * 16);
  out.u16(log);
  out.u16(count * 16 - power * 16);
  // Data starts after the 12-byte header and 16 bytes per entry: at 172 for ten tables.
  std::uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    out.u32(tag);
    out.u32(checksum(data));
    out.u32(offset);
    out.u32(std::uint32_t(data.size()));
    // The directory records the true length while the offset moves on by the padded one: 10 bytes
    // take up 12. The padding in the loop below must match.
    offset += std::uint32_t((data.size() + 3) / 4 * 4);
  }
  qsizetype headAt = -1;
  for (const auto& [tag, data] : tables) {
    if (tag == head) headAt = out.b.size();
    out.b.append(data);
    out.pad4();
  }
  if (headAt >= 0) {
    // Chosen so that the finished file sums to 0xB1B0AFBA, as the format asks. It goes at byte 8
    // of head, after everything else is in place.
    const std::uint32_t adjust = 0xB1B0AFBAu - checksum(out.b);
    for (int k = 0; k < 4; ++k) out.b[headAt + 8 + k] = char((adjust >> (24 - 8 * k)) & 0xFF);
  }
  return out.b;
}

// The tables of a file, each wholly inside it; none for anything else.
std::optional<std::map<std::uint32_t, QByteArray>> tablesOf(const QByteArray& file) {
  if (file.size() < 12) return std::nullopt;
  const std::uint32_t version = be32(file, 0);
  if (version != 0x00010000 && version != tagOf("true")) return std::nullopt;
  const unsigned count = be16(file, 4);
  // The whole directory must be present before its entries are read below.
  if (count == 0 || count > 64 || file.size() < qsizetype(12 + 16 * count)) return std::nullopt;
  std::map<std::uint32_t, QByteArray> tables;
  for (unsigned i = 0; i < count; ++i) {
    const qsizetype at = 12 + 16 * qsizetype(i);
    // Added in 64 bits, since offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 and pass
    // the check.
    const std::uint64_t offset = be32(file, at + 8), length = be32(file, at + 12);
    if (offset + length > std::uint64_t(file.size())) return std::nullopt;
    // If a tag occurs twice, the later entry replaces the earlier.
    tables[be32(file, at)] = file.mid(qsizetype(offset), qsizetype(length));
  }
  return tables;
}

// Keeps printable ASCII except brackets, slash and percent, turns blanks into dashes and drops the
// rest, up to 63 characters: "My Hand (2)" becomes "My-Hand-2". A name with nothing left gets the
// fixed fallback.
QString postScriptNameOf(const Names& names) {
  QString out;
  const QString source = names.postScriptName.isEmpty() ? names.family : names.postScriptName;
  for (QChar c : source) {
    const char16_t u = c.unicode();
    if (u > 32 && u < 127 && !QStringLiteral("[](){}<>/%").contains(c)) out += c;
    else if (u == ' ') out += QLatin1Char('-');
    if (out.size() >= 63) break;
  }
  return out.isEmpty() ? QStringLiteral("HandFont") : out;
}

QByteArray nameTable(const Names& names) {
  const QString family = names.family;
  // Kept in rising id order, as the records of a name table must be sorted.
  const std::vector<std::pair<int, QString>> records = {
      {1, family},
      {2, QStringLiteral("Regular")},
      {3, QStringLiteral("Quvrel: ") + family},
      {4, family},
      {5, names.version},
      {6, postScriptNameOf(names)},
  };
  Out strings;
  Out out;
  out.u16(0);
  out.u16(unsigned(records.size()));
  out.u16(unsigned(6 + 12 * records.size()));
  for (const auto& [id, text] : records) {
    // The cut keeps each string to 4000 bytes, so lengths and running offsets fit their 16-bit
    // fields.
    const QString cut = text.left(2000);
    // Platform 3, encoding 1, language 0x0409: Windows, Unicode, US English. familyOf looks for
    // this same platform and encoding.
    out.u16(3);
    out.u16(1);
    out.u16(0x0409);
    out.u16(unsigned(id));
    out.u16(unsigned(cut.size() * 2));
    out.u16(unsigned(strings.b.size()));
    for (QChar c : cut) strings.u16(c.unicode());
  }
  out.b.append(strings.b);
  return out.b;
}

// `any` tells a glyph without points from one whose box really is all zeros.
struct Box {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
};

// Off-curve points count as well; a quadratic curve stays within its control points, so the box
// always holds the outline.
Box boxOf(const Glyph& g) {
  Box box;
  for (const auto& contour : g.contours)
    for (const Point& p : contour) {
      // The first point seeds the box; starting from zeros would stretch it to the origin.
      if (!box.any) box = {p.x, p.y, p.x, p.y, true};
      box.xMin = std::min(box.xMin, p.x);
      box.yMin = std::min(box.yMin, p.y);
      box.xMax = std::max(box.xMax, p.x);
      box.yMax = std::max(box.yMax, p.y);
    }
  return box;
}

// A simple glyph: contour ends, no instructions, flags and coordinate deltas in their short
// forms where they fit.
QByteArray glyphData(const Glyph& g, const Box& box) {
  // A glyph without outline, such as a space, takes no bytes: its two neighbouring loca offsets
  // are then equal.
  if (!box.any) return {};
  Out out;
  out.i16(int(g.contours.size()));
  out.i16(box.xMin);
  out.i16(box.yMin);
  out.i16(box.xMax);
  out.i16(box.yMax);
  unsigned end = 0;
  for (const auto& contour : g.contours) {
    // Each entry is the index of the contour's last point, counted over the whole glyph: contours
    // of 4 and 3 points give 3 and 6.
    end += unsigned(contour.size());
    out.u16(end - 1);
  }
  out.u16(0);
  // Collected apart because the format stores all flags, then all x deltas, then all y deltas.
  Out flags, xs, ys;
  int lastX = 0, lastY = 0;
  for (const auto& contour : g.contours)
    for (const Point& p : contour) {
      unsigned flag = p.onCurve ? 0x01 : 0x00;
      const int dx = p.x - lastX, dy = p.y - lastY;
      // Bit 0x10 has two meanings: with 0x02 it marks a positive one-byte delta, alone it says x
      // is unchanged and no byte follows. So -5 gives flag 0x02 and byte 5, while 300 sets neither
      // bit and takes bytes 01 2C. The y bits 0x04 and 0x20 work alike.
      if (dx == 0) flag |= 0x10;
      else if (std::abs(dx) < 256) {
        flag |= 0x02 | (dx > 0 ? 0x10 : 0);
        xs.u8(unsigned(std::abs(dx)));
      } else xs.i16(dx);
      if (dy == 0) flag |= 0x20;
      else if (std::abs(dy) < 256) {
        flag |= 0x04 | (dy > 0 ? 0x20 : 0);
        ys.u8(unsigned(std::abs(dy)));
      } else ys.i16(dy);
      flags.u8(flag);
      lastX = p.x;
      lastY = p.y;
    }
  out.b.append(flags.b);
  out.b.append(xs.b);
  out.b.append(ys.b);
  out.pad4();
  return out.b;
}

// Makes a format 4 map: runs of consecutive codes whose glyph indices rise in step share one
// segment. U+FFFF itself is left out because the closing segment uses it.
QByteArray cmapTable(const Font& font) {
  std::vector<std::pair<char32_t, std::uint16_t>> map;
  for (const auto& entry : font.characters)
    if (entry.first < 0xFFFF) map.push_back(entry);
  // Sorting by code and then glyph means that, for a code listed twice, the lowest glyph index
  // survives.
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            map.end());
  struct Segment {
    unsigned start, end;
    int delta;
  };
  std::vector<Segment> segments;
  for (const auto& [code, glyph] : map) {
    // With 65 -> 1 and 66 -> 2 both deltas are -64 and share a segment; 67 -> 5 has -62 and starts
    // another.
    const int delta = int(glyph) - int(code);
    if (!segments.empty() && segments.back().end + 1 == code && segments.back().delta == delta)
      segments.back().end = unsigned(code);
    else
      segments.push_back({unsigned(code), unsigned(code), delta});
  }
  // The format requires this last segment; 0xFFFF plus 1 wraps to glyph 0.
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const unsigned segCount = unsigned(segments.size());
  const auto [power, log] = searchFields(segCount);
  Out sub;
  sub.u16(4);
  sub.u16(16 + 8 * segCount);
  sub.u16(0);
  sub.u16(segCount * 2);
  sub.u16(power * 2);
  sub.u16(log);
  sub.u16(segCount * 2 - power * 2);
  for (const Segment& s : segments) sub.u16(s.end);
  sub.u16(0);
  for (const Segment& s : segments) sub.u16(s.start);
  for (const Segment& s : segments) sub.u16(unsigned(std::uint16_t(s.delta)));
  // A zero range offset means the glyph is simply code plus delta, modulo 65536.
  for (std::size_t i = 0; i < segments.size(); ++i) sub.u16(0);
  Out out;
  out.u16(0);
  // Two records, Unicode and Windows, point at the same subtable, at byte 20: 4 for the header and
  // 8 for each record.
  out.u16(2);
  out.u16(0);
  out.u16(3);
  out.u32(20);
  out.u16(3);
  out.u16(1);
  out.u32(20);
  out.b.append(sub.b);
  return out.b;
}

// Seconds from 1904 to now, as the head table counts its dates.
std::int64_t fontClock() { return QDateTime::currentSecsSinceEpoch() + 2082844800LL; }

}  // namespace

// A glyph's place in `font.glyphs` is its index in loca, hmtx and the character map, so each glyph
// must add its entries here, even an empty one.
QByteArray write(const Font& font) {
  const Metrics& m = font.metrics;
  const int em = m.unitsPerEm;
  std::map<std::uint32_t, QByteArray> tables;

  Out glyf, loca, hmtx;
  Box all;
  int maxPoints = 0, maxContours = 0, advanceMax = 0;
  int minLsb = std::numeric_limits<int>::max(), minRsb = minLsb, maxExtent = std::numeric_limits<int>::min();
  long long advanceSum = 0;
  int advanceCount = 0;
  for (const Glyph& g : font.glyphs) {
    const Box box = boxOf(g);
    // Taken before the outline is appended. One more offset after the loop closes the last glyph,
    // since a glyph's length is the difference of two neighbours.
    loca.u32(std::uint32_t(glyf.b.size()));
    glyf.b.append(glyphData(g, box));
    const int advance = std::clamp(g.advance, 0, 65535);
    hmtx.u16(unsigned(advance));
    hmtx.i16(box.any ? box.xMin : 0);
    advanceMax = std::max(advanceMax, advance);
    // Zero-width glyphs stay out of the average width in OS/2.
    if (advance > 0) {
      advanceSum += advance;
      ++advanceCount;
    }
    if (!box.any) continue;
    int points = 0;
    for (const auto& c : g.contours) points += int(c.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, int(g.contours.size()));
    minLsb = std::min(minLsb, box.xMin);
    // The space right of the ink, negative when it overhangs: an advance of 1000 with ink to 940
    // leaves 60.
    minRsb = std::min(minRsb, advance - box.xMax);
    maxExtent = std::max(maxExtent, box.xMax);
    if (!all.any) all = box;
    all.xMin = std::min(all.xMin, box.xMin);
    all.yMin = std::min(all.yMin, box.yMin);
    all.xMax = std::max(all.xMax, box.xMax);
    all.yMax = std::max(all.yMax, box.yMax);
  }
  loca.u32(std::uint32_t(glyf.b.size()));
  // Without any outline the extremes would still hold their starting limits.
  if (!all.any) minLsb = minRsb = maxExtent = 0;
  const unsigned glyphCount = unsigned(font.glyphs.size());

  Out head;
  head.u32(0x00010000);
  head.u32(0x00010000);
  // Placeholder at byte 8, filled in by assemble.
  head.u32(0);
  head.u32(0x5F0F3CF5);
  head.u16(0x000B);  // baseline at y = 0, left side bearing at x = xMin, integer scaling
  head.u16(unsigned(em));
  head.i64(fontClock());
  head.i64(fontClock());
  head.i16(all.xMin);
  head.i16(all.yMin);
  head.i16(all.xMax);
  head.i16(all.yMax);
  head.u16(0);
  head.u16(8);
  head.i16(2);
  head.i16(1);  // long offsets in loca
  head.i16(0);
  tables[tagOf("head")] = head.b;

  Out hhea;
  hhea.u32(0x00010000);
  hhea.i16(m.ascender);
  hhea.i16(m.descender);
  hhea.i16(0);
  hhea.u16(unsigned(advanceMax));
  hhea.i16(minLsb);
  hhea.i16(minRsb);
  hhea.i16(maxExtent);
  hhea.i16(1);
  hhea.i16(0);
  hhea.i16(0);
  for (int k = 0; k < 4; ++k) hhea.i16(0);
  hhea.i16(0);
  // Every glyph has its own advance and bearing pair in hmtx, so this count equals the number of
  // glyphs.
  hhea.u16(glyphCount);
  tables[tagOf("hhea")] = hhea.b;

  Out maxp;
  maxp.u32(0x00010000);
  maxp.u16(glyphCount);
  maxp.u16(unsigned(maxPoints));
  maxp.u16(unsigned(maxContours));
  maxp.u16(0);
  maxp.u16(0);
  maxp.u16(2);
  for (int k = 0; k < 8; ++k) maxp.u16(0);
  tables[tagOf("maxp")] = maxp.b;

  std::uint32_t ranges[4] = {0, 0, 0, 0};
  char32_t first = 0xFFFF, last = 0;
  for (const auto& [code, glyph] : font.characters) {
    (void)glyph;
    if (code >= 0xFFFF) continue;
    first = std::min(first, code);
    last = std::max(last, code);
    if (code < 0x80) ranges[0] |= 1u << 0;
    else if (code < 0x100) ranges[0] |= 1u << 1;
    else if (code < 0x180) ranges[0] |= 1u << 2;
    else if (code >= 0x2000 && code < 0x2070) ranges[0] |= 1u << 31;
    else if (code >= 0x20A0 && code < 0x20D0) ranges[1] |= 1u << 1;  // currency symbols, bit 33
  }
  // True when no character was taken, as `first` is still 0xFFFF and `last` 0.
  if (first > last) first = last = 0;
  // Ink beyond the nominal metrics widens these, as Windows may clip to them: a descender of -448
  // with ink down to -500 gives 500.
  const int winAscent = std::max(m.ascender, all.yMax), winDescent = std::max(-m.descender, -all.yMin);
  Out os2;
  os2.u16(4);
  os2.i16(advanceCount ? int(advanceSum / advanceCount) : em / 2);
  os2.u16(400);
  os2.u16(5);
  os2.u16(0);  // installable: no embedding restriction
  // Subscript and superscript sizes and shifts, then the strikeout, mostly as shares of the em.
  // Multiplying first keeps the precision: 2048 gives 1331 for 65 percent.
  os2.i16(em * 65 / 100);
  os2.i16(em * 60 / 100);
  os2.i16(0);
  os2.i16(em * 75 / 1000);
  os2.i16(em * 65 / 100);
  os2.i16(em * 60 / 100);
  os2.i16(0);
  os2.i16(em * 35 / 100);
  os2.i16(em * 5 / 100);
  os2.i16(m.xHeight / 2);
  os2.i16(0);
  for (int k = 0; k < 10; ++k) os2.u8(0);
  for (std::uint32_t r : ranges) os2.u32(r);
  os2.b.append("NONE", 4);
  os2.u16(0x0040 | 0x0080);  // regular, use the typographic metrics
  os2.u16(unsigned(first));
  os2.u16(unsigned(last));
  os2.i16(m.ascender);
  os2.i16(m.descender);
  os2.i16(0);
  os2.u16(unsigned(std::clamp(winAscent, 0, 65535)));
  os2.u16(unsigned(std::clamp(winDescent, 0, 65535)));
  os2.u32(1);  // Latin 1
  os2.u32(0);
  os2.i16(m.xHeight);
  os2.i16(m.capHeight);
  os2.u16(0);
  os2.u16(32);
  os2.u16(0);
  tables[tagOf("OS/2")] = os2.b;

  Out post;
  // Version 3 stores no glyph names.
  post.u32(0x00030000);
  post.u32(0);
  post.i16(-em / 10);
  post.i16(em / 20);
  for (int k = 0; k < 5; ++k) post.u32(0);
  tables[tagOf("post")] = post.b;

  tables[tagOf("glyf")] = glyf.b;
  tables[tagOf("loca")] = loca.b;
  tables[tagOf("hmtx")] = hmtx.b;
  tables[tagOf("cmap")] = cmapTable(font);
  tables[tagOf("name")] = nameTable(font.names);
  return assemble(std::move(tables));
}

// Tables other than name keep their bytes, apart from the checksum adjustment in head, so
// outlines, metrics and dates stay as they were.
std::optional<QByteArray> withNames(const QByteArray& file, const Names& names) {
  auto tables = tablesOf(file);
  if (!tables || !tables->count(tagOf("head")) || !tables->count(tagOf("glyf"))) return std::nullopt;
  (*tables)[tagOf("name")] = nameTable(names);
  return assemble(std::move(*tables));
}

std::optional<QString> familyOf(const QByteArray& file) {
  const auto tables = tablesOf(file);
  if (!tables) return std::nullopt;
  const auto it = tables->find(tagOf("name"));
  if (it == tables->end()) return std::nullopt;
  const QByteArray& t = it->second;
  if (t.size() < 6) return std::nullopt;
  const unsigned count = be16(t, 2), strings = be16(t, 4);
  std::optional<QString> found;
  for (unsigned i = 0; i < count; ++i) {
    const qsizetype at = 6 + 12 * qsizetype(i);
    // A record cut off by the table's end stops the search, but a family found before it still
    // counts.
    if (at + 12 > t.size()) break;
    if (be16(t, at) != 3 || be16(t, at + 2) != 1 || be16(t, at + 6) != 1) continue;
    const qsizetype length = be16(t, at + 8), offset = qsizetype(strings) + be16(t, at + 10);
    // Skips text reaching past the table, or of odd length, which cannot be whole UTF-16 units.
    if (offset + length > t.size() || length % 2) continue;
    QString text;
    for (qsizetype k = 0; k < length; k += 2) text += QChar(be16(t, offset + k));
    // The first match is kept until a US English one replaces it.
    if (!found || be16(t, at + 4) == 0x0409) found = text;
  }
  return found;
}

}  // namespace quvrel::engine::truetype
