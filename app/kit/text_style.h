#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace quvrel {

// The one text style of the interface: one family, a default size, weight and colour.
struct TextStyle {
  QString family;
  double size = 14;
  int weight = 400;
  QColor colour;
  std::optional<double> lineHeight;     // a multiple of the size
  std::optional<double> letterSpacing;  // logical pixels
  bool italic = false;

  QFont font() const;
  bool operator==(const TextStyle&) const = default;
};

struct TextStyleOptions {
  std::optional<QString> family{};
  std::optional<int> weight{};
  std::optional<double> lineHeight{};
  std::optional<double> size{};
  std::optional<QColor> colour{};
  std::optional<double> letterSpacing{};
};

// Options not given take their defaults: "Geist", weight 400, size 14, the palette's ink at the
// time of the call.
TextStyle appTextStyle(const TextStyleOptions& options = {});

}  // namespace quvrel
