/*
 * Turns lettering values into the keys, labels and numbers a bar can show, and computes the next
 * value when a border or font size is stepped. The functions are independent and keep no state
 * between calls; the one shared piece is the constant table of bubble kinds, which the label
 * lookup searches. Unknown kinds fall back to a default instead of failing.
 */
#include "lettering/lettering_bar_rules.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

const QList<BubbleKindEntry>& bubbleKinds() {
  static const QList<BubbleKindEntry> kinds = {
      {"speech", "b_dialogue", "Dialogue", "bulle"},     {"thought", "b_thought", "Pens\u00e9e", "bulle"},
      {"shout", "b_shout", "Cri", "bulle"},              {"whisper", "lettering_whisper", nullptr, "bulle"},
      {"caption", "b_caption", "R\u00e9cit", "bulle"},  {"sfx", "b_sfx", "Onomatop\u00e9e", "bulle"},
      {"text", "lettering_text", nullptr, "texte"},
  };
  return kinds;
}

QString kindLabelKey(const QString& kind) {
  for (const BubbleKindEntry& k : bubbleKinds())
    if (kind == QLatin1String(k.id)) return QString::fromLatin1(k.labelKey);
  return QStringLiteral("lettering_text");
}

// A null selectedKind means no selection; otherwise it wins over both the tool and nextKind.
QString shownKind(const QString* selectedKind, const QString& tool, const QString& nextKind) {
  if (selectedKind) return *selectedKind;
  if (tool == QLatin1String("texte")) return QStringLiteral("text");
  return nextKind;
}

QString storyLineLabel(const QString& text, const QString& placeholder) {
  QString line = text;
  // The pair goes first, so a Windows line break becomes one space, not two.
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line = line.trimmed();
  if (line.isEmpty()) return placeholder;
  // The cut leaves room for the ellipsis, so the label never exceeds kLineLabelLength.
  if (line.size() > LetteringBarLimits::kLineLabelLength)
    return line.left(LetteringBarLimits::kLineLabelLength - 1) + QStringLiteral("\u2026");
  return line;
}

// A "direction" line has its own icon below but gets a speech bubble here, like any unlisted kind.
QString storyLineBubbleKind(const QString& lineKind) {
  if (lineKind == QLatin1String("thought")) return QStringLiteral("thought");
  if (lineKind == QLatin1String("caption")) return QStringLiteral("caption");
  if (lineKind == QLatin1String("sound")) return QStringLiteral("sfx");
  return QStringLiteral("speech");
}

QString storyLineIcon(const QString& lineKind) {
  if (lineKind == QLatin1String("thought")) return QStringLiteral("nuage");
  if (lineKind == QLatin1String("caption")) return QStringLiteral("texte");
  if (lineKind == QLatin1String("sound")) return QStringLiteral("gras");
  if (lineKind == QLatin1String("direction")) return QStringLiteral("crayon");
  return QStringLiteral("bulle");
}

// An outline of 3 with a unit of 2 reads "1.5".
QString borderText(double outline, double unit) {
  // A unit of 0 would show infinity: the engine keeps it positive, the bar does not rely on it.
  const double shown = unit > 0 ? outline / unit : 0;
  return QString::number(shown, 'f', 1);
}

double steppedBorder(double outline, double unit, bool up) {
  const double step = LetteringBarLimits::kBorderStep * unit;
  return std::clamp(up ? outline + step : outline - step, 0.0, LetteringBarLimits::kMaxBorder);
}

double steppedFontSize(double size, bool up) {
  // The size before the step decides: 19.5 goes up to 20 and then 22, while 20 goes down to 18 and
  // then 17.5.
  const double step = size >= 20 ? 2 : 0.5;
  return std::clamp(up ? size + step : size - step, LetteringBarLimits::kMinFontSize,
                    LetteringBarLimits::kMaxFontSize);
}

QString fontSizeText(double size) {
  return size < 20 ? QString::number(size, 'f', 1) : QString::number(std::round(size), 'f', 0);
}

FontGroups groupFonts(const QList<FontInfo>& fonts) {
  FontGroups groups;
  for (const FontInfo& f : fonts) {
    // Tested first, so a font flagged both handMade and system is listed once, under own. Each
    // group keeps the input order.
    if (f.handMade) groups.own << f;
    else if (f.system) groups.system << f;
    else groups.bundled << f;
  }
  return groups;
}

// Cutting before trimming counts leading blanks towards the 60 and leaves no blank at the cut;
// blank input gives an empty name.
QString keptStyleName(const QString& typed) { return typed.left(60).trimmed(); }

}  // namespace quvrel
