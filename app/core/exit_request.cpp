/*
 * Holds back the close of the main window until an asynchronous hook has decided, then ends the
 * application through a replaceable exit object. The event filter refuses the close and starts
 * decide(), which awaits the hook and then platformExit(). The exiting flag links the two ends:
 * once it is set, later closes pass the filter unasked.
 */
#include "core/exit_request.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <atomic>

#include "base/async.h"

namespace quvrel {

namespace {

std::function<void()>& runnerWindowCloser() {
  static std::function<void()> closer;
  return closer;
}

class EventLoopExit final : public PlatformExit {
 public:
  QCoro::Task<ExitAnswer> exitApplication(int code) override {
    // Set before the closer runs, since closing the window may send a close event that the guard
    // would otherwise refuse.
    setApplicationExiting(true);
    // A runner with its own message loop ends when its window goes; the toolkit's loop, here.
    if (runnerWindowCloser()) runnerWindowCloser()();
    QCoreApplication::exit(code);
    co_return ExitAnswer::exit;
  }
};

EventLoopExit gEventLoopExit;
std::atomic<PlatformExit*> gExit{&gEventLoopExit};
std::atomic<bool> gExiting{false};

}  // namespace

void setRunnerWindowCloser(std::function<void()> closer) { runnerWindowCloser() = std::move(closer); }

PlatformExit& platformExit() { return *gExit.load(); }
// Only the pointer is stored; the caller keeps ownership and must restore the default before its
// object goes.
void setPlatformExit(PlatformExit* exit) { gExit.store(exit ? exit : &gEventLoopExit); }

bool applicationExiting() { return gExiting.load(); }
void setApplicationExiting(bool exiting) { gExiting.store(exiting); }

ExitRequestGuard::ExitRequestGuard(QWidget* inside, Hook hook, QObject* parent)
    : QObject(parent), inside_(inside), hook_(std::move(hook)) {
  // Installed on the application rather than on one window, so the widget can move to another
  // window and still be covered.
  qApp->installEventFilter(this);
}

ExitRequestGuard::~ExitRequestGuard() {
  if (qApp) qApp->removeEventFilter(this);
}

bool ExitRequestGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || !inside_ || watched != inside_->window() || applicationExiting())
    return QObject::eventFilter(watched, event);
  event->ignore();
  startDetached(decide());
  return true;
}

QCoro::Task<> ExitRequestGuard::decide() {
  // Without a hook the answer is exit.
  ExitAnswer answer = ExitAnswer::exit;
  if (hook_) {
    Hook hook = hook_;  // the guard may go while the hook runs
    auto asking = hook();
    answer = co_await std::move(asking);
  }
  if (answer != ExitAnswer::exit) co_return;
  // No member is touched after the hook's await, because the guard may be gone by then.
  auto exiting = platformExit().exitApplication(0);
  co_await std::move(exiting);
}

}  // namespace quvrel
