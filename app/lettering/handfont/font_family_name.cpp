/*
 * Rebuilds an sfnt font around a new naming table, and reads family names back out of such a font.
 * Both entry points start with tableDirectory, which checks each table's range against the file,
 * so the slices taken later stay inside the data. The writer gathers the other tables, adds the
 * new one, sorts by tag, then emits header, directory and padded contents in that one order.
 * Numbers are read and written big-endian. A malformed file throws out of the writer, while the
 * reader turns the same exception into an empty list.
 */
#include "lettering/handfont/font_family_name.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include "base/errors.h"

namespace quvrel {

namespace {

constexpr quint32 kTag_name = 0x6E616D65;  // "name"

struct TableRecord {
  quint32 tag = 0;
  quint32 offset = 0;
  quint32 length = 0;
};

// Neither reader checks bounds: the caller must know that two bytes, or four for read32, exist at
// this position.
quint16 read16(const QByteArray& b, qsizetype at) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
quint32 read32(const QByteArray& b, qsizetype at) {
  return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
void put16(QByteArray& b, quint16 v) {
  const char bytes[2] = {char(v >> 8), char(v)};
  b.append(bytes, 2);
}
void put32(QByteArray& b, quint32 v) {
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  b.append(bytes, 4);
}

[[noreturn]] void malformed(const char* what) { throw FormatException(QStringLiteral("not a usable font file: ") + QLatin1String(what)); }

std::vector<TableRecord> tableDirectory(const QByteArray& font) {
  if (font.size() < 12) malformed("too short");
  const quint32 version = read32(font, 0);
  if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
    malformed("no sfnt header");
  const int count = read16(font, 4);
  // The header takes 12 bytes and each record 16, so a font with 10 tables needs at least 172
  // bytes before any table data.
  if (count == 0 || 12 + qsizetype(count) * 16 > font.size()) malformed("table directory");
  std::vector<TableRecord> tables;
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 12 + qsizetype(i) * 16;
    // The word at offset 4 of the record is the stored checksum; it is skipped because the writer
    // computes checksums anew.
    TableRecord t{read32(font, at), read32(font, at + 8), read32(font, at + 12)};
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 with length 0x20 would wrap
    // to 0x10 and pass.
    if (quint64(t.offset) + t.length > quint64(font.size())) malformed("table outside the file");
    tables.push_back(t);
  }
  return tables;
}

quint32 checksum(const QByteArray& data) {
  quint32 sum = 0;
  for (qsizetype i = 0; i < data.size(); i += 4) {
    quint32 word = 0;
    // Bytes past the end count as zero, which agrees with the padding written later. The five
    // bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
    for (int k = 0; k < 4; ++k) word = (word << 8) | quint8(i + k < data.size() ? data[i + k] : 0);
    sum += word;
  }
  return sum;
}

// Windows platform, Unicode BMP, US English: the records every font reader understands.
QByteArray namingTable(const QString& family) {
  QString postscript;
  // Anything but ASCII letters, digits and hyphens becomes a hyphen, one per UTF-16 unit: "Été 2"
  // turns into "-t--2".
  for (QChar c : family) postscript += (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-')) ? c : QChar(u'-');
  const std::pair<quint16, QString> names[] = {
      {1, family}, {2, QStringLiteral("Regular")}, {3, family}, {4, family}, {6, postscript.left(63)}};
  QByteArray strings;
  QByteArray table;
  put16(table, 0);
  put16(table, quint16(std::size(names)));
  // Where the strings begin, counted from the table's start: five records give 6 + 5 * 12 = 66.
  put16(table, quint16(6 + std::size(names) * 12));
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (QChar c : text) put16(utf16, c.unicode());
    put16(table, 3);
    put16(table, 1);
    put16(table, 0x409);
    put16(table, id);
    put16(table, quint16(utf16.size()));
    // The string's offset within the string storage, so it has to be written before the text is
    // appended below.
    put16(table, quint16(strings.size()));
    strings += utf16;
  }
  return table + strings;
}

}  // namespace

QByteArray fontWithFamilyName(const QByteArray& font, const QString& family) {
  std::vector<TableRecord> tables = tableDirectory(font);
  std::vector<std::pair<quint32, QByteArray>> contents;
  for (const TableRecord& t : tables)
    if (t.tag != kTag_name) contents.emplace_back(t.tag, font.mid(t.offset, t.length));
  contents.emplace_back(kTag_name, namingTable(family));
  // The directory must be in ascending tag order, since readers may search it by bisection.
  std::sort(contents.begin(), contents.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const quint16 count = quint16(contents.size());
  // Finds the largest power of two not above the count. Ten tables give power 8 and log2 3, so the
  // three search fields become 128, 3 and 32.
  quint16 power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  QByteArray out;
  put32(out, read32(font, 0));
  put16(out, count);
  put16(out, quint16(power * 16));
  put16(out, log2);
  put16(out, quint16(count * 16 - power * 16));
  quint32 offset = 12 + quint32(count) * 16;
  for (const auto& [tag, data] : contents) {
    put32(out, tag);
    put32(out, checksum(data));
    put32(out, offset);
    put32(out, quint32(data.size()));
    // Rounds the length up to a multiple of four (5 becomes 8). The padding loop below must add
    // exactly the same bytes or the later offsets would be wrong.
    offset += quint32((data.size() + 3) & ~qsizetype(3));
  }
  for (const auto& [tag, data] : contents) {
    out += data;
    // The outer remainder turns a padding of 4 into 0 when the data already ends on a boundary.
    out.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
  }
  return out;
}

QStringList fontFamilyNames(const QByteArray& font) {
  QStringList families;
  try {
    for (const TableRecord& t : tableDirectory(font)) {
      if (t.tag != kTag_name || t.length < 6) continue;
      const QByteArray table = font.mid(t.offset, t.length);
      const int count = read16(table, 2);
      const int strings = read16(table, 4);
      // Stops at the first record that does not fit in the table, whatever count the table claims.
      for (int i = 0; i < count && 6 + (i + 1) * 12 <= table.size(); ++i) {
        const qsizetype at = 6 + qsizetype(i) * 12;
        if (read16(table, at) != 3 || read16(table, at + 6) != 1) continue;
        const int length = read16(table, at + 8), start = strings + read16(table, at + 10);
        // A record whose text runs past the table is passed over, and the remaining records are
        // still read.
        if (start + length > table.size()) continue;
        QString name;
        for (int k = 0; k + 1 < length; k += 2) name += QChar(read16(table, start + k));
        if (!families.contains(name)) families << name;
      }
    }
  } catch (const FormatException&) {
    return {};
  }
  return families;
}

}  // namespace quvrel
