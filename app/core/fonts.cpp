/*
 * Registers the font files found under :/fonts on the first call and keeps their distinct family
 * names for later calls.
 */
#include "core/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace quvrel {

QStringList registerBundledFonts() {
  static QStringList families = [] {
    QStringList out;
    QDirIterator it(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const int id = QFontDatabase::addApplicationFont(it.next());
      // A file the font database refuses is skipped; the others still load.
      if (id < 0) continue;
      for (const QString& family : QFontDatabase::applicationFontFamilies(id))
        if (!out.contains(family)) out << family;
    }
    return out;
  }();
  return families;
}

}  // namespace quvrel
