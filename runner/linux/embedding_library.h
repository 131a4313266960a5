#pragma once

#include <string>

// Opens the application library, which implements the embedding interface, at a path relative to
// the folder of the running program (never the current working directory); the program's calls of
// the interface go to it from then on. When it cannot be opened, or lacks an entry point, returns
// false and the loader's message, which names the file and says why.
bool loadEmbeddingLibrary(const std::string& relativePath, std::string* error);
