// One construction plane of the document shown in the viewports as a
// clickable square: a click toggles the bound action, the square follows the
// bound plane and shows the bound selected flag as its active look. What a
// click or a menu entry does is the dialog's; the tool only draws and
// forwards. A dialog makes one as the prototype of a UI array, which clones
// it once per plane.
#pragma once

#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DActionHandle;
class HevKrUI3DSupportHandle;
class HevKrUI3DHandleRep;

class HevKrUI3DWorkPlaneTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DWorkPlaneTool, HevKrUI3DTool)
    HevKrUI3DWorkPlaneTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& actionParameter,
                           const HevKrWString& planeParameter, const HevKrWString& selectedParameter);
    ~HevKrUI3DWorkPlaneTool() override;

    void Show(bool visible) override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    void SetHandleColor(int red, int green, int blue) override;
    // The square keeps its look whatever colour the attributes carry.
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void OnSupportBool(const HevKrWString& name, bool value, int index) override;
    void OnSupportPlane(const HevKrWString& name, const KrxMatPlane& plane, int index) override;

    const KrxMatPlane& GetPlane() const { return m_plane; }
    bool IsSelected() const { return m_selected; }
    HevKrUI3DActionHandle* GetActionHandle() const { return m_action.Get(); }
    HevKrUI3DHandleRep* GetActionRep() const { return m_rep.Get(); }

private:
    HevKrRefPtr<HevKrUI3DActionHandle> m_action;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_planeSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_selectedSupport;
    HevKrRefPtr<HevKrUI3DHandleRep> m_rep;
    HevKrWString m_actionParameter;
    HevKrWString m_planeParameter;
    HevKrWString m_selectedParameter;
    bool m_selected = false;
    KrxMatPlane m_plane;
};
