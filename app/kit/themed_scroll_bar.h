#pragma once

#include <QString>

class QAbstractScrollArea;

namespace quvrel {

// The kit's scroll bars: a thin rounded thumb in the palette's strong line colour (muted while
// hovered or dragged) on a clear track, without arrows. They follow the theme as it changes.
void useThemedScrollBars(QAbstractScrollArea* area);
// The style of those bars for the current palette.
QString themedScrollBarStyleSheet();

}  // namespace quvrel
