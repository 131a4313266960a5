/*
 * Looks up texts in a single process-wide table, which is read from the application's resources at
 * the first look-up after a start or a change of language.
 */
#include "kit/kit_text.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace quvrel {

namespace {

struct Table {
  QString language;
  QHash<QString, QString> texts;
  bool loaded = false;
};

Table& table() {
  static Table t{QStringLiteral("fr"), {}, false};
  return t;
}

void load(Table& t) {
  t.texts.clear();
  QFile file(QStringLiteral(":/assets/i18n/app.%1.json").arg(t.language));
  if (file.open(QIODevice::ReadOnly)) {
    // Only read here: flat key-to-text objects, so member order does not matter.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = o.begin(); it != o.end(); ++it)
      if (it.value().isString()) t.texts.insert(it.key(), it.value().toString());
  }
  // Set even when the file could not be opened, so a missing table is not tried again at each
  // look-up and the keys are shown instead.
  t.loaded = true;
}

}  // namespace

void setKitLanguage(const QString& language) {
  table().language = language;
  table().loaded = false;
}

QString kitText(const QString& key) {
  Table& t = table();
  if (!t.loaded) load(t);
  return t.texts.value(key, key);
}

}  // namespace quvrel
