/*
 * Turns a length value into a point on a line and a dragged frame back into a length. The setters
 * and the parameter's value lead through Place, which draws the segment and moves the handle's
 * frame to its end. A drag runs the other way: ValueOfFrame measures the frame, Signed applies the
 * side rule, and NotifyEditState snaps, clamps, redraws and writes the parameter. The line is kept
 * in the container's coordinates when there is one, while frames are in world coordinates, so both
 * directions convert.
 */
#include "interaction/handles/HevKrUI3DLengthHandle.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

HevKrUI3DLengthHandle::HevKrUI3DLengthHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                             HevKrUI3DLengthHandleRep* rep, const HevKrWString& parameterName,
                                             bool visibilityFromParameter, bool forwardToTool)
    : HevKrUI3DHandle(parent, name, 13, rep, parameterName, 1, true, false, visibilityFromParameter, false),
      m_forwardToTool(forwardToTool) {
    // The tool's step filter, not its attenuation filter, acts on the
    // handle; the handle does the stepping itself (SetNumericValue).
    attenuationFilterOn = false;
    stepFilterOn = true;
}

HevKrUI3DLengthHandle::~HevKrUI3DLengthHandle() { m_container.Reset(); }

// With scale 2 and an angle factor of 0.5, value 10 ends 10 * 2 / 0.5 = 40 units along the line.
// ValueOfFrame undoes it: 40 * 0.5 / 2 = 10.
Krx3DPoint HevKrUI3DLengthHandle::EndOf(double v) const {
    double factor = m_scale;
    if (m_useAngleFactor) {
        // The lower bound of 0.1 prevents a division by zero near a right angle and limits the
        // stretch to ten times.
        factor /= std::max(m_angleFactor, m_minAngleFactor);
    }
    return m_lineOrigin + m_lineDirection * (v * factor);
}

void HevKrUI3DLengthHandle::ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const {
    world = local;
    if (m_hasContainer && m_container) {
        m_container->ToWorld(local, world);
    }
}

void HevKrUI3DLengthHandle::GetLengthPoint(Krx3DPoint& point) const { ToWorld(EndOf(m_value), point); }

void HevKrUI3DLengthHandle::Place(double v, Krx3DAxis& frame) {
    const Krx3DPoint end = EndOf(v);
    // A non-finite end leaves segment and frame alone, but the caller still gets the current
    // frame, which it may pass on to the tool.
    if (!KrxIsFinite(end)) {
        GetAxis(frame);
        return;
    }
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* line = dynamic_cast<HevKrUI3DLengthHandleRep*>(rep.Get())) {
        line->SetSegment(m_lineOrigin, end);
    }
    // Reading the frame first keeps its orientation; only the origin moves, and it needs the world
    // point, whereas the segment takes local ones.
    GetAxis(frame);
    Krx3DPoint world;
    ToWorld(end, world);
    frame.SetOrigin(world);
    SetAxis(frame);
}

// A finite parameter value takes precedence over m_value, which serves as the fallback. The value
// found is drawn but not stored in m_value.
void HevKrUI3DLengthHandle::Update(bool forward) {
    double v = m_value;
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        if (std::isfinite(value->GetDouble())) {
            v = value->GetDouble();
        }
    }
    UpdateWith(v, forward);
}

void HevKrUI3DLengthHandle::UpdateWith(double v, bool forward) {
    Krx3DVector direction = m_lineDirection;
    if (m_hasContainer && m_container) {
        // The drag direction has to be in world coordinates like the frame, so the container turns
        // the local vector first.
        m_container->LocalVectorToWorld(m_lineDirection, direction);
    }
    Krx3DAxis frame;
    Place(v, frame);
    SetDragDirection(direction);
    RequestRedraw();
    if (forward) {
        int state = 0;
        DragViaTool(frame, state, 0);
    }
}

void HevKrUI3DLengthHandle::SetLine(const Krx3DPoint& origin, const Krx3DVector& direction, double scale) {
    if (KrxIsFinite(origin)) {
        m_lineOrigin = origin;
    }
    const double n = direction.Length();
    if (n > 0.0 && std::isfinite(n)) {
        m_lineDirection = direction * (1.0 / n);
    }
    if (scale != 0.0 && std::isfinite(scale)) {
        m_scale = scale;
    }
    Update(false);
}

// Unlike SetLine, this draws the given length without looking at the parameter. A non-finite
// length, point or direction, or a zero direction, keeps the previous one, but the scale is reset
// in every case.
void HevKrUI3DLengthHandle::SetBase(const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    if (std::isfinite(length)) {
        m_value = length;
    }
    if (KrxIsFinite(point)) {
        m_lineOrigin = point;
    }
    const double n = direction.Length();
    if (n > 0.0 && std::isfinite(n)) {
        m_lineDirection = direction * (1.0 / n);
    }
    m_scale = 1.0;
    Krx3DAxis frame;
    Place(m_value, frame);
    SetDragDirection(m_lineDirection);
    RequestRedraw();
}

void HevKrUI3DLengthHandle::SetAngle(double angle) {
    if (!std::isfinite(angle)) {
        return;
    }
    // The angle is in radians. The absolute value makes an angle and its supplement count alike:
    // pi/3 and 2*pi/3 both give 0.5.
    m_angleFactor = std::fabs(std::cos(angle));
    Update(false);
}

bool HevKrUI3DLengthHandle::SetUseAngleFactor(bool on) {
    if (on == m_useAngleFactor) {
        return false;
    }
    m_useAngleFactor = on;
    Update(false);
    return true;
}

void HevKrUI3DLengthHandle::SetContainer(HevKrUI3DToolCont* container) {
    m_container = container;
    // Passing null drops the container; the conversions test the pointer too and then leave points
    // unchanged. Nothing is redrawn here, so the new coordinates show at the next placement.
    if (container != nullptr) {
        m_hasContainer = true;
    }
}

// Reads the parameter, not m_value, and gives the point in the line's own coordinates, without the
// container's conversion that GetLengthPoint applies.
void HevKrUI3DLengthHandle::GetEndPoint(Krx3DPoint& point) const {
    HevKrRefPtr<HevKrParBase> found;
    const_cast<HevKrUI3DLengthHandle*>(this)->FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    if (value == nullptr || !std::isfinite(value->GetDouble())) {
        return;
    }
    point = m_lineOrigin + m_lineDirection * (value->GetDouble() * m_scale);
}

void HevKrUI3DLengthHandle::ShowValue(double x, bool allowNegative) {
    // Set before the finite check, so the sign rule changes even when the value is rejected.
    m_allowNegative = allowNegative;
    if (!std::isfinite(x)) {
        return;
    }
    m_value = x;
    Krx3DAxis frame;
    Place(x, frame);
    RequestRedraw();
    int state = 0;
    if (dynamic_cast<HevKrUI3DTensionTool*>(GetParent()) != nullptr) {
        DragViaTool(frame, state, 0);
    } else {
        // The qualified call bypasses this class's DragTo, which would recompute m_value from the
        // frame and could turn a negative value just shown into 0.
        HevKrUI3DHandle::DragTo(frame);
    }
}

void HevKrUI3DLengthHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value == nullptr) {
        return;
    }
    auto* ui = dynamic_cast<HevKrParUIValue*>(value);
    // Negative lengths are allowed only if the parameter has a range whose minimum is below zero;
    // a value without a range forbids them.
    ShowValue(value->GetDouble(), ui != nullptr && ui->GetMinimum() < 0.0);
}

void HevKrUI3DLengthHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, passToolAttributes);
}

bool HevKrUI3DLengthHandle::SetNumericValue(int on, double step) {
    // The step size is kept as the handle value, where NotifyEditState reads it back.
    SetHandleValue(step);
    m_stepOn = on != 0;
    return m_stepOn;
}

bool HevKrUI3DLengthHandle::ValueOfFrame(const Krx3DAxis& frame, double& value, bool& otherSide) const {
    Krx3DPoint p;
    frame.GetOrigin(p);
    if (m_hasContainer && m_container) {
        Krx3DPoint local;
        m_container->ToLocal(p, local);
        p = local;
    }
    // The length is the full distance from the line's origin, not a projection onto the line; the
    // direction only decides the side.
    const Krx3DVector v = p - m_lineOrigin;
    double length = v.Length();
    if (!std::isfinite(length)) {
        return false;
    }
    // The side of the line's origin: u is V made unit, (1, 0, 0) for V = 0.
    const Krx3DVector u = length > 0.0 ? v * (1.0 / length) : Krx3DVector(1, 0, 0);
    otherSide = m_lineDirection.Dot(u) < 0.0;
    if (m_useAngleFactor) {
        length *= m_angleFactor;
    }
    value = length / m_scale;
    return std::isfinite(value);
}

double HevKrUI3DLengthHandle::Signed(double value, bool otherSide) const {
    if (!otherSide) {
        return value;
    }
    return m_allowNegative ? -value : 0.0;
}

bool HevKrUI3DLengthHandle::DragTo(const Krx3DAxis& frame) {
    double v = 0.0;
    bool otherSide = false;
    if (!ValueOfFrame(frame, v, otherSide)) {
        return false;
    }
    m_value = Signed(v, otherSide);
    // Only the drawing: the frame stays where the host put it, so that the
    // edit state reads the same point.
    const Krx3DPoint end = EndOf(m_value);
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    auto* line = dynamic_cast<HevKrUI3DLengthHandleRep*>(rep.Get());
    if (line != nullptr && KrxIsFinite(end)) {
        line->SetSegment(m_lineOrigin, end);
    }
    return true;
}

void HevKrUI3DLengthHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    Krx3DAxis frame;
    GetAxis(frame);
    double v = 0.0;
    bool otherSide = false;
    if (ValueOfFrame(frame, v, otherSide)) {
        const double step = GetHandleValue();
        // State 1 records the unsigned start value; states 2 and 3 snap relative to it.
        if (edit.state == 1) {
            m_startValue = v;
        } else if ((edit.state == 2 || edit.state == 3) && m_stepOn && step > 0.001) {
            // Steps count from the value the drag started with, rounded half
            // away from zero.
            const double delta = v - m_startValue;
            if (std::fabs(delta) > 0.001) {
                // With start 10, step 5 and a measured 17.6, delta is 7.6, 7.6 / 5 + 0.5 = 2.02
                // truncates to 2, and the value becomes 20.
                const double n = delta > 0.0 ? std::trunc(delta / step + 0.5) : std::trunc(delta / step - 0.5);
                v = n * step + m_startValue;
            }
        }
        m_value = Signed(v, otherSide);
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(GetElementParameterName(), found, -1);
        auto* value = dynamic_cast<HevKrParValue*>(found.Get());
        // The range after the sign rule; a value that is no UI value has no
        // range and is written as it is.
        if (auto* ui = dynamic_cast<HevKrParUIValue*>(value)) {
            // Clamping comes after snapping, so a limit can give a value between steps: 20 with a
            // maximum of 18 becomes 18.
            m_value = std::min(std::max(m_value, ui->GetMinimum()), ui->GetMaximum());
        }
        // The step draws the value it writes: the host reads the handle's
        // frame back at the next step, the drag's end included.
        UpdateWith(m_value, m_forwardToTool);
        if (value != nullptr) {
            value->SetDouble(m_value);
            CommitParChange(value, edit, false);
        }
    }
    // The base class is notified even when the frame gave no usable value.
    HevKrUI3DHandle::NotifyEditState(edit);
}
