#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quvrel {

// True once the window-management service has been initialised; the custom caption buttons, the
// drag areas and full screen depend on it.
bool windowControlsReady();
void setWindowControlsReady(bool ready);

// The controls of the application's own title bar over the main window: move, maximise, restore and
// minimise the main window, and tell when it is maximised. Tests put a fake in its place.
class WindowControls : public QObject {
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
  static WindowControls* current();
  static void setCurrent(WindowControls* manager);

 Q_SIGNALS:
  void maximizedChanged(bool maximized);
};


// The service over a Qt top-level window.
class QtWindowControls : public WindowControls {
  Q_OBJECT
 public:
  explicit QtWindowControls(QWidget* window);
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
