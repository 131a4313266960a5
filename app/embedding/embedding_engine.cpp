#include "embedding/embedding_engine.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "core/main_window.h"
#include "core/window_manager.h"
#include "embedding/runner_window.h"
#include "root/app_entry.h"

namespace quvrel {

namespace {

QPointer<EmbeddingEngine> gCurrent;

}  // namespace

EmbeddingEngine::EmbeddingEngine(Project project) : project_(std::move(project)) {}

EmbeddingEngine::~EmbeddingEngine() {
  delete view_.data();
  if (gCurrent == this) setWindowServicesMaker(nullptr);
}

EmbeddingEngine* EmbeddingEngine::current() { return gCurrent.data(); }

void EmbeddingEngine::start(int width, int height) {
  gCurrent = this;
  // The view's top-level window is the runner's once the runner hands it over; until then (and on
  // runners without their own window) it is the Qt window that holds the view.
  setWindowServicesMaker([engine = QPointer<EmbeddingEngine>(this)](QWidget* view) -> WindowServices {
    if (!engine || !engine->runnerWindow_) return {};
    auto* controls = new RunnerWindowControls(engine->runnerWindow_, view);
    engine->runnerControls_ = controls;
    return {std::make_unique<RunnerWindowManager>(engine->runnerWindow_, view), controls};
  });
  view_ = new MainWindow;
  view_->resize(width, height);
  view_->installEventFilter(this);
  applicationMain(*view_);
}

void EmbeddingEngine::setWindowHost(const QuvrelWindowHost* host) {
  runnerWindow_ = host ? std::make_shared<RunnerWindow>(*host) : nullptr;
}

void EmbeddingEngine::windowHostShown() {
  if (!runnerWindow_) return;
  // Not inside the runner's show: the adjustments that follow change the same window again.
  QTimer::singleShot(0, this, [this] {
    if (runnerWindow_ && view_ && !view_->isVisible()) view_->show();
  });
}

void EmbeddingEngine::windowHostStateChanged() {
  if (runnerControls_) runnerControls_->stateChanged();
}

bool EmbeddingEngine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::Paint) {
    // The callback runs once the frame is complete, not inside the paint.
    QTimer::singleShot(0, this, [this] {
      ++framesDrawn_;
      Q_EMIT frameDrawn();
      if (auto callback = std::exchange(nextFrame_, nullptr)) callback();
    });
  }
  return QObject::eventFilter(watched, event);
}

void EmbeddingEngine::setNextFrameCallback(std::function<void()> callback) { nextFrame_ = std::move(callback); }

void EmbeddingEngine::forceRedraw() {
  if (!view_) return;
  if (view_->isVisible()) view_->repaint();
  else view_->grab();
}

void EmbeddingEngine::reloadSystemFonts() {
  Q_EMIT systemFontsChanged();
  if (view_) view_->update();
}

PluginRegistrar* EmbeddingEngine::registrar(const QString& pluginName) {
  auto& registrar = registrars_[pluginName];
  if (!registrar) registrar.reset(new PluginRegistrar{this, pluginName, false});
  return registrar.get();
}

void EmbeddingEngine::markRegistered(PluginRegistrar* registrar) {
  if (registrar == nullptr || registrar->registered) return;
  registrar->registered = true;
  registeredPlugins_.append(registrar->name);
}

}  // namespace quvrel
