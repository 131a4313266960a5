#pragma once

#include <QStringList>

namespace quvrel {

// Registers the interface fonts bundled in the resources (Geist, GeistMono, Newsreader). Safe to
// call more than once. Returns the families that were registered.
QStringList registerBundledFonts();

}  // namespace quvrel
