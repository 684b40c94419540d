/*
 * Reports each stored position to the tool that owns the handle. The base class stores first; then
 * the tool gets either the listener call or a drag step built from GetStoredFrame, not both. The
 * tool is looked up at each store, so one that has gone is simply skipped.
 */
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"

#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DTool.h"

HevKrUI3DCouplingSupportHandle::HevKrUI3DCouplingSupportHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                               HevKrUI3DHandleRep* rep,
                                                               const HevKrWString& parameterName)
    : HevKrUI3DPositionHandle(parent, name, rep, parameterName, true, true, true) {}

HevKrUI3DCouplingSupportHandle::~HevKrUI3DCouplingSupportHandle() = default;

void HevKrUI3DCouplingSupportHandle::GetStoredFrame(Krx3DAxis& frame) const {
    if (hasOwnFrame) {
        frame = ownFrame;
        return;
    }
    GetAxis(frame);
    frame.SetOrigin(position);
}

void HevKrUI3DCouplingSupportHandle::UpdateFromValue(HevKrParValue* value) {
    // A value that fails the finite check never reaches the base, so the handle keeps its last
    // position.
    if (!HoldsOnlyFinite(value)) {
        return;
    }
    HevKrUI3DPositionHandle::UpdateFromValue(value);
}

void HevKrUI3DCouplingSupportHandle::StorePosition() {
    // Must come first: the position fields read below are taken after the base has stored.
    HevKrUI3DPositionHandle::StorePosition();
    // The counted reference is released at Disconnect: a store arriving
    // after that tells nobody.
    const HevKrRefPtr<HevKrUI3DTool> owner = tool;
    if (!owner) {
        return;
    }
    if (auto* listener = dynamic_cast<HevKrUI3DPositionStoredListener*>(owner.Get())) {
        listener->OnPositionStored(this, drawablePosition);
        return;
    }
    Krx3DAxis frame;
    GetStoredFrame(frame);
    int state = 0;
    owner->HandleDrag(this, frame, state, 0);
}

void HevKrUI3DCouplingSupportHandle::UpdateRepState(bool onObject) {
    (void)onObject;
    // The transform is reset whether or not the pointer is on an object.
    ResetRepTransform();
}
