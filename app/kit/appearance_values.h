#pragma once

#include <QString>

#include <optional>

#include "base/enum_names.h"

namespace quvrel {

// The look of the window: its style, accent colour, hover effect and dark mode.
QUVREL_ENUM(WindowStyle, "WindowStyle", board, ink, tone, balloon, inkBoard, inkBalloon)
QUVREL_ENUM(HoverEffect, "HoverEffect", auto_, veil, lift, press)

struct Appearance {
  WindowStyle style = WindowStyle::board;
  QString accent = QStringLiteral("brown");
  HoverEffect hover = HoverEffect::auto_;
  bool dark = false;

  bool operator==(const Appearance&) const = default;
};

// A change of the appearance: the values given replace the current ones.
struct AppearanceChange {
  std::optional<WindowStyle> style{};
  std::optional<QString> accent{};
  std::optional<HoverEffect> hover{};
  std::optional<bool> dark{};
};

// Stored identifiers: "board", "ink", "tone", "balloon", "ink-board", "ink-balloon".
QString windowStyleId(WindowStyle style);
WindowStyle windowStyleFromId(const QString& id);  // board when none matches
QString hoverEffectId(HoverEffect effect);
HoverEffect hoverEffectFromId(const QString& id);  // auto when none matches

}  // namespace quvrel
