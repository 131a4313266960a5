/*
 * Derives colours, shadows, box decorations and text styles from the current palette, appearance
 * and window style. Functions with an optional style argument fall back to the current one.
 * Results are plain values computed at the time of the call, so callers must ask again after a
 * theme change. Larger decorations are put together from the smaller helpers here, so changing a
 * shared radius or shadow reaches several surfaces.
 */
#include "kit/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {
const AppPalette& pal() { return AppPalette::current(); }
WindowStyle kindOr(std::optional<WindowStyle> kind) { return kind.value_or(currentWindowStyle()); }
QColor rgb(unsigned v) { return QColor::fromRgb(QRgb(0xFF000000u | v)); }
}  // namespace

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return colour;
}

// Scales the alpha the colour already has: 0.5 with a factor of 1.6 gives 0.8, and results above 1
// are capped.
QColor withAlphaFactor(QColor colour, double f) { return withAlpha(colour, colour.alphaF() * f); }

double themeCornerRadius(std::optional<WindowStyle> kind) {
  switch (kindOr(kind)) {
    case WindowStyle::board: return 3;
    case WindowStyle::tone: return 10;
    case WindowStyle::balloon: return 12;
    default: return 2;
  }
}

// The ink colour in light appearance. In dark appearance it is the strong accent, taken 35% of the
// way to opaque black: a channel of 0.8 becomes 0.52.
QColor themeHardShadowColour() {
  const AppPalette& p = pal();
  if (!currentAppearance().dark) return p.ink;
  const QColor a = p.accentStrong;
  const auto mix = [](double c, double toward) { return std::clamp(0.65 * c + 0.35 * toward, 0.0, 1.0); };
  return QColor::fromRgbF(float(mix(a.redF(), 0)), float(mix(a.greenF(), 0)), float(mix(a.blueF(), 0)),
                          float(mix(a.alphaF(), 1)));
}

QColor themeAccentColour() { return paletteIsDark() ? pal().accentStrong : rgb(0x7A5F3E); }

// Caps or scales a radius by style: 10 becomes 3 on board, 2 on ink, 13 on balloon and stays 10
// otherwise. NaN is handled apart because std::min with NaN first would return NaN.
double themeScaledSize(double x) {
  switch (currentWindowStyle()) {
    case WindowStyle::board: return std::isnan(x) ? 3 : std::min(x, 3.0);
    case WindowStyle::ink:
    case WindowStyle::inkBoard: return std::isnan(x) ? 2 : std::min(x, 2.0);
    case WindowStyle::balloon: return 1.3 * x;
    default: return x;
  }
}

QColor themePaperColour() { return pal().sunken; }

QColor bluePencilColour() { return currentAppearance().dark ? rgb(0x6FB0DA) : rgb(0x4F9ACB); }

// An explicit choice wins; auto_ takes the effect that belongs to the window style.
HoverEffect effectiveHoverEffect() {
  const HoverEffect chosen = currentAppearance().hover;
  if (chosen != HoverEffect::auto_) return chosen;
  switch (currentWindowStyle()) {
    case WindowStyle::board: return HoverEffect::veil;
    case WindowStyle::tone:
    case WindowStyle::balloon: return HoverEffect::lift;
    default: return HoverEffect::press;
  }
}

// Lift raises a hovered button by 2 and drops it back when pressed. Press pushes it down and
// right, half way on hover and fully when pressed. Other effects move it only while pressed, by 1.
QPointF buttonPressOffset(bool hovered, bool pressed) {
  switch (effectiveHoverEffect()) {
    case HoverEffect::lift: return hovered && !pressed ? QPointF(0, -2) : QPointF(0, 0);
    case HoverEffect::press: return pressed ? QPointF(3, 3) : hovered ? QPointF(1.5, 1.5) : QPointF(0, 0);
    default: return pressed ? QPointF(0, 1) : QPointF(0, 0);
  }
}

CornerRadii stylePreviewRadius(std::optional<WindowStyle> kind) {
  switch (kindOr(kind)) {
    case WindowStyle::board: return CornerRadii::all(3);
    case WindowStyle::tone: return CornerRadii::all(99);
    case WindowStyle::balloon:
    case WindowStyle::inkBalloon: return {20, 20, 20, 5};
    default: return CornerRadii::all(2);
  }
}

// The dark values are alphas out of 255: 102 is 0.4, and the 128 of the line colour is about 0.5.
QColor overlayInkColor() { return paletteIsDark() ? QColor(0, 0, 0, 102) : withAlpha(pal().ink, 0.08); }

QColor overlayLineColor() { return paletteIsDark() ? QColor(0, 0, 0, 128) : withAlpha(pal().ink, 0.14); }

Shadows softShadow() { return {Shadow{overlayInkColor(), {0, 1}, 2, 0}}; }

Shadows panelShadow() {
  // The factor deepens the wide shadow: a light alpha of 0.14 becomes 0.224, a dark one of about
  // 0.5 becomes about 0.8.
  return {Shadow{withAlphaFactor(overlayLineColor(), 1.6), {0, 22}, 60, 0}, Shadow{overlayInkColor(), {0, 3}, 10, 0}};
}

Shadows raisedShadows() {
  return {Shadow{overlayLineColor(), {0, 10}, 30, 0}, Shadow{overlayInkColor(), {0, 2}, 6, 0}};
}

QColor dialogBarrierColor() { return paletteIsDark() ? QColor(0, 0, 0, 179) : withAlpha(pal().ink, 89 / 255.0); }

BoxDecoration themedSurfaceDecoration(bool hovered, bool selected) {
  const AppPalette& p = pal();
  BoxDecoration d;
  // Selected outranks hovered, here and in the borders below.
  d.fill = selected ? p.accentPale : hovered ? p.hover : p.surface;
  const WindowStyle k = currentWindowStyle();
  if (isInk(k)) {
    d.radius = CornerRadii::all(themeCornerRadius());
    d.border = Border::all(p.ink, selected ? 2.5 : 1.5);
    // In the ink styles a surface at rest has no shadow, so the shadow itself signals hover or
    // selection.
    if (hovered || selected)
      d.shadows = {Shadow{themeHardShadowColour(), selected ? QPointF(3, 3) : QPointF(2, 2), 0, 0}};
  } else if (k == WindowStyle::balloon) {
    d.radius = CornerRadii::all(16);
    d.border = Border::all(selected ? p.ink : hovered ? p.lineStrong : p.line, selected ? 2.0 : 1.5);
  } else if (k == WindowStyle::tone) {
    d.radius = CornerRadii::all(12);
    d.border = Border::all(selected ? p.accent : hovered ? p.lineStrong : p.line, selected ? 1.5 : 1.0);
  } else {
    d.radius = CornerRadii::all(themeCornerRadius());
    d.border = Border::all(selected ? p.accentStrong : hovered ? p.lineStrong : p.line, selected ? 1.5 : 1.0);
  }
  return d;
}

BoxDecoration themedCardDecoration(bool hovered, bool highlighted) {
  const AppPalette& p = pal();
  // Highlighting shows only under the pointer; a highlighted card at rest looks like any other.
  const bool lit = hovered && highlighted;
  BoxDecoration d;
  d.fill = p.surface;
  // There is no default case, so a new window style would get the fill but no radius, border or
  // shadow set here.
  switch (currentWindowStyle()) {
    case WindowStyle::ink:
    case WindowStyle::inkBoard:
    case WindowStyle::inkBalloon:
      d.radius = CornerRadii::all(currentWindowStyle() == WindowStyle::inkBalloon ? 20 : 3);
      d.border = Border::all(p.ink, 2.5);
      d.shadows = {Shadow{lit ? p.accentStrong : themeHardShadowColour(), hovered ? QPointF(6, 6) : QPointF(4, 4), 0, 0}};
      break;
    case WindowStyle::balloon:
      d.radius = CornerRadii::all(24);
      d.border = Border::all(lit ? p.accentStrong : hovered ? p.ink : p.inkSoft, 2.0);
      d.shadows = hovered ? raisedShadows() : softShadow();
      break;
    case WindowStyle::tone:
      d.radius = CornerRadii::all(16);
      d.border = Border::all(lit ? p.accent : hovered ? p.lineStrong : p.line, 1.0);
      d.shadows = hovered ? raisedShadows() : softShadow();
      break;
    case WindowStyle::board:
      d.radius = CornerRadii::all(3);
      d.border = Border::all(lit ? p.accentStrong : hovered ? p.muted : p.lineStrong, 1.0);
      if (hovered) d.shadows = panelShadow();
      break;
  }
  return d;
}

BoxDecoration themedPanelDecoration(double radius, const PanelOptions& options) {
  const AppPalette& p = pal();
  const WindowStyle k = currentWindowStyle();
  BoxDecoration d;
  // Radii of 30 or more are kept as given, smaller ones follow the style: on board, 30 stays 30
  // but 29 becomes 3.
  d.radius = CornerRadii::all(radius >= 30 ? radius : themeScaledSize(radius));
  if (isInk(k)) {
    d.fill = p.surface;
    d.border = Border::all(p.ink, 2.0);
    d.shadows = {Shadow{themeHardShadowColour(), {3, 3}, 0, 0}};
    // Returns before the options are read, so translucency and custom shadows have no effect in
    // the ink styles.
    return d;
  }
  d.fill = withAlpha(p.surface, options.translucent ? 0.96 : 0.86);
  if (k == WindowStyle::balloon)
    d.border = Border::all(p.ink, 1.8);
  else if (k == WindowStyle::board)
    d.border = Border::all(p.lineStrong, 1.0);
  else
    d.border = Border::all(withAlpha(p.lineStrong, 0.75), 1.0);
  // Raised shadows apply only when the option is absent; an empty list from the caller means no
  // shadow.
  d.shadows = options.shadows.value_or(raisedShadows());
  return d;
}

BoxDecoration themedInsetDecoration() {
  const AppPalette& p = pal();
  BoxDecoration d;
  d.fill = p.surface;
  d.radius = CornerRadii::all(themeCornerRadius());
  d.border = isInk(currentWindowStyle()) ? Border::all(p.ink, 1.5) : Border::all(p.line, 1);
  return d;
}

// A field's box is an inset box.
BoxDecoration fieldBoxDecoration() { return themedInsetDecoration(); }

QString labelTextTransform(const QString& text) { return text.toUpper(); }

ThemedLabel themedTextLabel(const QString& text, double size, std::optional<QColor> colour) {
  TextStyleOptions o;
  // The label is set smaller than asked, as capitals with wide spacing: 12 gives 10.5.
  o.size = size - 1.5;
  o.weight = 500;
  o.letterSpacing = 1.6;
  o.colour = colour.value_or(pal().muted);
  return {labelTextTransform(text), appTextStyle(o)};
}

TextStyle monoTextStyle(std::optional<WindowStyle> kind) {
  const WindowStyle k = kindOr(kind);
  TextStyleOptions o;
  o.size = 10.5;
  o.weight = 500;
  if (isBoard(k)) {
    o.family = QStringLiteral("GeistMono");
    o.colour = bluePencilColour();
    o.letterSpacing = 0.9;
  } else {
    o.colour = isTone(k) ? themeAccentColour() : pal().muted;
    o.letterSpacing = 1.5;
  }
  return appTextStyle(o);
}

TextStyle displayTextStyle(double size, std::optional<WindowStyle> kind) {
  const WindowStyle k = kindOr(kind);
  TextStyleOptions o;
  if (isBoard(k)) {
    o.size = size;
    o.weight = 600;
    o.lineHeight = 1.2;
    o.letterSpacing = -0.01 * size;
    return appTextStyle(o);
  }
  o.family = QStringLiteral("Newsreader");
  // The serif face is enlarged against the nominal size: 20 becomes 26 in tone styles and 25 in
  // the others, while board styles keep 20.
  o.size = (isTone(k) ? 1.3 : 1.25) * size;
  o.weight = 500;
  o.lineHeight = 1.15;
  TextStyle s = appTextStyle(o);
  // TextStyleOptions has no italic, so it is set on the finished style.
  s.italic = !isTone(k);
  return s;
}

TextStyle letteringFontStyle(std::optional<WindowStyle> kind) {
  TextStyleOptions o;
  o.family = isBoard(kindOr(kind)) ? QStringLiteral("Geist") : QStringLiteral("Newsreader");
  o.size = 17;
  o.weight = 500;
  o.lineHeight = 1.25;
  return appTextStyle(o);
}

void paintFloatingPanelFace(QPainter& painter, const QRectF& box, double radius) {
  BoxDecoration d = themedPanelDecoration(radius);
  // Paints fill and border only; the caller has to provide any shadow. The radius still goes
  // through the panel's scaling.
  d.shadows.clear();
  // Not restored, so antialiasing stays on for the caller's later drawing.
  painter.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), d);
}

}  // namespace quvrel
