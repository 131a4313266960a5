/*
 * Shows an available update in two places: a dialog that downloads and starts the installer, and a
 * section of the about box that checks and offers. Both keep a small state struct and follow one
 * pattern: change the state, then call refresh(), which shows, hides and fills widgets that were
 * built once. The dialog's now() leads through downloadUpdate and launchDownloadedUpdate, while
 * later() records the version as skipped. Since a widget can be destroyed while its coroutine
 * waits, a QPointer is tested after each wait before the widget is touched again. The about
 * section opens the same dialog for the version its check found.
 */
#include "settings/update_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "core/app_preferences.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/splash_card.h"
#include "kit/spaced_block.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/value_controls.h"
#include "settings/update_check.h"

namespace quvrel {

namespace {

constexpr double kTickIcon = 18;
constexpr double kTickGap = 10;

// Used both to paint the row and to measure it. Hovering changes only the colour, so a height
// measured without hover also fits the hovered text.
TextStyle tickTextStyle(bool hovered) {
  const AppPalette& pal = AppPalette::current();
  return kitTextStyle(13, 400, hovered ? pal.ink : pal.inkSoft, QStringLiteral("Geist"), 1.4);
}

// The "always" row: the tick and its text; a tap anywhere on it flips the tick.
class TickRow : public HoverArea {
 public:
  // The row keeps no tick of its own: it asks the given function at each paint. Whoever changes
  // the value must therefore call update() on the row.
  TickRow(QString text, std::function<bool()> ticked) : text_(std::move(text)), ticked_(std::move(ticked)) {
    setLabel(text_);
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      const bool on = ticked_();
      // Unticked: an empty box ("carre" is the swatch grid of the colour panel).
      paintIcon(p, QRectF(r.left(), r.top(), kTickIcon, kTickIcon), on ? QStringLiteral("valider") : QStringLiteral("caseVide"),
                kTickIcon, on ? pal.accentStrong : pal.faint);
      drawText(p, QPointF(r.left() + kTickIcon + kTickGap, r.top()), text_, tickTextStyle(hovered),
               r.width() - kTickIcon - kTickGap);
    });
  }
  bool hasHeightForWidth() const override { return true; }
  // The text gets what the icon and gap leave: at a width of 300 that is 300 - 18 - 10 = 272. A
  // text 36.4 high gives 37, and a row is never lower than the 18 of the icon.
  int heightForWidth(int width) const override {
    const QSizeF text = measureText(text_, tickTextStyle(false), width - kTickIcon - kTickGap);
    return int(std::ceil(std::max(kTickIcon, text.height())));
  }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 private:
  QString text_;
  std::function<bool()> ticked_;
};

}  // namespace

// QString::number ignores the locale, so the separator is a point in every language; 5,242,880
// bytes give "5.0".
QString updateSizeText(qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); }

// A progress of 0 still draws a sliver of 0.02, so the bar is visible from the start; 0.5 passes
// unchanged. The percent text uses the real progress, not this value.
double updateBarFraction(double progress) { return std::clamp(progress, 0.02, 1.0); }

// Static, because the parts must exist before the AppDialog base, which receives the body and the
// actions in its constructor. Whatever needs the dialog itself is left for that constructor: the
// always row is still null here and the buttons have no action.
UpdateDialog::Parts UpdateDialog::makeParts(const UiText& texts, const UpdateManifest& manifest) {
  const AppPalette& pal = AppPalette::current();
  Parts parts;
  parts.body = new QWidget;
  auto* column = new QVBoxLayout(parts.body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Release notes come from the server: shown as plain text.
  parts.notes = new TextView(releaseNotesFor(manifest, texts.language()),
                             kitTextStyle(14, 400, pal.inkSoft, QStringLiteral("Geist"), 1.55));
  parts.notes->setObjectName(QStringLiteral("updateNotes"));
  QWidget* notesBlock = spacedBlock(parts.notes, 0, 14);
  // Without notes the whole block is hidden, its spacing included. The notes do not change
  // afterwards, so refresh() leaves this block alone.
  notesBlock->setVisible(!parts.notes->text().isEmpty());
  column->addWidget(notesBlock);

  parts.size = new TextView(texts.text(QStringLiteral("update_size"), {{"n", updateSizeText(manifest.bytes)}}),
                            kitTextStyle(12, 400, pal.muted));
  parts.size->setObjectName(QStringLiteral("updateSize"));
  // The wrapping block is kept beside the text view because refresh() hides the block, so that its
  // spacing disappears along with the text.
  parts.sizeBlock = spacedBlock(parts.size, 0, 10);
  column->addWidget(parts.sizeBlock);

  parts.progressBlock = new QWidget;
  auto* progress = new QVBoxLayout(parts.progressBlock);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(8);
  parts.bar = new ProgressBar(updateBarFraction(0), pal.accentStrong);
  parts.percent = new TextView(progressPercentText(0), kitTextStyle(12, 400, pal.muted));
  parts.percent->setObjectName(QStringLiteral("updatePercent"));
  progress->addWidget(parts.bar);
  progress->addWidget(parts.percent);
  column->addWidget(parts.progressBlock);

  parts.error = new TextView(QString(), kitTextStyle(12.5, 400, pal.danger));
  parts.error->setObjectName(QStringLiteral("updateError"));
  // Not in the column yet: the constructor adds it after the always row, to keep the error at the
  // bottom.
  parts.errorBlock = spacedBlock(parts.error, 12, 0);

  parts.actions = new QWidget;
  auto* row = new QHBoxLayout(parts.actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  parts.working = new TextView(texts.text(QStringLiteral("update_working")), kitTextStyle(13, 400, pal.muted));
  parts.working->setObjectName(QStringLiteral("updateWorking"));
  parts.later = new SecondaryButton({texts.text(QStringLiteral("update_later")), {}, {}, false});
  parts.now = new PrimaryButton({texts.text(QStringLiteral("update_now")), QStringLiteral("nuageBas"), {}, false, false});
  row->addWidget(parts.working, 0, Qt::AlignVCenter);
  row->addWidget(parts.later);
  row->addWidget(parts.now);
  return parts;
}

// The texts and manifest are passed as copies, not moved: makeParts reads them in the same
// argument list, whose evaluation order is unspecified, and could otherwise find them emptied.
UpdateDialog::UpdateDialog(UiText texts, UpdateManifest manifest, QWidget* parent)
    : UpdateDialog(texts, manifest, makeParts(texts, manifest), parent) {}

// The base is initialised first and reads the texts and manifest; only then do the members move
// them away. The close action captures this but is merely stored here, to run once the dialog is
// complete.
UpdateDialog::UpdateDialog(UiText texts, UpdateManifest manifest, Parts parts, QWidget* parent)
    : AppDialog({texts.text(QStringLiteral("update_title"), {{"version", manifest.version}}),
                 texts.text(QStringLiteral("update_eyebrow")), [this] { later(); }, texts.text(QStringLiteral("close")),
                 parts.body, {parts.actions}, 520},
                parent),
      texts_(std::move(texts)),
      manifest_(std::move(manifest)),
      parts_(parts) {
  // The tick row and the error sit under the size and progress blocks; they need this dialog.
  auto* column = static_cast<QVBoxLayout*>(parts_.body->layout());
  // The row reads the tick straight from the dialog's state, so now() and the painted icon cannot
  // disagree.
  parts_.always = new TickRow(texts_.text(QStringLiteral("update_always")), [this] { return state_.always; });
  parts_.always->setObjectName(QStringLiteral("updateAlways"));
  parts_.always->setAction([this] {
    state_.always = !state_.always;
    parts_.always->update();
  });
  column->addWidget(parts_.always);
  column->addWidget(parts_.errorBlock);
  // Same label as in makeParts, now with the action that needed the dialog.
  parts_.later->setOptions({texts_.text(QStringLiteral("update_later")), {}, [this] { later(); }, false});
  // A click handler cannot await, so the coroutine is started detached.
  parts_.now->setOptions({texts_.text(QStringLiteral("update_now")), QStringLiteral("nuageBas"),
                          [this] { startDetached(now()); }, false, false});
  // Brings the new parts into the idle state: progress, working text and error start hidden.
  refresh();
}

DialogCloseButton* UpdateDialog::closeButton() const { return header()->findChild<DialogCloseButton*>(); }

void UpdateDialog::setProgress(qint64 received, qint64 total) {
  // 300 of 1,200 bytes give 0.25. A total below 1 gives 0 and so avoids the division; more bytes
  // than the total give 1.
  state_.progress = total < 1 ? 0.0 : std::clamp(double(received) / double(total), 0.0, 1.0);
  refresh();
}

// Reached from the later button and from the close button. The saved version is what
// findStartupUpdate compares under "ask", so this one is not offered again at start-up.
void UpdateDialog::later() {
  // While a download runs, putting the version off is ignored.
  if (state_.busy) return;
  PreferencesUpdate change;
  change.updateSkipped = manifest_.version;
  updatePreferences(change);
  closeDialog(this);
}

QCoro::Task<> UpdateDialog::now() {
  // A second click during a download must not start another one.
  if (state_.busy) co_return;
  state_.busy = true;
  // An earlier failure's message goes away as the next attempt begins.
  state_.error.reset();
  state_.progress = 0;
  refresh();
  // Saved before the download and kept whatever comes of it.
  if (state_.always) {
    PreferencesUpdate change;
    change.updates = QStringLiteral("always");
    updatePreferences(change);
  }
  // The dialog may be destroyed during the waits below. From here on it is reached only through
  // this pointer, and the manifest is copied because the member would go with the dialog.
  QPointer<UpdateDialog> self(this);
  const UpdateManifest manifest = manifest_;
  auto downloading = downloadUpdate(manifest, [self](UpdateProgress p) {
    // Progress can arrive after the dialog has closed or begun to close; it is then dropped.
    if (self && self->isShown()) self->setProgress(p.received, p.total);
  });
  const std::optional<QString> file = co_await std::move(downloading);
  // Dismissed meanwhile: the download ends unseen and nothing is started.
  if (!self || !self->isShown()) co_return;
  bool started = false;
  if (file) {
    auto launching = launchDownloadedUpdate(*file, manifest);
    started = co_await std::move(launching);
  }
  // Checked again, since the second hashing is another wait in which the dialog can go away.
  if (!self || !self->isShown()) co_return;
  if (started) {
    closeDialog(self);
    co_return;
  }
  // Reached both when the download gave no file and when the launch was refused. Clearing busy
  // brings the buttons back, so the user can try again.
  self->state_.busy = false;
  self->state_.error = self->texts_.text(QStringLiteral("update_failed"));
  self->refresh();
}

// Climbs the parents to the nearest DialogRoute and asks whether it is closing. A dialog outside a
// route counts as not shown, so a download finished there starts nothing.
bool UpdateDialog::isShown() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) return !route->isClosing();
  return false;
}

// Derives every visibility from the state, so it can be called after any change and in any order.
// Busy swaps the size line, always row and buttons for the progress block and working text.
void UpdateDialog::refresh() {
  const bool busy = state_.busy;
  // A manifest without a size has no size line, rather than one reading "0.0".
  parts_.sizeBlock->setVisible(manifest_.bytes > 0 && !busy);
  parts_.progressBlock->setVisible(busy);
  parts_.bar->setValue(updateBarFraction(state_.progress));
  parts_.percent->setText(progressPercentText(state_.progress));
  parts_.always->setVisible(!busy);
  parts_.errorBlock->setVisible(state_.error.has_value());
  parts_.error->setText(state_.error.value_or(QString()));
  parts_.working->setVisible(busy);
  parts_.later->setVisible(!busy);
  parts_.now->setVisible(!busy);
  // The close button gets an empty action while busy and later() again afterwards, matching the
  // hidden later button.
  if (DialogCloseButton* close = closeButton()) close->setAction(busy ? PressableArea::Action() : [this] { later(); });
  // Parts shown or hidden change the dialog's height, so the route has to place it anew.
  if (auto* route = qobject_cast<DialogRoute*>(parentWidget())) route->place();
}

QCoro::Task<> showUpdateDialog(QWidget* context, UiText texts, UpdateManifest manifest) {
  // The lambda captures by reference, which holds because the parameters live in this coroutine's
  // frame until the awaited dialog has closed.
  auto showing = showAppDialog<bool>(context, [&]() -> QWidget* { return new UpdateDialog(texts, manifest); });
  co_await std::move(showing);
}

AboutUpdateSection::AboutUpdateSection(UiText texts, QString version, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), version_(std::move(version)) {
  const AppPalette& pal = AppPalette::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The status row and the ready block below share the place: refresh() shows exactly one of them.
  statusRow_ = new QWidget;
  auto* row = new QHBoxLayout(statusRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  status_ = new TextView(QString(), kitTextStyle(12.5, 400, pal.muted, QStringLiteral("Geist"), 1.4));
  status_->setObjectName(QStringLiteral("aboutUpdateStatus"));
  retry_ = new SecondaryButton({texts_.text(QStringLiteral("about_update_retry")), {}, [this] { startDetached(checkForUpdatesNow()); }, false});
  row->addWidget(status_, 1, Qt::AlignVCenter);
  row->addWidget(retry_, 0, Qt::AlignVCenter);
  column->addWidget(statusRow_);

  readyBlock_ = new QWidget;
  auto* ready = new QVBoxLayout(readyBlock_);
  ready->setContentsMargins(0, 0, 0, 0);
  ready->setSpacing(8);
  ready_ = new TextView(QString(), kitTextStyle(12.5, 600, themeAccentColour()));
  ready_->setObjectName(QStringLiteral("aboutUpdateReady"));
  update_ = new PrimaryButton({texts_.text(QStringLiteral("update_now")), QStringLiteral("refaire"),
                               [this] {
                                 // The manifest is looked up at the click, not when the button is
                                 // made, and copied into the dialog's coroutine, so a later check
                                 // can replace it without touching an open dialog.
                                 if (state_.manifest) startDetached(showUpdateDialog(this, texts_, *state_.manifest));
                               },
                               false, false});
  ready->addWidget(ready_);
  ready->addWidget(update_, 0, Qt::AlignLeft);
  column->addWidget(readyBlock_);
  // The state starts as checking, so the first text is the "checking" one, even before showEvent
  // starts the request.
  refresh();
}

void AboutUpdateSection::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event for each showing, but only the first starts a check; afterwards the
  // retry button does.
  if (started_) return;
  started_ = true;
  startDetached(checkForUpdatesNow());
}

QCoro::Task<> AboutUpdateSection::checkForUpdatesNow() {
  state_.checking = true;
  // A manifest from an earlier check stays in the state meanwhile, but refresh() makes no offer
  // while checking.
  refresh();
  QPointer<AboutUpdateSection> self(this);
  auto checking = checkForUpdates();
  UpdateCheckResult result = co_await std::move(checking);
  // The about box may have been closed during the request; members must not be touched then.
  if (!self) co_return;
  state_.checking = false;
  state_.reached = result.reached;
  state_.manifest = std::move(result.manifest);
  refresh();
}

void AboutUpdateSection::refresh() {
  // Once the check is over there are three outcomes: a manifest gives the offer, reached without
  // one gives "latest", and not reached gives "offline" with the retry button.
  const bool offer = !state_.checking && state_.manifest.has_value();
  statusRow_->setVisible(!offer);
  status_->setText(texts_.text(state_.checking  ? QStringLiteral("about_update_checking")
                               : state_.reached ? QStringLiteral("about_update_latest")
                                                : QStringLiteral("about_update_offline")));
  retry_->setVisible(!state_.checking && !state_.reached);
  readyBlock_->setVisible(offer);
  // Only under an offer is the manifest known to be present, so it is not dereferenced otherwise.
  if (offer) ready_->setText(texts_.text(QStringLiteral("about_update_ready"), {{"version", state_.manifest->version}}));
  // The about box grows or shrinks with the section.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) {
      // The section sits somewhere inside the box, so the nearest route above it is searched for;
      // outside a route nothing is placed.
      route->place();
      break;
    }
}

// Made without a parent, so the caller owns it until it is put into a layout or given a parent.
QWidget* newAboutUpdateSection(const UiText& texts, const QString& version) { return new AboutUpdateSection(texts, version); }

}  // namespace quvrel
