#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

#include "core/app_preferences.h"
#include "core/side_panels.h"
#include "workspace/workspace_editor.h"
#include "workspace/workspace_rail.h"

namespace quvrel {

// The names under which the movable floating windows remember their places.
inline const QString kPuckWindow = QStringLiteral("palet");
inline const QString kZoomWindow = QStringLiteral("zoom");
inline const QString kMapWindow = QStringLiteral("carte");
inline const QString kLetteringWindow = QStringLiteral("lettrage");
inline const QString kHandWindow = QStringLiteral("main");  // French, as the other names

// The natural sizes of the workspace's parts, as their widgets measure them.
struct WorkspacePartSizes {
  QSizeF showInterfaceButton{170, 42};
  QSizeF homeButton{44, 44};  // the 38 px button in its small panel
  QSizeF saveButton{150, 42};
  QSizeF saveRoundButton{42, 42};
  QSizeF brushStrip{62, 600};  // heights are bounded by stripHeight
  QSizeF colourStrip{62, 600};
  QSizeF puck{180, 64};
  QSizeF zoom{150, 36};
  QSizeF minimap{200, 150};
  QSizeF selectionBar{360, 44};
  double letteringBarHeight = 52;
  QSizeF contextualLetteringBar{560, 44};
  QSizeF status{240, 37};
  QSizeF handWindow{330, 560};
  QSizeF guideWindow{312, 300};
  // Side panels: the layers panel's width and each popover's natural height.
  double layersPanelWidth = 320;
  double settingsPanelWidth = 300;
  double bubblePanelWidth = 320;
  QHash<Panel, double> panelHeights;
};

// Everything the layout depends on.
struct WorkspaceLayoutInput {
  QSizeF area;
  std::vector<RailItem> rail;
  QHash<Panel, int> railButtonIndex;
  Panel openPanel = Panel::none;
  bool interfaceVisible = true;
  bool leftHanded = false;
  QList<StudioWindow> hidden;
  bool hasHomeAction = false;
  bool statusShown = false;
  QString currentTool;
  bool bubbleOnly = false;
  std::optional<BubbleBox> selectedBubble;
  QList<double> viewMatrix;
  bool hasSelection = false;
  bool referenceShown = false;
  bool boardPreviewShown = false;
  std::optional<BoardPlaceInfo> boardPlace;
  bool pagesPanelOpen = false;
  int pageCount = 0;
  QString guideKind;
  std::optional<QPointF> guidePosition;  // the guide window's own place, kept apart from the window places
  bool handShown = false;
  NamedPlaces<QPointF> windowPositions;  // the remembered places of the floating windows
  NamedPlaces<QSizeF> windowSizes;
  WorkspacePartSizes sizes;
};

// One placed part: shown or not, and its box in the workspace.
struct PlacedPart {
  bool shown = false;
  QRectF box;
  bool atDefault = true;  // placed by its default rule, not by a remembered place
  bool operator==(const PlacedPart&) const = default;
};

struct WorkspaceLayout {
  double railWidth = 0, railMax = 0, railShown = 0, railLeft = 0;
  bool narrow = false, tiny = false;
  double layersShift = 0, stripHeight = 0;

  PlacedPart showInterfaceButton;
  PlacedPart homeButton;
  PlacedPart title;  // its width is the most the title may take
  PlacedPart rail;
  PlacedPart saveButton;
  bool roundSaveButton = false;
  PlacedPart brushStrip, puck, colourStrip, zoom, minimap;
  PlacedPart letteringBar, contextualLetteringBar, selectionBar;
  bool referenceWindow = false, boardPreviewWindow = false, pagesPanel = false;
  PlacedPart guideWindow;  // while it has a kind, at its remembered place (see guideWindowPlace), 312 wide
  PlacedPart handWindow;   // at its remembered place (see handWindowPlace), 330 wide
  Panel sidePanel = Panel::none;
  PlacedPart sidePanelBox;  // the width it is given, and its height (within the height it is given)
  std::optional<double> sidePanelHeightLimit;
  PlacedPart status;
};

// Where the contextual lettering bar goes above or below the selected bubble; none when the bubble
// is out of view or there is no bubble or view transform. Its left edge is kept within 12 and
// 12 short of the right edge for a bar of that width.
std::optional<QPointF> bubbleAnchorPlace(const std::optional<BubbleBox>& bubble, const QList<double>& viewMatrix,
                                         QSizeF area, double barWidth = 548);

// The whole layout of the drawing workspace for one size and state; a pure function.
WorkspaceLayout computeWorkspaceLayout(const WorkspaceLayoutInput& input);

// The part of the workspace that the sheet can show in, free of the top row and rail, the strips
// along the sides and a side panel docked on a side (popovers and small floating windows come and
// go over the sheet and are not counted); the whole area while the interface is hidden.
QRectF workspaceFreeArea(const WorkspaceLayout& layout, QSizeF area);

}  // namespace quvrel
