/*
 * Builds brush files in memory or on disk from plain descriptions, so a caller can choose each
 * value and damage it at a known offset. The .abr side stacks up in layers: ByteWriter puts
 * numbers down high byte first, tipData turns a tip's sampler into rows, and abrOld and abrNew
 * wrap those rows in records. A record is built in a writer of its own first, because its length
 * goes in front of it. The .sut side goes through SQLite instead, with pictures painted by Qt, and
 * reports failures to open or to set up the tables as std::runtime_error.
 */
#include "brush_fixtures.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <bit>
#include <cstdio>
#include <stdexcept>

namespace quvrel::fixtures {

// Writes the bit pattern of the double, high word first, so the eight bytes come out big-endian
// like the integers, whatever the byte order of the host.
void ByteWriter::f64(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  u32(std::uint32_t(bits >> 32));
  u32(std::uint32_t(bits));
}

void ByteWriter::utf16(const std::string& ascii, bool nul) {
  // The count includes the closing zero unit, so an empty string still takes six bytes: a count of
  // 1 and one zero unit.
  u32(std::uint32_t(ascii.size() + (nul ? 1 : 0)));
  for (char c : ascii) u16(std::uint8_t(c));
  if (nul) u16(0);
}

void ByteWriter::key(const std::string& k) {
  // A zero length announces a key of exactly four letters, so shorter names must be padded by the
  // caller, as "Nm  " is with two spaces. "sampledData" goes out as 11 and its letters.
  if (k.size() == 4) {
    u32(0);
  } else {
    u32(std::uint32_t(k.size()));
  }
  raw(k);
}

Tip discTip(std::string id, int side, int depth, bool packed) {
  const std::uint32_t full = depth == 16 ? 65535 : 255;
  // The sampler captures side and full by value, since it is called long after this function has
  // returned.
  return Tip{std::move(id), side, side, depth, packed, [side, full](int x, int y) {
               // Distances are taken from pixel centres, which keeps the disc symmetric for even
               // and odd sides. At side 24 the corner pixel lies 11.5 off on both axes, 264.5
               // squared against a limit of 144, so it is 0.
               const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
               return dx * dx + dy * dy <= side * side / 4.0 ? full : 0u;
             }};
}

Tip squareTip(std::string id, int side, int depth, bool packed) {
  const std::uint32_t full = depth == 16 ? 65535 : 255;
  return Tip{std::move(id), side, side, depth, packed, [full](int, int) { return full; }};
}

namespace {

// PackBits of one row: runs of equal bytes, literals otherwise.
Bytes packBits(const Bytes& row) {
  // Example: 5 5 5 7 8 becomes 254 5 (a run of three), then 1 7 8 (two literals).
  Bytes out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      // A run of 2 to 128 bytes gives a header of 255 down to 129, which cannot be mistaken for a
      // literal header of 0 to 127.
      out.push_back(std::uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // The literal stretch ends just before two equal bytes, leaving them to start a run on the
    // next turn; the last byte of the row has no neighbour and is taken as it is.
    std::size_t lit = 1;
    while (i + lit < row.size() && lit < 128 && !(i + lit + 1 < row.size() && row[i + lit] == row[i + lit + 1])) ++lit;
    out.push_back(std::uint8_t(lit - 1));
    out.insert(out.end(), row.begin() + std::ptrdiff_t(i), row.begin() + std::ptrdiff_t(i + lit));
    i += lit;
  }
  return out;
}

}  // namespace

Bytes tipData(const Tip& tip) {
  ByteWriter w;
  w.u16(std::uint32_t(tip.depth));
  w.u8(tip.packed ? 1 : 0);
  std::vector<Bytes> rows;
  for (int y = 0; y < tip.height; ++y) {
    Bytes row;
    for (int x = 0; x < tip.width; ++x) {
      const std::uint32_t s = tip.sample(x, y);
      // Packing later works on these bytes, not on samples, so 16-bit rows are split high byte
      // first before packBits sees them.
      if (tip.depth == 16) row.push_back(std::uint8_t(s >> 8));
      row.push_back(std::uint8_t(s));
    }
    rows.push_back(tip.packed ? packBits(row) : row);
  }
  // All row lengths come before the first row, which is why the rows are collected first. Each
  // packed length has to fit 16 bits.
  if (tip.packed)
    for (const Bytes& r : rows) w.u16(std::uint32_t(r.size()));
  for (const Bytes& r : rows) w.raw(r);
  return w.bytes;
}

Bytes abrOld(int version, const std::vector<OldBrush>& brushes) {
  ByteWriter w;
  w.u16(std::uint32_t(version));
  w.u16(std::uint32_t(brushes.size()));
  for (const OldBrush& b : brushes) {
    ByteWriter d;
    if (b.type == 1 || b.type == 2) {
      // Both known types share this start; the name follows for version 2 alone, so version 1
      // brushes lose whatever name they were given.
      d.u32(0);
      d.u16(std::uint32_t(b.spacing));
      if (version == 2) d.utf16(b.name);
    }
    if (b.type == 1) {
      d.u16(std::uint32_t(b.diameter));
      d.u16(std::uint32_t(b.roundness));
      // Going through int16 keeps a negative angle as two's complement: -30 is stored as 65506.
      d.u16(std::uint32_t(std::uint16_t(std::int16_t(b.angle))));
      d.u16(std::uint32_t(b.hardness));
    } else if (b.type == 2) {
      d.u8(1);
      for (int i = 0; i < 4; ++i) d.u16(0);
      // The bounds start at zero, and height comes before width.
      d.u32(0), d.u32(0), d.u32(std::uint32_t(b.tip.height)), d.u32(std::uint32_t(b.tip.width));
      d.raw(tipData(b.tip));
    } else {
      // An unknown type still gets a body with a correct length, so a reader can step over it to
      // the next brush.
      d.u32(7);
    }
    w.u16(std::uint32_t(b.type));
    w.u32(std::uint32_t(d.bytes.size()));
    w.raw(d.bytes);
  }
  return w.bytes;
}

namespace {

void unitFloat(ByteWriter& w, const std::string& key, const std::string& unit, double v) {
  w.key(key);
  w.raw("UntF");
  w.raw(unit);
  w.f64(v);
}

Bytes descriptor(const std::vector<Preset>& presets) {
  ByteWriter w;
  w.u32(16);
  w.utf16("");
  w.key("null");
  w.u32(1);
  w.key("Brsh");
  w.raw("VlLs");
  w.u32(std::uint32_t(presets.size()));
  for (const Preset& p : presets) {
    w.raw("Objc");
    w.utf16("");
    w.key("brushPreset");
    // The item count must match what follows: the name, the tip object and one item per flag.
    w.u32(std::uint32_t(2 + p.flags.size()));
    w.key("Nm  ");
    w.raw("TEXT");
    w.utf16(p.name);
    w.key("Brsh");
    w.raw("Objc");
    w.utf16("");
    // A given class wins, even over a tip id; otherwise the id decides between sampled and
    // computed.
    const std::string cls = !p.tipClass.empty() ? p.tipClass : p.tipId.empty() ? "computedBrush" : "sampledBrush";
    w.key(cls);
    // Five measures, and a sixth item when the tip id is written below.
    w.u32(p.tipId.empty() ? 5 : 6);
    unitFloat(w, "Dmtr", "#Pxl", p.diameter);
    unitFloat(w, "Hrdn", "#Prc", p.hardness);
    unitFloat(w, "Angl", "#Ang", p.angle);
    unitFloat(w, "Rndn", "#Prc", p.roundness);
    unitFloat(w, "Spcn", "#Prc", p.spacing);
    if (!p.tipId.empty()) {
      w.key("sampledData");
      w.raw("TEXT");
      w.utf16(p.tipId);
    }
    for (const auto& [key, on] : p.flags) {
      w.key(key);
      w.raw("bool");
      w.u8(on ? 1 : 0);
    }
  }
  return w.bytes;
}

}  // namespace

Bytes abrNew(const std::vector<Tip>& tips, const std::vector<Preset>& presets, int version, int subversion) {
  ByteWriter w;
  w.u16(std::uint32_t(version));
  w.u16(std::uint32_t(subversion));
  ByteWriter samp;
  for (const Tip& t : tips) {
    ByteWriter item;
    item.u8(std::uint32_t(t.id.size()));
    item.raw(t.id);
    // The zero filler between id and bounds depends on the sub-version: 10 bytes for 1, 264 for
    // every other value.
    item.raw(Bytes(subversion == 1 ? 10 : 264, 0));
    item.u32(0), item.u32(0), item.u32(std::uint32_t(t.height)), item.u32(std::uint32_t(t.width));
    item.raw(tipData(t));
    // The length leaves out the padding that follows. An item of 41 bytes ends at 45 with its
    // length word, and three zeros bring the block to 48.
    samp.u32(std::uint32_t(item.bytes.size()));
    samp.raw(item.bytes);
    while (samp.bytes.size() % 4) samp.u8(0);
  }
  w.raw("8BIMsamp");
  w.u32(std::uint32_t(samp.bytes.size()));
  w.raw(samp.bytes);
  // Without presets the whole block is left out, rather than written with an empty list.
  if (!presets.empty()) {
    const Bytes desc = descriptor(presets);
    w.raw("8BIMdesc");
    w.u32(std::uint32_t(desc.size()));
    w.raw(desc);
  }
  return w.bytes;
}

namespace {

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The text is copied before SQLite's buffer is freed, so the exception owns its message.
    const std::string text = message ? message : "sqlite error";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

QByteArray discPng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QRectF(0, 0, side, side));
  // Painting has to end before the image is saved.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> sutTipPng(int side) {
  const QByteArray png = discPng(side);
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

void writeSut(const std::string& path, const std::vector<SutBrush>& brushes, SutTwist twist) {
  // An old file at this path would be opened as it is, and creating its tables again would fail.
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot make " + path);
  exec(db, "CREATE TABLE Manager (_PW_ID INTEGER PRIMARY KEY, ToolType INTEGER)");
  // Rows go into NodeRows because SQLite does not insert into a plain view; selecting from Node
  // gives the same columns either way.
  if (twist == SutTwist::nodeIsView) {
    exec(db, "CREATE TABLE NodeRows (_PW_ID INTEGER PRIMARY KEY, NodeName TEXT, NodeVariantID INTEGER)");
    exec(db, "CREATE VIEW Node AS SELECT * FROM NodeRows");
  } else {
    exec(db, "CREATE TABLE Node (_PW_ID INTEGER PRIMARY KEY, NodeName TEXT, NodeVariantID INTEGER)");
  }
  exec(db, "CREATE TABLE Variant (VariantID INTEGER PRIMARY KEY, BrushSize REAL, BrushInterval REAL, BrushHardness "
           "REAL, BrushRotation REAL, BrushFlatten REAL, BrushPatternMaterial INTEGER)");
  exec(db, "CREATE TABLE MaterialFile (_PW_ID INTEGER PRIMARY KEY, FileData BLOB)");
  if (twist == SutTwist::withTrigger)
    exec(db, "CREATE TRIGGER grow AFTER INSERT ON Manager BEGIN INSERT INTO Manager (ToolType) VALUES (1); END");
  sqlite3_stmt* node = nullptr;
  sqlite3_stmt* variant = nullptr;
  sqlite3_stmt* material = nullptr;
  sqlite3_prepare_v2(db, twist == SutTwist::nodeIsView ? "INSERT INTO NodeRows VALUES (?, ?, ?)" : "INSERT INTO Node VALUES (?, ?, ?)",
                     -1, &node, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO Variant VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &variant, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO MaterialFile VALUES (?, ?)", -1, &material, nullptr);
  // One id links the three tables: the node's variant, the variant's key and the material it
  // points to.
  int id = 1;
  for (const SutBrush& b : brushes) {
    sqlite3_bind_int(node, 1, id);
    sqlite3_bind_text(node, 2, b.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(node, 3, id);
    sqlite3_step(node);
    sqlite3_reset(node);
    sqlite3_bind_int(variant, 1, id);
    sqlite3_bind_double(variant, 2, b.size);
    sqlite3_bind_double(variant, 3, b.interval);
    sqlite3_bind_double(variant, 4, b.hardness);
    sqlite3_bind_double(variant, 5, b.rotation);
    sqlite3_bind_double(variant, 6, b.flatten);
    if (b.tipSide > 0) {
      sqlite3_bind_int(variant, 7, id);
      // The picture inside a container of its own, as materials keep it.
      QByteArray blob("MATERIAL-HEADER-");
      blob += discPng(b.tipSide);
      blob += QByteArray("-TRAILER");
      sqlite3_bind_int(material, 1, id);
      // SQLITE_TRANSIENT makes SQLite copy the bytes, as blob is gone at the end of this block
      // while the binding outlives it.
      sqlite3_bind_blob(material, 2, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
      sqlite3_step(material);
      sqlite3_reset(material);
    } else {
      // Resetting a statement keeps its bindings, so without this a brush with no tip would
      // inherit the material id of the one before.
      sqlite3_bind_null(variant, 7);
    }
    sqlite3_step(variant);
    sqlite3_reset(variant);
    ++id;
  }
  // Statements are finalized first, since sqlite3_close refuses a connection that still has some.
  sqlite3_finalize(node);
  sqlite3_finalize(variant);
  sqlite3_finalize(material);
  sqlite3_close(db);
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace quvrel::fixtures
