#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

#include "core/exit_request.h"
#include "core/farewell_screen.h"

namespace quvrel {

class DocumentController;

// The one way out of the application: close what is open above the window, ask about unsaved
// work (or always, with "confirmQuit"), save what the user chose to save and show the farewell
// while the last saves run. The window's close (through its exit-request guard), the file menu's
// quit, Ctrl+Q and the title bar's close button all come here.
class QuitFlow : public QObject {
  Q_OBJECT
 public:
  // The context is where the dialogs are shown; none while the window is not built.
  QuitFlow(DocumentController& document, std::function<QWidget*()> dialogContext, QObject* parent = nullptr);

  // True when the application may end now. A second call while one runs answers false at once.
  QCoro::Task<bool> saveBeforeQuit();
  // The exit-request hook's answer.
  QCoro::Task<ExitAnswer> confirmQuit();
  // The quit command: saveBeforeQuit, then one required exit request to the platform.
  QCoro::Task<> quitAction();

  bool quitting() const { return quitting_; }
  // The flow of the window's root, which requestQuit() runs.
  static QuitFlow* current();
  static void setCurrent(QuitFlow* flow);
  // The farewell tasks for a save the user asked for, in the order they run.
  QList<FarewellTask> farewellTasks(bool saveRequested) const;

 Q_SIGNALS:
  void quittingChanged(bool quitting);

 private:
  void setQuitting(bool on);
  DocumentController& document_;
  std::function<QWidget*()> dialogContext_;
  bool quitting_ = false;
};

// The quit command of the window's root (the file menu's entry and the title bar's close button
// call this): nothing happens before the root exists.
void requestQuit();

class CaptionButtons;
class UiText;
// The title bar's caption buttons with their labels, the close button running requestQuit().
CaptionButtons* makeCaptionButtons(const UiText& texts, QWidget* parent = nullptr);

}  // namespace quvrel
