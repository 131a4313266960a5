// The secret service of the desktop (through its D-Bus interface), reached with qtkeychain. Its
// jobs answer through an event loop, so each request runs on a short-lived thread of its own and
// the calling thread waits for it, never spinning an event loop of its own.
#ifndef _WIN32

#include "service/credential_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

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

JobOutcome runJob(std::function<QKeychain::Job*()> make) {
  if (!QCoreApplication::instance()) throw EngineError(errors::kCredentialStoreUnavailable);
  auto outcome = std::make_shared<JobOutcome>();
  QThread* thread = QThread::create([outcome, make = std::move(make)] {
    QEventLoop loop;
    std::unique_ptr<QKeychain::Job> job(make());
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a plain settings file
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
      outcome->error = job->error();
      outcome->errorText = job->errorString();
      if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job.get())) outcome->value = read->textData();
      loop.quit();
    });
    job->start();
    loop.exec();
  });
  thread->start();
  if (!thread->wait(QDeadlineTimer(kAnswerMs))) {
    // Left to end on its own; the late answer is dropped with it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    throw EngineError(errors::kCredentialStoreNoAnswer);
  }
  delete thread;
  return *outcome;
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
