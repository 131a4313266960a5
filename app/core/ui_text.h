#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

#include <QCoroTask>

namespace quvrel {

// Named placeholder values, applied in the order given.
using Placeholders = std::vector<std::pair<QString, QVariant>>;

// The text tables of one language: the application table (read by text(), whose fallback is
// the key) and the drawing table (read by textOr(), whose callers give the French text).
class UiText {
 public:
  UiText() = default;
  UiText(QString language, QHash<QString, QString> drawing, QHash<QString, QString> application);

  // Loads "assets/i18n/dessin.<code>.json" and "assets/i18n/app.<code>.json" for the locale's
  // language, or English when it is not one of the five. Throws when a table is missing, is not
  // JSON or is not an object.
  static UiText load(const QLocale& locale);
  static QCoro::Task<UiText> loadAsync(QLocale locale);

  const QString& language() const { return language_; }

  QString text(const QString& key, const Placeholders& values = {}) const;
  QString textOr(const QString& key, const QString& fallback, const Placeholders& values = {}) const;

  static QString fillPlaceholders(QString text, const Placeholders& values);

  // The table's code for a locale: one of supportedLanguages(), else "en".
  static QString languageCodeFor(const QLocale& locale);
  static const QStringList& supportedLanguages();

 private:
  QString language_ = QStringLiteral("fr");
  QHash<QString, QString> drawing_;
  QHash<QString, QString> application_;
};

// The locale the preference "language" asks for: the system's first preferred one for "system".
QLocale appLocale(const QString& languagePreference);
QLocale appLocale();

// A change of the preference "language" while running. When the preference differs from the
// value last applied, remembers it and loads the tables of its locale; answers them (and makes
// their code the current language) only when their language differs from currentCode, so that
// "system" on a French system followed by "fr" changes nothing. Throws what UiText::load throws.
std::optional<UiText> textsForLanguageChange(QString& lastApplied, const QString& preference,
                                             const QString& currentCode);

// The language code of the tables in use, for the bug report's header.
QString currentLanguage();
void setCurrentLanguage(const QString& code);

// The text of a key of the application table when it has a non-empty one, else `otherwise`.
QString tableTextOr(const UiText& texts, const QString& key, const QString& otherwise);

}  // namespace quvrel
