#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/recent_projects.h"
#include "base/clock.h"

namespace quvrel {

// A save that waits for a pause in the typing: each restart moves it to 900 ms after the latest
// one, and then it runs once. The cast and story screens save their edits through it (with the
// document controller's save).
class TimedSave : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPause{900};
  explicit TimedSave(std::function<QCoro::Task<>()> save, QObject* parent = nullptr);
  void restart();
  void cancel() { timer_.stop(); }
  bool pending() const { return timer_.isActive(); }

 private:
  std::function<QCoro::Task<>()> save_;
  SingleShotTimer timer_;
};

// The new-drawing dialog's orientation while a custom size is typed: landscape when both fields
// read as numbers and differ (wider than high); unchanged when they are equal or one does not read.
bool customSizeLandscape(const QString& widthText, const QString& heightText, bool current);

// The albums the cast import offers: every recent project but the open one, in the list's order.
QList<RecentProject> castImportSources(const QList<RecentProject>& recent, const QString& openProjectPath);

// The story screen's records of the project's pages, by key text: a later record replaces an
// earlier one with the same key, and a page whose records cannot be read is passed over.
QCoro::Task<QHash<QString, NamedIdEntry>> storyPageRecords(ProjectHandle project, QList<quint64> pageIds);

// What the colour picker shows for a colour: its saturation and value, and its hue, except for
// greys and black (saturation or value zero), which keep the hue chosen before.
struct PickerHsv {
  double hue = 0;  // degrees, 0 to 360
  double saturation = 0;
  double value = 0;
  bool operator==(const PickerHsv&) const = default;
};
PickerHsv pickerHsv(const QColor& colour, double previousHue);

}  // namespace quvrel
