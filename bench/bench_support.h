#pragma once
// What the benchmark programs share: starting the real engine library, timing steps and the peak
// memory of a piece of work.

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <fstream>
#include <string>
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

// The peak of resident memory over a piece of work, in MB. Made when the work starts: freed memory
// is handed back and the high-water mark reset, so that it sees only what that work holds.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    base_ = statusKb("VmRSS:");
  }
  double mb() const { return double(statusKb("VmHWM:") - base_) / 1024.0; }

  // A figure of /proc/self/status in KB ("VmRSS:", "VmHWM:"); 0 when it is missing.
  static long statusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
  }

 private:
  long base_ = 0;
};

}  // namespace quvrel::bench
