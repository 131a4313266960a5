#include "core/error_report.h"

#include <QRegularExpression>

#include "core/error_phrases.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/ui_text.h"

namespace quvrel {

namespace {

bool contains(const QString& text, std::string_view phrase) {
  return text.contains(QLatin1String(phrase.data(), qsizetype(phrase.size())));
}

}  // namespace

bool isUserError(const QString& errorText) {
  for (std::string_view phrase : error_phrases::userErrors)
    if (contains(errorText, phrase)) return true;
  return false;
}

bool isUserError(const std::exception& error) { return isUserError(errorText(error)); }

std::optional<QString> missingEngineCall(const QString& errorText) {
  const QString message = engineMessageOf(errorText);
  if (!message.startsWith(QLatin1String(error_phrases::notImplemented.data(), qsizetype(error_phrases::notImplemented.size()))))
    return std::nullopt;
  return message;
}

void reportError(const QString& tag, const QString& errorText, const QString& stack) {
  Journal& journal = Journal::instance();
  if (const std::optional<QString> missing = missingEngineCall(errorText)) {
    journal.logOnce(*missing, *missing, tag, JournalOptions().withLevel(JournalLevel::warn));
    return;
  }
  if (isUserError(errorText))
    journal.log(errorText, tag, JournalOptions().withLevel(JournalLevel::warn));
  else
    journal.log(errorText, tag, JournalOptions().withStack(stack));
}

void reportError(const QString& tag, const std::exception& error, const QString& stack) {
  auto* app = dynamic_cast<const AppError*>(&error);
  reportError(tag, Journal::errorTextOf(error), stack.isEmpty() && app ? app->stackTrace() : stack);
}

void reportError(const QString& tag, const std::exception_ptr& error, const QString& stack) {
  reportError(tag, Journal::errorTextOf(error), stack.isEmpty() ? errorStackTrace(error) : stack);
}

QString engineMessageOf(const QString& errorText) {
  static const QRegularExpression wrapped(QStringLiteral("\\AEngineError\\((.*)\\)\\z"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const auto m = wrapped.match(errorText);
  return m.hasMatch() ? m.captured(1) : errorText;
}

QString mapOpenError(const UiText& texts, const QString& errorText, bool creating) {
  if (contains(errorText, error_phrases::notAProject) || contains(errorText, error_phrases::damagedProject))
    return texts.text(QStringLiteral("not_a_project"));
  if (contains(errorText, error_phrases::newerQuvrel)) return texts.text(QStringLiteral("newer_project"));
  QString line = engineMessageOf(errorText);
  const qsizetype newline = line.indexOf(QLatin1Char('\n'));
  if (newline >= 0) line.truncate(newline);
  return texts.text(creating ? QStringLiteral("np_create_failed") : QStringLiteral("open_failed"),
                    {{QStringLiteral("erreur"), line}});
}

QString mapOpenError(const UiText& texts, const std::exception& error, bool creating) {
  return mapOpenError(texts, errorText(error), creating);
}

}  // namespace quvrel
