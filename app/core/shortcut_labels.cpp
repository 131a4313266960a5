/*
 * Turns a shortcut text into labels in the interface language by splitting it at "+" and looking
 * up each part.
 */
#include "core/shortcut_labels.h"

namespace quvrel {

namespace {

// An application-table text, or the fallback when the table has none.
QString applicationTextOr(const UiText& texts, const QString& key, const QString& fallback) {
  // A text equal to its own key counts as missing, like an empty one, so the raw key is not shown
  // as a label.
  const QString text = texts.text(key);
  return text.isEmpty() || text == key ? fallback : text;
}

// Matching is exact and case-sensitive; a part not named here, such as "Z", comes back unchanged.
QString keyPartLabel(const QString& part, const UiText& texts) {
  if (part == QLatin1String("Ctrl")) return applicationTextOr(texts, QStringLiteral("key_ctrl"), part);
  if (part == QLatin1String("Shift")) return applicationTextOr(texts, QStringLiteral("key_shift"), part);
  if (part == QLatin1String("Esc")) return applicationTextOr(texts, QStringLiteral("key_escape"), part);
  if (part == QLatin1String("Del")) return applicationTextOr(texts, QStringLiteral("key_delete"), part);
  if (part == QLatin1String("Space")) return texts.textOr(QStringLiteral("key_space"), QStringLiteral("Espace"));
  if (part == QLatin1String("Wheel")) return texts.textOr(QStringLiteral("key_wheel"), QStringLiteral("molette"));
  return part;
}

}  // namespace

QStringList shortcutKeyParts(const QString& shortcut, const UiText& texts) {
  // Splitting a lone "+" would give two empty parts instead of the key itself.
  if (shortcut == QLatin1String("+")) return {shortcut};
  QStringList parts;
  for (const QString& part : shortcut.split(QLatin1Char('+'))) parts << keyPartLabel(part, texts);
  return parts;
}

QString shortcutLabel(const QString& shortcut, const UiText& texts) {
  return shortcutKeyParts(shortcut, texts).join(QLatin1Char('+'));
}

}  // namespace quvrel
