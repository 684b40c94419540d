// Small bodies for the operator tests: line and curve bodies, one-face
// planar breps, and access to what a result body holds.
#pragma once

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

}  // namespace OperatorTest
