#pragma once

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/journal.h"
#include "core/ui_text.h"

class QWidget;

namespace quvrel {

class DocumentController;
class DocumentEditor;

// What other parts of the application give the start-up; each stays empty (and its step does
// nothing) until the part that owns it installs it.
struct StartupServices {
  // Opens the cloud sync service once and connects the document controller to it.
  std::function<QCoro::Task<>(DocumentController&)> openCloud;
  std::function<void(DocumentEditor&, int minutes)> armAutosave;
  std::function<QCoro::Task<>(QWidget* context, UiText texts)> showFirstRunWelcome;
  std::function<QCoro::Task<>(QWidget* context, UiText texts)> showBugReportDialog;
  std::function<QCoro::Task<>(JournalReport report)> sendBugReport;
  // Given where dialogs go and the loaded texts.
  std::function<QCoro::Task<>(std::function<QWidget*()> currentContext, UiText texts)> runUpdateCheck;
  // Reads the imported brush sets into the brush library; throws when they cannot be read.
  std::function<QCoro::Task<>()> loadImportedBrushes;
};
StartupServices& startupServices();

// What the window's root lends the steps that act on it.
struct StartupContext {
  DocumentController* document = nullptr;
  std::function<bool()> mounted;
  std::function<QWidget*()> dialogContext;
  std::function<QCoro::Task<>()> offerBugReport;
};

// What the splash screen shows while no editor exists.
struct SplashState {
  double progress = 0.0;
  QString stepText;
  std::optional<QString> failure;  // the text shown in place of the bar
};

// The pieces of work the start-up runs, one call each, so that a test can stand in for the engine,
// the files and the passing of time. The defaults are the application's own.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;

  virtual QCoro::Task<> loadPreferences();
  virtual QString languagePreference();
  virtual QCoro::Task<UiText> loadTexts(QLocale locale);
  virtual QCoro::Task<> loadAppearance();
  // Not awaited: the list reaches the controller when it arrives.
  virtual void refreshRecent();
  virtual QCoro::Task<> nextFrame();
  virtual bool engineReady();
  virtual QCoro::Task<> initEngine();
  virtual QCoro::Task<> installDemo(QString language);
  // Its own failures are journalled under "cloud.open"; the start-up goes on.
  virtual QCoro::Task<> openCloud();
  // Both throw on failure; the sequence journals the warning and goes on.
  virtual QCoro::Task<> loadImportedBrushes();
  virtual QCoro::Task<> loadHandFonts();
  // The catalogue's brushes, in catalogue order.
  virtual QStringList brushIdentifiers();
  // The SVG text of one brush tip; throws when it cannot be read.
  virtual QCoro::Task<QString> readTip(QString identifier);
  // The free sheet with its default layers, and the editor over it.
  virtual QCoro::Task<std::shared_ptr<DocumentEditor>> buildEditor(UiText texts);
  virtual void armAutosave(DocumentEditor& editor);
  // Waits on the event loop; the caller measures time with the application clock.
  virtual QCoro::Task<> wait(std::chrono::microseconds duration);
  // With "reopenLast", opens the most recent project when its file is still there.
  virtual QCoro::Task<> reopenLastProject();
  virtual bool greeted();
  virtual bool preferencesReadOk();
  virtual QCoro::Task<> showFirstRunWelcome(UiText texts);
  virtual QCoro::Task<> offerBugReport();
  // The update check belongs to the settings side; it is started here unless QV_NO_UPDATES is set.
  virtual QCoro::Task<> runUpdateCheck();

  void bind(StartupContext context) { context_ = std::move(context); }
  const StartupContext& context() const { return context_; }

 private:
  StartupContext context_;
};

// The brush tips kept for recolouring, by brush identifier.
QHash<QString, QString>& brushTipCache();

// Whether the update check is switched off: QV_NO_UPDATES present, with any value (even empty).
bool updatesSwitchedOff();

// Brings the application from an empty window to a ready editor while the splash shows its
// progress; keeps the splash up for at least kMinimumSplash. Any failure stops the sequence,
// is journalled under "startup" and is left in the splash state.
class StartupSequence : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::microseconds kMinimumSplash{1200000};

  explicit StartupSequence(std::shared_ptr<StartupSteps> steps, QObject* parent = nullptr);

  // Never throws. `mounted` tells whether the root that shows the splash is still there.
  QCoro::Task<> run(std::function<bool()> mounted = [] { return true; });

  const SplashState& splash() const { return splash_; }
  StartupSteps& steps() const { return *steps_; }
  const std::optional<UiText>& texts() const { return texts_; }
  const QString& languageApplied() const { return languageApplied_; }
  // The editor once the sequence has handed it over; none before and after a failure.
  const std::shared_ptr<DocumentEditor>& editor() const { return editor_; }
  bool ready() const { return bool(editor_); }
  std::chrono::microseconds startTime() const { return start_; }

  // Progress of the brush tips: 0.3 to 0.8 as the tips finish.
  static double tipProgress(int done, int total);

 Q_SIGNALS:
  void splashChanged();
  // The text tables are loaded (the start line is journalled just after).
  void textsReady();
  // The editor exists and the workspace may open (before the last, non-blocking steps).
  void editorReady();

 private:
  QCoro::Task<> runSteps();
  QCoro::Task<> loadTips();
  QCoro::Task<> loadTip(QString identifier, std::shared_ptr<int> done, int total);
  void setSplashProgress(double value, const QString& step);
  QString text(const QString& key) const;

  std::shared_ptr<StartupSteps> steps_;
  std::function<bool()> mounted_;
  SplashState splash_;
  std::optional<UiText> texts_;
  QString languageApplied_ = QStringLiteral("system");
  std::shared_ptr<DocumentEditor> editor_;
  std::chrono::microseconds start_{0};
};

}  // namespace quvrel
