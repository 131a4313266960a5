#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/recent_projects.h"

namespace quvrel {

// The demo's title in a language ("The Little Fox and the Moon"); English for other codes.
QString demoTitle(const QString& languageCode);
// The projects folder, the title and ".qvx".
QString demoFilePath(const QString& languageCode);
// "renard-<code>.qvx", "en" for a language without its own demo.
QString demoAssetName(const QString& languageCode);

// Where the built demo projects are found: the application's resources first, then this folder
// (by default the "demo" folder beside the application library).
QString demoAssetFolder();
void setDemoAssetFolder(const QString& folder);
QByteArray readDemoAsset(const QString& languageCode);

// Copies the demo into the projects folder unless a file is already there (a demo the user
// changed stays as it is) and puts it first in the recent list. Answers its path.
QCoro::Task<QString> ensureDemoProject(QString languageCode, QString recentFile = {});
// The first start's step: once per user, never under the test mode.
QCoro::Task<> installDemoIfNeeded(QString languageCode, QString recentFile = {});

bool isDemoProjectPath(const QString& path);
// The demo copies the application wrote itself, by path.
QStringList installedDemoPaths();

// Removes the entry from the recent list. Deletes the file only when it is a demo copy that the
// application installed there, never a project of the user that shares a demo's title.
QCoro::Task<QList<RecentProject>> forgetRecentProject(QString path, QString recentFile = {});

}  // namespace quvrel
