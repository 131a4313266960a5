/*
 * Drives a bug report from the HTTP request up to the dialog, against a local server whose answers
 * the tests replace one request at a time. One fixture swaps the global bug report services for
 * its own and puts them back afterwards; a second builds on it and opens the dialog over a window.
 * A report starts as a journal entry, goes out as JSON, and leaves its mark in state.json, which
 * holds the stamp up to which entries count as handled. Entries must be written before a report is
 * built, and a fault must be added before the send it is meant for.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>

#include <nlohmann/json.hpp>

#include "await_task.h"
#include "base/async.h"
#include "core/startup_sequence.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/labelled_field.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/themed_check_box.h"
#include "settings/bug_report_dialog.h"
#include "settings/bug_report_sending.h"
#include "update_fixture.h"

namespace quvrel::test {
namespace {

using Json = nlohmann::ordered_json;

// The makers' service on a local HTTPS server, answering "/api/bug-report" with 201 and a
// reference unless a test says otherwise; a token and a system text of the test's own.
class BugReportTest : public UpdateTest {
 protected:
  // The base comes first because the route below needs its server. The old services are copied
  // before they are changed through the reference. The lambdas read token and platform at each
  // call, so a test can change either field later and the next request sees it.
  void SetUp() override {
    UpdateTest::SetUp();
    saved_ = bugReportServices();
    BugReportServices& services = bugReportServices();
    services.baseUrl = [this] { return server->baseUrl(); };
    services.token = [this] { return token; };
    services.platformText = [this] { return platform; };
    server->route("POST", "/api/bug-report", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(R"({"reference":"QV-7F3A"})", "application/json");
    });
  }
  // The old services go back before the base takes the server down, so no lambda holding this
  // fixture stays behind in the global.
  void TearDown() override {
    bugReportServices() = saved_;
    UpdateTest::TearDown();
  }

  // Journals an entry and waits until it is written.
  void logEntry(const QString& text, JournalLevel level = JournalLevel::error) {
    journal->log(text, QStringLiteral("test"), JournalOptions().withLevel(level));
    journal->waitForPendingWrites();
  }
  JournalReport report(bool manual = false) { return journal->buildReport(manual).result(); }
  // No marker compares equal to QString(), which is how the tests say that nothing was marked.
  QString handledUntil() { return awaitTask(readHandledUntil()); }
  QString statePath() const { return journal->journalFile(QStringLiteral("state.json")); }
  // Parses the newest request. Before the first request it gives a null value, which has no
  // members to look up; a body that is not JSON makes parse throw.
  Json lastBody() const {
    const auto requests = server->requests();
    if (requests.empty()) return Json();
    return Json::parse(requests.back().body);
  }
  // Reads the file from disk, after waiting so that entries still queued are in it. A file that
  // cannot be opened gives an empty text.
  QString journalText() {
    journal->waitForPendingWrites();
    QFile file(journal->filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Starts empty, so requests carry no authorization header until a test sets it.
  QString token;
  QString platform = QStringLiteral("Linux 6.1.0 #1 SMP");

 private:
  BugReportServices saved_;
};

TEST_F(BugReportTest, EachAnswerOfTheServiceHasItsMeaning) {
  // Only 201 counts as sent, and its reference is optional: missing, a number or in an empty body,
  // it is simply absent. A body that is there but cannot be read as JSON turns the same 201 into
  // failed. A 422 is split by its error text: email_invalid has its own meaning, while
  // message_required and an empty body both give empty.
  const struct Case {
    const char* name;
    int status;
    std::string body;
    BugSend expected;
    std::optional<QString> reference;
  } cases[] = {
      {"201 with a reference", 201, R"({"reference":"QV-1"})", BugSend::sent, QStringLiteral("QV-1")},
      {"201 without one", 201, R"({"ok":true})", BugSend::sent, std::nullopt},
      {"201 with a number as reference", 201, R"({"reference":12})", BugSend::sent, std::nullopt},
      {"201 with an empty body", 201, "", BugSend::sent, std::nullopt},
      {"200 is not sent", 200, R"({"reference":"QV-2"})", BugSend::failed, std::nullopt},
      {"422 email_invalid", 422, R"({"error":"email_invalid"})", BugSend::emailInvalid, std::nullopt},
      {"422 otherwise", 422, R"({"error":"message_required"})", BugSend::empty, std::nullopt},
      {"422 without a body", 422, "", BugSend::empty, std::nullopt},
      {"429", 429, R"({"error":"slow_down"})", BugSend::tooMany, std::nullopt},
      {"500", 500, "oops", BugSend::failed, std::nullopt},
      {"201 whose body is not JSON", 201, "<html>created</html>", BugSend::failed, std::nullopt},
      {"201 whose body is not UTF-8", 201, "{\"reference\":\"\xff\xfe\"}", BugSend::failed, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh journal drops the marker and the entries of the case before. Otherwise the stamp
    // left by a sent case would still be read in a failed one, which expects none.
    freshJournal();
    logEntry(QStringLiteral("boom ") + QString::fromLatin1(c.name));
    const JournalReport r = report();
    // Stops the test here without a stamp, because the check on the marker dereferences it.
    ASSERT_TRUE(r.lastTimestamp.has_value());
    // Takes the place of the fixture's 201 route for one request.
    server->addFault(TestFault::answer(c.status, c.body));
    const BugSendResult result = awaitTask(sendBugReport(r));
    EXPECT_EQ(result.status, c.expected);
    EXPECT_EQ(result.reference, c.reference);
    // Only a report the service took is marked handled.
    EXPECT_EQ(handledUntil(), c.expected == BugSend::sent ? *r.lastTimestamp : QString());
  }
  // Twelve cases, twelve requests: no failed answer is retried on its own.
  EXPECT_EQ(server->requests().size(), std::size(cases));

  // No service at all: unreachable, nothing marked; no address: failed without a request.
  freshJournal();
  logEntry(QStringLiteral("offline"));
  server->stop();
  EXPECT_EQ(awaitTask(sendBugReport(report())).status, BugSend::unreachable);
  EXPECT_EQ(handledUntil(), QString());
  // The exception does not reach the caller; the result equals a default-constructed one.
  bugReportServices().baseUrl = []() -> QString { throw std::runtime_error("no bridge"); };
  EXPECT_EQ(awaitTask(sendBugReport(report())), BugSendResult{});
}

TEST_F(BugReportTest, TheRequestCarriesItsMembersInOrderTrimmedAndCut) {
  const QString home = QDir::homePath();
  // The masking is checked only with a home path of four characters or more.
  ASSERT_GE(home.size(), 4);
  QString backslashed = home;
  backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const QString tail = QString(250, QLatin1Char('x'));
  // The home folder appears once in upper case and once with backslashes, and both must come out
  // as "~". The leading blanks must go, and the 250 x's push the text over its limit of 200.
  platform = QStringLiteral("  Linux ") + home.toUpper() + QStringLiteral("/lib ") + backslashed + QLatin1Char(' ') + tail;
  // Trimming and masking come before the cut. "Linux ~/lib ~ " is 14 characters, so 186 of the 250
  // x's are left. Cutting the raw text first would leave fewer, since the home path is longer than
  // the "~" it becomes.
  const QString maskedPlatform = (QStringLiteral("Linux ~/lib ~ ") + tail).left(200);
  setCurrentLanguage(QStringLiteral("de"));
  logEntry(QStringLiteral("boom"));
  const JournalReport r = report();

  const QString longMessage = QString(4000, QLatin1Char('m'));
  // The message is trimmed first and cut to 4000 afterwards, so blanks around it do not use up the
  // limit: in the third case the blanks go, and then the z is dropped as character 4001. Lengths
  // count UTF-16 units. In the last case 3999 m's and one character made of a surrogate pair give
  // 4001 units; a cut at 4000 would keep half the pair, so the whole character is left out.
  const struct Case {
    const char* name;
    QString message, email;
    QString sentMessage, sentEmail;
  } cases[] = {
      {"4000 characters whole", longMessage, QStringLiteral("a@b.c"), longMessage, QStringLiteral("a@b.c")},
      {"4001 lose the last", longMessage + QLatin1Char('z'), {}, longMessage, {}},
      {"blanks around are dropped first", QStringLiteral("  \n") + longMessage + QStringLiteral("z \t"),
       QStringLiteral("  a@b.c \n"), longMessage, QStringLiteral("a@b.c")},
      {"only blanks are empty", QStringLiteral(" \n\t "), QStringLiteral("   "), {}, {}},
      {"a pair is not cut in half", QString(3999, QLatin1Char('m')) + QString::fromUtf8("\xF0\x9F\x96\x8C"),
       {}, QString(3999, QLatin1Char('m')), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the recorded request matters here. A 500 leaves the marker unset from case to case.
    server->addFault(TestFault::answer(500));
    awaitTask(sendBugReport(r, c.email, c.message));
    const Json body = lastBody();
    std::vector<std::string> members;
    // An ordered_json keeps its members as they were parsed, so this compares the order in the
    // sent text and not just the set of names.
    for (const auto& [name, value] : body.items()) members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string>{"app_version", "platform", "os", "language", "message", "log", "email"}));
    EXPECT_EQ(body["app_version"], "0.2.1+3");
    EXPECT_EQ(body["platform"], platformName().toStdString());
    EXPECT_EQ(QString::fromStdString(body["os"]), maskedPlatform);
    EXPECT_EQ(body["language"], "de");
    EXPECT_EQ(QString::fromStdString(body["message"]), c.sentMessage);
    EXPECT_EQ(QString::fromStdString(body["email"]), c.sentEmail);
    EXPECT_EQ(QString::fromStdString(body["log"]), r.text);
  }

  // The last send of the table, made while the token was still empty.
  const RecordedRequest request = server->requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/bug-report");
  EXPECT_EQ(request.header("accept"), "application/json");
  EXPECT_EQ(request.header("user-agent"), "Quvrel/windows");
  // rfind from position 0 tests for a prefix, so a charset after the media type is accepted.
  EXPECT_EQ(request.header("content-type").rfind("application/json", 0), 0u) << request.header("content-type");
  EXPECT_FALSE(request.hasHeader("authorization")) << "an empty token sends no authorization at all";

  token = QStringLiteral("tok-123");
  awaitTask(sendBugReport(r));
  EXPECT_EQ(server->requests().back().header("authorization"), "Bearer tok-123");
  // A token that cannot be read does not hold the report back. The request before this one had the
  // header, so finding none also shows that a new request was made.
  bugReportServices().token = []() -> QString { throw std::runtime_error("no keyring"); };
  awaitTask(sendBugReport(r));
  EXPECT_FALSE(server->requests().back().hasHeader("authorization"));
}

TEST_F(BugReportTest, TheMarkerOnlyMovesForwardAndSurvivesAnInterruptedWrite) {
  // One microsecond apart, so the comparison has to reach the last digit of the fraction.
  const QString older = QStringLiteral("2026-03-04T05:06:07.000001Z");
  const QString newer = QStringLiteral("2026-03-04T05:06:07.000002Z");
  awaitTask(writeHandledUntil(std::nullopt));
  EXPECT_FALSE(QFile::exists(statePath())) << "no stamp writes nothing";
  awaitTask(writeHandledUntil(newer));
  EXPECT_EQ(handledUntil(), newer);
  awaitTask(writeHandledUntil(older));
  EXPECT_EQ(handledUntil(), newer) << "an older stamp never replaces a newer one";
  // The extra member makes a rewrite visible: a write that goes through replaces the whole text
  // and would drop "kept".
  const QByteArray marked = QByteArray(R"({"handledUntil":")") + newer.toUtf8() + R"(","kept":1})";
  writeFile(statePath(), marked);
  awaitTask(writeHandledUntil(newer));
  EXPECT_EQ(readFile(statePath()), marked) << "the same stamp writes nothing";

  // A write cut off half-way leaves its temporary file; the marker is still the old one, and the
  // next write goes through.
  writeFile(statePath() + QStringLiteral(".saving"), R"({"handledUnt)");
  // Reading looks at state.json alone, so the half-written neighbour does not count.
  EXPECT_EQ(handledUntil(), newer);
  const QString later = QStringLiteral("2026-03-05T00:00:00.000000Z");
  awaitTask(writeHandledUntil(later));
  EXPECT_EQ(handledUntil(), later);
  // Compared byte for byte: the later stamp is the only member left, and "kept" went with the old
  // text.
  EXPECT_EQ(readFile(statePath()), QByteArray(R"({"handledUntil":")") + later.toUtf8() + "\"}");

  // A write that cannot be made keeps the file as it was.
  QFile::remove(statePath() + QStringLiteral(".saving"));
  // A folder standing at the temporary file's path makes opening that file for writing fail. The
  // leftover file had to go first, since mkpath cannot put a folder where a file is.
  ASSERT_TRUE(QDir().mkpath(statePath() + QStringLiteral(".saving")));
  awaitTask(writeHandledUntil(QStringLiteral("2027-01-01T00:00:00.000000Z")));
  EXPECT_EQ(handledUntil(), later);
  QDir(statePath() + QStringLiteral(".saving")).removeRecursively();

  // A broken file reads as no marker: every entry counts again.
  writeFile(statePath(), "{not json");
  EXPECT_EQ(handledUntil(), QString());
}

// Goes through the hook that installBugReports puts into the start-up services, so the wiring is
// tested as well as the send. The hook takes nothing but the report, which is why message and
// email go out as empty texts instead of being left out.
TEST_F(BugReportTest, TheStartUpSendsUnderAlwaysWithoutMessageOrEmail) {
  // These services are global too, and the fixture does not save them, so the test does it itself.
  const StartupServices saved = startupServices();
  installBugReports();
  ASSERT_TRUE(startupServices().sendBugReport);
  ASSERT_TRUE(startupServices().showBugReportDialog);
  logEntry(QStringLiteral("crash"));
  const JournalReport r = report();
  awaitTask(startupServices().sendBugReport(r));
  EXPECT_EQ(lastBody()["message"], "");
  EXPECT_EQ(lastBody()["email"], "");
  EXPECT_EQ(handledUntil(), *r.lastTimestamp);
  EXPECT_FALSE(journal->hasUnsentErrors().result());
  startupServices() = saved;
}

// The dialog over a window, as the start-up offer or the help menu opens it.
class BugReportDialogTest : public BugReportTest {
 protected:
  void SetUp() override {
    BugReportTest::SetUp();
    window = dialogWindow();
  }
  // Closing is not immediate: the coroutine started by open still uses the window until its dialog
  // is gone. Events therefore run until the count is back at 0, then the window goes, and the base
  // with its server last.
  void TearDown() override {
    closeOpenDialogs(window.get());
    processEventsUntil([this] { return *shown == 0; });
    window.reset();
    BugReportTest::TearDown();
  }

  // Opens the dialog and waits until it has read its report.
  BugReportDialog* open(bool manual) {
    // Counted before the coroutine starts, so isOpen() is right at once. The coroutine holds its
    // own share of the counter and takes it down when the dialog has closed. A coroutine lambda
    // reads its captures from the closure object, which therefore has to live just as long;
    // startDetachedCall is given the lambda itself for this and not a task made from it.
    ++*shown;
    startDetachedCall([this, manual, shown = shown]() -> QCoro::Task<> {
      co_await showBugReportDialog(window.get(), english, manual);
      --*shown;
    });
    BugReportDialog* dialog = shownInOverlay<BugReportDialog>(window.get());
    // A function with a return value cannot use ASSERT, so a missing dialog comes back as null and
    // each caller asserts on the pointer.
    EXPECT_NE(dialog, nullptr);
    if (dialog) EXPECT_TRUE(processEventsUntil([dialog] { return dialog->state().report.has_value(); }));
    return dialog;
  }
  bool isOpen() const { return *shown > 0; }
  // Key events go to the inner editor, so the text arrives as typed input and not through setText.
  static void type(AppTextField* field, const QString& text) {
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
  }
  void sendAndWait(BugReportDialog* dialog) {
    tap(dialog->sendButton());
    // Ends at the first of three outcomes: the thanks are shown, the report dialog is gone, or it
    // is no longer sending. The dialog's state is read last, after it has been found again in the
    // overlay, because it may have been destroyed while events ran. The tap must set sending at
    // once, or the last condition would end the wait too early.
    processEventsUntil([&] {
      return shownInOverlay<BugThanksDialog>(window.get()) || !shownInOverlay<BugReportDialog>(window.get()) ||
             !dialog->state().sending;
    });
  }

  std::unique_ptr<QWidget> window;
  // How many dialogs opened by open have not finished yet.
  std::shared_ptr<int> shown = std::make_shared<int>(0);
};

TEST_F(BugReportDialogTest, ManualWithAnEmptyJournalAsksForAMessage) {
  BugReportDialog* dialog = open(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->state().report->text, QString());
  EXPECT_EQ(dialog->messageBlock()->help(), QString()) << "no error entry: the message is wanted";
  EXPECT_FALSE(dialog->state().logShown);
  // Unfolding an empty log shows a line of text in its place and offers nothing to copy.
  tap(dialog->logToggle());
  EXPECT_TRUE(dialog->logEmpty()->isVisible());
  EXPECT_EQ(dialog->logEmpty()->text(), english.text(QStringLiteral("bug_log_empty")));
  EXPECT_FALSE(dialog->copyLogButton()->isVisible());

  // Blanks count as no message. The dialog finds this out by itself, marks and focuses the field,
  // and makes no request.
  type(dialog->messageField(), QStringLiteral("   "));
  tap(dialog->sendButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->state().status, BugSend::empty);
  EXPECT_TRUE(dialog->notice()->isVisible());
  EXPECT_EQ(dialog->notice()->text(), english.text(QStringLiteral("bug_need_message")));
  EXPECT_TRUE(dialog->messageField()->hasError());
  EXPECT_TRUE(dialog->messageField()->hasInputFocus());
  EXPECT_TRUE(server->requests().empty());

  // The field takes no more than 4000 characters, however they come.
  dialog->messageField()->setText(QString(4001, QLatin1Char('a')));
  EXPECT_EQ(dialog->messageField()->text().size(), 4000);
}

TEST_F(BugReportDialogTest, AfterACrashTheLogIsWhatIsSentAndTheThanksGiveTheReference) {
  const QString home = QDir::homePath();
  logEntry(QStringLiteral("cannot open ") + home + QStringLiteral("/Comics/page.qvx"));
  // An info entry after the error: the marker must reach the newest entry in the journal, not just
  // the last error.
  logEntry(QStringLiteral("still here"), JournalLevel::info);
  BugReportDialog* dialog = open(false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageBlock()->help(), english.text(QStringLiteral("bug_optional")));
  EXPECT_FALSE(dialog->logText()->isVisible()) << "the log starts folded";
  tap(dialog->logToggle());
  ASSERT_TRUE(dialog->logText()->isVisible());
  // The text in the box is the yardstick for the clipboard and for the request, so the masked home
  // folder is also what leaves the machine.
  const QString shown = dialog->logText()->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("cannot open ~/Comics/page.qvx"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(home));
  tap(dialog->copyLogButton());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);

  sendAndWait(dialog);  // a blank message is fine after a crash
  EXPECT_EQ(QString::fromStdString(lastBody()["log"]), shown) << "what is sent is what the box shows";
  EXPECT_EQ(handledUntil(), journal->readEntries().result().last().timestamp);

  // The thanks take the place of the report dialog instead of lying over it.
  BugThanksDialog* thanks = shownInOverlay<BugThanksDialog>(window.get());
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(shownInOverlay<BugReportDialog>(window.get()), nullptr);
  ASSERT_NE(thanks->referenceView(), nullptr);
  EXPECT_EQ(thanks->referenceView()->text(), "QV-7F3A");
  EXPECT_EQ(thanks->copyButton()->options().icon, "copier");
  tap(thanks->copyButton());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "QV-7F3A");
  EXPECT_TRUE(thanks->referenceCopied());
  EXPECT_EQ(thanks->copyButton()->options().icon, "valider");
  tap(thanks->doneButton());
  EXPECT_TRUE(processEventsUntil([this] { return !isOpen(); }));
}

// One dialog serves all the cases and the texts are typed once, so each send is also a retry from
// the state the failure before it left.
TEST_F(BugReportDialogTest, AFailedSendIsShownAndCanBeRetried) {
  const struct Case {
    const char* name;
    std::optional<TestFault> fault;  // none: the answer is too large to read, a failure raised
    const char* notice;
    bool warning;
  } cases[] = {
      {"500", TestFault::answer(500), "bug_failed", false},
      {"200", TestFault::answer(200, R"({"reference":"QV-0"})"), "bug_failed", false},
      {"429", TestFault::answer(429), "bug_too_many", false},
      {"email refused", TestFault::answer(422, R"({"error":"email_invalid"})"), "bug_email_invalid", false},
      {"message wanted", TestFault::answer(422, R"({"error":"message_required"})"), "bug_need_message", false},
      {"not JSON", TestFault::answer(201, "created"), "bug_failed", false},
      {"raised inside the request", std::nullopt, "bug_failed", false},
  };
  // The token, the message and the address are distinctive, so finding one in the journal at the
  // end could only mean that it came from a request.
  token = QStringLiteral("secret-token-8812");
  logEntry(QStringLiteral("boom"));
  BugReportDialog* dialog = open(false);
  ASSERT_NE(dialog, nullptr);
  const QString message = QStringLiteral("private words about my comic");
  type(dialog->messageField(), message);
  type(dialog->emailField(), QStringLiteral("me@example.com"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) {
      server->addFault(*c.fault);
    } else {
      // 17 << 20 is 17,825,792 blanks. The status is 201, so it is the size that makes this one
      // fail.
      server->addFault(TestFault::answer(201, std::string(size_t(17) << 20, ' ')));
    }
    sendAndWait(dialog);
    // Compared by pointer: the same dialog must still be there before its state is read.
    ASSERT_EQ(shownInOverlay<BugReportDialog>(window.get()), dialog);
    EXPECT_FALSE(dialog->state().sending);
    EXPECT_EQ(dialog->notice()->text(), english.text(QString::fromLatin1(c.notice)));
    EXPECT_TRUE(dialog->notice()->isVisible());
    EXPECT_EQ(dialog->messageField()->text(), message) << "the fields keep their texts";
    EXPECT_TRUE(dialog->sendButton()->isButtonEnabled());
    EXPECT_TRUE(dialog->dontSendButton()->isActionEnabled());
    // Of these failures only the refused address marks the email field. The case after it expects
    // no mark, so a retry also has to clear the old one.
    EXPECT_EQ(dialog->emailField()->hasError(), std::string(c.notice) == "bug_email_invalid");
    EXPECT_EQ(handledUntil(), QString());
  }
  // The raising case stands last in the table, so its entry is the newest one here. The entry
  // logged at the start has the tag "test" and cannot be mistaken for it.
  EXPECT_TRUE(journal->readEntries().result().last().tag == "bugreport") << "the raised failure is journalled";

  server->stop();
  sendAndWait(dialog);
  EXPECT_EQ(dialog->state().status, BugSend::unreachable);
  EXPECT_EQ(dialog->notice()->style().colour, AppPalette::current().warning);

  // Nothing of the requests reached the journal, nor the report read next.
  for (const QString& text : {journalText(), report(true).text}) {
    EXPECT_FALSE(text.contains(token));
    // Case is ignored because header names may be written either way.
    EXPECT_FALSE(text.contains(QStringLiteral("Bearer"), Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(QStringLiteral("authorization"), Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(message));
    EXPECT_FALSE(text.contains(QStringLiteral("me@example.com")));
  }
}

// The preference goes from "ask" to "always" with the send and not with the tick, and the 500 does
// not take it back.
TEST_F(BugReportDialogTest, TheAlwaysTickIsStoredEvenWhenTheSendFails) {
  logEntry(QStringLiteral("boom"));
  BugReportDialog* dialog = open(false);
  ASSERT_NE(dialog, nullptr);
  tap(dialog->alwaysRow());
  EXPECT_TRUE(dialog->alwaysBox()->isChecked());
  EXPECT_EQ(preferences->values().bugReports, "ask") << "stored only when the report is sent";
  server->addFault(TestFault::answer(500));
  sendAndWait(dialog);
  EXPECT_EQ(dialog->state().status, BugSend::failed);
  EXPECT_EQ(preferences->values().bugReports, "always");
}

// Closing only postpones: no marker is written and the error still counts as unsent, so the second
// half can open the dialog on the same entry. Refusing moves the marker as a sent report does, but
// without a request.
TEST_F(BugReportDialogTest, CloseMarksNothingDontSendMarksTheReport) {
  logEntry(QStringLiteral("boom"));
  BugReportDialog* dialog = open(false);
  ASSERT_NE(dialog, nullptr);
  tap(dialog->closeButton());
  EXPECT_TRUE(processEventsUntil([this] { return !isOpen(); }));
  EXPECT_EQ(handledUntil(), QString());
  EXPECT_TRUE(journal->hasUnsentErrors().result()) << "offered again later";

  dialog = open(false);
  ASSERT_NE(dialog, nullptr);
  tap(dialog->dontSendButton());
  EXPECT_TRUE(processEventsUntil([this] { return !isOpen(); }));
  EXPECT_EQ(handledUntil(), journal->readEntries().result().last().timestamp);
  EXPECT_FALSE(journal->hasUnsentErrors().result());
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace quvrel::test
