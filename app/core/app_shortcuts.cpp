/*
 * Turns key presses aimed at the application's widgets into running commands. The filter on the
 * application object hands each such press to handle, which asks actionFor for a command and
 * starts it; an empty function means the key is not taken and travels on. actionFor judges the
 * document controller's state at the moment of the press, and takes the commands of other screens
 * from the table in appCommands.
 */
#include "core/app_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>

#include "base/async.h"
#include "core/document_controller.h"
#include "core/quit_flow.h"
#include "core/window_manager.h"

namespace quvrel {

// One table for the process, made at first use. It is read at each press, so a command installed
// later works from the next key on.
AppCommands& appCommands() {
  static AppCommands commands;
  return commands;
}

AppShortcuts::AppShortcuts(DocumentController& document, QuitFlow& quit, std::function<bool()> routesOpen, QObject* parent)
    : QObject(parent), document_(&document), quit_(&quit), routesOpen_(std::move(routesOpen)) {
  qApp->installEventFilter(this);
}

AppShortcuts::~AppShortcuts() {
  // qApp is null once the application object has gone, and there is no filter left to remove then.
  if (qApp) qApp->removeEventFilter(this);
}

// A press nobody handles comes back for the parent widget and is judged afresh. The widget test
// passes over the delivery Qt makes to the window object before the focused widget gets the key.
bool AppShortcuts::eventFilter(QObject* watched, QEvent* event) {
  // Key events reach the filter once for each widget they travel through; a handled one stops.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() && handle(*static_cast<QKeyEvent*>(event))) return true;
  return QObject::eventFilter(watched, event);
}

std::function<QCoro::Task<>()> AppShortcuts::actionFor(const QKeyEvent& event) const {
  DocumentController* document = document_;
  if (!document || !document->editor() || !document->texts()) return {};
  if (routesOpen_ && routesOpen_()) return {};
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool control = mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier);
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  const bool alt = mods.testFlag(Qt::AltModifier);
  const bool open = document->project().has_value();
  const Screen screen = document->screen();
  DocumentController* doc = document;
  QuitFlow* quit = quit_;
  const AppCommands& commands = appCommands();

  // Each command is made and started at once, while the controller is known to be there; the
  // operations look after themselves from then on.
  if (control) {
    // With control held the choice ends in this switch, so Ctrl+F11 does not toggle full screen.
    switch (event.key()) {
      case Qt::Key_N:
        // An uninstalled command comes back empty, so Ctrl+Shift+N is then left alone and does not
        // fall back to a new project.
        if (shift) return commands.newDrawing;
        return [doc] { return doc->newProjectAction(); };
      case Qt::Key_O:
        return [doc] { return doc->open(); };
      case Qt::Key_S:
        if (!open) return {};
        if (shift) return [doc] { return doc->saveAs(); };
        // In the workspace Ctrl+S is the workspace's own.
        if (screen == Screen::studio) return {};
        return [doc] { return doc->save(); };
      case Qt::Key_W:
        if (!open) return {};
        return [doc] { return doc->closeProject(); };
      case Qt::Key_Q:
        if (!quit) return {};
        return [quit] { return quit->quitAction(); };
      case Qt::Key_E:
        if (screen == Screen::home) return {};
        return commands.exportDocument;
      case Qt::Key_Comma:
        return commands.openSettings;
      default:
        return {};
    }
  }
  switch (event.key()) {
    case Qt::Key_F11:
      return [] { return toggleFullScreen(); };
    case Qt::Key_F1:
      return commands.openHelp;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Arrows without Alt stay with the focused widget, for moving a text cursor for example.
      if (!alt || screen != Screen::studio || !open || document->isDrawing() || !document->currentPage()) return {};
      if (!commands.movePanel) return {};
      const int step = event.key() == Qt::Key_Left ? -1 : 1;
      // The closure owns a copy, so replacing the table's entry does not touch a move already
      // chosen. Alt+Left calls it with -1.
      auto move = commands.movePanel;
      return [move, step] { return move(step); };
    }
    default:
      return {};
  }
}

bool AppShortcuts::handle(QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  auto action = actionFor(event);
  if (!action) return false;
  startDetachedCall(std::move(action));
  return true;
}

}  // namespace quvrel
