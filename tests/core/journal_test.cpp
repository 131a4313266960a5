/*
 * Checks the journal from the outside: entries are logged, then read back from disk and compared
 * byte for byte or field by field. Writes can finish after the logging call returns, so the tests
 * call waitForPendingWrites before they look at the file or the error count. What is logged is
 * shaped on the way: repeats are dropped, the home folder is masked, and a file past its limit is
 * cut to its newest entries. Reports are built from the entries not yet marked as handled.
 */
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "core/json_io.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;
using namespace std::chrono_literals;
using test::kMarch4;

namespace {

QList<JournalEntry> entriesOf(Journal& j) { return j.readEntries().result(); }

// A journal file of exactly `bytes` bytes made of whole entries.
QByteArray filledJournal(qint64 bytes) {
  QByteArray out;
  int i = 0;
  const QByteArray head = "--- 2026-01-01T00:00:00.000000Z INFO fill\n";
  // A full entry takes 943 bytes (a 42-byte head line, 900 letters and a line end), so the loop
  // leaves between 1058 and 2000 bytes for the last entry, whose body fills what remains and keeps
  // the size exact. For a total of 2000 or less the last entry stands alone, and the total must be
  // at least 43, or rest turns negative.
  while (out.size() + 2000 < bytes) {
    out += QByteArray("--- 2026-01-01T00:00:00.") + QByteArray::number(i++).rightJustified(6, '0') +
           "Z INFO fill\n" + QByteArray(900, 'x') + "\n";
  }
  const qint64 rest = bytes - out.size() - head.size() - 1;
  out += head + QByteArray(rest, 'y') + "\n";
  return out;
}

}  // namespace

TEST(Journal, EntryBytesAreExact) {
  ManualClock clock(kMarch4);
  ScopedClock scoped(clock);
  Journal journal(test::freshDir("journal"));
  journal.info("app", "start");
  journal.waitForPendingWrites();
  EXPECT_EQ(test::readFile(journal.filePath()), "--- 2026-03-04T05:06:07.000123Z INFO app\nstart\n");

  clock.advance(1s);
  // The context goes before the message as "ctx: boom", and the blanks and line ends after the
  // last stack line are cut, so the entry closes with one line end.
  journal.log("boom", "engine.setHand", JournalOptions().withContext("ctx").withStack("#0 a\n#1 b  \n\n"));
  clock.advance(1s);
  journal.log("bare", "zone", JournalOptions().withStack("   \n "));
  journal.waitForPendingWrites();
  const auto entries = entriesOf(journal);
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[1].toText(), "--- 2026-03-04T05:06:08.000123Z ERROR engine.setHand\nctx: boom\n#0 a\n#1 b\n");
  EXPECT_EQ(entries[2].body, "bare");  // a blank stack is not written
}

TEST(Journal, TimestampsAreZeroPaddedUtcWithMicroseconds) {
  EXPECT_EQ(Journal::timestampText(kMarch4), "2026-03-04T05:06:07.000123Z");
  EXPECT_EQ(Journal::timestampText(0us), "1970-01-01T00:00:00.000000Z");
  EXPECT_EQ(Journal::timestampText(999999us), "1970-01-01T00:00:00.999999Z");
}

TEST(Journal, MasksTheHomeFolderInAnyCaseAndWithEitherSlash) {
  struct Case {
    const char* home;
    const char* text;
    const char* expected;
  } cases[] = {
      {"C:\\Users\\u1", "at c:/users/U1/projets/a.txt", "at ~/projets/a.txt"},
      {"C:\\Users\\u1", "open C:\\USERS\\U1\\b.qvx", "open ~\\b.qvx"},
      {"C:\\Users\\u1", "C:\\Users\\u2\\c", "C:\\Users\\u2\\c"},
      {"/home/Ana", "/HOME/ana/x and \\home\\ana\\y", "~/x and ~\\y"},
      {"C:\\", "C:\\data", "C:\\data"},  // too short to mask
  };
  for (const Case& c : cases) {
    test::ScopedEnv env("USERPROFILE", c.home);
    EXPECT_EQ(Journal::maskHome(c.text), c.expected) << c.home << " / " << c.text;
  }

  {  // without USERPROFILE, the system's home folder
    test::ScopedEnv none("USERPROFILE", "");
    const QString home = QDir::homePath();
    EXPECT_EQ(Journal::maskHome("at " + home.toUpper() + "/a.txt"), "at ~/a.txt") << home.toStdString();
  }

  test::ScopedEnv env("USERPROFILE", "C:\\Users\\u1");
  Journal journal(test::freshDir("journal-mask"));
  journal.log("failed", "t", JournalOptions().withStack("c:/users/U1/projets/a.txt"));
  journal.waitForPendingWrites();
  EXPECT_EQ(entriesOf(journal).value(0).body, "failed\n~/projets/a.txt");
}

TEST(Journal, DropsARepeatWithinFiveSeconds) {
  ManualClock clock(kMarch4);
  ScopedClock scoped(clock);
  Journal journal(test::freshDir("journal-repeat"));
  journal.log("boom", "t");
  clock.advance(4900ms);
  journal.log("boom", "t");  // dropped
  clock.advance(100ms);
  journal.log("boom", "t");  // 5 s after the first: written
  journal.log("boom", "t", JournalOptions().withContext("other"));  // differs by its context
  clock.advance(1s);
  // The same text was written 1 s ago, yet it is written again: a repeat is measured against the
  // latest written entry alone, and that one now carries the context.
  journal.log("boom", "t");  // not a repeat of "other: boom"
  journal.waitForPendingWrites();
  const auto entries = entriesOf(journal);
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0].timestamp, "2026-03-04T05:06:07.000123Z");
  EXPECT_EQ(entries[1].timestamp, "2026-03-04T05:06:12.000123Z");
  EXPECT_EQ(entries[2].body, "other: boom");

  // A message repeated every second is written once every 5 seconds: drops do not move the mark.
  Journal steady(test::freshDir("journal-steady"));
  // The calls fall 0 to 10 s after the first; those at 0, 5 and 10 s are written, which makes 3.
  // If a drop restarted the five seconds, the entry at 0 s would be the only one.
  for (int i = 0; i <= 10; ++i) {
    steady.log("tick", "t");
    clock.advance(1s);
  }
  steady.waitForPendingWrites();
  EXPECT_EQ(entriesOf(steady).size(), 3);
}

TEST(Journal, RotatesOnlyPastTheSizeLimit) {
  ManualClock clock(kMarch4);
  ScopedClock scoped(clock);
  const QByteArray entry = "--- 2026-03-04T05:06:07.000123Z INFO app\nnew entry\n";

  {  // exactly at the limit: appended
    Journal journal(test::freshDir("journal-at"));
    QDir().mkpath(journal.logsFolder());
    // Room is left for exactly one entry: the old text plus the new entry is kMaxFileBytes, and
    // the limit itself is still allowed. The next block adds one byte to cross it.
    test::writeFile(journal.filePath(), filledJournal(Journal::kMaxFileBytes - entry.size()));
    journal.info("app", "new entry");
    journal.waitForPendingWrites();
    EXPECT_EQ(QFileInfo(journal.filePath()).size(), Journal::kMaxFileBytes);
  }
  {  // one byte past: rewritten with the newest half, then the entry
    Journal journal(test::freshDir("journal-past"));
    QDir().mkpath(journal.logsFolder());
    const QByteArray old = filledJournal(Journal::kMaxFileBytes - entry.size() + 1);
    test::writeFile(journal.filePath(), old);
    journal.info("app", "new entry");
    journal.waitForPendingWrites();
    const QByteArray now = test::readFile(journal.filePath());
    EXPECT_LE(now.size(), Journal::kKeptBytesOnRotation + entry.size());
    // The cut falls between entries, so up to one filler entry less a byte, 942 bytes, may be
    // missing from the kept half; 1000 covers that.
    EXPECT_GT(now.size(), Journal::kKeptBytesOnRotation - 1000);  // no more dropped than needed
    EXPECT_TRUE(now.endsWith(entry));
    EXPECT_TRUE(old.endsWith(now.left(now.size() - entry.size())));  // the newest entries, whole
    EXPECT_TRUE(now.startsWith("--- "));
    EXPECT_FALSE(QFile::exists(journal.filePath() + ".rotating"));
  }
  {  // a file without any head line is replaced by the new entry alone
    Journal journal(test::freshDir("journal-junk"));
    QDir().mkpath(journal.logsFolder());
    // Old text is kept from a head line on. With no such line there is no place to cut, so nothing
    // of the old file is kept.
    test::writeFile(journal.filePath(), QByteArray(Journal::kMaxFileBytes, 'z'));
    journal.info("app", "new entry");
    journal.waitForPendingWrites();
    EXPECT_EQ(test::readFile(journal.filePath()), entry);
  }
}

TEST(Journal, ParsesHeadLinesAndKeepsOddLinesInBodies) {
  const QString text =
      "junk before\n"
      "--- 2026-01-01T00:00:00.000001Z ERROR a.b\nline 1\nline 2  \n\n"
      "--- 2026-01-01T00:00:00.000002Z WARN tag with blank\nbody\n"
      "--- 2026-01-01T00:00:00.000003Z INFO last";
  const auto entries = Journal::parse(text);
  // Three lines look like heads, but a tag with blanks does not match, so the WARN line and its
  // body belong to the first entry. Text before the first head is skipped, one line end before the
  // next head is removed, and a head at the very end gives an empty body.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].tag, "a.b");
  EXPECT_EQ(entries[0].body, "line 1\nline 2  \n\n--- 2026-01-01T00:00:00.000002Z WARN tag with blank\nbody");
  EXPECT_EQ(entries[1].level, "INFO");
  EXPECT_EQ(entries[1].body, "");
}

TEST(Journal, ReportHoldsHeaderUnsentEntriesAndIsCut) {
  ManualClock clock(kMarch4);
  ScopedClock scoped(clock);
  setCurrentLanguage("de");
  Journal journal(test::freshDir("journal-report"));
  journal.log("first", "t");
  clock.advance(1s);
  journal.warn("t", QString("second"));
  clock.advance(1s);
  journal.log("third", "t");
  journal.waitForPendingWrites();
  const auto all = entriesOf(journal);
  ASSERT_EQ(all.size(), 3);

  const QString header = "Quvrel 0.2.1+3 · " + platformName() + " · " + platformText() + " · de\n\n";
  JournalReport report = journal.buildReport().result();
  EXPECT_EQ(report.text, header + all[0].toText() + all[1].toText() + all[2].toText());
  EXPECT_EQ(report.lastTimestamp, all[2].timestamp);
  EXPECT_EQ(report.errorCount, 2);

  journal.markJournalHandled(all[0].timestamp);
  journal.markJournalHandled("2000-01-01T00:00:00.000000Z");  // older marks are ignored
  EXPECT_EQ(journal.readHandledUntil().result(), all[0].timestamp);
  report = journal.buildReport().result();
  EXPECT_EQ(report.text, header + all[1].toText() + all[2].toText());
  EXPECT_EQ(report.errorCount, 1);

  journal.markJournalHandled(all[2].timestamp);
  EXPECT_TRUE(journal.unsentEntries().result().isEmpty());
  EXPECT_FALSE(journal.hasUnsentErrors().result());
  report = journal.buildReport().result();
  EXPECT_EQ(report.text, "");
  EXPECT_FALSE(report.lastTimestamp.has_value());
  report = journal.buildReport(true).result();  // everything, though nothing is unsent
  // Forcing the report brings the handled entries back into the text, while errorCount still
  // counts unsent errors, of which there are none.
  EXPECT_EQ(report.errorCount, 0);
  EXPECT_TRUE(report.text.endsWith(all[2].toText()));

  // Entries of 300,000 characters: the header and the newest 200,000 minus its length.
  Journal big(test::freshDir("journal-big"));
  for (int i = 0; i < 3; ++i) {
    clock.advance(1s);
    // Each message has its own letter, since equal ones 1 s apart would be dropped as repeats.
    big.log(QString(100000, QChar('a' + i)), "t");
  }
  big.waitForPendingWrites();
  const auto bigEntries = entriesOf(big);
  QString body;
  for (const auto& e : bigEntries) body += e.toText();
  report = big.buildReport().result();
  EXPECT_EQ(report.text.size(), Journal::kReportLimit);
  EXPECT_TRUE(report.text.startsWith(header));
  // The cut is made by characters from the front of the entries, so the kept part may start inside
  // one; the header stays whole.
  EXPECT_EQ(report.text.mid(header.size()), body.right(Journal::kReportLimit - header.size()));
  setCurrentLanguage("fr");
}

TEST(Journal, CountsWrittenErrorsAndSurvivesFailedWrites) {
  ManualClock clock(kMarch4);
  ScopedClock scoped(clock);
  const QString dir = test::freshDir("journal-count");
  Journal journal(dir + "/logs");
  QSignalSpy spy(&journal, &Journal::errorCountChanged);
  journal.log("e1", "t");
  journal.info("t", "i");
  journal.warn("t", QString("w"));
  journal.log("e2", "t");
  journal.waitForPendingWrites();
  EXPECT_EQ(journal.errorCount(), 2);
  ASSERT_TRUE(test::processEventsUntil([&] { return spy.size() == 2; }));
  EXPECT_EQ(spy.last().first().toInt(), 2);

  // The logs folder cannot be made: the entry is lost, printed, not counted; nothing throws.
  test::writeFile(dir + "/blocked", "file");
  Journal blocked(dir + "/blocked/logs");
  // Capturing has to span the wait as well, since the failed write may print only after log has
  // returned.
  testing::internal::CaptureStderr();
  blocked.log("lost", "t");
  blocked.waitForPendingWrites();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("journal: "), std::string::npos) << err;
  EXPECT_EQ(blocked.errorCount(), 0);
  EXPECT_TRUE(blocked.readEntries().result().isEmpty());
}

TEST(Journal, FormatErrorsCarryTheirPosition) {
  try {
    const auto parsed = nlohmann::json::parse("{\"a\":");
    (void)parsed;
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_TRUE(Journal::errorTextOf(e).startsWith("FormatException: ")) << Journal::errorTextOf(e).toStdString();
    // The text has five characters; the parser counts from 1 and fails at the end of input, one
    // past the last, hence 6.
    EXPECT_TRUE(Journal::errorTextOf(e).endsWith(" (at 6)")) << Journal::errorTextOf(e).toStdString();
  }
  EXPECT_EQ(Journal::errorTextOf(std::make_exception_ptr(EngineError("x"))), "EngineError(x)");
}
