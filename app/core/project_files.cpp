/*
 * Makes file names and paths for projects, and describes a project for the log and the recent
 * list. A title passes through sanitiseFileName to become a legal name, and uniqueProjectPath then
 * numbers the full path if something is already there. Both slash kinds count as separators
 * wherever a path is split here, whatever the platform.
 */
#include "core/project_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "base/clock.h"
#include "core/journal.h"
#include "core/paths.h"

namespace quvrel {

namespace {

bool isForbiddenInFileName(QChar c) {
  static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
  return c.unicode() < 32 || forbidden.contains(c);
}

// Windows drops dots and blanks at the end of a name, so a name ending in them would not be the
// one found on disk.
QString dropTrailingDotsAndBlanks(QString text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QLatin1Char('.') || text[end - 1].isSpace())) --end;
  text.truncate(end);
  return text;
}

// Windows opens a device instead of a file for these names, whatever the extension.
bool isReservedDeviceName(const QString& name) {
  static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
  // The stem ends at the first dot, not the last: "nul.tar.gz" is tested as "nul" and is reserved.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  const QString stem = (dot < 0 ? name : name.left(dot)).trimmed();
  return reserved.match(stem).hasMatch();
}

}  // namespace

QString projectExtension() { return engineProjectExtension(); }

QString sanitiseFileName(const QString& title, const QString& extension) {
  QString kept;
  kept.reserve(title.size());
  // Removal comes before folding, so "a : b" first becomes "a", two blanks and "b", then "a b". A
  // tab is a control character and is removed here, not folded: the words around it join.
  for (QChar c : title.trimmed()) {
    if (!isForbiddenInFileName(c)) kept.append(c);
  }
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString name = dropTrailingDotsAndBlanks(kept.replace(blanks, QStringLiteral(" ")).trimmed());
  if (name.isEmpty()) name = QStringLiteral("Quvrel");
  if (name.size() > projectFileNameLimit) {
    qsizetype cut = projectFileNameLimit;
    // Never keep half of a surrogate pair.
    if (name[cut - 1].isHighSurrogate()) --cut;
    // The cut can leave a blank or dot at the new end, so the ending is trimmed again.
    name = dropTrailingDotsAndBlanks(name.left(cut).trimmed());
    if (name.isEmpty()) name = QStringLiteral("Quvrel");
  }
  // Tested on the finished stem, since removing characters can produce a reserved name: "C:ON" has
  // become "CON" by now and gets the prefix.
  if (isReservedDeviceName(name)) name.prepend(QLatin1Char('_'));
  return name + QLatin1Char('.') + extension;
}

QString sanitiseFileName(const QString& title) { return sanitiseFileName(title, projectExtension()); }

QString uniqueProjectPath(const QString& path) {
  if (!QFileInfo::exists(path)) return path;
  const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
  qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot before the name belongs to a folder. In "/my.dir/fox" the name starts at 8 and the last
  // dot is at 3, so the number goes to the end: "/my.dir/fox (2)".
  if (dot < nameStart) dot = path.size();
  const QString stem = path.left(dot);
  const QString tail = path.mid(dot);
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(tail);
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

QString projectsFolder() {
  const auto& chosen = AppPreferences::instance().values().projectFolder;
  // A preference of blanks alone counts as unset; a leading "~" is allowed.
  if (chosen && !chosen->trimmed().isEmpty()) return expandHome(*chosen);
  const QString documents = documentsDir();
  if (!documents.isEmpty()) return joinPath(documents, QStringLiteral("Quvrel"));
  Journal::instance().warn(QStringLiteral("projects.documents"), QStringLiteral("the Documents folder is not available"));
  return joinPath(appSupportDir(), QStringLiteral("Quvrel"));
}

QString withProjectExtension(const QString& path, const QString& extension) {
  const QString dotted = QLatin1Char('.') + extension;
  if (path.toLower().endsWith(dotted.toLower())) return path;
  return path + dotted;
}

QString fileNameOfPath(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  // Without a separator slash is -1, so the whole text is returned; a path ending in a separator
  // gives an empty name.
  return path.mid(slash + 1);
}

QString sheetPngFileName(const QDateTime& local, int microsecond) {
  QString stamp = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The stamp already has the milliseconds, so only the remainder is added, padded to three
  // digits: 123045 adds "045".
  if (microsecond % 1000 != 0) stamp += QStringLiteral("%1").arg(microsecond % 1000, 3, 10, QLatin1Char('0'));
  // A colon is not allowed in Windows file names.
  stamp.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
  return QStringLiteral("quvrel-") + stamp + QStringLiteral(".png");
}

QString projectLogLine(const QString& event, const ProjectInfo& info) {
  return QStringLiteral("%1 %2 %3 (%4 pages)").arg(event, info.kind, fileNameOfPath(info.path)).arg(info.pages.size());
}

RecentProject recentEntryFor(const ProjectInfo& info) {
  RecentProject entry;
  entry.path = info.path;
  entry.title = info.title;
  // Covers are left out, unlike in projectLogLine: ten pages and a cover give 10 here and 11 in
  // the log.
  entry.pages = int(std::count_if(info.pages.begin(), info.pages.end(), [](const PageInfo& p) { return !p.cover; }));
  entry.widthMm = info.format.width;
  entry.heightMm = info.format.height;
  entry.opened = appClock().nowLocal();
  entry.drawing = info.kind == QLatin1String("drawing");
  return entry;
}

}  // namespace quvrel
