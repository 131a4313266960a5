/*
 * Reads JSON state files and queues their replacement without losing a file that could not be
 * read. The two sides meet in a process-wide set of paths: a failed readStateJsonNow() adds the
 * path, and the next queued write takes it out and renames the old file before writing the new
 * one. Parsing first tries the text as it stands; only when a number overflows is the text
 * rewritten with marked strings in place of such numbers, parsed again and walked to turn the
 * marks into nulls with their JSON pointers.
 */
#include "core/state_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <mutex>

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "core/atomic_file.h"
#include "core/error_report.h"
#include "core/journal.h"

namespace quvrel {

namespace {

// Stands in the text for an unreadable number until the value is walked; the index names it.
constexpr char kNumberMark[] = "\\u0000quvrel-unreadable-number:";
// The mark as it looks after parsing, when the escape has become a real NUL character. That
// character is added separately because a string built from a C literal would end at it. The rest
// must match kNumberMark exactly, or replaceMarks() would not find the marks.
const std::string kNumberMarkValue = std::string(1, '\0') + "quvrel-unreadable-number:";

bool startsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }
// Deliberately loose: a malformed run such as "1-2" is taken as one token, which overflows() then
// declines, so it stays in the text unchanged.
bool inNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Whether the JSON reader refuses the number because it lies beyond a double's range (a number
// that is merely malformed is left for the reading of the whole text to report).
bool overflows(const QByteArray& token) {
  // The order of the handlers matters, as out_of_range derives from the library's general
  // exception. "1e400" gives true, "1-2" gives false.
  try {
    const OrderedJson number = OrderedJson::parse(token.constBegin(), token.constEnd());
    return number.is_discarded();
  } catch (const nlohmann::json::out_of_range&) {
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// The text with every number that overflows replaced by a marked string, and those numbers.
QByteArray markOverflowingNumbers(const QByteArray& text, QList<QByteArray>& numbers) {
  QByteArray out;
  out.reserve(text.size());
  bool inString = false;
  for (qsizetype i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      // An escape is copied as a pair, so the quote in \" does not end the string. Losing track
      // here would make digits inside strings look like numbers.
      if (c == '\\' && i + 1 < text.size()) {
        out += text[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    if (!startsNumber(c)) {
      out += c;
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    while (end < text.size() && inNumber(text[end])) ++end;
    const QByteArray token = text.mid(i, end - i);
    // The mark carries the position the token is about to take in `numbers`, so the append has to
    // come after the size is read. In {"a":1e400,"b":2} the value of "a" becomes a string ending
    // in ":0", and 2 is copied as it is.
    if (overflows(token)) {
      out += '"';
      out += kNumberMark;
      out += QByteArray::number(numbers.size());
      out += '"';
      numbers.append(token);
    } else {
      out += token;
    }
    i = end;
  }
  return out;
}

// Escapes a key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". Going through the key once
// keeps the "~" of a new "~1" from being escaped again.
std::string pointerStep(const std::string& key) {
  std::string step;
  for (char c : key) {
    if (c == '~')
      step += "~0";
    else if (c == '/')
      step += "~1";
    else
      step += c;
  }
  return step;
}

void replaceMarks(OrderedJson& value, const std::string& pointer, const QList<QByteArray>& numbers,
                  QList<UnreadableNumber>& found) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (text.rfind(kNumberMarkValue, 0) != 0) return;
    const qsizetype index = QByteArray::fromStdString(text.substr(kNumberMarkValue.size())).toLongLong();
    found.append({pointer, index >= 0 && index < numbers.size() ? QString::fromLatin1(numbers[index]) : QString()});
    // Must come last: `text` refers to the string inside `value`, and this assignment destroys it.
    value = nullptr;
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) replaceMarks(it.value(), pointer + "/" + pointerStep(it.key()), numbers, found);
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) replaceMarks(value[i], pointer + "/" + std::to_string(i), numbers, found);
  }
}

// Reads on worker threads and write jobs both reach the set, hence the mutex.
struct UnreadableFiles {
  std::mutex mutex;
  QSet<QString> paths;
};

UnreadableFiles& unreadableFiles() {
  static UnreadableFiles files;
  return files;
}

// Tests and removes under one lock, so a mark is handed to one caller only, even when two ask at
// once.
bool takeUnreadableMark(const QString& path) {
  UnreadableFiles& files = unreadableFiles();
  std::lock_guard lock(files.mutex);
  return files.paths.remove(path);
}

bool removeEntry(const QString& path) {
  const QFileInfo info(path);
  // A link to a folder is removed as a link; removing it recursively could empty the folder it
  // points to.
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

}  // namespace

QCoro::Task<StateFileContent> readStateFile(QString path) {
  QCoro::Task<StateFileContent> job = onWorker([path] {
    StateFileContent content;
    QFile file(path);
    // A missing file is a normal result, with `exists` false, and not an error.
    if (!file.exists()) return content;
    content.exists = true;
    if (!file.open(QIODevice::ReadOnly))
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    content.bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so only this test keeps a partial
    // text from passing as the whole file.
    if (file.error() != QFileDevice::NoError)
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return content;
  });
  co_return co_await std::move(job);
}

// Translates syntax errors only. A number beyond a double's range leaves as the library's own
// out_of_range exception.
OrderedJson parseJsonStrict(const QByteArray& bytes) {
  try {
    return OrderedJson::parse(bytes.constBegin(), bytes.constEnd());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(QString::fromUtf8(e.what()), qint64(e.byte));
  }
}

TolerantJson parseJsonTolerant(const QByteArray& bytes) {
  try {
    return {OrderedJson::parse(bytes.constBegin(), bytes.constEnd()), {}};
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(QString::fromUtf8(e.what()), qint64(e.byte));
  } catch (const nlohmann::json::out_of_range&) {
    // A number beyond a double's range: read again with each such number marked.
  }
  QList<QByteArray> numbers;
  const QByteArray marked = markOverflowingNumbers(bytes, numbers);
  // The first attempt stopped at the overflowing number, so a syntax error further on shows up
  // only in this second parse and leaves as a FormatException.
  TolerantJson read{parseJsonStrict(marked), {}};
  replaceMarks(read.value, std::string(), numbers, read.unreadable);
  return read;
}

StateFileJson readStateJsonNow(const QString& path) {
  StateFileJson read;
  QFile file(path);
  // No mark is set for a missing file, as the next write has nothing to keep.
  if (!file.exists()) return read;
  read.exists = true;
  try {
    if (!file.open(QIODevice::ReadOnly))
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
      throw FileSystemError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    try {
      // Overflowing numbers do not make the file unreadable: they come back listed in the result,
      // and no mark is set.
      read.json = parseJsonTolerant(bytes);
    } catch (const FormatException& e) {
      throw FormatException(path + QStringLiteral(": ") + e.message(), e.position());
    }
  } catch (...) {
    // Covers a failed open, a failed read and text that is not JSON alike, then passes the same
    // exception on.
    markStateFileUnreadable(path);
    throw;
  }
  return read;
}

QCoro::Task<StateFileJson> readStateJson(QString path) {
  QCoro::Task<StateFileJson> job = onWorker([path] { return readStateJsonNow(path); });
  co_return co_await std::move(job);
}

void journalUnreadableNumbers(const QString& tag, const QString& path, const QList<UnreadableNumber>& numbers,
                              const QString& outcome) {
  for (const UnreadableNumber& n : numbers)
    Journal::instance().warn(tag, QStringLiteral("%1: the number %2 at %3 is out of range; %4")
                                      .arg(path, n.text, QString::fromStdString(n.pointer), outcome));
}

// Paths are compared as written, so the reader and the writer of a file must spell its path the
// same way.
void markStateFileUnreadable(const QString& path) {
  UnreadableFiles& files = unreadableFiles();
  std::lock_guard lock(files.mutex);
  files.paths.insert(path);
}

void keepUnreadableAside(const QString& path) {
  if (!takeUnreadableMark(path)) return;
  const QFileInfo info(path);
  // exists() is false for a link whose target is gone, so the link is asked about separately and
  // is still moved aside.
  if (!info.exists() && !info.isSymLink()) return;
  const QString stamp = appClock().nowUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  const QString base = path + QStringLiteral(".broken-") + stamp;
  QString target = base;
  // Looks for a free name, so that a second copy within the same second gets "-2" and does not
  // collide with the first.
  for (int n = 2; QFileInfo::exists(target); ++n) target = base + QStringLiteral("-%1").arg(n);
  if (!QDir().rename(path, target)) {
    markStateFileUnreadable(path);  // still there: the next write tries again
    throw FileSystemError(QStringLiteral("%1 could not be read and could not be moved aside to %2; it is left as it is")
                              .arg(path, target));
  }
  // The stamps sort as times, and a second copy of the same second after the first.
  const QDir folder = info.absoluteDir();
  QStringList copies =
      folder.entryList({info.fileName() + QStringLiteral(".broken-*")}, QDir::AllEntries | QDir::Hidden | QDir::System,
                       QDir::Name);
  while (copies.size() > kKeptBrokenCopies) removeEntry(folder.filePath(copies.takeFirst()));
}

QFuture<void> queueStateWrite(const QString& path, const QByteArray& bytes,
                              std::function<void(const std::exception_ptr&)> onFailure) {
  // Path and bytes are captured by value because the job runs later. If moving the old file aside
  // throws, the write below it is skipped and the exception goes to the failure handler.
  return queueFileJob(path, [path, bytes] {
           keepUnreadableAside(path);
           writeFileAtomically(path, bytes);
         })
      .onFailed([onFailure = std::move(onFailure)] {
        // An untyped failure handler runs inside the catch block of the stored exception.
        if (onFailure) onFailure(std::current_exception());
      });
}

std::function<void(const std::exception_ptr&)> reportStateWriteFailure(QString tag, std::function<void(const QString&)> announce) {
  return [tag = std::move(tag), announce = std::move(announce)](const std::exception_ptr& error) {
    reportError(tag, error);
    // Without an announcer, or once the application object is gone, the journal entry is all that
    // happens.
    if (!announce || !QCoreApplication::instance()) return;
    // The handler runs on the writing thread, so the call is queued to the thread of the
    // application object. The error text is worked out here and travels as a string, so the
    // exception itself does not cross over.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [announce, text = Journal::errorTextOf(error)] { announce(text); },
                              Qt::QueuedConnection);
  };
}

}  // namespace quvrel
