/*
 * Receives the browser's return from a sign-in page over a tiny HTTP listener and decides what
 * that request means. A new connection is adopted and given a deadline, its bytes are gathered
 * until the request head is complete, then the handler's answer is written and the connection
 * closed. The state of a connection lives in properties of its socket, while serving_ is shared
 * and looked at both on accepting and on answering. listen() comes before port(), which has no
 * number to give until then.
 */
#include "cloud/oauth_loopback.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "cloud/cloud_exception.h"

namespace quvrel {

namespace {

constexpr qint64 kMaxRequestBytes = 16 * 1024;  // a redirect's head; anything longer is not one
constexpr int kRequestMs = 10000;               // a connection that says nothing is dropped
constexpr int kMaxConnections = 16;

// A differing length ends it at once. Equal lengths are walked to the last byte, each XOR gathered
// in difference, so the time taken does not tell where the first mismatch sits.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    default: return "Error";
  }
}

QByteArray httpAnswer(const LoopbackAnswer& answer) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
  if (!answer.contentType.isEmpty()) head += "Content-Type: " + answer.contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  head += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
  return head + answer.body;
}

}  // namespace

OAuthRedirect readOAuthRedirect(const QString& target, const QString& expectedState) {
  // The query stays encoded while it is split, so a %26 inside a value does not cut it in two;
  // values are decoded only when read.
  const QUrlQuery query(QUrl(target).query(QUrl::FullyEncoded));
  const bool hasCode = query.hasQueryItem(QStringLiteral("code"));
  if (!hasCode && !query.hasQueryItem(QStringLiteral("error"))) return {};
  const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  // Checked before code or error counts, so a request without our state can neither finish nor
  // refuse the sign-in.
  if (!query.hasQueryItem(QStringLiteral("state")) || !sameSecret(state.toUtf8(), expectedState.toUtf8()))
    return {OAuthRedirect::Kind::foreign, QString()};
  if (!hasCode) return {OAuthRedirect::Kind::refused, QString()};
  return {OAuthRedirect::Kind::accepted, query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded)};
}

LoopbackListener::LoopbackListener(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  server_.setMaxPendingConnections(kMaxConnections);
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackListener::accept);
}

LoopbackListener::~LoopbackListener() {
  server_.close();
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
    socket->flush();  // an answer already written still reaches its browser
    socket->abort();
  }
}

void LoopbackListener::listen() {
  if (!server_.listen(QHostAddress::LocalHost, 0))
    throw CloudException(CloudFailure::server, 0, QStringLiteral("loopback"));
}

void LoopbackListener::stopServing() { serving_ = false; }

void LoopbackListener::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The new socket is already among the children, so the 17th is the first one turned away.
    if (!serving_ || findChildren<QTcpSocket*>().size() > kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The deadline counts from the accept and is not renewed by data, so a slow trickle ends too.
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, socket, [socket] { socket->abort(); socket->deleteLater(); });
    limit->start(kRequestMs);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
  }
}

void LoopbackListener::serve(QTcpSocket* socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();
    return;
  }
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  const qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0 && head.size() <= kMaxRequestBytes) {
    socket->setProperty("head", head);
    return;
  }
  // Set before the handler runs, so bytes that come later are drained and not answered a second
  // time.
  socket->setProperty("answered", true);
  socket->setProperty("head", QVariant());
  if (!serving_) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // The 400 stays for a head that is too long or malformed. "GET /?code=a HTTP/1.1" splits into
  // three parts and hands "/?code=a" to the handler.
  LoopbackAnswer answer{400, QByteArray(), QByteArray()};
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  if (end >= 0 && requestLine.size() == 3 && requestLine[1].startsWith('/') && requestLine[2].startsWith("HTTP/1."))
    answer = handler_(QString::fromLatin1(requestLine[1]));
  socket->write(httpAnswer(answer));
  socket->disconnectFromHost();  // after the answer has gone out
  // Told from the event loop: whoever waits may end the listener, which must not happen in here.
  QMetaObject::invokeMethod(this, &LoopbackListener::answered, Qt::QueuedConnection);
}

}  // namespace quvrel
