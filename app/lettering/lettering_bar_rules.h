#pragma once

#include <QList>
#include <QString>

#include "bridge/engine_records.h"

namespace quvrel {

// The arithmetic and vocabularies of the lettering bar, out of its widgets.
struct LetteringBarLimits {
  static constexpr int kMaxTails = 8;
  static constexpr double kBorderStep = 0.4;  // times the item's unit
  static constexpr double kMaxBorder = 10000;
  static constexpr double kMinFontSize = 4, kMaxFontSize = 400;
  static constexpr int kLineLabelLength = 46;
};

// One bubble kind as the kind buttons offer it, in their order.
struct BubbleKindEntry {
  const char* id;
  const char* labelKey;
  const char* french;  // null: the table's text only
  const char* tool;    // made current when the kind is chosen with nothing selected
};
const QList<BubbleKindEntry>& bubbleKinds();
// The label key of a kind; any other kind is labelled as text.
QString kindLabelKey(const QString& kind);

// The kind the kind buttons show: the selected item's, else "text" with the text tool in hand,
// else the next kind.
QString shownKind(const QString* selectedKind, const QString& tool, const QString& nextKind);

// A script line as its menu row shows it: line breaks become spaces, blanks trimmed at both ends,
// past 46 characters the first 45 and "…"; empty: the placeholder.
QString storyLineLabel(const QString& text, const QString& placeholder);
// The bubble kind a script line is lettered as, and the icon of its row.
QString storyLineBubbleKind(const QString& lineKind);
QString storyLineIcon(const QString& lineKind);

// The border stepper: the width shown as outline / unit to one decimal, and one step from it held
// to 0..10000.
QString borderText(double outline, double unit);
double steppedBorder(double outline, double unit, bool up);

// The size stepper: 2 from 20 up, else 0.5, held to 4..400; shown with one decimal below 20.
double steppedFontSize(double size, bool up);
QString fontSizeText(double size);

// The font list cut into its three groups, each in the list's order.
struct FontGroups {
  QList<FontInfo> own, bundled, system;
};
FontGroups groupFonts(const QList<FontInfo>& fonts);

// A kept style's name as the keep dialog gives it: trimmed, at most 60 characters; empty keeps
// nothing.
QString keptStyleName(const QString& typed);

}  // namespace quvrel
