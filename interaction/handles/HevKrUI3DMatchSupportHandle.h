// The invisible handle of a matching tool: it reads the matching pair from
// its setting and places the tool there. The pair value holds twelve
// numbers: point A, direction A, point B, direction B. Of a longer value the
// first twelve count, of a shorter one the missing numbers count as 0; an
// empty value, or one with a number that is not finite among the twelve,
// leaves the stored pair. The tool also follows the setting's visibility
// and tool colour.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DMatchingTool;

class HevKrUI3DMatchSupportHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMatchSupportHandle, HevKrUI3DHandle)
    // The tool is the parent when it is a matching tool, else none.
    HevKrUI3DMatchSupportHandle(HevKrUI3DTool* tool, const HevKrString& name, const HevKrWString& settingName);
    ~HevKrUI3DMatchSupportHandle() override;

    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    // Writes the stored pair back as twelve numbers and commits.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;

    const Krx3DPoint& GetPointA() const { return m_pointA; }
    const Krx3DVector& GetDirectionA() const { return m_directionA; }
    const Krx3DPoint& GetPointB() const { return m_pointB; }
    const Krx3DVector& GetDirectionB() const { return m_directionB; }
    HevKrUI3DMatchingTool* GetMatchingTool() const { return m_tool.Get(); }

private:
    Krx3DPoint m_pointA;
    Krx3DVector m_directionA{0, 0, 1};
    Krx3DPoint m_pointB;
    Krx3DVector m_directionB{1, 0, 0};
    HevKrRefPtr<HevKrUI3DMatchingTool> m_tool;
};
