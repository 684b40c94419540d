#include "interaction/handles/HevKrUI3DCursorHandleRep.h"

#include <cmath>
#include <vector>

#include "interaction/tools/HevKrUIFacades.h"

namespace {

constexpr int kCircleSegments = 24;

}  // namespace

HevKrUI3DCursorHandleRep::HevKrUI3DCursorHandleRep(HevKrUI3DToolCont* toolContainer, double size, bool)
    : HevKrUI3DHandleRep(toolContainer, false, HevKrUI3DHandleAttrImpl(), 1, 0), m_size(size) {
    SetColor(60, 255, 60);
    for (int i = 0; i < 3; ++i) {
        AddLine(Krx3DPoint(), Krx3DPoint());
    }
    Place();
}

void HevKrUI3DCursorHandleRep::Place() {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    Krx3DVector axes[3];
    m_frame.GetXAxis(axes[0]);
    m_frame.GetYAxis(axes[1]);
    m_frame.GetZAxis(axes[2]);
    for (int i = 0; i < 3; ++i) {
        SetLineAt(i, o - axes[i] * (0.5 * m_size), o + axes[i] * (0.5 * m_size));
    }
}

void HevKrUI3DCursorHandleRep::Show(bool visible) {
    m_markerShown = visible;
    HevKrUI3DHandleRep::Show(visible);
}

void HevKrUI3DCursorHandleRep::SetPosition(const Krx3DPoint& point) {
    m_frame.SetOrigin(point);
    Place();
}

void HevKrUI3DCursorHandleRep::AlignToPlane(const KrxMatPlane& plane) {
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    Krx3DVector x, y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    m_frame = Krx3DAxis(o, x, y, x.Cross(y));
    Place();
}

void HevKrUI3DCursorHandleRep::AddCircle(bool) {
    if (m_hasCircle) {
        return;
    }
    m_hasCircle = true;
    KrxMatPlane view;
    HevKrCurrentView current;
    current.GetViewPlane(view);
    Krx3DVector x, y;
    view.GetXAxis(x);
    view.GetYAxis(y);
    Krx3DPoint o;
    m_frame.GetOrigin(o);
    const double r = 0.3 * m_size;
    std::vector<double> points;
    for (int i = 0; i <= kCircleSegments; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / kCircleSegments;
        const Krx3DPoint p = o + x * (r * std::cos(a)) + y * (r * std::sin(a));
        points.insert(points.end(), {p.GetX(), p.GetY(), p.GetZ()});
    }
    AddPolylines(points, false);
}
