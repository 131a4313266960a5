#pragma once

#include <string>
#include <vector>

// Opens a console for the process and points standard output and standard error at it.
void createAndAttachConsole();

// The UTF-8 form of a null-terminated UTF-16 text; empty for null or invalid UTF-16 (such as an
// unpaired surrogate).
std::string utf8FromUtf16(const wchar_t* utf16String);

// The process's command-line arguments without the program name, as UTF-8. An argument that is
// not valid UTF-16 is kept as an empty string so the others keep their positions.
std::vector<std::string> getCommandLineArguments();
