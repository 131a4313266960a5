/*
 * Puts a demo project in the user's projects folder, lists it among the recent projects, and later
 * deletes it only if this code recorded it as its own copy. The language code picks a title, which
 * names the file, and a ready-made asset, whose bytes are copied when no file stands at that path
 * yet. The record in demo.json links the two halves: installing adds the path there before the
 * copy gets its final name, and forgetting looks the path up there before deleting. A failure
 * while offering or deleting the demo is reported and the rest of the flow goes on.
 */
#include "core/demo_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "base/async.h"
#include "core/atomic_file.h"
#include "core/demo_titles.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/json_io.h"
#include "core/paths.h"
#include "core/project_files.h"

namespace quvrel {

namespace {

// The match is exact: "fr" stays "fr", while "fr-CA" or "FR" falls back to "en". Callers count on
// getting a code that the table holds.
QString knownCode(const QString& code) {
  for (const DemoTitleEntry& t : kDemoTitles)
    if (code == QLatin1String(t.code)) return code;
  return QStringLiteral("en");
}

QString& assetFolderOverride() {
  static QString folder;
  return folder;
}

// dladdr finds the loaded binary that contains this very function, so the folder follows the
// library wherever it was loaded from. The working directory serves only when that lookup fails.
QString libraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname)
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  return QDir::currentPath();
}

// Remembers which files the application wrote as demo copies, so that forgetting one never
// deletes a user's own project of the same name.
QString installRecordFile() { return joinPath(appSupportDir(), QStringLiteral("demo.json")); }

void recordInstalledDemo(const QString& path) {
  OrderedJson record = readJsonObjectFileOrEmpty(installRecordFile());
  OrderedJson paths = record.contains("installed") && record["installed"].is_array() ? record["installed"] : OrderedJson::array();
  // A path already recorded is not added again, so repeating an installation that stopped half way
  // leaves no duplicate.
  for (const auto& known : paths)
    if (known.is_string() && samePath(toQString(known.get<std::string>()), path)) return;
  paths.push_back(toStdString(path));
  record["installed"] = paths;
  writeFileAtomically(installRecordFile(), compactJson(record));
}

void forgetInstalledDemo(const QString& path) {
  OrderedJson record = readJsonObjectFileOrEmpty(installRecordFile());
  if (!record.contains("installed") || !record["installed"].is_array()) return;
  OrderedJson kept = OrderedJson::array();
  // Only string entries naming this path are dropped; anything else in the list is written back as
  // it was found.
  for (const auto& known : record["installed"])
    if (!(known.is_string() && samePath(toQString(known.get<std::string>()), path))) kept.push_back(known);
  record["installed"] = kept;
  writeFileAtomically(installRecordFile(), compactJson(record));
}

}  // namespace

QString demoTitle(const QString& languageCode) {
  const QString code = knownCode(languageCode);
  for (const DemoTitleEntry& t : kDemoTitles)
    if (code == QLatin1String(t.code)) return QString::fromUtf8(t.title);
  return {};
}

QString demoFilePath(const QString& languageCode) {
  return joinPath(projectsFolder(), demoTitle(languageCode) + QStringLiteral(".qvx"));
}

QString demoAssetName(const QString& languageCode) {
  return QStringLiteral("renard-") + knownCode(languageCode) + QStringLiteral(".qvx");
}

QString demoAssetFolder() {
  const QString& chosen = assetFolderOverride();
  return chosen.isEmpty() ? joinPath(libraryFolder(), QStringLiteral("demo")) : chosen;
}

void setDemoAssetFolder(const QString& folder) { assetFolderOverride() = folder; }

QByteArray readDemoAsset(const QString& languageCode) {
  const QString name = demoAssetName(languageCode);
  for (const QString& path : {QStringLiteral(":/assets/demo/") + name, joinPath(demoAssetFolder(), name)}) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
  }
  throw FileSystemError(QStringLiteral("the demo project ") + name + QStringLiteral(" is missing"));
}

// Nothing touches the disk until the caller runs the steps. Each step holds its own copies of what
// it needs, so the list may outlive the arguments.
std::vector<DemoInstallStep> demoInstallSteps(const QString& path, const QByteArray& bytes) {
  const QString temporary = path + QStringLiteral(".installing");
  return {
      {"write the copy under a temporary name",
       [path, temporary, bytes] {
         if (!QDir().mkpath(QFileInfo(path).absolutePath()))
           throw FileSystemError(QStringLiteral("cannot create the folder of ") + path);
         writeFileAtomically(temporary, bytes);
       }},
      {"record the copy", [path] { recordInstalledDemo(path); }},
      {"give the copy its name",
       [path, temporary] {
         // QFile::rename refuses to replace an existing file, so the file already at the path
         // stays and the temporary copy is removed.
         if (!QFile::rename(temporary, path)) {
           QFile::remove(temporary);
           throw FileSystemError(QStringLiteral("cannot put the demo project in place at ") + path);
         }
       }},
  };
}

QStringList installedDemoPaths() {
  QStringList paths;
  const OrderedJson record = readJsonObjectFileOrEmpty(installRecordFile());
  if (record.contains("installed") && record["installed"].is_array())
    for (const auto& known : record["installed"])
      if (known.is_string()) paths << toQString(known.get<std::string>());
  return paths;
}

QCoro::Task<QString> ensureDemoProject(QString languageCode, QString recentFile) {
  const QString path = demoFilePath(languageCode);
  if (!QFileInfo::exists(path)) {
    auto copying = onWorker([path, languageCode]() {
      for (const DemoInstallStep& step : demoInstallSteps(path, readDemoAsset(languageCode))) step.run();
    });
    co_await std::move(copying);
  }
  // The project is opened only to read what the recent entry shows. Its handle is released whether
  // or not that reading succeeds.
  auto opening = engineOpenProject(path);
  ProjectHandle project = co_await std::move(opening);
  RecentProject entry;
  try {
    entry = recentEntryFor(engineProjectInfo(project));
  } catch (...) {
    project.dispose();
    throw;
  }
  project.dispose();
  entry.path = path;
  const QString file = recentFile.isEmpty() ? recentProjectsFile() : recentFile;
  auto listing = updateRecentProjects(file, entry);
  co_await std::move(listing);
  co_return path;
}

QCoro::Task<> installDemoIfNeeded(QString languageCode, QString recentFile) {
  AppPreferences& preferences = AppPreferences::instance();
  // With unreadable preferences nothing is installed and nothing is written back over them.
  if (preferences.values().demoOffered || !preferences.readOk() || qEnvironmentVariableIsSet("QUVREL_TEST_MODE"))
    co_return;
  try {
    auto ensuring = ensureDemoProject(languageCode, recentFile);
    co_await std::move(ensuring);
  } catch (...) {
    reportError(QStringLiteral("demo.install"), std::current_exception());
  }
  // Reached after a failure too, so a demo that could not be installed is not tried again at the
  // next start.
  PreferencesUpdate change;
  change.demoOffered = true;
  auto updating = updatePreferences(change);
  co_await std::move(updating);
}

// Compares the file name alone with the titles of every language, so a demo made under another
// language is still recognised. A match does not tell who wrote the file.
bool isDemoProjectPath(const QString& path) {
  const QString name = fileNameOfPath(path);
  for (const DemoTitleEntry& t : kDemoTitles)
    if (name == QString::fromUtf8(t.title) + QStringLiteral(".qvx")) return true;
  return false;
}

QCoro::Task<QList<RecentProject>> forgetRecentProject(QString path, QString recentFile) {
  if (isDemoProjectPath(path)) {
    const QStringList installed = installedDemoPaths();
    const bool ours = std::any_of(installed.begin(), installed.end(), [&](const QString& p) { return samePath(p, path); });
    if (ours) {
      try {
        auto removing = onWorker([path]() {
          // The record is dropped only once the file is gone. If deleting fails, the path stays
          // recorded and a later attempt can still remove it.
          if (QFileInfo::exists(path) && !QFile::remove(path)) throw FileSystemError(QStringLiteral("cannot delete ") + path);
          forgetInstalledDemo(path);
        });
        co_await std::move(removing);
      } catch (...) {
        reportError(QStringLiteral("demo.remove"), std::current_exception());
      }
    }
  }
  const QString file = recentFile.isEmpty() ? recentProjectsFile() : recentFile;
  auto removing = removeRecentProject(file, path);
  co_return co_await std::move(removing);
}

}  // namespace quvrel
