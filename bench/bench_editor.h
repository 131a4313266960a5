// What a benchmark of the editor sets up once its application exists: a state folder of its own
// with a journal and preferences, the engine loaded, and the editor of a fresh start.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "bench_support.h"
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
    started_ = startEngineLibrary();
  }
  ~BenchEditorHome() { AppPreferences::setInstance(nullptr); }
  BenchEditorHome(const BenchEditorHome&) = delete;
  BenchEditorHome& operator=(const BenchEditorHome&) = delete;

  // Whether the engine library came up.
  bool started() const { return started_; }
  std::unique_ptr<EditorController> startEditor() const { return buildStartupEditor(UiText()); }
  // A path in the benchmark's own state folder.
  QString filePath(const QString& name) const { return home_.filePath(name); }

 private:
  QTemporaryDir home_;
  Journal journal_;
  ScopedJournal scopedJournal_;
  AppPreferences preferences_;
  bool started_ = false;
};

}  // namespace quvrel::bench
