#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>

#include "abi/engine_abi.h"

namespace quvrel::bridge {

// One message that arrived at a reply port, copied out of the engine's memory.
struct PortMessage {
  bool isPair = false;  // the two-element (action, value) form
  int action = 0;       // for the pair form
  QByteArray bytes;     // the framed reply, or the pair's value
};

// One-shot reply ports. The engine posts from its own threads through post(), which only copies
// the message and queues it; handlers run on the thread that owns the manager (the UI thread).
class PortManager : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(PortMessage)>;

  static PortManager& instance();

  // Opens a port whose handler gets the first message; the port closes itself before the handler runs.
  qint64 openPort(Handler handler);
  void closePort(qint64 port);
  qsizetype openPortCount() const { return handlers_.size(); }

  // The function handed to the engine. Safe on any thread.
  static bool post(std::int64_t port, const QvxMessage* message);

 private:
  PortManager() = default;
  void deliver(qint64 port, PortMessage message);

  QHash<qint64, Handler> handlers_;
};

}  // namespace quvrel::bridge
