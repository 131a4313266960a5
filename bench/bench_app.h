#pragma once

// What a benchmark of the application needs around it: a private journal and preferences in a
// temporary folder, and the bridge over the real engine library, loaded as the application does.
#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/journal.h"

namespace quvrel::bench {

// Without a display, the benchmarks draw offscreen. Call before the application object is made.
inline void useOffscreenUnlessShown() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

class BenchApp {
 public:
  BenchApp()
      : journal_(home_.filePath(QStringLiteral("logs"))),
        scopedJournal_(journal_),
        preferences_(home_.filePath(QStringLiteral("prefs"))) {
    AppPreferences::setInstance(&preferences_);
    bool ready = false;
    auto start = [&]() -> QCoro::Task<> {
      co_await EngineLib::instance().init(bridge::loadEngineLibrary(bridge::EngineLibrarySearch::fromEnvironment()));
      ready = true;
    };
    QCoro::Task<> starting = start();
    while (!ready) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // A path in the benchmark's own temporary folder.
  QString filePath(const QString& name) const { return home_.filePath(name); }

 private:
  QTemporaryDir home_;
  Journal journal_;
  ScopedJournal scopedJournal_;
  AppPreferences preferences_;
};

}  // namespace quvrel::bench
