// Small bodies for the operator tests: line and curve bodies, one-face
// planar breps, access to what a result body holds, and the closed form of
// the map from one plane to another.
#pragma once

#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include <memory>
#include <utility>

namespace OperatorTest {

inline HevKrRefPtr<HevKrTopBody> BodyOver(ON_Object* object) {
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(object));
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

inline HevKrRefPtr<HevKrTopBody> LineBody(const ON_3dPoint& a, const ON_3dPoint& b) {
    return BodyOver(new ON_LineCurve(a, b));
}

// The rectangle origin + [0, du] * xAxis + [0, dv] * yAxis as an untrimmed
// one-face brep; its normal is xAxis x yAxis (reversed when asked).
inline ON_Brep* PlanarFace(const ON_3dPoint& origin, const ON_3dVector& xAxis, const ON_3dVector& yAxis, double du,
                           double dv, bool reversed = false) {
    ON_Plane plane(origin, xAxis, yAxis);
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0.0, du), true);
    surface.SetExtents(1, ON_Interval(0.0, dv), true);
    auto* brep = new ON_Brep();
    ON_BrepFace* face = brep->NewFace(surface);
    if (face != nullptr) {
        face->m_bRev = reversed;
    }
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

inline const ON_Brep* BrepOf(const HevKrTopObject* object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    const HevKrTopBodyImpl* impl = body != nullptr ? body->GetBodyImpl() : nullptr;
    return impl != nullptr ? impl->GetBrep().object : nullptr;
}

inline const HevKrTopBodyImpl* ImplOf(const HevKrTopObject* object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    return body != nullptr ? body->GetBodyImpl() : nullptr;
}

// The map in plane coordinates: P = O1 + a x1 + b y1 + c n1 goes to
// O2 + s (a x2 + b y2 + c n2).
inline Krx3DPoint PlaneMapClosedForm(const KrxMatPlane& from, const KrxMatPlane& to, double s, const Krx3DPoint& p) {
    Krx3DPoint o1;
    Krx3DPoint o2;
    Krx3DVector x1, y1, n1, x2, y2, n2;
    from.GetOrigin(o1);
    from.GetAxes(x1, y1);
    from.GetNormal(n1);
    to.GetOrigin(o2);
    to.GetAxes(x2, y2);
    to.GetNormal(n2);
    const Krx3DVector w = p - o1;
    return o2 + (x2 * w.Dot(x1) + y2 * w.Dot(y1) + n2 * w.Dot(n1)) * s;
}

}  // namespace OperatorTest
