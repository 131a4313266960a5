/*
 * Derives the paths from the data folder and lends them, with the entry-point arguments, to the
 * embedding as plain C strings without copying any text.
 */
#include "application_project.h"

ApplicationProject::ApplicationProject(const std::string& dataFolder)
    : assetsPath_(dataFolder + "\\assets"),
      unicodeDataPath_(dataFolder + "\\icudtl.dat"),
      applicationLibraryPath_(dataFolder + "\\app.so") {}

QuvrelProject ApplicationProject::describe(std::vector<const char*>& argvStorage) const {
  // A reused vector would otherwise pass on the earlier call's arguments.
  argvStorage.clear();
  for (const std::string& argument : entrypointArguments_) argvStorage.push_back(argument.c_str());
  QuvrelProject project{};
  project.assetsPath = assetsPath_.c_str();
  project.unicodeDataPath = unicodeDataPath_.c_str();
  project.applicationLibraryPath = applicationLibraryPath_.c_str();
  // Read after the last push_back, which may move the array.
  project.entrypointArgv = argvStorage.data();
  project.entrypointArgc = argvStorage.size();
  return project;
}
