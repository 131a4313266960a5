/*
 * Replaces files by way of a temporary one and a rename, and runs such jobs on the global thread
 * pool, in order for each path. The shared state is a map from path to waiting jobs under one
 * mutex: queueFileJob appends and starts a worker if the path had no entry, and drain works the
 * jobs off and removes the entry. Jobs run outside the lock, so a slow disk does not block
 * queueing.
 */
#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

#include "base/errors.h"

namespace quvrel {

namespace {

void syncFile(QFile& file) {
#ifndef Q_OS_WIN
  ::fsync(file.handle());
#endif
}

// A rename changes the folder, not the file, so on POSIX systems the folder needs its own sync for
// the new name to survive a power cut.
void syncFolderOf(const QString& path) {
#ifndef Q_OS_WIN
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  Q_UNUSED(path);
#endif
}

struct WriteQueues {
  std::mutex mutex;
  std::condition_variable idle;
  std::map<QString, std::deque<std::function<void()>>> pending;  // a path is busy while present
  // Equals the number of paths in pending, since both change under the same lock.
  int running = 0;
};

WriteQueues& queues() {
  static WriteQueues q;
  return q;
}

void drain(QString path) {
  auto& q = queues();
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(q.mutex);
      auto it = q.pending.find(path);
      // The test for emptiness and the removal share one lock with the push in queueFileJob. A new
      // job is therefore either seen here or finds no entry and starts a new worker; it cannot be
      // left behind.
      if (it->second.empty()) {
        q.pending.erase(it);
        --q.running;
        q.idle.notify_all();
        return;
      }
      job = std::move(it->second.front());
      it->second.pop_front();
    }
    job();
  }
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes, const QString& tempSuffix) {
  const QString temp = path + tempSuffix;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(temp);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(temp, file.errorString()));
  // Bytes may still sit in the buffer after write, so a full disk can show up only at the flush.
  // The message is taken before close, which resets it.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    const QString why = file.errorString();
    file.close();
    QFile::remove(temp);
    throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(temp, why));
  }
  syncFile(file);
  file.close();
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    // Saved first, because removing the temporary file may overwrite errno.
    const int err = errno;
    QFile::remove(temp);
    throw FileSystemError(QStringLiteral("cannot rename %1: %2").arg(temp, QString::fromLocal8Bit(strerror(err))));
  }
  syncFolderOf(path);
}

QFuture<void> queueAtomicWrite(const QString& path, const QByteArray& bytes, const QString& tempSuffix) {
  return queueFileJob(path, [path, bytes, tempSuffix] { writeFileAtomically(path, bytes, tempSuffix); });
}

QFuture<void> queueFileJob(const QString& path, std::function<void()> work) {
  // Shared because std::function needs a copyable callable and QPromise can only be moved.
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> future = promise->future();
  promise->start();
  auto job = [promise, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      // The exception goes into the future and not into drain, so the path's later jobs still run.
      promise->setException(std::current_exception());
    }
    promise->finish();
  };
  auto& q = queues();
  bool startWorker = false;
  {
    std::lock_guard lock(q.mutex);
    // Three writes of one path queued in quick succession start one worker: the first makes the
    // entry, the other two only append.
    auto [it, inserted] = q.pending.try_emplace(path);
    it->second.push_back(std::move(job));
    if (inserted) {
      startWorker = true;
      ++q.running;
    }
  }
  if (startWorker) QThreadPool::globalInstance()->start([path] { drain(path); });
  return future;
}

// Must not be called from within a queued job: that job's own worker counts as running, so the
// wait would never end.
void waitForQueuedWrites() {
  auto& q = queues();
  std::unique_lock lock(q.mutex);
  q.idle.wait(lock, [&] { return q.running == 0; });
}

void syncToDisk(QFile& file) {
  if (!file.flush())
    throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
#ifdef Q_OS_WIN
  FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
  ::fsync(file.handle());
#endif
}

}  // namespace quvrel
