#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "kit/appearance_values.h"
#include "kit/text_style.h"
#include "kit/tip_positioner.h"

#include <vector>

class QPainter;

namespace quvrel {

// "Ctrl+Shift+S" → Ctrl, Shift, S; a final "++" gives the key "+".
QStringList splitShortcutKeys(const QString& shortcut);

// Padding of the bubble's laid-out box (it includes the 14 px margin of the surface painter).
QMarginsF tipBubblePadding(WindowStyle kind);

struct TipBubbleLayout {
  QSizeF size;  // the laid-out box, margin included
  QRectF message;
  QRectF detail;                 // empty without a detail
  std::vector<QRectF> keyCaps;   // one per key
  std::vector<QRectF> plusSigns;  // between two keys
  QStringList keys;
  double messageWrap = 0;  // the widths the texts were wrapped at
  double detailWrap = 0;
};

struct TipBubbleContent {
  QString message;
  QString shortcut;
  QString detail;
  bool operator==(const TipBubbleContent&) const = default;
};

TextStyle tipMessageStyle(WindowStyle kind);
TextStyle tipDetailStyle();
TextStyle tipKeyCapStyle();

// Lays the bubble out within maxWidth (the laid-out width, margin included).
TipBubbleLayout layoutTipBubble(const TipBubbleContent& content, WindowStyle kind, double maxWidth);

// The bubble's texts and key caps as laid out, without the surface under them.
void paintTipBubbleContent(QPainter& painter, const TipBubbleContent& content, WindowStyle kind, double maxWidth);

// One key of a shortcut as a key cap: at least 18 wide, the key in a monospaced face, filled and
// edged for the window style with a heavier bottom edge.
struct KeyCapPainter {
  QString key;
  WindowStyle kind = WindowStyle::board;
  bool operator==(const KeyCapPainter&) const = default;
  static QSizeF sizeFor(const QString& key);
  void paint(QPainter& painter, QSizeF size) const;
};

// The bubble: its themed surface with the pointer toward the anchor, then message, key caps and detail.
struct TipBubblePainter {
  TipBubbleContent content;
  WindowStyle kind = WindowStyle::board;
  TooltipSide side = TooltipSide::below;
  QPointF anchor;  // on the target's edge, in the bubble's coordinates
  double maxWidth = 0;
  bool operator==(const TipBubblePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
