#include "cloud/cloud_sync_setup.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <memory>

#include "base/async.h"
#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_conflict_dialog.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_place_offers.h"
#include "cloud/cloud_providers.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/notes_sync_service.h"
#include "cloud/own_service_client.h"
#include "core/app_root.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/startup_sequence.h"

namespace quvrel {

namespace {

QString computerName() {
  const QString name = QSysInfo::machineHostName();
  return name.isEmpty() ? QStringLiteral("?") : name;
}

}  // namespace

QCoro::Task<> initCloudSync(DocumentController& document, std::function<QWidget*()> dialogContext) {
  if (cloudSyncService()) {
    // Made once for the run; a later window's document is connected to the same service.
    attachCloudSync(document, std::move(dialogContext));
    co_return;
  }
  // The cloud layer's limits: 60 s for each step of a request.
  auto own = std::make_shared<OwnServiceClient>();
  // Dropbox and Google Drive join only when the build names their clients.
  CloudProviders providers = makeCloudProviders(builtCloudProviderSettings());
  CloudSyncService::Backends backends{{CloudPlace::quvrel, own}};
  backends.insert(backends.end(), providers.backends.begin(), providers.backends.end());
  setCloudProviders(std::move(providers));
  // Kept by the application, not by a window: its passes may still be waiting on the network
  // when a window and its document go.
  auto* service = new CloudSyncService(std::move(backends), computerName(), defaultCloudJournal(), nullptr,
                                       QCoreApplication::instance());
  service->detachCopy = [](QString path) -> QCoro::Task<> {
    auto detaching = engineSetProjectCloudId(path, QString());
    co_await std::move(detaching);
  };
  service->projectCloudId = [](QString path) -> QCoro::Task<QString> {
    auto reading = engineProjectCloudId(path);
    co_return co_await std::move(reading);
  };
  setCloudSyncService(service);
  // The notes sync shares the makers' service client; it reads notes.json at its first sync.
  if (!notesSyncService()) setNotesSyncService(new NotesSyncService(own, {}, {}, QCoreApplication::instance()));
  QPointer<CloudSyncService> alive(service);
  QPointer<DocumentController> target(&document);
  installServiceCloudPlaces(*service, [target] { return target ? target->texts().value_or(UiText()) : UiText(); });
  try {
    auto loading = service->load();
    co_await std::move(loading);
    if (alive) service->start();
  } catch (...) {
    reportError(QStringLiteral("cloud.open"), std::current_exception());
  }
  // Attached once the state is read, so that a conflict left from an earlier run is found.
  if (alive && target) attachCloudSync(*target, std::move(dialogContext));
}

void attachCloudSync(DocumentController& document, std::function<QWidget*()> dialogContext) {
  CloudSyncService* service = cloudSyncService();
  if (!service) return;
  document.setCloud(service);
  service->openPaths.clear();
  if (document.project()) service->projectFileOpened(engineProjectInfo(*document.project()).path);
  auto asker = std::make_shared<CloudConflictAsker>(
      *service, std::make_shared<DocumentCloudSide>(document, std::move(dialogContext)));
  service->onConflict = [asker](const CloudProjectEntry& entry) { startDetached(asker->askConflictChoice(entry.id)); };
  QPointer<DocumentController> target(&document);
  service->onNewer = [target](const CloudProjectEntry& entry) {
    if (!target || !target->editor() || !target->texts()) return;
    const QString device = entry.newerDevice.value_or(QString());
    const QString shown = device.isEmpty() ? target->text(QStringLiteral("cloud_other_device")) : device;
    target->editor()->showStatus(target->text(QStringLiteral("cloud_newer"), {{QStringLiteral("appareil"), shown}}));
  };
  // A conflict left for later in an earlier run is offered again after the first frame of the
  // application's screens with no other dialog open (not over the splash, which goes away with
  // what it shows, nor under the welcome).
  QPointer<CloudSyncService> alive(service);
  auto offer = std::make_shared<std::function<void()>>();
  *offer = [alive, asker, weak = std::weak_ptr<std::function<void()>>(offer)] {
    if (!alive) return;
    if (AppRoot* root = AppRoot::current(); root && (!root->content() || root->routesOpen())) {
      if (auto again = weak.lock()) appTimers().afterFrame([again] { (*again)(); });
      return;
    }
    const QString id = [&] {
      for (const CloudProjectEntry& entry : alive->state().projects())
        if (entry.conflictPath) return entry.id;
      return QString();
    }();
    if (!id.isEmpty()) startDetached(asker->askConflictChoice(id));
  };
  appTimers().afterFrame([offer] { (*offer)(); });
}

void installCloudSync() {
  startupServices().openCloud = [](DocumentController& document) {
    return initCloudSync(document, [] {
      AppRoot* root = AppRoot::current();
      return root ? root->dialogContext() : nullptr;
    });
  };
}

}  // namespace quvrel
