/*
 * Finds a newer release through the signed manifest, decides by the "updates" preference what to
 * do with it, and downloads, verifies and starts its installer. At start-up, control runs from
 * runUpdatePolicy through findStartupUpdate to checkForUpdates, then either to the dialog or to
 * downloadUpdate followed by launchDownloadedUpdate. Those last two go in that order: the first
 * yields a file whose digest matched, the second hashes it again before the launcher gets it. Disk
 * work goes to workers and is awaited, so the UI thread is not held up. The address, temporary
 * folder and launcher are read from one shared UpdateServices object at each use.
 */
#include "settings/update_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroFuture>

#include <atomic>
#include <memory>

#include "base/async.h"
#include "base/errors.h"
#include "core/app_preferences.h"
#include "core/error_report.h"
#include "core/http_exchange.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/sha256_stream.h"
#include "core/startup_sequence.h"
#include "settings/update_dialog.h"

#ifndef QUVREL_UPDATE_HOST
#error "QUVREL_UPDATE_HOST must be defined by the build"
#endif

namespace quvrel {

namespace {

using std::chrono::milliseconds;

const QString kTag = QStringLiteral("updates");

HttpLimits checkLimits() {
  HttpLimits limits;
  limits.open = limits.connect = milliseconds(8000);
  limits.head = milliseconds(15000);
  limits.body = milliseconds(15000);
  return limits;
}

// A manifest without a size (0 or less) gets the whole cap; one announcing 1,000,000 bytes gets
// exactly 1,000,000.
HttpLimits downloadLimits(qint64 announcedBytes) {
  HttpLimits limits;
  limits.open = limits.connect = milliseconds(10000);
  limits.head = milliseconds(30000);
  // Never more than the manifest announced: a longer body stops as soon as it passes.
  limits.maxStreamBytes = announcedBytes > 0 ? std::min(announcedBytes, kUpdateDownloadLimit) : kUpdateDownloadLimit;
  return limits;
}

// A failure on the way to the manifest: journalled and reported, and the check counts as failed.
// The journal folds the report into the warning (the same text just after it), so an offline
// start leaves one warning and is not offered as a bug report.
void checkFailed(const QString& text) {
  Journal::instance().warn(kTag, text);
  reportError(QStringLiteral("updates.check"), text);
}

// A new folder "quvrel-update-…" in the root, readable only by the user; kept after return.
QString makeDownloadFolder(const QString& root) {
  // mkpath also succeeds when the root is already there, so only a root that cannot be made
  // throws.
  if (!QDir().mkpath(root)) throw FileSystemError(QStringLiteral("cannot create %1").arg(root));
  QTemporaryDir folder(QDir(root).filePath(QStringLiteral("quvrel-update-XXXXXX")));
  if (!folder.isValid()) throw FileSystemError(QStringLiteral("cannot create a folder in %1: %2").arg(root, folder.errorString()));
  // Without this the QTemporaryDir would delete the folder as it goes out of scope, before the
  // download could write into it.
  folder.setAutoRemove(false);
  return folder.path();
}

// The path is taken by value because the coroutine may outlive its caller's string, as when the
// launcher starts it detached.
QCoro::Task<> removeFolder(QString folder) {
  auto removing = onWorker([folder] { return QDir(folder).removeRecursively(); });
  co_await std::move(removing);
}

// Hands a streamed body's progress from the exchange's thread to the UI thread, one pending
// notice at a time, and none after the download has ended.
struct ProgressRelay {
  UpdateProgressCallback callback;
  // The total shown when the server announces no length of its own.
  qint64 manifestBytes = 0;
  std::atomic<qint64> received{0};
  std::atomic<qint64> announced{-1};
  // True while a notice waits in the UI thread's queue; it keeps a fast download from flooding the
  // event loop.
  std::atomic<bool> posted{false};
  bool ended = false;  // UI thread only

  static void post(const std::shared_ptr<ProgressRelay>& relay, qint64 received, qint64 announced) {
    // The figures are stored before the flag is tested: if a notice is already waiting, it will
    // pick up these newer values when it runs.
    relay->received = received;
    relay->announced = announced;
    if (relay->posted.exchange(true)) return;
    // Queued on the application object, so the lambda runs in that object's thread. It holds the
    // relay by shared pointer, which keeps the relay alive even when the download's coroutine has
    // finished first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [relay] {
      // Cleared before the figures are read: a value arriving after the read then posts a fresh
      // notice instead of being lost.
      relay->posted = false;
      if (relay->ended) return;
      const qint64 announced = relay->announced;
      // With -1 announced and 2,000,000 in the manifest the total is 2,000,000; an announced
      // 1,900,000 would win over it.
      relay->callback({relay->received, announced >= 1 ? announced : relay->manifestBytes});
    }, Qt::QueuedConnection);
  }
};

QString recordedLaunchOnly(const QString& file) {
  Journal::instance().info(kTag, QStringLiteral("would start ") + QDir::toNativeSeparators(file));
  return QFileInfo(file).absolutePath();
}

}  // namespace

QUrl defaultManifestAddress() {
  return QUrl(QStringLiteral("https://") + QStringLiteral(QUVREL_UPDATE_HOST) + QStringLiteral("/maj.json"));
}

UpdateServices& updateServices() {
  // Built once, on the first call, and handed out by reference: a member replaced later is what
  // the next caller sees.
  static UpdateServices services = [] {
    UpdateServices s;
    s.manifestAddress = defaultManifestAddress();
    s.temporaryFolder = []() -> QCoro::Task<QString> {
      auto asking = onWorker([] { return QDir::tempPath(); });
      co_return co_await std::move(asking);
    };
#ifdef Q_OS_WIN
    s.launcher = startUpdateInstaller;
#else
    // The installer is built for Windows: here a newer version is announced, never installed.
    s.launcher = [](const QString& file) { startDetached(removeFolder(recordedLaunchOnly(file))); };
#endif
    return s;
  }();
  return services;
}

QByteArray updateUserAgent() { return QByteArray("Quvrel/") + kAppVersion + " (windows)"; }

QString updatePolicy() { return AppPreferences::instance().values().updates; }

QCoro::Task<UpdateCheckResult> checkForUpdates() {
  // A copy, so the address that is tested here is also the one requested and named in the
  // messages, whatever changes during the wait.
  const QUrl address = updateServices().manifestAddress;
  if (address.scheme() != QLatin1String("https")) {
    checkFailed(QStringLiteral("the manifest address is not https: ") + address.toString());
    co_return UpdateCheckResult{};
  }
  try {
    QFuture<HttpExchangeResult> exchange =
        startHttpExchange(HttpCall{"GET", address, {}, std::nullopt, updateUserAgent(), checkLimits(), std::nullopt});
    const HttpExchangeResult answer = co_await exchange;
    if (answer.tooLarge) {
      checkFailed(QStringLiteral("the answer from %1 is too large").arg(address.host()));
      co_return UpdateCheckResult{};
    }
    // Status 0 stands for no HTTP answer at all; the reason is then in the failure text.
    if (answer.status == 0) {
      checkFailed(QStringLiteral("no answer from %1: %2").arg(address.host(), answer.failure));
      co_return UpdateCheckResult{};
    }
    if (answer.status != 200) co_return UpdateCheckResult{};
    // The signature is verified before the version is looked at, so nothing from an unproved
    // manifest influences the result.
    std::optional<UpdateManifest> manifest = verifyUpdateSignature(strictUtf8Text(answer.body), address);
    if (!manifest) co_return UpdateCheckResult{};
    // Reached but nothing newer: the about box tells this apart from a failed check by the first
    // field.
    if (!isNewerVersion(manifest->version)) co_return UpdateCheckResult{true, std::nullopt};
    co_return UpdateCheckResult{true, std::move(manifest)};
  } catch (const std::exception& error) {
    checkFailed(Journal::errorTextOf(error));
  }
  co_return UpdateCheckResult{};
}

QCoro::Task<std::optional<UpdateManifest>> findStartupUpdate() {
  if (updatePolicy() == QLatin1String("never")) co_return std::nullopt;
  auto checking = checkForUpdates();
  UpdateCheckResult result = co_await std::move(checking);
  // The policy is read again because the user may have changed it during the check. The skipped
  // version is compared as exact text: with "1.4.0" put off, 1.4.0 stays quiet but 1.4.1 is
  // offered. Under "always" the skipped version is not consulted.
  if (result.manifest && updatePolicy() == QLatin1String("ask") &&
      AppPreferences::instance().values().updateSkipped == result.manifest->version)
    co_return std::nullopt;
  co_return std::move(result.manifest);
}

QCoro::Task<> runUpdatePolicy(std::function<QWidget*()> currentContext, UiText texts) {
  if (updatePolicy() == QLatin1String("never")) co_return;
  auto finding = findStartupUpdate();
  const std::optional<UpdateManifest> manifest = co_await std::move(finding);
  if (!manifest) co_return;
  if (updatePolicy() == QLatin1String("always")) {
    auto downloading = downloadUpdate(*manifest);
    const std::optional<QString> file = co_await std::move(downloading);
    if (!file) co_return;
    auto launching = launchDownloadedUpdate(*file, *manifest);
    co_await std::move(launching);
    co_return;
  }
  // The context is asked for only now, after the network wait, so the dialog opens over the window
  // current at this moment. No function, or no widget, means no dialog.
  QPointer<QWidget> context(currentContext ? currentContext() : nullptr);
  if (!context) co_return;
  auto showing = showUpdateDialog(context, std::move(texts), *manifest);
  co_await std::move(showing);
}

QCoro::Task<std::optional<QString>> downloadUpdate(UpdateManifest manifest, UpdateProgressCallback progress) {
  // Stays empty until the folder exists, which tells the clean-up at the end whether there is
  // anything to remove.
  std::optional<QString> folder;
  auto relay = std::make_shared<ProgressRelay>();
  relay->callback = std::move(progress);
  relay->manifestBytes = manifest.bytes;
  bool done = false;
  try {
    // The manifest's reader refuses these already; a manifest made elsewhere gets no further.
    if (!isSafeVersionText(manifest.version)) throw FormatException(QStringLiteral("unsafe version text"));
    if (!manifest.url.startsWith(QLatin1String("https://"))) throw FormatException(QStringLiteral("the installer is not on https"));
    if (manifest.bytes > kUpdateDownloadLimit) co_return std::nullopt;  // announced over the cap: not even asked for
    auto asking = updateServices().temporaryFolder();
    const QString root = co_await std::move(asking);
    auto making = onWorker([root] { return makeDownloadFolder(root); });
    folder = co_await std::move(making);
    const QString target = joinPath(*folder, QStringLiteral("quvrel-") + manifest.version + QStringLiteral(".exe"));

    HttpCall call{"GET", QUrl(manifest.url, QUrl::StrictMode), {}, std::nullopt, updateUserAgent(),
                  downloadLimits(manifest.bytes), target};
    if (relay->callback)
      call.progress = [relay](qint64 received, qint64 announced) { ProgressRelay::post(relay, received, announced); };
    QFuture<HttpExchangeResult> exchange = startHttpExchange(std::move(call));
    const HttpExchangeResult result = co_await exchange;
    // Back from the exchange: a notice still in the queue now finds the relay ended and does not
    // call the callback.
    relay->ended = true;
    if (result.tooLarge || (result.status != 0 && result.status != 200)) {
      // Refused by its size or status: a plain failure.
    } else if (result.status == 0) {
      reportError(QStringLiteral("updates.fetch"),
                  QStringLiteral("no answer from %1: %2").arg(QUrl(manifest.url).host(), result.failure));
    } else if (result.sha256 != manifest.sha256) {
      Journal::instance().warn(kTag, QStringLiteral("hash ") + result.sha256 + QStringLiteral(" is not ") + manifest.sha256);
    } else {
      done = true;
      co_return target;
    }
  } catch (const std::exception& error) {
    reportError(QStringLiteral("updates.fetch"), error);
  }
  // Repeated for the path through the catch, which skips the line above.
  relay->ended = true;
  // The removal waits until after the try block because C++ does not allow co_await inside a catch
  // handler. Refused, unanswered, mismatched and thrown cases with a folder meet here.
  if (!done && folder) {
    auto removing = removeFolder(*folder);
    co_await std::move(removing);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> launchDownloadedUpdate(QString file, UpdateManifest manifest) {
  // The file is what gets run: it must still be the one whose digest was checked.
  auto hashing = onWorker([file]() -> QString {
    try {
      // A file that is gone or unreadable gives an empty digest, which the test below treats like
      // a changed one.
      return fileSha256(file);
    } catch (const std::exception&) {
      return {};
    }
  });
  const QString digest = co_await std::move(hashing);
  if (digest.isEmpty() || digest != manifest.sha256) {
    Journal::instance().warn(kTag, QStringLiteral("not started: %1 changed since it was checked").arg(QDir::toNativeSeparators(file)));
    // The whole folder goes, not just the file: downloadUpdate made it for this one installer.
    auto removing = removeFolder(QFileInfo(file).absolutePath());
    co_await std::move(removing);
    co_return false;
  }
  if (const auto& launch = updateServices().launcher) launch(file);
  co_return true;
}

void startUpdateInstaller(const QString& file) {
  if (!QProcess::startDetached(file, {})) Journal::instance().warn(kTag, QStringLiteral("cannot start ") + QDir::toNativeSeparators(file));
}

void installUpdateCheck() {
  startupServices().runUpdateCheck = [](std::function<QWidget*()> currentContext, UiText texts) -> QCoro::Task<> {
    // Both arguments are moved on into runUpdatePolicy's own frame, so they last through its
    // waits.
    auto running = runUpdatePolicy(std::move(currentContext), std::move(texts));
    co_await std::move(running);
  };
}

}  // namespace quvrel
