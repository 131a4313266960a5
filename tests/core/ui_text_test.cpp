/*
 * Checks which language a locale resolves to, how a text is looked up and its placeholders filled,
 * and that the shipped tables agree with each other. Small tables built in place pin the lookup
 * rules, while the tables in the application's resources are compared key by key with the French
 * ones. The last test follows a change of language preference, which also alters process-wide
 * state: the current language and an environment variable.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "core/json_io.h"
#include "core/ui_text.h"
#include "core_test_util.h"

using namespace quvrel;

namespace {

OrderedJson tableAsset(const QString& name) {
  QFile f(":/assets/i18n/" + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  // With no callback and exceptions turned off, malformed text yields a discarded value instead of
  // a throw, so the is_object() checks below report it with the table's name.
  const QByteArray bytes = f.readAll();
  return OrderedJson::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

// A set drops order and repeats, so a translation may move or repeat a placeholder: "{n} of
// {total}" and "{total}: {n}, {n}" both give n and total.
QSet<QString> placeholdersOf(const QString& text) {
  static const QRegularExpression re("\\{([a-z_]+)\\}");
  QSet<QString> names;
  for (auto it = re.globalMatch(text); it.hasNext();) names.insert(it.next().captured(1));
  return names;
}

}  // namespace

TEST(UiText, UnsupportedLanguagesFallBackToEnglish) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {{"pt_BR", "en"}, {"fr_CA", "fr"}, {"de_AT", "de"}, {"es", "es"}, {"it_IT", "it"}, {"xx", "en"}};
  for (const Case& c : cases) EXPECT_EQ(UiText::languageCodeFor(QLocale(c.locale)), c.code) << c.locale;

  const UiText portuguese = UiText::load(QLocale("pt_BR"));
  EXPECT_EQ(portuguese.language(), "en");
  EXPECT_EQ(portuguese.text("window_close"), "Close");
  EXPECT_EQ(portuguese.textOr("layer_colors", "Couleurs"), "Colours");
  EXPECT_EQ(appLocale("it").language(), QLocale::Italian);
  EXPECT_EQ(UiText::load(appLocale("zz")).language(), "en");
}

TEST(UiText, LookupsAndFallbacks) {
  const UiText t("fr", {{"empty", ""}, {"layer_inks", "Encrage"}}, {{"empty", ""}, {"count", "{n} sur {total}"}});
  EXPECT_EQ(t.text("count", {{"n", 3}, {"total", 7}}), "3 sur 7");
  EXPECT_EQ(t.text("missing_{n}", {{"n", 2}}), "missing_2");  // the key itself, filled
  EXPECT_EQ(t.text("empty"), "");
  // text() returns an empty entry as it stands, while textOr() treats it like a missing one and
  // takes the fallback.
  EXPECT_EQ(t.textOr("empty", "Repli"), "Repli");
  EXPECT_EQ(t.textOr("layer_inks", "Encres"), "Encrage");
  EXPECT_EQ(t.textOr("nothing", "Défaut {n}", {{"n", "x"}}), "Défaut x");
}

// Values go in one after another in key order, over the result so far. With a = "{total}" and
// total = 9, "{a}" becomes "{total}" and then "9"; with b = "{a}", the turn of a is already past,
// so "{a}" stays.
TEST(UiText, FillsPlaceholdersInMapOrder) {
  struct Case {
    const char* name;
    QString text;
    Placeholders values;
    QString expected;
  } cases[] = {
      {"two values", "{n} of {total}", {{"n", 3}, {"total", 7}}, "3 of 7"},
      {"no values", "{n}", {}, "{n}"},
      {"value holding a later placeholder", "{a}", {{"a", "{total}"}, {"total", 9}}, "9"},
      {"value holding an earlier placeholder", "{b}", {{"a", 1}, {"b", "{a}"}}, "{a}"},
      {"stray braces", "{ n } {} {n", {{"n", 1}}, "{ n } {} {n"},
      {"repeated", "{n}+{n}", {{"n", 2}}, "2+2"},
  };
  for (const Case& c : cases) EXPECT_EQ(UiText::fillPlaceholders(c.text, c.values), c.expected) << c.name;
}

TEST(UiText, TheTenTablesAgree) {
  for (const char* table : {"app", "dessin"}) {
    const OrderedJson reference = tableAsset(QString("%1.fr.json").arg(table));
    ASSERT_TRUE(reference.is_object()) << table;
    for (const QString& code : UiText::supportedLanguages()) {
      const QString name = QString("%1.%2.json").arg(table, code);
      const OrderedJson t = tableAsset(name);
      ASSERT_TRUE(t.is_object()) << name.toStdString();
      EXPECT_EQ(t.size(), reference.size()) << name.toStdString();
      // Equal sizes, strictly rising keys and each key found in the reference together show that
      // both tables hold the same keys.
      std::string previous;
      for (auto it = t.begin(); it != t.end(); ++it) {
        EXPECT_GT(it.key(), previous) << name.toStdString() << ": keys sorted";
        previous = it.key();
        ASSERT_TRUE(it->is_string()) << name.toStdString() << " " << it.key();
        const QString text = toQString(it->get<std::string>());
        EXPECT_FALSE(text.trimmed().isEmpty()) << name.toStdString() << " " << it.key();
        ASSERT_TRUE(reference.contains(it.key())) << name.toStdString() << " " << it.key();
        EXPECT_EQ(placeholdersOf(text), placeholdersOf(toQString(reference[it.key()].get<std::string>())))
            << name.toStdString() << " " << it.key();
      }
      // One key a line, so that key sets added on different branches merge line by line.
      QFile f(":/assets/i18n/" + name);
      f.open(QIODevice::ReadOnly);
      // The two extra breaks end the lines of the opening and closing braces: 3 keys need 5
      // breaks, the last one after the closing brace.
      EXPECT_EQ(f.readAll().count('\n'), qsizetype(t.size()) + 2) << name.toStdString();
    }
  }
  const UiText fr = UiText::load(QLocale("fr"));
  // A missing key comes back as its own name, so a text equal to its key means that the table
  // lacks it.
  for (const char* key : {"not_a_project", "newer_project", "open_failed", "np_create_failed", "open_failed_title",
                          "settings_defaults_title", "window_close", "splash_engine", "style_ink_board_hint",
                          "hover_auto", "accent_slate"})
    EXPECT_NE(fr.text(key), key) << key;
  EXPECT_EQ(fr.textOr("cancel", "?"), "Annuler");
}

TEST(UiText, LanguageChangesReplaceTheTablesOnlyWhenTheirLanguageChanges) {
  QString last = "system";
  // The last argument is the language of the tables in use; the first holds the preference last
  // applied and is updated in place.
  EXPECT_FALSE(textsForLanguageChange(last, "system", "fr").has_value());

  const auto german = textsForLanguageChange(last, "de", "fr");
  ASSERT_TRUE(german.has_value());
  EXPECT_EQ(german->language(), "de");
  EXPECT_EQ(german->text("window_close"), "Schließen");
  EXPECT_EQ(currentLanguage(), "de");
  EXPECT_EQ(last, "de");
  // The engine hyphenates lettering in the language it finds here.
  EXPECT_EQ(qgetenv("QUVREL_LANGUAGE"), QByteArray("de"));

  // A preference that resolves to the tables in use changes nothing but the value last applied.
  EXPECT_FALSE(textsForLanguageChange(last, "pt", "en").has_value());
  EXPECT_EQ(last, "pt");
  EXPECT_EQ(currentLanguage(), "de");
  // The current language outlives this test, which left it at "de".
  setCurrentLanguage("fr");
}
