#pragma once

namespace quvrel {

// The application's entry point: argv holds the program's arguments as UTF-8. Returns the process
// exit code once the main window has closed.
int runApplication(int argc, char** argv);

}  // namespace quvrel
