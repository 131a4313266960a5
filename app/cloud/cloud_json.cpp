#include "cloud/cloud_json.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace quvrel {

std::optional<QString> responseHeader(const CloudResponse& response, QByteArrayView name) {
  if (!response.headers) return std::nullopt;
  for (const auto& [key, value] : *response.headers)
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return QString::fromLatin1(value);
  return std::nullopt;
}

OrderedJson jsonField(const OrderedJson& object, const char* key) {
  if (!object.is_object()) return OrderedJson();
  const auto it = object.find(key);
  return it == object.end() ? OrderedJson() : *it;
}

QString jsonValueText(const OrderedJson& value) {
  if (value.is_null()) return QString();
  if (value.is_string()) return toQString(value.get_ref<const std::string&>());
  if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
  }
  return toQString(value.dump());
}

QString jsonTextOrEmpty(const OrderedJson& object, const char* key) {
  const OrderedJson value = jsonField(object, key);
  return value.is_string() ? toQString(value.get_ref<const std::string&>()) : QString();
}

OrderedJson parseJsonObjectOrEmpty(const CloudResponse& response) {
  return parseJsonObjectOrEmpty(response.body.toUtf8());
}

std::optional<QDateTime> parseDateOrNull(const QString& text) {
  static const QRegularExpression iso(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?)"
      R"((?:\s*(Z|z|([+-])(\d{2}):?(\d{2})?))?)?$)"));
  const QRegularExpressionMatch m = iso.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const auto number = [&](int group) { return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt(); };
  const QDate date(number(1), number(2), number(3));
  QString fraction = m.captured(7);
  const int ms = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
  const QTime time(number(4), number(5), number(6), ms);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  if (m.captured(8).isEmpty()) return QDateTime(date, time, Qt::LocalTime);
  QDateTime utc(date, time, QTimeZone::utc());
  if (!m.captured(9).isEmpty()) {
    const int hours = number(10), minutes = number(11);
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int offset = (hours * 60 + minutes) * 60 * (m.captured(9) == u'-' ? -1 : 1);
    utc = utc.addSecs(-offset);
  }
  return utc;
}

std::optional<QDateTime> parseDateOrNull(const OrderedJson& value) {
  if (!value.is_string()) return std::nullopt;
  return parseDateOrNull(toQString(value.get_ref<const std::string&>()));
}

QString isoDateText(const QDateTime& date) {
  const bool local = date.timeSpec() == Qt::LocalTime;
  const QDateTime d = local ? date : date.toUTC();
  QString text = d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
  if (!local) text += u'Z';
  return text;
}

QString formatCloudDate(const QDateTime& date) {
  const QDateTime local = date.toLocalTime();
  return local.toString(QStringLiteral("dd.MM.")) + QString::number(local.date().year()) +
         local.toString(QStringLiteral(" HH:mm"));
}

}  // namespace quvrel
