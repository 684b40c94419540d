// The position handle of the plane tool: it keeps a whole frame (origin and
// three axes) in step with the frame parameter of the tool, whatever the
// parameter holds (a point, a direction, a point with a direction, two
// directions or a plane). A drag writes the part of the frame the parameter
// holds; a change of the parameter rebuilds the frame, right-handed, and
// moves the tool there. The frame may be tied to an object of the document
// (a point, a line or a plane): it then sits on that object.
#pragma once

#include "interaction/handles/HevKrUI3DPositionHandle.h"

class HevKrFeatureInfo;

class HevKrUI3DMovePlaneHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMovePlaneHandle, HevKrUI3DPositionHandle)
    // With frameOnly the tool places the handle: the position does not move
    // its drawable nor store its frame.
    HevKrUI3DMovePlaneHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DHandleRep* rep,
                             const HevKrWString& parameterName, bool frameOnly);
    ~HevKrUI3DMovePlaneHandle() override;

    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    // The plane tool's topology attributes are the tool's: the handle does
    // not take them as its own snap objects.
    void UpdateTopoAttr(HevKrParUIValue* value) override;
    // An enabled or disabled frame parameter makes the plane tool's handles
    // active or inactive together (other tools: this handle alone).
    void UpdateEnable(HevKrParBase* parameter) override;
    // The view plane becomes the drag plane before the hover handling, so
    // that the handle moves parallel to the screen.
    void Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor) override;
    void TouchParameter() override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    void UpdatePositionRep() override;
    void StorePosition() override;
    void UpdateRepState(bool onObject) override;

    // The frame turned half-way about its X axis, written as a drag.
    virtual void FlipNormal();

    // The kind of the bound value (0 without one).
    int GetValueKind();
    // The reference kind stored with the frame parameter (0 when none).
    int GetReferenceKind();
    // The referenced object and its name; false without one.
    bool GetReferenceInfo(HevKrRefPtr<HevKrFeatureInfo>& object);
    bool GetReferenceName(HevKrWString& name, bool& fixedGeometry);
    // Ties the frame to an object when the value takes references (its
    // reference kind is not 0) and the object is a point, a line or a plane:
    // the frame moves onto it and, with write, the value takes the frame.
    // False, and nothing changed, otherwise.
    bool SetReference(HevKrFeatureInfo* object, bool write);
    // Picking switch of the position; the plane tool clears it when frozen.
    void SetUnfrozen(bool unfrozen) { pickAllowed = unfrozen; }
    bool IsPickAllowed() const { return pickAllowed; }
    void GetOwnFrame(Krx3DAxis& frame) const { frame = ownFrame; }

    // X and Y of a frame whose Z axis became z, kept as close as possible to
    // the old axes.
    static void RederiveAxes(Krx3DAxis& frame, const Krx3DVector& z);

private:
    // The frame rebuilt from the value by its kind; false for other kinds.
    bool FrameFromValue(HevKrParValue* value, Krx3DAxis& frame, bool& zeroDirection);

    bool m_frameOnly = false;
    HevKrRefPtr<HevKrFeatureInfo> m_reference;
};
