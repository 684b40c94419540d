// Independent measures of a matched boundary, taken on the border's
// OpenCASCADE twins of the matched surface and of the reference
// (BRepExtrema_DistShapeShape for the distance and the foot,
// GeomAPI_ProjectPointOnSurf for the reference face under the foot,
// GeomLProp_SLProps for normals and normal curvatures), never with the
// matching's own measures.
#pragma once

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace MatchingTest {

// The border's twin of a body's shape (null on failure).
inline TopoDS_Shape TwinOf(const HevKrTopObject* object) {
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(object);
    if (brep != nullptr) {
        zh::ToShape(*brep, 1e-7, shape);
    }
    return shape;
}

// The twin of a surface, through a body of it.
inline TopoDS_Face FaceTwinOf(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(surface);
    const TopoDS_Shape shape = TwinOf(body.Get());
    TopoDS_Face face;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        face = TopoDS::Face(it.Current());
        break;
    }
    return face;
}

// Normal curvature of the surface at (u, v) in the 3-D direction (its part
// in the tangent plane), signed along the given normal; from the first and
// second derivatives of GeomLProp_SLProps.
inline double NormalCurvatureAlong(const Handle(Geom_Surface)& surface, double u, double v, const gp_Vec& direction,
                                   const gp_Vec& normal) {
    GeomLProp_SLProps props(surface, u, v, 2, 1e-9);
    const gp_Vec su = props.D1U(), sv = props.D1V();
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double a = direction.Dot(su), b = direction.Dot(sv);
    const double det = e * g - f * f;
    if (std::fabs(det) < 1e-20) return 0.0;
    const double du = (a * g - b * f) / det, dv = (e * b - f * a) / det;
    const gp_Vec first = su * du + sv * dv;
    const gp_Vec second = props.D2U() * (du * du) + props.DUV() * (2.0 * du * dv) + props.D2V() * (dv * dv);
    const double length2 = first.Dot(first);
    if (length2 < 1e-24) return 0.0;
    return second.Dot(normal) / length2;
}

// Relative difference of two signed curvatures: |k1 - k2| / max(|k1|, |k2|),
// 0 when both are below 1e-6.
inline double RelativeCurvatureDifference(double k1, double k2) {
    const double larger = std::max(std::fabs(k1), std::fabs(k2));
    return larger < 1e-6 ? 0.0 : std::fabs(k1 - k2) / larger;
}

struct EdgeSample {
    double distance = -1.0;   // from the matched surface's boundary point to the reference
    double angle = -1.0;      // between the two normals, as lines (radians)
    double curvature = -1.0;  // relative difference of the signed normal curvatures across the boundary
    double magnitudes = -1.0; // relative difference of their magnitudes
    double matchedCurvature = 0.0, referenceCurvature = 0.0;
    bool onFace = false;
};

// `count` samples along side `side` of the matched surface (0 U start,
// 1 V start, 2 V end, 3 U end) at evenly spaced boundary parameters. The
// reference point of a sample is its foot on `referenceAt` (the reference
// edge, or the reference faces themselves when it is null); the normal and
// the curvature there are those of the reference face under that point.
inline std::vector<EdgeSample> MeasureBoundary(const HevKrRefPtr<KrxNurbsDiPar>& matched, int side,
                                               const TopoDS_Shape& referenceFaces, int count,
                                               const TopoDS_Shape* referenceAt = nullptr) {
    std::vector<EdgeSample> out;
    const TopoDS_Face face = FaceTwinOf(matched);
    if (face.IsNull() || referenceFaces.IsNull()) return out;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double su, eu, sv, ev;
    matched->GetDomain(su, eu, sv, ev);
    for (int i = 0; i < count; ++i) {
        const double s = static_cast<double>(i) / (count - 1);
        double u = su + s * (eu - su), v = sv + s * (ev - sv);
        if (side == 0) u = su;
        if (side == 3) u = eu;
        if (side == 1) v = sv;
        if (side == 2) v = ev;
        GeomLProp_SLProps props(surface, u, v, 2, 1e-9);
        const gp_Pnt P = props.Value();
        gp_Vec N(props.Normal().XYZ());
        const gp_Vec along = (side == 0 || side == 3) ? props.D1V() : props.D1U();
        gp_Vec across = N.Crossed(along);
        if (across.Magnitude() < 1e-12) continue;
        across.Normalize();
        EdgeSample sample;
        BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(P).Vertex(),
                                        referenceAt != nullptr ? *referenceAt : referenceFaces);
        if (!dist.IsDone() || dist.NbSolution() < 1) continue;
        sample.distance = dist.Value();
        const gp_Pnt Q = dist.PointOnShape2(1);
        // The reference face under the foot: the nearest projection.
        double best = 1e300, ru = 0.0, rv = 0.0;
        Handle(Geom_Surface) refSurface;
        for (TopExp_Explorer it(referenceFaces, TopAbs_FACE); it.More(); it.Next()) {
            const Handle(Geom_Surface) candidate = BRep_Tool::Surface(TopoDS::Face(it.Current()));
            GeomAPI_ProjectPointOnSurf foot(Q, candidate);
            if (foot.NbPoints() < 1 || foot.LowerDistance() >= best) continue;
            best = foot.LowerDistance();
            foot.LowerDistanceParameters(ru, rv);
            refSurface = candidate;
        }
        if (!refSurface.IsNull() && best < 1e-6) {
            GeomLProp_SLProps refProps(refSurface, ru, rv, 2, 1e-9);
            gp_Vec M(refProps.Normal().XYZ());
            const double a = N.Angle(M);
            sample.angle = std::min(a, M_PI - a);
            sample.matchedCurvature = NormalCurvatureAlong(surface, u, v, across, N);
            sample.referenceCurvature = NormalCurvatureAlong(refSurface, ru, rv, across, N);
            sample.curvature = RelativeCurvatureDifference(sample.matchedCurvature, sample.referenceCurvature);
            sample.magnitudes = RelativeCurvatureDifference(std::fabs(sample.matchedCurvature),
                                                            std::fabs(sample.referenceCurvature));
            sample.onFace = true;
        }
        out.push_back(sample);
    }
    return out;
}

struct EdgeMaxima {
    double distance = 0.0, angle = 0.0, curvature = 0.0, magnitudes = 0.0;
    int samples = 0, onFace = 0;
};

inline EdgeMaxima Maxima(const std::vector<EdgeSample>& samples) {
    EdgeMaxima m;
    for (const EdgeSample& s : samples) {
        ++m.samples;
        m.distance = std::max(m.distance, s.distance);
        if (!s.onFace) continue;
        ++m.onFace;
        m.angle = std::max(m.angle, s.angle);
        m.curvature = std::max(m.curvature, s.curvature);
        m.magnitudes = std::max(m.magnitudes, s.magnitudes);
    }
    return m;
}

}  // namespace MatchingTest
