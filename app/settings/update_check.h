#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/ui_text.h"
#include "settings/update_manifest.h"

class QWidget;

namespace quvrel {

// What the update check reaches out to; the application's own on first use.
struct UpdateServices {
  // https on the makers' update host (a build setting), path "/maj.json".
  QUrl manifestAddress;
  // The system's temporary folder, asked off the UI thread.
  std::function<QCoro::Task<QString>()> temporaryFolder;
  // Starts a downloaded installer whose digest was just checked again. On Windows that is
  // startUpdateInstaller; elsewhere the installer (built for Windows) is never run: its start is
  // journalled as "would start <path>" and its folder removed.
  std::function<void(const QString& file)> launcher;
};
UpdateServices& updateServices();

// The application's own manifest address, from the build's update host.
QUrl defaultManifestAddress();

// "Quvrel/0.2.1+3 (windows)".
QByteArray updateUserAgent();

// The download's cap, on the announced size and on the bytes received.
inline constexpr qint64 kUpdateDownloadLimit = 536870912;

// reached: a genuine manifest was read; manifest: only when its version is newer than this one.
struct UpdateCheckResult {
  bool reached = false;
  std::optional<UpdateManifest> manifest;
};

// Bytes received so far and the expected total (0 when unknown).
struct UpdateProgress {
  qint64 received = 0;
  qint64 total = 0;
};
using UpdateProgressCallback = std::function<void(UpdateProgress)>;

// The preference "updates": "ask", "always" or "never".
QString updatePolicy();

// One request for the manifest. Never throws: a failure to reach or read the service is
// journalled under "updates" and reported under "updates.check"; a status other than 200 or a
// manifest that is not proved genuine is (false, none) without a word.
QCoro::Task<UpdateCheckResult> checkForUpdates();

// The start-up's view of the check: none under "never", and none under "ask" when the user put
// this version off.
QCoro::Task<std::optional<UpdateManifest>> findStartupUpdate();

// Applies the policy after start-up: "always" downloads and starts the installer without a word,
// "ask" shows the update dialog over the context it is given (when there still is one).
QCoro::Task<> runUpdatePolicy(std::function<QWidget*()> currentContext, UiText texts);

// Streams the installer into a new folder of the temporary folder, private to the user and named
// "quvrel-update-…", checking the size caps and the manifest's SHA-256. The file on success;
// otherwise none, with the folder and what it held removed (an exception is reported under
// "updates.fetch", a wrong digest journalled under "updates"). Never throws. Progress is told on
// the UI thread.
QCoro::Task<std::optional<QString>> downloadUpdate(UpdateManifest manifest, UpdateProgressCallback progress = {});

// Hashes the downloaded file once more and hands it to the launcher only when it still matches
// the manifest; a file changed since is not started, and its folder is removed. True when started.
QCoro::Task<bool> launchDownloadedUpdate(QString file, UpdateManifest manifest);

// Starts the file as a detached process without arguments and does not wait for it.
void startUpdateInstaller(const QString& file);

// Makes the start-up run the policy once it is done (unless QV_NO_UPDATES is set).
void installUpdateCheck();

}  // namespace quvrel
