#include "cloud/cloud_paths.h"

#include <QRegularExpression>

namespace quvrel {

namespace {

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

qsizetype lastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (isSeparator(path[i])) return i;
  return -1;
}

bool isForbiddenInName(QChar c) {
  switch (c.unicode()) {
    case u'<': case u'>': case u':': case u'"': case u'/': case u'\\': case u'|': case u'?': case u'*':
      return true;
    default:
      return c.unicode() < 0x20;
  }
}

void chopTrailingDotsAndSpaces(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u' ')) --end;
  text.truncate(end);
}

// Windows opens the device, not a file, for these names, whatever the extension.
bool isReservedDeviceName(const QString& stem) {
  static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
  return reserved.match(stem).hasMatch();
}

}  // namespace

QString joinWindowsPath(const QString& first, const QString& second, const std::optional<QString>& third) {
  QString joined = first + u'\\' + second;
  if (third) joined += u'\\' + *third;
  return joined;
}

QString pathBaseName(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString replaceFileName(const QString& path, const QString& name) {
  const qsizetype at = lastSeparator(path);
  if (at < 0) return name;
  return path.left(at + 1) + name;
}

QString pathBaseNameWithoutExtension(const QString& path) {
  const QString base = pathBaseName(path);
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot <= 0) return base;
  return base.left(dot);
}

QString sanitizeFileName(const QString& text) {
  QString cleaned;
  cleaned.reserve(text.size());
  for (QChar c : text)
    if (!isForbiddenInName(c)) cleaned += c;
  cleaned = cleaned.simplified();
  chopTrailingDotsAndSpaces(cleaned);

  const qsizetype dot = cleaned.indexOf(u'.');
  const QString stem = (dot < 0 ? cleaned : cleaned.left(dot)).trimmed();
  if (isReservedDeviceName(stem)) cleaned.insert(stem.size(), u'_');

  if (cleaned.size() > kMaxFileNameLength) {
    cleaned.truncate(kMaxFileNameLength);
    if (cleaned.back().isHighSurrogate()) cleaned.chop(1);  // never half a character
    cleaned = cleaned.trimmed();
    // A cut can leave a trailing dot, which Windows drops from the name it creates.
    chopTrailingDotsAndSpaces(cleaned);
  }
  if (cleaned.isEmpty()) return QStringLiteral("Quvrel");
  return cleaned;
}

bool isCloudProjectId(const QString& text) {
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  return text.size() == 36 && uuid.match(text).hasMatch();
}

}  // namespace quvrel
