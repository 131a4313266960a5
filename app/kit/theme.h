#pragma once

#include <QPointF>
#include <QString>

#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/text_style.h"

#include <optional>

class QPainter;

namespace quvrel {

// Theme operations: every control asks these, with its state, for its sizes, colours and boxes.
// Each call reads the current style, hover effect and palette.

double themeCornerRadius(std::optional<WindowStyle> kind = std::nullopt);
QColor themeHardShadowColour();
QColor themeAccentColour();
double themeScaledSize(double size);
QColor themePaperColour();
// Blue pencil: the ruler, grid and label colour of the board kinds.
QColor bluePencilColour();
HoverEffect effectiveHoverEffect();
QPointF buttonPressOffset(bool hovered, bool pressed);
CornerRadii stylePreviewRadius(std::optional<WindowStyle> kind = std::nullopt);

QColor overlayInkColor();
QColor overlayLineColor();
Shadows softShadow();
Shadows panelShadow();
Shadows raisedShadows();
QColor dialogBarrierColor();

BoxDecoration themedSurfaceDecoration(bool hovered, bool selected);
BoxDecoration themedCardDecoration(bool hovered, bool highlighted = false);
struct PanelOptions {
  bool translucent = false;
  std::optional<Shadows> shadows;
};
BoxDecoration themedPanelDecoration(double radius, const PanelOptions& options = {});
// Paints a small floating window's own face: the panel decoration without the shadows, which
// would be cut at the window's edge.
void paintFloatingPanelFace(QPainter& painter, const QRectF& box, double radius);
BoxDecoration fieldBoxDecoration();
// An inset box of a dialog (a log, a reference): the surface colour (callers may replace it with
// decorationWithColour), the theme's corners, 1.5 of ink in the ink kinds, else 1 of line.
BoxDecoration themedInsetDecoration();

// The one transform the kit applies to small header labels, badges and captions.
QString labelTextTransform(const QString& text);

struct ThemedLabel {
  QString text;  // already transformed
  TextStyle style;
};
ThemedLabel themedTextLabel(const QString& text, double size, std::optional<QColor> colour = std::nullopt);

TextStyle monoTextStyle(std::optional<WindowStyle> kind = std::nullopt);
TextStyle displayTextStyle(double size = 20, std::optional<WindowStyle> kind = std::nullopt);
// The title of the studio's panels: 17, weight 500, line height 1.25, in Geist in the board kinds
// and Newsreader in the others.
TextStyle letteringFontStyle(std::optional<WindowStyle> kind = std::nullopt);

// The colour with its alpha multiplied by f (clamped to 0..1).
QColor withAlphaFactor(QColor colour, double f);
QColor withAlpha(QColor colour, double alpha);

}  // namespace quvrel
