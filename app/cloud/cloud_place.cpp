#include "cloud/cloud_place.h"

#include <array>

namespace quvrel {

namespace {
constexpr std::array<CloudPlace, 4> kPlaces = {CloudPlace::local, CloudPlace::quvrel, CloudPlace::gdrive,
                                               CloudPlace::dropbox};
}

QString cloudPlaceName(CloudPlace place) {
  switch (place) {
    case CloudPlace::local: return QStringLiteral("local");
    case CloudPlace::quvrel: return QStringLiteral("quvrel");
    case CloudPlace::gdrive: return QStringLiteral("gdrive");
    case CloudPlace::dropbox: return QStringLiteral("dropbox");
  }
  return QStringLiteral("local");
}

CloudPlace cloudPlaceFromName(const QString& name) {
  for (CloudPlace place : kPlaces)
    if (cloudPlaceName(place) == name) return place;
  return CloudPlace::local;
}

}  // namespace quvrel
