#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <string_view>

#include "api/engine_records.h"
#include "lettering/text_layout.h"

// The shapes of a lettering item, in item units: sheet pixels from the item's centre, x to the
// right and y down, before the item's rotation. Every path is meant to be filled with the
// non-zero winding rule.
namespace quvrel::engine {

// The balloon shapes; anything else is drawn as an oval.
enum class BalloonShape { oval, rounded, box, cut, banner, cloud, puffy, scallop, burst, spikes, blast, none };
BalloonShape balloonShapeOf(std::string_view name);
inline constexpr std::string_view kBalloonShapeNames[] = {"oval",  "rounded", "box",   "cut",    "banner", "cloud",
                                                         "puffy", "scallop", "burst", "spikes", "blast",  "none"};

// Item units to sheet pixels: the item's rotation, then its centre.
QTransform itemPlacement(const LetteringItem& item);
// The item's box (its frame), centred on the origin.
QRectF itemBox(const LetteringItem& item);
// How far a wobbly line strays from the balloon's edge.
double wobbleAmplitude(const LetteringItem& item);
// How far the balloon's line and wobble reach outside the edge of its body.
double lineReach(const LetteringItem& item);
// The width of the balloon's line; of each of the two lines of a "double" border.
double balloonLineWidth(const LetteringItem& item);
// Spikes and corners are drawn sharp: the line's joins are mitred.
bool hasSharpCorners(BalloonShape shape);
// The line along an outline, as a region to fill.
QPainterPath balloonLine(const QPainterPath& outline, double width, bool dashed, bool sharp);
// The balloon without its tails, drawn so that its line stays inside the box; empty for "none".
QPainterPath balloonBody(const LetteringItem& item);
// Tail `index`: a wedge from inside the body to the tip (a trail of small bubbles for a thought
// cloud); empty when the tip lies inside the body or the balloon has no line.
QPainterPath balloonTail(const LetteringItem& item, int index);
// The tail's root direction for a new tail, avoiding the existing ones: its tip, in item units.
QPointF newTailTip(const LetteringItem& item);
// Where the text goes.
TextArea textAreaOf(const LetteringItem& item);

}  // namespace quvrel::engine
