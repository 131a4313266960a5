#include "bridge/bridge_api.h"

namespace quvrel::bridge {

QString noErrorTypeMessage(const QByteArray& reply) {
  return QStringLiteral("an error reply arrived for a call that declares no error type: ") +
         QString::fromLatin1(reply.toHex(' '));
}

void throwSyncAbort(const std::exception& error) {
  // C++ keeps no stack trace of a caught exception; the text names the failure.
  throw EnginePanic(QStringLiteral("EXECUTE_SYNC_ABORT ") + errorText(error) + QStringLiteral(" "));
}

void throwNegativeReplyLength(std::int32_t length) {
  throw ArgumentError(QStringLiteral("the engine returned a reply of negative length %1").arg(length));
}

}  // namespace quvrel::bridge
