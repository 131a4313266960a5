/*
 * Brings the application up as a single coroutine, from an empty splash to a ready editor.
 * StartupSteps does the work, reaching other parts of the program through the hooks in
 * startupServices() and the window through the bound StartupContext; a step whose hook or context
 * is not set skips its work. StartupSequence decides the order, moves the splash along and holds
 * the texts and the editor. run() wraps runSteps() and turns an escaping exception into a journal
 * entry and a failure text. The order matters: preferences give the language, the language gives
 * the texts, and the texts label later splash steps and name the layers of the first sheet.
 */
#include "core/startup_sequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "base/async.h"
#include "base/clock.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/free_sheet_editor.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/recent_projects.h"
#include "base/stack_trace.h"
#include "kit/splash_card.h"

namespace quvrel {

StartupServices& startupServices() {
  static StartupServices services;
  return services;
}

QCoro::Task<> StartupSteps::loadPreferences() {
  // The qualification is needed: inside this method the bare name finds the member itself, which
  // would then call itself without end.
  auto loading = quvrel::loadPreferences();
  co_await std::move(loading);
}

QString StartupSteps::languagePreference() { return AppPreferences::instance().values().language; }

QCoro::Task<UiText> StartupSteps::loadTexts(QLocale locale) {
  auto loading = UiText::loadAsync(locale);
  co_return co_await std::move(loading);
}

QCoro::Task<> StartupSteps::loadAppearance() {
  auto loading = quvrel::loadAppearance();
  co_await std::move(loading);
}

void StartupSteps::refreshRecent() {
  if (context_.document) startDetached(context_.document->refreshRecent());
}

QCoro::Task<> StartupSteps::openCloud() {
  const auto& open = startupServices().openCloud;
  if (!open || !context_.document) co_return;
  try {
    auto opening = open(*context_.document);
    co_await std::move(opening);
  } catch (...) {
    Journal::instance().log(std::current_exception(), QStringLiteral("cloud.open"));
  }
}

void StartupSteps::armAutosave(DocumentEditor& editor) {
  // The interval is read at this moment, so loadPreferences() must have finished before the editor
  // is armed.
  if (const auto& arm = startupServices().armAutosave) arm(editor, AppPreferences::instance().values().autosaveMinutes);
}

QCoro::Task<> StartupSteps::reopenLastProject() {
  if (!AppPreferences::instance().values().reopenLast || !context_.document) co_return;
  // The controller can be destroyed while the list loads. The QPointer then reads as null, and the
  // test after the wait stops before using it.
  QPointer<DocumentController> document(context_.document);
  auto loading = loadRecentProjects(document->recentFile());
  const QList<RecentProject> recent = co_await std::move(loading);
  // The empty test has to stand before first(), which needs an element. Just the first entry is
  // tried: when its file is gone, the next one is not opened instead.
  if (recent.isEmpty() || !document || !QFileInfo::exists(recent.first().path)) co_return;
  // A context without a `mounted` callback counts as still mounted.
  if (context_.mounted && !context_.mounted()) co_return;
  auto opening = document->open(recent.first().path);
  co_await std::move(opening);
}

QCoro::Task<> StartupSteps::showFirstRunWelcome(UiText texts) {
  const auto& show = startupServices().showFirstRunWelcome;
  // The parent widget is asked for at the moment of showing. Without a callback, or when it
  // returns null, the welcome is skipped.
  QWidget* context = context_.dialogContext ? context_.dialogContext() : nullptr;
  if (!show || !context) co_return;
  auto showing = show(context, std::move(texts));
  co_await std::move(showing);
}

QCoro::Task<> StartupSteps::offerBugReport() {
  if (!context_.offerBugReport) co_return;
  auto offering = context_.offerBugReport();
  co_await std::move(offering);
}

QCoro::Task<> StartupSteps::runUpdateCheck() {
  const auto& check = startupServices().runUpdateCheck;
  if (!check || !context_.document || !context_.document->texts()) co_return;
  // The callback itself is handed on, not its present widget, so the check can ask for the current
  // window later, when it has something to show.
  auto checking = check(context_.dialogContext, *context_.document->texts());
  co_await std::move(checking);
}

QCoro::Task<> StartupSteps::nextFrame() {
  auto waiting = quvrel::nextFrame();
  co_await std::move(waiting);
}

bool StartupSteps::engineReady() { return EngineLib::instance().isInitialised(); }

QCoro::Task<> StartupSteps::initEngine() {
  auto starting = EngineLib::instance().initIfNeeded();
  co_await std::move(starting);
}

QCoro::Task<> StartupSteps::installDemo(QString language) {
  auto installing = installDemoIfNeeded(language);
  co_await std::move(installing);
}

QCoro::Task<> StartupSteps::loadImportedBrushes() {
  // The brush library keeps the list; without it, the engine is still asked so that a broken
  // store shows up in the journal.
  if (const auto& load = startupServices().loadImportedBrushes) {
    auto loading = load();
    co_await std::move(loading);
    co_return;
  }
  // The returned list is dropped. What counts is the exception of a failed read, which passes
  // through the co_await to runSteps() and is journalled there.
  auto listing = engineImportedBrushes(appSupportDir());
  co_await std::move(listing);
}

QCoro::Task<> StartupSteps::loadHandFonts() {
  // The engine finds the built fonts under the folder's "fonts".
  auto loading = engineLoadHandFonts(appSupportDir());
  co_await std::move(loading);
}

QStringList StartupSteps::brushIdentifiers() {
  QStringList ids;
  // QDir::Name fixes the order. Cutting four characters removes ".svg", so "ink.svg" gives "ink";
  // readTip() puts the same ending back to find the resource.
  for (const QString& name : QDir(QStringLiteral(":/assets/quvrel/tips")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
    ids.append(name.chopped(4));
  return ids;
}

QCoro::Task<QString> StartupSteps::readTip(QString identifier) {
  const QString path = QStringLiteral(":/assets/quvrel/tips/") + identifier + QStringLiteral(".svg");
  // The path is captured by value because the lambda runs on another thread. Its exception comes
  // out of the co_await below and ends up in loadTip().
  auto reading = onWorker([path] {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read ") + path);
    return QString::fromUtf8(file.readAll());
  });
  co_return co_await std::move(reading);
}

QCoro::Task<std::shared_ptr<DocumentEditor>> StartupSteps::buildEditor(UiText texts) {
  const DrawingSession sheet =
      DocumentController::newFreeSheet(texts.textOr(QStringLiteral("layer_colors"), QStringLiteral("Couleurs")));
  // The sheet is created before the try block: if that call throws, there is nothing to dispose
  // of. From here on a failure has to release the sheet before it is passed on.
  try {
    DocumentController::defaultLayerNames(sheet, texts);
    co_return makeStartupEditor(sheet, texts);
  } catch (...) {
    // An editor that could not be built over the sheet leaves it to nobody.
    DrawingSession(sheet).dispose();
    throw;
  }
}

QCoro::Task<> StartupSteps::wait(std::chrono::microseconds duration) {
  // Rounded up so that the wait is not shorter than asked: 1500 microseconds become 2 ms, where
  // truncation would give 1 ms and could end the splash early.
  auto waiting = clockDelay(std::chrono::ceil<std::chrono::milliseconds>(duration));
  co_await std::move(waiting);
}

bool StartupSteps::greeted() { return AppPreferences::instance().values().greeted; }
bool StartupSteps::preferencesReadOk() { return AppPreferences::instance().readOk(); }

// One map for the whole process, without a lock. loadTip() fills it after its wait for the worker,
// not inside the worker's lambda.
QHash<QString, QString>& brushTipCache() {
  static QHash<QString, QString> cache;
  return cache;
}

bool updatesSwitchedOff() { return qEnvironmentVariableIsSet("QV_NO_UPDATES"); }

StartupSequence::StartupSequence(std::shared_ptr<StartupSteps> steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps)) {}

// Maps finished tips onto the bar's stretch from 0.3 to 0.8: 3 of 10 give 0.3 + 0.5 * 0.3 = 0.45.
// With no tips at all the stretch counts as done, which also avoids dividing by zero.
double StartupSequence::tipProgress(int done, int total) {
  if (total <= 0) return 0.8;
  return 0.3 + 0.5 * double(std::clamp(done, 0, total)) / double(total);
}

// Until the tables are loaded the key itself is returned.
QString StartupSequence::text(const QString& key) const { return texts_ ? texts_->text(key) : key; }

// Calls mounted_ without testing it, so run() must have stored a callable first. Once the root is
// gone the state stays as it was and no signal goes out.
void StartupSequence::setSplashProgress(double value, const QString& step) {
  if (!mounted_()) return;
  splash_.progress = value;
  splash_.stepText = step;
  Q_EMIT splashChanged();
}

// Keeps the exception beyond the catch block and deals with it in two parts. The journal entry is
// written even if the sequence has been destroyed meanwhile, since it uses just locals and the
// journal; the splash is touched only while both the sequence and its root exist.
QCoro::Task<> StartupSequence::run(std::function<bool()> mounted) {
  mounted_ = std::move(mounted);
  QPointer<StartupSequence> self(this);
  std::exception_ptr failure;
  try {
    auto running = runSteps();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  const QString stack = errorStackTrace(failure);
  // The stack carried by the error is preferred, as it points nearer to the cause. The stack
  // captured here merely shows where the failure arrived.
  Journal::instance().log(failure, QStringLiteral("startup"),
                          JournalOptions{}.withStack(stack.isEmpty() ? captureStackTrace() : stack));
  // `self` must be tested first, because mounted_ is itself a member of the sequence.
  if (!self || !mounted_()) co_return;
  const QString plain = errorText(failure);
  // A failure before the texts are loaded shows the bare error text; later ones are set into the
  // translated sentence.
  splash_.failure = texts_ ? texts_->text(QStringLiteral("engine_error"), {{QStringLiteral("erreur"), plain}}) : plain;
  Q_EMIT splashChanged();
}

QCoro::Task<> StartupSequence::runSteps() {
  // After each wait the sequence may be gone with its root: nothing of it is touched then. The steps
  // are kept alive by this frame.
  QPointer<StartupSequence> self(this);
  const std::shared_ptr<StartupSteps> steps = steps_;
  start_ = appClock().now();
  // No step text yet: the language is not known until the preferences have been read.
  setSplashProgress(0.02, QString());
  auto preferences = steps->loadPreferences();
  co_await std::move(preferences);
  if (!self) co_return;
  languageApplied_ = steps->languagePreference();
  auto tables = steps->loadTexts(appLocale(languageApplied_));
  UiText loaded = co_await std::move(tables);
  if (!self) co_return;
  // The texts and the current language are set before textsReady goes out, so its receivers find
  // both in place. The local copy serves the later steps.
  texts_ = loaded;
  setCurrentLanguage(loaded.language());
  Journal::instance().info(QStringLiteral("app"), startupJournalMessage(loaded.language()));
  Q_EMIT textsReady();
  auto appearance = steps->loadAppearance();
  co_await std::move(appearance);
  if (!self) co_return;
  steps->refreshRecent();
  setSplashProgress(0.08, text(QStringLiteral("splash_engine")));
  // Gives the splash a frame to show the new step text before the engine starts.
  auto frame = steps->nextFrame();
  co_await std::move(frame);
  if (!self) co_return;
  if (!steps->engineReady()) {
    auto engine = steps->initEngine();
    co_await std::move(engine);
    if (!self) co_return;
  }
  auto demo = steps->installDemo(loaded.language());
  co_await std::move(demo);
  if (!self) co_return;
  // The first refresh ran before the demo step, so the list is read again to take in what that
  // step may have added.
  steps->refreshRecent();
  auto cloud = steps->openCloud();
  co_await std::move(cloud);
  if (!self) co_return;
  setSplashProgress(0.3, text(QStringLiteral("splash_brushes")));
  // Brushes and fonts have separate try blocks so that a failure of one does not skip the other.
  // `self` is tested only after both, since in between just the local `steps` and the journal are
  // used.
  try {
    auto imported = steps->loadImportedBrushes();
    co_await std::move(imported);
  } catch (...) {
    Journal::instance().log(std::current_exception(), QStringLiteral("brushes.imported"),
                            JournalOptions{}.withLevel(JournalLevel::warn));
  }
  try {
    auto fonts = steps->loadHandFonts();
    co_await std::move(fonts);
  } catch (...) {
    Journal::instance().log(std::current_exception(), QStringLiteral("handfont.loadAll"),
                            JournalOptions{}.withLevel(JournalLevel::warn));
  }
  if (!self) co_return;
  auto tips = loadTips();
  co_await std::move(tips);
  if (!self) co_return;
  setSplashProgress(0.82, text(QStringLiteral("splash_sheet")));
  auto sheetFrame = steps->nextFrame();
  co_await std::move(sheetFrame);
  if (!self) co_return;
  auto building = steps->buildEditor(loaded);
  std::shared_ptr<DocumentEditor> editor = co_await std::move(building);
  if (!self) co_return;
  steps->armAutosave(*editor);
  setSplashProgress(1.0, text(QStringLiteral("splash_ready")));
  // Even a slow start rests until the bar has reached the full figure (its move and a frame to
  // show it): handing the editor over keeps the event loop busy, and the frame left on screen
  // meanwhile would show "100 %" over a bar still on its way.
  const std::chrono::microseconds elapsed = appClock().now() - start_;
  const std::chrono::microseconds barSettles = std::chrono::milliseconds(LabelledProgress::kMoveMs + 40);
  // Takes the longer of the two waits. After 500 ms of work, 700 ms of the minimum are left; after
  // 2 s the difference is -800 ms and the bar's settling time decides.
  auto resting = steps->wait(std::max(kMinimumSplash - elapsed, barSettles));
  co_await std::move(resting);
  // A root that went away takes the editor with it: dropping the last reference disposes it.
  if (!self || !mounted_()) co_return;
  // Stored before the signal, so ready() and editor() already answer for the receivers of
  // editorReady.
  editor_ = std::move(editor);
  Q_EMIT editorReady();
  auto reopening = steps->reopenLastProject();
  co_await std::move(reopening);
  if (!self) co_return;
  // If the preferences could not be read, greeted() says nothing reliable about earlier runs, and
  // a returning user could be welcomed as a new one.
  if (!steps->greeted() && steps->preferencesReadOk()) {
    auto frameBefore = steps->nextFrame();
    co_await std::move(frameBefore);
    if (!self) co_return;
    auto welcome = steps->showFirstRunWelcome(loaded);
    co_await std::move(welcome);
    if (!self) co_return;
  }
  auto frameBeforeOffer = steps->nextFrame();
  co_await std::move(frameBeforeOffer);
  if (!self) co_return;
  startDetached(steps->offerBugReport());
  if (!updatesSwitchedOff()) {
    // The lambda captures nothing and takes `steps` as a parameter. Parameters are copied into the
    // coroutine's frame, while captures would live in the temporary lambda object, which is gone
    // after this statement although the check may still be waiting. The copy also keeps the steps
    // alive if the sequence goes first.
    startDetached([](std::shared_ptr<StartupSteps> steps) -> QCoro::Task<> {
      try {
        auto checking = steps->runUpdateCheck();
        co_await std::move(checking);
      } catch (...) {
        reportError(QStringLiteral("updates"), std::current_exception());
      }
    }(steps));
  }
}

QCoro::Task<> StartupSequence::loadTips() {
  const QStringList ids = steps_->brushIdentifiers();
  const int total = int(ids.size());
  // Shared with each loadTip() coroutine, so the count stays valid for as long as one of them
  // still runs.
  auto done = std::make_shared<int>(0);
  setSplashProgress(tipProgress(0, total), text(QStringLiteral("splash_brushes")));
  // Every tip starts at once; each one raises the shared count as it finishes.
  std::vector<QCoro::Task<>> loading;
  loading.reserve(ids.size());
  for (const QString& id : ids) loading.push_back(loadTip(id, done, total));
  // Waiting in list order does not hold up the other tips, which are already running. After the
  // first wait this loop uses only locals, so it needs no check that the sequence still exists.
  for (QCoro::Task<>& task : loading) co_await std::move(task);
}

QCoro::Task<> StartupSequence::loadTip(QString identifier, std::shared_ptr<int> done, int total) {
  QPointer<StartupSequence> self(this);
  try {
    auto reading = steps_->readTip(identifier);
    const QString svg = co_await std::move(reading);
    // Only an SVG carrying this marker is cached. Another one still counts as finished but has no
    // entry in the cache.
    if (svg.contains(QStringLiteral("data-qv-"))) brushTipCache().insert(identifier, svg);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("brushes"),
                             QStringLiteral("tip ") + identifier + QStringLiteral(": ") + errorText(std::current_exception()));
  }
  // Counted after a failure too, otherwise the bar would stop short of 0.8. The figure depends on
  // how many tips are done, not which: the second of four to finish gives 0.55.
  ++*done;
  if (self) setSplashProgress(tipProgress(*done, total), text(QStringLiteral("splash_brushes")));
}

}  // namespace quvrel
