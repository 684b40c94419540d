// The flange's reported figure against the flange its law asks for, seen
// from the law's side: at many stations t along the curve and fractions s
// of the length, the law's point c(t) + s L d(t) (d the support's unit
// normal n turned about the tangent T by the angle a, cos a n - sin a
// (T x n)) is measured against the result under OpenCASCADE. The normal
// comes from the support in closed form (a parabolic cylinder held exactly
// as a bicubic) or from the support's OpenCASCADE twin at the iso-curve's
// own parameters, never from the operator. Both ends of the curve inside
// the panel, one on its border, both on it; iso-curves and general curves
// lying on the panel exactly; single curves and chains of their spans;
// lengths and angles. The figure the run reports agrees with the dense
// measurement within a tenth of the tolerance, also for laws the result
// misses by far more than the tolerance.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeLawDistance.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

namespace flange_law_points {

namespace {

constexpr double kTolerance = 0.01;
constexpr double kIsoV = 0.35;

// Uniform clamped cubic knots of n spans over [0, 1].
KrxKnotVector CubicKnots(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

double Knot(int spans, int k) { return std::min(std::max(k - 3, 0), spans) / static_cast<double>(spans); }

double Greville(int spans, int i) { return (Knot(spans, i + 1) + Knot(spans, i + 2) + Knot(spans, i + 3)) / 3.0; }

// The blossom of the square of an affine function at three of its values.
double SquareBlossom(double a, double b, double c) { return (a * b + a * c + b * c) / 3.0; }

// The height of the parabolic cylinder and its unit normal.
double Height(double x, double y) { return 0.02 * y * y + 0.1 * y - 0.04 * x; }
gp_Vec CylinderNormal(const gp_Pnt& p) {
    gp_Vec n(0.04, -(0.04 * p.Y() + 0.1), 1.0);
    n.Normalize();
    return n;
}

// A panel of n spans along U (x over [0, 8 n]), one across (y over [-20,
// 20]): the parabolic cylinder exactly (x linear in u, y in v, the heights
// through the blossoms), or a waving panel of its own heights.
HevKrRefPtr<KrxNurbsDiPar> Panel(int spans, bool cylinder) {
    const KrxKnotVector u = CubicKnots(spans);
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const int count = u.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double y = -20.0 + 40.0 * j / 3.0;
            if (cylinder) {
                const double x = 8.0 * spans * Greville(spans, i);
                const double ys[3] = {j >= 3 ? 20.0 : -20.0, j >= 2 ? 20.0 : -20.0, j >= 1 ? 20.0 : -20.0};
                const double z = 0.02 * SquareBlossom(ys[0], ys[1], ys[2]) + 0.1 * y - 0.04 * x;
                panel->SetControlPoint(i, j, Krx3DPoint(x, y, z));
            } else {
                const double x = 8.0 * spans * i / (count - 1);
                panel->SetControlPoint(i, j, Krx3DPoint(x, y, 1.8 * std::sin(0.9 * i) + 0.02 * y * y - 0.04 * x));
            }
        }
    }
    return panel;
}

// A cubic of its own uniform knots over the panel's spans first to last,
// lying on the parabolic cylinder: x about the spans' line with a wave that
// vanishes at the ends, y affine from y0 to y1 (-12 to 9 unless given), z
// cubic through it.
HevKrRefPtr<KrxNurbsMonoForm> CylinderCurve(int first, int last, double y0 = -12.0, double y1 = 9.0) {
    const int spans = last - first;
    const KrxKnotVector knots = CubicKnots(spans);
    const int count = knots.GetNumberOfControlPoints();
    auto y = [y0, y1](double t) { return y0 + (y1 - y0) * t; };
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double g = Greville(spans, i);
        const double wave = (i == 0 || i == count - 1) ? 0.0 : 1.5 * std::cos(1.1 * i);
        const double x = 8.0 * (first + spans * g) + wave;
        const double yy = SquareBlossom(y(Knot(spans, i + 1)), y(Knot(spans, i + 2)), y(Knot(spans, i + 3)));
        values.insert(values.end(), {x, y(g), 0.02 * yy + 0.1 * y(g) - 0.04 * x});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

// The waving panel's iso-curve v = kIsoV over its spans first to last.
HevKrRefPtr<KrxNurbsMonoForm> IsoCurve(const KrxNurbsDiPar& panel, int spans, int first, int last) {
    auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel.GetIsoCurve(kIsoV, false));
    if (last < spans) {
        KrxCurve* rest = nullptr;
        curve->Split(static_cast<double>(last) / spans, false, rest);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
    }
    if (first > 0) {
        KrxCurve* rest = nullptr;
        curve->Split(static_cast<double>(first) / spans, false, rest);
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(rest));
    }
    return curve;
}

// The curve cut at its inner knots.
std::vector<HevKrRefPtr<KrxNurbsMonoForm>> Pieces(const KrxNurbsMonoForm& curve) {
    std::vector<double> cuts;
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) cuts.push_back(knots.GetKnot(i));
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
    KrxCurve* copy = nullptr;
    curve.Clone(copy);
    auto rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(copy));
    for (double cut : cuts) {
        KrxCurve* tail = nullptr;
        rest->Split(cut, false, tail);
        pieces.push_back(rest);
        rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(tail));
    }
    pieces.push_back(rest);
    return pieces;
}

HevKrRefPtr<HevKrTopFlangeOperator> Operator(const HevKrRefPtr<HevKrTopBody>& curve,
                                             const HevKrRefPtr<HevKrTopBody>& support, double length, double angle) {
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
    op->SetLaws({0.0, 1.0}, {length, length}, {angle, angle});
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

// The law's point at curve parameter t and fraction s: the base point, its
// unit tangent and the support's unit normal come from `frame`.
using Frame = std::function<void(double t, gp_Pnt& base, gp_Vec& tangent, gp_Vec& normal)>;

// The law's section at t: its base and unit direction.
void LawSection(const Frame& frame, double t, double angle, gp_Pnt& base, gp_Vec& direction) {
    gp_Vec tangent, normal;
    frame(t, base, tangent, normal);
    tangent.Normalize();
    normal.Normalize();
    gp_Vec side = tangent.Crossed(normal);
    side.Normalize();
    direction = normal * std::cos(angle) - side * std::sin(angle);
}

gp_Pnt LawPoint(const Frame& frame, double t, double s, double length, double angle) {
    gp_Pnt base;
    gp_Vec direction;
    LawSection(frame, t, angle, base, direction);
    return base.Translated(direction * (s * length));
}

// The largest distance of the law's points from the result: 101 stations
// along the curve's domain [a, b] at five fractions of the length, each
// projected on the result's surfaces (the shape's own distance where no
// surface has a foot for it).
double LawToResult(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, const TopoDS_Shape& shape,
                   const Frame& frame, double a, double b, double length, double angle) {
    double worst = 0.0;
    std::vector<GeomAPI_ProjectPointOnSurf> projections(surfaces.size());
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        double u0, u1, v0, v1;
        surfaces[k]->Bounds(u0, u1, v0, v1);
        projections[k].Init(surfaces[k], u0, u1, v0, v1);
    }
    for (int i = 0; i <= 100; ++i) {
        for (double s : {0.0, 0.3, 0.6, 0.85, 1.0}) {
            const gp_Pnt p = LawPoint(frame, a + (b - a) * i / 100.0, s, length, angle);
            double nearest = -1.0;
            for (auto& projection : projections) {
                projection.Perform(p);
                if (projection.NbPoints() > 0 && (nearest < 0.0 || projection.LowerDistance() < nearest))
                    nearest = projection.LowerDistance();
            }
            // At the curve's ends the nearest point may lie on the
            // result's boundary, where no foot is orthogonal.
            if (nearest < 0.0 || i == 0 || i == 100) {
                BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
                if (!distance.IsDone()) return -1.0;
                nearest = nearest < 0.0 ? distance.Value() : std::min(nearest, distance.Value());
            }
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

// The distance of a point from the law's flange: the straight sections at
// 64 stations along [a, b] (the point's distance from each segment s in
// [0, 1] in closed form), the nearest refined by golden section.
double PointToLaw(const gp_Pnt& p, const Frame& frame, double a, double b, double length, double angle) {
    auto fromSection = [&](double t) {
        gp_Pnt base;
        gp_Vec direction;
        LawSection(frame, t, angle, base, direction);
        const gp_Vec w(base, p);
        const double s = std::min(std::max(w.Dot(direction), 0.0), length);
        return (w - direction * s).Magnitude();
    };
    const int n = 64;
    int best = 0;
    double bestValue = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = fromSection(a + (b - a) * i / n);
        if (d < bestValue) bestValue = d, best = i;
    }
    double lo = a + (b - a) * std::max(0, best - 1) / n, hi = a + (b - a) * std::min(n, best + 1) / n;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < 40; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (fromSection(x1) < fromSection(x2)) hi = x2; else lo = x1;
    }
    return std::min(bestValue, fromSection(0.5 * (lo + hi)));
}

// The largest distance of the result's points from the law's flange: every
// surface at 121 x 5 points, the largest of each line along it refined.
double ResultToLaw(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, const Frame& frame, double a, double b,
                   double length, double angle) {
    double worst = 0.0;
    for (const auto& surface : surfaces) {
        double u0, u1, v0, v1;
        surface->Bounds(u0, u1, v0, v1);
        for (int j = 0; j <= 4; ++j) {
            const double v = v0 + (v1 - v0) * j / 4.0;
            auto at = [&](double u) { return PointToLaw(surface->Value(u, v), frame, a, b, length, angle); };
            const int n = 120;
            int best = 0;
            double bestValue = -1.0;
            for (int i = 0; i <= n; ++i) {
                const double d = at(u0 + (u1 - u0) * i / n);
                if (d > bestValue) bestValue = d, best = i;
            }
            double lo = u0 + (u1 - u0) * std::max(0, best - 1) / n, hi = u0 + (u1 - u0) * std::min(n, best + 1) / n;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 30; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (at(x1) > at(x2)) hi = x2; else lo = x1;
            }
            worst = std::max({worst, bestValue, at(0.5 * (lo + hi))});
        }
    }
    return worst;
}

// Both: how far the result lies from the law, and how far the law's
// flange reaches beyond the result (a result stopping short of an end).
double Dense(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, const TopoDS_Shape& shape, const Frame& frame,
             double a, double b, double length, double angle) {
    const double from = LawToResult(surfaces, shape, frame, a, b, length, angle);
    if (from < 0.0) return -1.0;
    return std::max(from, ResultToLaw(surfaces, frame, a, b, length, angle));
}

}  // namespace

TEST(FlangeLawPoints, TheReportedFigureIsTheDenseDistanceOfTheLawsPointsFromTheResult) {
    struct Row {
        bool iso, chain;
        int where;  // 0 inside, 1 touching the border at one end, 2 at both
        int spans;
        double length, angle;
    };
    std::vector<Row> rows;
    const std::pair<double, double> laws[] = {{10.0, 0.0}, {6.0, 0.0}, {10.0, 0.35}, {6.0, -0.35}};
    int k = 0;
    for (bool iso : {true, false})
        for (bool chain : {false, true})
            for (int where : {0, 1, 2})
                for (int spans : {1, 4}) {
                    if (chain && spans == 1) continue;
                    const auto& law = laws[k++ % 4];
                    rows.push_back({iso, chain, where, spans, law.first, law.second});
                }
    int built = 0;
    for (const Row& row : rows) {
        const int panelSpans = row.where == 2 ? row.spans : 6;
        const int first = row.where == 0 ? 1 : row.where == 1 ? panelSpans - row.spans : 0;
        const int last = first + row.spans;
        SCOPED_TRACE(std::string(row.iso ? "iso" : "general") + (row.chain ? " chain" : "") + " where " +
                     std::to_string(row.where) + " spans " + std::to_string(row.spans) + " length " +
                     std::to_string(row.length) + " angle " + std::to_string(row.angle));
        const HevKrRefPtr<KrxNurbsDiPar> panel = Panel(panelSpans, !row.iso);
        const HevKrRefPtr<KrxNurbsMonoForm> curve =
            row.iso ? IsoCurve(*panel, panelSpans, first, last) : CylinderCurve(first, last);
        ASSERT_TRUE(curve);
        Handle(Geom_BSplineCurve) curveTwin = OrvaneOcctTwins::CurveTwin(*curve);
        Handle(Geom_BSplineSurface) panelTwin = OrvaneOcctTwins::SurfaceTwin(*panel);
        // The iso-curve's own parameters on the panel are (t, v0); the
        // general curve's normal is the cylinder's in closed form.
        const Frame frame = [&](double t, gp_Pnt& base, gp_Vec& tangent, gp_Vec& normal) {
            curveTwin->D1(t, base, tangent);
            if (row.iso) {
                gp_Pnt q;
                gp_Vec su, sv;
                panelTwin->D1(t, kIsoV, q, su, sv);
                normal = su.Crossed(sv);
            } else {
                normal = CylinderNormal(base);
            }
        };
        // The general curve lies on the cylinder.
        if (!row.iso) {
            for (int i = 0; i <= 40; ++i) {
                const gp_Pnt p = curveTwin->Value(curveTwin->FirstParameter() +
                                                  (curveTwin->LastParameter() - curveTwin->FirstParameter()) * i / 40.0);
                ASSERT_NEAR(p.Z(), Height(p.X(), p.Y()), 1e-10);
            }
        }
        const HevKrRefPtr<HevKrTopBody> curveBody = row.chain
                                                        ? FlangeCurvesTestSupport::ChainBody(Pieces(*curve))
                                                        : FlangeCurvesTestSupport::CurveBody(curve);
        HevKrRefPtr<HevKrTopFlangeOperator> op =
            Operator(curveBody, FlangeCurvesTestSupport::FaceBody(panel), row.length, row.angle);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << "run status " << op->runStatus;
        ++built;
        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> ours;
        dynamic_cast<const HevKrTopBody*>(result.Get())->GetSurfaces(ours);
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const auto& surface : ours) surfaces.push_back(OrvaneOcctTwins::SurfaceTwin(*surface));
        ASSERT_FALSE(surfaces.empty());
        const double a = curveTwin->FirstParameter(), b = curveTwin->LastParameter();
        const double dense = Dense(surfaces, shape, frame, a, b, row.length, row.angle);
        ASSERT_GE(dense, 0.0);
        EXPECT_NEAR(op->fittingDeviation, dense, 0.1 * kTolerance);
        EXPECT_LE(op->fittingDeviation, 2.0 * kTolerance);

        // A law the result misses by far more than the tolerance (longer or
        // turned): the measured figure is still the dense distance, never
        // below it. (Where the support's normal turns along the curve the
        // section through a point's foot lies a little farther than the
        // nearest one: a turned law is met a few hundredths above.)
        const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
        ASSERT_NE(body, nullptr);
        const auto other = (&row - rows.data()) % 2 == 0 ? std::make_pair(row.length + 0.3, row.angle)
                                                        : std::make_pair(row.length, row.angle + 0.02);
        {
            HevKrFlangeLaw law;
            law.support = FlangeCurvesTestSupport::FaceBody(panel);
            law.length = other.first;
            law.angle = other.second;
            if (row.chain) {
                for (const auto& piece : Pieces(*curve)) law.curves.push_back(HevKrRefPtr<KrxCurve>(piece.Get()));
            } else {
                law.curves = {HevKrRefPtr<KrxCurve>(curve.Get())};
            }
            const HevKrMeasuredDeviation m = HevKrMeasureFlangeAgainstLaw(*body, law);
            ASSERT_TRUE(m.valid);
            const double far = Dense(surfaces, shape, frame, a, b, other.first, other.second);
            ASSERT_GE(far, 0.0);
            EXPECT_GT(m.deviation, 10.0 * kTolerance);
            EXPECT_GE(m.deviation, far - 0.1 * kTolerance);
            EXPECT_LE(m.deviation, 1.03 * far + 0.1 * kTolerance);
        }
    }
    EXPECT_EQ(built, static_cast<int>(rows.size()));
}

// A general curve that runs onto the panel's side borders (y = -20 and 20,
// the cross direction's ends) at its start, its end or both, from a span
// inside or at the panel's own end, single and as a chain: the reported
// figure is still the dense distance of the law's points from the result
// (the feet of base points on a border are the panel's own there).
TEST(FlangeLawPoints, ACurveEndingOnTheSideBordersIsMeasuredDensely) {
    struct Row {
        double y0, y1;
        int first, last;
        bool chain;
    };
    const Row rows[] = {{-20.0, 7.0, 1, 2, false}, {-6.0, 20.0, 2, 3, false}, {-20.0, 20.0, 1, 3, false},
                        {20.0, -20.0, 4, 6, true}, {-20.0, 11.0, 0, 1, false}, {-3.0, 20.0, 5, 6, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("y " + std::to_string(row.y0) + " to " + std::to_string(row.y1) + " spans " +
                     std::to_string(row.first) + " to " + std::to_string(row.last) + (row.chain ? " chain" : ""));
        const HevKrRefPtr<KrxNurbsDiPar> panel = Panel(6, true);
        const HevKrRefPtr<KrxNurbsMonoForm> curve = CylinderCurve(row.first, row.last, row.y0, row.y1);
        Handle(Geom_BSplineCurve) curveTwin = OrvaneOcctTwins::CurveTwin(*curve);
        // The curve lies on the cylinder and touches the border where asked.
        for (int i = 0; i <= 40; ++i) {
            const gp_Pnt p = curveTwin->Value(curveTwin->FirstParameter() +
                                              (curveTwin->LastParameter() - curveTwin->FirstParameter()) * i / 40.0);
            ASSERT_NEAR(p.Z(), Height(p.X(), p.Y()), 1e-10);
            ASSERT_LE(std::fabs(p.Y()), 20.0 + 1e-12);
        }
        const Frame frame = [&](double t, gp_Pnt& base, gp_Vec& tangent, gp_Vec& normal) {
            curveTwin->D1(t, base, tangent);
            normal = CylinderNormal(base);
        };
        const HevKrRefPtr<HevKrTopBody> curveBody = row.chain ? FlangeCurvesTestSupport::ChainBody(Pieces(*curve))
                                                              : FlangeCurvesTestSupport::CurveBody(curve);
        HevKrRefPtr<HevKrTopFlangeOperator> op =
            Operator(curveBody, FlangeCurvesTestSupport::FaceBody(panel), 8.0, 0.0);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << "run status " << op->runStatus;
        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> ours;
        dynamic_cast<const HevKrTopBody*>(result.Get())->GetSurfaces(ours);
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const auto& surface : ours) surfaces.push_back(OrvaneOcctTwins::SurfaceTwin(*surface));
        ASSERT_FALSE(surfaces.empty());
        const double dense =
            Dense(surfaces, shape, frame, curveTwin->FirstParameter(), curveTwin->LastParameter(), 8.0, 0.0);
        ASSERT_GE(dense, 0.0);
        EXPECT_NEAR(op->fittingDeviation, dense, 0.1 * kTolerance);
        EXPECT_LE(op->fittingDeviation, 2.0 * kTolerance);
    }
}

// One operator run again on another support (the same curve moved onto a
// panel of other heights) builds what a fresh operator builds there: no foot
// of the earlier support is taken for the new one.
TEST(FlangeLawPoints, ARunOnAnotherSupportTakesNothingFromTheLastOne) {
    const HevKrRefPtr<KrxNurbsDiPar> first = Panel(4, false);
    const HevKrRefPtr<KrxNurbsDiPar> second = Panel(4, false);
    for (int i = 0; i < second->GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            second->GetControlPoint(i, j, p);
            second->SetControlPoint(i, j, Krx3DPoint(p[0], p[1], p[2] + 0.6 * std::cos(1.3 * i + j)));
        }
    HevKrRefPtr<HevKrTopFlangeOperator> reused = Operator(FlangeCurvesTestSupport::CurveBody(IsoCurve(*first, 4, 1, 4)),
                                                          FlangeCurvesTestSupport::FaceBody(first), 10.0, 0.0);
    HevKrRefPtr<HevKrTopObject> result;
    reused->Run(result);
    ASSERT_TRUE(result);
    const HevKrRefPtr<HevKrTopBody> curve = FlangeCurvesTestSupport::CurveBody(IsoCurve(*second, 4, 1, 4));
    const HevKrRefPtr<HevKrTopBody> support = FlangeCurvesTestSupport::FaceBody(second);
    reused->SetInputs(HevKrRefPtr<HevKrTopObject>(curve), HevKrRefPtr<HevKrTopObject>(support), nullptr, nullptr);
    HevKrRefPtr<HevKrTopObject> again;
    reused->Run(again);
    HevKrRefPtr<HevKrTopFlangeOperator> fresh = Operator(curve, support, 10.0, 0.0);
    HevKrRefPtr<HevKrTopObject> expected;
    fresh->Run(expected);
    ASSERT_TRUE(again);
    ASSERT_TRUE(expected);
    EXPECT_NEAR(reused->fittingDeviation, fresh->fittingDeviation, 1e-9);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> a, b;
    dynamic_cast<const HevKrTopBody*>(again.Get())->GetSurfaces(a);
    dynamic_cast<const HevKrTopBody*>(expected.Get())->GetSurfaces(b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 2; ++j) {
                const double uv[2] = {a[k]->GetStartU() + (a[k]->GetEndU() - a[k]->GetStartU()) * i / 20.0,
                                      a[k]->GetStartV() + (a[k]->GetEndV() - a[k]->GetStartV()) * j / 2.0};
                Krx3DPoint p, q;
                a[k]->EvaluatePointTo(uv, p);
                b[k]->EvaluatePointTo(uv, q);
                EXPECT_LT(p.DistanceTo(q), 1e-9);
            }
        }
    }
}

}  // namespace flange_law_points
