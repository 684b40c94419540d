// The joined-nets run's matching measured a second time with OpenCASCADE,
// shared by the headless run and zorhost's (both link the border's
// conversion, zh_occt_border_peer).
#pragma once

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eJoinedNets.h"

namespace orvane_e2e {

// The matched boundary (PatchB at u = its start) against Patch with the
// peer: at 41 points of the boundary the point and normal of
// GeomLProp_SLProps on PatchB's conversion, the foot on Patch's conversion
// (a global projection) and the normal there.
inline JnSeamFigures JnPeerSeam(CRhinoDoc& doc, std::string& why)
{
    JnSeamFigures m;
    const ON_Surface* b = JnSurface(CpnBrepNamed(doc, u"PatchB"));
    const ON_Surface* a = JnSurface(CpnBrepNamed(doc, u"Patch"));
    if (!a || !b) {
        why = "a patch is missing";
        return m;
    }
    const Handle(Geom_Surface) S = zh::ToGeomSurface(*b);
    const Handle(Geom_Surface) R = zh::ToGeomSurface(*a);
    if (S.IsNull() || R.IsNull()) {
        why = "a patch does not convert";
        return m;
    }
    double u0, u1, v0, v1;
    S->Bounds(u0, u1, v0, v1);
    m.distance = m.angle = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const double v = v0 + (v1 - v0) * k / 40.0;
        GeomLProp_SLProps props(S, u0, v, 1, 1e-9);
        if (!props.IsNormalDefined()) continue;
        GeomAPI_ProjectPointOnSurf foot(props.Value(), R);
        if (foot.NbPoints() < 1) continue;
        double ru = 0.0, rv = 0.0;
        foot.LowerDistanceParameters(ru, rv);
        GeomLProp_SLProps reference(R, ru, rv, 1, 1e-9);
        if (!reference.IsNormalDefined()) continue;
        const double angle = gp_Vec(props.Normal().XYZ()).Angle(gp_Vec(reference.Normal().XYZ())) * 180.0 / M_PI;
        m.distance = std::max(m.distance, foot.LowerDistance());
        m.angle = std::max(m.angle, std::min(angle, 180.0 - angle));
        ++m.samples;
    }
    return m;
}

}  // namespace orvane_e2e
