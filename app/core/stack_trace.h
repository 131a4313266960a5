#pragma once

#include <QString>

namespace quvrel {

// The calling thread's stack, one frame a line, innermost first, without this function's frame
// and the `skip` frames above it. Empty where the platform cannot walk the stack.
QString captureStackTrace(int skip = 0);

}  // namespace quvrel
