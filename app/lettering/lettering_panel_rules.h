#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "bridge/engine_records.h"

namespace quvrel {

class UiText;

// The vocabularies and rules of the lettering panel, out of its widgets.

// A value the panel offers, with the text key of its label and the French text that stands in when
// the drawing table lacks the key (null: the application table only).
struct LetteringChoice {
  const char* id;
  const char* labelKey;
  const char* french;
};
// The twelve bubble shapes in the order of the shape tiles.
const QList<LetteringChoice>& letteringShapes();
// The three border styles, the three text paths and the three text effects of the style tab.
const QList<LetteringChoice>& letteringBorderStyles();
const QList<LetteringChoice>& letteringTextPaths();
const QList<LetteringChoice>& letteringTextEffects();
// The label of a choice in the current language.
QString choiceLabel(const UiText& texts, const LetteringChoice& choice);
// The text of a key, the French default when neither table has it.
QString letteringText(const UiText& texts, const char* key, const char* french = nullptr);

// The 24 colours the panel's palette offers, ARGB, in their order.
const std::array<quint32, 24>& letteringPalette();

// The values that the look of an item's previews depends on, joined by "|": id, text, font, size,
// text, fill and line colours, outline, width and height rounded, border, wobble, path, stretch,
// text outline, capitals and alignment. A tile renders again when it changes.
QString optionPreviewKey(const LetteringItem& item);
// What a tile's preview also depends on: the preview key and the parts of the look the key leaves
// out (shape, effect, gradient, the outline and effect colours, weight, slant, vertical setting),
// so that a tile kept across a change of those shows the bubble as it is.
QString optionTileLookKey(const LetteringItem& item);

// The second colour of a text gradient: red, green and blue times 0.55, rounded; alpha kept.
quint32 darkenForGradient(quint32 argb);

// What the wobble and text outline tiles set when they turn on.
struct LetteringPanelValues {
  static constexpr double kWobble = 0.6;
  static constexpr double kTextOutline = 0.08;
};

// The colour rows the style tab shows for an item, by key, in their order: "text" always; "line"
// and "fill" unless its shape is "none"; "edge" with a text outline; "effect" with an effect;
// "ramp" with a gradient.
QStringList colourRowsFor(const LetteringItem& item);
// The order buttons it shows, by label key.
QStringList orderButtonsFor(const LetteringItem& item);
// Whether the line group (border style and wobble tiles) shows: unless the shape is "none".
bool showsLineGroup(const LetteringItem& item);

// The colour a row shows, and the item with the row's colour set to a value ("text" goes through
// the text style instead, so that a text range being edited takes it alone).
quint32 colourOfRow(const LetteringItem& item, const QString& row);
void setColourOfRow(LetteringItem& item, const QString& row, quint32 argb);

}  // namespace quvrel
