/*
 * Returns the version as a string literal, which callers never free.
 */
#include "core/engine_info.h"

namespace quvrel::engine {

const char* engineVersion() { return "0.2.1"; }

}  // namespace quvrel::engine
