// The base of handles that stand for a position setting of a dialog: a point
// (optionally with a frame) dragged in the view and kept consistent with the
// bound value both ways. A drag ends in a stored position that is written
// into the value and committed; a change of the value moves the handle.
// Objects under the handle are never found in this system, so a position
// that should lie on an object leaves its value unbound.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DPositionHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DPositionHandle, HevKrUI3DHandle)
    HevKrUI3DPositionHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DHandleRep* rep,
                            const HevKrWString& parameterName, bool fixed, bool moveFrameEnabled,
                            bool visibilityFromParameter);
    ~HevKrUI3DPositionHandle() override;

    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateTopoAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    bool PickObject() override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;

    // The handle's frame at the position (the own frame's axes when the value
    // gives one, else the world axes).
    virtual void UpdatePositionRep();
    // The current position becomes the stored one, tied to the value as far
    // as this system can.
    virtual void StorePosition();
    virtual void UpdateRepState(bool onObject) { (void)onObject; }

    void SetPosition(const Krx3DPoint& point);
    const Krx3DPoint& GetPosition() const { return position; }
    const Krx3DPoint& GetStoredPosition() const { return drawablePosition; }

    // Whether a value of that parameter kind is a position.
    static bool IsPositionKind(int kind);

protected:
    Krx3DAxis ownFrame;
    Krx3DPoint position;
    Krx3DPoint drawablePosition;
    HevKrRefPtr<HevKrUI3DTool> tool;
    bool snapSwitch = true;
    bool snapNow = false;
    bool snappedToObject = false;
    bool followPointer = true;
    bool dragging = false;
    bool hasOwnFrame = false;
    bool pickAllowed = true;
    bool mustLieOnObject = false;

    // ---- added with the plane tool ----
public:
    // The must-lie-on-object state: the next store keeps the value's object
    // (and marks it unbound when there is none).
    bool MustLieOnObject() const { return mustLieOnObject; }
    bool IsOnObject() const { return snappedToObject; }
    bool HasOwnFrame() const { return hasOwnFrame; }
    void GetOwnFrame(Krx3DAxis& frame) const { frame = ownFrame; }

protected:
    // The bound value; null when the handle's parameter is not a value.
    HevKrParValue* FindValue();
    // Whether the value holds no NaN and no infinity (true without a value):
    // the supports ignore a value that would put their drawings nowhere.
    static bool HoldsOnlyFinite(const HevKrParValue* value);
    // The drawing back at the position without its drag transform, and a
    // redraw asked for.
    void ResetRepTransform();
};
