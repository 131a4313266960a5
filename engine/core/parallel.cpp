/*
 * Spreads a counted loop over short-lived threads: the caller and its helpers draw indices from
 * one shared atomic counter until it runs out, and the call returns once the helpers are joined.
 */
#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace quvrel::engine {

int parallelWidth() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16); }

void parallelFor(int count, const std::function<void(int)>& fn, int maxWorkers) {
  if (count <= 0) return;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = std::min({cores, count, std::max(1, maxWorkers)});
  if (workers <= 1) {
    for (int i = 0; i < count; ++i) fn(i);
    return;
  }
  std::atomic<int> next{0};
  auto run = [&] {
    for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) fn(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(workers - 1));
  // Counts from 1 because the calling thread works too: 4 workers mean 3 new threads.
  for (int w = 1; w < workers; ++w) pool.emplace_back(run);
  run();
  for (auto& t : pool) t.join();
}

}  // namespace quvrel::engine
