/*
 * Keeps one process-wide registry of the bundled and hand-made families and answers from it which
 * fonts can be offered and which one a text is drawn in. The registry is built by the first call
 * that needs it, which registers the bundled files with QFontDatabase, so the graphical
 * application has to exist by then. Resolved names are cached; adding or removing a hand-made
 * family empties that cache and raises the generation, by which the layouter tells outdated
 * layouts and outlines apart.
 */
#include "lettering/text/lettering_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace quvrel::engine::lettering_fonts {

namespace {

// The order the faces are offered in; files of other families follow in the order found.
constexpr const char* kPreferredOrder[] = {"Comic Neue", "Bangers", "Patrick Hand"};

struct Registry {
  std::mutex mutex;
  QStringList bundled;
  QStringList handMade;
  std::unordered_map<std::string, QString> resolved;
};

// Built once, even when several threads ask first, and never destroyed, so it stays usable while
// other statics are torn down at exit.
Registry& registry() {
  static Registry* r = [] {
    auto* made = new Registry;
    QStringList found;
    QDirIterator it(QStringLiteral(":/lettering-fonts"), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    // Directory order is not guaranteed; sorting keeps the order of the remaining families the
    // same from run to run.
    files.sort();
    for (const QString& file : files) {
      const int id = QFontDatabase::addApplicationFont(file);
      if (id < 0) continue;
      for (const QString& family : QFontDatabase::applicationFontFamilies(id))
        if (!found.contains(family)) found << family;
    }
    // Taking each preferred name out of the found ones leaves only the others to append, so no
    // family is listed twice.
    for (const char* name : kPreferredOrder)
      if (found.removeAll(QString::fromLatin1(name)) > 0) made->bundled << QString::fromLatin1(name);
    made->bundled << found;
    return made;
  }();
  return *r;
}

}  // namespace

bool fontSystemReady() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QStringList bundledFamilies() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.bundled;
}

namespace {

// Atomic, so generation() can be read without the registry's mutex.
std::atomic<unsigned> changes{0};

// The families the application registers built hand-made fonts under to show their names in their
// own letters ("hand-<id>-<n>"): not lettering fonts of their own.
bool isShowcaseFamily(const QString& family) {
  static const QRegularExpression pattern(QStringLiteral("^hand-[A-Za-z0-9._-]+-[0-9]+$"));
  return pattern.match(family).hasMatch();
}

}  // namespace

void addHandMade(const QString& family) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (family.isEmpty()) return;
  if (!r.handMade.contains(family)) r.handMade << family;
  // A name cached as falling back to a bundled face may exist from now on, so every answer is
  // worked out again.
  r.resolved.clear();
  ++changes;
}

void removeHandMade(const QString& family) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.handMade.removeAll(family);
  r.resolved.clear();
  ++changes;
}

unsigned generation() { return changes.load(); }

QStringList handMadeFamilies() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.handMade;
}

std::vector<FontInfo> fontList() {
  if (!fontSystemReady()) return {};
  Registry& r = registry();
  QStringList bundled, handMade;
  {
    // The lists are copied so that the lock is not held during the font database queries below.
    std::lock_guard lock(r.mutex);
    bundled = r.bundled;
    handMade = r.handMade;
  }
  std::vector<FontInfo> out;
  for (const QString& f : handMade) out.push_back({f.toStdString(), false, true});
  for (const QString& f : bundled) out.push_back({f.toStdString(), false, false});
  for (const QString& f : QFontDatabase::families()) {
    if (bundled.contains(f) || handMade.contains(f) || QFontDatabase::isPrivateFamily(f) || isShowcaseFamily(f))
      continue;
    out.push_back({f.toStdString(), true, false});
  }
  return out;
}

QString resolvedFamily(const std::string& family) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    if (auto it = r.resolved.find(family); it != r.resolved.end()) return it->second;
  }
  const QString asked = QString::fromStdString(family);
  QString chosen;
  if (!asked.isEmpty() && QFontDatabase::hasFamily(asked)) {
    chosen = asked;
  } else {
    std::lock_guard lock(r.mutex);
    chosen = r.bundled.isEmpty() ? QFontInfo(QFont()).family() : r.bundled.first();
  }
  std::lock_guard lock(r.mutex);
  // Bounds the cache: once it holds 257 names, the next new one empties it first.
  if (r.resolved.size() > 256) r.resolved.clear();
  r.resolved.emplace(family, chosen);
  return chosen;
}

}  // namespace quvrel::engine::lettering_fonts
