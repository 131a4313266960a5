/*
 * Puts sync state into the user's words, icons and sizes. Text keys are built from stored names,
 * so a new place, status or listed error needs a matching text. The size functions share one
 * number format, which sets the decimal sign by language.
 */
#include "cloud/cloud_texts.h"

#include <cmath>

#include "cloud/cloud_sync_service.h"
#include "kit/app_palette.h"

namespace quvrel {

QString cloudPlaceLabel(const UiText& texts, CloudPlace place) {
  return texts.text(QStringLiteral("cloud_place_") + cloudPlaceName(place));
}

CloudStatusIcon cloudStatusIcon(SyncStatus status) {
  const AppPalette& palette = AppPalette::current();
  switch (status) {
    case SyncStatus::synced: return {QStringLiteral("nuage"), palette.success};
    case SyncStatus::pending: return {QStringLiteral("synchro"), palette.muted};
    case SyncStatus::syncing: return {QStringLiteral("nuageHaut"), palette.accentStrong};
    case SyncStatus::conflict: return {QStringLiteral("alerte"), palette.warning};
    case SyncStatus::error: return {QStringLiteral("alerte"), palette.danger};
    case SyncStatus::offline: return {QStringLiteral("nuageOff"), palette.muted};
  }
  return {QStringLiteral("nuageOff"), palette.muted};
}

QString cloudStatusText(const UiText& texts, const CloudProjectEntry& entry, SyncStatus status) {
  const QString error = entry.error.value_or(QString());
  // The status comes from the caller and may differ from the entry's own. Only listed errors get
  // their own text, "quota" giving "cloud_error_quota"; others, "tooMany" among them, give
  // "cloud_error_other".
  if (status == SyncStatus::error || (status == SyncStatus::offline && error == QStringLiteral("tooMany"))) {
    static const char* const known[] = {"quota", "disabled", "missing", "trashed", "unauthorized", "notConnected"};
    for (const char* name : known)
      if (error == QLatin1String(name)) return texts.text(QStringLiteral("cloud_error_") + error);
    return texts.text(QStringLiteral("cloud_error_other"));
  }
  return texts.text(QStringLiteral("cloud_status_") + syncStatusName(status));
}

CloudPlace cloudPlaceOf(CloudSyncService* service, const QString& path) {
  const CloudProjectEntry* entry = service ? service->findProject(path) : nullptr;
  return entry ? cloudPlaceFromName(entry->place) : CloudPlace::local;
}

QString formatCloudNumber(const UiText& texts, double x) {
  // For example 12.4 gives "12", 3 gives "3" and 3.14 gives "3.1", or "3,1" in French.
  QString text = x >= 10 || x == std::floor(x) ? QString::number(std::round(x), 'f', 0) : QString::number(x, 'f', 1);
  if (texts.language() != QStringLiteral("en")) text.replace(u'.', u',');
  return text;
}

QString cloudSizeText(const UiText& texts, qint64 bytes) {
  // 1048576 is 1024 times 1024. So 1610612736 bytes are 1536 MB, which is past 1024 and shown as
  // 1.5 GB.
  const double x = double(bytes) / 1048576.0;
  if (x >= 1024) return texts.text(QStringLiteral("cloud_gb"), {{QStringLiteral("n"), formatCloudNumber(texts, x / 1024)}});
  return texts.text(QStringLiteral("cloud_mb"), {{QStringLiteral("n"), formatCloudNumber(texts, x >= 10 ? std::round(x) : x)}});
}

// A quota of 0 or less never counts as nearly full. The comparison is strict: 90 of 100 is not
// nearly full, 91 is.
bool cloudQuotaNearlyFull(qint64 usedBytes, qint64 quotaBytes) {
  return quotaBytes > 0 && double(usedBytes) > 0.9 * double(quotaBytes);
}

}  // namespace quvrel
