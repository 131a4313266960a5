#pragma once

#include <QDateTime>
#include <QString>

#include "bridge/engine_records.h"
#include "core/recent_projects.h"

namespace quvrel {

inline constexpr int projectFileNameLimit = 80;

// The engine's project extension without the dot ("qvx").
QString projectExtension();

// The suggested file name of a project: forbidden and control characters removed, white space
// folded, trailing dots and blanks dropped, at most 80 characters cut on whole characters, a
// reserved device name prefixed with "_", then "." and the extension. Empty gives "Quvrel".
QString sanitiseFileName(const QString& title, const QString& extension);
QString sanitiseFileName(const QString& title);

// The path itself when nothing exists there, else the first free "name (n).ext" from n = 2.
QString uniqueProjectPath(const QString& path);

// The preference "projectFolder", else the Documents folder's "Quvrel" (the application-support
// folder's when the Documents folder is not available). Not created here.
QString projectsFolder();

// The path with "." and the extension appended unless it already ends with them (any case).
QString withProjectExtension(const QString& path, const QString& extension);

// The last part of a path split at "/" and "\".
QString fileNameOfPath(const QString& path);

// "quvrel-2024-06-10T14-03-27-123.png" for a local time (microseconds only when not zero).
QString sheetPngFileName(const QDateTime& local, int microsecond = 0);

// "opened drawing Fox.qvx (1 pages)": pages count the cover.
QString projectLogLine(const QString& event, const ProjectInfo& info);

// The recent-list entry of a project, opened now.
RecentProject recentEntryFor(const ProjectInfo& info);

}  // namespace quvrel
