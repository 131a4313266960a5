#pragma once

#include <QString>

#include <optional>

namespace quvrel {

// Path arithmetic on texts in Windows form, as the cloud records store them: both "\" and "/"
// separate, nothing is converted and nothing touches the disk. Files are opened through the
// platform's own paths (core/paths.h).

// Joins the parts with one "\" between neighbours; an absent third part is skipped, an empty part
// kept, trailing separators left as they are.
QString joinWindowsPath(const QString& first, const QString& second,
                        const std::optional<QString>& third = std::nullopt);

// The last piece after any separator; empty when the path ends in one.
QString pathBaseName(const QString& path);

// The path up to and including its last separator, then the name; the name alone without one.
QString replaceFileName(const QString& path, const QString& name);

// The base name cut before its last "."; kept whole when it has none or only a leading one.
QString pathBaseNameWithoutExtension(const QString& path);

// A title made usable as a file name on every system: forbidden and control characters removed,
// white space folded, trailing dots and spaces dropped, at most 120 UTF-16 units, the names
// Windows reserves for devices (CON, NUL, COM1, ...) given a "_" after the name, and "Quvrel"
// when nothing is left.
QString sanitizeFileName(const QString& text);
inline constexpr int kMaxFileNameLength = 120;

// A project's cloud id as the records keep it: a UUID in lower-case hex with hyphens. Ids become
// file names (staging/<id>.qvx), so nothing else is accepted where one is read.
bool isCloudProjectId(const QString& text);

}  // namespace quvrel
