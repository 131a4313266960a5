#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

#include "bridge/opaque_handle.h"
#include "core/ui_text.h"

namespace quvrel {

class ToggleChip;
class TextView;

// The stored name of the place that keeps a project on this computer only.
inline const QString localCloudPlace = QStringLiteral("local");

// One place the picker offers, by its stored name ("local", "quvrel", "gdrive", "dropbox").
struct CloudPlaceOffer {
  enum class Access {
    ready,        // chosen at once
    signInFirst,  // the makers' service: signed in from the settings, never from the picker
    connect,      // an account connected from the picker, then chosen
  };
  QString place;
  Access access = Access::ready;
  bool operator==(const CloudPlaceOffer&) const = default;
};

// What the place picker and the creation dialogs ask of the cloud. The cloud side installs one
// with setCloudPlaces once its service runs; until then only this computer is offered.
class CloudPlaces {
 public:
  virtual ~CloudPlaces() = default;
  // Every place that can be chosen now, this computer first.
  virtual std::vector<CloudPlaceOffer> offers() const = 0;
  // Connects the account of a place; true when it is now connected.
  virtual QCoro::Task<bool> connect(QString place) = 0;
  // Ties a project just created to a place.
  virtual QCoro::Task<> linkProject(ProjectHandle project, QString place) = 0;
};

// Told when what the installed places offer may have changed (an account connected, a service
// started); every picker shown then builds its chips again.
class CloudPlacesNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void changed();
};
CloudPlacesNotifier& cloudPlacesNotifier();

CloudPlaces* cloudPlaces();
void setCloudPlaces(CloudPlaces* places);
// The offers of the installed places, or this computer alone.
std::vector<CloudPlaceOffer> cloudPlaceOffers();
// After a creation: ties the project to the place unless it is this computer; a failure is
// journalled under "cloud.setPlace" and never passed on.
QCoro::Task<> linkNewProject(ProjectHandle project, QString place);

// The chips of the places (the text of "cloud_place_" + the stored name), the chosen one
// selected; a place whose account must first be connected connects it, showing
// "cloud_connecting" meanwhile and "cloud_connect_failed" under the chips when it fails.
class CloudPlacePicker : public QWidget {
  Q_OBJECT
 public:
  CloudPlacePicker(UiText texts, QString value, std::function<void(const QString&)> onChanged,
                   QWidget* parent = nullptr);
  const QString& value() const { return value_; }
  void setValue(const QString& place);
  ToggleChip* chip(const QString& place) const;
  const std::optional<QString>& error() const { return error_; }

 private:
  void rebuild();
  void tap(const CloudPlaceOffer& offer);
  UiText texts_;
  QString value_;
  std::function<void(const QString&)> onChanged_;
  std::optional<QString> connecting_;
  std::optional<QString> error_;
  std::vector<CloudPlaceOffer> shown_;
  QWidget* chips_ = nullptr;
  std::vector<std::pair<QString, ToggleChip*>> chipList_;
  TextView* errorLine_ = nullptr;
};

}  // namespace quvrel
