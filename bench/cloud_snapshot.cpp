// The staged copy of a large project file: snapshot (copy and digest) beside `sha256sum` of the
// same file in the same run, and the longest stall of the UI thread while a sync pass stages and
// uploads it. Usage: bench_cloud_snapshot [megabytes, default 500]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

#include "base/async.h"
#include "cloud/cloud_backend.h"
#include "cloud/cloud_sync_service.h"
#include "core/sha256_stream.h"

using namespace quvrel;

namespace {

// A place that takes every upload at once, so the pass measures the service's own work.
class AcceptingBackend final : public CloudBackend {
 public:
  // The same place is used as the key when the service is built below and, as text, in the entry's
  // place field, so the three have to change together.
  CloudPlace place() const override { return CloudPlace::quvrel; }
  bool isAvailable() const override { return true; }
  bool isSignedIn() const override { return true; }
  QCoro::Task<CloudAccountStatus> fetchAccount() override { co_return CloudAccountStatus{}; }
  QCoro::Task<QList<CloudRemoteProject>> listProjects() override { co_return QList<CloudRemoteProject>(); }
  QCoro::Task<QList<CloudRevision>> listRevisions(QString) override { co_return QList<CloudRevision>(); }
  // Finishes without suspending and takes only the size from the request. The staged bytes are not
  // read here, so the pass time holds no transfer or upload reading.
  QCoro::Task<CloudRevision> upload(CloudUploadRequest& request) override {
    CloudRevision made;
    made.revision = QStringLiteral("1");
    made.size = request.size;
    co_return made;
  }
  QCoro::Task<> download(QString, QString, QString, std::optional<QString>) override { co_return; }
  QCoro::Task<> restoreRevision(QString, std::optional<QString>) override { co_return; }
};

// Writes whole blocks of 1 MiB, so the file is exactly the given number of mebibytes. The fixed
// seed gives the same bytes on each run, and a file that cannot be opened ends the program with
// status 1.
void writeFile(const QString& path, qint64 megabytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::mt19937_64 random(42);
  // Left uninitialised because the loop below overwrites all of it: 1048576 bytes are 131072 words
  // of 8 bytes, with no remainder.
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (qint64 i = 0; i < megabytes; ++i) {
    auto* words = reinterpret_cast<quint64*>(block.data());
    for (int w = 0; w < block.size() / 8; ++w) words[w] = random();
    file.write(block);
  }
}

// MiB per second from a time in milliseconds: 500 MiB in 250 ms gives 2000. A time of zero gives 0
// instead of a division by zero.
double rate(qint64 megabytes, double ms) { return ms > 0 ? megabytes * 1000.0 / ms : 0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A number below 1, or text that atoi reads as 0, becomes 1 MiB, so the file is never empty.
  const qint64 megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("project.qvx"));
  const QString staged = dir.filePath(QStringLiteral("staged.qvx"));
  writeFile(source, megabytes);
  std::printf("project file: %lld MiB (random bytes)\n", static_cast<long long>(megabytes));

  QElapsedTimer timer;
  timer.start();
  const ProjectSnapshot snapshot = snapshotProjectFile(source, staged);
  const double snapshotMs = timer.nsecsElapsed() / 1e6;
  timer.restart();
  const QString digest = fileSha256(source);
  const double digestMs = timer.nsecsElapsed() / 1e6;
  std::printf("snapshot (copy, status twice, digest of the copy): %8.1f ms  %7.1f MiB/s\n", snapshotMs,
              rate(megabytes, snapshotMs));
  std::printf("digest alone (fileSha256):                         %8.1f ms  %7.1f MiB/s\n", digestMs,
              rate(megabytes, digestMs));
  // Without the tool on the PATH both its timing and the comparison of digests are left out; the
  // rest of the run goes on.
  if (QStandardPaths::findExecutable(QStringLiteral("sha256sum")).isEmpty()) {
    std::printf("sha256sum: not found\n");
  } else {
    QProcess process;
    // Restarted before the process starts, so the tool's figure includes launching it.
    timer.restart();
    process.start(QStringLiteral("sha256sum"), {source});
    // -1 waits without a limit; the default of 30 seconds could cut off the digest of a very large
    // file.
    process.waitForFinished(-1);
    const double toolMs = timer.nsecsElapsed() / 1e6;
    // The tool prints the digest, then spaces and the path; the part before the first space is the
    // digest.
    const QString toolDigest = QString::fromLatin1(process.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    std::printf("sha256sum of the same file:                        %8.1f ms  %7.1f MiB/s\n", toolMs,
                rate(megabytes, toolMs));
    // Checks two things at once: that the tool and fileSha256 agree on the source, and that the
    // snapshot's digest, taken from the copy, matches the source.
    if (toolDigest != digest || snapshot.sha256 != digest) std::printf("WARNING: the digests differ\n");
  }
  QFile::remove(staged);

  // A pass on the event loop, with a 1 ms timer measuring the longest gap between its ticks.
  const QString support = dir.filePath(QStringLiteral("support"));
  // One place only, with the sync state kept in a folder under the temporary directory, apart from
  // any real state of the user.
  CloudSyncService service({{CloudPlace::quvrel, std::make_shared<AcceptingBackend>()}}, QStringLiteral("bench"),
                           [](const QString&, const QString& text, bool) { std::fprintf(stderr, "%s\n", qPrintable(text)); },
                           std::make_shared<SyncStateFile>([support] { return support; }));
  bool done = false;
  const QString id = QStringLiteral("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
  // Queued, not run here: it starts once the loop below handles events, when both clocks and the
  // tick are already going, so the start of the pass is measured too.
  QTimer::singleShot(0, [&] {
    startDetachedCall([&]() -> QCoro::Task<> {
      auto loading = service.load();
      co_await std::move(loading);
      CloudProjectEntry entry;
      entry.id = id;
      entry.path = source;
      entry.place = QStringLiteral("quvrel");
      // The entry is put after loading has finished and queued before syncOnce, so that the pass
      // finds this one project to upload.
      service.enqueueUpload(service.state().put(entry));
      auto passing = service.syncOnce();
      co_await std::move(passing);
      done = true;
    });
  });
  QElapsedTimer gap, pass;
  gap.start();
  pass.start();
  double longest = 0;
  QTimer tick;
  // Keeps the ticks accurate to the millisecond, so that a long gap points to a busy thread and
  // not to timer tolerance.
  tick.setTimerType(Qt::PreciseTimer);
  // A tick can only arrive when the event loop is free. If one event holds the thread for 20 ms,
  // the next tick comes late and records a gap of about 20 ms; on an idle loop the gap stays near
  // 1 ms.
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  // The ticks also wake the waiting loop below, so it looks at the done flag again even when no
  // other event arrives.
  tick.start(1);
  while (!done) app.processEvents(QEventLoop::WaitForMoreEvents);
  // Counts from before the loop started, so loading the state and queueing the entry are part of
  // this figure.
  const double passMs = pass.nsecsElapsed() / 1e6;
  // Looked up again by id after the pass; a null result is printed as "gone".
  const CloudProjectEntry* entry = service.state().find(id);
  std::printf("sync pass (stage, digest, upload to a place that takes it at once): %.1f ms, status %s\n", passMs,
              entry ? qPrintable(syncStatusName(entry->status)) : "gone");
  std::printf("longest UI-thread stall during the pass: %.2f ms\n", longest);
  if (longest > 16) std::printf("WARNING: the UI thread stalled for more than one frame (16 ms)\n");
  return 0;
}
