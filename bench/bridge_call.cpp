// Cost of one engine call end to end through the real engine library: encode, dispatch, decode,
// free. Prints the median of an empty synchronous call and of an asynchronous round trip.
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridge/engine_lib.h"

using namespace quvrel;

namespace {

double medianMicros(std::vector<qint64>& nanos) {
  std::sort(nanos.begin(), nanos.end());
  return nanos[nanos.size() / 2] / 1000.0;
}

constexpr bridge::CallCodec<QString> textResult{[](bridge::WireReader& r) { return r.readText(); }, true};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  EngineLib lib;
  bool ready = false;
  auto start = [&]() -> QCoro::Task<> {
    co_await lib.init(bridge::loadEngineLibrary(bridge::EngineLibrarySearch::fromEnvironment()));
    ready = true;
  };
  QCoro::Task<> starting = start();
  if (!ready) {
    std::fprintf(stderr, "the engine library did not initialise\n");
    return 1;
  }
  bridge::BridgeApi& api = lib.api();

  constexpr int kRounds = 20000;
  std::vector<qint64> sync;
  sync.reserve(kRounds);
  QElapsedTimer timer;
  for (int i = 0; i < kRounds + 1000; ++i) {
    timer.start();
    const QString extension = api.engineProjectExtension();
    const qint64 elapsed = timer.nsecsElapsed();
    if (i >= 1000) sync.push_back(elapsed);  // the first calls warm the caches
    if (extension.isEmpty()) return 1;
  }

  constexpr int kAsyncRounds = 2000;
  std::vector<qint64> async;
  async.reserve(kAsyncRounds);
  for (int i = 0; i < kAsyncRounds; ++i) {
    bool done = false;
    timer.start();
    // Saving a project that does not exist: the engine refuses it on its worker pool and posts the reply.
    auto round = [&]() -> QCoro::Task<> {
      try {
        co_await api.bridgeCallAsync(195, [](bridge::WireWriter& w) { w.putUint64(0); }, textResult);
      } catch (const std::exception&) {
      }
      done = true;
    };
    QCoro::Task<> running = round();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    async.push_back(timer.nsecsElapsed());
  }

  std::printf("empty synchronous call: median %.2f us over %d calls\n", medianMicros(sync), kRounds);
  std::printf("asynchronous round trip: median %.2f us over %d calls\n", medianMicros(async), kAsyncRounds);
  return 0;
}
