// The four settings of a control net that its tool keeps in dialog
// parameters, each carried by a handle without drawable: the number of
// control points in both directions, the modelling law along or across the
// net, whether the order handles are shown, and the coordinate (move) mode
// of the point handle. Every new parameter value goes to the owning
// control-net tool; the size handle also writes the tool's counts back.
#pragma once

#include <memory>

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DMeshToolLink;

// What the four have in common: the owning tool, taken from the parent at
// construction (none under a parent that is no control-net tool) and let go
// of at disconnection.
class HevKrUI3DMeshAttrHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshAttrHandle, HevKrUI3DHandle)
    HevKrUI3DMeshAttrHandle(HevKrUI3DTool* parent, const HevKrString& name, int kindCode,
                            const HevKrWString& parameterName);
    ~HevKrUI3DMeshAttrHandle() override;

    void Disconnect() override;
    // The owning tool's link, null without one.
    HevKrUI3DMeshToolLink* GetMeshTool() const;

private:
    // The tool is held strongly in a cell of its own, emptied on
    // disconnection; the tool holds the handle as its child, so the cycle
    // ends there.
    std::unique_ptr<HevKrRefPtr<HevKrUI3DTool>> m_toolCell;
};

class HevKrUI3DMeshSizeHandle : public HevKrUI3DMeshAttrHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshSizeHandle, HevKrUI3DMeshAttrHandle)
    HevKrUI3DMeshSizeHandle(HevKrUI3DTool* parent, const HevKrString& name, const HevKrWString& parameterName);

    // Elements 0 and 1 of the int vector: stored, given to the tool, and the
    // tool's net options refreshed.
    void UpdateFromValue(HevKrParValue* value) override;
    // Writes the two counts into the bound value and commits the change.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    // The counts read again from the bound value and given to the tool,
    // without the option refresh (after the tool changed the net itself).
    void ReloadFromParameter();

    void SetCounts(int first, int second) {
        m_first = first;
        m_second = second;
    }
    int GetFirstCount() const { return m_first; }
    int GetSecondCount() const { return m_second; }

private:
    int m_first = 0;
    int m_second = 0;
};

class HevKrUI3DMeshModeHandle : public HevKrUI3DMeshAttrHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshModeHandle, HevKrUI3DMeshAttrHandle)
    HevKrUI3DMeshModeHandle(HevKrUI3DTool* parent, const HevKrString& name, const HevKrWString& parameterName,
                            bool along);

    // A law outside 0 to 5 keeps the stored one, which the tool gets again.
    void UpdateFromValue(HevKrParValue* value) override;
    bool IsAlong() const { return m_along; }
    int GetLaw() const { return m_law; }

private:
    bool m_along;
    int m_law = 1;
};

class HevKrUI3DMeshOrderHandle : public HevKrUI3DMeshAttrHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshOrderHandle, HevKrUI3DMeshAttrHandle)
    HevKrUI3DMeshOrderHandle(HevKrUI3DTool* parent, const HevKrString& name, const HevKrWString& parameterName);
    void UpdateFromValue(HevKrParValue* value) override;
};

class HevKrUI3DMeshCoorHandle : public HevKrUI3DMeshAttrHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshCoorHandle, HevKrUI3DMeshAttrHandle)
    HevKrUI3DMeshCoorHandle(HevKrUI3DTool* parent, const HevKrString& name, const HevKrWString& parameterName);

    // The move modes 0 (View) to 11 (AxisSystem); any other value keeps the
    // stored mode, which the tool gets again.
    void UpdateFromValue(HevKrParValue* value) override;
    int GetMode() const { return m_mode; }

private:
    int m_mode = 0;
};
