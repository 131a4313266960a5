// The selection's engine functions: taking a selection, its outline and handles, transforming
// and placing it, and the clipboard commands. Points arrive in canvas pixels; a mark under way is
// kept before the selection changes, so that its step never takes in the selection's.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"

namespace quvrel::engine {

namespace {

using Session = std::shared_ptr<DrawingSessionObject>;

// Closes the mark under way before handing out the selection, so changes made through the
// reference start after the mark's history step has ended. The reference belongs to the sheet
// object and must not outlive it. Calls that only read the selection go to it directly, since
// settling there would cut a stroke short.
SheetSelection& settled(const Session& sheet) {
  sheet->settleMarks();
  return sheet->selection();
}

}  // namespace

// The corners stay in canvas pixels: unlike the marking calls, nothing here goes through toSheet,
// so the selection itself receives canvas points.
void engineSelectRect(const Session& sheet, float xOfStart, float yOfStart, float x, float y) {
  settled(sheet).selectRectangle({xOfStart, yOfStart}, {x, y});
}

void engineSelectLasso(const Session& sheet, const std::vector<float>& lassoPoints) {
  settled(sheet).selectLasso(lassoPoints);
}

void engineSelectAll(const Session& sheet) { settled(sheet).selectAll(); }

void engineClearSelection(const Session& sheet) { sheet->selection().clear(); }

bool engineReleaseSelection(const Session& sheet) { return settled(sheet).release(); }

std::optional<SelectionPath> engineSelectionOutline(const Session& sheet) { return sheet->selection().outline(); }

std::optional<SelectionOutline> engineSelectionCompanion(const Session& sheet) {
  return sheet->selection().companion();
}

std::uint32_t engineSelectionHandleAt(const Session& sheet, float x, float y) {
  return std::uint32_t(sheet->selection().handleAt({x, y}));
}

bool engineSelectionContains(const Session& sheet, float x, float y) {
  return sheet->selection().contains({x, y});
}

// Works out the transform for a drag from the start point to the current one and returns it to the
// caller. No mark is settled here; enginePlaceSelection does that when it is given a transform to
// place.
TransformSettings engineTransformSelection(const Session& sheet, const TransformSettings& transform,
                                           std::int32_t handle, float xOfStart, float yOfStart, float x, float y,
                                           bool flag, bool flag2) {
  return sheet->selection().dragged(transform, handle, {xOfStart, yOfStart}, {x, y}, flag, flag2);
}

void enginePlaceSelection(const Session& sheet, const TransformSettings& transform) {
  settled(sheet).place(transform);
}

bool engineCopySelection(const Session& sheet) { return settled(sheet).copy(); }
bool engineCutSelection(const Session& sheet) { return settled(sheet).cut(); }
bool engineDeleteSelection(const Session& sheet) { return settled(sheet).erase(); }
bool engineFillSelection(const Session& sheet, std::int32_t colour) {
  // The cast keeps the colour's 32 bits: a signed -1 arrives as 0xFFFFFFFF.
  return settled(sheet).fill(std::uint32_t(colour));
}
bool engineCropToSelection(const Session& sheet) { return settled(sheet).crop(); }
bool enginePasteClipboard(const Session& sheet) { return settled(sheet).paste(); }
// The sheet is ignored because canPaste is a static question, so the answer does not depend on
// which session asks.
bool engineCanPaste(const Session&) { return SheetSelection::canPaste(); }

}  // namespace quvrel::engine
