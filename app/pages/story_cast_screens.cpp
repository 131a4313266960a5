// The story and cast screens of the window: each is built while the document shows it on an open
// project and goes when the document leaves it, so that its pictures are released and its pending
// save is made. The album's header, the workspace rail and the menu reach them through
// DocumentController::openStory and openCast.
#include <QPointer>
#include <QVBoxLayout>

#include "base/async.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/screens.h"
#include "pages/cast_screen.h"
#include "pages/story_screen.h"

namespace quvrel {

namespace {

// Watches DocumentController::changed and compares the shown screen, project and language with
// those its content was built for; on a difference it drops the content and calls build_ again.
// buildStory and buildCast supply that step, making each screen with callbacks that lead back to
// the document. These callbacks hold a QPointer, so they do nothing once the document is gone. The
// two registrations give each screen a host bound to the AppRoot's document.
class SideScreenHost : public QWidget {
 public:
  using Build = std::function<QWidget*(DocumentController&)>;
  SideScreenHost(DocumentController& document, Screen screen, Build build)
      : document_(&document), screen_(screen), build_(std::move(build)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&document, &DocumentController::changed, this, [this] { sync(); });
    sync();
  }

 private:
  void sync() {
    DocumentController* d = document_;
    const bool shown = d && d->screen() == screen_ && d->project();
    const std::optional<ProjectHandle> project = shown ? d->project() : std::nullopt;
    const QString language = d && d->texts() ? d->texts()->language() : QString();
    // Without this return each change of the document would replace the screen, losing its scroll
    // position and the line being edited.
    if (shown && content_ && builtFor_ == project && builtLanguage_ == language) return;
    if (content_) {
      content_->hide();
      // This can run inside a click on the screen's own back button, so the deletion waits for the
      // event loop.
      content_->deleteLater();
      content_ = nullptr;
    }
    builtFor_.reset();
    if (!shown) return;
    // build_ dereferences document.project(), so it may only be called once shown is known to be
    // true.
    content_ = build_(*d);
    layout()->addWidget(content_);
    builtFor_ = project;
    builtLanguage_ = language;
  }

  QPointer<DocumentController> document_;
  Screen screen_;
  Build build_;
  QPointer<QWidget> content_;
  std::optional<ProjectHandle> builtFor_;
  QString builtLanguage_;
};

std::function<QCoro::Task<>()> saveOf(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  return [target]() -> QCoro::Task<> {
    if (!target) co_return;
    // The captures live in the function object, which may be destroyed with its screen while the
    // save still runs; target is therefore read only before the wait.
    auto saving = target->save();
    co_await std::move(saving);
  };
}

QWidget* buildStory(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  StoryScreen::Actions actions;
  actions.close = [target] {
    if (target) target->leaveSideScreen();
  };
  actions.save = saveOf(document);
  actions.drawPage = [target](const PageInfo& page) {
    if (target && !page.panels.isEmpty()) startDetached(target->openPanel(page, page.panels.first()));
  };
  return new StoryScreen(*document.project(), document.texts().value_or(UiText()), std::move(actions));
}

QWidget* buildCast(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  CastScreen::Actions actions;
  actions.back = [target] {
    if (target) target->leaveSideScreen();
  };
  actions.save = saveOf(document);
  return new CastScreen(*document.project(), document.texts().value_or(UiText()), std::move(actions));
}

const ScreenRegistration storyRegistered{Screen::story, [](AppRoot& root) -> QWidget* {
                                           return new SideScreenHost(root.document(), Screen::story, buildStory);
                                         }};
const ScreenRegistration castRegistered{Screen::cast, [](AppRoot& root) -> QWidget* {
                                          return new SideScreenHost(root.document(), Screen::cast, buildCast);
                                        }};

}  // namespace

}  // namespace quvrel
