#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

#include "core/json_io.h"

namespace quvrel {

// The running build's version, as the about box shows it.
inline constexpr const char* kAppVersion = QUVREL_VERSION;

// A published build, read from the verified manifest.
struct UpdateManifest {
  QString version;
  QString url;     // the installer's https address, on the manifest's host
  QString sha256;  // 64 lower-case hex digits
  qint64 bytes = 0;  // the installer's size, 0 when unknown
  QList<std::pair<QString, QString>> notes;  // release notes by language code, in the manifest's order

  bool operator==(const UpdateManifest&) const = default;
};

// The version text becomes part of a file name: only these characters, 1 to 32 of them.
bool isSafeVersionText(const QString& version);

// The manifest's rules (version, the "windows" installer on the manifest host, the digest, the
// size, the notes); none when one is broken.
std::optional<UpdateManifest> parseUpdateManifest(const OrderedJson& object, const QUrl& manifestAddress);

// "0.2.1+3" → 0, 2, 1: the build after "+" is ignored, each piece read as a decimal integer (0
// when it is not one).
QList<qint64> parseVersion(const QString& version);
// Whether the version is later than the running one (or the given one), element by element.
bool isNewerVersion(const QString& version, const QString& current = QString::fromUtf8(kAppVersion));

// Reads the signed envelope {payload, signature}, has the engine check the signature and reads
// the manifest in the payload; none for anything that cannot be proved genuine. A refused
// signature is journalled under "updates.signature".
std::optional<UpdateManifest> verifyUpdateSignature(const QString& body, const QUrl& manifestAddress);

// The notes in the language, else in English, else the first ones, else "".
QString releaseNotesFor(const UpdateManifest& manifest, const QString& language);

}  // namespace quvrel
