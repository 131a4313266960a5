#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <string>

#include "core/json_io.h"

namespace quvrel {

// A small JSON state file read off the UI thread.
struct StateFileContent {
  bool exists = false;
  QByteArray bytes;
};

// Throws FileSystemError, naming the path and the reason, when the file exists but cannot be read.
QCoro::Task<StateFileContent> readStateFile(QString path);

// Parses a whole JSON text; throws FormatException (with the byte position) when it is not JSON.
OrderedJson parseJsonStrict(const QByteArray& bytes);

// A number the JSON reader cannot hold (one beyond a double's range, such as 1e400): where it
// stood, as a JSON pointer ("/handFloor", "/2/widthMm"), and its text as written.
struct UnreadableNumber {
  std::string pointer;
  QString text;
  bool operator==(const UnreadableNumber&) const = default;
};

// A JSON text read so that one bad number spoils only its own value: each unreadable number
// stands as null in the value and is listed.
struct TolerantJson {
  OrderedJson value;
  QList<UnreadableNumber> unreadable;
};

// Throws FormatException when the text is not JSON.
TolerantJson parseJsonTolerant(const QByteArray& bytes);

// What a state file held: nothing when it does not exist, else its JSON.
struct StateFileJson {
  bool exists = false;
  TolerantJson json;
};

// Reads and parses a state file. When the file exists but cannot be read or is not JSON, throws an
// error that names the path and the reason, and marks the file so that the next write keeps it
// aside (see keepUnreadableAside) instead of replacing it unseen. The Now form blocks; it is for
// code that already runs off the UI thread.
StateFileJson readStateJsonNow(const QString& path);
QCoro::Task<StateFileJson> readStateJson(QString path);

// Journals, as warnings under the tag, each number of the file that could not be read and what
// became of it ("its default is used", "the entry is left out").
void journalUnreadableNumbers(const QString& tag, const QString& path, const QList<UnreadableNumber>& numbers,
                              const QString& outcome);

// Before a write replaces a file that was marked unreadable: moves it aside as
// "<name>.broken-<UTC time>" and keeps at most kKeptBrokenCopies such copies of the file (the
// oldest go). Throws FileSystemError when it cannot be moved, so the write does not go ahead.
inline constexpr int kKeptBrokenCopies = 3;
void markStateFileUnreadable(const QString& path);
void keepUnreadableAside(const QString& path);

// Queues an atomic write of the file (through path + ".saving"), behind the earlier writes of the
// same path, keeping an unreadable file aside first. A failure goes to onFailure, on the writing
// thread; the future then still completes.
QFuture<void> queueStateWrite(const QString& path, const QByteArray& bytes,
                              std::function<void(const std::exception_ptr&)> onFailure);

// The failure handler of a settings file's write: journals the failure under the tag, then hands
// its text to `announce` on the UI thread.
std::function<void(const std::exception_ptr&)> reportStateWriteFailure(QString tag, std::function<void(const QString&)> announce);

}  // namespace quvrel
