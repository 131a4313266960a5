#pragma once

#include <QByteArray>
#include <QString>

namespace quvrel {

// A TrueType or OpenType file whose naming table is replaced by one that names the given family
// (style "Regular"), every other table kept byte for byte. Registering the result with the font
// database gives exactly that family, whatever the file called itself. Reads the file
// defensively; throws FormatException when it is not a single sfnt font or a table lies outside it.
QByteArray fontWithFamilyName(const QByteArray& font, const QString& family);

// The family names the naming table of a font file gives (name id 1), for checks; empty when
// the file has none or cannot be read.
QStringList fontFamilyNames(const QByteArray& font);

}  // namespace quvrel
