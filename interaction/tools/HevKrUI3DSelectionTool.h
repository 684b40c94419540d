// Two small tools: the selection tool marks the object of a selection
// parameter with a label whose click asks the dialog to edit that object's
// feature; the order tool shows a degree at a point and lets a drag over it
// choose one of the orders (2 to 16 by default), written into an int
// parameter.
#pragma once

#include "interaction/tools/HevKrUI3DTool.h"

class HevKrUI3DSelectionHandle;
class HevKrUI3DOptionHandle;
class HevKrUI3DSupportHandle;
class HevKrUI3DTextHandleRep;

class HevKrUI3DSelectionTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DSelectionTool, HevKrUI3DTool)
    HevKrUI3DSelectionTool(const HevKrString& name, const HevKrWString& selectionParameter);
    ~HevKrUI3DSelectionTool() override;

    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // The handle is not dragged.
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void OnHandleClick(HevKrUI3DHandle* handle) override;

    void SetTexts(const HevKrString& messageTable, const HevKrString& label);
    // A step without a drag on the world axes at the point.
    void MoveToPoint(const Krx3DPoint& point);

    HevKrUI3DSelectionHandle* GetSelectionHandle() const { return m_handle.Get(); }

private:
    HevKrRefPtr<HevKrUI3DSelectionHandle> m_handle;
    HevKrWString m_parameter;
};

class HevKrUI3DOrderTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DOrderTool, HevKrUI3DTool)
    HevKrUI3DOrderTool(const HevKrString& name, const HevKrWString& orderParameter,
                       const HevKrWString& positionParameter);
    ~HevKrUI3DOrderTool() override;

    void Show(bool visible) override;
    void Connect(HevKrParBase* group) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    virtual void SetHandleColor(int red, int green, int blue);
    // The tool is enabled by the state; disabled, the label takes the
    // colour map's disabled colour and drags choose nothing.
    virtual void OnSupportHighlight(bool state);
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) override;
    void OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                       int index) override;

    // The choices become first to last, each written "%2d".
    void SetOrderRange(int first, int last);

    int GetFirstOrder() const { return m_firstOrder; }
    HevKrUI3DOptionHandle* GetOptionHandle() const { return m_option.Get(); }
    HevKrUI3DTextHandleRep* GetLabel() const { return m_label.Get(); }
    void GetColour(int& red, int& green, int& blue) const {
        red = m_colour[0];
        green = m_colour[1];
        blue = m_colour[2];
    }

private:
    void ApplyColour();

    HevKrWString m_orderParameter;
    HevKrWString m_positionParameter;
    int m_firstOrder = 0;
    HevKrRefPtr<HevKrUI3DToolCont> m_ownContainer;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_option;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_orderSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_positionSupport;
    HevKrRefPtr<HevKrUI3DTextHandleRep> m_label;
    int m_colour[3] = {255, 255, 255};
};
