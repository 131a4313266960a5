#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace quvrel {

class UiText;

// The one way a caught failure is reported: known user errors go to the journal as warnings
// without a stack, everything else as errors with the stack (by default the one the error
// carries from where it was made). A call the engine does not offer yet is no fault of this run:
// it is a warning, journalled once per run for each function however often it is made. Never
// throws.
void reportError(const QString& tag, const std::exception_ptr& error, const QString& stack = {});
void reportError(const QString& tag, const std::exception& error, const QString& stack = {});
void reportError(const QString& tag, const QString& errorText, const QString& stack = {});

// Whether the failure's text holds one of the known user-error phrases (case-sensitive).
bool isUserError(const QString& errorText);
bool isUserError(const std::exception& error);

// The "not implemented: <name>" answer of a call the engine does not offer yet; none for any other
// failure.
std::optional<QString> missingEngineCall(const QString& errorText);

// The message inside an "EngineError(…)" text form, or the whole text when it is not one.
QString engineMessageOf(const QString& errorText);

// The user's words for a refusal of the engine they can meet (a full notes board, cast or story,
// an unnamed style, a hand-made font that cannot be used, …); none for any other failure.
std::optional<QString> engineRefusalText(const UiText& texts, const QString& errorText);
// What a failure shows the user: its refusal text, else the engine's message without its wrapper.
QString shownErrorText(const UiText& texts, const QString& errorText);

// The text shown when opening (or, with creating, making) a project failed.
QString mapOpenError(const UiText& texts, const QString& errorText, bool creating = false);
QString mapOpenError(const UiText& texts, const std::exception& error, bool creating = false);

}  // namespace quvrel
