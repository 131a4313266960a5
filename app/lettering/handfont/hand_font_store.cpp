/*
 * Guards and runs the calls on hand-made fonts in one folder, and puts built fonts into Qt's font
 * database. An id passes checkHandFontId before read, save, build and remove hand it to the
 * engine, and newId checks the id that comes back. intoInterface reads and renames a built file on
 * a worker, registers the bytes, then records the family in families_, which familyOf reads and
 * forget clears.
 */
#include "lettering/handfont/hand_font_store.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/journal.h"
#include "core/paths.h"
#include "lettering/handfont/font_family_name.h"

namespace quvrel {

namespace {

// Raised before every registration, for the whole run: no family name is ever used twice.
int familyCounter = 0;

// Tests the trimmed part before the first dot, in either case: "com1.old" gives "com1" and is
// refused, while "com10" passes because the anchored pattern takes a single digit.
bool isReservedDeviceName(const QString& id) {
  static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]|CONIN\\$|CONOUT\\$)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QString stem = id.section(u'.', 0, 0).trimmed();
  return reserved.match(stem).hasMatch();
}

// Takes the list by value so that accepted entries can be moved out of it; a refused entry is
// still whole when its id is logged.
QList<HandFontEntry> safeEntries(QList<HandFontEntry> entries) {
  QList<HandFontEntry> kept;
  for (HandFontEntry& e : entries) {
    if (isSafeHandFontId(e.id))
      kept << std::move(e);
    else
      Journal::instance().warn(QStringLiteral("handfont.list"), QStringLiteral("refused font id: \"%1\"").arg(e.id));
  }
  return kept;
}

}  // namespace

QString appSupportPathForHandFonts() { return appSupportDir(); }

QString handFontFilePath(const QString& folder, const QString& id) {
  return joinPath(folder, QStringLiteral("fonts"), id + QStringLiteral(".ttf"));
}

bool isSafeHandFontId(const QString& id) {
  // The length counts UTF-16 units, so a character outside the basic plane uses two of the 96.
  if (id.isEmpty() || id.size() > kMaxHandFontIdLength) return false;
  // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..".
  if (id == QLatin1String(".") || id.contains(QLatin1String(".."))) return false;
  for (QChar c : id) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    if (QStringView(u"/\\:*?\"<>|").contains(c)) return false;
  }
  if (id.endsWith(u'.') || id.endsWith(u' ') || id.startsWith(u' ')) return false;
  return !isReservedDeviceName(id);
}

void checkHandFontId(const QString& id) {
  if (!isSafeHandFontId(id)) throw AppError(QStringLiteral("refused font id: \"%1\"").arg(id));
}

bool isUsableHandFont(const HandFontEntry& entry) {
  if (!entry.built) return false;
  const QString name = entry.name.trimmed();
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char32_t code = name.at(i).isHighSurrogate() && i + 1 < name.size()
                              ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                              : char32_t(name.at(i).unicode());
    // A character above 0xFFFF takes two UTF-16 units, and both must be compared together and
    // skipped together. In "A" followed by an emoji, i is 1 at the pair, becomes 2 here, and the
    // loop then ends at size 3.
    const qsizetype width = code > 0xFFFF ? 2 : 1;
    const QString character = name.mid(i, width);
    i += width - 1;
    if (character.trimmed().isEmpty()) continue;
    if (!entry.text4.contains(character)) return false;
  }
  return true;
}

HandFontStore::HandFontStore(QString folder) : folder_(std::move(folder)) {}

HandFontStore& HandFontStore::instance() {
  // Made on the first call, which also fixes the folder, and not deleted afterwards, so no
  // destructor runs for it at exit.
  static HandFontStore* store = new HandFontStore(appSupportPathForHandFonts());
  return *store;
}

QList<TextPair> HandFontStore::glyphSet() { return engineHandFontGlyphSet(); }

QCoro::Task<QList<HandFontEntry>> HandFontStore::list() {
  auto listing = engineHandFontList(folder_);
  QList<HandFontEntry> entries = co_await std::move(listing);
  co_return safeEntries(std::move(entries));
}

QCoro::Task<HandFontSpec> HandFontStore::read(QString id) {
  checkHandFontId(id);
  auto reading = engineReadHandFont(folder_, id);
  co_return co_await std::move(reading);
}

QCoro::Task<> HandFontStore::save(QString id, HandFontSpec font) {
  checkHandFontId(id);
  auto saving = engineSaveHandFontSpec(folder_, id, font);
  co_await std::move(saving);
}

QCoro::Task<HandFontSaveResult> HandFontStore::build(QString id, HandFontSpec font) {
  checkHandFontId(id);
  auto building = engineBuildHandFont(folder_, id, font);
  co_return co_await std::move(building);
}

QCoro::Task<> HandFontStore::remove(QString id, QString name) {
  checkHandFontId(id);
  auto deleting = engineDeleteHandFont(folder_, id, name);
  co_await std::move(deleting);
  // Comes after the wait: when the engine's deletion throws, the family stays registered under the
  // id.
  forget(id);
}

QCoro::Task<QString> HandFontStore::newId(QString name) {
  auto making = engineHandFontFile(folder_, name, std::nullopt);
  const QString id = co_await std::move(making);
  checkHandFontId(id);
  co_return id;
}

QCoro::Task<> HandFontStore::loadAll() {
  auto loading = engineLoadHandFonts(folder_);
  co_await std::move(loading);
}

QCoro::Task<QImage> HandFontStore::preview(HandFontSpec font, QString phrase, double pixelSize, int width, int height,
                                           QColor ink) {
  // The ink travels as 0xAARRGGBB in a signed 32-bit integer; opaque black, 0xFF000000, is sent as
  // -16777216.
  auto rendering = engineHandFontSample(font, phrase, pixelSize, width, height, qint32(ink.rgba()));
  QByteArray pixels = co_await std::move(rendering);
  auto decoding = onWorker([pixels = std::move(pixels), width, height] { return decodeHandFontPreview(pixels, width, height); });
  co_return co_await std::move(decoding);
}

QCoro::Task<bool> HandFontStore::intoInterface(QString id, bool force) {
  if (!force && families_.contains(id)) co_return true;
  try {
    // Stands inside the try, so a refused id ends as a warning and false here, where the other
    // methods let the error reach their caller.
    checkHandFontId(id);
    const QString path = handFontFilePath(folder_, id);
    if (!QFileInfo::exists(path)) co_return false;
    // The number is taken before the wait below, so two registrations of one id that overlap still
    // get different names, such as "hand-fox-1" and "hand-fox-2".
    const QString family = QStringLiteral("hand-%1-%2").arg(id).arg(++familyCounter);
    auto reading = onWorker([path, family] {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read ") + path);
      if (file.size() > kMaxHandFontFileSize) throw FileSystemError(QStringLiteral("font file too large: ") + path);
      // The read itself is bounded too, so a file that grows after the size test cannot bring in
      // more than one byte above the limit.
      return fontWithFamilyName(file.read(kMaxHandFontFileSize + 1), family);
    });
    const QByteArray bytes = co_await std::move(reading);
    const int loaded = QFontDatabase::addApplicationFontFromData(bytes);
    if (loaded < 0) throw FormatException(QStringLiteral("the font database refused ") + path);
    if (!QFontDatabase::applicationFontFamilies(loaded).contains(family)) {
      // The data was accepted but the expected family is absent, so the registration is undone
      // before the failure is reported.
      QFontDatabase::removeApplicationFont(loaded);
      throw FormatException(QStringLiteral("the font database did not load the family ") + family);
    }
    // Written once the family is confirmed; a forced registration that fails before this leaves
    // the earlier family in the map.
    families_.insert(id, family);
    co_return true;
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.intoInterface"), errorText(std::current_exception()));
  }
  co_return false;
}

std::optional<QString> HandFontStore::familyOf(const QString& id) const {
  const auto it = families_.constFind(id);
  if (it == families_.constEnd()) return std::nullopt;
  return *it;
}

void HandFontStore::forget(const QString& id) { families_.remove(id); }

QImage decodeHandFontPreview(const QByteArray& pixels, int width, int height) {
  // A 3 × 2 preview must hold 24 bytes. Widening to qsizetype before multiplying keeps large sizes
  // from overflowing int.
  if (width <= 0 || height <= 0 || pixels.size() != qsizetype(width) * height * 4)
    throw FormatException(QStringLiteral("preview of %1 bytes for %2 × %3 pixels").arg(pixels.size()).arg(width).arg(height));
  QImage image(width, height, QImage::Format_RGBA8888);
  // Copied row by row through scanLine, so the image's own line stride is respected.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
  return image;
}

}  // namespace quvrel
