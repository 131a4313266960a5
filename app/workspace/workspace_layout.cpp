/*
 * Computes the place of the workspace's parts from one input and returns them as one layout,
 * keeping no state between calls. The figures of the rail and the narrow and tiny flags come
 * first, since later boxes depend on them; then come the top row, the floating windows, the side
 * panel and the bars. The lettering bar is centred in the free area, which is read back from the
 * layout built so far, so the top row, the strips and the side panel must be placed before it.
 * Coordinates start at the top left of the area, with y growing downwards.
 */
#include "workspace/workspace_layout.h"

#include <algorithm>

#include "base/bounded.h"
#include "canvas/guide_window.h"
#include "kit/window_move_handle.h"
#include "tools/hand_settings.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

namespace {

// Sets shown as well as the box. A part that never passes through here keeps its initial state and
// stays hidden.
PlacedPart placed(QPointF topLeft, QSizeF size, bool atDefault = true) {
  return PlacedPart{true, QRectF(topLeft, size), atDefault};
}

std::optional<QPointF> storedPlace(const WorkspaceLayoutInput& in, const QString& name) {
  if (!in.windowPositions.contains(name)) return std::nullopt;
  return in.windowPositions.value(name);
}

// A movable floating window: at its remembered place, kept inside the area, or at its default.
PlacedPart remembered(const WorkspaceLayoutInput& in, const QString& name, QSizeF size, QPointF fallback) {
  // Only a remembered place is clamped to the area; the default is used as the caller computed it.
  if (!in.windowPositions.contains(name)) return placed(fallback, size);
  // Kept inside by the size it has now, so that a window the area shrank under stays whole.
  return placed(clampOffsetToArea(in.windowPositions.value(name), size, in.area), size, false);
}

struct PanelPlacement {
  double width;
  // When true, the height is capped by what the area leaves; otherwise the panel keeps its natural
  // height.
  bool hasLimit;
};

std::optional<PanelPlacement> popoverOf(Panel panel) {
  switch (panel) {
    case Panel::menu: return PanelPlacement{300, false};
    case Panel::brushes: return PanelPlacement{400, true};
    case Panel::color: return PanelPlacement{316, true};
    case Panel::shortcuts: return PanelPlacement{320, true};
    case Panel::symmetry: return PanelPlacement{240, false};
    case Panel::shapes: return PanelPlacement{300, false};
    case Panel::effects: return PanelPlacement{318, false};
    case Panel::templates: return PanelPlacement{318, true};
    case Panel::help: return PanelPlacement{340, true};
    // The docked panels end up here and are placed by the second switch in placeSidePanel.
    default: return std::nullopt;
  }
}

void placeSidePanel(const WorkspaceLayoutInput& in, WorkspaceLayout& out) {
  const double W = in.area.width(), H = in.area.height();
  const Panel panel = in.openPanel;
  out.sidePanel = panel;
  if (panel == Panel::none) return;
  // A panel without a measured height counts as 400 high.
  const double natural = in.sizes.panelHeights.value(panel, 400);
  // The limit is stored as given, while the height made from it never goes below zero: in an area
  // 60 high, a limit of H - 76 is -16 and the box gets height 0.
  const auto box = [&](double x, double y, double w, std::optional<double> limit) {
    out.sidePanelHeightLimit = limit;
    out.sidePanelBox = placed({x, y}, {w, limit ? std::min(natural, std::max(*limit, 0.0)) : natural});
  };
  if (const std::optional<PanelPlacement> p = popoverOf(panel)) {
    // The shortcuts panel opens under the menu button.
    const Panel anchor = panel == Panel::shortcuts ? Panel::menu : panel;
    const auto index = in.railButtonIndex.constFind(anchor);
    // The centre is measured from the rail's left edge. A panel whose button is not in the rail
    // opens under the middle of the rail.
    const double c = index != in.railButtonIndex.constEnd() ? railItemCentre(in.rail, *index) : out.railShown / 2;
    // The inner bound keeps the upper limit from dropping under 12 when the area is narrower than
    // the panel. With W 1200, the rail at 200, a centre of 100 and a width of 300, the left edge
    // is 150, within 12 and 888.
    const double left = bounded(out.railLeft + c - p->width / 2, 12, bounded(W - p->width - 12, 12, W));
    // From a top of 64, a height of H - 76 ends 12 above the bottom edge.
    box(left, 64, p->width, p->hasLimit ? std::optional<double>(H - 76) : std::nullopt);
    return;
  }
  switch (panel) {
    // Takes the full height whatever its natural one, from 71 down to 13 above the bottom, and so
    // has no limit to report.
    case Panel::layers: {
      const double w = in.sizes.layersPanelWidth;
      out.sidePanelHeightLimit.reset();
      out.sidePanelBox = placed({W - 13 - w, 71}, {w, std::max(H - 84, 0.0)});
      return;
    }
    case Panel::settings: {
      const double w = in.sizes.settingsPanelWidth;
      // The settings panel changes sides with the hand; the layers and bubble panels stay on the
      // right.
      box(in.leftHanded ? W - 78 - w : 78, 83, w, H - 95);
      return;
    }
    case Panel::bubble: {
      const double w = in.sizes.bubblePanelWidth;
      box(W - 13 - w, 71, w, H - 76);
      return;
    }
    default: return;
  }
}

}  // namespace

std::optional<QPointF> bubbleAnchorPlace(const std::optional<BubbleBox>& bubble, const QList<double>& m, QSizeF area,
                                         double barWidth) {
  // The view transform needs six numbers: the four factors, then the shift in x and y.
  if (!bubble || m.size() < 6) return std::nullopt;
  const double W = area.width(), H = area.height();
  double left = 0, right = 0, top = 0, bottom = 0;
  bool first = true;
  // All four corners are mapped, because under a rotated view any of them can be the outermost.
  for (const double sx : {-0.5, 0.5}) {
    for (const double sy : {-0.5, 0.5}) {
      const double x = bubble->centreX + sx * bubble->width, y = bubble->centreY + sy * bubble->height;
      // With m = {2, 0, 0, 2, 10, 20}, the corner (5, 5) lands on (20, 30).
      const double vx = m[0] * x + m[2] * y + m[4], vy = m[1] * x + m[3] * y + m[5];
      // The first corner seeds the extremes. Starting from the zeros would pull the area's origin
      // into the box.
      left = first ? vx : std::min(left, vx);
      right = first ? vx : std::max(right, vx);
      top = first ? vy : std::min(top, vy);
      bottom = first ? vy : std::max(bottom, vy);
      first = false;
    }
  }
  // A box that only touches an edge counts as out of view. Written as a negation, the test also
  // rejects coordinates that are not numbers.
  if (!(left < W && right > 0 && top < H && bottom > 0)) return std::nullopt;
  // The bar goes 92 above the bubble, or under it when that is too high: a top of 300 gives 208,
  // but a top of 200 gives 108, below the minimum of 120, so the bar moves to 50 under the bottom
  // edge, at most H - 54.
  double y = top - 42 - 50;
  if (y < 120) y = bounded(bottom + 50, 120, H - 54);
  return QPointF(bounded(left, 12, std::max(W - 12 - barWidth, 12.0)), y);
}

WorkspaceLayout computeWorkspaceLayout(const WorkspaceLayoutInput& in) {
  WorkspaceLayout out;
  const double W = in.area.width(), H = in.area.height();
  const WorkspacePartSizes& s = in.sizes;
  const auto shown = [&](StudioWindow w) { return !in.hidden.contains(w); };

  out.railWidth = railWidth(in.rail);
  // Leaves 12 on each side of a rail that is too wide: with W 800, a rail of 900 is shown 776 wide
  // from x = 12.
  out.railMax = std::max(W - 24, 120.0);
  out.railShown = std::min(out.railWidth, out.railMax);
  out.railLeft = (W - out.railShown) / 2;
  // Compares with the full width of the rail, not the shown one. A rail of 700 makes an area under
  // 1080 narrow, which drops the title and the minimap and rounds the save button.
  out.narrow = W < out.railWidth + 380;
  out.tiny = W < 600 || H < 420;
  // Goes with the default panel width of 320: that panel starts at W - 333, and a strip shifted by
  // 332 ends at W - 344, just clear of it.
  out.layersShift = in.openPanel == Panel::layers ? 332 : 0;
  out.stripHeight = bounded(H - 150, 120, H);

  // Placed before the early return below, so that the status also shows while the interface is
  // hidden.
  if (in.statusShown) {
    const double w = std::min(s.status.width(), std::max(W - 48, 0.0));
    out.status = placed({(W - w) / 2, H - 70 - s.status.height()}, {w, s.status.height()});
  }
  if (!in.interfaceVisible) {
    out.showInterfaceButton = placed({W - 12 - s.showInterfaceButton.width(), 14}, s.showInterfaceButton);
    return out;
  }

  // Top row: the way home, then the document title.
  double titleLeft = 12;
  if (in.hasHomeAction) {
    out.homeButton = placed({12, 12}, s.homeButton);
    titleLeft += s.homeButton.width() + 8;
  }
  if (!out.narrow) {
    // The 52 is the default home button's 44 plus the gap of 8, so the title ends at the same x
    // with or without that button. With the rail at 400 it is 227 wide from 64, or 279 wide from
    // 12; both end at 291.
    const double room = std::max(out.railLeft - 121 - (in.hasHomeAction ? 52 : 0), 0.0);
    out.title = placed({titleLeft, 12}, {room, s.homeButton.height()});
  }

  out.rail = placed({out.railLeft, 10}, {out.railShown, kRailButtonSize + 2 * kRailPadding});

  out.roundSaveButton = out.narrow;
  const QSizeF save = out.narrow ? s.saveRoundButton : s.saveButton;
  out.saveButton = placed({W - 12 - save.width(), 14}, save);

  // Floating windows. The right-hand ones make room for the layers panel.
  const double shift = out.layersShift;
  if (shown(StudioWindow::brushes) && !out.tiny) {
    const QSizeF size(s.brushStrip.width(), std::min(s.brushStrip.height(), out.stripHeight));
    // The two strips swap sides with the hand, and whichever is on the right gives way to the
    // layers panel.
    const double x = in.leftHanded ? W - 12 - shift - size.width() : 12;
    out.brushStrip = placed({x, (H - size.height()) / 2}, size);
  }
  if (shown(StudioWindow::puck)) {
    // Starts just inside the colour strip, which at its default width spans 12 to 74 from the
    // edge. The shift moves only this default, not a remembered place.
    const double x = in.leftHanded ? 80 : W - 80 - shift - s.puck.width();
    out.puck = remembered(in, kPuckWindow, s.puck, {x, 84});
  }
  if (shown(StudioWindow::colors) && !out.tiny) {
    const QSizeF size(s.colourStrip.width(), std::min(s.colourStrip.height(), out.stripHeight));
    const double x = in.leftHanded ? 12 : W - 12 - shift - size.width();
    out.colourStrip = placed({x, (H - size.height()) / 2}, size);
  }
  if (shown(StudioWindow::zoom)) {
    const double x = in.leftHanded ? W - 12 - s.zoom.width() : 12;
    out.zoom = remembered(in, kZoomWindow, s.zoom, {x, H - 12 - s.zoom.height()});
  }
  if (shown(StudioWindow::map) && !out.narrow) {
    const double x = in.leftHanded ? 12 : W - 12 - shift - s.minimap.width();
    out.minimap = remembered(in, kMapWindow, s.minimap, {x, H - 12 - s.minimap.height()});
  }

  // Conditional windows.
  out.referenceWindow = in.referenceShown;
  out.boardPreviewWindow = in.boardPreviewShown && in.boardPlace && !in.boardPlace->wholeSheet;
  // With bubbleOnly set, both bars wait for a selected bubble. An open panel other than the
  // bubble's own hides them.
  const bool lettering = isLetteringTool(in.currentTool) && (!in.bubbleOnly || in.selectedBubble) &&
                         (in.openPanel == Panel::none || in.openPanel == Panel::bubble);
  placeSidePanel(in, out);
  if (lettering) {
    // The compact bar takes the width of the canvas's free area, clear of the strips and of a
    // docked panel, centred in it.
    const QRectF free = workspaceFreeArea(out, in.area);
    // A free area 1400 wide gives the maximum of 1180, and the remaining 220 is split into 110 on
    // each side.
    const QSizeF size(bounded(free.width() - 24, 280, 1180), s.letteringBarHeight);
    out.letteringBar = remembered(in, kLetteringWindow, size,
                                  {free.left() + (free.width() - size.width()) / 2, H - 70 - size.height()});
    const QSizeF bar(std::min(s.contextualLetteringBar.width(), std::max(W - 24, 0.0)),
                     s.contextualLetteringBar.height());
    // Kept inside by the bar's own width, so that a text bar wider than usual stays whole.
    if (const std::optional<QPointF> at =
            bubbleAnchorPlace(in.selectedBubble, in.viewMatrix, in.area, std::max(bar.width(), 548.0)))
      out.contextualLetteringBar = placed(*at, bar);
  }
  // Popovers start at the same height of 64, so the bar shows only while no panel is open.
  if (in.hasSelection && in.openPanel == Panel::none) {
    const QSizeF bar(std::min(s.selectionBar.width(), std::max(W - 24, 0.0)), s.selectionBar.height());
    out.selectionBar = placed({(W - bar.width()) / 2, 64}, bar);
  }
  out.pagesPanel = in.pagesPanelOpen && in.pageCount >= 2;
  if (!in.guideKind.isEmpty()) {
    out.guideWindow = placed(guideWindowPlace(in.guidePosition, in.area), {kGuideWindowWidth, s.guideWindow.height()},
                             !in.guidePosition);
  }
  if (in.handShown) {
    // Passed on as an optional, because handWindowPlace also settles the case where no place is
    // stored; atDefault records which case it was.
    const std::optional<QPointF> at = storedPlace(in, kHandWindow);
    out.handWindow = placed(handWindowPlace(at, in.area), {kHandWindowWidth, s.handWindow.height()}, !at);
  }

  return out;
}

QRectF workspaceFreeArea(const WorkspaceLayout& l, QSizeF area) {
  double left = 0, top = 0, right = area.width(), bottom = area.height();
  for (const PlacedPart* p : {&l.homeButton, &l.title, &l.rail, &l.saveButton})
    if (p->shown) top = std::max(top, p->box.bottom());
  // A part along a side takes that side, up to its inner edge.
  const auto side = [&](const PlacedPart& p) {
    // An empty box, such as a panel in an area too low for it, takes no room.
    if (!p.shown || p.box.isEmpty()) return;
    // The side is read from the box's centre, so this works for either hand without being told
    // which.
    if (p.box.center().x() < area.width() / 2)
      left = std::max(left, p.box.right());
    else
      right = std::min(right, p.box.left());
  };
  side(l.brushStrip);
  side(l.colourStrip);
  if (l.sidePanel == Panel::layers || l.sidePanel == Panel::settings || l.sidePanel == Panel::bubble) side(l.sidePanelBox);
  const QRectF free(QPointF(left, top), QPointF(right, bottom));
  // When the parts leave no width or no height, the whole area is returned, so the caller never
  // gets an empty or inverted rectangle from an area that has a size.
  return free.isValid() ? free : QRectF(QPointF(0, 0), area);
}

}  // namespace quvrel
