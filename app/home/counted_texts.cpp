/*
 * Chooses a text key by count and passes the count in as n: a count of 1 with the stem pages looks
 * up pages_one, while 0 or 48 looks up pages_other.
 */
#include "home/counted_texts.h"

#include "core/ui_text.h"

namespace quvrel {

namespace {
QString countText(const UiText& texts, const QString& stem, int n) {
  return texts.text(stem + (n == 1 ? QStringLiteral("_one") : QStringLiteral("_other")), {{QStringLiteral("n"), n}});
}
}  // namespace

QString pagesCountText(const UiText& texts, int n) { return countText(texts, QStringLiteral("pages"), n); }
QString panelsCountText(const UiText& texts, int n) { return countText(texts, QStringLiteral("panels"), n); }
QString sheetsCountText(const UiText& texts, int n) { return countText(texts, QStringLiteral("sheets"), n); }

}  // namespace quvrel
