#pragma once
// What the runner's tests can ask of the stand-in embedding beyond the embedding interface.

#include <stdint.h>

#include "embedding/embedding.h"

#if defined(QUVREL_EMBEDDING_IMPLEMENTATION)
#define STANDIN_EXPORT __declspec(dllexport)
#else
#define STANDIN_EXPORT __declspec(dllimport)
#endif

extern "C" {

// Makes the next controllers fail: "controller" (none is made), "engine" (it has no engine),
// "view" (it has no view); null or "" for none. The variable QUVREL_STANDIN_FAIL does the same
// for a whole process.
STANDIN_EXPORT void standinSetFailure(const char* what);
// The top-level handler then consumes message with the given result.
STANDIN_EXPORT void standinConsumeTopLevelMessage(uint32_t message, intptr_t result);

STANDIN_EXPORT QuvrelViewController* standinLastController(void);
STANDIN_EXPORT int standinControllerWidth(QuvrelViewController* controller);
STANDIN_EXPORT int standinControllerHeight(QuvrelViewController* controller);
// The names the plugins were registered under, joined by commas in their order.
STANDIN_EXPORT const char* standinRegisteredPlugins(QuvrelEngine* engine);
STANDIN_EXPORT int standinFontReloads(QuvrelEngine* engine);
STANDIN_EXPORT int standinFramesDrawn(QuvrelEngine* engine);
// How many controllers have been released in this process.
STANDIN_EXPORT int standinReleasedControllers(void);
// The runner's window as the runner handed it to the controller; null when it has not.
STANDIN_EXPORT const QuvrelWindowHost* standinWindowHost(QuvrelViewController* controller);
// Points of the view above this height (physical pixels) are the title bar's drag area.
STANDIN_EXPORT void standinSetCaptionHeight(int height);
}
