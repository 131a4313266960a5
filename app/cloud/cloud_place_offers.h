#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "bridge/opaque_handle.h"
#include "cloud/cloud_connection.h"
#include "cloud/cloud_place.h"
#include "core/cloud_place_picker.h"

namespace quvrel {

class CloudSyncService;

// The places of the sync service for the pickers: this computer always; the makers' service and
// Drive or Dropbox only where the service has an available backend for them. The makers' service
// is signed in from the settings, the others connect from the picker.
class ServiceCloudPlaces : public CloudPlaces {
 public:
  using Connector = std::function<QCoro::Task<bool>(CloudPlace place)>;
  ServiceCloudPlaces(CloudSyncService* service, Connector connector);
  std::vector<CloudPlaceOffer> offers() const override;
  QCoro::Task<bool> connect(QString place) override;
  QCoro::Task<> linkProject(ProjectHandle project, QString place) override;

 private:
  QPointer<CloudSyncService> service_;
  Connector connector_;
};

// The offers of a service's places (this computer alone without one).
std::vector<CloudPlaceOffer> cloudPlaceOffersOf(CloudSyncService* service);

// Ties the project to the place (or, local, unties it) through the run's service, writing a new
// cloud id into the project when it needs one. Nothing without a service.
QCoro::Task<> linkProjectToCloud(ProjectHandle project, CloudPlace place);

// Installs the run's places for the pickers, connecting accounts with the texts' answer page;
// the pickers follow the service's changes.
void installServiceCloudPlaces(CloudSyncService& service, std::function<UiText()> texts);

}  // namespace quvrel
