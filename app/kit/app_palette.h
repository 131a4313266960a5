#pragma once

#include <QColor>

namespace quvrel {

// The eighteen colour roles of the current theme. One application-wide value: readers take the
// current one at the time of the call; the appearance service replaces it.
struct AppPalette {
  QColor background{0xF4, 0xF3, 0xEE};
  QColor surface{0xFF, 0xFF, 0xFE};
  QColor sunken{0xED, 0xEC, 0xEA};
  QColor hover{0xE5, 0xE4, 0xE0};
  QColor ink{0x1C, 0x19, 0x17};
  QColor inkSoft{0x44, 0x40, 0x3C};
  QColor muted{0x6F, 0x68, 0x61};
  QColor faint{0xA8, 0xA2, 0x9E};
  QColor line{0xE7, 0xE5, 0xE4};
  QColor lineStrong{0xD6, 0xD3, 0xD1};
  QColor accent{0xD2, 0xB4, 0x91};
  QColor accentStrong{0xB8, 0x9A, 0x73};
  QColor accentPale{0xF0, 0xE6, 0xD5};
  QColor onAccent{0x1C, 0x19, 0x17};
  QColor success{0x65, 0xA3, 0x0D};
  QColor warning{0xF5, 0x9E, 0x0B};
  QColor danger{0xD9, 0x30, 0x25};
  QColor info{0x02, 0x84, 0xC7};

  bool operator==(const AppPalette&) const = default;

  static const AppPalette& current();
  static void setCurrent(const AppPalette& palette);
};

// Relative luminance of background below 0.2.
bool paletteIsDark(const AppPalette& palette = AppPalette::current());

}  // namespace quvrel
