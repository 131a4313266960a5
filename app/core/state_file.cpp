#include "core/state_file.h"

#include <QCoreApplication>
#include <QFile>

#include <QtConcurrent/QtConcurrentRun>

#include "base/async.h"
#include "core/atomic_file.h"
#include "base/errors.h"
#include "core/error_report.h"
#include "core/journal.h"

namespace quvrel {

QCoro::Task<StateFileContent> readStateFile(QString path) {
  // Held in a local before it is awaited: temporaries inside a co_await expression are destroyed
  // twice by this compiler.
  QFuture<StateFileContent> job = QtConcurrent::run([path] {
    StateFileContent content;
    QFile file(path);
    if (!file.exists()) return content;
    content.exists = true;
    if (!file.open(QIODevice::ReadOnly))
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    content.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return content;
  });
  StateFileContent content = co_await job;
  co_return content;
}

OrderedJson parseJsonStrict(const QByteArray& bytes) {
  try {
    return OrderedJson::parse(bytes.constBegin(), bytes.constEnd());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(QString::fromUtf8(e.what()), qint64(e.byte));
  }
}

QFuture<void> queueStateWrite(const QString& path, const QByteArray& bytes,
                              std::function<void(const std::exception_ptr&)> onFailure) {
  return queueAtomicWrite(path, bytes).onFailed([onFailure = std::move(onFailure)] {
    // An untyped failure handler runs inside the catch block of the stored exception.
    if (onFailure) onFailure(std::current_exception());
  });
}

std::function<void(const std::exception_ptr&)> reportStateWriteFailure(QString tag, std::function<void(const QString&)> announce) {
  return [tag = std::move(tag), announce = std::move(announce)](const std::exception_ptr& error) {
    reportError(tag, error);
    if (!announce || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [announce, text = Journal::errorTextOf(error)] { announce(text); },
                              Qt::QueuedConnection);
  };
}

}  // namespace quvrel
