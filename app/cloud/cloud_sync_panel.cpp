/*
 * Builds the sync settings: the automatic switch, a button for an immediate pass, the time of the
 * last check and a row for each cloud account. refresh collects the service's state and the
 * panel's own busy_, connecting_ and error_ into a snapshot, and rebuild recreates the widgets
 * when it differs from the previous one. Presses lead to syncNow, connectPlace, disconnectPlace or
 * a web page. The first two set their mark, refresh, wait in a detached coroutine, then clear the
 * mark and refresh again.
 */
#include "cloud/cloud_sync_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_inset_box.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_providers.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_texts.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/labelled_field.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/url_opener.h"
#include "kit/value_controls.h"

namespace quvrel {

namespace {

constexpr CloudPlace kAccountPlaces[] = {CloudPlace::quvrel, CloudPlace::gdrive, CloudPlace::dropbox};

// Null for the own service, which is signed in to through its web page, and for a place whose
// client is not set.
OAuthClient* oauthOf(const CloudOAuthClients& clients, CloudPlace place) {
  return place == CloudPlace::gdrive ? clients.gdrive : place == CloudPlace::dropbox ? clients.dropbox : nullptr;
}

}  // namespace

CloudAccountRowModel cloudAccountRowModel(const UiText& texts, CloudSyncService& service, CloudPlace place) {
  CloudAccountRowModel row;
  row.place = place;
  const CloudBackend* backend = service.backend(place);
  row.available = backend && backend->isAvailable();
  // The flags build on each other: signed in implies available, and available implies a backend,
  // so the null pointer is not followed here.
  row.signedIn = row.available && backend->isSignedIn();
  const auto found = service.accounts().constFind(place);
  const CloudAccountStatus* account = found == service.accounts().constEnd() ? nullptr : &found.value();
  // The order matters: an unavailable place is named as such first, then a known account address,
  // then a sign-in without one, and last the signed-out text, which differs for the own service.
  if (!row.available) row.status = texts.text(QStringLiteral("cloud_unavailable"));
  else if (row.signedIn && account && account->account)
    row.status = texts.text(QStringLiteral("cloud_connected_as"), {{QStringLiteral("compte"), *account->account}});
  else if (row.signedIn) row.status = texts.text(QStringLiteral("cloud_connected"));
  else row.status = texts.text(place == CloudPlace::quvrel ? QStringLiteral("cloud_signin_needed") : QStringLiteral("cloud_not_connected"));
  // A quota of 0 would mean dividing by zero, so such an account gets no fill, and buildRow then
  // leaves out the bar and its text.
  if (row.signedIn && account && account->quotaBytes > 0) {
    // 3 GB used of 4 GB gives 0.75; 5 GB of 4 GB would give 1.25 and is held at 1.
    row.quotaFill = std::clamp(double(account->usedBytes) / double(account->quotaBytes), 0.0, 1.0);
    row.quotaNearlyFull = cloudQuotaNearlyFull(account->usedBytes, account->quotaBytes);
    row.quotaText = texts.text(QStringLiteral("cloud_used"), {{QStringLiteral("used"), cloudSizeText(texts, account->usedBytes)},
                                                              {QStringLiteral("quota"), cloudSizeText(texts, account->quotaBytes)}});
  }
  return row;
}

CloudSyncPanel::CloudSyncPanel(UiText texts, QWidget* header, ToggleRow toggleRow, CloudSyncService* service, Hooks hooks,
                               QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), toggleRow_(std::move(toggleRow)), service_(service), hooks_(std::move(hooks)) {
  // Hooks given by the caller are kept; only empty ones get a default. This one captures copies of
  // the clients struct and the texts instead of the panel, because a sign-in can outlast the
  // panel.
  if (!hooks_.connect) {
    const CloudOAuthClients clients = hooks_.clients;
    const UiText answerTexts = texts_;
    hooks_.connect = [clients, answerTexts](CloudPlace place) {
      return connectCloudPlace(place, clients, cloudAnswerPage(answerTexts));
    };
  }
  if (!hooks_.openUrl)
    hooks_.openUrl = [](const QUrl& address) { startDetached(openUrlInBrowser(address.toString(QUrl::FullyEncoded))); };
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  // Added before the service is tested, so a panel without a service still shows its header.
  if (header) body_->addWidget(header);
  if (!service_) return;
  connect(service_, &CloudSyncService::changesChanged, this, [this] { refresh(); });
  connect(service_, &CloudSyncService::accountsChanged, this, [this] { refresh(); });
  refresh();
}

// Null for a place without a button, as when it is unavailable. The pointer holds until the next
// rebuild.
SecondaryButton* CloudSyncPanel::rowButton(CloudPlace place) const {
  for (const auto& [p, button] : buttons_)
    if (p == place) return button;
  return nullptr;
}

ProgressBar* CloudSyncPanel::quotaBar(CloudPlace place) const {
  for (const auto& [p, bar] : bars_)
    if (p == place) return bar;
  return nullptr;
}

void CloudSyncPanel::refresh() {
  if (!service_) return;
  Shown now;
  now.automatic = service_->state().automatic;
  now.lastCheck = service_->state().lastSync
                      ? texts_.text(QStringLiteral("cloud_checked"), {{QStringLiteral("date"), formatCloudDate(*service_->state().lastSync)}})
                      : QString();
  // The order of kAccountPlaces is the order of the rows on screen.
  for (const CloudPlace place : kAccountPlaces) now.rows.push_back(cloudAccountRowModel(texts_, *service_, place));
  now.busy = busy_;
  now.connecting = connecting_;
  now.error = error_;
  // Rebuilt only when what it shows changed: a sync pass ticks often, and a rebuild would drop
  // the hover and focus of its buttons.
  if (shown_ == now) return;
  // Stored before the rebuild, which reads shown_, rows_ and lastCheck_ instead of asking the
  // service again.
  shown_ = now;
  rows_ = now.rows;
  lastCheck_ = now.lastCheck;
  rebuild();
}

void CloudSyncPanel::rebuild() {
  if (content_) {
    body_->removeWidget(content_);
    content_->hide();
    // A press on a button in this content can lead here through refresh, so deletion waits for the
    // event loop and the button outlives its own handler.
    content_->deleteLater();
  }
  buttons_.clear();
  bars_.clear();
  const AppPalette& palette = AppPalette::current();
  content_ = new QWidget(this);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(new TextView(texts_.text(QStringLiteral("cloud_intro")), kitTextStyle(13, 400, palette.muted, QStringLiteral("Geist"), 1.5)));
  v->addSpacing(16);
  QPointer<CloudSyncService> service = service_;
  // The switch asks for the opposite of the value it was built with. That value is part of the
  // snapshot, so once refresh sees it change, the switch is rebuilt with the new one.
  const bool automatic = shown_->automatic;
  // Both the factory and its result may be null; the panel then has no switch.
  toggle_ = toggleRow_ ? toggleRow_(QStringLiteral("synchro"), texts_.text(QStringLiteral("cloud_auto")), automatic,
                                    [service, automatic] { if (service) startDetached(service->setAutomatic(!automatic)); },
                                    texts_.text(QStringLiteral("cloud_auto_help")))
                       : nullptr;
  if (toggle_) v->addWidget(toggle_);
  auto* syncRow = new QHBoxLayout;
  syncRow->setContentsMargins(0, 0, 0, 0);
  syncRow->setSpacing(12);
  QPointer<CloudSyncPanel> self(this);
  syncNow_ = new SecondaryButton({texts_.text(QStringLiteral("cloud_sync_now")), QStringLiteral("synchro"),
                                  busy_ ? SecondaryButton::Action() : [self] { if (self) self->syncNow(); }});
  syncRow->addWidget(syncNow_);
  auto* checked = new TextView(lastCheck_, kitTextStyle(12, 400, palette.muted));
  syncRow->addWidget(checked, 1, Qt::AlignVCenter);
  v->addLayout(syncRow);
  v->addSpacing(16);
  std::vector<QWidget*> rows;
  auto* list = new QWidget;
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(10);
  for (const CloudAccountRowModel& row : rows_) listLayout->addWidget(buildRow(row));
  v->addWidget(new LabelledField(texts_.text(QStringLiteral("cloud_accounts")), QString(), list));
  if (error_) v->addWidget(new TextView(*error_, kitTextStyle(12.5, 500, palette.danger)));
  body_->addWidget(content_);
}

QWidget* CloudSyncPanel::buildRow(const CloudAccountRowModel& row) {
  const AppPalette& palette = AppPalette::current();
  auto* box = new CloudInsetBox;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(14, 12, 10, 12);
  v->setSpacing(0);
  auto* h = new QHBoxLayout;
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  h->addWidget(new SvgIcon(row.signedIn ? QStringLiteral("nuage") : QStringLiteral("nuageOff"), 18,
                           row.signedIn ? palette.accentStrong : palette.faint),
               0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(new TextView(cloudPlaceLabel(texts_, row.place), kitTextStyle(14, 600, palette.ink)));
  // The account address comes from the provider: painted as plain text, cut at two lines.
  texts->addWidget(new ClampedTextView(row.status, kitTextStyle(12, 400, palette.muted), 2));
  h->addLayout(texts, 1);
  QPointer<CloudSyncPanel> self(this);
  const CloudPlace place = row.place;
  SecondaryButton* button = nullptr;
  // An unavailable place gets no button, only its icon, name and status.
  if (row.available) {
    if (place == CloudPlace::quvrel) {
      // The own service is managed on its web site: the button opens the projects page when signed
      // in and the account page otherwise, so its row does not go through connectPlace or
      // disconnectPlace.
      const QString path = row.signedIn ? QStringLiteral("/account/projects") : QStringLiteral("/account");
      button = new SecondaryButton({texts_.text(row.signedIn ? QStringLiteral("cloud_manage") : QStringLiteral("cloud_signin")),
                                    QStringLiteral("lien"), [self, path] {
                                      if (self) self->hooks_.openUrl(QUrl(serviceBaseUrl() + path));
                                    }});
    } else if (row.signedIn) {
      button = new SecondaryButton({texts_.text(QStringLiteral("cloud_disconnect")), QString(),
                                    [self, place] { if (self) self->disconnectPlace(place); }, true});
    } else {
      // Only the place being connected changes its label, but every connect button loses its
      // action meanwhile. With gdrive connecting, a signed-out dropbox still reads as connectable,
      // yet a press does nothing.
      const bool mine = connecting_ == place;
      button = new SecondaryButton({texts_.text(mine ? QStringLiteral("cloud_connecting") : QStringLiteral("cloud_connect")),
                                    QStringLiteral("lien"),
                                    connecting_ ? SecondaryButton::Action() : [self, place] { if (self) self->connectPlace(place); }});
    }
    h->addWidget(button, 0, Qt::AlignVCenter);
    buttons_.emplace_back(place, button);
  }
  v->addLayout(h);
  if (row.quotaFill) {
    v->addSpacing(10);
    // Without a colour of its own the bar keeps its default look; the danger colour marks a nearly
    // full quota.
    auto* bar = new ProgressBar(*row.quotaFill, row.quotaNearlyFull ? std::optional<QColor>(palette.danger) : std::nullopt);
    v->addWidget(bar);
    bars_.emplace_back(place, bar);
    v->addSpacing(5);
    v->addWidget(new TextView(row.quotaText, kitTextStyle(11.5, 400, palette.muted)));
  }
  return box;
}

void CloudSyncPanel::syncNow() {
  if (busy_ || !service_) return;
  busy_ = true;
  refresh();
  QPointer<CloudSyncPanel> self(this);
  QPointer<CloudSyncService> service = service_;
  // The closure is handed over uncalled: a coroutine lambda's captures live in the closure and not
  // in the coroutine frame, so it has to outlast the wait.
  startDetachedCall([self, service]() -> QCoro::Task<> {
    auto refreshing = refreshReportingFailure(service);
    co_await std::move(refreshing);
    // The panel can be closed during the pass, so it is tested before any member is touched.
    if (!self) co_return;
    self->busy_ = false;
    self->refresh();
  });
}

void CloudSyncPanel::connectPlace(CloudPlace place) {
  // connecting_ holds the place of the running sign-in, which limits the panel to one at a time.
  if (connecting_) return;
  connecting_ = place;
  error_.reset();
  refresh();
  QPointer<CloudSyncPanel> self(this);
  // Copied so that the detached call does not depend on the panel's hooks_ once the panel is gone.
  auto connect = hooks_.connect;
  startDetachedCall([self, connect, place]() -> QCoro::Task<> {
    auto connecting = connect(place);
    const bool ok = co_await std::move(connecting);
    if (!self) co_return;
    self->connecting_.reset();
    // The hook answers false for a sign-in that did not succeed. The message stays until the next
    // attempt clears it.
    if (!ok) self->error_ = self->texts_.text(QStringLiteral("cloud_connect_failed"));
    // Runs after a failed attempt as well as a successful one.
    if (self->service_) self->service_->nextTick();
    self->refresh();
  });
}

void CloudSyncPanel::disconnectPlace(CloudPlace place) {
  // A place without an OAuth client has nothing to sign out of here, but the refresh below still
  // takes place.
  if (OAuthClient* client = oauthOf(hooks_.clients, place)) client->signOut();
  if (service_) service_->nextTick();
  // Reads the sign-in state again from the backend, so the row follows what signOut has done by
  // now.
  refresh();
}

}  // namespace quvrel
