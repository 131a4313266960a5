#pragma once

#include "embedding/embedding.h"

// Registers the four platform plugins with the engine, in this order: file drag and drop, file
// selector, screen information, window management.
void registerPlugins(QuvrelEngine* engine);
