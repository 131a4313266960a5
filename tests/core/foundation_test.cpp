/*
 * Checks small building blocks one by one: tolerant JSON reading, atomic file replacement, paths,
 * the replaceable clock with its timers, error texts, enum names, fonts and coroutine tasks. Tests
 * that write files take a folder from test::freshDir and compare the bytes that come back through
 * readAll. Tests that depend on time install a ManualClock through a ScopedClock, so time moves
 * when advance is called. The async test needs a running event loop and swaps the process-wide
 * uncaught handler while it runs.
 */
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFutureSynchronizer>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "cloud/cloud_place.h"
#include "cloud/cloud_states.h"
#include "core/atomic_file.h"
#include "core/fonts.h"
#include "core/json_io.h"
#include "core/paths.h"
#include "core/quit_dialog.h"
#include "core/screens.h"
#include "editor/gesture.h"
#include "kit/appearance_values.h"
#include "kit/text_style.h"
#include "test_env.h"
#include "settings/help_topics.h"
#include "workspace/menu_help.h"

using namespace quvrel;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Json, TolerantReaderGivesEmptyObjectForBadInput) {
  struct Case {
    const char* name;
    QByteArray text;
    // Keys expected in the object. It is 0 for text that does not parse and also for valid JSON
    // whose top level is an array or a number.
    size_t size;
  } cases[] = {
      {"object", R"({"a":1,"b":"x"})", 2}, {"empty", "", 0},      {"broken", "{\"a\":", 0},
      {"array", "[1,2]", 0},                {"number", "3", 0},   {"nul bytes", QByteArray("\0\0", 2), 0},
  };
  for (const auto& c : cases) {
    const OrderedJson j = parseJsonObjectOrEmpty(c.text);
    EXPECT_TRUE(j.is_object()) << c.name;
    EXPECT_EQ(j.size(), c.size) << c.name;
  }
  EXPECT_TRUE(readJsonObjectFileOrEmpty(test::testHome() + "/missing.json").empty());
}

TEST(Json, WritesInInsertionOrderAndKeepsRealsReal) {
  OrderedJson j = OrderedJson::object();
  // Keys go in out of alphabetical order, so a map that sorts would put alpha first and fail the
  // comparison.
  j["zeta"] = 1;
  j["widthMm"] = 210.0;
  j["alpha"] = 0.0;
  j["name"] = "Fox é";
  EXPECT_EQ(compactJson(j), QByteArray(R"({"zeta":1,"widthMm":210.0,"alpha":0.0,"name":"Fox é"})"));
}

TEST(Json, FieldReadersFallBackOnWrongTypes) {
  const OrderedJson j = parseJsonObjectOrEmpty(R"({"n":2.5,"i":3,"b":true,"s":"t","x":"3"})");
  EXPECT_EQ(jsonNumberOr(j, "n", 0), 2.5);
  // The text "3" is not converted to a number, and below, 2.5 is not cut to an integer: a value of
  // the wrong type gives the caller's default.
  EXPECT_EQ(jsonNumberOr(j, "x", 7), 7);
  EXPECT_EQ(jsonIntegerOr(j, "i", 0), 3);
  EXPECT_EQ(jsonIntegerOr(j, "n", 9), 9);
  EXPECT_TRUE(jsonBoolOr(j, "b", false));
  EXPECT_EQ(jsonStringOr(j, "s", "d"), "t");
  EXPECT_EQ(jsonStringOr(j, "missing", "d"), "d");
}

TEST(AtomicFile, ReplacesTargetAndLeavesNoTemporary) {
  const QString dir = test::freshDir("atomic");
  const QString path = dir + "/state.json";
  writeFileAtomically(path, "one");
  writeFileAtomically(path, "two");
  EXPECT_EQ(readAll(path), "two");
  EXPECT_FALSE(QFile::exists(path + ".saving"));
}

TEST(AtomicFile, FailureThrowsAndKeepsOldContent) {
  const QString dir = test::freshDir("atomic-fail");
  const QString path = dir + "/state.json";
  writeFileAtomically(path, "old");
  QDir().mkpath(path + ".saving");  // a folder where the temporary file must go
  EXPECT_THROW(writeFileAtomically(path, "new"), FileSystemError);
  EXPECT_EQ(readAll(path), "old");
}

TEST(AtomicFile, QueuedWritesOfOneFileKeepTheirOrder) {
  const QString dir = test::freshDir("chain");
  const QString a = dir + "/a.json", b = dir + "/b.json";
  QFutureSynchronizer<void> sync;
  // Writes to the two files are interleaved. Order matters within one file: if two writes to
  // a.json swapped places, an older number could be the last one on disk instead of 199.
  for (int i = 0; i < 200; ++i) {
    sync.addFuture(queueAtomicWrite(a, QByteArray::number(i)));
    sync.addFuture(queueAtomicWrite(b, QByteArray::number(1000 + i)));
  }
  sync.waitForFinished();
  waitForQueuedWrites();
  EXPECT_EQ(readAll(a), "199");
  EXPECT_EQ(readAll(b), "1199");
}

TEST(Paths, JoinsWithOneSeparatorAndExpandsHome) {
  const QChar s = QDir::separator();
  EXPECT_EQ(joinPath("a", "b", "c.json"), QString("a%1b%1c.json").arg(s));
  EXPECT_EQ(joinPath("a/", "/b"), QString("a%1b").arg(s));
  EXPECT_EQ(joinPath("", "b"), "b");
  EXPECT_EQ(expandHome("~"), homeDir());
  EXPECT_EQ(expandHome("~/x"), joinPath(homeDir(), "x"));
  EXPECT_EQ(expandHome("/abs/~"), "/abs/~");
}

TEST(Paths, UserFoldersStayInsideTheTestHome) {
  // Without this, other tests could write into the real user folders. The test home is turned into
  // native separators first, or the prefix would not match on Windows.
  EXPECT_TRUE(appSupportDir().startsWith(QDir::toNativeSeparators(test::testHome()))) << appSupportDir().toStdString();
  EXPECT_TRUE(documentsDir().startsWith(QDir::toNativeSeparators(test::testHome())));
}

TEST(Paths, IdentityFollowsThePlatform) {
  EXPECT_TRUE(samePath("/a/b/../c.qvx", "/a/c.qvx"));
#ifdef Q_OS_WIN
  EXPECT_TRUE(samePath("C:/Fox.qvx", "c:\\fox.QVX"));
#else
  EXPECT_FALSE(samePath("/a/Fox.qvx", "/a/fox.qvx"));
#endif
}

TEST(Clock, ManualClockDrivesTheAppClock) {
  ManualClock manual(std::chrono::microseconds(1'700'000'000'123'456));
  {
    ScopedClock scoped(manual);
    EXPECT_EQ(appClock().now().count(), 1'700'000'000'123'456);
    manual.advance(std::chrono::seconds(2));
    // The clock counts microseconds: 2 s on top gives 1'700'000'002'123'456, and the conversion to
    // milliseconds drops the last 456.
    EXPECT_EQ(appClock().nowUtc().toMSecsSinceEpoch(), 1'700'000'002'123);
  }
  EXPECT_GT(appClock().now().count(), 1'700'000'002'123'456);
}

// The manual clock is also the timers of every test that installs it: each timer runs at its
// own due time as the clock passes it, a repeating one each period, one that goes is never run,
// and the clock's timers stop when it goes (a timer kept past one test must not run in the next).
TEST(Clock, ManualClockRunsTimersAsTimePasses) {
  using namespace std::chrono_literals;
  std::unique_ptr<Timer> leftOver;
  QStringList ran;
  {
    ManualClock clock;
    ScopedClock scoped(clock);
    auto note = [&](const char* name) {
      return [&ran, &clock, name] {
        ran << QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(clock.now().count() / 1000);
      };
    };
    std::unique_ptr<Timer> late = appTimers().start(300ms, false, note("late"));
    std::unique_ptr<Timer> tick = appTimers().start(100ms, true, note("tick"));
    std::unique_ptr<Timer> dropped = appTimers().start(50ms, false, note("dropped"));
    SingleShotTimer restarted;
    // Falls due at 150 ms and then starts itself again, which makes the next call due at 300 ms,
    // level with late and tick.
    restarted.start(150ms, [&] {
      ran << QStringLiteral("restarted");
      restarted.start(150ms, note("again"));  // started from its own call
    });
    dropped.reset();
    // Passes 100, 150, 200 and 300 ms; the tick at 400 ms lies ahead. At 300 ms tick runs before
    // again, although its previous call was at 200 ms and again was started at 150 ms, because a
    // repeating timer keeps the rank of its first start.
    clock.advance(320ms);
    // Timers due at the same time run in the order they were started.
    EXPECT_EQ(ran, (QStringList{"tick@100", "restarted", "tick@200", "late@300", "tick@300", "again@300"}));
    EXPECT_EQ(clock.now(), 320ms);
    EXPECT_FALSE(late->isActive());
    EXPECT_TRUE(tick->isActive());
    appTimers().afterFrame(note("frame"));
    EXPECT_EQ(clock.waitingFrames(), 1);
    EXPECT_EQ(clock.runFrame(), 1);
    leftOver = std::move(tick);
  }
  // The clock is destroyed by now, so the timer has to answer without reaching into it.
  EXPECT_FALSE(leftOver->isActive());
}

TEST(Errors, TextForms) {
  EXPECT_EQ(EngineError("layer is locked").textForm(), "EngineError(layer is locked)");
  EXPECT_EQ(EnginePanic("boom").textForm(), "EnginePanic(boom)");
  EXPECT_EQ(FormatException("Unexpected character", 4).textForm(), "FormatException: Unexpected character (at 4)");
  EXPECT_EQ(FormatException("bad").textForm(), "FormatException: bad");
  EXPECT_STREQ(EngineError("é").what(), "EngineError(é)");
  EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("plain"))), "plain");
}

TEST(Enums, TextFormsPositionsAndOrder) {
  EXPECT_EQ(enumTextForm(QuitChoice::cancel), "QuitChoice.cancel");
  EXPECT_EQ(enumTextForm(CloudPlace::local), "CloudPlace.local");
  // The type part of a text form need not match the C++ type: Screen gives _Screen. The trailing
  // underscore of auto_ and export_, needed because the bare words are C++ keywords, is left out.
  EXPECT_EQ(enumTextForm(Screen::studio), "_Screen.studio");
  EXPECT_EQ(enumTextForm(HoverEffect::auto_), "HoverEffect.auto");
  EXPECT_EQ(valueName(HelpTopic::export_), "export");
  EXPECT_EQ(int(ConflictChoice::keepBoth), 2);
  EXPECT_EQ(conflictChoiceAt(7), ConflictChoice::keepBoth);
  EXPECT_EQ(conflictChoiceAt(1), ConflictChoice::keepOther);
  EXPECT_EQ(enumValues<CloudPlace>().front(), CloudPlace::local);
  EXPECT_EQ(enumValues<WindowStyle>().front(), WindowStyle::board);
  EXPECT_EQ(enumValues<HelpTopic>().front(), HelpTopic::start);
  EXPECT_EQ(enumValues<HelpTopic>().back(), HelpTopic::problems);
  EXPECT_EQ(enumValues<Joint>().size(), 16u);
  EXPECT_EQ(enumFromName<WindowStyle>("inkBalloon"), WindowStyle::inkBalloon);
  EXPECT_FALSE(enumFromName<WindowStyle>("nope").has_value());
}

TEST(Fonts, AppTextStyleResolvesToTheBundledFont) {
  const QStringList families = registerBundledFonts();
  EXPECT_TRUE(families.contains("Geist")) << families.join(",").toStdString();
  EXPECT_TRUE(families.contains("Geist Mono") || families.contains("GeistMono")) << families.join(",").toStdString();
  EXPECT_TRUE(families.contains("Newsreader")) << families.join(",").toStdString();
  const TextStyle style = appTextStyle();
  EXPECT_EQ(style.family, "Geist");
  EXPECT_EQ(style.size, 14);
  EXPECT_EQ(style.weight, 400);
  EXPECT_FALSE(style.lineHeight.has_value());
  // QFontInfo tells which font was really matched; QFont::family would repeat the requested name
  // even when a substitute is used.
  EXPECT_EQ(QFontInfo(style.font()).family(), "Geist");
}

namespace {
// Crosses a timer, a worker thread and a frame in turn, so each kind of wait has to bring the
// coroutine back before the next. The numbers are captured by value because the lambda runs on
// another thread.
QCoro::Task<int> addLater(int a, int b) {
  co_await delay(std::chrono::milliseconds(5));
  const int sum = co_await onWorker([=] { return a + b; });
  co_await nextFrame();
  co_return sum;
}

QCoro::Task<> sumInto(int* result, bool* onUiThread, QEventLoop* loop) {
  *result = co_await addLater(2, 3);
  *onUiThread = QThread::currentThread() == qApp->thread();
  loop->quit();
}

// Throws after its first wait, when startDetached has already returned, so no caller is left to
// catch it.
QCoro::Task<> failLater() {
  co_await delay(std::chrono::milliseconds(1));
  throw std::runtime_error("lost");
}
}  // namespace

TEST(Async, TasksResumeOnTheUiThreadAndEscapesAreReported) {
  QEventLoop loop;
  int result = 0;
  bool onUiThread = false;
  QStringList sources;
  setUncaughtHandler([&](std::exception_ptr e, const QString& source) {
    sources << source + ":" + errorText(e);
  });
  startDetached(sumInto(&result, &onUiThread, &loop));
  startDetached(failLater());
  // A task that never resumes ends in failed checks after 5 s instead of hanging the run.
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::processEvents();
  // The handler writes to sources by reference and must not stay installed after the test returns.
  setUncaughtHandler(nullptr);
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(onUiThread);
  EXPECT_EQ(sources, QStringList{"zone:lost"});
}
