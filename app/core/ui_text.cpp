/*
 * Loads the two flat JSON text tables of a language from the resources and looks texts up in them.
 * A locale is first reduced to a supported code, which names both files; lookups then fall back to
 * the key or to the caller's text instead of failing. textsForLanguageChange runs that same path
 * when the preference changes. The code of the language in use is one process-wide string behind a
 * mutex, which setCurrentLanguage also copies into the environment.
 */
#include "core/ui_text.h"

#include <QFile>
#include <QMutex>

#include "core/app_preferences.h"
#include "base/errors.h"
#include "core/json_io.h"

namespace quvrel {

namespace {

// Only top-level string values are kept. A number or a nested object is skipped without an error,
// so its key later counts as missing.
QHash<QString, QString> loadTable(const QString& asset) {
  QFile file(asset);
  if (!file.open(QIODevice::ReadOnly))
    throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(asset, file.errorString()));
  const QByteArray bytes = file.readAll();
  OrderedJson parsed;
  try {
    parsed = OrderedJson::parse(bytes.constBegin(), bytes.constEnd());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(asset + QStringLiteral(": ") + QString::fromUtf8(e.what()), qint64(e.byte));
  }
  if (!parsed.is_object()) throw FormatException(asset + QStringLiteral(": not a JSON object"));
  QHash<QString, QString> table;
  for (auto it = parsed.begin(); it != parsed.end(); ++it)
    if (it->is_string()) table.insert(toQString(it.key()), toQString(it->get_ref<const std::string&>()));
  return table;
}

QMutex gLanguageMutex;
// Hands out a bare reference, so callers hold gLanguageMutex for as long as they use it.
QString& languageSlot() {
  static QString code = QStringLiteral("fr");
  return code;
}

}  // namespace

UiText::UiText(QString language, QHash<QString, QString> drawing, QHash<QString, QString> application)
    : language_(std::move(language)), drawing_(std::move(drawing)), application_(std::move(application)) {}

const QStringList& UiText::supportedLanguages() {
  static const QStringList codes{"fr", "en", "de", "es", "it"};
  return codes;
}

QString UiText::languageCodeFor(const QLocale& locale) {
  const QString code = QLocale::languageToCode(locale.language());
  // The region plays no part: de_AT gives "de", while pt_BR gives "pt", which is not in the list,
  // and so "en".
  return supportedLanguages().contains(code) ? code : QStringLiteral("en");
}

UiText UiText::load(const QLocale& locale) {
  const QString code = languageCodeFor(locale);
  const QString prefix = QStringLiteral(":/assets/i18n/");
  QHash<QString, QString> drawing = loadTable(prefix + QStringLiteral("dessin.") + code + QStringLiteral(".json"));
  QHash<QString, QString> application = loadTable(prefix + QStringLiteral("app.") + code + QStringLiteral(".json"));
  return UiText(code, std::move(drawing), std::move(application));
}

// Nothing here suspends: both files are read on the calling thread, and a failure reaches the
// caller when the task is awaited.
QCoro::Task<UiText> UiText::loadAsync(QLocale locale) { co_return load(locale); }

QString UiText::text(const QString& key, const Placeholders& values) const {
  auto it = application_.constFind(key);
  // An entry that is present but empty is returned empty; only an absent key falls back to itself.
  return fillPlaceholders(it != application_.constEnd() ? *it : key, values);
}

QString UiText::textOr(const QString& key, const QString& fallback, const Placeholders& values) const {
  auto it = drawing_.constFind(key);
  // Unlike text(), an empty entry counts as missing here and gives the fallback.
  return fillPlaceholders(it != drawing_.constEnd() && !it->isEmpty() ? *it : fallback, values);
}

QString UiText::fillPlaceholders(QString text, const Placeholders& values) {
  // Each pair works on the result of the one before, so a value can itself be filled in: "{a}"
  // with a = "{b}", then b = "x", gives "x". A name without a value stays in its braces.
  for (const auto& [name, value] : values)
    text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value.toString());
  return text;
}

QLocale appLocale(const QString& languagePreference) {
  if (languagePreference == QLatin1String("system")) {
    const QStringList preferred = QLocale::system().uiLanguages();
    return preferred.isEmpty() ? QLocale::system() : QLocale(preferred.first());
  }
  return QLocale(languagePreference);
}

QLocale appLocale() { return appLocale(AppPreferences::instance().values().language); }

std::optional<UiText> textsForLanguageChange(QString& lastApplied, const QString& preference,
                                             const QString& currentCode) {
  if (preference == lastApplied) return std::nullopt;
  // Stored before the load, so after a load that throws, the same preference is not tried again
  // until it changes.
  lastApplied = preference;
  UiText texts = UiText::load(appLocale(preference));
  if (texts.language() == currentCode) return std::nullopt;
  setCurrentLanguage(texts.language());
  return texts;
}

QString currentLanguage() {
  QMutexLocker lock(&gLanguageMutex);
  return languageSlot();
}

void setCurrentLanguage(const QString& code) {
  QMutexLocker lock(&gLanguageMutex);
  languageSlot() = code;
  // The engine hyphenates lettering in the interface's language; it reads it from here.
  qputenv("QUVREL_LANGUAGE", code.toUtf8());
}

QString tableTextOr(const UiText& texts, const QString& key, const QString& otherwise) {
  const QString text = texts.text(key);
  // A key the table lacks comes back as itself.
  return text.isEmpty() || text == key ? otherwise : text;
}

}  // namespace quvrel
