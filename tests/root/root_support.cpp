/*
 * Supplies the helpers that the tests of this folder share: turning the event loop, moving the
 * clock, and doubles that record exits, journal entries and start-up steps. Several of them
 * install themselves in a global place on construction and must be destroyed before the next test
 * begins. The common rhythm is to advance the manual clock and then settle, so that coroutines
 * woken by a timer have run before a test looks at the result.
 */
#include "root_support.h"

#include <QChildEvent>
#include <QDir>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/document_controller.h"
#include "base/errors.h"
#include "core/farewell_screen.h"
#include "document_support.h"
#include "core/project_creation.h"
#include "kit/appearance.h"
#include "base/clock.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "test_env.h"

namespace quvrel::test {

// Climbs from the widget itself to the nearest enclosing route and answers for that one. A null
// widget, or one outside a route, counts as not closing.
bool closingRoute(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(w)) return route->isClosing();
  return false;
}

bool routeOpen(QWidget* window) {
  const Overlay* overlay = Overlay::find(window);
  return overlay && overlay->routeCount() > 0;
}

// Handling one event can queue another, such as a coroutine resumption that posts a repaint, so a
// single round would not be enough. Each round spends at most about 5 ms on pending events.
void settle(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

void advance(ManualClock& clock, std::chrono::milliseconds by) {
  clock.advance(std::chrono::duration_cast<std::chrono::microseconds>(by));
  settle();
}

RecordingExit::RecordingExit() { setPlatformExit(this); }

// Exit handler and exiting flag are both global; a flag left set would let the next test's window
// close without a question.
RecordingExit::~RecordingExit() {
  setPlatformExit(nullptr);
  setApplicationExiting(false);
}

QCoro::Task<ExitAnswer> RecordingExit::exitApplication(int code) {
  codes.append(code);
  // The flag must be set before the window is closed: it is what lets the guard accept this close
  // instead of starting another quit.
  setApplicationExiting(true);
  if (closeOnExit) closeOnExit->close();
  co_return ExitAnswer::exit;
}

// The journal is declared before scope_, so it exists when the scope makes it current and is still
// alive when the scope ends.
TestJournal::TestJournal() : journal(QDir(freshDir(QStringLiteral("journal"))).filePath(QStringLiteral("logs"))), scope_(journal) {}

QList<JournalEntry> TestJournal::entries() {
  // Entries are written in the background; without this wait one logged just before the call could
  // be absent.
  journal.waitForPendingWrites();
  return journal.readEntries().result();
}

QList<JournalEntry> TestJournal::entriesTagged(const QString& tag) {
  QList<JournalEntry> out;
  for (const JournalEntry& e : entries())
    if (e.tag == tag) out.append(e);
  return out;
}

QCoro::Task<UiText> QuietSteps::loadTexts(QLocale locale) {
  // Thrown inside a coroutine, so the error reaches the caller when it awaits the task, not when
  // it calls the function.
  if (tablesMissing) throw FileSystemError(QStringLiteral("cannot read :/assets/i18n/app.fr.json"));
  co_return UiText::load(locale);
}

QCoro::Task<> QuietSteps::initEngine() {
  // Time passes before the load, so an engine that fails has used up its work time as well.
  clock_.advance(std::chrono::duration_cast<std::chrono::microseconds>(workTime));
  if (engineLoad) engineLoad();
  co_return;
}

QCoro::Task<QString> QuietSteps::readTip(QString identifier) {
  // Failure is checked first: an identifier in both lists fails.
  if (failingTips.contains(identifier)) throw FileSystemError(QStringLiteral("cannot read ") + identifier + QStringLiteral(".svg"));
  if (tipsWithoutMarks.contains(identifier)) co_return QStringLiteral("<svg/>");
  co_return QStringLiteral("<svg data-qv-ink=\"1\"/>");
}

QCoro::Task<std::shared_ptr<DocumentEditor>> QuietSteps::buildEditor(UiText) {
  co_return std::make_shared<FakeEditor>();
}

QCoro::Task<> QuietSteps::wait(std::chrono::microseconds duration) {
  waits.append(duration);
  // Moves the clock itself and never suspends, so a sequence with long waits runs through in one
  // go.
  clock_.advance(duration);
  co_return;
}

QCoro::Task<> QuietSteps::runUpdateCheck() {
  // Counted before the throw, so failed checks are included.
  ++updateChecks;
  if (updateCheckFails) throw StateError(QStringLiteral("update service unreachable"));
  co_return;
}

OverlayWatcher::OverlayWatcher(QWidget* window) : QObject(window) { Overlay::of(window)->installEventFilter(this); }

bool OverlayWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // A dialog route arrives with its dialog already inside; the farewell's run starts later.
    if (auto* route = qobject_cast<DialogRoute*>(static_cast<QChildEvent*>(event)->child())) {
      if (auto* screen = route->findChild<FarewellScreen*>()) {
        connect(screen, &FarewellScreen::changed, this, [this, screen] {
          // The signal also comes for progress alone, so a repeated message is not added twice.
          if (farewellMessages.isEmpty() || farewellMessages.last() != screen->message()) farewellMessages << screen->message();
        });
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void ProjectTest::SetUpTestSuite() {
  // The suite hook runs for each test class built on this one, while the engine is initialised
  // once per process.
  if (!EngineLib::instance().isInitialised())
    awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
}

void ProjectTest::SetUp() {
  KitSettings::instance().setReducedMotion(true);
  dir = freshDir(QStringLiteral("projects"));
  preferences = std::make_unique<AppPreferences>(QDir(dir).filePath(QStringLiteral("settings")));
  AppPreferences::setInstance(preferences.get());
  window.resize(1000, 700);
  window.show();
}

void ProjectTest::TearDown() {
  // Must come before the fixture destroys the preferences this pointer refers to.
  AppPreferences::setInstance(nullptr);
  KitSettings::instance().setReducedMotion(false);
}

QString ProjectTest::openDrawing(DocumentController& controller) {
  NewDrawingRequest request;
  request.title = QStringLiteral("Fox");
  request.folder = dir;
  request.dpi = 72;
  ProjectHandle created = awaitTask(createNewDrawing(request));
  // Fatal assertions need a void function, so a failure is recorded here and the path is returned
  // all the same.
  EXPECT_TRUE(awaitTask(controller.setProject(created)));
  EXPECT_EQ(controller.screen(), Screen::studio);
  return engineProjectInfo(created).path;
}

UnsetEnv::UnsetEnv(const char* name) : name_(name) {
  // The old value is kept only if the variable was set, so one that was set but empty comes back
  // as empty and an unset one stays unset.
  if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
  qunsetenv(name);
}

UnsetEnv::~UnsetEnv() {
  if (old_) qputenv(name_, *old_);
}

}  // namespace quvrel::test
