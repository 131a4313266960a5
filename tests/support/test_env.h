#pragma once

#include <QString>

namespace quvrel::test {

// The private home of this test run: HOME, the XDG folders and the application-data folder all
// point into it, so no test ever touches the user's real files. Removed when the run ends.
QString testHome();

// A fresh empty folder inside testHome(), unique per call.
QString freshDir(const QString& hint = QStringLiteral("dir"));

}  // namespace quvrel::test
