#pragma once

#include <functional>

namespace quvrel::engine {

// The number of threads parallelFor spreads its work over at most.
int parallelWidth();

// Runs fn(i) for i in [0, count) on up to all cores (at most maxWorkers threads), each index
// once; returns when all are done.
void parallelFor(int count, const std::function<void(int)>& fn, int maxWorkers = 16);

}  // namespace quvrel::engine
