#pragma once

#include <functional>

namespace quvrel::engine {

// The number of threads parallelFor spreads its work over.
int parallelWidth();

// Runs fn(i) for i in [0, count) on up to all cores, each index once; returns when all are done.
void parallelFor(int count, const std::function<void(int)>& fn);

}  // namespace quvrel::engine
