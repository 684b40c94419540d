// One fillet, two curvature figures: the fillet operator's figure and the
// connection check's on the joined result, both against an independent
// dense measurement of the normal curvatures across every contact (the
// result's faces as OpenCASCADE surfaces, GeomLProp_SLProps on both sides,
// 2001 points per contact). The fillet is the one between the crossing hood
// and side panel, radius 4, curvature-continuous on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/computations/HevKrConnectionGeometry.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

namespace {

// The null value of the curvature comparison for the scope of a test.
class CcfNullValue {
public:
    explicit CcfNullValue(double value) {
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickConnectCurvatureNullValue"));
        if (m_option) {
            m_kept = m_option->GetDouble();
            m_option->SetDouble(value);
        }
    }
    ~CcfNullValue() {
        if (m_option) m_option->SetDouble(m_kept);
    }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    double m_kept = 1e-6;
};

// The signed normal curvature along the direction (projected into the
// tangent plane) from OpenCASCADE's principal curvatures, and the normal.
double CcfNormalCurvature(GeomLProp_SLProps& props, const gp_Vec& direction, gp_Dir& normal) {
    normal = props.Normal();
    const gp_Vec n(normal);
    gp_Vec d = direction - n * direction.Dot(n);
    d.Normalize();
    if (props.IsUmbilic()) return props.MaxCurvature();
    gp_Dir dmax, dmin;
    props.CurvatureDirections(dmax, dmin);
    const double c = d.Dot(gp_Vec(dmax));
    return props.MaxCurvature() * c * c + props.MinCurvature() * (1.0 - c * c);
}

struct CcfFigure {
    double relative = -1.0;  // percent, -1 where taken nowhere
    int contacts = 0;
};

// The independent figure: every side of every fillet surface that lies on a
// support is a contact; 2001 points along it, the support's point by
// OpenCASCADE's projection.
// `floor` (the null value when not given) is the least curvature the
// relative figure is taken at; a difference within the null value is none.
CcfFigure CcfIndependent(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& fillets,
                         const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports, double nullValue,
                         double floor = -1.0) {
    floor = std::max(floor, nullValue);
    CcfFigure figure;
    std::vector<Handle(Geom_BSplineSurface)> peers;
    for (const auto& s : supports) peers.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
    for (const auto& fillet : fillets) {
        const Handle(Geom_BSplineSurface) f = OrvaneOcctTwins::SurfaceTwin(*fillet);
        double u0, u1, v0, v1;
        f->Bounds(u0, u1, v0, v1);
        for (int side = 0; side < 4; ++side) {
            const bool alongU = side < 2;
            const double fixed = side == 0 ? v0 : side == 1 ? v1 : side == 2 ? u0 : u1;
            auto at = [&](double s, double& u, double& v) {
                const double a = alongU ? u0 : v0, b = alongU ? u1 : v1;
                u = alongU ? a + (b - a) * s : fixed;
                v = alongU ? fixed : a + (b - a) * s;
            };
            for (const Handle(Geom_BSplineSurface)& support : peers) {
                double u, v;
                at(0.5, u, v);
                GeomAPI_ProjectPointOnSurf middle(f->Value(u, v), support);
                if (!middle.IsDone() || middle.NbPoints() == 0 || middle.LowerDistance() > 0.05) continue;
                ++figure.contacts;
                for (int k = 0; k <= 2000; ++k) {
                    at(k / 2000.0, u, v);
                    const gp_Pnt p = f->Value(u, v);
                    GeomAPI_ProjectPointOnSurf foot(p, support);
                    if (!foot.IsDone() || foot.NbPoints() == 0 || foot.LowerDistance() > 0.1) continue;
                    double su, sv;
                    foot.LowerDistanceParameters(su, sv);
                    GeomLProp_SLProps pf(f, u, v, 2, 1e-12), ps(support, su, sv, 2, 1e-12);
                    if (!pf.IsCurvatureDefined() || !ps.IsCurvatureDefined()) continue;
                    const gp_Vec along = alongU ? pf.D1U() : pf.D1V();
                    const gp_Vec across = along.Crossed(gp_Vec(pf.Normal()));
                    gp_Dir nf, ns;
                    const double kf = CcfNormalCurvature(pf, across, nf);
                    double ks = CcfNormalCurvature(ps, across, ns);
                    if (nf.Dot(ns) < 0.0) ks = -ks;
                    const double larger = std::max(std::fabs(kf), std::fabs(ks)), gap = std::fabs(kf - ks);
                    if (!(larger > floor)) continue;
                    figure.relative = std::max(figure.relative, gap > nullValue ? 100.0 * gap / larger : 0.0);
                }
            }
        }
    }
    return figure;
}

struct CcfRun {
    bool built = false;
    double dialog = -1.0;
    double floor = -1.0;  // the fillet figure's floor
    ContinuityExtreme check;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fillets;
};

// The fillet between the hood and the side, and the connection check on the
// joined result.
CcfRun CcfFilletHoodAndSide() {
    CcfRun run;
    fillet_pairs::Supports pair;
    pair.s1 = OrvaneCurvedPatches::Hood();
    pair.s2 = OrvaneCurvedPatches::Side();
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 4.0);
    op->SetContinuity(2, 2, 1);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    if (!op->Run(trimmed)) return run;
    double d[8] = {0};
    int n[10] = {0};
    op->GetResultStatistics(d[0], d[1], run.dialog, d[2], d[3], d[4], n[0], n[1], n[2], n[3], d[5], d[6], n[4],
                            n[5], n[6], n[7], n[8], n[9]);
    run.floor = op->curvatureFloor;
    HevKrTopFilletOperator::ObjectHolder result;
    op->GetAssembledResult(result);
    if (!result) op->GetResult(result);
    HevKrRefPtr<HevKrTopBody> body(result);
    if (!body) return run;
    ConnectionPolylineLists lists;
    ContinuityExtremes records;
    ComputeConnectionPolylines({body}, 20, false, 3, 1.0, 0.001, 0.1, 1.0, 1.0, lists, records);
    run.check = records[2];
    // The fillet's faces: those whose middle lies on neither support.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> s;
        if (!face || !face->GetSurface(s, true) || !s) continue;
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        const double uv[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
        Krx3DPoint middle;
        s->EvaluatePointTo(uv, middle);
        bool onSupport = false;
        for (const auto& support : {pair.s1, pair.s2}) {
            double foot[2] = {0.0, 0.0};
            const double distance = support->ClosestPoint(middle, foot, false);
            onSupport = onSupport || (distance >= 0.0 && distance < 1e-6);
        }
        if (!onSupport) run.fillets.push_back(s);
    }
    run.built = !run.fillets.empty();
    return run;
}

TEST(ContactCurvatureFigure, FilletAndCheckAgreeWithADenseIndependentMeasurement) {
    for (double nullValue : {1e-6, 1e-8}) {
        SCOPED_TRACE("null value " + std::to_string(nullValue));
        const CcfNullValue scope(nullValue);
        const CcfRun run = CcfFilletHoodAndSide();
        ASSERT_TRUE(run.built);
        const CcfFigure independent =
            CcfIndependent(run.fillets, {OrvaneCurvedPatches::Hood(), OrvaneCurvedPatches::Side()}, nullValue);
        EXPECT_EQ(independent.contacts, 2);
        ASSERT_GE(independent.relative, 0.0);
        // The dense scans find the peak the 2001 even points straddle: at it
        // or a little above. The fillet's figure is a share only where a
        // curvature lies above its floor (flatter ones are flat on the
        // part); the check's wherever one lies above the null value.
        ASSERT_GT(run.floor, nullValue);
        const CcfFigure aboveFloor = CcfIndependent(
            run.fillets, {OrvaneCurvedPatches::Hood(), OrvaneCurvedPatches::Side()}, nullValue, run.floor);
        ASSERT_GE(aboveFloor.relative, 0.0);
        EXPECT_NEAR(run.dialog, aboveFloor.relative, 0.02 * aboveFloor.relative + 0.01);
        EXPECT_LT(run.dialog, 1.0);
        EXPECT_FALSE(run.check.absolute);
        EXPECT_NEAR(std::fabs(run.check.value), independent.relative, 0.02 * independent.relative + 0.01);
    }
}

}  // namespace
