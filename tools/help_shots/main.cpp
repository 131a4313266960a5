// Makes the help's screenshots of Quvrel itself: starts the application in a fresh profile,
// opens the demo project and writes a picture of each screen the help shows.
//   help_shots <output folder> [--language CODE] [--quality Q] [--only NAME,NAME]
// Run it under a display, for example:
//   xvfb-run -a -s '-screen 0 3000x2000x24' build/help_shots assets/quvrel/help
// The pictures are drawn at twice the window's size, then scaled to at most 1280 × 800 and written
// as WebP. A screen that the application does not have yet is left out and said so; an existing
// picture of it stays as it is.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/app_root.h"
#include "core/app_shortcuts.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/error_capture.h"
#include "core/main_window.h"
#include "editor/editor_controller.h"
#include "kit/appearance.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "root/app_entry.h"
#include "settings/help_topics.h"
#include "tools/tool_rail.h"
#include "workspace/document_frame.h"
#include "workspace/workspace_shell.h"

namespace quvrel {
namespace {

// Starts the application inside this process with a throwaway profile, then lets one coroutine
// drive it from screen to screen. main prepares the environment and the window, starts
// ShotTaker::run detached and enters the event loop; run ends that loop with its result. Each
// stage acts on the application, waits for it to settle, grabs the window or a part of it and
// hands the image to write. The stages share one live application, so their order matters: a stage
// that changes the view or opens something puts it back before the next, except the dark
// appearance, which comes last.
constexpr QSize kWindow(1440, 900);  // 1.6 : 1, the help's frame
constexpr int kScale = 2;
constexpr int kMaxWidth = 1280;

struct Options {
  QString folder;
  // parseOptions overwrites these defaults with the parser's values, and the parser has defaults
  // of its own; change both together.
  QString language = QStringLiteral("en");
  int quality = 78;
  QSet<QString> only;
};

// Holds a reference to the window, which must outlive the coroutine. The accessors look up the
// current objects at each call instead of storing them, because the content only appears during
// the start, and they give null while a link in the chain is absent.
class ShotTaker {
 public:
  ShotTaker(MainWindow& window, Options options) : window_(window), options_(std::move(options)) {}

  QCoro::Task<int> run();

 private:
  // An empty set means that no choice was made, so every name is wanted.
  bool wanted(const QString& name) const { return options_.only.isEmpty() || options_.only.contains(name); }
  QImage grabWindow() const { return window_.grab().toImage(); }
  // A part of the window, in window coordinates, widened or cut to 1.6 : 1 about its centre.
  QImage grabPart(QRectF part) const;
  void write(const QString& name, QImage image);
  void skip(const QString& name, const char* why);
  QCoro::Task<> settle(int ms = 900);
  QCoro::Task<> waitFor(std::function<bool()> ready, int ms = 20000);

  AppRoot* root() const { return AppRoot::current(); }
  DocumentFrame* frame() const { return root() ? qobject_cast<DocumentFrame*>(root()->content()) : nullptr; }
  WorkspaceShell* shell() const { return frame() ? frame()->findChild<WorkspaceShell*>() : nullptr; }
  EditorController* editor() const { return root() ? dynamic_cast<EditorController*>(root()->editor()) : nullptr; }
  QCoro::Task<> shootPanel(QString name, Panel panel, bool atLeft);

  MainWindow& window_;
  Options options_;
  // Counts pictures that could not be saved. A screen that was left out does not count, so it does
  // not change the exit code.
  int failures_ = 0;
};

// Crops a picture of the whole window. The area is given in window units but the grab is in device
// pixels, so the crop is scaled just before the copy.
QImage ShotTaker::grabPart(QRectF part) const {
  const QRectF bounds(QPointF(0, 0), QSizeF(window_.size()));
  // Only the side that is too short grows, so nothing asked for is lost: 400 × 400 becomes 640 ×
  // 400, and 800 × 400 becomes 800 × 500.
  if (part.width() / part.height() < 1.6)
    part.setWidth(part.height() * 1.6);
  else
    part.setHeight(part.width() / 1.6);
  // Near an edge the area is shifted inwards instead of being cut, which keeps its size and ratio.
  // In a window 1440 wide, a part 520 wide can start at 920 at the furthest.
  part.moveTopLeft(QPointF(std::clamp(part.left(), 0.0, bounds.width() - part.width()),
                           std::clamp(part.top(), 0.0, bounds.height() - part.height())));
  const QImage whole = grabWindow();
  // The factor is measured from the grab instead of taken from kScale, because QT_SCALE_FACTOR may
  // have been set from outside. At a factor of 2, a part at x 100 starts at pixel 200.
  const double scale = whole.width() / bounds.width();
  return whole.copy(QRectF(part.topLeft() * scale, part.size() * scale).toAlignedRect());
}

// Saves one picture, and counts a failure instead of stopping so that the remaining pictures are
// still taken. run turns the count into the exit code at the end.
void ShotTaker::write(const QString& name, QImage image) {
  // Only larger images are scaled, and the height follows the width: 2880 × 1800 becomes 1280 ×
  // 800, while a crop of 1040 × 650 keeps its pixels.
  if (image.width() > kMaxWidth) image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
  image.setDevicePixelRatio(1);
  const QString path = QDir(options_.folder).filePath(name + QStringLiteral(".webp"));
  if (!image.convertToFormat(QImage::Format_RGB32).save(path, "WEBP", options_.quality)) {
    std::fprintf(stderr, "cannot write %s (is the WebP image plugin installed?)\n", qPrintable(path));
    ++failures_;
    return;
  }
  std::printf("wrote %s (%d × %d, %lld KB)\n", qPrintable(path), image.width(), image.height(),
              QFileInfo(path).size() / 1024);
}

void ShotTaker::skip(const QString& name, const char* why) { std::printf("left out %s: %s\n", qPrintable(name), why); }

// Gives the event loop time for animations, layout and painting, then waits for one more frame so
// that a grab shows the result of the last action.
QCoro::Task<> ShotTaker::settle(int ms) {
  auto waiting = delay(std::chrono::milliseconds(ms));
  co_await std::move(waiting);
  auto frame = nextFrame();
  co_await std::move(frame);
}

// Checks the condition every 50 ms, at most 400 times with the default limit. It returns in the
// same way on success and on timeout, so the caller has to test the condition again.
QCoro::Task<> ShotTaker::waitFor(std::function<bool()> ready, int ms) {
  for (int waited = 0; waited < ms && !ready(); waited += 50) {
    auto waiting = delay(std::chrono::milliseconds(50));
    co_await std::move(waiting);
  }
}

// Opens one side panel, pictures it with some of its surroundings and closes it again. atLeft
// tells which edge of the panel the crop is anchored to.
QCoro::Task<> ShotTaker::shootPanel(QString name, Panel panel, bool atLeft) {
  if (!wanted(name)) co_return;
  WorkspaceShell* s = shell();
  if (!s || !s->sidePanel(panel)) {
    skip(name, "the studio has no such panel yet");
    co_return;
  }
  editor()->toggleOpenMenu(panel);
  auto settling = settle();
  co_await std::move(settling);
  // The position and size are read only after the wait, when the opened panel has been laid out.
  QWidget* shown = s->sidePanel(panel);
  const QRectF box(shown->mapTo(&window_, QPoint(0, 0)), QSizeF(shown->size()));
  // A margin of 160 is added, with a minimum of 520 so that a narrow panel is not shown too large:
  // a panel 300 wide gives 520 × 325, one 400 wide gives 560 × 350.
  const double width = std::max(box.width() + 160, 520.0);
  // The crop reaches 40 beyond the panel's outer edge and spends the rest of the width on the
  // canvas side. grabPart moves it back if that passes the window's border.
  const QRectF part(atLeft ? box.left() - 40 : box.right() + 40 - width, box.top() - 50, width, width / 1.6);
  write(name, grabPart(part));
  // Closed again, with a short wait, so that this panel does not show in the next picture.
  editor()->closeMenus();
  auto closing = settle(300);
  co_await std::move(closing);
}

// Returns 0 when no write failed and 1 otherwise. A failed start or an unusable demo project ends
// the run at once, since the later stages need both.
QCoro::Task<int> ShotTaker::run() {
  // frame() is tested first because it is null while there is no root, which keeps
  // root()->splash() from being called on a null pointer.
  auto starting = waitFor([this] { return frame() && editor() && !root()->splash(); });
  co_await std::move(starting);
  if (!frame() || !editor()) {
    std::fprintf(stderr, "Quvrel did not start\n");
    co_return 1;
  }
  auto resting = settle(1500);
  co_await std::move(resting);

  // The home screen, when the application starts on one.
  if (wanted(QStringLiteral("home-app"))) {
    // Taken before the demo is opened, while the application still shows the screen it started on.
    if (frame()->currentScreen() == Screen::home)
      write(QStringLiteral("home-app"), grabWindow());
    else
      skip(QStringLiteral("home-app"), "there is no home screen yet");
  }

  DocumentController& document = root()->document();
  const QString demo = demoFilePath(options_.language);
  auto opening = document.open(demo);
  co_await std::move(opening);
  // The presence of a project is the test of success here; without one there is nothing to show or
  // to read pages from.
  if (!document.project()) {
    std::fprintf(stderr, "cannot open the demo project %s\n", qPrintable(demo));
    co_return 1;
  }
  auto shown = settle();
  co_await std::move(shown);
  if (wanted(QStringLiteral("album"))) {
    if (frame()->currentScreen() == Screen::album)
      write(QStringLiteral("album"), grabWindow());
    else
      skip(QStringLiteral("album"), "there is no album screen yet");
  }

  const ProjectInfo info = engineProjectInfo(*document.project());
  // Both lists are checked before first() is used on them below, as first() requires a list that
  // is not empty.
  if (info.pages.isEmpty() || info.pages.first().panels.isEmpty()) {
    std::fprintf(stderr, "the demo project has no panel\n");
    co_return 1;
  }
  auto panel = document.openPanel(info.pages.first(), info.pages.first().panels.first());
  co_await std::move(panel);
  auto drawn = settle(2000);
  co_await std::move(drawn);

  if (wanted(QStringLiteral("studio"))) write(QStringLiteral("studio"), grabWindow());
  if (wanted(QStringLiteral("brushes"))) {
    WorkspaceShell* s = shell();
    QWidget* rail = s ? s->toolRail() : nullptr;
    if (rail && rail->isVisible()) {
      // The fox brought close to the brush column, so that the picture shows both.
      const QList<double> m = editor()->viewMatrix();
      const QSize sheet = editor()->canvasSize();
      // Maps the point at 40% of the sheet's width and 66% of its height through the view matrix.
      // With a plain zoom of 0.5, a sheet 2000 wide and a shift of 100, x becomes 0.5 × 800 + 100
      // = 500.
      const QPointF fox(m[0] * sheet.width() * 0.4 + m[2] * sheet.height() * 0.66 + m[4],
                        m[1] * sheet.width() * 0.4 + m[3] * sheet.height() * 0.66 + m[5]);
      const QPoint at = rail->mapTo(s, QPoint(0, 0));
      // The crop below starts 24 left of and above the rail, so this target lands at about (324,
      // 214) in a picture of 600 × 375, close to its middle.
      const QPointF target(at.x() + 300, at.y() + 190);
      editor()->viewPan(float(target.x() - fox.x()), float(target.y() - fox.y()));
      editor()->refreshView();
      auto panned = settle(1200);
      co_await std::move(panned);
      const QPoint inWindow = rail->mapTo(&window_, QPoint(0, 0));
      write(QStringLiteral("brushes"), grabPart(QRectF(inWindow.x() - 24, inWindow.y() - 24, 600, 375)));
      // Undoes the pan, so that the later pictures show the whole sheet again.
      editor()->fitView();
      auto fitted = settle(600);
      co_await std::move(fitted);
    } else {
      skip(QStringLiteral("brushes"), "the brush column is not shown");
    }
  }
  auto layers = shootPanel(QStringLiteral("layers"), Panel::layers, false);
  co_await std::move(layers);
  auto effects = shootPanel(QStringLiteral("effects"), Panel::effects, false);
  co_await std::move(effects);

  if (wanted(QStringLiteral("export"))) {
    if (const auto& exporting = appCommands().exportDocument) {
      // Started detached and not awaited, so that this coroutine can go on to picture the dialog
      // while it is open.
      startDetachedCall(exporting);
      auto open = settle(1500);
      co_await std::move(open);
      write(QStringLiteral("export"), grabWindow());
      // Closes the dialog without an answer; the wait after it keeps the dialog out of the dark
      // picture.
      if (auto* route = window_.findChild<DialogRoute*>()) route->close(std::nullopt);
      auto closed = settle(600);
      co_await std::move(closed);
    } else {
      skip(QStringLiteral("export"), "there is no export dialog yet");
    }
  }

  if (wanted(QStringLiteral("studio-dark"))) {
    // The appearance is not set back afterwards, so a new stage that needs the light one must come
    // before this.
    setAppearance({.dark = true});
    editor()->raiseCanvasRevision();
    editor()->notify();
    auto dark = settle(1200);
    co_await std::move(dark);
    write(QStringLiteral("studio-dark"), grabWindow());
  }
  co_return failures_ ? 1 : 0;
}

// Reads the command line and leaves the program directly on --help, an unknown option, a missing
// folder or an unknown picture name, so the caller receives only names that the help knows.
Options parseOptions(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go (assets/quvrel/help)."));
  const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Interface language."), QStringLiteral("code"),
                                    QStringLiteral("en"));
  const QCommandLineOption quality(QStringLiteral("quality"), QStringLiteral("WebP quality, 0 to 100."), QStringLiteral("q"),
                                   QStringLiteral("78"));
  const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only these pictures, comma-separated."),
                                QStringLiteral("names"));
  parser.addOptions({language, quality, only});
  parser.process(app);
  Options o;
  o.folder = parser.positionalArguments().value(0);
  if (o.folder.isEmpty()) parser.showHelp(2);
  o.language = parser.value(language);
  o.quality = parser.value(quality).toInt();
  // Empty parts are dropped: "album,,studio" gives two names, and an empty value leaves the set
  // empty, which means all pictures.
  for (const QString& name : parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts)) o.only.insert(name);
  for (const QString& name : o.only)
    if (!helpScreenshotNames().contains(name)) {
      std::fprintf(stderr, "no help picture is called %s\n", qPrintable(name));
      std::exit(2);
    }
  return o;
}

}  // namespace
}  // namespace quvrel

// The order here is essential: the environment comes before the application object, and the
// preferences file before the window. The profile is declared first, so its folder is removed
// last, after the window and the application are gone.
int main(int argc, char** argv) {
  using namespace quvrel;
  // A profile of its own, so that the user's preferences, projects and recent list stay untouched;
  // the user was greeted and wants no update check.
  QTemporaryDir profile;
  if (!profile.isValid()) return 1;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    qputenv(name, QDir(profile.path()).filePath(QString::fromLatin1(name)).toUtf8());
  qputenv("QV_NO_UPDATES", "1");
  // Qt reads this when the application object is created, so it has to be set earlier. A value
  // that is already present is kept.
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));

  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  GuardedApplication app(argc, argv);
  const Options options = parseOptions(app);
  if (!QDir().mkpath(options.folder)) return 1;
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  // Follows the organization and application names set above, which Qt joins to the data folder in
  // this order. If the names change, this path has to change too.
  const QString settings = QDir(QString::fromUtf8(qgetenv("XDG_DATA_HOME"))).filePath(QStringLiteral("Quvrel/Quvrel"));
  QDir().mkpath(settings);
  QFile preferences(QDir(settings).filePath(QStringLiteral("preferences.json")));
  if (!preferences.open(QIODevice::WriteOnly)) return 1;
  preferences.write(QStringLiteral("{\"language\":\"%1\",\"greeted\":true}").arg(options.language).toUtf8());
  // Closing flushes the text to disk before the window is created.
  preferences.close();

  MainWindow window;
  window.move(0, 0);
  window.resize(kWindow);
  applicationMain(window);
  window.show();
  // Stays 1 unless run delivers a result, so a loop that ends early counts as a failure.
  int code = 1;
  ShotTaker taker(window, options);
  // The taker and the result are passed as parameters, not captured: the lambda object is gone
  // after this statement, while parameters are kept in the coroutine's frame. Both variables
  // outlive it because main stays in exec.
  startDetached([](ShotTaker& t, int& result) -> QCoro::Task<> {
    auto running = t.run();
    result = co_await std::move(running);
    QCoreApplication::exit(result);
  }(taker, code));
  app.exec();
  applicationShutdown();
  return code;
}
