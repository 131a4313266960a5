/*
 * Builds the root widget of the application and wires together startup, the document, quitting,
 * shortcuts and the offer to send a bug report. The constructor creates these parts and a splash,
 * but nothing runs until start. The startup sequence then signals back: its texts go to the
 * document and the kit, and its editor leads to the real screens, over which the splash fades out.
 * Afterwards the root follows changes of preferences and theme. The parts refer to each other, so
 * the destructor takes them down in a fixed order.
 */
#include "core/app_root.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QPainter>
#include <QResizeEvent>

#include "core/app_preferences.h"
#include "core/app_shortcuts.h"
#include "base/async.h"
#include "core/bug_report_offer.h"
#include "core/document_controller.h"
#include "core/exit_request.h"
#include "core/journal.h"
#include "core/quit_flow.h"
#include "core/startup_sequence.h"
#include "kit/appearance.h"
#include "kit/kit_text.h"
#include "kit/overlay.h"
#include "kit/splash_card.h"

namespace quvrel {

namespace {

// Becomes null by itself when the root is destroyed.
QPointer<AppRoot> gCurrent;

// A static inside the function exists from its first use, so a builder can be installed before any
// root is created.
AppRoot::ContentBuilder& contentBuilder() {
  static AppRoot::ContentBuilder builder;
  return builder;
}

// Until the workspace installs its screens: the window's background.
class EmptyScreen : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::current().background);
  }
};

}  // namespace

AppRoot* AppRoot::current() { return gCurrent.data(); }

void AppRoot::setContentBuilder(ContentBuilder builder) { contentBuilder() = std::move(builder); }

AppRoot::AppRoot(std::shared_ptr<StartupSteps> steps, QWidget* parent)
    : QWidget(parent), document_(std::make_unique<DocumentController>()) {
  gCurrent = this;
  // Qt no longer clears the background before painting, so paintEvent has to fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPointer<AppRoot> self(this);
  if (!steps) steps = std::make_shared<StartupSteps>();
  // The steps get callbacks into this object that check the guarded pointer, as they may run after
  // an await. The last one uses offer_, which is created further down, so the steps must not run
  // it before the constructor ends.
  steps->bind({document_.get(), [self] { return !self.isNull(); }, [self]() -> QWidget* { return self ? self->dialogContext() : nullptr; },
               [self]() -> QCoro::Task<> {
                 if (!self) co_return;
                 auto offering = self->offer_->offer();
                 co_await std::move(offering);
               }});

  quit_ = std::make_unique<QuitFlow>(*document_, [self]() -> QWidget* { return self ? self->dialogContext() : nullptr; });
  QuitFlow::setCurrent(quit_.get());

  // Registered in this order: the exit-request hook, the appearance and preferences listeners, the
  // key handler and the journal's error listener.
  QuitFlow* quit = quit_.get();
  // Holds a plain pointer to the quit flow, so the guard has to be destroyed before quit_.
  exitGuard_ = std::make_unique<ExitRequestGuard>(this, [quit]() { return quit->confirmQuit(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, &AppRoot::themeChanged);
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, &AppRoot::preferencesChanged);
  shortcuts_ = std::make_unique<AppShortcuts>(*document_, *quit_, [self] { return self && self->routesOpen(); });

  BugReportOffer::Hooks hooks;
  hooks.mounted = [self] { return !self.isNull(); };
  hooks.textsLoaded = [self] { return self && self->document_->texts().has_value(); };
  hooks.preference = [] { return AppPreferences::instance().values().bugReports; };
  hooks.screenReady = [self] { return self && self->content_; };
  hooks.routesOpen = [self] { return self && self->routesOpen(); };
  hooks.hasUnsentErrors = []() -> QCoro::Task<bool> {
    auto asking = Journal::instance().hasUnsentErrors();
    co_return co_await std::move(asking);
  };
  // The service is optional: without one no report is built and the task just ends.
  hooks.sendReport = []() -> QCoro::Task<> {
    const auto& send = startupServices().sendBugReport;
    if (!send) co_return;
    auto building = Journal::instance().buildReport(false);
    const JournalReport report = co_await std::move(building);
    auto sending = send(report);
    co_await std::move(sending);
  };
  hooks.showDialog = [self]() -> QCoro::Task<> {
    const auto& show = startupServices().showBugReportDialog;
    if (!show || !self || !self->document_->texts()) co_return;
    auto showing = show(self->dialogContext(), *self->document_->texts());
    co_await std::move(showing);
  };
  offer_ = std::make_unique<BugReportOffer>(std::move(hooks));
  connect(&Journal::instance(), &Journal::errorCountChanged, offer_.get(), [self] {
    if (self) self->offer_->errorsChanged();
  });

  startup_ = std::make_unique<StartupSequence>(std::move(steps));
  connect(startup_.get(), &StartupSequence::splashChanged, this, &AppRoot::showSplash);
  connect(startup_.get(), &StartupSequence::textsReady, this, [this] {
    const UiText& texts = *startup_->texts();
    // Remembered as the language setting these texts were chosen for; preferencesChanged passes it
    // on to decide whether other texts are needed.
    languageApplied_ = startup_->languageApplied();
    setKitLanguage(texts.language());
    document_->setTexts(texts);
    showSplash();
  });
  connect(startup_.get(), &StartupSequence::editorReady, this, &AppRoot::showContent);

  splash_ = new SplashCard(this);
  splash_->setGeometry(rect());
  splash_->setProgress(0, QString());
}

// The signals are cut first, so that no slot runs on a half-destroyed root. Then the users go
// before what they use: screens before the document, shortcuts and exit guard before the quit
// flow, and the quit flow before the document it refers to.
AppRoot::~AppRoot() {
  disconnect(&KitSettings::instance(), nullptr, this, nullptr);
  disconnect(&AppPreferences::instance(), nullptr, this, nullptr);
  if (offer_) offer_->cancel();
  disconnect(&Journal::instance(), nullptr, offer_.get(), nullptr);
  // The screens go before the controller they show.
  delete content_.data();
  delete splash_.data();
  startup_.reset();
  offer_.reset();
  shortcuts_.reset();
  exitGuard_.reset();
  // Another root may have installed its own quit flow since, and that one must stay current.
  if (QuitFlow::current() == quit_.get()) QuitFlow::setCurrent(nullptr);
  quit_.reset();
  // The document lets go of the editor before either is destroyed.
  document_->setEditor(nullptr);
  document_.reset();  // disposes the parked sheet
  editor_.reset();    // and last the editor with its drawing
}

// Later calls do nothing, so the startup sequence runs at most once per root.
void AppRoot::start() {
  if (started_) return;
  started_ = true;
  QPointer<AppRoot> self(this);
  StartupSequence* sequence = startup_.get();
  startDetached(sequence->run([self] { return !self.isNull(); }));
}

QWidget* AppRoot::dialogContext() { return this; }

SplashCard* AppRoot::splash() const { return splash_.data(); }

// Overlay::find takes a non-const widget, hence the cast. Without an overlay, no route counts as
// open.
bool AppRoot::routesOpen() const {
  const Overlay* overlay = Overlay::find(const_cast<AppRoot*>(this));
  return overlay && overlay->routeCount() > 0;
}

// Startup signals can still arrive once the splash has gone; they are then ignored.
void AppRoot::showSplash() {
  if (!splash_) return;
  const SplashState& state = startup_->splash();
  splash_->setProgress(state.progress, state.stepText);
  splash_->setError(state.failure.value_or(QString()));
  if (const auto& texts = startup_->texts()) splash_->setSubtitle(texts->text(QStringLiteral("splash_tagline")));
}

void AppRoot::showContent() {
  editor_ = startup_->editor();
  document_->setEditor(editor_.get());
  // Only records the interval in force; preferencesChanged arms autosave when the preference later
  // differs from it.
  autosaveArmed_ = AppPreferences::instance().values().autosaveMinutes;
  QWidget* built = contentBuilder() ? contentBuilder()(*this) : nullptr;
  // A missing builder and a builder that returns null both lead to the plain background screen.
  content_ = built ? built : new EmptyScreen;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
  // The screens were added after the splash and would cover it, so it has to be raised.
  if (!splash_) return;
  // The splash fades out over the screens, which stand ready beneath it, and then goes.
  splash_->raise();
  auto* veil = new QGraphicsOpacityEffect(splash_);
  veil->setOpacity(1.0);
  splash_->setGraphicsEffect(veil);
  auto* fade = new QPropertyAnimation(veil, "opacity", splash_);
  fade->setDuration(kSplashFadeMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  // An ease-in curve: the splash fades slowly at first and faster towards the end.
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
  fade->setEasingCurve(curve);
  QPointer<SplashCard> leaving(splash_);
  // The animation is a child of the splash, so deleting the splash directly would destroy the
  // sender in the middle of its own signal; deleteLater waits for the event loop.
  connect(fade, &QPropertyAnimation::finished, this, [leaving] {
    if (leaving) leaving->deleteLater();
  });
  fade->start();
}

// Runs on every revision, so each part first checks whether its own value changed. A failure to
// change the texts is reported here and does not keep the autosave step from running.
void AppRoot::preferencesChanged() {
  const Preferences& values = AppPreferences::instance().values();
  if (document_->texts()) {
    try {
      if (auto texts = textsForLanguageChange(languageApplied_, values.language, document_->texts()->language())) {
        setKitLanguage(texts->language());
        document_->setTexts(*texts);
        Q_EMIT textsChanged(*texts);
      }
    } catch (...) {
      reportUncaught(std::current_exception(), QStringLiteral("zone"));
    }
  }
  // Going from 5 to 10 minutes arms autosave with 10, while a change of any other preference
  // leaves it alone.
  if (editor_ && values.autosaveMinutes != autosaveArmed_) {
    autosaveArmed_ = values.autosaveMinutes;
    if (const auto& arm = startupServices().armAutosave) arm(*editor_, autosaveArmed_);
  }
}

void AppRoot::themeChanged(int revision) {
  Q_EMIT themeRevisionChanged(revision);
  // Every control takes the new style, palette and hover effect.
  for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

void AppRoot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::current().background);
}

// No layout manages the splash and the screens, so both are fitted to the new size by hand.
void AppRoot::resizeEvent(QResizeEvent* event) {
  if (splash_) splash_->setGeometry(QRect(QPoint(0, 0), event->size()));
  if (content_) content_->setGeometry(QRect(QPoint(0, 0), event->size()));
  QWidget::resizeEvent(event);
}

}  // namespace quvrel
