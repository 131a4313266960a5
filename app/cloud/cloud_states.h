#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The states and choices of the cloud place: where a project is kept, why a sync failed, how a
// conflict is settled, and the notes' and projects' sync states.
QUVREL_ENUM(CloudPlace, "CloudPlace", local, quvrel, gdrive, dropbox)
QUVREL_ENUM(CloudFailure, "CloudFailure", offline, unauthorized, quota, tooMany, notFound, unavailable, server,
            notConnected, checksum, conflict, disabled, invalid)
QUVREL_ENUM(ConflictChoice, "ConflictChoice", keepMine, keepOther, keepBoth)
QUVREL_ENUM(NotesState, "NotesState", off, pending, working, synced, failed)
QUVREL_ENUM(SyncStatus, "SyncStatus", synced, pending, syncing, conflict, error, offline)

// ConflictChoice: every position from 2 up counts as keepBoth.
inline ConflictChoice conflictChoiceAt(int position) {
  return position <= 0 ? ConflictChoice::keepMine : position == 1 ? ConflictChoice::keepOther : ConflictChoice::keepBoth;
}

}  // namespace quvrel
