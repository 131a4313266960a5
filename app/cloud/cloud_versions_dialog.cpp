/*
 * Shows where a project is kept, how its sync stands and which versions exist, and lets the user
 * move it, sync it or restore a version. The dialog opens only after the document has been saved.
 * Service signals and the panel's own actions both lead to a refresh, which takes a snapshot of
 * what should be on show and rebuilds the content only if it differs from the last one. A busy
 * flag, set while a move, sync or restore is running, keeps a second one from starting. The
 * actions are coroutines that can outlast the dialog, so after waiting they check that the panel
 * still exists before they touch it.
 */
#include "cloud/cloud_versions_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_document.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_inset_box.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_place_offers.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_texts.h"
#include "core/app_root.h"
#include "core/cloud_place_picker.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/labelled_field.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/value_controls.h"

namespace quvrel {

namespace {

// A 1-pixel line above every version row but the first.
class VersionRow : public QWidget {
 public:
  VersionRow(bool ruled, QWidget* parent = nullptr) : QWidget(parent), ruled_(ruled) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!ruled_) return;
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 1), AppPalette::current().line);
  }

 private:
  bool ruled_;
};

// None means no bar at all, which is the answer when the running transfer belongs to another
// project.
std::optional<double> transferFill(const std::optional<CloudTransfer>& transfer, const QString& id) {
  if (!transfer || transfer->id != id) return std::nullopt;
  // Avoids dividing by zero when the total is not known yet or the file is empty; the bar is then
  // shown at its start.
  if (transfer->total < 1) return 0.0;
  // For example 30 of 40 gives 0.75, and a sent count above the total stays at 1.
  return std::clamp(double(transfer->sent) / double(transfer->total), 0.0, 1.0);
}

}  // namespace

// Without a service the constructor stops early: there is no picker and no content, and the sync
// button stays hidden. Other methods therefore test the service or the picker before using them.
CloudVersionsPanel::CloudVersionsPanel(UiText texts, Project project, Restore onRestore, CloudSyncService* service,
                                       Confirm confirm, QWidget* parent)
    : QWidget(parent),
      texts_(std::move(texts)),
      project_(std::move(project)),
      onRestore_(std::move(onRestore)),
      service_(service),
      confirm_(std::move(confirm)) {
  QPointer<CloudVersionsPanel> self(this);
  if (!confirm_) {
    // Used when the caller gives no way of asking. A panel that is gone by the time of the
    // question counts as a refusal.
    confirm_ = [self](QString title, QString message, QString confirmLabel) -> QCoro::Task<bool> {
      if (!self) co_return false;
      auto asking = showConfirmDialog(self, self->texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                      confirmLabel, title, message);
      co_return co_await std::move(asking);
    };
  }
  // Not added to this panel's layout: showCloudDialog places it among the dialog's actions. It
  // stays hidden until refresh finds the project linked.
  syncNow_ = new SecondaryButton({texts_.text(QStringLiteral("cloud_sync_now")), QStringLiteral("synchro"),
                                  [self] { if (self) self->syncNow(); }});
  syncNow_->setVisible(false);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  if (!service_) return;
  picker_ = new CloudPlacePicker(texts_, cloudPlaceName(cloudPlaceOf(service_, project_.path)),
                                 [self](const QString& place) { if (self) self->choosePlace(cloudPlaceFromName(place)); });
  layout_->addWidget(new LabelledField(texts_.text(QStringLiteral("cloud_place_label")),
                                       texts_.text(QStringLiteral("cloud_place_help")), picker_));
  // With the panel as context, the connections end when it is destroyed.
  connect(service_, &CloudSyncService::changesChanged, this, [this] { refresh(); });
  connect(service_, &CloudSyncService::transferChanged, this, [this] { refresh(); });
  // Draws the panel at once with the version list still unset; the load started next fills it in.
  refresh();
  startDetached(loadVersions());
}

// The list has three conditions: unset while loading or when the project is not linked, empty when
// there are no versions or the listing failed, and filled otherwise. A cloud failure goes to the
// journal and does not reach the panel's error line.
QCoro::Task<> CloudVersionsPanel::loadVersions() {
  QPointer<CloudVersionsPanel> self(this);
  const CloudProjectEntry* entry = service_ ? service_->findProject(project_.path) : nullptr;
  if (!entry) {
    versions_.reset();
    refresh();
    co_return;
  }
  // Copied before the wait, because the entry belongs to the service and its address may not last
  // until the listing returns.
  const QString id = entry->id;
  QPointer<CloudSyncService> service = service_;
  QList<CloudRevision> found;
  try {
    auto listing = service->listVersions(id);
    found = co_await std::move(listing);
  } catch (const CloudException& failure) {
    Journal::instance().warn(QStringLiteral("cloud.versions"), failure);
    found.clear();
  }
  if (!self) co_return;
  versions_ = found;
  refresh();
}

// An empty action makes the sync button do nothing while busy. The restore buttons follow through
// refresh, since busy is part of the compared snapshot and a change rebuilds them.
void CloudVersionsPanel::setBusy(bool busy) {
  busy_ = busy;
  if (syncNow_) {
    QPointer<CloudVersionsPanel> self(this);
    syncNow_->setOptions({texts_.text(QStringLiteral("cloud_sync_now")), QStringLiteral("synchro"),
                          busy ? SecondaryButton::Action() : [self] { if (self) self->syncNow(); }});
  }
  refresh();
}

void CloudVersionsPanel::choosePlace(CloudPlace place) {
  if (busy_ || !service_) {
    // A choice while busy is ignored: the chips go back to where the project is.
    if (picker_) picker_->setValue(cloudPlaceName(cloudPlaceOf(service_, project_.path)));
    return;
  }
  startDetached(changePlace(place));
}

// Moves the project and then loads its versions again. Only a move back to this computer is
// confirmed first; other moves start straight away, and choosing the present place does nothing.
QCoro::Task<> CloudVersionsPanel::changePlace(CloudPlace place) {
  QPointer<CloudVersionsPanel> self(this);
  const CloudPlace current = cloudPlaceOf(service_, project_.path);
  if (place == current) co_return;
  // Kept here: a coroutine lambda's captures live in the lambda, which the panel may drop.
  const Confirm confirm = confirm_;
  const auto setPlace = project_.setPlace;
  if (place == CloudPlace::local) {
    auto asking = confirm(texts_.text(QStringLiteral("cloud_leave_title")), texts_.text(QStringLiteral("cloud_leave_message")),
                           texts_.text(QStringLiteral("cloud_leave_confirm")));
    const bool confirmed = co_await std::move(asking);
    if (!self) co_return;
    if (!confirmed) {
      // The picker already shows the refused choice, so it is set back to the place the service
      // reports.
      picker_->setValue(cloudPlaceName(cloudPlaceOf(service_, project_.path)));
      co_return;
    }
  }
  // Set only after the question, so a refusal leaves the rest of the panel as it was.
  setBusy(true);
  std::optional<QString> failed;
  try {
    auto placing = setPlace(place);
    co_await std::move(placing);
  } catch (...) {
    reportError(QStringLiteral("cloud.setPlace"), std::current_exception());
    failed = errorText(std::current_exception());
  }
  if (!self) co_return;
  // Assigned on success too, which clears an earlier error. It must come before setBusy, whose
  // refresh puts it on show.
  error_ = failed;
  // The place is read again rather than taken from the argument, so after a failed move the chips
  // show where the project really is.
  if (picker_) picker_->setValue(cloudPlaceName(cloudPlaceOf(service_, project_.path)));
  setBusy(false);
  auto loading = loadVersions();
  co_await std::move(loading);
}

void CloudVersionsPanel::syncNow() {
  if (busy_ || !service_) return;
  // Set before the detached call starts, so a second click finds the panel busy and returns.
  setBusy(true);
  QPointer<CloudVersionsPanel> self(this);
  QPointer<CloudSyncService> service = service_;
  startDetachedCall([self, service]() -> QCoro::Task<> {
    auto refreshing = refreshReportingFailure(service);
    co_await std::move(refreshing);
    if (!self) co_return;
    self->setBusy(false);
    // The pass may have added a revision, so the list is fetched again once the panel is free.
    auto loading = self->loadVersions();
    co_await std::move(loading);
  });
}

void CloudVersionsPanel::restore(const CloudRevision& version) {
  if (busy_) return;
  startDetached(restoreVersion(version));
}

// The version is taken by value because the row whose button holds it can be rebuilt while the
// question is open or the restore runs.
QCoro::Task<> CloudVersionsPanel::restoreVersion(CloudRevision version) {
  QPointer<CloudVersionsPanel> self(this);
  const CloudProjectEntry* entry = service_ ? service_->findProject(project_.path) : nullptr;
  if (!entry) co_return;
  const QString id = entry->id;
  // Copied into this coroutine, as in changePlace, so that the calls outlive the panel that holds
  // the originals.
  const Confirm confirm = confirm_;
  const Restore onRestore = onRestore_;
  auto asking = confirm(texts_.text(QStringLiteral("cloud_version_restore_title")),
                         texts_.text(QStringLiteral("cloud_version_restore_message")),
                         texts_.text(QStringLiteral("cloud_version_restore_confirm")));
  const bool confirmed = co_await std::move(asking);
  // The dialog may be closed while the question is open, so the panel is checked before its state
  // is touched.
  if (!self || !confirmed) co_return;
  setBusy(true);
  bool failed = false;
  try {
    auto restoring = onRestore(id, version.revision);
    co_await std::move(restoring);
  } catch (const CloudException& failure) {
    // A cloud failure is only journalled, other exceptions go through reportError; the panel shows
    // the same general text for both.
    Journal::instance().warn(QStringLiteral("cloud.restore"), failure);
    failed = true;
  } catch (...) {
    // Reported rather than left to escape, so that the dialog does not stay busy for ever.
    reportError(QStringLiteral("cloud.restore"), std::current_exception());
    failed = true;
  }
  if (failed) {
    if (!self) co_return;
    error_ = texts_.text(QStringLiteral("cloud_error_other"));
    setBusy(false);
    co_return;
  }
  // The project was closed and opened again at that version: the dialog has done its work.
  if (self) closeDialog(self);
}

// Brings the panel in line with the service. Signals can come often during a transfer, so the
// comparison with the last snapshot avoids rebuilding widgets when nothing on show has changed,
// for example when the progress belongs to another project.
void CloudVersionsPanel::refresh() {
  if (!service_) return;
  const CloudProjectEntry* entry = service_->findProject(project_.path);
  Shown now;
  if (entry) {
    now.entry = *entry;
    now.status = service_->statusOf(project_.path);
    now.transfer = transferFill(service_->transfer(), entry->id);
  }
  now.busy = busy_;
  now.error = error_;
  now.versions = versions_;
  // Left alone while busy, so the chosen place stays on show during a move; changePlace sets it
  // when the move ends.
  if (picker_ && !busy_) picker_->setValue(cloudPlaceName(cloudPlaceOf(service_, project_.path)));
  if (syncNow_) syncNow_->setVisible(entry != nullptr);
  if (shown_ == now) return;
  // Stored before rebuild, which reads the status and the transfer from it.
  shown_ = now;
  rebuild(entry);
}

// Replaces the whole content. The entry pointer is used only during this call; whatever a button
// needs later is copied into its action.
void CloudVersionsPanel::rebuild(const CloudProjectEntry* entry) {
  if (content_) {
    layout_->removeWidget(content_);
    // Hidden at once so that old and new content never show together, but deleted only when
    // control is back in the event loop, as the rebuild may have been started from one of these
    // widgets.
    content_->hide();
    content_->deleteLater();
  }
  // These point into the content being dropped, so they are reset before new widgets are made;
  // parts that are not built again stay null.
  card_ = nullptr;
  transferBar_ = nullptr;
  conflictButton_ = nullptr;
  statusText_.clear();
  rows_.clear();
  const AppPalette& palette = AppPalette::current();
  content_ = new QWidget(this);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QPointer<CloudVersionsPanel> self(this);
  if (entry && shown_->status) {
    const SyncStatus status = *shown_->status;
    auto* card = new CloudInsetBox;
    card_ = card;
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(0);
    auto* h = new QHBoxLayout;
    h->setSpacing(10);
    const CloudStatusIcon icon = cloudStatusIcon(status);
    h->addWidget(new SvgIcon(icon.icon, 18, icon.colour), 0, Qt::AlignVCenter);
    statusText_ = cloudStatusText(texts_, *entry, status);
    h->addWidget(new TextView(statusText_, kitTextStyle(13.5, 500, palette.ink)), 1, Qt::AlignVCenter);
    const QString last = entry->syncedAt
                             ? texts_.text(QStringLiteral("cloud_last_sync"), {{QStringLiteral("date"), formatCloudDate(*entry->syncedAt)}})
                             : texts_.text(QStringLiteral("cloud_never"));
    h->addWidget(new TextView(last, kitTextStyle(11.5, 400, palette.muted)), 0, Qt::AlignVCenter);
    c->addLayout(h);
    if (shown_->transfer) {
      c->addSpacing(10);
      transferBar_ = new ProgressBar(*shown_->transfer);
      c->addWidget(transferBar_);
    }
    if (status == SyncStatus::conflict) {
      c->addSpacing(10);
      // A copy, because the service may change or remove the entry before the button is clicked.
      const CloudProjectEntry copy = *entry;
      QPointer<CloudSyncService> service = service_;
      conflictButton_ = new SecondaryButton({texts_.text(QStringLiteral("cloud_conflict_open")), QStringLiteral("alerte"),
                                             [service, copy] { if (service && service->onConflict) service->onConflict(copy); }});
      c->addWidget(conflictButton_, 0, Qt::AlignLeft);
    }
    v->addSpacing(4);
    v->addWidget(card);
    v->addSpacing(20);
  }
  if (error_) {
    v->addWidget(new TextView(*error_, kitTextStyle(12.5, 500, palette.danger)));
    v->addSpacing(12);
  }
  if (entry) {
    v->addWidget(new TextView(texts_.text(QStringLiteral("cloud_versions")), kitTextStyle(12.5, 500, palette.inkSoft)));
    v->addSpacing(8);
    if (!versions_) {
      // An empty gap stands in for the list while it is still loading.
      v->addSpacing(40);
    } else if (versions_->isEmpty()) {
      v->addWidget(new TextView(texts_.text(QStringLiteral("cloud_versions_empty")), kitTextStyle(13, 400, palette.muted)));
    } else {
      // Takes the first rows in the order the service gave them, up to the limit; later ones are
      // not shown.
      const qsizetype count = std::min<qsizetype>(versions_->size(), kShownVersions);
      for (qsizetype i = 0; i < count; ++i) {
        const CloudRevision version = versions_->at(i);
        auto* row = new VersionRow(i > 0);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 7, 0, 7);
        h->setSpacing(10);
        h->addWidget(new SvgIcon(QStringLiteral("horloge"), 15, palette.muted), 0, Qt::AlignVCenter);
        auto* words = new QHBoxLayout;
        words->setSpacing(0);
        words->addWidget(new TextView(version.time ? formatCloudDate(*version.time) : QStringLiteral("—"),
                                      kitTextStyle(13, 400, palette.ink)), 0, Qt::AlignVCenter);
        // The device name comes from the network: painted as plain text.
        QString more;
        if (!version.device.isEmpty()) more += QStringLiteral(" · ") + version.device;
        // A size of 0 or less is left out rather than printed as 0 MB.
        if (version.size > 0) more += QStringLiteral(" · ") + cloudSizeText(texts_, version.size);
        if (!more.isEmpty()) words->addWidget(new TextView(more, kitTextStyle(12, 400, palette.muted)), 1, Qt::AlignVCenter);
        else words->addStretch(1);
        h->addLayout(words, 1);
        SecondaryButton* button = nullptr;
        // The revision the project is at gets a label instead of a button. If the entry has no
        // revision, nothing matches and each row can be restored.
        if (entry->revision && version.revision == *entry->revision) {
          h->addWidget(new TextView(texts_.text(QStringLiteral("cloud_version_current")), kitTextStyle(12, 500, palette.success)),
                       0, Qt::AlignVCenter);
        } else {
          button = new SecondaryButton({texts_.text(QStringLiteral("cloud_version_restore")), QString(),
                                        busy_ ? SecondaryButton::Action() : [self, version] { if (self) self->restore(version); }});
          h->addWidget(button, 0, Qt::AlignVCenter);
        }
        // The button is null for the current version, so users of this list must test it.
        rows_.emplace_back(version, button);
        v->addWidget(row);
      }
    }
  }
  layout_->addWidget(content_);
}

// Opens the dialog for the document's project. It does nothing without a context, a service or an
// open project, and gives up if saving does not succeed.
QCoro::Task<> showCloudDialog(QWidget* context, DocumentController& document) {
  CloudSyncService* service = cloudSyncService();
  if (!context || !service || !document.project()) co_return;
  QPointer<QWidget> where(context);
  QPointer<DocumentController> target(&document);
  auto saving = document.saveAll();
  const bool saved = co_await std::move(saving);
  // Saving can take time, during which the window, the document or the project may have gone, so
  // all three are tested again.
  if (!saved || !where || !target || !target->project()) co_return;
  const ProjectHandle project = *target->project();
  const UiText texts = target->texts().value_or(UiText());
  CloudVersionsPanel::Project side{engineProjectInfo(project).path,
                                   [project](CloudPlace place) { return linkProjectToCloud(project, place); }};
  QPointer<CloudSyncService> alive(service);
  CloudVersionsPanel::Restore restore = [alive, target, where](QString id, QString revision) -> QCoro::Task<> {
    // Tested when the restore is asked for, not when the dialog opens, since either may have gone
    // in between.
    if (!alive || !target) co_return;
    // Lives in this coroutine's frame and so lasts until the awaited restore has ended.
    DocumentCloudSide side(*target, [where] { return where.data(); });
    auto restoring = restoreCloudRevision(*alive, side, id, revision);
    co_await std::move(restoring);
  };
  auto showing = showAppDialog<bool>(where, [texts, side, restore, service]() -> QWidget* {
    auto* panel = new CloudVersionsPanel(texts, side, restore, service);
    auto* done = new PrimaryButton({texts.text(QStringLiteral("done")), {}, {}});
    // Set in a second step because the action needs the pointer to the button, which exists only
    // once it has been made.
    done->setOptions({texts.text(QStringLiteral("done")), {}, [done] { closeDialog(done); }});
    AppDialog::Options options;
    options.title = texts.text(QStringLiteral("cloud_title"));
    options.eyebrow = texts.text(QStringLiteral("cloud_eyebrow"));
    options.closeTip = texts.text(QStringLiteral("close"));
    options.close = [panel] { closeDialog(panel); };
    options.body = panel;
    options.actions = {panel->syncNowButton(), done};
    options.width = CloudVersionsPanel::kWidth;
    auto* dialog = new AppDialog(std::move(options));
    return dialog;
  });
  co_await std::move(showing);
}

}  // namespace quvrel
