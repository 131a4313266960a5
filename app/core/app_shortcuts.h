#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>

class QKeyEvent;

namespace quvrel {

class DocumentController;
class QuitFlow;

// The commands the application-wide shortcuts start that belong to other screens (the new-drawing
// and export dialogs, settings, help, the album's panel order). A command that is not installed
// leaves its key to the rest of the window.
struct AppCommands {
  std::function<QCoro::Task<>()> newDrawing;
  std::function<QCoro::Task<>()> exportDocument;
  std::function<QCoro::Task<>()> openSettings;  // at the general section
  std::function<QCoro::Task<>()> openHelp;
  std::function<QCoro::Task<>(int step)> movePanel;  // -1 the previous panel of the album, +1 the next
};
AppCommands& appCommands();

// The shortcuts that work on every screen, whatever has the keyboard focus: Ctrl+N, Ctrl+Shift+N,
// Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+W, Ctrl+Q, Ctrl+E, Ctrl+comma, F11, F1 and Alt+arrows in an
// album. Meta counts as control. Nothing is handled before start-up has completed or while a
// dialog or menu is open above the window's screen.
class AppShortcuts : public QObject {
  Q_OBJECT
 public:
  // `routesOpen` tells whether anything is open above the window's screen.
  AppShortcuts(DocumentController& document, QuitFlow& quit, std::function<bool()> routesOpen, QObject* parent = nullptr);
  ~AppShortcuts() override;

  // True when the key event was handled (it then goes no further).
  bool handle(QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<QCoro::Task<>()> actionFor(const QKeyEvent& event) const;
  QPointer<DocumentController> document_;
  QPointer<QuitFlow> quit_;
  std::function<bool()> routesOpen_;
};

}  // namespace quvrel
