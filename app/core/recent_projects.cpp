/*
 * Keeps the list of recently opened projects as a JSON array in one file. Each load, save, update
 * and removal runs as a job on one shared queue while the caller awaits the job's future, so the
 * disk work happens on the queue's worker thread. The jobs build on two blocking helpers, one
 * reading and one writing the whole list, which report their own failures instead of throwing; a
 * failed read therefore gives an empty list. Updates and removals match entries by a key made from
 * the path, not by the path's text.
 */
#include "core/recent_projects.h"

#include <QSet>

#include <cmath>
#include <limits>

#include "base/async.h"
#include "core/atomic_file.h"
#include "base/clock.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/paths.h"
#include "core/serial_queue.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

// Milliseconds on either side of the epoch: 100,000,000 days of 86,400,000 ms. This is well inside
// qint64, so the conversion in fromJson cannot overflow.
constexpr double kDateRangeMs = 8640000000000000.0;

// Created on first use and never deleted, so no destructor joins the worker thread while static
// objects are torn down. There is one queue for all files: jobs on different files wait for each
// other too.
SerialQueue& recentQueue() {
  static SerialQueue* queue = new SerialQueue;
  return *queue;
}

// The index of the list's element that a JSON pointer into the list names.
std::optional<qsizetype> elementOf(const std::string& pointer) {
  // The search starts at 1 to pass the leading slash: for "/3/pages" it stops at 2 and the text
  // between is "3"; for "/12" it finds nothing and the rest, "12", is taken.
  const std::string::size_type end = pointer.find('/', 1);
  bool ok = false;
  const qsizetype index = QString::fromStdString(pointer.substr(1, end == std::string::npos ? end : end - 1)).toLongLong(&ok);
  return ok ? std::optional<qsizetype>(index) : std::nullopt;
}

QList<RecentProject> loadNow(const QString& file) {
  try {
    const StateFileJson content = readStateJsonNow(file);
    // A file that does not exist, or whose top level is not an array, counts as an empty list and
    // is not reported.
    if (!content.exists || !content.json.value.is_array()) return {};
    // An entry holding a number that cannot be read is left out alone.
    QSet<qsizetype> spoiled;
    for (const UnreadableNumber& n : content.json.unreadable)
      if (const auto index = elementOf(n.pointer)) spoiled.insert(*index);
    journalUnreadableNumbers(QStringLiteral("recentProjects"), file, content.json.unreadable,
                             QStringLiteral("its entry is left out"));
    QList<RecentProject> list;
    qsizetype index = 0;
    for (const OrderedJson& element : content.json.value) {
      // The index advances for skipped elements as well, because it has to stay the position in
      // the file that the pointers name. With "/1/pages" unreadable, only the second element is
      // left out.
      if (!spoiled.contains(index++))
        if (auto entry = RecentProject::fromJson(element)) list.append(*entry);
    }
    return list;
  } catch (...) {
    reportError(QStringLiteral("recentProjects"), std::current_exception());
    return {};
  }
}

void saveNow(const QString& file, const QList<RecentProject>& list) {
  try {
    OrderedJson array = OrderedJson::array();
    for (const RecentProject& p : list) array.push_back(p.toJson());
    // Called while the old content is still in place; the next line replaces it.
    keepUnreadableAside(file);
    writeFileAtomically(file, compactJson(array));
  } catch (...) {
    reportError(QStringLiteral("recentProjects"), std::current_exception());
  }
}

// Drops every entry with the same key, not just the first, and keeps the order of the others.
QList<RecentProject> withoutPath(const QList<RecentProject>& list, const QString& path) {
  const QString key = pathIdentityKey(path);
  QList<RecentProject> kept;
  for (const RecentProject& p : list)
    if (pathIdentityKey(p.path) != key) kept.append(p);
  return kept;
}

}  // namespace

std::optional<RecentProject> RecentProject::fromJson(const OrderedJson& e) {
  if (!e.is_object()) return std::nullopt;
  auto path = e.find("path");
  if (path == e.end() || !path->is_string()) return std::nullopt;
  RecentProject p;
  p.path = toQString(path->get_ref<const std::string&>());
  p.title = jsonStringOr(e, "title", QString());
  const double pages = jsonNumberOr(e, "pages", 0);
  // Clamped before the cast, since converting a double outside int's range is undefined: 3.9
  // becomes 3, and 1e12 becomes 2147483647.
  p.pages = int(std::trunc(std::clamp(pages, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()))));
  p.widthMm = jsonNumberOr(e, "widthMm", 210);
  p.heightMm = jsonNumberOr(e, "heightMm", 297);
  // The range test below is written as a negated "<=" so that a NaN, for which each comparison is
  // false, is refused as well.
  const double opened = std::trunc(jsonNumberOr(e, "opened", 0));
  // Out of a date's range: this element alone is dropped.
  if (!(std::abs(opened) <= kDateRangeMs)) return std::nullopt;
  p.opened = QDateTime::fromMSecsSinceEpoch(qint64(opened), Qt::UTC).toLocalTime();
  p.drawing = jsonStringOr(e, "kind", QString()) == QLatin1String("drawing");
  return p;
}

OrderedJson RecentProject::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["path"] = toStdString(path);
  o["title"] = toStdString(title);
  o["pages"] = pages;
  o["widthMm"] = widthMm;
  o["heightMm"] = heightMm;
  // An invalid date is written as 0, which reads back as the epoch, a valid date.
  o["opened"] = opened.isValid() ? opened.toMSecsSinceEpoch() : qint64(0);
  // Written for drawings alone; fromJson reads an entry without "kind" as not a drawing.
  if (drawing) o["kind"] = "drawing";
  return o;
}

QString recentProjectsFile(const QString& folder) { return joinPath(folder, QStringLiteral("recent_projects.json")); }
QString recentProjectsFile() { return recentProjectsFile(appSupportDir()); }

// Futures and tasks are held in locals before they are awaited: this compiler destroys
// temporaries inside a co_await expression twice, and lambdas that own strings must not be among
// them.
QCoro::Task<QList<RecentProject>> loadRecentProjects(QString file) {
  // The job copies the path because it runs on the worker thread.
  QFuture<QList<RecentProject>> job = recentQueue().run([file] { return loadNow(file); });
  QList<RecentProject> list = co_await job;
  co_return list;
}

QCoro::Task<> saveRecentProjects(QString file, QList<RecentProject> list) {
  QFuture<void> job = recentQueue().run([file, list] { saveNow(file, list); });
  co_await job;
}

QCoro::Task<QList<RecentProject>> updateRecentProjects(QString file, RecentProject entry) {
  // Replaces whatever time the caller set, and is taken before the job is queued, so waiting in
  // the queue does not shift it.
  entry.opened = appClock().nowLocal();
  // Load, change and save run as one job of the file's queue: no other update slips between.
  QFuture<QList<RecentProject>> job = recentQueue().run([file, entry] {
    QList<RecentProject> list = withoutPath(loadNow(file), entry.path);
    list.prepend(entry);
    // With twelve other entries the list has just grown to thirteen, and the last one goes. When
    // the project was already among the twelve, nothing is cut.
    if (list.size() > recentProjectLimit) list.resize(recentProjectLimit);
    saveNow(file, list);
    // Returned even when the write failed, since saveNow only reports that.
    return list;
  });
  QList<RecentProject> list = co_await job;
  co_return list;
}

QCoro::Task<QList<RecentProject>> removeRecentProject(QString file, QString projectPath) {
  QFuture<QList<RecentProject>> job = recentQueue().run([file, projectPath] {
    QList<RecentProject> list = withoutPath(loadNow(file), projectPath);
    saveNow(file, list);
    return list;
  });
  QList<RecentProject> list = co_await job;
  co_return list;
}

QCoro::Task<QList<RecentProject>> loadRecentProjects() { return loadRecentProjects(recentProjectsFile()); }
QCoro::Task<QList<RecentProject>> updateRecentProjects(RecentProject entry) {
  return updateRecentProjects(recentProjectsFile(), std::move(entry));
}
QCoro::Task<QList<RecentProject>> removeRecentProject(QString projectPath) {
  return removeRecentProject(recentProjectsFile(), std::move(projectPath));
}

}  // namespace quvrel
