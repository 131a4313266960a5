#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

#include "cloud/cloud_connection.h"
#include "cloud/cloud_place.h"
#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

class CloudSyncService;
class ProgressBar;
class SecondaryButton;
class TextView;

// What one account row shows, derived from the service; the row is rebuilt only when it changes.
struct CloudAccountRowModel {
  CloudPlace place = CloudPlace::quvrel;
  bool available = false;
  bool signedIn = false;
  QString status;
  std::optional<double> quotaFill;  // used ÷ quota, when signed in with a known quota
  bool quotaNearlyFull = false;
  QString quotaText;
  bool operator==(const CloudAccountRowModel&) const = default;
};
CloudAccountRowModel cloudAccountRowModel(const UiText& texts, CloudSyncService& service, CloudPlace place);

// The cloud section of the settings: automatic sync, sync now and the last check, then one row
// per account (the makers' service, Google Drive, Dropbox) with its state, quota and action.
// Without a service it shows only its header.
class CloudSyncPanel : public QWidget {
  Q_OBJECT
 public:
  using ToggleRow = std::function<QWidget*(const QString& icon, const QString& label, bool ticked,
                                           std::function<void()> action, const QString& help)>;
  struct Hooks {
    CloudOAuthClients clients;
    // Connects a place's account; by default connectCloudPlace with the clients.
    std::function<QCoro::Task<bool>(CloudPlace)> connect;
    // Opens an address in the browser; by default openUrlInBrowser.
    std::function<void(const QUrl&)> openUrl;
  };
  CloudSyncPanel(UiText texts, QWidget* header, ToggleRow toggleRow, CloudSyncService* service, Hooks hooks,
                 QWidget* parent = nullptr);

  bool isBusy() const { return busy_; }
  const std::optional<CloudPlace>& connecting() const { return connecting_; }
  const std::optional<QString>& error() const { return error_; }
  const std::vector<CloudAccountRowModel>& rows() const { return rows_; }
  // The row's action button, its quota bar and status line, for the shown rows.
  SecondaryButton* rowButton(CloudPlace place) const;
  ProgressBar* quotaBar(CloudPlace place) const;
  SecondaryButton* syncNowButton() const { return syncNow_; }
  QWidget* toggleRow() const { return toggle_; }
  const QString& lastCheckText() const { return lastCheck_; }

  void syncNow();
  void connectPlace(CloudPlace place);
  void disconnectPlace(CloudPlace place);

 private:
  void refresh();
  void rebuild();
  QWidget* buildRow(const CloudAccountRowModel& row);

  UiText texts_;
  ToggleRow toggleRow_;
  QPointer<CloudSyncService> service_;
  Hooks hooks_;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* toggle_ = nullptr;
  SecondaryButton* syncNow_ = nullptr;
  std::vector<std::pair<CloudPlace, SecondaryButton*>> buttons_;
  std::vector<std::pair<CloudPlace, ProgressBar*>> bars_;
  bool busy_ = false;
  std::optional<CloudPlace> connecting_;
  std::optional<QString> error_;
  // What the content was last built from.
  struct Shown {
    bool automatic = true;
    QString lastCheck;
    std::vector<CloudAccountRowModel> rows;
    bool busy = false;
    std::optional<CloudPlace> connecting;
    std::optional<QString> error;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
  std::vector<CloudAccountRowModel> rows_;
  QString lastCheck_;
};

}  // namespace quvrel
