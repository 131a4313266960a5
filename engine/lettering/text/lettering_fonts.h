#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "api/engine_records.h"

namespace quvrel::engine {

// The fonts lettering is drawn in: the faces that come with Quvrel (registered from the engine's
// resources on first use), the artist's hand-made fonts once they are loaded, and the system's.
// Safe to call from any thread.
namespace lettering_fonts {

// Whether fonts can be read at all: only once the process has its graphical application (a tool
// or a harness without one gets no fonts, never an abort).
bool fontSystemReady();
// The bundled families, in the order they are offered; the first is the fallback of every
// family that cannot be found.
QStringList bundledFamilies();
// A hand-made font now known to the font system under `family` (again, when it was rebuilt:
// outlines and layouts kept of the family's old letters are dropped).
void addHandMade(const QString& family);
void removeHandMade(const QString& family);
QStringList handMadeFamilies();
// Raised whenever the hand-made fonts change; what is kept of a font's letters is kept with it.
unsigned generation();
// Hand-made first, then bundled (neither flag), then the system's.
std::vector<FontInfo> fontList();
// The family that text asked to be in `family` is drawn in: itself when the font system has
// it, else the first bundled face (and the platform's default face if even that is missing).
QString resolvedFamily(const std::string& family);

}  // namespace lettering_fonts

}  // namespace quvrel::engine
