#pragma once

#include <QString>

#include <vector>

namespace quvrel {

// The calling thread's stack, one frame a line, innermost first, without this function's frame
// and the `skip` frames above it. Empty where the platform cannot walk the stack.
QString captureStackTrace(int skip = 0);

// The same in two steps: the return addresses (cheap), then their names.
std::vector<void*> captureStackFrames(int skip = 0);
QString describeStackFrames(const std::vector<void*>& frames);

}  // namespace quvrel
