#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>

#include "core/json_io.h"

namespace quvrel {

// A small JSON state file read off the UI thread.
struct StateFileContent {
  bool exists = false;
  QByteArray bytes;
};

// Throws FileSystemError when the file exists but cannot be read.
QCoro::Task<StateFileContent> readStateFile(QString path);

// Parses a whole JSON text; throws FormatException (with the byte position) when it is not JSON.
OrderedJson parseJsonStrict(const QByteArray& bytes);

// Queues an atomic write of the file (through path + ".saving"), behind the earlier writes of the
// same path. A failure goes to onFailure, on the writing thread; the future then still completes.
QFuture<void> queueStateWrite(const QString& path, const QByteArray& bytes,
                              std::function<void(const std::exception_ptr&)> onFailure);

// The failure handler of a settings file's write: journals the failure under the tag, then hands
// its text to `announce` on the UI thread.
std::function<void(const std::exception_ptr&)> reportStateWriteFailure(QString tag, std::function<void(const QString&)> announce);

}  // namespace quvrel
