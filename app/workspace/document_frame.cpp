/*
 * Keeps the window's title, menu bar and visible screen in step with a document model. Each model
 * change runs refresh(), which derives the title, rebuilds the bar only if its titles or window
 * buttons differ, and picks a screen among those registered through setModeScreen(). The switcher
 * then shows that screen. Menu contents are looked up by key when the bar asks for them, so
 * builders and help actions can be supplied after the bar exists.
 */
#include "workspace/document_frame.h"

#include <QVBoxLayout>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/window_manager.h"
#include "kit/caption_button.h"
#include "kit/menu_bar.h"
#include "kit/url_opener.h"
#include "workspace/cross_fade_switcher.h"

namespace quvrel {

namespace {

constexpr int kModeFadeMs = 260;

// Reads everything from the controller on demand. The pointer is a QPointer, so once the
// controller is destroyed the model reports the home screen, no titles and no drawing.
class ControllerFrameModel : public DocumentFrameModel {
 public:
  ControllerFrameModel(DocumentController& controller, std::function<void()> quit)
      : controller_(&controller), quit_(std::move(quit)) {}
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    QObject::connect(controller_, &DocumentController::changed, receiver, std::move(callback));
  }
  Screen mode() const override { return controller_ ? controller_->screen() : Screen::home; }
  std::optional<QString> projectTitle() const override {
    if (!controller_ || !controller_->project()) return std::nullopt;
    return engineProjectInfo(*controller_->project()).title;
  }
  bool isDrawing() const override { return controller_ && controller_->isDrawing(); }
  std::optional<QString> editorTitle() const override {
    if (!controller_ || !controller_->editor()) return std::nullopt;
    return controller_->editor()->title();
  }
  void quitRequest() override {
    if (quit_) quit_();
  }

 private:
  QPointer<DocumentController> controller_;
  std::function<void()> quit_;
};

}  // namespace

std::unique_ptr<DocumentFrameModel> documentFrameModel(DocumentController& controller, std::function<void()> quit) {
  return std::make_unique<ControllerFrameModel>(controller, std::move(quit));
}

// Home has no title. The studio uses the editor's title as it stands, or the free sheet text when
// there is no editor. Other screens tell a missing project, which gives an empty title, from a
// project with an empty name, which reads as untitled.
QString documentTitle(Screen mode, const std::optional<QString>& projectTitle,
                      const std::optional<QString>& editorTitle, const UiText& texts) {
  switch (mode) {
    case Screen::home: return {};
    case Screen::studio:
      return editorTitle ? *editorTitle : texts.text(QStringLiteral("free_sheet"));
    default:
      if (!projectTitle) return {};
      return projectTitle->isEmpty() ? texts.text(QStringLiteral("untitled")) : *projectTitle;
  }
}

// A mode is shown only if its screen is built and any project it needs is open; otherwise home is
// shown if built. The last resort, studio, is returned without checking that it is built, so the
// caller must cope with having no widget for it.
Screen shownScreen(Screen mode, bool hasProject, const QSet<Screen>& built) {
  if (built.contains(mode) && (hasProject || !screenNeedsProject(mode))) return mode;
  if (built.contains(Screen::home)) return Screen::home;
  return Screen::studio;
}

DocumentFrame::DocumentFrame(DocumentFrameModel* model, UiText texts, QWidget* parent)
    : QWidget(parent), model_(model), texts_(std::move(texts)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  screens_ = new CrossFadeSwitcher(kModeFadeMs, this);
  column->addWidget(screens_, 1);

  // The help menu works before anything else is plugged in.
  helpActions_.openAbout = [this] {
    startDetached(showAboutDialog(this, texts_, QStringLiteral(QUVREL_VERSION), {}));
  };
  helpActions_.openContactPage = [this] {
    // An exception thrown while the address is made or the opening is started is reported here and
    // does not escape from the menu action.
    try {
      startDetached(openUrlInBrowser(contactPageAddress(serviceBaseUrl(), texts_.language())));
    } catch (...) {
      reportError(QStringLiteral("help.contact"), std::current_exception());
    }
  };
  model_->onChanged(this, [this] { refresh(); });
  refresh();
}

DocumentFrame::~DocumentFrame() = default;

// Emptying menuTitles_ makes the comparison in rebuildMenuBar() fail even if the new titles happen
// to match, so the window buttons' texts are renewed as well.
void DocumentFrame::setTexts(UiText texts) {
  texts_ = std::move(texts);
  menuTitles_.clear();  // the titles are looked up again
  refresh();
}

// Replaces any earlier builder for the same key. No refresh is needed, because the bar's entries
// look the builder up by key when called.
void DocumentFrame::setMenuEntries(const QString& titleKey, std::function<std::vector<MenuEntry>()> build) {
  menuEntries_.insert(titleKey, std::move(build));
}

// An empty action is ignored, so this call can add or replace an action but cannot remove one.
void DocumentFrame::setHelpActions(HelpMenuActions actions) {
  // Actions not given keep the frame's own.
  const auto keep = [](std::function<void()>& mine, std::function<void()> given) {
    if (given) mine = std::move(given);
  };
  keep(helpActions_.openHelp, std::move(actions.openHelp));
  keep(helpActions_.toggleShortcuts, std::move(actions.toggleShortcuts));
  keep(helpActions_.openBugReport, std::move(actions.openBugReport));
  keep(helpActions_.openContactPage, std::move(actions.openContactPage));
  keep(helpActions_.openAbout, std::move(actions.openAbout));
}

// The shortcuts action is dropped from the copy only, so it is available again when the studio
// returns.
HelpMenuActions DocumentFrame::helpActions() const {
  HelpMenuActions actions = helpActions_;
  if (model_->mode() != Screen::studio) actions.toggleShortcuts = nullptr;
  return actions;
}

// Registers, replaces or, with null, removes the screen of a mode. A replaced screen is hidden but
// not deleted. If it is the one on display, hiding it is left to the switcher, which does so when
// refresh() moves on to another widget.
void DocumentFrame::setModeScreen(Screen mode, QWidget* screen) {
  if (QWidget* old = modeScreens_.value(mode); old && old != screen && old != screens_->current()) old->hide();
  modeScreens_.insert(mode, screen);
  if (screen) {
    screen->setParent(screens_);
    if (screen != screens_->current()) screen->hide();
  }
  refresh();
}

QWidget* DocumentFrame::currentScreenWidget() const { return screens_->current(); }

void DocumentFrame::rebuildMenuBar() {
  const QStringList keys = documentMenuTitleKeys(model_->isDrawing());
  QStringList titles;
  for (const QString& key : keys) titles << texts_.text(key);
  const bool buttons = windowControlsReady();
  // Refreshes may come often, so an unchanged bar is kept. Drawing state, language and the
  // readiness of window controls are what can lead to a new one.
  if (menuBar_ && titles == menuTitles_ && buttons == barHasButtons_) return;
  menuTitles_ = titles;
  barHasButtons_ = buttons;

  std::vector<MenuBarEntry> entries;
  for (int i = 0; i < keys.size(); ++i) {
    const QString key = keys[i];
    // The entry holds the key and not the builder: a menu with no builder yet is empty, and gets
    // its items once setMenuEntries() has been called.
    entries.push_back({titles[i], [this, key]() -> std::vector<MenuItem> {
                         if (key == QLatin1String("menu_help")) return helpMenuEntries(texts_, helpActions());
                         const auto it = menuEntries_.constFind(key);
                         return it != menuEntries_.constEnd() && *it ? (*it)() : std::vector<MenuItem>{};
                       }});
  }
  captions_ = nullptr;
  if (buttons) {
    // The quit callback holds the model's pointer directly, so the model must outlive these
    // buttons.
    DocumentFrameModel* model = model_;
    captions_ = new CaptionButtons({texts_.text(QStringLiteral("window_minimise")),
                                    texts_.text(QStringLiteral("window_maximise")),
                                    texts_.text(QStringLiteral("window_restore")),
                                    texts_.text(QStringLiteral("window_close"))},
                                   [model] { model->quitRequest(); });
  }
  auto* bar = new MenuBar(std::move(entries), title_, captions_, this);
  if (menuBar_) {
    static_cast<QVBoxLayout*>(layout())->replaceWidget(menuBar_, bar);
    // Deletion waits for the event loop, so a call still running inside the old bar, such as a
    // menu action that led to this refresh, can finish first.
    menuBar_->deleteLater();
  } else {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
  }
  menuBar_ = bar;
}

void DocumentFrame::refresh() {
  const Screen mode = model_->mode();
  const std::optional<QString> project = model_->projectTitle();
  // The title is set before the bar is rebuilt because a new bar takes it in its constructor;
  // setTitle() below covers a bar that was kept.
  title_ = documentTitle(mode, project, model_->editorTitle(), texts_);
  rebuildMenuBar();
  menuBar_->setTitle(title_);

  QSet<Screen> built;
  for (auto it = modeScreens_.constBegin(); it != modeScreens_.constEnd(); ++it)
    if (it.value()) built.insert(it.key());
  shown_ = shownScreen(mode, project.has_value(), built);
  // If the chosen screen has no widget, value() gives null and the switcher shows nothing.
  screens_->setCurrent(modeScreens_.value(shown_));
}

}  // namespace quvrel
