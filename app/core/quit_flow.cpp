#include "core/quit_flow.h"

#include "core/app_preferences.h"
#include "base/async.h"
#include "core/document_controller.h"
#include "core/quit_dialog.h"
#include "kit/caption_button.h"
#include "kit/overlay.h"

namespace quvrel {

namespace {

QPointer<QuitFlow> gCurrent;

// Clears the quitting flag on every way out of saveBeforeQuit, a failure too.
class QuittingScope {
 public:
  QuittingScope(QPointer<QuitFlow> flow, std::function<void(bool)> set) : flow_(std::move(flow)), set_(std::move(set)) {
    set_(true);
  }
  ~QuittingScope() {
    if (flow_) set_(false);
  }

 private:
  QPointer<QuitFlow> flow_;
  std::function<void(bool)> set_;
};

}  // namespace

QuitFlow::QuitFlow(DocumentController& document, std::function<QWidget*()> dialogContext, QObject* parent)
    : QObject(parent), document_(document), dialogContext_(std::move(dialogContext)) {}

QuitFlow* QuitFlow::current() { return gCurrent.data(); }
void QuitFlow::setCurrent(QuitFlow* flow) { gCurrent = flow; }

void QuitFlow::setQuitting(bool on) {
  if (quitting_ == on) return;
  quitting_ = on;
  Q_EMIT quittingChanged(on);
}

QList<FarewellTask> QuitFlow::farewellTasks(bool saveRequested) const {
  QList<FarewellTask> tasks;
  if (!saveRequested || !document_.texts()) return tasks;
  const UiText& texts = *document_.texts();
  QPointer<DocumentController> document(&document_);
  DocumentEditor* editor = document_.editor();
  if (document_.currentPanel() && editor && editor->hasUnsavedChanges()) {
    const QString label = texts.text(document_.isDrawing() ? QStringLiteral("bye_saving_sheet") : QStringLiteral("bye_saving_panel"));
    tasks.append({label, [document]() -> QCoro::Task<bool> {
                    if (!document) co_return false;
                    auto saving = document->savePanel(QStringLiteral("farewell.savePanel"));
                    co_return co_await std::move(saving);
                  }});
  }
  // The pages' edits are the project's own: saved whenever a project is open.
  if (document_.project()) {
    tasks.append({texts.text(QStringLiteral("bye_saving_page")), [document]() -> QCoro::Task<bool> {
                    if (!document) co_return false;
                    auto saving = document->savePage(QStringLiteral("farewell.savePage"));
                    co_return co_await std::move(saving);
                  }});
  }
  return tasks;
}

QCoro::Task<bool> QuitFlow::saveBeforeQuit() {
  // Tested and set with no await in between: two requests arriving together cannot both pass.
  if (quitting_) co_return false;
  QPointer<QWidget> context = dialogContext_ ? dialogContext_() : nullptr;
  if (!context || !document_.texts()) co_return true;  // not started yet: nothing to ask or save
  const QList<UnsavedItem> items = document_.unsavedItems();
  const UiText texts = *document_.texts();
  QPointer<QuitFlow> self(this);
  QPointer<DocumentController> document(&document_);
  QuittingScope scope(self, [this](bool on) { setQuitting(on); });

  if (Overlay* overlay = Overlay::find(context)) overlay->dismissRoutes();

  bool saveRequested = false;
  if (!items.isEmpty() || AppPreferences::instance().values().confirmQuit) {
    auto asking = showQuitDialog(context, texts, items);
    const QuitChoice choice = co_await std::move(asking);
    if (!self || !document) co_return false;
    if (choice == QuitChoice::cancel) co_return false;
    saveRequested = choice == QuitChoice::save;
  }

  // The free sheet is saved in the open, before the farewell, because keeping it as a drawing asks
  // for a name and a place in the new-drawing dialog. It is listed as unsaved on every screen, so
  // it is saved on every screen too.
  DocumentEditor* editor = document->editor();
  if (saveRequested && document->currentPanel() && document->parkedSheetUnsaved()) {
    auto keeping = document->keepParkedSheet();
    const bool kept = co_await std::move(keeping);
    if (!self || !document) co_return false;
    if (!kept) co_return false;
  } else if (saveRequested && !document->currentPanel() && editor && editor->hasUnsavedChanges()) {
    auto keeping = document->keepSheetAsDrawing();
    const bool kept = co_await std::move(keeping);
    if (!self || !document) co_return false;
    if (!kept) co_return false;
  }

  const QList<FarewellTask> tasks = farewellTasks(saveRequested);
  // When the window went while the question was open, the saves the user asked for still run
  // (without the card) before the application may end.
  QWidget* shownIn = context ? context.data() : nullptr;
  auto farewell = showFarewell(shownIn, tasks, texts);
  const bool result = co_await std::move(farewell);
  co_return result;
}

QCoro::Task<ExitAnswer> QuitFlow::confirmQuit() {
  auto deciding = saveBeforeQuit();
  const bool mayEnd = co_await std::move(deciding);
  co_return mayEnd ? ExitAnswer::exit : ExitAnswer::cancel;
}

QCoro::Task<> QuitFlow::quitAction() {
  auto deciding = saveBeforeQuit();
  const bool mayEnd = co_await std::move(deciding);
  if (!mayEnd) co_return;
  // Required: the platform ends without asking the exit-request hook a second time.
  auto exiting = platformExit().exitApplication(0);
  co_await std::move(exiting);
}

void requestQuit() {
  if (QuitFlow* flow = QuitFlow::current()) startDetached(flow->quitAction());
}

CaptionButtons* makeCaptionButtons(const UiText& texts, QWidget* parent) {
  return new CaptionButtons({texts.text(QStringLiteral("window_minimise")), texts.text(QStringLiteral("window_maximise")),
                             texts.text(QStringLiteral("window_restore")), texts.text(QStringLiteral("window_close"))},
                            [] { requestQuit(); }, parent);
}

}  // namespace quvrel
