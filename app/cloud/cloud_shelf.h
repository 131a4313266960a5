#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_place.h"
#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

class CloudSyncService;
class SecondaryButton;

// The place's remote projects that have no local copy here: none of the place's entries with a
// file on disk carries their id. Blocks on the disk for the existence checks.
QList<CloudRemoteProject> shelfProjectsFor(CloudSyncService& service, CloudPlace place);

// Every place's shelf projects, newest first (undated ones last).
std::vector<std::pair<CloudPlace, CloudRemoteProject>> shelfItems(CloudSyncService& service);

// The home screen's shelf of projects kept in a cloud place but not on this computer: a tap
// downloads one (taking it out of the bin first) into the projects folder and opens it. It takes
// no room when there is nothing to offer.
class CloudShelf : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTileWidth = 320;
  using Open = std::function<QCoro::Task<>(QString path)>;
  CloudShelf(UiText texts, Open onOpen, CloudSyncService* service, QString folder = {}, QWidget* parent = nullptr);

  void download(CloudPlace place, CloudRemoteProject project);
  const std::vector<std::pair<CloudPlace, CloudRemoteProject>>& items() const { return items_; }
  SecondaryButton* button(const QString& id) const;
  const QSet<QString>& downloading() const { return downloading_; }
  const std::optional<QString>& error() const { return error_; }

 private:
  void refresh();
  void rebuild();
  QWidget* buildTile(CloudPlace place, const CloudRemoteProject& project);
  QCoro::Task<> fetch(CloudPlace place, CloudRemoteProject project);

  UiText texts_;
  Open onOpen_;
  QPointer<CloudSyncService> service_;
  QString folder_;
  QVBoxLayout* layout_ = nullptr;
  QWidget* content_ = nullptr;
  std::vector<std::pair<CloudPlace, CloudRemoteProject>> items_;
  std::vector<std::pair<QString, SecondaryButton*>> buttons_;
  QSet<QString> downloading_;
  std::optional<QString> error_;
  struct Shown {
    std::vector<std::pair<CloudPlace, CloudRemoteProject>> items;
    QSet<QString> downloading;
    std::optional<QString> error;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
};

}  // namespace quvrel
