#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quvrel {

// The window-management service of the application's own title bar: move, maximise, restore and
// minimise the main window, and tell when it is maximised. Tests put a fake in its place.
class WindowManager : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isFullScreen() const = 0;
  virtual bool isMaximized() const = 0;
  virtual void startMove() = 0;
  virtual void maximize() = 0;
  virtual void restore() = 0;
  virtual void minimize() = 0;

  // The service in use, or none before it is set up.
  static WindowManager* current();
  static void setCurrent(WindowManager* manager);

 Q_SIGNALS:
  void maximizedChanged(bool maximized);
};

// True once the window-management service is ready; the title bar's buttons and drag areas
// depend on it. It goes from false to true once in a run.
bool windowControlsReady();
void setWindowControlsReady();

// The service over a Qt top-level window.
class QtWindowManager : public WindowManager {
  Q_OBJECT
 public:
  explicit QtWindowManager(QWidget* window);
  bool isFullScreen() const override;
  bool isMaximized() const override;
  void startMove() override;
  void maximize() override;
  void restore() override;
  void minimize() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool maximized_ = false;
};

}  // namespace quvrel
