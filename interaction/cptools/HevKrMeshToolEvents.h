// Publishing the control-point modelling events: the context-menu entries of
// the mesh and poly tools turned into their events, in the order one change
// of the frame delivers them, and the change reports of an unbound tool.
// Events are local values published with code 0; listeners read them during
// the call only.
#pragma once

#include <utility>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrString.h"

struct HevKrUIEditState;

// The entries of the mesh tool's context frame, in the order one change of
// the frame publishes them.
const std::vector<HevKrString>& HevKrMeshContextEntries();
// The same for the poly tool's frame.
const std::vector<HevKrString>& HevKrPolyContextEntries();

// Publishes the events of one entry of the mesh tool's frame: value is the
// entry's int value ("MarkerSymbol") or new state ("Force2D", 0 or 1);
// force2D the frame's "Force2D" state, without which a plane adjustment is
// preceded by a plane fix. Answers the number of events published (0 for an
// entry the frame does not have).
int HevKrPublishMeshContextEntry(HevKrEventSubscriber& frame, const HevKrString& entry, int value, bool force2D);
// The poly tool's frame: value is "MarkerSymbol"'s int or "PolyForce2D"'s
// new state.
int HevKrPublishPolyContextEntry(HevKrEventSubscriber& frame, const HevKrString& entry, int value);
// Several entries changed at once, each with its value: published in the
// frame's order whatever the order given. Answers the events published.
int HevKrPublishMeshContextChanges(HevKrEventSubscriber& frame, const std::vector<std::pair<HevKrString, int>>& changed,
                                   bool force2D);
int HevKrPublishPolyContextChanges(HevKrEventSubscriber& frame,
                                   const std::vector<std::pair<HevKrString, int>>& changed);

// The change report of an edit step: the record's state and modifier bits
// and whether the point handle holds an end point of a polygon.
void HevKrPublishMeshChange(HevKrEventSubscriber& tool, const HevKrUIEditState& edit, bool endPointSelected);

// The event as the class a handler expects, null for any other class.
template <class Event>
Event* HevKrEventAs(HevKrEvent& event) {
    return event.IsA(Event::StaticTypeDescriptor()) ? static_cast<Event*>(&event) : nullptr;
}
