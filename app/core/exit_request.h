#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace quvrel {

// The platform's two answers to "may the application end now?".
enum class ExitAnswer { exit, cancel };

// How the application asks the platform to end. Tests put a recorder in its place.
class PlatformExit {
 public:
  virtual ~PlatformExit() = default;
  // Ends the application with the code, without asking the application again (the exit is
  // required); cancel when the platform refuses.
  virtual QCoro::Task<ExitAnswer> exitApplication(int code) = 0;
};

// The one in use: the event loop's own exit unless replaced (none restores it).
PlatformExit& platformExit();
void setPlatformExit(PlatformExit* exit);

// How the application closes the window of a runner that owns its main window itself: set when
// that runner's close reaches the application; the exit then closes that window as well.
void setRunnerWindowCloser(std::function<void()> closer);

// True once an exit has been required: the window's close goes through without asking again.
bool applicationExiting();
void setApplicationExiting(bool exiting);

// The platform's question when the user closes the main window (Alt+F4, the taskbar, the window
// manager's close): the close is refused while the hook decides; when it answers exit, the
// application ends through platformExit(). The guard watches the top-level window of the widget
// it is given, whichever window holds it when the close comes.
class ExitRequestGuard : public QObject {
  Q_OBJECT
 public:
  using Hook = std::function<QCoro::Task<ExitAnswer>()>;
  ExitRequestGuard(QWidget* inside, Hook hook, QObject* parent = nullptr);
  ~ExitRequestGuard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> decide();
  QPointer<QWidget> inside_;
  Hook hook_;
};

}  // namespace quvrel
