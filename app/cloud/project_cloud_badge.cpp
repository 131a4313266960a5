/*
 * Feeds a project's badge from the sync service: the service's signals are passed on as changed,
 * and statusOf() works out icon, colour and texts from the current entry and status at each call,
 * with nothing cached here.
 */
#include "cloud/project_cloud_badge.h"

#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_texts.h"

namespace quvrel {

ServiceCloudStatus::ServiceCloudStatus(CloudSyncService* service, UiText texts, QObject* parent)
    : CloudStatusSource(parent), service_(service), texts_(std::move(texts)) {
  if (!service) return;
  connect(service, &CloudSyncService::changesChanged, this, &CloudStatusSource::changed);
  connect(service, &CloudSyncService::transferChanged, this, &CloudStatusSource::changed);
}

std::optional<CloudStatusLook> ServiceCloudStatus::statusOf(const QString& path) const {
  if (!service_) return std::nullopt;
  const CloudProjectEntry* entry = service_->findProject(path);
  const std::optional<SyncStatus> status = service_->statusOf(path);
  if (!entry || !status) return std::nullopt;
  const CloudStatusIcon icon = cloudStatusIcon(*status);
  return CloudStatusLook{icon.icon, icon.colour, cloudStatusText(texts_, *entry, *status),
                         cloudPlaceLabel(texts_, cloudPlaceFromName(entry->place))};
}

CloudStatusBadge* newProjectCloudBadge(const QString& path, const UiText& texts, QWidget* parent, CloudSyncService* service) {
  // The shared service may be null as well; the badge then gets no source.
  if (!service) service = cloudSyncService();
  auto* source = new ServiceCloudStatus(service, texts);
  auto* badge = new CloudStatusBadge(service ? source : nullptr, path, parent);
  // The badge has to exist before it can own the source. As its child the source is deleted with
  // it, even when the badge was given none.
  source->setParent(badge);
  return badge;
}

}  // namespace quvrel
