// The edit records that the arrays of joined tools (the mesh array and the
// polygon array) hand down to the item tools under a joined net or polygon.
#pragma once

#include <cstdint>

#include "interaction/tools/HevKrUIBase.h"

// A record of an edit in progress: the item tools write their surfaces or
// curves but skip the commit.
inline HevKrUIEditState HevKrJoinedEditRecord(int state, std::uint32_t modifiers, bool onObject = false) {
    HevKrUIEditState edit;
    edit.state = state;
    edit.modifiers = static_cast<int>(modifiers);
    edit.suppress = true;
    edit.valueWritten = false;
    edit.onObject = onObject;
    return edit;
}

// The same record made the one that commits: handed to one item tool last,
// it closes the edit of all.
inline HevKrUIEditState HevKrCommittingRecord(HevKrUIEditState edit) {
    edit.suppress = false;
    edit.valueWritten = true;
    return edit;
}
