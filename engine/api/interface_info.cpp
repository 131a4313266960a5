// Facts about the engine itself that the application asks for.
#include "api/engine_functions.h"

namespace quvrel::engine {

// Project files are SQLite databases with this extension (without its dot).
std::string engineProjectExtension() { return "qvx"; }

}  // namespace quvrel::engine
