#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/ui_text.h"
#include "kit/title_marks.h"

namespace quvrel {

class CloudSyncService;

// A project's cloud status as the kit's badge shows it, from the sync service: the status icon
// in its colour, the status text as its tip's title and the place as its body. Keyed by the
// project file's path; none for a project that is not linked.
class ServiceCloudStatus : public CloudStatusSource {
  Q_OBJECT
 public:
  ServiceCloudStatus(CloudSyncService* service, UiText texts, QObject* parent = nullptr);
  std::optional<CloudStatusLook> statusOf(const QString& path) const override;

 private:
  QPointer<CloudSyncService> service_;
  UiText texts_;
};

// The cloud badge of a project card: an empty box of no size without a service or a status, and
// follows the service (a sync under way shows at once, without the card being built again).
CloudStatusBadge* newProjectCloudBadge(const QString& path, const UiText& texts, QWidget* parent = nullptr,
                                       CloudSyncService* service = nullptr);

}  // namespace quvrel
