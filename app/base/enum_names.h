#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Small closed sets of choices and states that know their names. Each value has its position (from 0,
// in declaration order) and its name; its text form is the enumeration's name, "." and the value's
// name ("QuitChoice.cancel"). Names beginning with "_" are those of private enumerations.
//
// QUVREL_ENUM(CppName, "TextName", v1, v2, ...) declares `enum class CppName` and its traits. The
// C++ keywords among the value names carry a trailing underscore; their names are without it.

namespace quvrel {

template <typename E>
struct EnumTraits;  // specialised by QUVREL_ENUM

namespace enum_detail {
QStringList splitNames(const char* names);
}

template <typename E>
const QString& enumName() {
  return EnumTraits<E>::name();
}

template <typename E>
const QStringList& enumValueNames() {
  static const QStringList names = enum_detail::splitNames(EnumTraits<E>::valueNames);
  return names;
}

template <typename E>
constexpr auto enumValues() {
  return EnumTraits<E>::values;
}

template <typename E>
QString valueName(E value) {
  return enumValueNames<E>().value(int(value));
}

template <typename E>
QString enumTextForm(E value) {
  return enumName<E>() + QLatin1Char('.') + valueName(value);
}

template <typename E>
std::optional<E> enumFromName(const QString& name) {
  const int index = enumValueNames<E>().indexOf(name);
  if (index < 0) return std::nullopt;
  return E(index);
}

}  // namespace quvrel

#define QUVREL_ENUM_COUNT_(...) std::array{__VA_ARGS__}.size()

// QUVREL_ENUM over a list that another macro makes, such as the rows of a table ("a, b, c,").
#define QUVREL_ENUM_LIST(CppName, TextName, ...) QUVREL_ENUM(CppName, TextName, __VA_ARGS__)

#define QUVREL_ENUM(CppName, TextName, ...)                                              \
  enum class CppName { __VA_ARGS__ };                                                      \
  template <>                                                                              \
  struct EnumTraits<CppName> {                                                             \
    static const QString& name() {                                                         \
      static const QString n = QStringLiteral(TextName);                                   \
      return n;                                                                            \
    }                                                                                      \
    static constexpr const char* valueNames = #__VA_ARGS__;                                \
    static constexpr auto values = [] {                                                    \
      using enum CppName;                                                                  \
      return std::array{__VA_ARGS__};                                                      \
    }();                                                                                   \
  };
