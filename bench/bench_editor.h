// What a benchmark of the editor sets up once its application exists: a state folder of its own
// with a journal and preferences, the engine loaded, and the editor of a fresh start.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/journal.h"
#include "editor/editor_controller.h"
#include "editor/editor_startup.h"

namespace quvrel::bench {

class BenchEditorHome {
 public:
  BenchEditorHome()
      : journal_(home_.filePath(QStringLiteral("logs"))),
        scopedJournal_(journal_),
        preferences_(home_.filePath(QStringLiteral("prefs"))) {
    AppPreferences::setInstance(&preferences_);
    bool ready = false;
    auto start = [&ready]() -> QCoro::Task<> {
      co_await EngineLib::instance().init(
          bridge::loadEngineLibrary(bridge::EngineLibrarySearch::fromEnvironment()));
      ready = true;
    };
    QCoro::Task<> starting = start();
    while (!ready) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ~BenchEditorHome() { AppPreferences::setInstance(nullptr); }
  BenchEditorHome(const BenchEditorHome&) = delete;
  BenchEditorHome& operator=(const BenchEditorHome&) = delete;

  std::unique_ptr<EditorController> startEditor() const { return buildStartupEditor(UiText()); }
  // A path in the benchmark's own state folder.
  QString filePath(const QString& name) const { return home_.filePath(name); }

 private:
  QTemporaryDir home_;
  Journal journal_;
  ScopedJournal scopedJournal_;
  AppPreferences preferences_;
};

}  // namespace quvrel::bench
