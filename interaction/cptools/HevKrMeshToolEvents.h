// Publishing the control-point modelling events: the context-menu entries of
// the mesh and poly tools turned into their events, in the order one change
// of the frame delivers them, and the change reports of an unbound tool.
// Events are local values published with code 0; listeners read them during
// the call only.
#pragma once

class KrxMatPlane;

#include <initializer_list>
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

// One caller buffer and the requester's exchange member it travels through.
template <class T>
struct HevKrExchangeSlot {
    std::vector<T>& callerBuffer;
    std::vector<T>& exchange;
};

// A request answered by the requester's array during the publish call: the
// caller's buffers are copied into the exchange members, the request is
// published (code 0), the members are copied back into the buffers and
// emptied. Without a listener the buffers come back as they were.
template <class Request, class... Slots>
void HevKrExchangeRequest(HevKrEventSubscriber& requester, Slots... slots) {
    (void)std::initializer_list<int>{(slots.exchange = slots.callerBuffer, 0)...};
    Request request;
    requester.Publish(request, 0);
    (void)std::initializer_list<int>{(slots.callerBuffer = slots.exchange, slots.exchange.clear(), 0)...};
}

// The event as the class a handler expects, null for any other class.
template <class Event>
Event* HevKrEventAs(HevKrEvent& event) {
    return event.IsA(Event::StaticTypeDescriptor()) ? static_cast<Event*>(&event) : nullptr;
}

// The mirror plane of the tools' symmetry choice "MeshSymmetryPlaneXYZ":
// 0 the YZ plane, 1 the ZX plane, 4 the compass's plane (the answer is then
// true: the plane follows the compass), anything else the XY plane; all
// through the origin but the compass's.
bool HevKrSymmetryPlaneOfChoice(int choice, KrxMatPlane& plane);
