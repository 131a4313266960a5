#pragma once

// The records a project answers with are the bridge's own (generated from the engine interface
// table). Page coordinates are millimetres from the page's top-left corner. Fields the table
// leaves unnamed, as the project uses them:
//   PageFormat.value9: flag bits kept with the format.
//   LayoutCell: value1 column, value2 row, value3 columns spanned, value4 rows spanned.
//   PanelInfo.values5: left, top, width, height of the picture on the page.
//   PageInfo.text4: the page's story text.
//   ProjectInfo: text4 the author; value8 the creation time and value9 the time of the last save,
//     in microseconds since the epoch.
#include "api/engine_records.h"

namespace quvrel::engine {

// An A4 page at 300 dpi with thin panel frames.
inline PageFormat defaultPageFormat() {
  PageFormat f;
  f.width = 210.0f;
  f.height = 297.0f;
  f.dpi = 300;
  f.frame = 0.6f;
  return f;
}

}  // namespace quvrel::engine
