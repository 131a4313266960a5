#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace quvrel {

// The HTTP exchanges of the application (the cloud places, the update check): one request on a
// thread and client of its own, with time limits and size caps.

// Header names as sent, each pair in order; names compare without regard to case.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The time limits and size caps of one HTTP exchange.
struct HttpLimits {
  std::chrono::milliseconds connect{15000};  // name lookup done, TCP and TLS up
  std::chrono::milliseconds open{60000};     // from the start until connecting begins
  // From the connection to the answer's head; while a body is being sent, counted from its
  // last progress.
  std::chrono::milliseconds head{60000};
  std::chrono::milliseconds body{60000};          // a text body, whole
  std::chrono::milliseconds streamIdle{60000};    // a streamed body: longest time without data
  qint64 maxTextBytes = qint64(16) << 20;         // larger text answers are refused
  qint64 maxStreamBytes = qint64(2) << 30;        // larger streamed bodies are refused
};

struct HttpCall {
  QByteArray method;
  QUrl url;
  HttpHeaders headers;              // set after the user agent, each replacing what is there
  std::optional<QByteArray> body;   // none: no body (and no length for GET and DELETE)
  QByteArray userAgent;
  HttpLimits limits;
  // A 2xx body goes into this file (replaced) while it is hashed; other answers are read as text.
  std::optional<QString> streamTo;
  // Told on the exchange's thread after each piece of a streamed body is written: the bytes so
  // far and the announced length (-1 when none was announced).
  std::function<void(qint64 received, qint64 announced)> progress{};
};

// What came back. Status 0: no answer (refused, reset, timed out, TLS refused, broken HTTP).
struct HttpExchangeResult {
  int status = 0;
  QByteArray body;     // a text answer's bytes
  QString sha256;      // of a streamed body
  std::optional<HttpHeaders> headers;
  bool tooLarge = false;  // a cap was passed (announced or counted); the body was not kept
  QString failure{};      // with status 0: why no answer came
};

// Runs the exchange on a thread of its own with a client of its own, closed when it ends, and
// completes on that thread. Peer certificates are always verified, against the process's default
// TLS configuration. A target file that cannot be written fails the future with FileSystemError.
QFuture<HttpExchangeResult> startHttpExchange(HttpCall call);

// A text answer's bytes as text: strict UTF-8 (a sequence cut off at the end is an error too).
// Throws FormatException when they are not UTF-8.
QString strictUtf8Text(const QByteArray& bytes);

}  // namespace quvrel
