#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <QCoroTask>

#include <gtest/gtest.h>

#include "await_task.h"
#include "core/app_preferences.h"
#include "base/clock.h"
#include "core/exit_request.h"
#include "core/journal.h"
#include "core/startup_sequence.h"

namespace quvrel {
class DocumentController;
}

namespace quvrel::test {

// 2026-03-04T05:06:07.000123Z, where the manual clocks start.
inline constexpr std::chrono::microseconds kStartTime{1772600767000123};

bool closingRoute(QWidget* inside);
// Whether a dialog, popup or menu is open in the window's overlay.
bool routeOpen(QWidget* window);

// Lets the event loop run a little: queued resumptions, zero-length timers, one repaint.
void settle(int rounds = 5);

// Moves the manual clock and fires the clock timers that are due, then settles.
void advance(ManualClock& clock, std::chrono::milliseconds by);

// Records the exit requests instead of ending the test program.
class RecordingExit final : public PlatformExit {
 public:
  RecordingExit();
  ~RecordingExit() override;
  QList<int> codes;
  // Closed on each request, as the platform closes the window of an application that ends.
  QPointer<QWidget> closeOnExit;
  QCoro::Task<ExitAnswer> exitApplication(int code) override;
};

// A journal in a fresh folder, made current for the life of the object.
class TestJournal {
 public:
  TestJournal();
  QList<JournalEntry> entries();
  QList<JournalEntry> entriesTagged(const QString& tag);
  Journal journal;

 private:
  ScopedJournal scope_;
};

// The start-up's steps without files, engine or time: every step answers at once, the waits move
// the manual clock, and what the sequence asked for is recorded.
class QuietSteps : public StartupSteps {
 public:
  explicit QuietSteps(ManualClock& clock) : clock_(clock) {}

  QString language = QStringLiteral("fr");
  bool tablesMissing = false;
  QStringList brushes;
  QStringList tipsWithoutMarks;           // read, but not recolourable
  QStringList failingTips;                // cannot be read
  std::chrono::milliseconds workTime{0};  // what the heavy steps take, on the manual clock
  std::function<void()> engineLoad;       // throws to make the engine fail
  QList<std::chrono::microseconds> waits;
  int updateChecks = 0;
  bool updateCheckFails = false;

  QCoro::Task<> loadPreferences() override { co_return; }
  QString languagePreference() override { return language; }
  QCoro::Task<UiText> loadTexts(QLocale locale) override;
  QCoro::Task<> loadAppearance() override { co_return; }
  void refreshRecent() override {}
  QCoro::Task<> nextFrame() override { co_return; }
  bool engineReady() override { return false; }
  QCoro::Task<> initEngine() override;
  QCoro::Task<> installDemo(QString) override { co_return; }
  QCoro::Task<> openCloud() override { co_return; }
  QCoro::Task<> loadImportedBrushes() override { co_return; }
  QCoro::Task<> loadHandFonts() override { co_return; }
  QStringList brushIdentifiers() override { return brushes; }
  QCoro::Task<QString> readTip(QString identifier) override;
  QCoro::Task<std::shared_ptr<DocumentEditor>> buildEditor(UiText texts) override;
  void armAutosave(DocumentEditor&) override {}
  QCoro::Task<> wait(std::chrono::microseconds duration) override;
  QCoro::Task<> reopenLastProject() override { co_return; }
  bool greeted() override { return true; }
  QCoro::Task<> offerBugReport() override { co_return; }
  QCoro::Task<> runUpdateCheck() override;

 private:
  ManualClock& clock_;
};

// Watches the window's overlay: the messages of every farewell shown there, as they change.
class OverlayWatcher : public QObject {
 public:
  explicit OverlayWatcher(QWidget* window);
  QStringList farewellMessages;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Tests that write real project files: the engine library loaded once for the program, the
// preferences in a fresh folder, a shown window, dialogs that come and go without motion.
class ProjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // A one-sheet drawing titled "Fox", made current (which opens its sheet in the studio);
  // answers its file's path.
  QString openDrawing(DocumentController& controller);

  QString dir;
  std::unique_ptr<AppPreferences> preferences;
  QWidget window;
};

// Removes an environment variable for the life of the object.
class UnsetEnv {
 public:
  explicit UnsetEnv(const char* name);
  ~UnsetEnv();

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

// The widget of type T in the window's overlay whose dialog is not on its way out, if any.
template <typename T>
T* shownInOverlay(QWidget* window) {
  for (T* found : window->window()->findChildren<T*>())
    if (!closingRoute(found)) return found;
  return nullptr;
}

}  // namespace quvrel::test
