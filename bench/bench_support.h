#pragma once
// What the benchmark programs share: starting the real engine library, and timing steps.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <vector>

#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"

namespace quvrel::bench {

// Loads and initialises the engine library found as the application finds it; false when it did
// not come up within half a minute.
inline bool startEngineLibrary() {
  bool ready = false;
  auto start = [&]() -> QCoro::Task<> {
    co_await EngineLib::instance().init(bridge::loadEngineLibrary(bridge::EngineLibrarySearch::fromEnvironment()));
    ready = true;
  };
  QCoro::Task<> starting = start();
  QElapsedTimer waited;
  waited.start();
  while (!ready && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return ready;
}

inline double ms(qint64 nanos) { return double(nanos) / 1e6; }

// The times of repeated steps, in nanoseconds.
struct Steps {
  std::vector<qint64> nanos;
  double median() {
    std::sort(nanos.begin(), nanos.end());
    return ms(nanos[nanos.size() / 2]);
  }
  double worst() const { return ms(*std::max_element(nanos.begin(), nanos.end())); }
};

}  // namespace quvrel::bench
