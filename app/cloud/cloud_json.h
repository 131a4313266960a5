#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include "cloud/cloud_response.h"
#include "core/json_io.h"

namespace quvrel {

// The compact JSON text (no spaces, no line breaks, members in their own order) of the cloud
// files and request bodies.
inline QByteArray encodeJson(const OrderedJson& value) { return compactJson(value); }

// The JSON object of an answer's body; an empty map for an empty body, a body that is no JSON and
// a JSON value that is no object.
OrderedJson parseJsonObjectOrEmpty(const CloudResponse& response);

// The member of an object; null when it is absent or the value is no object.
OrderedJson jsonField(const OrderedJson& object, const char* key);

// A value written as text: a text as it is, a number in decimal (a whole real without its point),
// null as "", anything else as its compact JSON.
QString jsonValueText(const OrderedJson& value);

// The member's text; "" when it is absent or no text.
QString jsonTextOrEmpty(const OrderedJson& object, const char* key);

// The date an ISO 8601 text states ("2025-03-07T09:05:00.000000", with "Z" or an offset for UTC);
// none for anything else, the empty text and "null" included. A date without zone is local time.
std::optional<QDateTime> parseDateOrNull(const QString& text);
// The same for a JSON value: none unless it is a text holding a date.
std::optional<QDateTime> parseDateOrNull(const OrderedJson& value);

// The ISO 8601 text the files store: seconds with six decimals, "Z" behind a UTC date only.
QString isoDateText(const QDateTime& date);

// The short date of the cloud screens, in local time: "07.03.2025 09:05".
QString formatCloudDate(const QDateTime& date);

}  // namespace quvrel
