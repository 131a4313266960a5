#include "cloud/cloud_place_offers.h"

#include "bridge/engine_calls.h"
#include "cloud/cloud_providers.h"
#include "cloud/cloud_sync_service.h"
#include "core/ui_text.h"

namespace quvrel {

std::vector<CloudPlaceOffer> cloudPlaceOffersOf(CloudSyncService* service) {
  std::vector<CloudPlaceOffer> offers{{localCloudPlace, CloudPlaceOffer::Access::ready}};
  if (!service) return offers;
  for (const CloudPlace place : {CloudPlace::quvrel, CloudPlace::gdrive, CloudPlace::dropbox}) {
    const CloudBackend* backend = service->backend(place);
    if (!backend || !backend->isAvailable()) continue;
    CloudPlaceOffer::Access access = CloudPlaceOffer::Access::ready;
    if (!backend->isSignedIn())
      access = place == CloudPlace::quvrel ? CloudPlaceOffer::Access::signInFirst : CloudPlaceOffer::Access::connect;
    offers.push_back({cloudPlaceName(place), access});
  }
  return offers;
}

ServiceCloudPlaces::ServiceCloudPlaces(CloudSyncService* service, Connector connector)
    : service_(service), connector_(std::move(connector)) {
  // Every change of the service may change what the places offer (a sign-in, a sign-out).
  if (service)
    QObject::connect(service, &CloudSyncService::changesChanged, &cloudPlacesNotifier(),
                     [] { Q_EMIT cloudPlacesNotifier().changed(); });
}

std::vector<CloudPlaceOffer> ServiceCloudPlaces::offers() const { return cloudPlaceOffersOf(service_.data()); }

QCoro::Task<bool> ServiceCloudPlaces::connect(QString place) {
  if (!connector_) co_return false;
  auto connecting = connector_(cloudPlaceFromName(place));
  const bool ok = co_await std::move(connecting);
  if (ok && service_) service_->nextTick();
  co_return ok;
}

QCoro::Task<> ServiceCloudPlaces::linkProject(ProjectHandle project, QString place) {
  auto linking = linkProjectToCloud(project, cloudPlaceFromName(place));
  co_await std::move(linking);
}

QCoro::Task<> linkProjectToCloud(ProjectHandle project, CloudPlace place) {
  CloudSyncService* service = cloudSyncService();
  if (!service) co_return;
  const ProjectInfo info = engineProjectInfo(project);
  auto placing = service->setProjectPlace(info.kind, info.path, place, info.title, [project](QString id) -> QCoro::Task<> {
    auto storing = engineSetProjectUid(project, id);
    co_await std::move(storing);
  });
  co_await std::move(placing);
}

void installServiceCloudPlaces(CloudSyncService& service, std::function<UiText()> texts) {
  // One for the run, as the service is.
  static ServiceCloudPlaces* installed = nullptr;
  delete installed;
  installed = new ServiceCloudPlaces(&service, [texts](CloudPlace place) {
    return connectCloudPlace(place, cloudProviders().clients(), cloudAnswerPage(texts ? texts() : UiText()));
  });
  setCloudPlaces(installed);
  QObject::connect(&service, &CloudSyncService::destroyed, &cloudPlacesNotifier(), [] {
    if (cloudPlaces() == installed) setCloudPlaces(nullptr);
  });
}

}  // namespace quvrel
