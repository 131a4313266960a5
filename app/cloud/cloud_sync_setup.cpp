#include "cloud/cloud_sync_setup.h"

#include <QSysInfo>

#include <memory>

#include "base/async.h"
#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "cloud/cloud_conflict_dialog.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_sync_service.h"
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
  if (cloudSyncService()) co_return;
  // The cloud layer's limits: 60 s for each step of a request.
  auto own = std::make_shared<OwnServiceClient>();
  auto* service = new CloudSyncService({{CloudPlace::quvrel, own}}, computerName(), defaultCloudJournal(), nullptr, &document);
  service->detachCopy = [](QString path) -> QCoro::Task<> {
    auto detaching = engineSetProjectCloudId(path, QString());
    co_await std::move(detaching);
  };
  setCloudSyncService(service);
  attachCloudSync(document, std::move(dialogContext));
  QPointer<CloudSyncService> alive(service);
  try {
    auto loading = service->load();
    co_await std::move(loading);
    if (alive) service->start();
  } catch (...) {
    reportError(QStringLiteral("cloud.open"), std::current_exception());
  }
}

void attachCloudSync(DocumentController& document, std::function<QWidget*()> dialogContext) {
  CloudSyncService* service = cloudSyncService();
  if (!service) return;
  document.setCloud(service);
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
  QPointer<CloudSyncService> alive(service);
  appTimers().afterFrame([alive, asker] {
    if (!alive) return;
    // Offered again when it was left for later in an earlier run.
    const QString id = [&] {
      for (const CloudProjectEntry& entry : alive->state().projects())
        if (entry.conflictPath) return entry.id;
      return QString();
    }();
    if (!id.isEmpty()) startDetached(asker->askConflictChoice(id));
  });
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
