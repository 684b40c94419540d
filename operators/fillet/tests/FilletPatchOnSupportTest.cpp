// A corner patch lying on a support is measured there: three-edge box
// corners at curvature continuity (the upright edge filleted first, then
// the top against that result), their gap patch bent after the blend made
// it, tilted out of the support's tangent plane along its sides on the
// supports or bent across them with its tangency kept. A patch so bent is
// refused naming a point of that side, where the bend is (checked here on
// the supports converted to OpenCASCADE, and on the top against its closed
// form z = c), nothing handed out and both supports as they were; unbent,
// the same corners are built as one shell.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;

// How a gap patch is changed after its blend: left, tilted along its sides
// v = 0 and v = 1 (the row next to each moved off the surface), or bent
// across them (the row after that moved: the tangent plane stays).
enum class Bend { None, Tilt, Across };

// The blend's patch, bent on its inner columns (three kept at either end,
// so that its sides on the strips stay as made).
class BentPatchRun : public HevKrTopFilletOperator310 {
public:
    using HevKrTopFilletOperator310::HevKrTopFilletOperator310;
    Bend bend = Bend::None;
    int blends = 0;
    KrxNurbsDiPar last;

    int RunGapPatchBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch) override {
        const int status = HevKrTopFilletOperator310::RunGapPatchBlend(blend, patch);
        ++blends;
        if (status != 1 || bend == Bend::None) return status;
        const int nu = patch.GetNumberOfControlPointsU(), nv = patch.GetNumberOfControlPointsV();
        if (nu < 8 || nv < 6) return status;
        const int row = bend == Bend::Tilt ? 1 : 2;
        for (const bool far : {false, true}) {
            const int edge = far ? nv - 1 : 0, next = far ? nv - 2 : 1, moved = far ? nv - 1 - row : row;
            for (int i = 3; i <= nu - 4; ++i) {
                Krx3DPoint a, b, e, inward, p;
                patch.GetControlPoint(i - 1, edge, a);
                patch.GetControlPoint(i + 1, edge, b);
                patch.GetControlPoint(i, edge, e);
                patch.GetControlPoint(i, next, inward);
                patch.GetControlPoint(i, moved, p);
                Krx3DVector normal = (b - a).Cross(inward - e);
                if (!(normal.Length() > 0.0)) continue;
                normal = normal * (1.0 / normal.Length());
                // A tenth of the row's step off the surface: some degrees of
                // tilt, or a curvature across of the order of 1 / r.
                patch.SetControlPoint(i, moved, p + normal * (0.1 * (inward - e).Length()));
            }
        }
        last = patch;
        return status;
    }
};

struct Corner {
    double a, b, c, ru, rt;
};

using fillet_pairs::Cube;
using fillet_pairs::SizedCube;

// The distance of a point to a shape, by OpenCASCADE.
double DistanceTo(const TopoDS_Shape& shape, const Krx3DPoint& p) {
    BRepExtrema_DistShapeShape distance(shape, BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex());
    return distance.IsDone() ? distance.Value() : 1e30;
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// The angle between a surface's normal (by central differences) and the
// top's, at (u, v).
double AngleToTop(const KrxNurbsDiPar& s, double u, double v) {
    double U0, U1, V0, V1;
    s.GetDomain(U0, U1, V0, V1);
    const double hu = 1e-6 * (U1 - U0), hv = 1e-6 * (V1 - V0);
    const double ua = std::max(U0, u - hu), ub = std::min(U1, u + hu);
    const double va = std::max(V0, v - hv), vb = std::min(V1, v + hv);
    const Krx3DVector du = At(s, ub, v) - At(s, ua, v), dv = At(s, u, vb) - At(s, u, va);
    const Krx3DVector n = du.Cross(dv);
    const double c = std::fabs(n[2]) / std::max(1e-300, n.Length());
    return std::acos(std::min(1.0, c));
}

struct Outcome {
    bool ran = false;
    int trimmed = -1;
    int blends = 0;
    std::string said;
    std::string key;
    std::string where;
    KrxNurbsDiPar last;
    Figures result;
    TopoDS_Shape sides;
    bool supportsAsGiven = false;
};

Outcome RunCorner(const Corner& k, Bend bend) {
    const Cube cube = SizedCube(k.a, k.b, k.c);
    const fillet_feature::FeatureRun upright = RunAsTheFeature(
        cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
        SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 2);
    Outcome out;
    EXPECT_TRUE(upright.ran);
    if (!upright.ran) return out;
    const Holder sides = upright.op->filletResult;
    const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
    out.sides = sidesBefore.shape;
    const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(k.rt, topSign, sidesSign, 2, 0.01));
    driver.withPick = false;
    auto op = HevKrRefPtr<BentPatchRun>::Adopt(new BentPatchRun(HevKrMakeRef<HevKrConfig>()));
    op->bend = bend;
    driver.SetUp(*op, cube.top, sides, Holder(), true);
    out.ran = op->Run(out.trimmed);
    out.blends = op->blends;
    out.last = op->last;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    for (const auto& m : messages) {
        const std::string id = m->GetId() != nullptr ? m->GetId() : "?";
        out.said += " " + id;
        if (id.rfind("FilletPatch", 0) == 0 || id == "FilletJointCurvatureApart") {
            out.key = id;
            if (m->GetArgumentCount() == 1) out.where = ToUtf8StdString(m->GetArgumentList()[0]);
        }
    }
    if (out.ran) out.result = FiguresOf(op->filletResult);
    const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
    out.supportsAsGiven = !op->filletResult && !op->support1Trimmed && !op->support2Trimmed &&
                          topAfter.areas == topBefore.areas && sidesAfter.areas == sidesBefore.areas &&
                          sidesAfter.freeBoundary == sidesBefore.freeBoundary;
    return out;
}

// Corners of our own whose top strips meet by a gap patch: on the cube and
// on an uneven box, the upright wider than the top and equal to it.
const Corner kCorners[] = {{40, 40, 40, 10, 9}, {60, 45, 35, 5, 4.5}};

}  // namespace

class FilletPatchOnSupport : public UtilityTest::FreshFactoryTest {};

TEST_F(FilletPatchOnSupport, AGapPatchBentOffItsSupportsIsRefusedNamingWhere) {
    for (const Corner& k : kCorners) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt);
        const Outcome plain = RunCorner(k, Bend::None);
        SCOPED_TRACE(testing::Message() << "unbent:" << plain.said);
        ASSERT_GT(plain.blends, 0) << "no gap patch at this corner";
        EXPECT_TRUE(plain.ran);
        EXPECT_EQ(plain.trimmed, 3);
        EXPECT_TRUE(plain.result.valid);
        EXPECT_EQ(plain.result.shells, 1);
        for (const Bend bend : {Bend::Tilt, Bend::Across}) {
            const Outcome bent = RunCorner(k, bend);
            SCOPED_TRACE(testing::Message() << (bend == Bend::Tilt ? "tilted:" : "bent across:") << bent.said);
            EXPECT_FALSE(bent.ran);
            EXPECT_EQ(bent.trimmed, 0);
            EXPECT_TRUE(bent.supportsAsGiven);
            EXPECT_EQ(bent.key, bend == Bend::Tilt ? "FilletPatchNormalsApartFromSupport"
                                                   : "FilletPatchCurvatureApartFromSupport");
            double x = 0.0, y = 0.0, z = 0.0;
            ASSERT_EQ(std::sscanf(bent.where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << bent.where;
            const Krx3DPoint named(x, y, z);
            // On a support (printed to a thousandth): the top or the
            // sides with their upright fillet; within the corner.
            const double apart = std::min(std::fabs(z - k.c), DistanceTo(bent.sides, named));
            EXPECT_LT(apart, 0.02) << bent.where;
            const double reach = 1.5 * (k.ru + k.rt);
            EXPECT_TRUE(x > k.a - reach && x < k.a + 0.01 && y > k.b - reach && y < k.b + 0.01 &&
                        z > k.c - reach && z < k.c + 0.01)
                << bent.where;
            if (bend != Bend::Tilt) continue;
            // The last patch made, scanned densely along its sides v = 0 and
            // v = 1 where they lie on the top: tilted beyond the run's half
            // degree near where the run named, the top's normal being
            // (0, 0, 1).
            if (!(std::fabs(z - k.c) < 0.02)) continue;
            double U0, U1, V0, V1;
            bent.last.GetDomain(U0, U1, V0, V1);
            double nearNamed = 0.0;
            for (const double v : {V0, V1}) {
                for (int i = 0; i <= 2000; ++i) {
                    const double u = U0 + (U1 - U0) * i / 2000.0;
                    const Krx3DPoint p = At(bent.last, u, v);
                    if (std::fabs(p[2] - k.c) < 0.02 && p.DistanceTo(named) < 0.05 * k.rt) {
                        nearNamed = std::max(nearNamed, AngleToTop(bent.last, u, v));
                    }
                }
            }
            std::printf("box %g x %g x %g, %g / %g tilted: named %s, %.3f deg there\n", k.a, k.b, k.c, k.ru, k.rt,
                        bent.where.c_str(), nearNamed * 180 / M_PI);
            EXPECT_GT(nearNamed, 0.5 * M_PI / 180.0);
        }
    }
}
