/*
 * Throws the exceptions for engine calls that fail outside the declared error path. An undeclared
 * error becomes an EngineError if its bytes read as a text, otherwise a ReplyError that carries
 * those bytes in hex.
 */
#include "bridge/bridge_api.h"

#include <QStringDecoder>

#include <optional>

namespace quvrel::bridge {

QString noErrorTypeMessage(const QByteArray& reply) {
  return QStringLiteral("an error reply arrived for a call that declares no error type: ") +
         QString::fromLatin1(reply.toHex(' '));
}

void throwUndeclaredError(WireReader& reader, const QByteArray& reply) {
  std::optional<QString> message;
  try {
    message = reader.readText();
  } catch (...) {
    message.reset();
  }
  // Bytes left over mean the reply was more than one text, so the part already read is not
  // reported as the message.
  if (message && reader.remaining() == 0) throw EngineError(*message);
  throw ReplyError(noErrorTypeMessage(reply));
}

void throwUndeclaredPairError(const QByteArray& value) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString message = decode(value);
  if (!decode.hasError() && !value.isEmpty()) throw EngineError(message);
  // Puts the action byte 1 back in front, so the dump has the layout of a framed error reply.
  throw ReplyError(noErrorTypeMessage(QByteArray(1, char(1)) + value));
}

void throwSyncAbort(const std::exception& error) {
  // C++ keeps no stack trace of a caught exception; the text names the failure.
  throw EnginePanic(QStringLiteral("EXECUTE_SYNC_ABORT ") + errorText(error) + QStringLiteral(" "));
}

void throwNegativeReplyLength(std::int32_t length) {
  throw ArgumentError(QStringLiteral("the engine returned a reply of negative length %1").arg(length));
}

}  // namespace quvrel::bridge
