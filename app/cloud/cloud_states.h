#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The choices and states of the cloud's screens still to come: how a conflict is settled, and the
// notes' sync state. The place, the failures and a project's sync state are beside their owners.
QUVREL_ENUM(ConflictChoice, "ConflictChoice", keepMine, keepOther, keepBoth)
QUVREL_ENUM(NotesState, "NotesState", off, pending, working, synced, failed)

// ConflictChoice: every position from 2 up counts as keepBoth.
inline ConflictChoice conflictChoiceAt(int position) {
  return position <= 0 ? ConflictChoice::keepMine : position == 1 ? ConflictChoice::keepOther : ConflictChoice::keepBoth;
}

}  // namespace quvrel
