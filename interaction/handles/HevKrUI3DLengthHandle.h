// The length handle: it stands at the end of a segment from a fixed point of
// a line and its drag edits a length. The value is the segment's length over
// a scale, optionally corrected by the cosine of an angle, snapped to steps
// counted from the drag's start value, negative on the other side of the
// line's origin only when allowed, and clamped to the parameter's range.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DLengthHandleRep;
class HevKrUI3DToolCont;

class HevKrUI3DLengthHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DLengthHandle, HevKrUI3DHandle)
    // forwardToTool: after every drag step the new position goes to the
    // tool's drag step as well.
    HevKrUI3DLengthHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DLengthHandleRep* rep,
                          const HevKrWString& parameterName, bool visibilityFromParameter = false,
                          bool forwardToTool = true);
    ~HevKrUI3DLengthHandle() override;

    // The line (the direction made unit; a zero or non-finite direction
    // keeps the previous one) and the length units per value unit (0 and
    // non-finite scales keep the previous one); then the drawable and the
    // handle follow.
    void SetLine(const Krx3DPoint& origin, const Krx3DVector& direction, double scale);
    // The line with scale 1 showing the length: the tension tool's placement.
    void SetBase(const Krx3DPoint& point, const Krx3DVector& direction, double length);
    // The correction factor becomes |cos angle|.
    void SetAngle(double angle);
    // Answers whether the switch changed.
    bool SetUseAngleFactor(bool on);
    // Local line coordinates in the container's frame from now on.
    void SetContainer(HevKrUI3DToolCont* container);
    // The end for the parameter's value (no angle correction); the point is
    // left alone without a value parameter.
    void GetEndPoint(Krx3DPoint& point) const;
    // Shows the value (negative allowed or not) without writing it.
    void ShowValue(double value, bool allowNegative);
    // Drawable, drag direction and frame from the current value; forward
    // passes the frame on to the tool's drag step.
    void Update(bool forward);

    // The end of the segment for the current value, the angle correction
    // included (world coordinates).
    void GetLengthPoint(Krx3DPoint& point) const;
    double GetLength() const { return m_value; }
    double GetAngleFactor() const { return m_angleFactor; }
    bool IsUsingAngleFactor() const { return m_useAngleFactor; }
    bool IsNegativeAllowed() const { return m_allowNegative; }
    bool IsStepOn() const { return m_stepOn; }
    double GetScale() const { return m_scale; }
    const Krx3DPoint& GetLineOrigin() const { return m_lineOrigin; }
    const Krx3DVector& GetLineDirection() const { return m_lineDirection; }

    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    // The step filter's set-up: the handle snaps by itself.
    bool SetNumericValue(int on, double step) override;
    // Writes the value of the drag step and commits it.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    // A tool's own drag step reads the length before the edit state is
    // written: the value follows the frame by the side rule, without steps.
    bool DragTo(const Krx3DAxis& frame) override;

    bool passToolAttributes = true;

private:
    // The unsigned value of a frame and whether it lies on the other side
    // of the line's origin; false when the frame gives none.
    bool ValueOfFrame(const Krx3DAxis& frame, double& value, bool& otherSide) const;
    // The side rule: negative on the other side when allowed, else 0.
    double Signed(double value, bool otherSide) const;
    // E(v) in the line's coordinates.
    Krx3DPoint EndOf(double v) const;
    void ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const;
    // Update for a given value.
    void UpdateWith(double v, bool forward);
    // Segment and frame for the value.
    void Place(double v, Krx3DAxis& frame);

    Krx3DPoint m_lineOrigin;
    // Along X until a line is set: the tension tool without a support
    // setting draws its line there.
    Krx3DVector m_lineDirection{1, 0, 0};
    double m_scale = 1.0;
    double m_value = 1.0;
    double m_angleFactor = 1.0;
    double m_minAngleFactor = 0.1;
    double m_startValue = 1.0;
    bool m_useAngleFactor = false;
    bool m_allowNegative = false;
    bool m_stepOn = false;
    bool m_forwardToTool;
    bool m_hasContainer = false;
    HevKrRefPtr<HevKrUI3DToolCont> m_container;
};
