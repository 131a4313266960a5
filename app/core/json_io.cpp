/*
 * Reads JSON leniently and writes it compactly, so that a damaged file reads as an empty object
 * instead of raising an exception. The parsers hand back an object, which the field readers search
 * by key, falling back when the member is absent or of another type. Text passes between Qt
 * strings and the library's UTF-8 through the two converters at the end.
 */
#include "core/json_io.h"

#include <QFile>

namespace quvrel {

OrderedJson parseJsonObjectOrEmpty(const QByteArray& text) {
  // The false turns parse exceptions off: broken text comes back as a discarded value, tested
  // next.
  OrderedJson parsed = OrderedJson::parse(text.constBegin(), text.constEnd(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return OrderedJson::object();
  return parsed;
}

OrderedJson readJsonObjectFileOrEmpty(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return OrderedJson::object();
  return parseJsonObjectOrEmpty(file.readAll());
}

QByteArray compactJson(const OrderedJson& value) {
  // With replace, invalid UTF-8 is written as U+FFFD; the default handler would throw.
  const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  return QByteArray(text.data(), qsizetype(text.size()));
}

double jsonNumberOr(const OrderedJson& object, const char* key, double fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

qint64 jsonIntegerOr(const OrderedJson& object, const char* key, qint64 fallback) {
  auto it = object.find(key);
  // A real such as 3.0 is not an integer here and gives the fallback.
  if (it == object.end() || !it->is_number_integer()) return fallback;
  return it->get<qint64>();
}

bool jsonBoolOr(const OrderedJson& object, const char* key, bool fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

QString jsonStringOr(const OrderedJson& object, const char* key, const QString& fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return fallback;
  return toQString(it->get_ref<const std::string&>());
}

// The pointer leads into object: don't keep it once the object is changed or gone.
const OrderedJson* jsonMember(const OrderedJson& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<QString> jsonOptionalString(const OrderedJson& object, const char* key) {
  const OrderedJson* value = jsonMember(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return toQString(value->get_ref<const std::string&>());
}

QString toQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

std::string toStdString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

}  // namespace quvrel
