/*
 * Turns a brush database into a BrushFileScan, taking each brush's numbers from a joined query and
 * its tip from a PNG picture embedded in a blob. readSut opens the file through openLocked, checks
 * the schema, then walks the brush rows, running a second prepared statement for a row that names
 * a material. The blob goes through pngInside to decodeTip, and one TipBudget is shared by the
 * tips of a file. A missing tip becomes a note on its brush, while a damaged database or an
 * undecodable picture fails the whole read.
 */
#include "brush/import/sut_reader.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr const char* kCorrupt = errors::kBrushFileCorrupt;

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// A file URI for the path: the characters a URI gives a meaning are escaped.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  static const char* hex = "0123456789ABCDEF";
  // Bytes are taken as unsigned so that UTF-8 above 0x7F is escaped too and the shifts index the
  // hex table correctly. For example "a b#.sut" gives "file:a%20b%23.sut?immutable=1"; an
  // unescaped "#" or "?" would end the path early.
  for (unsigned char c : path) {
    if (c == '?' || c == '#' || c == '%' || c < 0x21 || c >= 0x7F) {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else if (c == '\\') {
      uri += '/';
    } else {
      uri += char(c);
    }
  }
  // immutable=1 makes SQLite skip locking and change detection, so the file must not be altered
  // while it is open.
  return uri + "?immutable=1";
}

Db openLocked(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(fileUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  // SQLite may hand back a handle even when opening fails, so ownership is taken before the result
  // is checked.
  Db db(raw);
  if (rc != SQLITE_OK) brushFileError(errors::kBrushFileIo, "the brush file cannot be opened");
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  // Caps a single string, blob or row at 64 MiB; the zero below makes any ATTACH fail.
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
  sqlite3_limit(db.get(), SQLITE_LIMIT_ATTACHED, 0);
  return db;
}

// Opening does not yet check the content, so a file that is no database first shows up here. Other
// failures, such as a missing column, are reported as corrupt.
Stmt prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_NOTADB) brushFileError(errors::kBrushFileNotRecognised, "not a database");
    if (code == SQLITE_CORRUPT) brushFileError(kCorrupt, "the database is damaged");
    brushFileError(kCorrupt, "the brush tables lack what the engine reads");
  }
  return Stmt(raw);
}

// Steps a statement: true for a row, false at its end; a damaged file fails.
bool step(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  if (rc == SQLITE_NOTADB) brushFileError(errors::kBrushFileNotRecognised, "not a database");
  brushFileError(kCorrupt, "the database is damaged");
}

// NULL, text and blob cells give the fallback, as do infinities, so the clamps in readSut work on
// finite values.
double number(sqlite3_stmt* s, int column, double fallback) {
  const int type = sqlite3_column_type(s, column);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return fallback;
  const double v = sqlite3_column_double(s, column);
  return std::isfinite(v) ? v : fallback;
}

std::string text(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_TEXT) return {};
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p ? std::string(p, std::size_t(sqlite3_column_bytes(s, column))) : std::string();
}

// The PNG stream inside a material's data: from its signature to the end of its IEND chunk.
QByteArray pngInside(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::uint8_t* end = data + size;
  const std::uint8_t* start = std::search(data, end, signature, signature + 8);
  if (start == end) return {};
  static const char iend[4] = {'I', 'E', 'N', 'D'};
  // The chunk ends 8 bytes after its tag starts: 4 for the tag and 4 for the checksum. A stream
  // cut short of that counts as no picture.
  const std::uint8_t* tail = std::search(start + 8, end, iend, iend + 4);
  if (tail == end || end - tail < 8) return {};
  // This copies the bytes, since SQLite's blob pointer dies when the statement is next stepped or
  // reset.
  return QByteArray(reinterpret_cast<const char*>(start), qsizetype(tail + 8 - start));
}

std::shared_ptr<const TipImage> decodeTip(const QByteArray& png, TipBudget& budget) {
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  reader.setAutoTransform(false);
  // Qt takes the limit in whole mebibytes; the added one makes up for the division rounding down.
  reader.setAllocationLimit(int(brushfile::kMaxTipBytes / (1024 * 1024)) + 1);
  // The size comes from the header, so the budget is asked before any pixels are decoded.
  const QSize size = reader.size();
  if (!size.isValid()) brushFileError(kCorrupt, "a tip picture cannot be read");
  budget.admit(size.width(), size.height(), 4);
  QImage image;
  if (!reader.read(&image)) brushFileError(kCorrupt, "a tip picture cannot be read");
  if (image.size() != size) brushFileError(kCorrupt, "a tip picture is not the size it says");
  // Coverage is the ink of the picture: its alpha where it has one, else its darkness.
  const bool alpha = image.hasAlphaChannel();
  image = image.convertToFormat(alpha ? QImage::Format_Alpha8 : QImage::Format_Grayscale8);
  std::vector<std::uint8_t> coverage(std::size_t(image.width()) * image.height());
  // Rows are copied one at a time because QImage pads its scan lines. Without alpha, black (0)
  // becomes full coverage 255 and white (255) becomes 0.
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    std::uint8_t* out = coverage.data() + std::size_t(y) * image.width();
    if (alpha) std::copy_n(row, image.width(), out);
    else std::transform(row, row + image.width(), out, [](uchar v) { return std::uint8_t(255 - v); });
  }
  return keptTip(coverage, image.width(), image.height());
}

}  // namespace

// The sixteen bytes include the zero that ends the header string. Any SQLite database passes; the
// table check in readSut tells brush files apart.
bool looksLikeSut(std::span<const std::uint8_t> head) {
  return head.size() >= 16 && std::memcmp(head.data(), "SQLite format 3\0", 16) == 0;
}

BrushFileScan readSut(const std::string& path, const std::string& setName) {
  Db db = openLocked(path);
  {
    // Views and triggers run SQL that the file wrote: a brush file has no business holding them.
    Stmt schema = prepare(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type IN ('view', 'trigger')");
    if (step(schema.get()) && sqlite3_column_int64(schema.get(), 0) > 0)
      brushFileError(kCorrupt, "the file holds views or triggers");
    Stmt tables = prepare(db.get(),
                          "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('Node', 'Variant', "
                          "'MaterialFile')");
    if (!step(tables.get()) || sqlite3_column_int64(tables.get(), 0) != 3)
      brushFileError(errors::kBrushFileNotRecognised, "the database holds no brushes");
  }
  // The inner join drops nodes without a matching variant, and the ordering keeps the brushes, and
  // the numbers in made-up names, repeatable.
  Stmt brushes = prepare(db.get(),
                         "SELECT Node.NodeName, Variant.BrushSize, Variant.BrushInterval, Variant.BrushHardness, "
                         "Variant.BrushRotation, Variant.BrushFlatten, Variant.BrushPatternMaterial FROM Node JOIN "
                         "Variant ON Variant.VariantID = Node.NodeVariantID ORDER BY Node._PW_ID");
  Stmt material = prepare(db.get(), "SELECT FileData FROM MaterialFile WHERE _PW_ID = ?1");
  BrushFileScan scan;
  TipBudget budget;
  while (step(brushes.get())) {
    if (scan.brushes.size() >= brushfile::kMaxBrushes) brushFileError(kCorrupt, "too many brushes");
    ReadBrush brush;
    brush.name = cleanName(text(brushes.get(), 0));
    if (brush.name.empty()) brush.name = (setName.empty() ? "Brush" : setName) + " " + std::to_string(scan.brushes.size() + 1);
    brush.diameter = float(std::clamp(number(brushes.get(), 1, 30), 1.0, double(brushfile::kMaxTipSide)));
    // Percent becomes a fraction with a floor above zero: 25 gives 0.25, 0 gives 0.01 and 1500 is
    // held at 10.
    brush.spacing = float(std::clamp(number(brushes.get(), 2, 25) / 100.0, 0.01, 10.0));
    brush.hardness = float(std::clamp(number(brushes.get(), 3, 100) / 100.0, 0.0, 1.0));
    // fmod keeps the sign, so 725 gives 5 and -450 gives -90.
    brush.angle = float(std::fmod(number(brushes.get(), 4, 0), 360.0));
    brush.roundness = float(std::clamp(number(brushes.get(), 5, 100) / 100.0, 0.01, 1.0));
    if (sqlite3_column_type(brushes.get(), 6) == SQLITE_INTEGER) {
      // A statement that has been stepped must be reset before it can be bound again.
      sqlite3_reset(material.get());
      sqlite3_bind_int64(material.get(), 1, sqlite3_column_int64(brushes.get(), 6));
      if (step(material.get()) && sqlite3_column_type(material.get(), 0) == SQLITE_BLOB) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(material.get(), 0));
        const QByteArray png = pngInside(data, std::size_t(sqlite3_column_bytes(material.get(), 0)));
        if (png.isEmpty()) addNote(brush.notes, "tip_missing");
        else brush.tip = decodeTip(png, budget);
        if (!png.isEmpty() && !brush.tip) addNote(brush.notes, "tip_blank");
      } else {
        addNote(brush.notes, "tip_missing");
      }
    }
    scan.brushes.push_back(std::move(brush));
  }
  if (scan.brushes.empty()) brushFileError(errors::kBrushFileEmpty, "the file holds no brush");
  scan.kind = "clip_studio";
  scan.setName = setName;
  return scan;
}

}  // namespace quvrel::engine
