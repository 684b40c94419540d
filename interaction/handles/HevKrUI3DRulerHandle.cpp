/*
 * Draws the ruler and its measurement as one indexed list of items, and provides the handle that
 * the user measures with. The rulers come first and the measurement items follow from index
 * m_rulerCount, so moving the ruler replaces items in place without shifting the others.
 * UpdateMeasure adds the measurement on its first call, replaces it on later ones and removes it
 * when switched off. The handle puts its frame at the hovered point and passes visibility and
 * enabled state on to its tool.
 */
#include "interaction/handles/HevKrUI3DRulerHandle.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

// Four lines and four labels. StopMeasure removes this many items, so the number must match what
// PlaceMeasure adds.
constexpr int kMeasureDrawables = 8;

// A unit axis; a zero, infinite or NaN one is replaced by the fallback.
Krx3DVector UnitOr(const Krx3DVector& v, const Krx3DVector& fallback) {
    const double length = v.Length();
    // The negated test also catches NaN, for which length <= 0.0 would be false. A vector (0, 3,
    // 4) has length 5 and becomes (0, 0.6, 0.8).
    if (!(length > 0.0) || !std::isfinite(length)) {
        return fallback;
    }
    return v * (1.0 / length);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

HevKrUI3DRulerHandleRep::HevKrUI3DRulerHandleRep(HevKrUI3DToolCont* toolContainer,
                                                 const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0) {
    AddRulers();
    HevKrUI3DHandleRep::ResetTransform(0);
}

HevKrUI3DRulerHandleRep::~HevKrUI3DRulerHandleRep() = default;

// The width of 5 is a minimum: 3.14159 gives " 3.14mm" and 123.456 gives "123.46mm". The limit of
// 0.005 is half of the last shown digit, so -0.004 reads " 0.00mm".
HevKrWString HevKrUI3DRulerHandleRep::FormatLength(double value) {
    // A coordinate that rounds to nothing is shown without a sign: a point
    // measured in the plane of two axes reads " 0.00mm" on the third, not
    // "-0.00mm" from the rounding of its projection.
    if (std::fabs(value) < 0.005) {
        value = 0.0;
    }
    return HevKrWString(HevKrFormatC("%5.2fmm", value).c_str());
}

// Appends to the list, so it must be empty: the calls come from the constructor and from
// SetViewMode after clearing. m_rulerCount is set here because the measurement indices start from
// it.
void HevKrUI3DRulerHandleRep::AddRulers() {
    if (m_viewMode) {
        // The order matters: item 0 is made with argument 1 and item 1 with argument 0, and
        // SetPosition replaces them with the same pairs.
        AddScreenRuler(m_origin, 1);
        AddScreenRuler(m_origin, 0);
        m_rulerCount = 2;
    } else {
        for (const Krx3DVector& axis : m_axes) {
            AddRuler(m_origin, axis);
        }
        m_rulerCount = 3;
    }
}

void HevKrUI3DRulerHandleRep::SetPosition(const Krx3DPoint& point) {
    if (!KrxIsFinite(point)) {
        return;  // a NaN origin would reach the rulers and the labels
    }
    m_origin = point;
    if (m_viewMode) {
        ReplaceScreenRuler(0, m_origin, 1);
        ReplaceScreenRuler(1, m_origin, 0);
    } else {
        for (int i = 0; i < 3; ++i) {
            ReplaceRuler(i, m_origin, m_axes[i]);
        }
    }
}

// A degenerate axis keeps its previous direction. Each axis is scaled on its own and none is made
// perpendicular to the others. In view mode the axes are only remembered, and the next measurement
// to start replaces them with those of the view.
void HevKrUI3DRulerHandleRep::SetAxes(const Krx3DVector& a1, const Krx3DVector& a2, const Krx3DVector& a3) {
    m_axes[0] = UnitOr(a1, m_axes[0]);
    m_axes[1] = UnitOr(a2, m_axes[1]);
    m_axes[2] = UnitOr(a3, m_axes[2]);
    if (!m_viewMode) {
        for (int i = 0; i < 3; ++i) {
            ReplaceRuler(i, m_origin, m_axes[i]);
        }
    }
}

void HevKrUI3DRulerHandleRep::SetViewMode(bool viewMode) {
    if (viewMode == m_viewMode) {
        return;
    }
    // Set before AddRulers, which reads it to choose the rulers and their count.
    m_viewMode = viewMode;
    ClearDrawables();
    AddRulers();
}

void HevKrUI3DRulerHandleRep::StopMeasure() {
    if (!m_measuring) {
        return;
    }
    m_measuring = false;
    for (int i = 0; i < kMeasureDrawables; ++i) {
        // The index stays the same because each removal moves the following items down. With two
        // rulers, the items at 2 to 9 all go by removing item 2 eight times.
        RemoveItem(m_rulerCount);
    }
}

// An unchanged state means either an update of the running measurement or, when off, nothing to
// do. Only the change from off to on adds items; in model mode it measures along the axes already
// set.
void HevKrUI3DRulerHandleRep::UpdateMeasure(const Krx3DPoint& point, bool on) {
    if (on == m_measuring) {
        if (on) {
            PlaceMeasure(point, true);
        }
        return;
    }
    if (!on) {
        StopMeasure();
        return;
    }
    m_measuring = true;
    if (m_viewMode) {
        // The measuring axes are those of the view when the measurement
        // starts; later steps of the same measurement keep them.
        HevKrCurrentView view;
        Krx3DAxis frame;
        view.GetViewAxis(frame);
        Krx3DVector x, y, z;
        frame.GetAxes(x, y, z);
        m_axes[0] = UnitOr(x, m_axes[0]);
        m_axes[1] = UnitOr(y, m_axes[1]);
        m_axes[2] = UnitOr(z, m_axes[2]);
    }
    PlaceMeasure(point, false);
}

// With the origin at (0, 0, 0), world axes and the point (3, 4, 0), the distance is 5, the
// coordinates are 3, 4 and 0, and the distance label sits at (1.5, 2, 0). Each coordinate line
// ends at the foot q[i] of the point on that axis.
void HevKrUI3DRulerHandleRep::PlaceMeasure(const Krx3DPoint& pointIn, bool replace) {
    // A point without coordinates is measured as the origin: no NaN label.
    const Krx3DPoint point = KrxIsFinite(pointIn) ? pointIn : m_origin;
    const Krx3DVector v = point - m_origin;
    const double d = v.Length();
    double c[3];
    Krx3DPoint q[3];
    for (int i = 0; i < 3; ++i) {
        // The axes have unit length, so the dot product is the signed length along the axis; a
        // point behind the origin gets a negative label.
        c[i] = v.Dot(m_axes[i]);
        q[i] = m_origin + m_axes[i] * c[i];
    }
    // Lines and labels are white whatever the ruler's colour.
    SetColorOverride(255, 255, 255);
    const int first = m_rulerCount;
    const HevKrWString none;
    const Krx3DPoint middle((m_origin.GetX() + point.GetX()) / 2.0, (m_origin.GetY() + point.GetY()) / 2.0,
                            (m_origin.GetZ() + point.GetZ()) / 2.0);
    // Both branches must keep one order: three axis lines, the distance line, the distance label,
    // three coordinate labels. With two rulers these are items 2 to 4, 5, 6 and 7 to 9.
    if (replace) {
        for (int i = 0; i < 3; ++i) {
            SetLineAt(first + i, m_origin, q[i]);
        }
        SetLineAt(first + 3, m_origin, point);
        ReplacePointText(first + 4, middle, FormatLength(d), none);
        for (int i = 0; i < 3; ++i) {
            ReplacePointText(first + 5 + i, q[i], FormatLength(c[i]), none);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            AddLine(m_origin, q[i]);
        }
        AddLine(m_origin, point);
        AddPointText(middle, FormatLength(d), none);
        for (int i = 0; i < 3; ++i) {
            AddPointText(q[i], FormatLength(c[i]), none);
        }
    }
    // Ended here so that rulers placed later are not drawn white as well.
    ClearColorOverride();
}

// ---------------------------------------------------------------------------
// Measuring handle

HevKrUI3DRulerHandle::HevKrUI3DRulerHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                           const HevKrWString& parameterName)
    : HevKrUI3DHandle(tool, name, 37, rep, parameterName, 2, false, true, true, true), m_tool(tool) {
    // The frame is read first and only its axes are changed, which keeps the origin given by the
    // base.
    Krx3DAxis frame;
    GetAxis(frame);
    frame.SetAxes(Krx3DVector(0, 0, 1), Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0));
    SetAxis(frame);
}

HevKrUI3DRulerHandle::~HevKrUI3DRulerHandle() = default;

void HevKrUI3DRulerHandle::Disconnect() {
    m_tool.Reset();
    HevKrUI3DHandle::Disconnect();
}

void HevKrUI3DRulerHandle::UpdateToolAttr(HevKrParUIValue* value) {
    if (value == nullptr) {
        return;
    }
    if (HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*value)) {
        SetToolAttr(attributes);
    }
}

void HevKrUI3DRulerHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && m_tool) {
        // The local reference keeps the tool alive through Show even if that call leads to
        // Disconnect, which clears m_tool.
        const HevKrRefPtr<HevKrUI3DTool> keep = m_tool;
        keep->Show(ui->IsVisible());
    }
}

void HevKrUI3DRulerHandle::UpdateEnable(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    // The cast gives null both for a released tool and for one that is no ruler tool; the enabled
    // flag is then ignored.
    auto* ruler = dynamic_cast<HevKrUI3DRulerTool*>(m_tool.Get());
    if (ui != nullptr && ruler != nullptr) {
        const HevKrRefPtr<HevKrUI3DTool> keep = m_tool;
        ruler->HighlightHandles(ui->IsEnabled());
    }
}

bool HevKrUI3DRulerHandle::DragTo(const Krx3DAxis&) { return false; }

void HevKrUI3DRulerHandle::Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight,
                                       bool moveCursor) {
    // Only the origin changes, and before the base call, so the base already works with the handle
    // at the hovered point. Without hover, or with a non-finite point, the frame stays put but the
    // base still runs.
    if (hover && KrxIsFinite(point)) {
        Krx3DAxis frame;
        GetAxis(frame);
        frame.SetOrigin(point);
        SetAxis(frame);
    }
    HevKrUI3DHandle::Preactivate(point, hover, noDrawableHighlight, moveCursor);
}
