#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include "cloud/cloud_place.h"
#include "cloud/cloud_sync_state.h"
#include "core/ui_text.h"

namespace quvrel {

class CloudSyncService;

// The place's name for the user: the text of "cloud_place_" + its stored name.
QString cloudPlaceLabel(const UiText& texts, CloudPlace place);

struct CloudStatusIcon {
  QString icon;
  QColor colour;
  bool operator==(const CloudStatusIcon&) const = default;
};
// The status's icon in the current palette's colour.
CloudStatusIcon cloudStatusIcon(SyncStatus status);

// The status in words; an error (and an offline entry stopped by too many requests) says why.
QString cloudStatusText(const UiText& texts, const CloudProjectEntry& entry, SyncStatus status);

// The place of the project at path; this computer when it is not linked or there is no service.
CloudPlace cloudPlaceOf(CloudSyncService* service, const QString& path);

// A number for a size: whole from 10 up or without a fraction, else one decimal, written with a
// decimal comma in every language but English.
QString formatCloudNumber(const UiText& texts, double x);
// A size in MB ("cloud_mb"), or in GB ("cloud_gb") from 1024 MB up.
QString cloudSizeText(const UiText& texts, qint64 bytes);

// A quota drawn as nearly full: more than nine tenths used.
bool cloudQuotaNearlyFull(qint64 usedBytes, qint64 quotaBytes);

}  // namespace quvrel
