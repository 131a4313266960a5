/*
 * Turns the text of a signed update envelope into a manifest and compares version numbers. The
 * envelope's payload and signature go to the engine, and the text the engine hands back, not the
 * payload as received, is what gets parsed. Parsing gives none at the first bad version, address
 * or digest, while a missing size or missing notes do not reject the manifest.
 */
#include "settings/update_manifest.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

#include "bridge/engine_calls.h"
#include "core/journal.h"

namespace quvrel {

namespace {

bool isHexDigest(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  return hex.match(text).hasMatch();
}

// An integer as given; any other value (absent, text, real) is 0.
qint64 integerOrZero(const OrderedJson* value) {
  if (!value) return 0;
  // Tested first because the JSON library counts an unsigned number as an integer too. A value
  // above the qint64 maximum is held at that maximum, where a plain conversion would turn it
  // negative.
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    return n > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(n);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return 0;
}

std::optional<OrderedJson> decodeJsonOrNone(const QString& text) {
  try {
    return OrderedJson::parse(toStdString(text));
  } catch (const nlohmann::json::parse_error&) {
    return std::nullopt;
  }
}

}  // namespace

bool isSafeVersionText(const QString& version) {
  static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z.+-]{1,32}$"));
  return safe.match(version).hasMatch();
}

std::optional<UpdateManifest> parseUpdateManifest(const OrderedJson& object, const QUrl& manifestAddress) {
  if (!object.is_object()) return std::nullopt;
  UpdateManifest manifest;
  const std::optional<QString> version = jsonOptionalString(object, "version");
  if (!version || !isSafeVersionText(*version)) return std::nullopt;
  manifest.version = *version;

  const OrderedJson* windows = jsonMember(object, "windows");
  if (!windows || !windows->is_object()) return std::nullopt;
  const std::optional<QString> url = jsonOptionalString(*windows, "url");
  if (!url || !url->startsWith(QLatin1String("https://"))) return std::nullopt;
  const QUrl address(*url, QUrl::StrictMode);
  // Host names are compared whole, so a subdomain of the manifest's host counts as another host
  // and is refused.
  if (!address.isValid() || address.host().isEmpty() || address.host() != manifestAddress.host()) return std::nullopt;
  manifest.url = *url;

  const std::optional<QString> sha256 = jsonOptionalString(*windows, "sha256");
  if (!sha256 || !isHexDigest(*sha256)) return std::nullopt;
  // Both letter cases pass the check, so the stored digest is brought to one form.
  manifest.sha256 = sha256->toLower();
  manifest.bytes = integerOrZero(jsonMember(*windows, "bytes"));

  if (const OrderedJson* notes = jsonMember(object, "notes"); notes && notes->is_object())
    for (const auto& [language, text] : notes->items())
      if (text.is_string()) manifest.notes.append({toQString(language), toQString(text.get<std::string>())});
  return manifest;
}

QList<qint64> parseVersion(const QString& version) {
  QList<qint64> parts;
  // "1.4.2-rc+7" gives 1, 4, 0: the part from "+" on is cut, and "2-rc" is no integer.
  for (const QString& piece : version.section(QLatin1Char('+'), 0, 0).split(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 n = piece.trimmed().toLongLong(&ok, 10);
    parts.append(ok ? n : 0);
  }
  return parts;
}

bool isNewerVersion(const QString& version, const QString& current) {
  const QList<qint64> a = parseVersion(version), b = parseVersion(current);
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    // A missing element counts as 0, so 1.2 equals 1.2.0, and 1.2.1 is later than 1.2.
    const qint64 x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

std::optional<UpdateManifest> verifyUpdateSignature(const QString& body, const QUrl& manifestAddress) {
  const std::optional<OrderedJson> envelope = decodeJsonOrNone(body);
  if (!envelope || !envelope->is_object()) return std::nullopt;
  const std::optional<QString> payload = jsonOptionalString(*envelope, "payload");
  const std::optional<QString> signature = jsonOptionalString(*envelope, "signature");
  if (!payload || !signature) return std::nullopt;
  QString verified;
  try {
    verified = engineCheckUpdateSignature(*payload, *signature);
  } catch (const std::exception& error) {
    Journal::instance().warn(QStringLiteral("updates.signature"), error);
    return std::nullopt;
  }
  const std::optional<OrderedJson> manifest = decodeJsonOrNone(verified);
  if (!manifest || !manifest->is_object()) return std::nullopt;
  return parseUpdateManifest(*manifest, manifestAddress);
}

QString releaseNotesFor(const UpdateManifest& manifest, const QString& language) {
  // The wanted code is the outer loop, so notes in the requested language win even when the
  // English ones stand earlier in the manifest.
  for (const QString& wanted : {language, QStringLiteral("en")})
    for (const auto& [code, text] : manifest.notes)
      if (code == wanted) return text;
  return manifest.notes.isEmpty() ? QString() : manifest.notes.first().second;
}

}  // namespace quvrel
