/*
 * Asks the engine for a registrar under each plugin's name and hands it straight to that plugin's
 * own register function.
 */
#include "plugin_registrant.h"

void registerPlugins(QuvrelEngine* engine) {
  quvrelFileDropPluginRegister(quvrelEngineGetPluginRegistrar(engine, "FileDropPlugin"));
  quvrelFileSelectorPluginRegister(quvrelEngineGetPluginRegistrar(engine, "FileSelectorPlugin"));
  quvrelScreenInfoPluginRegister(quvrelEngineGetPluginRegistrar(engine, "ScreenInfoPlugin"));
  quvrelWindowManagerPluginRegister(quvrelEngineGetPluginRegistrar(engine, "WindowManagerPlugin"));
}
