/*
 * Fills in defaults for text options and turns a finished style into a QFont.
 */
#include "kit/text_style.h"

#include "kit/app_palette.h"

namespace quvrel {

QFont TextStyle::font() const {
  QFont f(family);
  // Pixel sizes are whole and at least 1, so 12.5 becomes 13; line heights elsewhere still use the
  // unrounded size.
  f.setPixelSize(qMax(1, qRound(size)));
  f.setWeight(QFont::Weight(qBound(1, weight, 1000)));
  if (letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
  f.setItalic(italic);
  f.setUnderline(false);
  return f;
}

TextStyle appTextStyle(const TextStyleOptions& o) {
  TextStyle s;
  s.family = o.family.value_or(QStringLiteral("Geist"));
  s.weight = o.weight.value_or(400);
  s.lineHeight = o.lineHeight;
  s.size = o.size.value_or(14);
  s.colour = o.colour.value_or(AppPalette::current().ink);
  s.letterSpacing = o.letterSpacing;
  return s;
}

}  // namespace quvrel
