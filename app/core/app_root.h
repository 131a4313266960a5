#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/ui_text.h"

namespace quvrel {

class AppShortcuts;
class BugReportOffer;
class DocumentController;
class DocumentEditor;
class ExitRequestGuard;
class QuitFlow;
class SplashCard;
class StartupSequence;
class StartupSteps;

// The root screen of the window, which lives as long as the window: it holds the document
// controller, runs the start-up behind the splash card, then shows the application's screens.
// It registers the exit-request guard, the appearance and preferences listeners, the
// application-wide shortcuts and the journal's error listener, and releases them in that order's
// reverse when it goes.
class AppRoot : public QWidget {
  Q_OBJECT
 public:
  // The splash fades into the application's screens over this time.
  static constexpr int kSplashFadeMs = 420;

  // Without steps the application's own are used.
  explicit AppRoot(std::shared_ptr<StartupSteps> steps = nullptr, QWidget* parent = nullptr);
  ~AppRoot() override;

  // The root of the window, none before it is made and after it has gone.
  static AppRoot* current();

  // Runs the start-up sequence; never throws (its failure stays on the splash).
  void start();

  DocumentController& document() const { return *document_; }
  QuitFlow& quit() const { return *quit_; }
  StartupSequence& startup() const { return *startup_; }
  BugReportOffer& bugReportOffer() const { return *offer_; }
  AppShortcuts& shortcuts() const { return *shortcuts_; }
  DocumentEditor* editor() const { return editor_.get(); }
  SplashCard* splash() const;
  // What is shown once the start-up is done; none before.
  QWidget* content() const { return content_; }
  // The context of the window's dialogs.
  QWidget* dialogContext();
  // Whether a dialog, popup or menu is open above the screen.
  bool routesOpen() const;

  // The application's screens, built once the start-up is done; the workspace installs it.
  using ContentBuilder = std::function<QWidget*(AppRoot&)>;
  static void setContentBuilder(ContentBuilder builder);

 Q_SIGNALS:
  // The language changed and the document controller holds the new tables.
  void textsChanged(const UiText& texts);
  void themeRevisionChanged(int revision);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showSplash();
  void showContent();
  void preferencesChanged();
  void themeChanged(int revision);

  // Declared in the order of their release's reverse: the editor goes last.
  std::shared_ptr<DocumentEditor> editor_;
  std::unique_ptr<DocumentController> document_;
  std::unique_ptr<QuitFlow> quit_;
  std::unique_ptr<ExitRequestGuard> exitGuard_;
  std::unique_ptr<AppShortcuts> shortcuts_;
  std::unique_ptr<BugReportOffer> offer_;
  std::unique_ptr<StartupSequence> startup_;
  QPointer<SplashCard> splash_;
  QPointer<QWidget> content_;
  QString languageApplied_ = QStringLiteral("system");
  int autosaveArmed_ = 0;
  bool started_ = false;
};

}  // namespace quvrel
