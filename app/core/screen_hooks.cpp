/*
 * Helpers behind several screens: a delayed save, an orientation choice, a filter over the recent
 * projects, a gathering of page records and a colour conversion. They share no state; only the
 * delayed save keeps anything between calls.
 */
#include "core/screen_hooks.h"

#include <QPointer>

#include "bridge/engine_calls.h"
#include "base/async.h"
#include "core/paths.h"

namespace quvrel {

TimedSave::TimedSave(std::function<QCoro::Task<>()> save, QObject* parent)
    : QObject(parent), save_(std::move(save)), timer_() {}

void TimedSave::restart() {
  // The guarded pointer makes a timeout that comes after this object's end do nothing.
  QPointer<TimedSave> self(this);
  timer_.start(kPause, [self] {
    if (self && self->save_) startDetachedCall(self->save_);
  });
}

bool customSizeLandscape(const QString& widthText, const QString& heightText, bool current) {
  bool widthRead = false, heightRead = false;
  // This conversion uses the C locale whatever the user's language: "21.5" reads, while "21,5"
  // does not and leaves the orientation as it is.
  const double width = widthText.trimmed().toDouble(&widthRead);
  const double height = heightText.trimmed().toDouble(&heightRead);
  if (!widthRead || !heightRead || width == height) return current;
  return width > height;
}

QList<RecentProject> castImportSources(const QList<RecentProject>& recent, const QString& openProjectPath) {
  QList<RecentProject> sources;
  for (const RecentProject& entry : recent)
    if (!samePath(entry.path, openProjectPath)) sources.append(entry);
  return sources;
}

QCoro::Task<QHash<QString, NamedIdEntry>> storyPageRecords(ProjectHandle project, QList<quint64> pageIds) {
  QHash<QString, NamedIdEntry> records;
  for (const quint64 page : pageIds) {
    try {
      auto reading = engineLetteredLinesOfPage(project, page);
      const QList<NamedIdEntry> entries = co_await std::move(reading);
      for (const NamedIdEntry& entry : entries) records.insert(entry.key, entry);
    } catch (...) {
      // One page that cannot be read leaves the others.
    }
  }
  co_return records;
}

PickerHsv pickerHsv(const QColor& colour, double previousHue) {
  float h = 0, s = 0, v = 0;
  colour.toHsv().getHsvF(&h, &s, &v);
  const bool keepsHue = s == 0 || v == 0;
  // Qt reports a hue of -1 for colours without one, so negatives are raised to 0. The fraction
  // then becomes degrees: 0.5 gives 180.
  return {keepsHue ? previousHue : std::max(0.0, double(h)) * 360.0, double(s), double(v)};
}

}  // namespace quvrel
