#pragma once

namespace quvrel {

class MainWindow;

// The application's entry point as the embedding runs it, once the engine has made the view:
// sets the application up inside the view. Returns once the root screen is mounted.
void applicationMain(MainWindow& view);

// Lets the files still being written reach the disk once the event loop has ended.
void applicationShutdown();

// The application's entry point: argv holds the program's arguments as UTF-8. Returns the process
// exit code once the main window has closed.
int runApplication(int argc, char** argv);

}  // namespace quvrel
