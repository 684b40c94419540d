// One matching pair of control-point modelling: point A on the edited
// boundary and point B on its reference, each with a direction. The tool
// draws the link A-B with the continuity label at A ("G0" to "G3"), a yellow
// arrow at B that a click swaps the reference direction with, a marker at A
// that shows and toggles whether the pair is selected, and an action handle
// on the link. It moves only with its matching-pair setting: dragging any of
// its handles moves nothing. A dialog uses one as the prototype of the
// element array that clones it for each pair.
#pragma once

#include "interaction/tools/HevKrUI3DTool.h"

class HevKrUI3DActionHandle;
class HevKrUI3DSupportHandle;
class HevKrUI3DMatchSupportHandle;
class HevKrUI3DMatchHandleRep;
class HevKrUI3DSelectHandleRep;
class HevKrUI3DArrowHandleRep;

class HevKrUI3DMatchingTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DMatchingTool, HevKrUI3DTool)
    HevKrUI3DMatchingTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& matchSupport,
                          const HevKrWString& swap, const HevKrWString& continuity, const HevKrWString& action,
                          const HevKrWString& selection);
    ~HevKrUI3DMatchingTool() override;

    void Show(bool visible) override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // The link and its label take the colour; the swap arrow stays yellow.
    void SetHandleColor(int red, int green, int blue) override;
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void Disconnect() override;

    // Lays the drawables out in the frames at A and B. A zero direction at B
    // draws no arrow; its handle stays clickable at B.
    void PlaceMatch(const Krx3DPoint& pointA, const Krx3DVector& directionA, const Krx3DPoint& pointB,
                    const Krx3DVector& directionB);

    HevKrUI3DToolCont* GetContainerA() const { return m_containerA.Get(); }
    HevKrUI3DToolCont* GetContainerB() const { return m_containerB.Get(); }
    HevKrUI3DActionHandle* GetActionHandle() const { return m_action.Get(); }
    HevKrUI3DActionHandle* GetSwapHandle() const { return m_swap.Get(); }
    HevKrUI3DActionHandle* GetSelectHandle() const { return m_select.Get(); }
    HevKrUI3DMatchSupportHandle* GetMatchSupport() const { return m_matchSupport.Get(); }
    HevKrUI3DMatchHandleRep* GetMatchRep() const { return m_matchRep.Get(); }
    HevKrUI3DArrowHandleRep* GetSwapRep() const { return m_swapRep.Get(); }
    HevKrUI3DSelectHandleRep* GetSelectRep() const { return m_selectRep.Get(); }
    void GetToolColor(int& red, int& green, int& blue) const {
        red = m_color[0];
        green = m_color[1];
        blue = m_color[2];
    }
    // Whether the swap arrow has a direction to be drawn along.
    bool IsSwapArrowDrawn() const { return m_swapArrowDrawn; }

private:
    void RedrawAll();
    void ApplySwapArrowLook();

    HevKrRefPtr<HevKrUI3DToolCont> m_containerA;
    HevKrRefPtr<HevKrUI3DToolCont> m_containerB;
    HevKrRefPtr<HevKrUI3DActionHandle> m_action;
    HevKrRefPtr<HevKrUI3DMatchSupportHandle> m_matchSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_continuitySupport;
    HevKrRefPtr<HevKrUI3DActionHandle> m_swap;
    HevKrRefPtr<HevKrUI3DActionHandle> m_select;
    HevKrRefPtr<HevKrUI3DMatchHandleRep> m_matchRep;
    HevKrRefPtr<HevKrUI3DArrowHandleRep> m_swapRep;
    HevKrRefPtr<HevKrUI3DSelectHandleRep> m_selectRep;
    HevKrWString m_continuityName;
    HevKrWString m_matchSupportName;
    HevKrWString m_swapName;
    HevKrWString m_actionName;
    HevKrWString m_selectionName;
    int m_color[3] = {0, 255, 0};
    bool m_swapArrowDrawn = true;
};
