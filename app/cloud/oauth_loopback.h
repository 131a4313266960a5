#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

namespace quvrel {

// What the loopback listener sends back for one request.
struct LoopbackAnswer {
  int status = 404;
  QByteArray contentType;  // none with an empty body
  QByteArray body;
};

// What a request reaching the sign-in's loopback address means to the flow waiting there.
struct OAuthRedirect {
  enum class Kind {
    other,     // neither "code" nor "error": the browser asking for something else (an icon)
    accepted,  // our state and a code
    refused,   // our state without a code: the user or the provider said no
    foreign,   // a state that is not ours: a request this flow did not start
  };
  Kind kind = Kind::other;
  QString code;
};

// Reads the requested address ("/?code=…&state=…"). The state is compared in constant time.
OAuthRedirect readOAuthRedirect(const QString& target, const QString& expectedState);

// A small HTTP listener on 127.0.0.1 only, on a port the system picks, that answers each request
// with what its handler says and closes the connection. It lives for one sign-in; destroying it
// closes it at once, dropping open connections. Requests are read up to a bounded size and time.
class LoopbackListener final : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<LoopbackAnswer(const QString& target)>;

  explicit LoopbackListener(Handler handler, QObject* parent = nullptr);
  ~LoopbackListener() override;

  // Throws CloudException(server, "loopback") when no port can be had.
  void listen();
  quint16 port() const { return server_.serverPort(); }

  // Requests that arrive from now on are dropped unanswered.
  void stopServing();

 Q_SIGNALS:
  // A request was answered.
  void answered();

 private:
  void accept();
  void serve(class QTcpSocket* socket);

  QTcpServer server_;
  Handler handler_;
  bool serving_ = true;
};

}  // namespace quvrel
