// Shared helpers of the operator tests: kernel curves and surfaces made from
// points, and topology bodies over them through the bound factory.
#pragma once

#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

#include "platform/host/brep/opennurbs_brep.h"

namespace UtilityTest {

// A Bezier curve of order = points.size() through the control points on [0, 1].
inline HevKrRefPtr<KrxCurve> Bezier(const std::vector<Krx3DPoint>& points) {
    const int n = static_cast<int>(points.size());
    std::vector<double> values;
    for (const Krx3DPoint& p : points)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    return HevKrRefPtr<KrxCurve>(
        HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false));
}

inline HevKrRefPtr<KrxCurve> Segment(const Krx3DPoint& a, const Krx3DPoint& b) { return Bezier({a, b}); }

// A wire body through the curves (joined at 0.02).
inline HevKrRefPtr<HevKrTopBody> WireBody(const std::vector<HevKrRefPtr<KrxCurve>>& curves) {
    auto wire = HevKrMakeRef<KrxWire>(curves);
    return GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001);
}

inline HevKrRefPtr<HevKrTopBody> PolylineBody(const std::vector<Krx3DPoint>& points) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) curves.push_back(Segment(points[i], points[i + 1]));
    return WireBody(curves);
}

// A bilinear patch over the four corners (u from c00 to c10, v from c00 to c01).
inline HevKrRefPtr<KrxNurbsDiPar> Bilinear(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01,
                                           const Krx3DPoint& c11) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                        false);
    s->SetControlPoint(0, 0, c00);
    s->SetControlPoint(1, 0, c10);
    s->SetControlPoint(0, 1, c01);
    s->SetControlPoint(1, 1, c11);
    return s;
}

inline HevKrRefPtr<HevKrTopBody> SurfaceBody(const HevKrRefPtr<KrxNurbsDiPar>& s) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, s, 1);
}

// A body over a copy of the brep.
inline HevKrRefPtr<HevKrTopBody> BrepBody(const ON_Brep& brep) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Brep>::Owning(new ON_Brep(brep)));
    return impl ? factory->WrapBody(impl.Get()) : nullptr;
}

}  // namespace UtilityTest
