#include "editor/engine_failures.h"

#include "base/errors.h"
#include "core/error_phrases.h"
#include "core/error_report.h"

namespace quvrel {

namespace {

const QLatin1String kNotImplemented("not implemented: ");
const QLatin1String kNoErrorType("declares no error type: ");

}  // namespace

std::optional<QString> missingEngineCall(const std::exception_ptr& error) {
  const QString text = errorText(error);
  QString message = engineMessageOf(text);
  // A call that declares no error type carries the engine's reply as hex bytes: the action
  // byte, then the message as a length and its UTF-8 bytes.
  const qsizetype hex = text.indexOf(kNoErrorType);
  if (hex >= 0) {
    const QByteArray reply = QByteArray::fromHex(text.mid(hex + kNoErrorType.size()).toLatin1());
    const qsizetype at = reply.indexOf(QByteArrayView(kNotImplemented.data(), kNotImplemented.size()));
    if (at < 0) return std::nullopt;
    message = QString::fromUtf8(reply.mid(at));
  }
  if (!message.startsWith(kNotImplemented)) return std::nullopt;
  return message;
}

QString layerLockedText(const UiText& texts) {
  return texts.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé"));
}

void EngineFailures::report(const QString& tag, const std::exception_ptr& error) {
  if (const std::optional<QString> missing = missingEngineCall(error)) {
    if (missingReported_.contains(*missing)) return;
    missingReported_.insert(*missing);
    // Journalled readably, whatever form the bridge carried it in.
    reportError(tag, *missing, errorStackTrace(error));
    return;
  }
  reportError(tag, error);
}

QString EngineFailures::statusText(const std::exception_ptr& error, const UiText& texts) {
  if (const std::optional<QString> missing = missingEngineCall(error)) return *missing;
  const QString message = engineMessageOf(errorText(error));
  // The one refusal the user meets while drawing is said in their language.
  if (message.contains(QLatin1String(error_phrases::layerLocked.data(), qsizetype(error_phrases::layerLocked.size()))))
    return layerLockedText(texts);
  return message;
}

}  // namespace quvrel
