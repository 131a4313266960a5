#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

// The folder every hand-made font call names: the application-support folder. The engine keeps
// its drawings there; built fonts are "<folder>/fonts/<id>.ttf".
QString appSupportPathForHandFonts();
QString handFontFilePath(const QString& folder, const QString& id);

// Whether an id can name a file in the fonts folder on every desktop: not empty, at most
// kMaxHandFontIdLength long, no separator, "..", NUL or other control character, none of the
// characters Windows refuses in names, no reserved device name (CON, NUL, COM1, …, with or
// without an extension) and no trailing dot or space.
constexpr int kMaxHandFontIdLength = 96;
bool isSafeHandFontId(const QString& id);
// Throws an AppError that names the id when it is not safe.
void checkHandFontId(const QString& id);

// Whether a font can show its own name in its letters: it is built, its trimmed name is not
// empty, and every character of the name that is not blank is one of the font's characters.
bool isUsableHandFont(const HandFontEntry& entry);

// Built fonts larger than this are not read.
constexpr qint64 kMaxHandFontFileSize = 16 * 1024 * 1024;

// The artist's hand-made fonts in one folder: the engine's calls on them (each id checked before
// it is sent and when it comes back) and the registry of the families under which built fonts
// are known to the interface's font database.
class HandFontStore {
 public:
  explicit HandFontStore(QString folder);
  // The store of the application-support folder.
  static HandFontStore& instance();

  const QString& folder() const { return folder_; }

  // The glyph set the editor offers: (character, group) in order.
  static QList<TextPair> glyphSet();
  // The saved fonts; an entry whose id is not safe is left out and journalled ("handfont.list").
  QCoro::Task<QList<HandFontEntry>> list();
  QCoro::Task<HandFontSpec> read(QString id);
  QCoro::Task<> save(QString id, HandFontSpec font);
  QCoro::Task<HandFontSaveResult> build(QString id, HandFontSpec font);
  // Deletes the font and forgets its family.
  QCoro::Task<> remove(QString id, QString name);
  // A fresh id for a font of that name; refused when the engine's answer is not safe.
  QCoro::Task<QString> newId(QString name);
  // Every built font loaded by the engine for its own text rendering.
  QCoro::Task<> loadAll();
  // The phrase set in the font as drawn so far, on a transparent image of width × height pixels;
  // the engine's pixels are decoded off the UI thread.
  QCoro::Task<QImage> preview(HandFontSpec font, QString phrase, double pixelSize, int width, int height, QColor ink);

  // Registers the built font of the id with the font database under "hand-<id>-<n>", n a counter
  // of the whole run raised before every registration. Answers true when the id is registered
  // (at once when it already is, unless forced); false without a built file, and false with a
  // warning ("handfont.intoInterface") when the file cannot be read or loaded. A forced
  // registration leaves the previous family loaded.
  QCoro::Task<bool> intoInterface(QString id, bool force = false);
  std::optional<QString> familyOf(const QString& id) const;
  void forget(const QString& id);

 private:
  QString folder_;
  QHash<QString, QString> families_;
};

// The RGBA pixels of a preview, row by row from the top, as an image; throws FormatException
// when their count is not width × height × 4.
QImage decodeHandFontPreview(const QByteArray& pixels, int width, int height);

}  // namespace quvrel
