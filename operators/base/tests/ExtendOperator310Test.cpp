// The extend operator's revision on a curved support: the extension
// continues the face across its old boundary with tangent continuity, the
// corner between two extended sides is closed, and without the support the
// result holds only the extension surfaces. Normals and closest points are
// measured on OpenCASCADE twins of the surfaces.
#include "operators/base/HevKrTopExtendOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFace.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A bicubic patch over [0, 1]^2, about 10 x 10, bent in both directions.
HevKrRefPtr<KrxNurbsDiPar> BentPatch() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = i / 3.0, y = j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(10.0 * x, 10.0 * y, 2.0 * std::sin(2.0 * x) * std::cos(y) + x * y));
        }
    }
    return s;
}

// The control points of the patch's side: u = 1 (side 1) or v = 1 (side 3);
// a Bezier through them is that side exactly.
std::vector<Krx3DPoint> SideControlPoints(const KrxNurbsDiPar& s, int side) {
    std::vector<Krx3DPoint> out;
    for (int k = 0; k < 4; ++k) {
        Krx3DPoint p;
        if (side == 1) {
            s.GetControlPoint(3, k, p);
        } else {
            s.GetControlPoint(k, 3, p);
        }
        out.push_back(p);
    }
    return out;
}

std::vector<HevKrRefPtr<KrxNurbsDiPar>> ResultSurfaces(const HevKrTopExtendOperator& op) {
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> s;
        face->GetSurface(s, false);
        if (s) out.push_back(s);
    }
    return out;
}

// The extension surface nearest to the point, with the foot's parameters.
struct Foot {
    double distance = 1e300;
    Handle(Geom_BSplineSurface) surface;
    double u = 0.0, v = 0.0;
};

Foot NearestFoot(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, const gp_Pnt& p) {
    Foot best;
    for (const auto& s : surfaces) {
        GeomAPI_ProjectPointOnSurf projection(p, s);
        if (projection.NbPoints() == 0) continue;
        if (projection.LowerDistance() < best.distance) {
            best.distance = projection.LowerDistance();
            best.surface = s;
            projection.LowerDistanceParameters(best.u, best.v);
        }
    }
    return best;
}

TEST(ExtendOperator310, TheExtensionContinuesTheFaceTangentiallyAndClosesTheCorner) {
    HevKrRefPtr<KrxNurbsDiPar> patch = BentPatch();
    auto support = UtilityTest::SurfaceBody(patch);
    // The boundary runs along the u = 1 side, then on along the v = 1 side.
    std::vector<Krx3DPoint> first = SideControlPoints(*patch, 1);
    std::vector<Krx3DPoint> second = SideControlPoints(*patch, 3);
    std::reverse(second.begin(), second.end());
    auto boundary = UtilityTest::WireBody({UtilityTest::Bezier(first), UtilityTest::Bezier(second)});
    ASSERT_TRUE(support && boundary);
    HevKrRefPtr<HevKrTopExtendOperator> op;
    auto config = HevKrMakeRef<HevKrConfig>();
    CreateTopExtendOperator(op, config.Get());
    const double length = 3.0;
    op->SetInputs(boundary.Get(), support.Get());
    op->SetExtension(0, length, 1);
    op->SetParameters(6, 0, 0.001, 0.5, 0, 0.1, 0.00872664626, 0.00872664626, 0);
    int status = -1;
    ASSERT_TRUE(op->Run(status));
    EXPECT_EQ(status, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(*op);
    // Two strips and the corner between them; the support is not included.
    ASSERT_EQ(surfaces.size(), 3u);
    std::vector<Handle(Geom_BSplineSurface)> twins;
    for (const auto& s : surfaces) twins.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
    Handle(Geom_BSplineSurface) supportTwin = OrvaneOcctTwins::SurfaceTwin(*patch);

    // Along both old sides: the extension passes through the side and its
    // normal is the support's (as lines) within half a degree.
    for (int side : {1, 3}) {
        for (int k = 0; k <= 10; ++k) {
            const double t = 0.05 + 0.9 * k / 10.0;
            const double u = side == 1 ? 1.0 : t;
            const double v = side == 1 ? t : 1.0;
            GeomLProp_SLProps props(supportTwin, u, v, 1, 1e-9);
            ASSERT_TRUE(props.IsNormalDefined());
            const gp_Pnt p = props.Value();
            const Foot foot = NearestFoot(twins, p);
            EXPECT_LT(foot.distance, 0.002) << side << " " << t;
            GeomLProp_SLProps there(foot.surface, foot.u, foot.v, 1, 1e-9);
            ASSERT_TRUE(there.IsNormalDefined());
            const double angle = props.Normal().Angle(there.Normal());
            EXPECT_LT(std::min(angle, kPi - angle), 0.00872664626) << side << " " << t;
            // Nothing of the extension lies on the support's side of the
            // boundary: a point a little inside the face is not on it.
            const double inside = 0.02;
            GeomLProp_SLProps in(supportTwin, side == 1 ? 1.0 - inside : u, side == 1 ? v : 1.0 - inside, 0, 1e-9);
            EXPECT_GT(NearestFoot(twins, in.Value()).distance, 0.05);
        }
    }
    // The strips reach out by the length (measured along the face's
    // iso-curves, so the straight reach is at most the length).
    double reach = 0.0;
    for (const auto& s : twins) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const gp_Pnt q = s->Value(u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10);
                GeomAPI_ProjectPointOnSurf toSupport(q, supportTwin);
                // Distance beyond the old boundary: to the patch's edge
                // point nearest in parameters.
                double a, b;
                toSupport.LowerDistanceParameters(a, b);
                reach = std::max(reach, q.Distance(supportTwin->Value(a, b)));
            }
        }
    }
    EXPECT_GT(reach, 0.8 * length);
    EXPECT_LT(reach, length * std::sqrt(2.0) + 0.01);  // the corner's far point

    double d1, d2, g1Angle, g1Gap, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, g1Angle, g1Gap, patches, spans, points, failed, joint, direction);
    EXPECT_EQ(patches, 3);
    EXPECT_LT(d1, 0.001);
    EXPECT_LT(g1Gap, 0.01);
}

}  // namespace
