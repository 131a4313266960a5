/*
 * Builds and drops the page editor as the document changes. sync runs at construction and at each
 * changed signal; it keeps the editor while the screen, the page key and the language still match
 * those it was built for, and otherwise removes it and builds another if the page screen is shown.
 * The editor's back and open-panel actions go through leaveAfterSave, which awaits a save command
 * in a detached coroutine.
 */
#include "pages/page_screen.h"

#include <QVBoxLayout>

#include "base/async.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/screens.h"
#include "pages/page_commands.h"
#include "pages/page_editor.h"

namespace quvrel {

namespace {

// Runs a save-then-leave command of the editor; a save that failed says so on the hint line.
template <typename Make>
void leaveAfterSave(QPointer<DocumentController> document, QPointer<PageEditor> editor, Make make) {
  // The editor can be deleted while the save is awaited, so it is captured as a QPointer and
  // tested after the wait.
  startDetachedCall([document, editor, make]() -> QCoro::Task<> {
    if (!document) co_return;
    auto leaving = make(*document);
    const bool saved = co_await std::move(leaving);
    if (!saved && editor) editor->state().setStatus(editor->state().text(QStringLiteral("save_failed_title")));
  });
}

}  // namespace

PageScreen::PageScreen(DocumentController& document, QWidget* parent) : QWidget(parent), document_(&document) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(&document, &DocumentController::changed, this, &PageScreen::sync);
  connect(&document, &DocumentController::projectSaved, this, [this] {
    if (editor_) editor_->state().showSaved();
  });
  sync();
}

PageScreen::~PageScreen() = default;

void PageScreen::sync() {
  DocumentController* document = document_;
  const bool shown = document && document->screen() == Screen::page && document->project() && document->pageInEditor();
  // Without texts the language is empty and the editor gets a default UiText; a later sync that
  // finds a language sees the difference and rebuilds it.
  const QString language = document && document->texts() ? document->texts()->language() : QString();
  if (shown && editor_ && builtKey_ == document->pageEditorKey() && builtLanguage_ == language) return;
  if (editor_) {
    // It may be the one whose command changed the document: it goes once that has returned.
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
  }
  builtKey_ = -1;
  if (!shown) return;

  QPointer<DocumentController> target(document);
  auto* editor = new PageEditor(*document->project(), *document->pageInEditor(), document->texts().value_or(UiText()), {}, this);
  QPointer<PageEditor> shownEditor(editor);
  PageEditorActions actions;
  actions.back = [target, shownEditor] {
    leaveAfterSave(target, shownEditor, [](DocumentController& d) { return savePageAndRefresh(d); });
  };
  actions.openPanel = [target, shownEditor](const PageInfo& page, const PanelInfo& panel) {
    leaveAfterSave(target, shownEditor, [page, panel](DocumentController& d) { return savePageAndOpenPanel(d, page, panel); });
  };
  actions.edited = [target] {
    if (target) target->notePageEdited();
  };
  editor->state().setActions(std::move(actions));
  layout()->addWidget(editor);
  editor_ = editor;
  builtKey_ = document->pageEditorKey();
  builtLanguage_ = language;
}

namespace {

// Registered during static initialisation; the factory makes the screen, without a parent, only
// when it is called.
const ScreenRegistration registered{Screen::page, [](AppRoot& root) -> QWidget* { return new PageScreen(root.document()); }};

}  // namespace

}  // namespace quvrel
