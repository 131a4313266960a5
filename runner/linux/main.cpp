// The Linux entry of quvrel: starts the application library that sits in the "data" folder.
#include "core/app_entry.h"

int main(int argc, char** argv) { return quvrel::runApplication(argc, argv); }
