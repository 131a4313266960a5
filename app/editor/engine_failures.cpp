/*
 * Journals failures and turns them into status text: the message is compared with the locked-layer
 * phrase, then with the known engine refusals, and is shown as it stands if neither fits.
 */
#include "editor/engine_failures.h"

#include "base/errors.h"
#include "core/error_phrases.h"
#include "core/error_report.h"

namespace quvrel {

QString layerLockedText(const UiText& texts) {
  // The French wording serves when the texts have no entry for this key.
  return texts.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé"));
}

void EngineFailures::report(const QString& tag, const std::exception_ptr& error) { reportError(tag, error); }

QString EngineFailures::statusText(const std::exception_ptr& error, const UiText& texts) {
  const QString message = engineMessageOf(errorText(error));
  // The one refusal the user meets while drawing is said in their language.
  if (message.contains(QLatin1String(error_phrases::layerLocked.data(), qsizetype(error_phrases::layerLocked.size()))))
    return layerLockedText(texts);
  if (std::optional<QString> refusal = engineRefusalText(texts, message)) return *refusal;
  return message;
}

}  // namespace quvrel
