/*
 * Keeps a journal as a text file of headed entries, with a small state file that remembers up to
 * which timestamp they have been handled. log() builds an entry under a mutex in the caller's
 * thread and queues its write. The reads and the handled mark that answer with a future go through
 * the same queue, so they see the writes queued before them. What toText() writes, parse() reads
 * back, for rotation as well as for reports. A failure while logging is printed to stderr and not
 * thrown at the caller.
 */
#include "core/journal.h"

#include <QDateTime>
#include <QException>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdio>
#include <limits>

#include "core/atomic_file.h"
#include "base/clock.h"
#include "base/errors.h"
#include "core/json_io.h"
#include "core/paths.h"
#include "core/process_instance.h"
#include "core/ui_text.h"

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

namespace quvrel {

namespace {

using JournalInstance = ProcessInstance<Journal>;

// Only the end is trimmed, so the indentation of a stack's first line survives.
QString trimmedEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

void printJournalFailure(const QString& why) {
  std::fprintf(stderr, "journal: %s\n", why.toLocal8Bit().constData());
}

// An unreadable file and an empty one both give empty bytes; only ok tells them apart.
QByteArray readWholeFile(const QString& path, bool* ok) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *ok = false;
    return {};
  }
  *ok = true;
  return file.readAll();
}

}  // namespace

QString journalLevelText(JournalLevel level) {
  switch (level) {
    case JournalLevel::error: return QStringLiteral("ERROR");
    case JournalLevel::warn: return QStringLiteral("WARN");
    case JournalLevel::info: return QStringLiteral("INFO");
  }
  return QStringLiteral("ERROR");
}

// The first line must match the pattern in parse(). A tag that is empty or contains a space would
// not be recognised as a head, and the entry would run into the one before it.
QString JournalEntry::toText() const {
  return QStringLiteral("--- ") + timestamp + QLatin1Char(' ') + level + QLatin1Char(' ') + tag + QLatin1Char('\n') +
         body + QLatin1Char('\n');
}

Journal::Journal(QString logsFolder, QObject* parent) : QObject(parent), folder_(std::move(logsFolder)) {
  pending_ = QtFuture::makeReadyFuture();
}

Journal::~Journal() {
  // Queued work captures this, so it has to end before the members go.
  queue_.waitForIdle();
  JournalInstance::forget(this);
}

Journal& Journal::instance() {
  return JournalInstance::get([] { return new Journal(joinPath(appSupportDir(), QStringLiteral("logs"))); });
}

void Journal::setInstance(Journal* journal) { JournalInstance::set(journal); }

QString Journal::journalFile(const QString& name) const { return joinPath(folder_, name); }
QString Journal::filePath() const { return journalFile(QStringLiteral("quvrel.log")); }

// The text has a fixed width and is in UTC, so for four-digit years comparing two of them as
// strings compares the times; unsentEntriesNow() and markJournalHandled() rely on that.
QString Journal::timestampText(std::chrono::microseconds sinceEpoch) {
  const qint64 us = sinceEpoch.count();
  qint64 secs = us / 1000000;
  qint64 micros = us % 1000000;
  // Division truncates towards zero, so times before 1970 need a borrow: -1 microsecond gives 0
  // seconds and -1, which becomes second -1 and 999999, that is 1969-12-31T23:59:59.999999Z.
  if (micros < 0) {
    micros += 1000000;
    secs -= 1;
  }
  const QDateTime t = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
  return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('.') +
         QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0')) + QLatin1Char('Z');
}

QString Journal::maskHome(QString text) {
  QString home = qEnvironmentVariable("USERPROFILE");
  if (home.isEmpty()) home = QDir::homePath();
  // A very short home such as "/" or "C:\" would match all over the text, so nothing is masked
  // then.
  if (home.size() < 4) return text;
  QString forward = home;
  forward.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString backward = home;
  backward.replace(QLatin1Char('/'), QLatin1Char('\\'));
  // Paths turn up with either slash: for a home of C:\Users\me, C:/Users/me becomes "~" too, in
  // any letter case.
  QStringList forms{home};
  for (const QString& f : {forward, backward})
    if (!forms.contains(f)) forms << f;
  for (const QString& f : forms) text.replace(f, QStringLiteral("~"), Qt::CaseInsensitive);
  return text;
}

QString Journal::errorTextOf(const std::exception& error) {
  // Qt wraps exceptions that are not its own when they cross a future; the recursion describes the
  // one inside.
  if (auto* wrapped = dynamic_cast<const QUnhandledException*>(&error); wrapped && wrapped->exception())
    return errorTextOf(wrapped->exception());
  // A JSON parse error is put in the form of a FormatException, which carries the byte position.
  if (auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&error))
    return FormatException(QString::fromUtf8(parse->what()), qint64(parse->byte)).textForm();
  return errorText(error);
}

QString Journal::errorTextOf(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    rethrowUnwrapped(error);
  } catch (const std::exception& e) {
    return errorTextOf(e);
  } catch (...) {
    return errorText(error);
  }
}

QFuture<void> Journal::log(const std::exception& error, const QString& tag, const JournalOptions& options) {
  return log(errorTextOf(error), tag, options);
}

QFuture<void> Journal::log(const std::exception_ptr& error, const QString& tag, const JournalOptions& options) {
  return log(errorTextOf(error), tag, options);
}

QFuture<void> Journal::info(const QString& tag, const QString& message) {
  return log(message, tag, JournalOptions().withLevel(JournalLevel::info));
}

QFuture<void> Journal::warn(const QString& tag, const QString& text) {
  return log(text, tag, JournalOptions().withLevel(JournalLevel::warn));
}

QFuture<void> Journal::warn(const QString& tag, const std::exception& error) {
  return log(errorTextOf(error), tag, JournalOptions().withLevel(JournalLevel::warn));
}

// The key is noted under the lock, so of two threads with the same key only one logs. The lock
// ends before log() is called, because log() takes the same mutex. A repeated key answers with the
// latest queued write.
QFuture<void> Journal::logOnce(const QString& key, const QString& text, const QString& tag,
                               const JournalOptions& options) {
  {
    std::lock_guard lock(mutex_);
    if (loggedOnce_.contains(key)) return pending_;
    loggedOnce_.insert(key);
  }
  return log(text, tag, options);
}

QFuture<void> Journal::log(const QString& text, const QString& tag, const JournalOptions& options) {
  try {
    const QString message = options.context.isEmpty() ? text : options.context + QStringLiteral(": ") + text;
    const auto now = appClock().now();
    std::lock_guard lock(mutex_);
    // Only the last message is remembered, so A, B, A writes three entries. Level, tag and stack
    // are not compared. A dropped repeat leaves lastTime_ alone, so a message repeated without
    // pause is still written about once per window.
    if (lastMessage_ && *lastMessage_ == message && now - lastTime_ < kRepeatWindow) return pending_;
    lastMessage_ = message;
    lastTime_ = now;

    QString body = message;
    if (!options.stack.trimmed().isEmpty()) body += QLatin1Char('\n') + trimmedEnd(options.stack);
    // The home folder is masked before the entry is queued, in the stack as well as in the
    // message.
    JournalEntry entry{timestampText(now), journalLevelText(options.level), tag, maskHome(body)};
    // Each write waits for the one before it, whatever its outcome: the queue has one thread.
    pending_ = queue_.run([this, entry] { writeEntry(entry); });
    return pending_;
  } catch (const std::exception& e) {
    printJournalFailure(errorText(e));
  } catch (...) {
    printJournalFailure(QStringLiteral("unknown error"));
  }
  return QtFuture::makeReadyFuture();
}

// Runs on the queue's thread. Exceptions end here, so a failed write does not reach the future
// that log() returned.
void Journal::writeEntry(const JournalEntry& entry) {
  try {
    if (!QDir().mkpath(folder_)) throw FileSystemError(QStringLiteral("cannot create folder ") + folder_);
    const QString path = filePath();
    const QByteArray text = entry.toText().toUtf8();
    const qint64 size = QFileInfo(path).exists() ? QFileInfo(path).size() : 0;
    if (size + text.size() <= kMaxFileBytes) {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileSystemError(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
      if (file.write(text) != text.size() || !file.flush())
        throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    } else {
      bool ok = false;
      const QByteArray old = readWholeFile(path, &ok);
      if (!ok) throw FileSystemError(QStringLiteral("cannot read ") + path);
      const QList<JournalEntry> entries = parse(QString::fromUtf8(old));
      qint64 sum = 0;
      // Walks back from the newest entry and stops at the first that does not fit, so the kept
      // ones are an unbroken run. With room for 100 bytes and lengths 50, 70, 40 from oldest to
      // newest, 40 is kept, 110 is too much, and the 50 is not tried. If even the newest is too
      // long, only the new entry is written.
      qsizetype firstKept = entries.size();
      for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const qint64 length = entries[i].toText().toUtf8().size();
        if (sum + length > kKeptBytesOnRotation) break;
        sum += length;
        firstKept = i;
      }
      QByteArray rewritten;
      for (qsizetype i = firstKept; i < entries.size(); ++i) rewritten += entries[i].toText().toUtf8();
      rewritten += text;
      // Rewritten through a temporary file so that a crash mid-rotation keeps the old journal.
      writeFileAtomically(path, rewritten, QStringLiteral(".rotating"));
    }
    if (entry.level == QLatin1String("ERROR")) {
      // Reached only after the write succeeded, so an entry that could not be stored is not
      // counted.
      const int count = ++errorCount_;
      // Queued, so the signal is emitted in the journal's own thread; the count travels by value
      // and stays the one of this entry.
      QMetaObject::invokeMethod(this, [this, count] { Q_EMIT errorCountChanged(count); }, Qt::QueuedConnection);
    }
  } catch (const std::exception& e) {
    printJournalFailure(errorText(e));
  } catch (...) {
    printJournalFailure(QStringLiteral("unknown error"));
  }
}

QFuture<void> Journal::pendingWrites() {
  std::lock_guard lock(mutex_);
  return pending_;
}

void Journal::waitForPendingWrites() { queue_.waitForIdle(); }

QList<JournalEntry> Journal::parse(const QString& text) {
  // The multiline option lets ^ and $ match at each line. Text before the first head is dropped,
  // and a body line of this same form starts a new entry.
  static const QRegularExpression head(QStringLiteral("^--- (\\S+) (ERROR|WARN|INFO) (\\S+)$"),
                                       QRegularExpression::MultilineOption);
  struct Head {
    qsizetype start, bodyStart;
    JournalEntry entry;
  };
  QList<Head> heads;
  auto it = head.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    qsizetype bodyStart = m.capturedEnd(0);
    // In "--- T INFO app\nhello\n" the head ends at 14, where the line break stands, so the body
    // starts at 15 and becomes "hello".
    if (bodyStart < text.size() && text.at(bodyStart) == QLatin1Char('\n')) ++bodyStart;
    heads.append({m.capturedStart(0), bodyStart, {m.captured(1), m.captured(2), m.captured(3), {}}});
  }
  QList<JournalEntry> entries;
  for (qsizetype i = 0; i < heads.size(); ++i) {
    // A body runs up to the next head, or to the end of the text for the last entry.
    const qsizetype end = i + 1 < heads.size() ? heads[i + 1].start : text.size();
    JournalEntry e = heads[i].entry;
    e.body = trimmedEnd(text.mid(heads[i].bodyStart, qMax<qsizetype>(0, end - heads[i].bodyStart)));
    entries.append(e);
  }
  return entries;
}

QList<JournalEntry> Journal::readEntriesNow() const {
  bool ok = false;
  const QByteArray bytes = readWholeFile(filePath(), &ok);
  // A journal that cannot be opened, such as one not written yet, reads as no entries.
  if (!ok) return {};
  return parse(QString::fromUtf8(bytes));
}

QString Journal::readHandledUntilNow() const {
  const OrderedJson state = readJsonObjectFileOrEmpty(journalFile(QStringLiteral("state.json")));
  return jsonStringOr(state, "handledUntil", QString());
}

// An entry stamped exactly with the mark counts as handled. An empty mark is less than any
// timestamp, so all entries are then unsent.
QList<JournalEntry> Journal::unsentEntriesNow() const {
  const QString mark = readHandledUntilNow();
  QList<JournalEntry> out;
  for (const JournalEntry& e : readEntriesNow())
    if (e.timestamp > mark) out.append(e);
  return out;
}

QFuture<QList<JournalEntry>> Journal::readEntries() {
  return queue_.run([this] { return readEntriesNow(); });
}

QFuture<QList<JournalEntry>> Journal::unsentEntries() {
  return queue_.run([this] { return unsentEntriesNow(); });
}

QFuture<bool> Journal::hasUnsentErrors() {
  return queue_.run([this] {
    for (const JournalEntry& e : unsentEntriesNow())
      if (e.level == QLatin1String("ERROR")) return true;
    return false;
  });
}

QFuture<JournalReport> Journal::buildReport(bool includeAllWhenNoneUnsent) {
  // Read here, in the caller's thread, and carried into the queued work by value.
  const QString language = currentLanguage();
  return queue_.run([this, includeAllWhenNoneUnsent, language] {
    QList<JournalEntry> entries = unsentEntriesNow();
    JournalReport report;
    // Counted before the fallback below, so a report made of entries already handled has an error
    // count of 0.
    for (const JournalEntry& e : entries)
      if (e.level == QLatin1String("ERROR")) ++report.errorCount;
    if (entries.isEmpty() && includeAllWhenNoneUnsent) entries = readEntriesNow();
    if (entries.isEmpty()) return JournalReport{};
    const QString header = QStringLiteral("Quvrel ") + appVersion() + QStringLiteral(" · ") + platformName() +
                           QStringLiteral(" · ") + platformText() + QStringLiteral(" · ") + language +
                           QStringLiteral("\n\n");
    QString body;
    for (const JournalEntry& e : entries) body += e.toText();
    // Cut at the front to keep the newest text. With a limit of 1000 and a header of 60
    // characters, the last 940 of the body stay, which may begin in the middle of an entry.
    if (header.size() + body.size() > kReportLimit) body = body.right(qMax<qsizetype>(0, kReportLimit - header.size()));
    report.text = header + body;
    // Passed to markJournalHandled(), this leaves entries logged after the report was built
    // unsent.
    report.lastTimestamp = entries.last().timestamp;
    return report;
  });
}

QFuture<QString> Journal::readHandledUntil() {
  return queue_.run([this] { return readHandledUntilNow(); });
}

QFuture<void> Journal::markJournalHandled(const QString& timestamp) {
  return queue_.run([this, timestamp] {
    try {
      // The mark only moves forward; an equal or older timestamp changes nothing. The read and the
      // write happen in one queued step, so no other queued mark comes between them.
      if (!(timestamp > readHandledUntilNow())) return;
      OrderedJson state = OrderedJson::object();
      state["handledUntil"] = toStdString(timestamp);
      writeFileAtomically(journalFile(QStringLiteral("state.json")), compactJson(state));
    } catch (const std::exception& e) {
      printJournalFailure(errorText(e));
    }
  });
}

// Puts the given journal in place for the life of this object and then restores the one before.
// Nested scopes must end in reverse order, or an inner journal would be put back.
ScopedJournal::ScopedJournal(Journal& journal) : previous_(JournalInstance::current()) {
  Journal::setInstance(&journal);
}
ScopedJournal::~ScopedJournal() { Journal::setInstance(previous_); }

QString platformName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#else
  return QSysInfo::kernelType();
#endif
}

QString systemVersionText() {
  QString text;
#ifdef Q_OS_UNIX
  struct utsname u {};
  if (uname(&u) == 0)
    text = QString::fromLocal8Bit(u.sysname) + QLatin1Char(' ') + QString::fromLocal8Bit(u.release) +
           QLatin1Char(' ') + QString::fromLocal8Bit(u.version);
#endif
  // Used off Unix, and on Unix when uname() fails.
  if (text.trimmed().isEmpty()) text = QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion();
  return text;
}

QString maskedPlatformText(const QString& raw) {
  // Masked before the cut: a home path sliced at the 200th character would no longer match and
  // would stay in part.
  QString text = Journal::maskHome(raw.trimmed());
  if (text.size() > 200) text = text.left(200);
  return text;
}

QString platformText() { return maskedPlatformText(systemVersionText()); }

QString appVersion() { return QStringLiteral(QUVREL_VERSION); }

QString startupJournalMessage(const QString& language) {
  return QStringLiteral("start Quvrel ") + appVersion() + QStringLiteral(" · ") + platformName() +
         QStringLiteral(" · ") + language;
}

}  // namespace quvrel
