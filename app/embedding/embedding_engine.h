#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "embedding/embedding.h"

namespace quvrel {

class MainWindow;
class EmbeddingEngine;
class RunnerWindow;
class RunnerWindowControls;

// What a platform plugin gets when it registers: its name, the engine and the view it serves.
struct PluginRegistrar {
  EmbeddingEngine* engine = nullptr;
  QString name;
  bool registered = false;
};

// The engine behind a view controller: it makes the view, runs the application's entry point in
// it, reports drawn frames and keeps the plugins' registrars.
class EmbeddingEngine : public QObject {
  Q_OBJECT
 public:
  struct Project {
    QString assetsPath;
    QString unicodeDataPath;
    QString applicationLibraryPath;
    QStringList entrypointArguments;
  };

  explicit EmbeddingEngine(Project project);
  ~EmbeddingEngine() override;

  // Makes the view of width by height logical pixels and runs the application's entry point in it.
  void start(int width, int height);

  MainWindow* view() const { return view_; }
  const Project& project() const { return project_; }
  // The arguments the runner passed to the application, as it passed them.
  const QStringList& entrypointArguments() const { return project_.entrypointArguments; }

  // Runs callback once, after the view has drawn its next frame. A later call replaces a callback
  // that has not run yet.
  void setNextFrameCallback(std::function<void()> callback);
  // Draws a frame now, even while the view is hidden (then into an image nobody sees).
  void forceRedraw();
  void reloadSystemFonts();

  PluginRegistrar* registrar(const QString& pluginName);
  void markRegistered(PluginRegistrar* registrar);
  // The names of the registered plugins, in the order they registered.
  const QStringList& registeredPlugins() const { return registeredPlugins_; }
  int framesDrawn() const { return framesDrawn_; }

  // The runner's own top-level window, when the runner makes it: the application's window
  // adjustments act on it from then on. Null takes it back.
  void setWindowHost(const QuvrelWindowHost* host);
  bool hasWindowHost() const { return runnerWindow_ != nullptr; }
  // The runner's window was shown: the view shows with it (and the application prepares it).
  void windowHostShown();
  // The runner's window was maximised, minimised or restored.
  void windowHostStateChanged();

  // The engine started last and still alive; the application's plugins find their engine here.
  static EmbeddingEngine* current();

 Q_SIGNALS:
  void frameDrawn();
  void systemFontsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Project project_;
  QPointer<MainWindow> view_;
  std::function<void()> nextFrame_;
  std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
  QStringList registeredPlugins_;
  int framesDrawn_ = 0;
  std::shared_ptr<RunnerWindow> runnerWindow_;
  QPointer<RunnerWindowControls> runnerControls_;
};

}  // namespace quvrel
