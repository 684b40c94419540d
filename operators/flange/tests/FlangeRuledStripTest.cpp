// A flange of one length along the support's normal (angle 0) from an
// iso-curve of its support is the ruled strip between the curve c(t) and
// c(t) + L n(t). Over a table of curves of our own (iso-lines along either
// parameter of a waving bicubic panel, inside it, touching one border and
// running border to border, run either way, single curves and chains of
// their spans, lengths on both sides) the result is checked under
// OpenCASCADE: its base lies on the curve, every law point c(t) + s L n(t)
// (n the panel twin's normal at the point's own foot) lies on the result
// within the reported figure, which is that dense distance, and the strip
// is one face however the curve was handed in.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

namespace flange_ruled_strip {

namespace {

constexpr double kTolerance = 0.01;
constexpr int kSpansU = 6;
constexpr int kSpansV = 3;

KrxKnotVector UniformCubic(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// A bicubic panel over x in [0, 60], y in [-20, 20] that waves both ways.
HevKrRefPtr<KrxNurbsDiPar> Panel() {
    const KrxKnotVector u = UniformCubic(kSpansU), v = UniformCubic(kSpansV);
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, v, 3, false);
    const int nu = u.GetNumberOfControlPoints(), nv = v.GetNumberOfControlPoints();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double x = 60.0 * i / (nu - 1), y = -20.0 + 40.0 * j / (nv - 1);
            panel->SetControlPoint(
                i, j, Krx3DPoint(x, y, 2.2 * std::sin(0.8 * i + 0.3 * j) + 0.012 * y * y + 0.6 * std::cos(1.1 * j)));
        }
    }
    return panel;
}

// The panel's iso-line at `fixed` (along U when alongU, else along V) over
// [from, to] of the other parameter, run backwards when asked.
HevKrRefPtr<KrxNurbsMonoForm> IsoLine(const KrxNurbsDiPar& panel, bool alongU, double fixed, double from, double to,
                                      bool backwards) {
    auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel.GetIsoCurve(fixed, !alongU));
    if (!curve) return curve;
    if (to < curve->GetEndParameter() - 1e-12) {
        KrxCurve* rest = nullptr;
        curve->Split(to, false, rest);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
    }
    if (from > curve->GetStartParameter() + 1e-12) {
        KrxCurve* rest = nullptr;
        curve->Split(from, false, rest);
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(rest));
    }
    if (curve && backwards) curve->Reverse();
    return curve;
}

// The curve cut at its inner knots.
std::vector<HevKrRefPtr<KrxNurbsMonoForm>> Spans(const KrxNurbsMonoForm& curve) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
    KrxCurve* copy = nullptr;
    curve.Clone(copy);
    auto rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(copy));
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        KrxCurve* tail = nullptr;
        rest->Split(knots.GetKnot(i), false, tail);
        pieces.push_back(rest);
        rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(tail));
    }
    pieces.push_back(rest);
    return pieces;
}

HevKrRefPtr<HevKrTopFlangeOperator> Operator(const HevKrRefPtr<HevKrTopBody>& curve,
                                             const HevKrRefPtr<HevKrTopBody>& support, double length) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(HevKrRefPtr<HevKrTopObject>(curve), HevKrRefPtr<HevKrTopObject>(support), nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetConfiguration(config);
    op->SetApproximation(4, 0, kTolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws({0.0, 1.0}, {length, length}, {0.0, 0.0});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    return op;
}

// Distance of a point from the shape: the nearest foot on any of its
// surfaces, the shape's own distance where none has one or the point lies
// at a border.
double Distance(std::vector<GeomAPI_ProjectPointOnSurf>& projections, const TopoDS_Shape& shape, const gp_Pnt& p,
                bool atBorder) {
    double nearest = -1.0;
    for (auto& projection : projections) {
        projection.Perform(p);
        if (projection.NbPoints() > 0 && (nearest < 0.0 || projection.LowerDistance() < nearest))
            nearest = projection.LowerDistance();
    }
    if (nearest < 0.0 || atBorder) {
        BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
        if (distance.IsDone()) nearest = nearest < 0.0 ? distance.Value() : std::min(nearest, distance.Value());
    }
    return nearest;
}

}  // namespace

TEST(FlangeRuledStrip, TheResultIsTheStripBetweenTheCurveAndTheLawsFreeEdge) {
    struct Row {
        const char* name;
        bool alongU;
        double fixed, from, to;
        bool backwards, chain;
        double length;
    };
    // Along U at v 0.37, 0.81 or on the inner knot 1/3, along V at u 0.42
    // or 0.7: inside, to one border, border to border; backwards; chains of
    // the spans.
    const Row rows[] = {
        {"u inside", true, 0.37, 1.0 / 6, 4.0 / 6, false, false, 10.0},
        {"u one end backwards", true, 0.81, 3.0 / 6, 1.0, true, false, 6.0},
        {"u both ends chain", true, 0.37, 0.0, 1.0, false, true, 8.0},
        {"u both ends other side", true, 0.81, 0.0, 1.0, false, false, -7.0},
        {"v both ends", false, 0.42, 0.0, 1.0, false, false, 10.0},
        {"v one end chain backwards", false, 0.7, 1.0 / 3, 1.0, true, true, 6.0},
        {"v inside off the knots", false, 0.42, 0.2, 0.9, false, false, 9.0},
        {"u on an inner knot across", true, 1.0 / 3, 0.0, 1.0, false, false, 9.0},
    };
    const HevKrRefPtr<KrxNurbsDiPar> panel = Panel();
    Handle(Geom_BSplineSurface) panelTwin = OrvaneOcctTwins::SurfaceTwin(*panel);
    GeomAPI_ProjectPointOnSurf onPanel;
    onPanel.Init(panelTwin, 0.0, 1.0, 0.0, 1.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HevKrRefPtr<KrxNurbsMonoForm> curve =
            IsoLine(*panel, row.alongU, row.fixed, row.from, row.to, row.backwards);
        ASSERT_TRUE(curve);
        const HevKrRefPtr<HevKrTopBody> curveBody = row.chain ? FlangeCurvesTestSupport::ChainBody(Spans(*curve))
                                                              : FlangeCurvesTestSupport::CurveBody(curve);
        HevKrRefPtr<HevKrTopFlangeOperator> op =
            Operator(curveBody, FlangeCurvesTestSupport::FaceBody(panel), row.length);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << "run status " << op->runStatus;

        // One ruled face, whether the curve came as one or as its spans.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> ours;
        dynamic_cast<const HevKrTopBody*>(result.Get())->GetSurfaces(ours);
        ASSERT_EQ(ours.size(), 1u);
        EXPECT_EQ(ours.front()->GetOrderV(), 2);
        EXPECT_EQ(ours.front()->GetNumberOfControlPointsV(), 2);

        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
        std::vector<GeomAPI_ProjectPointOnSurf> projections(ours.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*ours[k]);
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            projections[k].Init(twin, u0, u1, v0, v1);
        }

        // The law's sections: the curve's point and the panel's unit normal
        // at its foot on the panel, feet tabled at 401 stations by
        // projection and followed between them by Gauss-Newton steps on the
        // panel twin.
        Handle(Geom_BSplineCurve) curveTwin = OrvaneOcctTwins::CurveTwin(*curve);
        const double a = curveTwin->FirstParameter(), b = curveTwin->LastParameter();
        const int table = 400;
        std::vector<double> footU(table + 1), footV(table + 1);
        for (int i = 0; i <= table; ++i) {
            onPanel.Perform(curveTwin->Value(a + (b - a) * i / table));
            ASSERT_GT(onPanel.NbPoints(), 0);
            ASSERT_LT(onPanel.LowerDistance(), 1e-9);
            onPanel.LowerDistanceParameters(footU[i], footV[i]);
        }
        auto section = [&](double t, gp_Pnt& base, gp_Vec& normal) {
            base = curveTwin->Value(t);
            const double x = std::min(std::max((t - a) / (b - a) * table, 0.0), static_cast<double>(table));
            const int i = std::min(static_cast<int>(x), table - 1);
            double u = footU[i] + (footU[i + 1] - footU[i]) * (x - i), v = footV[i] + (footV[i + 1] - footV[i]) * (x - i);
            gp_Pnt q;
            gp_Vec su, sv;
            for (int it = 0; it < 4; ++it) {
                panelTwin->D1(u, v, q, su, sv);
                const gp_Vec r(q, base);
                const double a11 = su.Dot(su), a12 = su.Dot(sv), a22 = sv.Dot(sv);
                const double det = a11 * a22 - a12 * a12;
                u += (a22 * r.Dot(su) - a12 * r.Dot(sv)) / det;
                v += (a11 * r.Dot(sv) - a12 * r.Dot(su)) / det;
                u = std::min(std::max(u, 0.0), 1.0);
                v = std::min(std::max(v, 0.0), 1.0);
            }
            panelTwin->D1(u, v, q, su, sv);
            normal = su.Crossed(sv);
            normal.Normalize();
        };
        // The side the flange stands on: the one whose law point at the
        // curve's middle lies on the result.
        double side = 1.0;
        {
            gp_Pnt base;
            gp_Vec normal;
            section(0.5 * (a + b), base, normal);
            const double plus = Distance(projections, shape, base.Translated(normal * row.length), false);
            const double minus = Distance(projections, shape, base.Translated(normal * -row.length), false);
            EXPECT_GT(std::max(plus, minus), std::fabs(row.length));
            side = plus <= minus ? 1.0 : -1.0;
        }
        const double reach = side * row.length;
        // The law's points from the result, and the result's points from
        // the law's flange (their distance from the nearest section, the
        // segment from the base along the normal to the length).
        double onCurve = 0.0, lawToResult = 0.0, resultToLaw = 0.0;
        const int stations = 160;
        for (int i = 0; i <= stations; ++i) {
            gp_Pnt base;
            gp_Vec normal;
            section(a + (b - a) * i / stations, base, normal);
            const bool atBorder = i == 0 || i == stations;
            onCurve = std::max(onCurve, Distance(projections, shape, base, true));
            for (double s : {0.25, 0.5, 0.75, 1.0})
                lawToResult = std::max(lawToResult, Distance(projections, shape, base.Translated(normal * (s * reach)),
                                                             atBorder));
        }
        auto fromSection = [&](const gp_Pnt& p, double t) {
            gp_Pnt base;
            gp_Vec normal;
            section(t, base, normal);
            const gp_Vec w(base, p);
            const double sense = reach >= 0.0 ? 1.0 : -1.0;
            const double along = std::min(std::max(w.Dot(normal) * sense, 0.0), std::fabs(reach));
            return (w - normal * (sense * along)).Magnitude();
        };
        for (const auto& surface : ours) {
            Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            for (double s : {0.25, 0.5, 0.75, 1.0}) {
                for (int i = 0; i <= stations; ++i) {
                    const gp_Pnt p = twin->Value(u0 + (u1 - u0) * i / stations, v0 + (v1 - v0) * s);
                    int best = 0;
                    double bestValue = 1e300;
                    for (int k = 0; k <= 64; ++k) {
                        const double d = fromSection(p, a + (b - a) * k / 64);
                        if (d < bestValue) bestValue = d, best = k;
                    }
                    double lo = a + (b - a) * std::max(0, best - 1) / 64, hi = a + (b - a) * std::min(64, best + 1) / 64;
                    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
                    for (int k = 0; k < 30; ++k) {
                        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                        if (fromSection(p, x1) < fromSection(p, x2)) hi = x2; else lo = x1;
                    }
                    resultToLaw = std::max(resultToLaw, std::min(bestValue, fromSection(p, 0.5 * (lo + hi))));
                }
            }
        }
        const double dense = std::max(lawToResult, resultToLaw);
        // The base is the curve itself; the strip keeps within a tenth of
        // the tolerance of the law's flange, and the figure reported is the
        // dense distance (never below it).
        EXPECT_LT(onCurve, 1e-7);
        EXPECT_LE(dense, 0.1 * kTolerance + 1e-6);
        EXPECT_GE(op->fittingDeviation, dense - 1e-7);
        EXPECT_LE(op->fittingDeviation, 1.05 * dense + 1e-6);
        EXPECT_DOUBLE_EQ(op->supportPointDeviation, op->fittingDeviation);
    }
}

}  // namespace flange_ruled_strip
