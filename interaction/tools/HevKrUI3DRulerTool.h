// The interactive 3D ruler: a ruler drawing at an origin that the user moves
// with a position handle, and a measuring handle dragged to a point of the
// model; while it is dragged the distance from the origin and the three
// coordinates along the ruler's axes are shown. In view mode (0) the ruler
// lies along the screen axes, in model mode (1) along the model axes. Its
// context menu offers "SelectPosition", the mode and "Hide".
#pragma once

#include "framework/HevKrEventsCmd.h"
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrParUIValue;
class HevKrUI3DRulerHandle;
class HevKrUI3DRulerHandleRep;
class HevKrUI3DMoveAbsHandleRep;

// The ruler's context-menu frame: a command "SelectPosition", the radio
// group "CoorMode" ("View" 0, "Model" 1) and a command "Hide", on parameters
// of its own; each choice publishes one event.
class HevKrUIRulerToolContext : public HevKrUIContextMenuFrame {
    HEVKR_DECLARE_CLASS(HevKrUIRulerToolContext, HevKrUIContextMenuFrame)
    HevKrUIRulerToolContext(HevKrUIList* parentMenu, const HevKrString& name);
    ~HevKrUIRulerToolContext() override;

    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override;
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override;
    void Disconnect() override;

    void SetCoorMode(int mode);
    int GetCoorMode() const { return m_mode; }

private:
    HevKrRefPtr<HevKrParUIValue> m_selectPosition;
    HevKrRefPtr<HevKrParUIValue> m_coorMode;
    HevKrRefPtr<HevKrParUIValue> m_hide;
    int m_mode = 0;
};

class HevKrUI3DRulerTool : public HevKrUI3DTool, public HevKrUI3DPositionStoredListener {
    HEVKR_DECLARE_CLASS(HevKrUI3DRulerTool, HevKrUI3DTool)
    // The origin is written into the parameter of that name, found through
    // the parent.
    HevKrUI3DRulerTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& parameterName);
    ~HevKrUI3DRulerTool() override;

    // ---- slots
    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // Stored only: the drawing keeps the colour it was built with.
    void SetHandleColor(int red, int green, int blue) override;
    virtual void HighlightHandles(bool active);
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    void HideSnapMarkers() override;
    // A position stored by the position handle (a drag's end, a typed or
    // set value) moves the drawing there: MoveRulerTo.
    void OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) override;

    // ---- operations
    // 0 view, 1 model: the menu, the drawing and the move mode follow.
    void SetCoorMode(int mode);
    // The position handle and the drawing's origin.
    void SetPosition(const Krx3DPoint& point);
    // Only the drawing's origin (the stored position of the position handle).
    void MoveRulerTo(const Krx3DPoint& point);
    void GetPosition(Krx3DPoint& point) const;
    void SetRulerShown(bool shown);
    // The drawing's measurement of the point: shown exactly while the drag
    // state is 2.
    void UpdateMeasure(const Krx3DPoint& point, int state);

    int GetCoorMode() const { return m_mode; }
    bool IsRulerShown() const { return m_rulerShown; }
    bool IsHighlighted() const { return m_highlight; }
    void GetRulerColor(int& red, int& green, int& blue) const {
        red = m_colour[0];
        green = m_colour[1];
        blue = m_colour[2];
    }
    HevKrUI3DRulerHandle* GetRulerHandle() const { return m_rulerHandle.Get(); }
    HevKrUI3DCouplingSupportHandle* GetPositionHandle() const { return m_positionHandle.Get(); }
    HevKrUI3DRulerHandleRep* GetRulerRep() const { return m_rep.Get(); }
    HevKrUIRulerToolContext* GetContextFrame() const { return m_context.Get(); }
    const HevKrWString& GetParameterName() const { return m_parameterName; }

private:
    void BuildContextMenu();
    void OnCoorMode(HevKrUI3DRulerCoorModeEvent& event, HevKrEventSender& sender, int code);
    void OnPositionChosen(HevKrUI3DRulerPositionEvent& event, HevKrEventSender& sender, int code);
    void OnHideChosen(HevKrUI3DRulerHideEvent& event, HevKrEventSender& sender, int code);

    int m_colour[3] = {255, 255, 255};
    HevKrRefPtr<HevKrUI3DRulerHandle> m_rulerHandle;
    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> m_positionHandle;
    HevKrRefPtr<HevKrUI3DRulerHandleRep> m_rep;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_positionRep;
    HevKrRefPtr<HevKrUIRulerToolContext> m_context;
    HevKrWString m_parameterName;
    bool m_rulerShown = true;
    int m_mode = 0;
    Krx3DVector m_axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
    bool m_highlight = true;
};
