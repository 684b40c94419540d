// The faces beside a cut loop of a run's traces, measured on the joined
// result: the strips end either side of the cut and a patch closes the
// hole between their end sections. That patch is made for the hole and
// fitted to both end sections, but none of the run's joint measures looks
// at it, so the body is measured here as a reader of it finds it: along
// every edge of those faces shared with another face, the edge's curve
// walked densely, each point's foot found on both faces' surfaces, and the
// faces compared there in position, normal and (asked for curvature
// continuity) the normal curvature across the edge.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_surface_closest.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace hev_cut_patch_check {

constexpr int kSteps = 256;

struct Foot {
    bool found = false;
    double u = 0.0, v = 0.0;
    ON_3dPoint point;
    ON_3dVector normal;
    double curvature = 0.0;  // across the edge, in the direction `across`
};

// The normal curvature of `surface` at (u, v) in the tangent direction
// nearest `direction` (its components on Su, Sv by least squares), with
// the normal turned to `up`.
bool CurvatureAlong(const ON_Surface& surface, double u, double v, const ON_3dVector& direction,
                    const ON_3dVector& up, double& curvature) {
    ON_3dPoint p;
    ON_3dVector su, sv, suu, suv, svv;
    if (!surface.Ev2Der(u, v, p, su, sv, suu, suv, svv)) return false;
    ON_3dVector n = ON_CrossProduct(su, sv);
    if (!(n.Length() > 1e-12 * std::max(1.0, su.Length() * sv.Length()))) return false;
    n.Unitize();
    if (n * up < 0.0) n = -n;
    const double E = su * su, F = su * sv, G = sv * sv;
    const double det = E * G - F * F;
    if (!(det > 0.0)) return false;
    const double bu = direction * su, bv = direction * sv;
    const double a = (G * bu - F * bv) / det, b = (E * bv - F * bu) / det;
    const double first = E * a * a + 2.0 * F * a * b + G * b * b;
    if (!(first > 0.0)) return false;
    const double second = (suu * n) * a * a + 2.0 * (suv * n) * a * b + (svv * n) * b * b;
    curvature = second / first;
    return true;
}

// A face's surface with its closest-point search made once for the many
// points walked along its edges (the search's own answers, bit for bit).
struct Searched {
    explicit Searched(const ON_Surface& s)
        : surface(s), nurbs(dynamic_cast<const ON_NurbsSurface*>(&s)) {
        if (nurbs != nullptr) search.reset(new zh::SurfaceClosestPoints(*nurbs));
    }
    bool ClosestPoint(const ON_3dPoint& p, double* u, double* v) const {
        return search ? search->GetClosestPoint(p, u, v) : surface.GetClosestPoint(p, u, v);
    }
    const ON_Surface& surface;
    const ON_NurbsSurface* nurbs;
    std::unique_ptr<zh::SurfaceClosestPoints> search;
};

Foot FootOn(const Searched& searched, const ON_3dPoint& p) {
    const ON_Surface& surface = searched.surface;
    Foot foot;
    if (!searched.ClosestPoint(p, &foot.u, &foot.v)) return foot;
    ON_3dPoint q;
    ON_3dVector n;
    if (!surface.EvNormal(foot.u, foot.v, q, n)) return foot;
    foot.found = true;
    foot.point = q;
    foot.normal = n;
    return foot;
}

struct Figure {
    double apart = -1.0, angle = -1.0, curvature = -1.0;
    ON_3dPoint apartAt, angleAt, curvatureAt;
};

// One point of an edge between surfaces a and b: its feet's distances, the
// normals' angle (as lines) and the curvatures across.
void MeasureAt(const ON_Curve& curve, double t, const Searched& searchedA, const Searched& searchedB, bool curvature,
               Figure& figure, double* curvatureHere = nullptr) {
    const ON_Surface& a = searchedA.surface;
    const ON_Surface& b = searchedB.surface;
    ON_3dPoint p;
    ON_3dVector tangent;
    if (!curve.EvTangent(t, p, tangent)) return;
    const Foot fa = FootOn(searchedA, p), fb = FootOn(searchedB, p);
    if (!fa.found || !fb.found) return;
    const double apart = std::max({p.DistanceTo(fa.point), p.DistanceTo(fb.point), fa.point.DistanceTo(fb.point)});
    if (apart > figure.apart) figure.apart = apart, figure.apartAt = p;
    const double cosine = std::min(1.0, std::fabs(fa.normal * fb.normal));
    const double angle = std::acos(cosine);
    if (angle > figure.angle) figure.angle = angle, figure.angleAt = p;
    if (!curvature) return;
    ON_3dVector across = ON_CrossProduct(fa.normal, tangent);
    if (!(across.Length() > 1e-9)) return;
    across.Unitize();
    double ka = 0.0, kb = 0.0;
    if (!CurvatureAlong(a, fa.u, fa.v, across, fa.normal, ka) || !CurvatureAlong(b, fb.u, fb.v, across, fa.normal, kb)) {
        return;
    }
    const double difference = std::fabs(ka - kb);
    if (curvatureHere != nullptr) *curvatureHere = difference;
    if (difference > figure.curvature) figure.curvature = difference, figure.curvatureAt = p;
}

bool NearFace(const ON_Brep& brep, const ON_BrepFace& face, const ON_3dPoint& p, double reach) {
    for (int l = 0; l < face.m_li.Count(); ++l) {
        const ON_BrepLoop& loop = brep.m_L[face.m_li[l]];
        for (int i = 0; i < loop.m_ti.Count(); ++i) {
            const ON_BrepTrim& trim = brep.m_T[loop.m_ti[i]];
            if (trim.m_ei < 0) continue;
            const ON_Curve* c = brep.m_E[trim.m_ei].EdgeCurveOf();
            double t = 0.0;
            if (c != nullptr && c->GetClosestPoint(p, &t) && c->PointAt(t).DistanceTo(p) <= reach) return true;
        }
    }
    return false;
}

}  // namespace hev_cut_patch_check

bool HevKrTopFilletOperator310::CutPatchesMeet(bool everyFace) {
    using namespace hev_cut_patch_check;
    const HevKrRefPtr<HevKrTopBody> body(filletResult);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return true;
    const double tolerance = std::max(approxTolerance, 1e-6);
    const bool curvature = support1Continuity > 1 && support2Continuity > 1;
    const double reach = 2.0 * tolerance;
    // The faces whose boundary runs through both ends of a strip's end
    // section at a cut: the strip ending there and the patch beside it
    // (or every face).
    std::vector<char> beside(size_t(brep->m_F.Count()), everyFace ? 1 : 0);
    for (size_t c = 0; c + 1 < loopCutEnds.size(); c += 2) {
        for (int f = 0; f < brep->m_F.Count(); ++f) {
            const ON_BrepFace& face = brep->m_F[f];
            const Krx3DPoint& p = loopCutEnds[c];
            const Krx3DPoint& q = loopCutEnds[c + 1];
            if (NearFace(*brep, face, ON_3dPoint(p[0], p[1], p[2]), reach) &&
                NearFace(*brep, face, ON_3dPoint(q[0], q[1], q[2]), reach)) {
                beside[size_t(f)] = 1;
            }
        }
    }
    // Each face's search made the first time one of its edges is measured.
    std::vector<std::unique_ptr<Searched>> searched(size_t(brep->m_F.Count()));
    const auto searchOf = [&](int f, const ON_Surface& surface) -> const Searched& {
        if (!searched[size_t(f)]) searched[size_t(f)].reset(new Searched(surface));
        return *searched[size_t(f)];
    };
    const double ball = GetMaxRadius() > 0.0 ? 1.0 / GetMaxRadius() : 0.0;
    double worstExcess = 0.0;
    const char* key = nullptr;
    ON_3dPoint worstAt;
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep->m_E[e];
        if (edge.m_ti.Count() != 2) continue;
        const auto faceOf = [&](int ti) {
            const int li = brep->m_T[ti].m_li;
            return li >= 0 && li < brep->m_L.Count() ? brep->m_L[li].m_fi : -1;
        };
        const int fa = faceOf(edge.m_ti[0]), fb = faceOf(edge.m_ti[1]);
        if (fa < 0 || fb < 0 || fa == fb || (!beside[size_t(fa)] && !beside[size_t(fb)])) continue;
        const ON_Curve* curve = edge.EdgeCurveOf();
        const ON_Surface* a = brep->m_F[fa].SurfaceOf();
        const ON_Surface* b = brep->m_F[fb].SurfaceOf();
        if (curve == nullptr || a == nullptr || b == nullptr) continue;
        double length = 0.0;
        if (!curve->GetLength(&length, 1e-6) || !(length > 10.0 * tolerance)) continue;
        const ON_Interval domain = curve->Domain();
        // A thousandth of the edge at each end is left out: where three
        // faces meet at a vertex collapsed to a point there is no tangent
        // plane to measure across.
        Figure figure;
        const Searched& searchA = searchOf(fa, *a);
        const Searched& searchB = searchOf(fb, *b);
        std::vector<double> curvatures(kSteps + 1, -1.0);
        for (int i = 0; i <= kSteps; ++i) {
            const double f = std::clamp(double(i) / kSteps, 1e-3, 1.0 - 1e-3);
            MeasureAt(*curve, domain.ParameterAt(f), searchA, searchB, curvature, figure, &curvatures[size_t(i)]);
        }
        // Round the step where the curvatures part most, refined between
        // its neighbours.
        const int peak = int(std::max_element(curvatures.begin(), curvatures.end()) - curvatures.begin());
        if (curvature && curvatures[size_t(peak)] >= 0.0) {
            const double lo = std::max(1e-3, double(peak - 1) / kSteps), hi = std::min(1.0 - 1e-3, double(peak + 1) / kSteps);
            for (int i = 0; i <= 40; ++i) {
                MeasureAt(*curve, domain.ParameterAt(lo + (hi - lo) * i / 40.0), searchA, searchB, curvature, figure);
            }
        }
        const auto weigh = [&](double value, double bound, const char* kind, const ON_3dPoint& at) {
            if (!(value >= 0.0) || !(bound > 0.0)) return;
            const double excess = value / bound;
            if (excess > 1.0 && excess > worstExcess) worstExcess = excess, key = kind, worstAt = at;
        };
        weigh(figure.apart, tolerance, "FilletSeamApart", figure.apartAt);
        weigh(figure.angle, normalTolerance, "FilletSeamApart", figure.angleAt);
        if (curvature) weigh(figure.curvature, jointCurvatureShare * std::max(ball, 1e-9), "FilletJointCurvatureApart",
                             figure.curvatureAt);
    }
    if (key == nullptr) return true;
    RefuseResult(nullptr);
    const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", worstAt.x, worstAt.y, worstAt.z);
    PostErrorMessage(key, kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
    return false;
}
