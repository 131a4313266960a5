// The secret service of the desktop (through its D-Bus interface), reached with qtkeychain. Its
// jobs answer through an event loop and are queued by a helper that stays in the thread of the
// first job, so every request runs on one long-lived thread of the store's own; the calling thread
// waits for the answer and never spins an event loop itself.
#ifndef _WIN32

#include "service/credential_store.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// How long a request may take before the call gives up: long enough for a slow bus, short enough
// that a store that never answers does not freeze the caller.
constexpr int kAnswerMs = 10000;

struct JobOutcome {
  QKeychain::Error error = QKeychain::OtherError;
  QString errorText;
  QString value;
};

// The store's thread, stopped when the application ends.
class KeychainThread {
 public:
  static KeychainThread& instance() {
    static KeychainThread* thread = new KeychainThread;  // lives until the process ends
    return *thread;
  }

  QObject* context() const { return context_; }

 private:
  KeychainThread() {
    thread_.setObjectName(QStringLiteral("credential store"));
    thread_.start();
    context_ = new QObject;
    context_->moveToThread(&thread_);
    qAddPostRoutine([] { instance().stop(); });
  }

  void stop() {
    thread_.quit();
    thread_.wait();
  }

  QThread thread_;
  QObject* context_ = nullptr;
};

JobOutcome runJob(std::function<QKeychain::Job*()> make) {
  if (!QCoreApplication::instance()) throw EngineError(errors::kCredentialStoreUnavailable);
  struct Pending {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    JobOutcome outcome;
  };
  auto pending = std::make_shared<Pending>();
  QMetaObject::invokeMethod(KeychainThread::instance().context(), [pending, make = std::move(make)] {
    QKeychain::Job* job = make();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a plain settings file
    QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job* finished) {
      std::lock_guard lock(pending->mutex);
      pending->outcome.error = finished->error();
      pending->outcome.errorText = finished->errorString();
      if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) pending->outcome.value = read->textData();
      pending->done = true;
      pending->answered.notify_all();
    });
    job->start();
  });
  std::unique_lock lock(pending->mutex);
  // A late answer is dropped with the shared state.
  if (!pending->answered.wait_for(lock, std::chrono::milliseconds(kAnswerMs), [&] { return pending->done; }))
    throw EngineError(errors::kCredentialStoreNoAnswer);
  return pending->outcome;
}

[[noreturn]] void fail(const JobOutcome& outcome) {
  const std::string detail = outcome.errorText.toStdString();
  std::string message = outcome.error == QKeychain::NoBackendAvailable ? errors::kCredentialStoreUnavailable
                                                                         : errors::kCredentialStoreRefused;
  if (!detail.empty()) message += ": " + detail;
  throw EngineError(message);
}

class KeychainStore final : public CredentialStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    const QString k = QString::fromStdString(key);
    const JobOutcome outcome = runJob([k] {
      auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kCredentialService));
      job->setKey(k);
      return job;
    });
    if (outcome.error == QKeychain::EntryNotFound) return std::nullopt;
    if (outcome.error != QKeychain::NoError) fail(outcome);
    return outcome.value.toStdString();
  }

  void write(const std::string& key, const std::string& value) override {
    const QString k = QString::fromStdString(key);
    const QString v = QString::fromStdString(value);
    const JobOutcome outcome = runJob([k, v] {
      auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kCredentialService));
      job->setKey(k);
      job->setTextData(v);
      return job;
    });
    if (outcome.error != QKeychain::NoError) fail(outcome);
  }

  void remove(const std::string& key) override {
    const QString k = QString::fromStdString(key);
    const JobOutcome outcome = runJob([k] {
      auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kCredentialService));
      job->setKey(k);
      return job;
    });
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) fail(outcome);
  }
};

}  // namespace

CredentialStore& systemCredentialStore() {
  static KeychainStore store;
  return store;
}

}  // namespace quvrel::engine

#endif
