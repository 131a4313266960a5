#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <limits>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>

#include "core/serial_queue.h"

namespace quvrel {

enum class JournalLevel { error, warn, info };
QString journalLevelText(JournalLevel level);

struct JournalEntry {
  QString timestamp;  // UTC, "2026-03-04T05:06:07.000123Z"
  QString level;      // "ERROR", "WARN", "INFO"
  QString tag;
  QString body;

  // "--- " timestamp level tag, a newline, the body, a newline.
  QString toText() const;
  bool operator==(const JournalEntry&) const = default;
};

// What a bug report carries: header and entries, the last entry's stamp, the unsent errors.
struct JournalReport {
  QString text;
  std::optional<QString> lastTimestamp;
  int errorCount = 0;
};

struct JournalOptions {
  QString context;  // put before the error text with ": " when not empty
  JournalLevel level = JournalLevel::error;
  QString stack;  // written below the message when not blank

  JournalOptions withContext(QString text) const {
    JournalOptions o = *this;
    o.context = std::move(text);
    return o;
  }
  JournalOptions withLevel(JournalLevel value) const {
    JournalOptions o = *this;
    o.level = value;
    return o;
  }
  JournalOptions withStack(QString text) const {
    JournalOptions o = *this;
    o.stack = std::move(text);
    return o;
  }
};

// The application's single log file, "quvrel.log" in the "logs" folder. Entries are written in
// the order they were accepted, on one worker thread; the journal never throws and a failed
// write is printed as "journal: " and the error.
class Journal : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxFileBytes = 1048576;
  static constexpr qint64 kKeptBytesOnRotation = 524288;
  static constexpr std::chrono::microseconds kRepeatWindow{5000000};
  static constexpr int kReportLimit = 200000;

  // A journal writing into logsFolder (created when missing).
  explicit Journal(QString logsFolder, QObject* parent = nullptr);
  ~Journal() override;

  // The process's journal: the one set with ScopedJournal, else the one under appSupportDir().
  static Journal& instance();
  static void setInstance(Journal* journal);

  QString logsFolder() const { return folder_; }
  QString filePath() const;  // journalFile("quvrel.log")
  QString journalFile(const QString& name) const;

  QFuture<void> log(const QString& text, const QString& tag, const JournalOptions& options = {});
  QFuture<void> log(const std::exception& error, const QString& tag, const JournalOptions& options = {});
  QFuture<void> log(const std::exception_ptr& error, const QString& tag, const JournalOptions& options = {});
  QFuture<void> info(const QString& tag, const QString& message);
  QFuture<void> warn(const QString& tag, const QString& text);
  QFuture<void> warn(const QString& tag, const std::exception& error);
  // Logs the entry only the first time the key is given to this journal: once for the run.
  QFuture<void> logOnce(const QString& key, const QString& text, const QString& tag, const JournalOptions& options = {});

  // Completes once every write accepted so far has finished.
  QFuture<void> pendingWrites();
  void waitForPendingWrites();

  QFuture<QList<JournalEntry>> readEntries();
  QFuture<QList<JournalEntry>> unsentEntries();
  QFuture<bool> hasUnsentErrors();
  QFuture<JournalReport> buildReport(bool includeAllWhenNoneUnsent = false);

  // "handledUntil" of the logs folder's "state.json", after the pending writes; "" when missing.
  QFuture<QString> readHandledUntil();
  // Stores the stamp when it is later than the stored one.
  QFuture<void> markJournalHandled(const QString& timestamp);

  // Raised by one after each successfully written entry of level "ERROR".
  int errorCount() const { return errorCount_.load(); }

  static QList<JournalEntry> parse(const QString& text);
  static QString timestampText(std::chrono::microseconds sinceEpoch);
  // Replaces the user's home folder (USERPROFILE, else the system's home) by "~", in any letter
  // case and with either separator.
  static QString maskHome(QString text);
  // The text form of an error as the journal writes it; parse errors read "FormatException: …".
  static QString errorTextOf(const std::exception& error);
  static QString errorTextOf(const std::exception_ptr& error);

 Q_SIGNALS:
  void errorCountChanged(int count);

 private:
  void writeEntry(const JournalEntry& entry);
  QList<JournalEntry> readEntriesNow() const;
  QString readHandledUntilNow() const;
  QList<JournalEntry> unsentEntriesNow() const;

  QString folder_;
  std::mutex mutex_;
  std::optional<QString> lastMessage_;
  QSet<QString> loggedOnce_;
  std::chrono::microseconds lastTime_{std::numeric_limits<qint64>::min() / 2};
  QFuture<void> pending_;
  std::atomic<int> errorCount_{0};
  SerialQueue queue_;
};

// Points Journal::instance() at another journal for the life of the object.
class ScopedJournal {
 public:
  explicit ScopedJournal(Journal& journal);
  ~ScopedJournal();
  ScopedJournal(const ScopedJournal&) = delete;
  ScopedJournal& operator=(const ScopedJournal&) = delete;

 private:
  Journal* previous_;
};

// "windows" on Windows, "linux" on Linux, else the system's kernel name.
QString platformName();
// The operating system's version text as the system gives it.
QString systemVersionText();
// A system text as reports carry it: trimmed, the home folder as "~", at most 200 characters.
QString maskedPlatformText(const QString& raw);
// The operating system's version text, masked.
QString platformText();
// The first line of the journal at start-up.
QString startupJournalMessage(const QString& language);
QString appVersion();

}  // namespace quvrel
