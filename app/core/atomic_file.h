#pragma once

#include <QByteArray>
#include <QFile>
#include <QFuture>
#include <QString>

#include <functional>

namespace quvrel {

// Writes bytes to a temporary file beside the target (target + suffix), flushes it to disk and
// renames it over the target, so a reader sees the old file or the new one, never a part.
// Throws FileSystemError on failure; the temporary file is removed.
void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         const QString& tempSuffix = QStringLiteral(".saving"));

// Queues an atomic write on a worker thread. Writes of one path run one after another in the
// order they were queued and never overlap; different paths proceed independently. The future
// fails with the write's FileSystemError.
QFuture<void> queueAtomicWrite(const QString& path, const QByteArray& bytes,
                               const QString& tempSuffix = QStringLiteral(".saving"));

// Flushes the open file and waits until its bytes are on the disk; FileSystemError when the
// flush fails.
void syncToDisk(QFile& file);

// Queues any work on the file in the same line as its writes: it runs after the writes queued
// before it and before those queued after it. The future fails with what the job throws.
QFuture<void> queueFileJob(const QString& path, std::function<void()> job);

// Waits (blocking) until every queued write has finished; for shutdown and tests only.
void waitForQueuedWrites();

}  // namespace quvrel
