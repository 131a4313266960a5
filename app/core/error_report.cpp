/*
 * Turns failure texts into journal entries and into words for the user. Both sides work by looking
 * for the phrases of error_phrases.h in the text, so a changed phrase changes how a failure is
 * classed and shown. The engine's wrapper is stripped first where the message itself is shown or
 * has to begin with a phrase; plain searches for a phrase can run on the wrapped text. The
 * overloads for exceptions reduce the error to its text, and to a stack when reporting, then call
 * the text version. There is no state beyond constant tables and one compiled pattern.
 */
#include "core/error_report.h"

#include <QRegularExpression>

#include "core/error_phrases.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/ui_text.h"

namespace quvrel {

namespace {

bool contains(const QString& text, std::string_view phrase) {
  // The length is passed along because a string_view need not end in a null character. The view is
  // over Latin-1, so phrases have to stay plain ASCII to match.
  return text.contains(QLatin1String(phrase.data(), qsizetype(phrase.size())));
}

// Pairs a phrase of the engine with the key of the user's text for it. A new refusal needs a row
// in kRefusals and a text under its key.
struct Refusal {
  std::string_view phrase;
  const char* key;
};

// Looked for in this order in the engine's message; no phrase stands inside another.
constexpr Refusal kRefusals[] = {
    {error_phrases::tooManyNotes, "notes_full"},
    {error_phrases::emptyNoteUid, "notes_without_id"},
    {error_phrases::emptyStyleName, "styles_name_empty"},
    {error_phrases::tooManyStyles, "styles_full"},
    {error_phrases::castFull, "cast_full"},
    {error_phrases::castEntrySheetsFull, "cast_entry_sheets_full"},
    {error_phrases::castNameTooLong, "cast_name_too_long"},
    {error_phrases::castNotesTooLong, "cast_notes_too_long"},
    {error_phrases::storyFull, "story_full"},
    {error_phrases::storyLineTooLong, "story_line_too_long"},
    {error_phrases::invalidHandFontId, "handfont_bad_id"},
    {error_phrases::noSuchHandFont, "handfont_missing"},
    {error_phrases::damagedHandFont, "handfont_damaged"},
    {error_phrases::newerHandFont, "handfont_newer"},
    {error_phrases::handFontFileTooLarge, "handfont_too_large"},
    {error_phrases::handFontWithoutLetters, "handfont_need_letters"},
};

}  // namespace

// For example "EngineError(the cast is full)" is unwrapped to "the cast is full", matches castFull
// and yields the text stored under "cast_full".
std::optional<QString> engineRefusalText(const UiText& texts, const QString& errorText) {
  const QString message = engineMessageOf(errorText);
  for (const Refusal& refusal : kRefusals)
    if (contains(message, refusal.phrase)) return texts.text(QLatin1String(refusal.key));
  return std::nullopt;
}

QString shownErrorText(const UiText& texts, const QString& errorText) {
  if (std::optional<QString> refusal = engineRefusalText(texts, errorText)) return *refusal;
  return engineMessageOf(errorText);
}

bool isUserError(const QString& errorText) {
  for (std::string_view phrase : error_phrases::userErrors)
    if (contains(errorText, phrase)) return true;
  return false;
}

bool isUserError(const std::exception& error) { return isUserError(errorText(error)); }

std::optional<QString> missingEngineCall(const QString& errorText) {
  const QString message = engineMessageOf(errorText);
  // The phrase has to open the message, not merely occur in it. The whole message is returned, so
  // the function's name stays in it and tells one missing call from another.
  if (!message.startsWith(QLatin1String(error_phrases::notImplemented.data(), qsizetype(error_phrases::notImplemented.size()))))
    return std::nullopt;
  return message;
}

void reportError(const QString& tag, const QString& errorText, const QString& stack) {
  Journal& journal = Journal::instance();
  // Tested before the user errors, because this case is logged through logOnce() and returns
  // early. The stack is passed on only in the last branch, for errors that are neither missing
  // calls nor user errors.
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
  // A stack given by the caller wins; the error's own is used only when none was given. An
  // exception that is not an AppError then has no stack to offer, and the entry goes out with an
  // empty one.
  reportError(tag, Journal::errorTextOf(error), stack.isEmpty() && app ? app->stackTrace() : stack);
}

void reportError(const QString& tag, const std::exception_ptr& error, const QString& stack) {
  reportError(tag, Journal::errorTextOf(error), stack.isEmpty() ? errorStackTrace(error) : stack);
}

QString engineMessageOf(const QString& errorText) {
  // The anchors demand that the wrapper spans the whole text, and the greedy group runs to the
  // last bracket: "EngineError(panel (2) is gone)" gives "panel (2) is gone". The dot also matches
  // line breaks, so messages of several lines are unwrapped too.
  static const QRegularExpression wrapped(QStringLiteral("\\AEngineError\\((.*)\\)\\z"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const auto m = wrapped.match(errorText);
  return m.hasMatch() ? m.captured(1) : errorText;
}

QString mapOpenError(const UiText& texts, const QString& errorText, bool creating) {
  // Checked first, so a text that holds one of these phrases as well as newerQuvrel is shown as
  // not being a project.
  if (contains(errorText, error_phrases::notAProject) || contains(errorText, error_phrases::damagedProject))
    return texts.text(QStringLiteral("not_a_project"));
  // newerQuvrel is a shorter phrase found inside newerProject, so this one test covers both
  // wordings.
  if (contains(errorText, error_phrases::newerQuvrel)) return texts.text(QStringLiteral("newer_project"));
  QString line = engineMessageOf(errorText);
  const qsizetype newline = line.indexOf(QLatin1Char('\n'));
  // Only the first line goes into the user's text: "disk full\nat write" is shown as "disk full".
  if (newline >= 0) line.truncate(newline);
  return texts.text(creating ? QStringLiteral("np_create_failed") : QStringLiteral("open_failed"),
                    {{QStringLiteral("erreur"), line}});
}

QString mapOpenError(const UiText& texts, const std::exception& error, bool creating) {
  return mapOpenError(texts, errorText(error), creating);
}

}  // namespace quvrel
