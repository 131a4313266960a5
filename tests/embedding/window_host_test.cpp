// The application's window adjustments reach the top-level window of the platform: the Qt window
// the embedding makes for the Linux program, or the runner's own window through the embedding
// interface.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "await_task.h"
#include "base/errors.h"
#include "core/main_window.h"
#include "core/window_manager.h"
#include "embedding/embedding.h"
#include "embedding/host_window.h"
#include "embedding/runner_window.h"
#include "kit/window_controls.h"
#include "kit/window_drag_area.h"

using namespace quvrel;

namespace {

// The Win32 numbers of the size and show messages, which the tests send in place of a real window.
constexpr uint32_t kSize = 0x0005;
constexpr uint32_t kShowWindow = 0x0018;

// The paths are string literals, so the returned copy stays valid. The entry point's arguments
// keep the null and zero that the braces give them.
QuvrelProject applicationProject() {
  QuvrelProject project{};
  project.assetsPath = "data/assets";
  project.unicodeDataPath = "data/icudtl.dat";
  project.applicationLibraryPath = "data/libapp.so";
  return project;
}

void processEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The runner's side of the window host: records what the application asks and keeps a state that
// the requests change, as the Win32 runner's window would.
struct RecordingRunnerWindow {
  // Holds the window state as a set of flags. Tests also write it directly to imitate changes that
  // the user or the system makes.
  unsigned state = 0;
  std::vector<std::string> calls;

  // The lambdas capture nothing, so they can serve as plain C function pointers; the object
  // reaches them through context. It must therefore stay at the same address for as long as the
  // table is in use.
  QuvrelWindowHost table() {
    QuvrelWindowHost host{};
    host.context = this;
    host.perform = [](void* context, QuvrelWindowAction action) {
      auto* self = static_cast<RecordingRunnerWindow*>(context);
      // Indexed by the action's numeric value, with an unused blank at 0, so the order must match
      // the enum. A new action needs a name here, or the lookup would read past the end.
      const char* names[] = {"", "maximize", "minimize", "restore", "enter full screen", "leave full screen",
                             "start move", "show", "focus"};
      self->calls.push_back(names[action]);
      switch (action) {
        case QUVREL_WINDOW_MAXIMIZE: self->state = (self->state & ~QUVREL_WINDOW_MINIMIZED) | QUVREL_WINDOW_MAXIMIZED; break;
        // Minimising keeps the maximised flag, so a later restore can bring back the maximised
        // window.
        case QUVREL_WINDOW_MINIMIZE: self->state |= QUVREL_WINDOW_MINIMIZED; break;
        // Undoes one level at a time: a window that is both minimised and maximised first loses
        // only the minimised flag, and a second restore then clears the maximised one.
        case QUVREL_WINDOW_RESTORE:
          self->state &= (self->state & QUVREL_WINDOW_MINIMIZED) ? ~unsigned(QUVREL_WINDOW_MINIMIZED)
                                                                  : ~unsigned(QUVREL_WINDOW_MAXIMIZED);
          break;
        case QUVREL_WINDOW_ENTER_FULL_SCREEN: self->state |= QUVREL_WINDOW_FULL_SCREEN; break;
        case QUVREL_WINDOW_LEAVE_FULL_SCREEN: self->state &= ~unsigned(QUVREL_WINDOW_FULL_SCREEN); break;
        case QUVREL_WINDOW_SHOW: self->state |= QUVREL_WINDOW_VISIBLE; break;
        default: break;
      }
    };
    host.state = [](void* context) { return static_cast<RecordingRunnerWindow*>(context)->state; };
    host.setFrameless = [](void* context, int frameless) {
      static_cast<RecordingRunnerWindow*>(context)->calls.push_back("frameless " + std::to_string(frameless));
    };
    host.setMinimumSize = [](void* context, int width, int height) {
      static_cast<RecordingRunnerWindow*>(context)->calls.push_back("minimum " + std::to_string(width) + "x" +
                                                                     std::to_string(height));
    };
    return host;
  }
};

// One string for the whole sequence checks the order as well as the content, and a failure prints
// all the calls at once.
std::string joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
  return text;
}

}  // namespace

TEST(WindowHost, OnTheLinuxProgramTheAdjustmentsActOnTheEmbeddingsTopLevelWindow) {
  QuvrelHostWindow* window = quvrelHostWindowCreate("quvrel", 10, 10, 1280, 720);
  auto* host = reinterpret_cast<HostWindow*>(window);
  const QuvrelProject project = applicationProject();
  QuvrelViewController* controller = quvrelViewControllerCreate(1280, 720, &project);
  ASSERT_NE(controller, nullptr);
  auto* view = reinterpret_cast<MainWindow*>(quvrelViewControllerGetView(controller));
  quvrelHostWindowSetContent(window, quvrelViewControllerGetView(controller));
  quvrelHostWindowShowMaximized(window);
  processEvents();

  // The application asks for a minimum size and a frameless window without knowing where it is
  // embedded. Both must land on the host window, while the view keeps its defaults, as the checks
  // on it below show.
  EXPECT_EQ(host->minimumSize(), QSize(900, 600));
  EXPECT_TRUE(host->windowFlags() & Qt::FramelessWindowHint) << "the application's own title bar";
  EXPECT_TRUE(host->isMaximized());
  EXPECT_TRUE(host->isVisible());
  EXPECT_FALSE(view->isWindow()) << "the view stays inside the window";
  EXPECT_EQ(view->parentWidget(), host);
  EXPECT_FALSE(view->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(view->minimumSize(), QSize(0, 0));

  WindowControls* controls = WindowControls::current();
  ASSERT_NE(controls, nullptr);
  QSignalSpy maximized(controls, &WindowControls::maximizedChanged);
  controls->restore();
  processEvents();
  EXPECT_FALSE(host->isMaximized());
  controls->minimize();
  processEvents();
  EXPECT_TRUE(host->isMinimized());
  controls->maximize();
  processEvents();
  EXPECT_TRUE(host->isMaximized());
  // Minimising in between must not signal, because it is not a change of the maximised state.
  EXPECT_EQ(maximized.count(), 2) << "restored, then maximised again";

  quvrelViewControllerDestroy(controller);
  quvrelHostWindowDestroy(window);
}

TEST(WindowHost, OnARunnersWindowTheAdjustmentsGoToTheRunnerOnceItIsShown) {
  // The runner's window starts in a different state each time, and the application first brings it
  // back to normal. For example, visible and minimised becomes visible after "restore", and
  // visible and maximised after "maximize", so every case ends in the same state.
  struct Case {
    const char* name;
    unsigned state;  // the runner's window when it is first shown
    std::string calls;
  } cases[] = {
      {"shown maximised by the runner", QUVREL_WINDOW_VISIBLE | QUVREL_WINDOW_MAXIMIZED,
       "frameless 1, restore, minimum 900x600, maximize, show, focus"},
      {"started minimised by the system", QUVREL_WINDOW_VISIBLE | QUVREL_WINDOW_MINIMIZED,
       "frameless 1, restore, minimum 900x600, maximize, show, focus"},
      {"full screen", QUVREL_WINDOW_VISIBLE | QUVREL_WINDOW_FULL_SCREEN,
       "frameless 1, leave full screen, minimum 900x600, maximize, show, focus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuvrelProject project = applicationProject();
    QuvrelViewController* controller = quvrelViewControllerCreate(1280, 720, &project);
    ASSERT_NE(controller, nullptr);
    auto* view = reinterpret_cast<MainWindow*>(quvrelViewControllerGetView(controller));
    RecordingRunnerWindow runner;
    const QuvrelWindowHost table = runner.table();
    quvrelViewControllerSetWindowHost(controller, &table);
    processEvents();
    // Handing over the table must not trigger requests by itself; the application waits for the
    // message that the window is being shown.
    EXPECT_TRUE(runner.calls.empty()) << "nothing before the runner shows its window: " << joined(runner.calls);

    // Set before the message is sent, because the application reads the state back through the
    // table when it reacts.
    runner.state = c.state;
    intptr_t result = -1;
    EXPECT_EQ(quvrelViewControllerHandleTopLevelMessage(controller, nullptr, kShowWindow, 1, 0, &result), 0)
        << "the runner handles its own show";
    processEvents();
    EXPECT_EQ(joined(runner.calls), c.calls);
    EXPECT_EQ(runner.state, QUVREL_WINDOW_VISIBLE | QUVREL_WINDOW_MAXIMIZED);
    EXPECT_TRUE(view->isVisible()) << "the view shows with the runner's window";
    EXPECT_FALSE(view->windowFlags() & Qt::FramelessWindowHint) << "the view's own window is left alone";
    EXPECT_EQ(view->minimumSize(), QSize(0, 0));
    quvrelViewControllerDestroy(controller);
  }
}

TEST(WindowHost, TheTitleBarControlsDriveTheRunnersWindow) {
  const QuvrelProject project = applicationProject();
  QuvrelViewController* controller = quvrelViewControllerCreate(1280, 720, &project);
  ASSERT_NE(controller, nullptr);
  RecordingRunnerWindow runner;
  runner.state = QUVREL_WINDOW_VISIBLE;
  const QuvrelWindowHost table = runner.table();
  quvrelViewControllerSetWindowHost(controller, &table);
  quvrelViewControllerHandleTopLevelMessage(controller, nullptr, kShowWindow, 1, 0, nullptr);
  processEvents();

  WindowControls* controls = WindowControls::current();
  ASSERT_NE(controls, nullptr);
  QSignalSpy maximized(controls, &WindowControls::maximizedChanged);
  // Drops the calls made during start-up, so that only the requests of the title bar are compared.
  runner.calls.clear();
  controls->startMove();
  controls->restore();
  controls->minimize();
  controls->maximize();
  // No events are processed in between, so each request has to reach the runner within the call
  // itself. The state goes from maximised to normal, minimised and maximised again, which the next
  // check reads back.
  EXPECT_EQ(joined(runner.calls), "start move, restore, minimize, maximize");
  EXPECT_TRUE(controls->isMaximized());

  // The runner's window tells of its new size; the caption buttons hear of each change once.
  quvrelViewControllerHandleTopLevelMessage(controller, nullptr, kSize, 0, 0, nullptr);
  // Nothing has changed since the previous size message, so this one must not signal again.
  quvrelViewControllerHandleTopLevelMessage(controller, nullptr, kSize, 0, 0, nullptr);
  ASSERT_EQ(maximized.count(), 1);
  EXPECT_EQ(maximized.at(0).at(0).toBool(), true);
  // Imitates a restore that did not come from the application; it learns of the change only
  // through the size message that follows.
  runner.state &= ~unsigned(QUVREL_WINDOW_MAXIMIZED);
  quvrelViewControllerHandleTopLevelMessage(controller, nullptr, kSize, 0, 0, nullptr);
  EXPECT_EQ(maximized.count(), 2);

  // Once the runner takes its window back, nothing reaches it any more.
  quvrelViewControllerSetWindowHost(controller, nullptr);
  runner.calls.clear();
  // With no window host the caption controls do nothing and report a window that is not maximised,
  // whereas the window manager below fails with a StateError when its task is awaited.
  controls->maximize();
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_FALSE(controls->isMaximized());
  WindowManager* manager = currentWindowManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_THROW(test::awaitTask(manager->maximize()), StateError);
  quvrelViewControllerDestroy(controller);
}

TEST(WindowHost, DragAreasOfTheTitleBarAreCaptionUnlessAControlTakesThePress) {
  QWidget view;
  view.resize(400, 100);
  auto* row = new QHBoxLayout(&view);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* label = new QLabel(QStringLiteral("title"));
  // The label is 50 pixels narrower than its drag area, which leaves bare area at (140, 30) for
  // the second case. The button is sized the same way in its own area.
  label->setFixedSize(100, 36);
  auto* titled = new WindowDragArea(label);
  titled->setFixedSize(150, 36);
  auto* button = new QPushButton(QStringLiteral("x"));
  button->setFixedSize(100, 36);
  auto* withButton = new WindowDragArea(button);
  withButton->setFixedSize(150, 36);
  // With no margins or spacing the areas cover x from 0 to 149 and from 150 to 299, and the
  // stretch takes the rest. Aligned to the top they end at y = 35, so (350, 80) lies outside both.
  row->addWidget(titled, 0, Qt::AlignTop);
  row->addWidget(withButton, 0, Qt::AlignTop);
  row->addStretch(1);
  view.show();
  processEvents();
  // The points below depend on a finished layout, so the test stops here if the widgets are not
  // where they are expected.
  ASSERT_EQ(titled->geometry(), QRect(0, 0, 150, 36));

  struct Case {
    const char* name;
    // In the view's coordinates; mapTo converts points that are given relative to the label or the
    // button.
    QPoint point;
    QuvrelHitArea expected;
  } cases[] = {
      {"text inside a drag area", label->mapTo(&view, QPoint(5, 5)), QUVREL_HIT_CAPTION},
      {"bare drag area", QPoint(140, 30), QUVREL_HIT_CAPTION},
      {"button inside a drag area", button->mapTo(&view, QPoint(5, 5)), QUVREL_HIT_CLIENT},
      {"outside every drag area", QPoint(350, 80), QUVREL_HIT_CLIENT},
      {"outside the view", QPoint(-5, 10), QUVREL_HIT_CLIENT},
  };
  setWindowControlsReady(true);
  for (const Case& c : cases) EXPECT_EQ(hitAreaAt(&view, c.point), c.expected) << c.name;
  // The same point counted as caption a moment ago, so the readiness flag alone makes the
  // difference.
  setWindowControlsReady(false);
  EXPECT_EQ(hitAreaAt(&view, QPoint(140, 30)), QUVREL_HIT_CLIENT) << "inert until the window controls are ready";
  // Ready again, so that the client answer of the last check comes from the null controller and
  // not from this flag.
  setWindowControlsReady(true);
  EXPECT_EQ(quvrelViewControllerHitTest(nullptr, 140, 30), QUVREL_HIT_CLIENT);
}
