// The flange gauge tool: a flange cross-section at one position, turned by an
// angle about the Z axis of the position's frame and reaching a length along
// the turned X axis. It draws a small gauge at the position (two short axis
// lines and two arcs, in a container of its own placed in the turned frame),
// the length line with its draggable end and two value labels, and writes
// every drag into three settings of its dialog (position, angle, length).
// Optionally the length is scaled, measured along the turned direction over
// the cosine of the angle, and an option label shows which entry of an
// integer setting is current.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrUI3DActionHandle;
class HevKrUI3DCouplingSupportHandle;
class HevKrUI3DLengthHandle;
class HevKrUI3DMoveLineHandleRep;
class HevKrUI3DRotateLineHandleRep;
class HevKrUI3DSupportHandle;
class HevKrUI3DValueHandle;

class HevKrUI3DFlangeTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DFlangeTool, HevKrUI3DTool)
    // parent may be null (attached later). size: the gauge size s.
    // lengthValueUnit: the unit selector of the length label; lengthLabel:
    // the length drawable's label index.
    HevKrUI3DFlangeTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& positionName,
                        const HevKrWString& angleName, const HevKrWString& lengthName, double size,
                        bool positionHighlighting, bool frameHandlesShown, bool fixedGauge, bool lengthHandleShown,
                        bool lengthValueShown, int lengthValueUnit, int lengthLabel);
    ~HevKrUI3DFlangeTool() override;

    // ---- overrides, in slot order
    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    virtual void HighlightHandles(bool on);
    // A support handle's highlight changed.
    virtual void OnSupportHighlight(bool on, HevKrUI3DHandle* support);
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void Redraw() override;
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    void OnSupportBool(const HevKrWString& name, bool value, int index) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void OnSupportDouble(const HevKrWString& name, double value, int index) override;
    void SetSpecialVertexSnapping(bool on) override;
    // The scale and cosine settings, each through a support handle that
    // replaces an earlier one.
    virtual void BindScale(const HevKrWString& name);
    virtual void BindCosAngle(const HevKrWString& name);

    // The option label, once: a grey text whose texts are keys of the
    // message table, and the int setting whose value picks the text.
    void AddOption(const HevKrString& messageTable, const HevKrWString& optionName);
    // A negative value becomes the number of entries before it.
    void AddOptionEntry(const HevKrString& text, int value);
    void RefreshDrawables();

    // The frame turned by -angle about its Z axis.
    static Krx3DAxis TurnedFrame(const Krx3DAxis& frame, double angle);
    // The signed angle from the X axis to the dragged frame's X axis.
    static double AngleOfFrame(const Krx3DVector& x, const Krx3DAxis& dragged);

    // ---- state
    double GetSize() const { return m_size; }
    double GetAngle() const { return m_angle; }
    double GetLength() const { return m_length; }
    double GetScale() const { return m_scale; }
    bool AreFrameHandlesShown() const { return m_frameHandlesShown; }
    bool IsFixedGauge() const { return m_fixedGauge; }
    bool IsHighlighted() const { return m_highlighted; }
    const Krx3DAxis& GetPositionFrame() const { return m_positionFrame; }
    const Krx3DPoint& GetLastOrigin() const { return m_lastOrigin; }
    HevKrUI3DToolCont* GetGaugeContainer() const { return m_gaugeContainer.Get(); }
    // The gauge's texts belong to the tool's input too.
    void SetTextGroup(int group) override;
    const HevKrWString& GetScaleName() const { return m_scaleName; }
    const HevKrWString& GetCosineName() const { return m_cosName; }
    const HevKrWString& GetOptionName() const { return m_optionName; }
    const HevKrString& GetOptionTable() const { return m_optionTable; }
    const std::vector<HevKrString>& GetOptionTexts() const { return m_optionTexts; }
    const std::vector<int>& GetOptionValues() const { return m_optionValues; }

    // ---- handles and drawables
    HevKrUI3DCouplingSupportHandle* GetPositionHandle() const { return m_position.Get(); }
    HevKrUI3DHandle* GetInnerMoveXHandle() const { return m_innerMoveX.Get(); }
    HevKrUI3DHandle* GetInnerMoveYHandle() const { return m_innerMoveY.Get(); }
    HevKrUI3DHandle* GetOuterMoveYHandle() const { return m_outerMoveY.Get(); }
    HevKrUI3DHandle* GetOuterRotateHandle() const { return m_outerRotate.Get(); }
    HevKrUI3DHandle* GetInnerRotateHandle() const { return m_innerRotate.Get(); }
    HevKrUI3DLengthHandle* GetLengthHandle() const { return m_lengthHandle.Get(); }
    HevKrUI3DSupportHandle* GetAngleSupport() const { return m_angleSupport.Get(); }
    HevKrUI3DSupportHandle* GetLengthSupport() const { return m_lengthSupport.Get(); }
    HevKrUI3DSupportHandle* GetScaleSupport() const { return m_scaleSupport.Get(); }
    HevKrUI3DSupportHandle* GetCosineSupport() const { return m_cosSupport.Get(); }
    HevKrUI3DValueHandle* GetAngleValueHandle() const { return m_angleValue.Get(); }
    HevKrUI3DValueHandle* GetLengthValueHandle() const { return m_lengthValue.Get(); }
    HevKrUI3DSupportHandle* GetOptionSupport() const { return m_optionSupport.Get(); }
    HevKrUI3DActionHandle* GetOptionAction() const { return m_optionAction.Get(); }
    HevKrUI3DMoveLineHandleRep* GetInnerXRep() const { return m_innerXRep.Get(); }
    HevKrUI3DMoveLineHandleRep* GetInnerYRep() const { return m_innerYRep.Get(); }
    HevKrUI3DMoveLineHandleRep* GetOuterYRep() const { return m_outerYRep.Get(); }
    HevKrUI3DRotateLineHandleRep* GetOuterArcRep() const { return m_outerArcRep.Get(); }
    HevKrUI3DRotateLineHandleRep* GetInnerArcRep() const { return m_innerArcRep.Get(); }

private:
    bool IsRotateHandle(const HevKrUI3DHandle* handle) const;
    // The length label at (L k + 8, 0, 0) of the gauge frame; the option
    // label two thirds along the length line.
    void PlaceLengthValueAndOption();
    // At (c, c, 0), c = s or -s for a negative length; a fixed gauge leaves
    // the label where it is.
    void PlaceAngleLabel();
    // A layout without a drag, then a redraw.
    void Relayout();
    // The named setting as a UI value of the tool's item, or null.
    HevKrParUIValue* FindSetting(const HevKrWString& name);

    double m_size;
    double m_angle = 0.0;
    double m_length = 1.0;
    double m_scale = 1.0;
    bool m_positionHighlighting;
    bool m_highlighted = true;
    bool m_frameHandlesShown;
    bool m_fixedGauge;
    bool m_lengthHandleShown;
    bool m_lengthValueShown;
    int m_lengthValueUnit;
    int m_lengthLabel;

    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> m_position;
    HevKrRefPtr<HevKrUI3DHandle> m_innerMoveX;
    HevKrRefPtr<HevKrUI3DHandle> m_innerMoveY;
    HevKrRefPtr<HevKrUI3DHandle> m_outerMoveY;
    HevKrRefPtr<HevKrUI3DHandle> m_outerRotate;
    HevKrRefPtr<HevKrUI3DHandle> m_innerRotate;
    HevKrRefPtr<HevKrUI3DLengthHandle> m_lengthHandle;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_angleSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_lengthSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_scaleSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_cosSupport;
    HevKrRefPtr<HevKrUI3DValueHandle> m_angleValue;
    HevKrRefPtr<HevKrUI3DValueHandle> m_lengthValue;

    HevKrRefPtr<HevKrUI3DMoveLineHandleRep> m_innerXRep;
    HevKrRefPtr<HevKrUI3DMoveLineHandleRep> m_innerYRep;
    HevKrRefPtr<HevKrUI3DMoveLineHandleRep> m_outerYRep;
    HevKrRefPtr<HevKrUI3DRotateLineHandleRep> m_outerArcRep;
    HevKrRefPtr<HevKrUI3DRotateLineHandleRep> m_innerArcRep;

    HevKrWString m_positionName;
    HevKrWString m_angleName;
    HevKrWString m_lengthName;
    HevKrWString m_scaleName;
    HevKrWString m_cosName;

    Krx3DAxis m_positionFrame;
    bool m_busy = false;
    HevKrRefPtr<HevKrUI3DToolCont> m_gaugeContainer;
    Krx3DPoint m_lastOrigin;

    HevKrRefPtr<HevKrUI3DSupportHandle> m_optionSupport;
    HevKrRefPtr<HevKrUI3DActionHandle> m_optionAction;
    HevKrWString m_optionName;
    std::vector<HevKrString> m_optionTexts;
    std::vector<int> m_optionValues;
    HevKrString m_optionTable;
};
