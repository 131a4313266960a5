#pragma once

namespace quvrel::engine {

// The engine's version text.
const char* engineVersion();

}  // namespace quvrel::engine
