#include "bridge/port_manager.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace quvrel::bridge {

namespace {
std::atomic<PortManager*> theManager{nullptr};
std::atomic<qint64> nextPort{1};
}  // namespace

PortManager& PortManager::instance() {
  // Made on the UI thread at bridge initialisation; kept for the life of the process because the
  // engine may still post to it while the application shuts down.
  static PortManager* manager = [] {
    auto* m = new PortManager();
    theManager.store(m, std::memory_order_release);
    return m;
  }();
  return *manager;
}

qint64 PortManager::openPort(Handler handler) {
  const qint64 port = nextPort.fetch_add(1, std::memory_order_relaxed);
  handlers_.insert(port, std::move(handler));
  return port;
}

void PortManager::closePort(qint64 port) { handlers_.remove(port); }

bool PortManager::post(std::int64_t port, const QvxMessage* message) {
  PortManager* manager = theManager.load(std::memory_order_acquire);
  if (!manager || !message || message->length < 0 || (message->length > 0 && !message->data)) return false;
  PortMessage copy;
  copy.isPair = message->kind == abi::kPairMessage;
  copy.action = message->action;
  copy.bytes = QByteArray(reinterpret_cast<const char*>(message->data), message->length);
  return QMetaObject::invokeMethod(
      manager, [manager, port, copy = std::move(copy)]() mutable { manager->deliver(port, std::move(copy)); },
      Qt::QueuedConnection);
}

void PortManager::deliver(qint64 port, PortMessage message) {
  auto it = handlers_.find(port);
  if (it == handlers_.end()) return;  // a second message to a one-shot port, or a port never opened
  Handler handler = std::move(it.value());
  handlers_.erase(it);
  handler(std::move(message));
}

}  // namespace quvrel::bridge
