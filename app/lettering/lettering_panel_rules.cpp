/*
 * Works out what the lettering panel offers for an item: the choices with their labels, the
 * palette, the colour rows and order buttons that apply, and the text keys that tell when a
 * rendered preview is out of date. The tables are built once and handed out by reference; the rest
 * is computed from the arguments, with no other state kept. The row keys tie three functions
 * together: colourRowsFor names the rows, colourOfRow reads the field behind a row and
 * setColourOfRow writes it, so a new row has to be added to all three.
 */
#include "lettering/lettering_panel_rules.h"

#include <cmath>

#include "core/ui_text.h"

namespace quvrel {

const QList<LetteringChoice>& letteringShapes() {
  static const QList<LetteringChoice> shapes = {
      {"oval", "shape_ovale", "Ovale"},
      {"rounded", "lettering_shape_rounded", nullptr},
      {"box", "lettering_shape_box", nullptr},
      {"cut", "lettering_shape_cut", nullptr},
      {"banner", "lettering_shape_banner", nullptr},
      {"cloud", "shape_nuage", "Nuage"},
      {"puffy", "lettering_shape_puffy", nullptr},
      {"scallop", "lettering_shape_scallop", nullptr},
      {"burst", "shape_eclat", "\u00c9clat"},
      {"spikes", "lettering_shape_spikes", nullptr},
      {"blast", "lettering_shape_blast", nullptr},
      {"none", "lettering_shape_none", nullptr},
  };
  return shapes;
}

const QList<LetteringChoice>& letteringBorderStyles() {
  static const QList<LetteringChoice> styles = {
      {"solid", "lettering_border_solid", nullptr},
      {"dashed", "lettering_border_dashed", nullptr},
      {"double", "lettering_border_double", nullptr},
  };
  return styles;
}

const QList<LetteringChoice>& letteringTextPaths() {
  static const QList<LetteringChoice> paths = {
      {"none", "sfx_aucune", "Droit"},
      {"arc", "sfx_arc", "En arc"},
      {"wave", "sfx_vague", "En vague"},
  };
  return paths;
}

const QList<LetteringChoice>& letteringTextEffects() {
  static const QList<LetteringChoice> effects = {
      {"shadow", "lettering_effect_shadow", nullptr},
      {"emboss", "lettering_effect_emboss", nullptr},
      {"halo", "lettering_effect_halo", nullptr},
  };
  return effects;
}

QString letteringText(const UiText& texts, const char* key, const char* french) {
  const QString k = QString::fromLatin1(key);
  const QString text = texts.text(k);
  // A lookup that gives back the key itself counts as not found. Only then does the French text
  // come in, through textOr; when french is null the result is the key. The French is read as
  // UTF-8, which the accented capital of the "burst" label needs.
  return text == k && french ? texts.textOr(k, QString::fromUtf8(french)) : text;
}

QString choiceLabel(const UiText& texts, const LetteringChoice& choice) {
  return letteringText(texts, choice.labelKey, choice.french);
}

// Every entry is opaque, with alpha FF. The size is part of the type: an entry taken out without
// lowering the 24 would still compile and leave a 0, fully transparent, at the end.
const std::array<quint32, 24>& letteringPalette() {
  static constexpr std::array<quint32, 24> palette = {
      0xFF1A1612, 0xFF3F3B36, 0xFF6E6862, 0xFFA9A29A, 0xFFD8D2CA, 0xFFFFFFFF, 0xFFB5483A, 0xFFE06C3E,
      0xFFE8A93C, 0xFFF2DC5C, 0xFF7FB45C, 0xFF3E7A52, 0xFF4FB3A5, 0xFF2F5C8A, 0xFF3D5CC4, 0xFF6B4FB0,
      0xFFA9459B, 0xFFD96E9A, 0xFF8A5A2B, 0xFFB8804A, 0xFFD9B27C, 0xFFF2E3C9, 0xFF5B6770, 0xFF0F1B2A,
  };
  return palette;
}

namespace {

// Printed unsigned: opaque white, 0xFFFFFFFF, is -1 in a signed field but 4294967295 in the key.
QString colourText(qint32 argb) { return QString::number(quint32(argb)); }
QString flagText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString optionPreviewKey(const LetteringItem& item) {
  // Width and height go in rounded, so a resize from 120.2 to 120.4 leaves the key as it was,
  // while 120.6 gives 121 and a new key. The order of the parts is free, but it has to be the same
  // for every item compared.
  return QStringList{QString::number(item.id),
                     item.text,
                     item.font,
                     QString::number(item.fontSize),
                     colourText(item.textColour),
                     colourText(item.fillColour),
                     colourText(item.lineColour),
                     QString::number(item.outline),
                     QString::number(std::lround(item.width)),
                     QString::number(std::lround(item.height)),
                     item.border,
                     QString::number(item.wobble),
                     item.curve,
                     flagText(item.stretch),
                     QString::number(item.textOutline),
                     flagText(item.uppercase),
                     item.align}
      .join(QLatin1Char('|'));
}

QString optionTileLookKey(const LetteringItem& item) {
  // Starting from the preview key means that whatever changes that key changes this one too. The
  // tail enters by its number of entries alone.
  return QStringList{optionPreviewKey(item),
                     item.kind,
                     item.shape,
                     item.effect,
                     colourText(item.effectColour),
                     colourText(item.gradientColour),
                     colourText(item.textOutlineColour),
                     flagText(item.bold),
                     flagText(item.italic),
                     flagText(item.vertical),
                     QString::number(item.tail.size())}
      .join(QLatin1Char('|'));
}

quint32 darkenForGradient(quint32 argb) {
  // Each channel is shifted down, masked to a byte, scaled and put back in its place. The largest
  // result is 255 * 0.55, rounded to 140, so no channel spills into its neighbour. For 0xFFE06C3E,
  // 224, 108 and 62 become 123, 59 and 34, which gives 0xFF7B3B22.
  const auto darker = [&](int shift) { return quint32(std::lround(((argb >> shift) & 0xFFu) * 0.55)) << shift; };
  return (argb & 0xFF000000u) | darker(16) | darker(8) | darker(0);
}

bool showsLineGroup(const LetteringItem& item) { return item.shape != QLatin1String("none"); }

QStringList colourRowsFor(const LetteringItem& item) {
  QStringList rows{QStringLiteral("text")};
  if (showsLineGroup(item)) rows << QStringLiteral("line") << QStringLiteral("fill");
  if (item.textOutline > 0) rows << QStringLiteral("edge");
  // An empty effect counts as "none", so an item whose effect was not set gets no effect row.
  if (item.effect != QLatin1String("none") && !item.effect.isEmpty()) rows << QStringLiteral("effect");
  // A gradient colour of 0 means that there is no gradient.
  if (item.gradientColour != 0) rows << QStringLiteral("ramp");
  return rows;
}

QStringList orderButtonsFor(const LetteringItem& item) {
  QStringList buttons{QStringLiteral("read_earlier"), QStringLiteral("read_later")};
  // An unlinked item of shape "none" ends up with four buttons, a linked one of another shape with
  // six.
  if (showsLineGroup(item)) buttons << QStringLiteral("bubble_continue");
  if (item.linked) buttons << QStringLiteral("bubble_unlink");
  buttons << QStringLiteral("bubble_copy") << QStringLiteral("lettering_vertical");
  return buttons;
}

quint32 colourOfRow(const LetteringItem& item, const QString& row) {
  if (row == QLatin1String("text")) return quint32(item.textColour);
  if (row == QLatin1String("line")) return quint32(item.lineColour);
  if (row == QLatin1String("fill")) return quint32(item.fillColour);
  if (row == QLatin1String("edge")) return quint32(item.textOutlineColour);
  if (row == QLatin1String("effect")) return quint32(item.effectColour);
  if (row == QLatin1String("ramp")) return quint32(item.gradientColour);
  // An unknown key reads as 0, and setColourOfRow leaves the item unchanged for one.
  return 0;
}

void setColourOfRow(LetteringItem& item, const QString& row, quint32 argb) {
  // The item keeps colours signed: an opaque colour becomes a negative number with the same 32
  // bits, and the cast in colourOfRow brings the original value back.
  const auto value = qint32(argb);
  if (row == QLatin1String("text")) item.textColour = value;
  else if (row == QLatin1String("line")) item.lineColour = value;
  else if (row == QLatin1String("fill")) item.fillColour = value;
  else if (row == QLatin1String("edge")) item.textOutlineColour = value;
  else if (row == QLatin1String("effect")) item.effectColour = value;
  else if (row == QLatin1String("ramp")) item.gradientColour = value;
}

}  // namespace quvrel
