#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

#include "base/enum_names.h"
#include "core/json_io.h"

namespace quvrel {

// The floating windows of the drawing workspace whose visibility the preferences keep.
QUVREL_ENUM(StudioWindow, "StudioWindow", brushes, colors, puck, zoom, map)

// The user's preferences, as read from and written to "preferences.json".
struct Preferences {
  QString language = QStringLiteral("system");
  bool reopenLast = false;
  bool confirmQuit = true;
  QList<StudioWindow> hidden;  // in the order the windows were hidden
  bool leftHanded = false;
  bool penOnly = false;
  bool showTooltips = true;
  std::optional<QString> projectFolder{};
  std::optional<QString> exportFolder{};
  int autosaveMinutes = 0;
  QString bugReports = QStringLiteral("ask");
  bool greeted = false;
  QString updates = QStringLiteral("ask");
  QString updateSkipped;
  bool demoOffered = false;
  double handFloor = 0.0;
  double handCeiling = 1.0;
  double handFirmness = 1.0;
  double handSteady = 0.0;
  double handTidy = 0.0;

  bool operator==(const Preferences&) const = default;
};

// A change of the preferences: every value given is set, the others are kept.
struct PreferencesUpdate {
  std::optional<QString> language{};
  std::optional<bool> reopenLast{};
  std::optional<bool> confirmQuit{};
  std::optional<bool> leftHanded{};
  std::optional<bool> penOnly{};
  std::optional<bool> showTooltips{};
  std::optional<QString> projectFolder{};
  std::optional<QString> exportFolder{};
  bool clearProjectFolder = false;  // applied before projectFolder
  bool clearExportFolder = false;
  std::optional<int> autosaveMinutes{};
  std::optional<QString> bugReports{};
  std::optional<bool> greeted{};
  std::optional<QString> updates{};
  std::optional<QString> updateSkipped{};
  std::optional<bool> demoOffered{};
  std::optional<double> handFloor{};
  std::optional<double> handCeiling{};
  std::optional<double> handFirmness{};
  std::optional<double> handSteady{};
  std::optional<double> handTidy{};
  // A studio window and whether it is to be shown (true) or hidden (false).
  std::optional<std::pair<StudioWindow, bool>> window{};
};

// The stored word of a studio window in "hidden".
QString studioWindowKey(StudioWindow window);

// The preferences of the process. Every change takes effect in memory at once, raises revision
// and is written in the background: whole file, through "preferences.json.saving" renamed over
// the target, writes of the file one after another.
class AppPreferences : public QObject {
  Q_OBJECT
 public:
  explicit AppPreferences(QString folder, QObject* parent = nullptr);

  static AppPreferences& instance();
  static void setInstance(AppPreferences* preferences);

  QString filePath() const;
  const Preferences& values() const { return values_; }
  bool readOk() const { return readOk_; }
  int revision() const { return revision_; }

  // Reads the file tolerantly; never fails. A broken file is reported under "preferences".
  QCoro::Task<> load();
  void applyFileContent(const OrderedJson& object);

  // Values out of range are brought into range, as a restart would read them.
  QFuture<void> update(const PreferencesUpdate& change);
  // The same change in memory only, for values that follow a drag: the file keeps what it had
  // until the next write, which carries them.
  void preview(const PreferencesUpdate& change);
  // Restores the defaults, keeping greeted, updates, updateSkipped and demoOffered.
  QFuture<void> reset();
  QFuture<void> save();

  OrderedJson toJson() const;
  static OrderedJson toJson(const Preferences& values);

 Q_SIGNALS:
  void revisionChanged(int revision);
  // A write of the file failed (already journalled); the values stay in memory. On the UI thread.
  void writeFailed(const QString& errorText);

 private:
  void raiseRevision();

  QString folder_;
  Preferences values_;
  bool readOk_ = true;
  int revision_ = 0;
};

// The process's preferences, by the names the screens use.
QCoro::Task<> loadPreferences();
QFuture<void> updatePreferences(const PreferencesUpdate& change);
QFuture<void> resetPreferences();
QFuture<void> savePreferences();
OrderedJson preferencesToJson();

}  // namespace quvrel
