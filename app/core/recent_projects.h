#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/json_io.h"

namespace quvrel {

inline constexpr int recentProjectLimit = 12;

// One entry of the recent-projects list; the path is its identity.
struct RecentProject {
  QString path;
  QString title;
  int pages = 0;  // pages without the cover
  double widthMm = 210;
  double heightMm = 297;
  QDateTime opened;  // local time
  bool drawing = false;

  // Nothing for an element that is not an object, has no string "path" or an "opened" outside
  // the range of a date; other bad values take their defaults.
  static std::optional<RecentProject> fromJson(const OrderedJson& element);
  OrderedJson toJson() const;
  bool operator==(const RecentProject&) const = default;
};

QString recentProjectsFile(const QString& folder);
QString recentProjectsFile();

// All operations on one file run one after another, so two updates started together both
// survive. Failures are reported under "recentProjects"; none reaches the caller.
QCoro::Task<QList<RecentProject>> loadRecentProjects(QString file);
QCoro::Task<> saveRecentProjects(QString file, QList<RecentProject> list);
// Puts the project first (opened now), drops older entries of the same path, keeps twelve.
QCoro::Task<QList<RecentProject>> updateRecentProjects(QString file, RecentProject entry);
QCoro::Task<QList<RecentProject>> removeRecentProject(QString file, QString projectPath);

QCoro::Task<QList<RecentProject>> loadRecentProjects();
QCoro::Task<QList<RecentProject>> updateRecentProjects(RecentProject entry);
QCoro::Task<QList<RecentProject>> removeRecentProject(QString projectPath);

}  // namespace quvrel
