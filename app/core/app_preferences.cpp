/*
 * Holds the user's preferences in memory and mirrors them to a JSON file. Loading reads the file
 * key by key, and each unusable value falls back without spoiling the others. A change goes
 * through preview, which sets the given fields, brings them into range and raises the revision,
 * and then, for update, through save, which queues the whole file. Reading and updating share the
 * same limits, so a value in effect now survives a restart unchanged. Listeners follow the
 * revision signal and read the values from the object.
 */
#include "core/app_preferences.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "core/error_report.h"
#include "core/paths.h"
#include "core/process_instance.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

// The only words accepted for bugReports and updates; any other, also one in different case,
// becomes "ask".
const QStringList& policies() {
  static const QStringList values{"ask", "always", "never"};
  return values;
}

bool acceptedAutosave(qint64 minutes) { return minutes == 0 || minutes == 1 || minutes == 5 || minutes == 10; }

QString policyOrAsk(const QString& value) { return policies().contains(value) ? value : QStringLiteral("ask"); }

// NaN would pass through std::clamp unchanged, so values that are not finite take the fallback.
// With the limits of handFirmness, 9.0 becomes 5.0, while NaN or infinity becomes 1.0.
double clampedHand(double value, double low, double high, double fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

// A missing key or a value of another type gives the fallback, but a number out of range goes to
// the nearest limit: a handCeiling of 0.05 reads as 0.1, not as the default 1.0.
double handOr(const OrderedJson& object, const char* key, double low, double high, double fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  return clampedHand(it->get<double>(), low, high, fallback);
}

// The rules the file is read by, also applied to every update so that what takes effect is what
// a restart reads back.
void bringIntoRange(Preferences& p) {
  // An interval outside the accepted set is not rounded to a near one: 3 minutes becomes 0.
  if (!acceptedAutosave(p.autosaveMinutes)) p.autosaveMinutes = 0;
  p.bugReports = policyOrAsk(p.bugReports);
  p.updates = policyOrAsk(p.updates);
  p.handFloor = clampedHand(p.handFloor, 0.0, 0.9, 0.0);
  p.handCeiling = clampedHand(p.handCeiling, 0.1, 1.0, 1.0);
  p.handFirmness = clampedHand(p.handFirmness, 0.2, 5.0, 1.0);
  p.handSteady = clampedHand(p.handSteady, 0.0, 1.0, 0.0);
  p.handTidy = clampedHand(p.handTidy, 0.0, 20.0, 0.0);
}

// The null that toJson writes for an unset folder comes back as no value here.
std::optional<QString> stringOrNull(const OrderedJson& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

// The two differ in what a missing key means: false for isTrue, true for notFalse. Each key must
// use the one that matches its default in Preferences.
bool isTrue(const OrderedJson& object, const char* key) { return jsonBoolOr(object, key, false); }
bool notFalse(const OrderedJson& object, const char* key) { return jsonBoolOr(object, key, true); }

}  // namespace

QString studioWindowKey(StudioWindow window) { return valueName(window); }

AppPreferences::AppPreferences(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

AppPreferences& AppPreferences::instance() {
  return ProcessInstance<AppPreferences>::get([] { return new AppPreferences(appSupportDir()); });
}

void AppPreferences::setInstance(AppPreferences* preferences) { ProcessInstance<AppPreferences>::set(preferences); }

QString AppPreferences::filePath() const { return joinPath(folder_, QStringLiteral("preferences.json")); }

QCoro::Task<> AppPreferences::load() {
  readOk_ = true;
  // The object may be destroyed while the read is awaited, so members are touched after it only
  // once this pointer has been checked.
  QPointer<AppPreferences> self(this);
  const QString path = filePath();
  try {
    QCoro::Task<StateFileJson> read = readStateJson(path);
    const StateFileJson content = co_await std::move(read);
    // A missing file is no error: the values and the revision stay as they are, and readOk_ stays
    // true.
    if (!self || !content.exists || !content.json.value.is_object()) co_return;
    // A value that cannot be read falls back alone; the rest of the file holds.
    applyFileContent(content.json.value);
    journalUnreadableNumbers(QStringLiteral("preferences"), path, content.json.unreadable,
                             QStringLiteral("its default is used"));
    raiseRevision();  // listeners that joined before the file was read see its values
  } catch (...) {
    if (!self) co_return;
    readOk_ = false;
    reportError(QStringLiteral("preferences"), std::current_exception());
  }
}

// Missing keys go back to their defaults rather than keeping the value in memory, except language,
// which keeps it. The revision is not raised here; load does that afterwards, so a direct caller
// gets no signal.
void AppPreferences::applyFileContent(const OrderedJson& o) {
  Preferences& p = values_;
  p.language = jsonStringOr(o, "language", p.language);
  p.reopenLast = isTrue(o, "reopenLast");
  p.confirmQuit = notFalse(o, "confirmQuit");
  p.hidden.clear();
  auto hidden = o.find("hidden");
  if (hidden != o.end() && hidden->is_array()) {
    // In the file's order, as they were hidden; unknown names and repeats are left out.
    for (const OrderedJson& v : *hidden) {
      if (!v.is_string()) continue;
      const QString name = toQString(v.get_ref<const std::string&>());
      for (StudioWindow w : enumValues<StudioWindow>())
        if (studioWindowKey(w) == name && !p.hidden.contains(w)) p.hidden.append(w);
    }
  }
  p.leftHanded = isTrue(o, "leftHanded");
  p.penOnly = isTrue(o, "penOnly");
  p.showTooltips = notFalse(o, "showTooltips");
  p.projectFolder = stringOrNull(o, "projectFolder");
  p.exportFolder = stringOrNull(o, "exportFolder");
  // Checked as a 64-bit number before it is narrowed: 4294967301 would turn into an accepted 5 if
  // it were cut to 32 bits first.
  const qint64 autosave = jsonIntegerOr(o, "autosaveMinutes", 0);
  p.autosaveMinutes = acceptedAutosave(autosave) ? int(autosave) : 0;
  p.bugReports = policyOrAsk(jsonStringOr(o, "bugReports", QStringLiteral("ask")));
  p.greeted = isTrue(o, "greeted");
  p.updates = policyOrAsk(jsonStringOr(o, "updates", QStringLiteral("ask")));
  p.updateSkipped = jsonStringOr(o, "updateSkipped", QString());
  p.demoOffered = isTrue(o, "demoOffered");
  p.handFloor = handOr(o, "handFloor", 0.0, 0.9, 0.0);
  p.handCeiling = handOr(o, "handCeiling", 0.1, 1.0, 1.0);
  p.handFirmness = handOr(o, "handFirmness", 0.2, 5.0, 1.0);
  p.handSteady = handOr(o, "handSteady", 0.0, 1.0, 0.0);
  p.handTidy = handOr(o, "handTidy", 0.0, 20.0, 0.0);
}

QFuture<void> AppPreferences::update(const PreferencesUpdate& change) {
  preview(change);
  return save();
}

// An empty optional means "keep", so the folders, which can themselves be unset, need separate
// clear flags.
void AppPreferences::preview(const PreferencesUpdate& c) {
  Preferences& p = values_;
  const auto set = [](auto& field, const auto& value) {
    if (value) field = *value;
  };
  set(p.language, c.language);
  set(p.reopenLast, c.reopenLast);
  set(p.confirmQuit, c.confirmQuit);
  set(p.leftHanded, c.leftHanded);
  set(p.penOnly, c.penOnly);
  set(p.showTooltips, c.showTooltips);
  // Clearing comes before setting, so a change that carries both the flag and a new folder ends
  // with the new folder.
  if (c.clearProjectFolder) p.projectFolder.reset();
  if (c.projectFolder) p.projectFolder = *c.projectFolder;
  if (c.clearExportFolder) p.exportFolder.reset();
  if (c.exportFolder) p.exportFolder = *c.exportFolder;
  set(p.autosaveMinutes, c.autosaveMinutes);
  set(p.bugReports, c.bugReports);
  set(p.greeted, c.greeted);
  set(p.updates, c.updates);
  set(p.updateSkipped, c.updateSkipped);
  set(p.demoOffered, c.demoOffered);
  set(p.handFloor, c.handFloor);
  set(p.handCeiling, c.handCeiling);
  set(p.handFirmness, c.handFirmness);
  set(p.handSteady, c.handSteady);
  set(p.handTidy, c.handTidy);
  if (c.window) {
    const auto [window, show] = *c.window;
    // A set: hiding a hidden window again keeps its place in the order.
    if (show)
      p.hidden.removeAll(window);
    else if (!p.hidden.contains(window))
      p.hidden.append(window);
  }
  // Must come before the signal, so that listeners never see a value the file would not give back.
  bringIntoRange(p);
  raiseRevision();
}

// The four kept fields record what the user has already been shown or has decided about updates.
// Everything else returns to its default, including the list of hidden windows, which becomes
// empty.
QFuture<void> AppPreferences::reset() {
  Preferences fresh;
  fresh.greeted = values_.greeted;
  fresh.updates = values_.updates;
  fresh.updateSkipped = values_.updateSkipped;
  fresh.demoOffered = values_.demoOffered;
  values_ = fresh;
  raiseRevision();
  return save();
}

// The JSON is built during the call, so the queued write holds the values of this moment. A write
// can fail after the object is gone, hence the guarded pointer in the failure handler.
QFuture<void> AppPreferences::save() {
  return queueStateWrite(filePath(), compactJson(toJson()),
                         reportStateWriteFailure(QStringLiteral("preferences"), [self = QPointer<AppPreferences>(this)](const QString& text) {
                           if (self) Q_EMIT self->writeFailed(text);
                         }));
}

// Raised on every preview, update and reset, even if no value differs, so listeners that do costly
// work should compare values themselves.
void AppPreferences::raiseRevision() {
  ++revision_;
  Q_EMIT revisionChanged(revision_);
}

OrderedJson AppPreferences::toJson() const { return toJson(values_); }

// The keys must match those applyFileContent reads; a field added to only one of the two is lost
// at the next restart.
OrderedJson AppPreferences::toJson(const Preferences& p) {
  OrderedJson o = OrderedJson::object();
  o["language"] = toStdString(p.language);
  o["reopenLast"] = p.reopenLast;
  o["confirmQuit"] = p.confirmQuit;
  OrderedJson hidden = OrderedJson::array();
  for (StudioWindow w : p.hidden) hidden.push_back(toStdString(studioWindowKey(w)));
  o["hidden"] = hidden;
  o["leftHanded"] = p.leftHanded;
  o["penOnly"] = p.penOnly;
  o["showTooltips"] = p.showTooltips;
  o["projectFolder"] = p.projectFolder ? OrderedJson(toStdString(*p.projectFolder)) : OrderedJson(nullptr);
  o["exportFolder"] = p.exportFolder ? OrderedJson(toStdString(*p.exportFolder)) : OrderedJson(nullptr);
  o["autosaveMinutes"] = p.autosaveMinutes;
  o["bugReports"] = toStdString(p.bugReports);
  o["greeted"] = p.greeted;
  o["updates"] = toStdString(p.updates);
  o["updateSkipped"] = toStdString(p.updateSkipped);
  o["demoOffered"] = p.demoOffered;
  o["handFloor"] = p.handFloor;
  o["handCeiling"] = p.handCeiling;
  o["handFirmness"] = p.handFirmness;
  o["handSteady"] = p.handSteady;
  o["handTidy"] = p.handTidy;
  return o;
}

QCoro::Task<> loadPreferences() { return AppPreferences::instance().load(); }
QFuture<void> updatePreferences(const PreferencesUpdate& change) { return AppPreferences::instance().update(change); }
QFuture<void> resetPreferences() { return AppPreferences::instance().reset(); }
QFuture<void> savePreferences() { return AppPreferences::instance().save(); }
OrderedJson preferencesToJson() { return AppPreferences::instance().toJson(); }

}  // namespace quvrel
