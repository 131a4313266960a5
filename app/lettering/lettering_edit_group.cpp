/*
 * Brackets a run of engine edits between a begin and an end call, with open_ recording whether the
 * end is still owed.
 */
#include "lettering/lettering_edit_group.h"

#include "bridge/engine_calls.h"
#include "core/error_report.h"

namespace quvrel {

LetteringEditGroup::LetteringEditGroup(DrawingSession session) : session_(std::move(session)) {
  engineBeginBubbleEdit(session_);
  open_ = true;
}

LetteringEditGroup::~LetteringEditGroup() {
  if (!open_) return;
  // An exception leaving a destructor would end the program, so it is only reported.
  try {
    engineEndBubbleEdit(session_);
  } catch (...) {
    reportError(QStringLiteral("lettering.edit"), std::current_exception());
  }
}

void LetteringEditGroup::close() {
  if (!open_) return;
  // Cleared first, so that if the call throws, the destructor does not send a second end.
  open_ = false;
  engineEndBubbleEdit(session_);
}

}  // namespace quvrel
