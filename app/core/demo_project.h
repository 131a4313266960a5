#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <vector>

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

// One step of putting a demo copy in place. The steps run in order, and a stop after any of them
// (a crash, a kill, a full disk) leaves no copy under its own name without its record in
// "demo.json", so that forgetting the copy later still deletes it.
struct DemoInstallStep {
  const char* name;
  std::function<void()> run;
};
// Writes the bytes under a temporary name beside the path, records the path as a demo copy the
// application made, then gives the copy its own name (never over a file already there).
std::vector<DemoInstallStep> demoInstallSteps(const QString& path, const QByteArray& bytes);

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
