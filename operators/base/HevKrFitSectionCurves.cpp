#include "operators/base/HevKrFitSectionCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kShortestLine = 0.001;
constexpr double kKnotSpacing = 0.001;
constexpr double kSmoothingFactor = 0.01;
constexpr double kAngleTolerance = 0.008726646;  // half a degree
constexpr double kRatio = 0.1;
constexpr int kFitMode = 1;

// The face of the body a section piece was traced on, with the piece's parameters
// there, one pair a vertex: a point of that face within the tolerance of a
// segment's midpoint shows the body to come that near without asking the body
// as a whole. Empty (no face) where the piece does not say.
struct TracedOn {
    const ON_BrepFace* face = nullptr;
    std::vector<ON_2dPoint> uv;  // NaN for a vertex Refine inserted
};

TracedOn TracedFaceOf(const ON_CurveOnSurface& piece, const ON_Brep* brep, int vertexCount)
{
    TracedOn on;
    const auto* proxy = ON_SurfaceProxy::Cast(piece.Surface());
    const auto* face = proxy != nullptr ? ON_BrepFace::Cast(proxy->ProxySurface()) : nullptr;
    const auto* uv = ON_PolylineCurve::Cast(piece.Curve2d());
    // A face of the body itself (not deleted from it).
    if (brep == nullptr || face == nullptr || face->Brep() != brep || face->m_face_index < 0 || uv == nullptr) {
        return on;
    }
    ON_SimpleArray<ON_3dPoint> points;
    if (!uv->IsPolyline(&points) || points.Count() != vertexCount) return on;
    on.face = face;
    for (int i = 0; i < points.Count(); ++i) on.uv.emplace_back(points[i].x, points[i].y);
    return on;
}

// Whether a point of the traced face lies within tolerance of M: the surface
// point at the middle of the segment's parameters, where that lies on the face.
bool FaceComesNear(const TracedOn& on, const RhinoPointOnFaceIndex* inFace, size_t j, const Krx3DPoint& M,
                   double tolerance)
{
    if (on.face == nullptr || inFace == nullptr || j >= on.uv.size()) return false;
    const double u = 0.5 * (on.uv[j - 1].x + on.uv[j].x), v = 0.5 * (on.uv[j - 1].y + on.uv[j].y);
    if (!std::isfinite(u) || !std::isfinite(v) || !inFace->IsPointOnFace(0.0, true, u, v)) return false;
    const ON_3dPoint S = on.face->PointAt(u, v);
    const double d = std::sqrt((S.x - M[0]) * (S.x - M[0]) + (S.y - M[1]) * (S.y - M[1]) + (S.z - M[2]) * (S.z - M[2]));
    return d <= tolerance;
}

// Inserts body points where a segment's midpoint lies farther than tolerance from the
// body, projecting the midpoint along the body's normal turned into the plane.
void Refine(std::vector<Krx3DPoint>& p, const HevKrTopBody& body, const Krx3DVector& n, double tolerance,
            TracedOn on)
{
    int inserted = 0;
    std::unique_ptr<RhinoPointOnFaceIndex> inFace;
    if (on.face != nullptr) inFace = std::make_unique<RhinoPointOnFaceIndex>(*on.face);
    for (size_t j = 1; j < p.size();) {
        const Krx3DPoint M((p[j - 1][0] + p[j][0]) * 0.5, (p[j - 1][1] + p[j][1]) * 0.5, (p[j - 1][2] + p[j][2]) * 0.5);
        if (FaceComesNear(on, inFace.get(), j, M, tolerance)) {
            ++j;
            continue;
        }
        Krx3DPoint foot;
        Krx3DVector v;
        const double d = body.ClosestPoint(M, &foot, &v, 0.0);
        if (!(d > tolerance) || inserted >= kFitSectionMaxInsertions) {
            ++j;
            continue;
        }
        const Krx3DVector direction = n.Cross(v).Cross(n);
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> uv(0.0, 0.0);
        if (direction.Length() > 0.0 && body.ProjectPointAlongDirection(M, direction, face, &uv) >= 0.0 && face) {
            Krx3DPoint hit;
            face->EvaluatePointTo(uv.first, uv.second, hit);
            if (std::isfinite(hit[0]) && std::isfinite(hit[1]) && std::isfinite(hit[2])) {
                p.insert(p.begin() + static_cast<long>(j), hit);
                if (on.face != nullptr) {
                    const double none = std::numeric_limits<double>::quiet_NaN();
                    on.uv.insert(on.uv.begin() + static_cast<long>(j), ON_2dPoint(none, none));
                }
                ++inserted;
                // The segment from p[j-1] to the new point is tested next.
                continue;
            }
        }
        ++j;
    }
}

HevKrRefPtr<KrxCurve> Fit(const std::vector<Krx3DPoint>& p, double tolerance, int maximumOrder)
{
    std::vector<double> t(p.size(), 0.0), xyz;
    xyz.reserve(p.size() * 3);
    for (size_t i = 0; i < p.size(); ++i) {
        if (i > 0) t[i] = t[i - 1] + (p[i] - p[i - 1]).Length();
        for (int k = 0; k < 3; ++k) xyz.push_back(p[i][k]);
    }
    if (!(t.back() > t.front())) return {};
    for (int order = 3; order <= maximumOrder; ++order) {
        const KrxKnotVector knots(order, t.front(), t.back(), kKnotSpacing);
        KrxMonoFormFitting fitting(knots, 3, 1, static_cast<int>(p.size()), t, xyz, kFitMode);
        fitting.SetSmoothing(kSmoothingFactor * (t.back() - t.front()), 0, 4);
        fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kAngleTolerance, kRatio, 0, true);
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        double deviation = -1.0;
        fitting.GetResult(curve, &deviation);
        if (!curve) continue;
        const bool oneSpan = curve->IsSingleSpan();
        if ((oneSpan && tolerance > deviation) || order == maximumOrder) return HevKrRefPtr<KrxCurve>(curve.Get());
    }
    return {};
}

}  // namespace

HevKrTopObjectList FitSectionPolylines(const HevKrTopObject* sectionResult, const HevKrTopObject* sectionedBody,
                                       const KrxMatPlane& plane, double tolerance, int maximumOrder)
{
    HevKrTopObjectList result;
    const auto* section = dynamic_cast<const HevKrTopBody*>(sectionResult);
    const auto* body = dynamic_cast<const HevKrTopBody*>(sectionedBody);
    if (section == nullptr || body == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance)) return result;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(sectionResult);
    if (!factory || !factory->IsBound()) return result;
    Krx3DVector n;
    plane.GetNormal(n);
    if (!(n.Length() > 0.0)) return result;
    n = n.GetNormalized();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    section->GetEdges(edges);
    const GeometryRef<ON_Brep> brep = GetONBrepOf(body);
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        const GeometryRef<ON_Curve> curve = GetEdgeONCurve(edge.Get());
        const auto* cos = curve ? ON_CurveOnSurface::Cast(curve.object) : nullptr;
        const auto* poly = cos ? ON_PolylineCurve::Cast(cos->Curve3d()) : nullptr;
        if (poly == nullptr) continue;
        ON_SimpleArray<ON_3dPoint> vertices;
        poly->IsPolyline(&vertices);
        std::vector<Krx3DPoint> p;
        for (int i = 0; i < vertices.Count(); ++i) p.emplace_back(vertices[i].x, vertices[i].y, vertices[i].z);
        if (p.size() < 2) continue;
        Refine(p, *body, n, tolerance, TracedFaceOf(*cos, brep.object, vertices.Count()));
        HevKrRefPtr<KrxCurve> fitted;
        if (p.size() == 2) {
            if ((p[1] - p[0]).Length() > kShortestLine) {
                const KrxLine line(p[0], p[1]);
                fitted = HevKrMakeRef<KrxNurbsMonoForm>(line);
            }
        } else {
            // Orders beyond the kernel's reach would only cost time.
            fitted = Fit(p, tolerance, std::min(maximumOrder, kFitSectionHighestOrder));
        }
        if (!fitted) continue;
        HevKrRefPtr<HevKrTopBody> made = factory->CreateBodyFromCurve(config.Get(), fitted, false);
        if (made) result.push_back(made);
    }
    return result;
}
