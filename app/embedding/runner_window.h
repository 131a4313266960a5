#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

#include "core/window_manager.h"
#include "embedding/embedding.h"
#include "kit/window_controls.h"

namespace quvrel {

// The runner's own top-level window, as the runner handed it to the embedding: every request goes
// to the runner at once.
class RunnerWindow {
 public:
  explicit RunnerWindow(const QuvrelWindowHost& host) : host_(host) {}

  unsigned state() const;
  bool has(unsigned stateBit) const { return (state() & stateBit) != 0; }
  void perform(QuvrelWindowAction action) const;
  void setFrameless(bool frameless) const;
  void setMinimumSize(QSize logical) const;

 private:
  QuvrelWindowHost host_;
};

// The window manager of the start-up adjustments over the runner's window. It holds the window
// weakly: once the runner has taken its window back, a request fails as on a closed window.
class RunnerWindowManager final : public WindowManager {
 public:
  RunnerWindowManager(std::weak_ptr<RunnerWindow> window, QWidget* view) : window_(std::move(window)), view_(view) {}
  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow() override;
  QCoro::Task<> hideTitleBar() override;
  QCoro::Task<bool> isFullScreen() override;
  QCoro::Task<> setFullScreen(bool on) override;
  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<> unmaximize() override;
  QCoro::Task<bool> isMinimized() override;
  QCoro::Task<> restore() override;
  QCoro::Task<> setMinimumSize(QSize logical, double devicePixelRatio) override;
  QCoro::Task<> maximize() override;
  QCoro::Task<> show() override;
  QCoro::Task<> focus() override;
  double devicePixelRatio() const override;

 private:
  std::shared_ptr<RunnerWindow> window() const;
  std::weak_ptr<RunnerWindow> window_;
  QPointer<QWidget> view_;
};

// The controls of the application's title bar over the runner's window. The runner's window tells
// of its state changes through its messages; stateChanged() re-reads the state.
class RunnerWindowControls final : public WindowControls {
  Q_OBJECT
 public:
  RunnerWindowControls(std::weak_ptr<RunnerWindow> window, QObject* parent);
  bool isFullScreen() const override;
  bool isMaximized() const override;
  void startMove() override;
  void maximize() override;
  void restore() override;
  void minimize() override;
  void stateChanged();

 private:
  bool has(unsigned stateBit) const;
  void perform(QuvrelWindowAction action);
  std::weak_ptr<RunnerWindow> window_;
  bool maximized_ = false;
};

// What lies under a point of the view (logical pixels): a drag area of the application's title bar
// once the window controls are ready, unless a control inside the drag area takes the press.
QuvrelHitArea hitAreaAt(QWidget* view, QPoint point);

}  // namespace quvrel
