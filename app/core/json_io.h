#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quvrel {

// Files keep their members in the order they were written; reals keep their decimal point.
using OrderedJson = nlohmann::ordered_json;

// Reads a JSON object; a missing, empty, broken or non-object text reads as an empty object.
OrderedJson parseJsonObjectOrEmpty(const QByteArray& text);
OrderedJson readJsonObjectFileOrEmpty(const QString& path);

// Compact UTF-8 text of a value, as the application's files store it.
QByteArray compactJson(const OrderedJson& value);

// Tolerant field access: the value when present and of the asked type, else the fallback.
double jsonNumberOr(const OrderedJson& object, const char* key, double fallback);
qint64 jsonIntegerOr(const OrderedJson& object, const char* key, qint64 fallback);
bool jsonBoolOr(const OrderedJson& object, const char* key, bool fallback);
QString jsonStringOr(const OrderedJson& object, const char* key, const QString& fallback);
// The member's value, or null when the object has no such member.
const OrderedJson* jsonMember(const OrderedJson& object, const char* key);
// The member's text; none when it is absent or not a text.
std::optional<QString> jsonOptionalString(const OrderedJson& object, const char* key);

QString toQString(const std::string& utf8);
std::string toStdString(const QString& text);

}  // namespace quvrel
