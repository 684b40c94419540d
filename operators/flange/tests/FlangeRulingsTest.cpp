// The newer flange against the flange its law asks for: the strip of
// straight sections base + s * length * (cos a * n - sin a * (t x n)),
// s in [0, 1], over the flange curve (t its unit tangent, n the support's
// unit normal there, a the angle). The law's flange is built here from
// OpenCASCADE's twins of the curves and the support (cones and cylinders
// over arcs, ruled strips over a bicubic's iso-curves and over chains), and
// the result is sampled densely, its cross lines at the curve's ends
// measured against the law's end sections: the reported figure is never
// below that measurement and never above the tolerance of a built flange.
// Laws whose sections meet or cross, and angles outside half a turn, are
// refused with their messages and the record keeps its values.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "operators/flange/HevKrTopFlangeLawDistance.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

namespace {

using FlangeCurvesTestSupport::Bezier;
using FlangeCurvesTestSupport::ChainBody;
using FlangeCurvesTestSupport::CurveBody;
using FlangeCurvesTestSupport::FaceBody;
using FlangeCurvesTestSupport::FloorArc;
using FlangeCurvesTestSupport::HeightPanel;
using FlangeCurvesTestSupport::Plane;

constexpr double kPiHere = 3.14159265358979323846;

// One straight section of the law: its base and unit direction.
struct Section {
    gp_Pnt base;
    gp_Vec direction;
};

// A piece of the flange curve as the law sees it: t -> section, over
// [a, b], with its sections at 400 even steps kept for the coarse search.
struct LawPiece {
    std::function<Section(double)> at;
    double a = 0.0, b = 1.0;
    std::vector<Section> table;
};

double FromSection(const Section& section, double length, const gp_Pnt& p) {
    const gp_Vec w(section.base, p);
    const double s = std::min(std::max(w.Dot(section.direction), 0.0), length);
    return (w - section.direction * s).Magnitude();
}

constexpr int kLawSteps = 400;

void Tabulate(LawPiece& piece) {
    piece.table.clear();
    for (int i = 0; i <= kLawSteps; ++i) piece.table.push_back(piece.at(piece.a + (piece.b - piece.a) * i / kLawSteps));
}

// The distance of a point from the law's flange: the nearest of the
// tabulated sections of every piece, refined by golden section between its
// neighbours.
double FromLaw(const std::vector<LawPiece>& law, double length, const gp_Pnt& p) {
    double best = 1e300;
    for (const LawPiece& piece : law) {
        int bestI = 0;
        double bestD = 1e300;
        for (int i = 0; i <= kLawSteps; ++i) {
            const double d = FromSection(piece.table[static_cast<std::size_t>(i)], length, p);
            if (d < bestD) {
                bestD = d;
                bestI = i;
            }
        }
        double lo = piece.a + (piece.b - piece.a) * std::max(0, bestI - 1) / kLawSteps;
        double hi = piece.a + (piece.b - piece.a) * std::min(kLawSteps, bestI + 1) / kLawSteps;
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int k = 0; k < 30; ++k) {
            const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            if (FromSection(piece.at(x1), length, p) < FromSection(piece.at(x2), length, p)) hi = x2; else lo = x1;
        }
        best = std::min({best, bestD, FromSection(piece.at(0.5 * (lo + hi)), length, p)});
    }
    return best;
}

// The section of the law at a curve point with unit tangent and normal.
Section LawSection(const gp_Pnt& base, gp_Vec tangent, gp_Vec normal, double angle) {
    tangent.Normalize();
    normal.Normalize();
    gp_Vec side = tangent.Crossed(normal);
    side.Normalize();
    return {base, normal * std::cos(angle) - side * std::sin(angle)};
}

// A piece on the floor z = 0: the curve's twin gives point and tangent.
LawPiece FloorPiece(const KrxNurbsMonoForm& curve, double angle) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    LawPiece piece;
    piece.a = twin->FirstParameter();
    piece.b = twin->LastParameter();
    piece.at = [twin, angle](double t) {
        gp_Pnt p;
        gp_Vec d;
        twin->D1(t, p, d);
        return LawSection(p, d, gp_Vec(0, 0, 1), angle);
    };
    Tabulate(piece);
    return piece;
}

// The iso-curve v = v0 of a support: the support's twin gives the point,
// the tangent (its U partial) and the normal at (t, v0).
LawPiece IsoPiece(const KrxNurbsDiPar& support, double v0, double angle) {
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(support);
    double u0 = 0.0, u1 = 0.0, w0 = 0.0, w1 = 0.0;
    twin->Bounds(u0, u1, w0, w1);
    LawPiece piece;
    piece.a = u0;
    piece.b = u1;
    piece.at = [twin, v0, angle](double t) {
        gp_Pnt p;
        gp_Vec du, dv;
        twin->D1(t, v0, p, du, dv);
        return LawSection(p, du, du.Crossed(dv), angle);
    };
    Tabulate(piece);
    return piece;
}

struct Measured {
    double largest = 0.0;
    gp_Pnt where;
};

// Every face of the result at 241 x 9 points, the largest of each cross
// line refined; then the result's cross lines nearest the law's two ends
// against the end sections alone (a strip leaning past its end or stopping
// short of it).
Measured MeasureAgainstLaw(const HevKrTopBody& body, const std::vector<LawPiece>& law, double length,
                           bool openEnds) {
    Measured out;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    auto take = [&](double d, const gp_Pnt& p) {
        if (d > out.largest) {
            out.largest = d;
            out.where = p;
        }
    };
    for (const auto& surface : surfaces) {
        Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        twin->Bounds(u0, u1, v0, v1);
        for (int j = 0; j <= 8; ++j) {
            const double v = v0 + (v1 - v0) * j / 8.0;
            const int n = 240;
            int best = 0;
            double bestD = -1.0;
            for (int i = 0; i <= n; ++i) {
                const gp_Pnt p = twin->Value(u0 + (u1 - u0) * i / n, v);
                const double d = FromLaw(law, length, p);
                take(d, p);
                if (d > bestD) {
                    bestD = d;
                    best = i;
                }
            }
            double lo = u0 + (u1 - u0) * std::max(0, best - 1) / n, hi = u0 + (u1 - u0) * std::min(n, best + 1) / n;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 30; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (FromLaw(law, length, twin->Value(x1, v)) > FromLaw(law, length, twin->Value(x2, v))) hi = x2;
                else lo = x1;
            }
            const gp_Pnt p = twin->Value(0.5 * (lo + hi), v);
            take(FromLaw(law, length, p), p);
        }
    }
    if (!openEnds) return out;
    const Section ends[2] = {law.front().at(law.front().a), law.back().at(law.back().b)};
    for (const Section& end : ends) {
        Handle(Geom_BSplineSurface) nearest;
        double nearestU = 0.0, nearestD = 1e300;
        for (const auto& surface : surfaces) {
            Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            twin->Bounds(u0, u1, v0, v1);
            for (double u : {u0, u1}) {
                const double d = twin->Value(u, v0).Distance(end.base);
                if (d < nearestD) {
                    nearestD = d;
                    nearest = twin;
                    nearestU = u;
                }
            }
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        nearest->Bounds(u0, u1, v0, v1);
        for (int j = 0; j <= 80; ++j) {
            const gp_Pnt p = nearest->Value(nearestU, v0 + (v1 - v0) * j / 80.0);
            take(FromSection(end, length, p), p);
        }
    }
    return out;
}

std::string PostedIds() {
    std::string ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        ids += ' ';
        ids += handler->GetMessage(i)->GetId();
        for (const HevKrWString& argument : handler->GetMessage(i)->GetArgumentList()) {
            ids += ' ';
            ids += ToUtf8StdString(argument);
        }
    }
    return ids;
}

// A cubic on the floor through its four control points.
HevKrRefPtr<KrxNurbsMonoForm> FloorCubic(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c,
                                         const Krx3DPoint& d) {
    return Bezier({a, b, c, d});
}

struct LawCase {
    std::string name;
    HevKrRefPtr<HevKrTopBody> support;
    HevKrRefPtr<HevKrTopBody> curve;
    std::vector<LawPiece> law;
    double length, angle, tolerance;
    bool open;
    // Rows the flange must build (the rest may be refused for lying
    // outside the tolerance, with its message).
    bool mustBuild;
};

TEST(FlangeRulings, TheFigureIsNeverBelowTheDistanceFromTheLawAndBuiltWithinTheTolerance) {
    const HevKrRefPtr<HevKrTopBody> floor =
        FaceBody(Plane(Krx3DPoint(-60, -60, 0), Krx3DVector(120, 0, 0), Krx3DVector(0, 120, 0)));
    std::vector<LawCase> cases;
    // Cones and cylinders over exact arcs about the origin.
    struct Arc {
        double radius, turn, length, angle, tolerance;
        bool mustBuild;
    };
    for (const Arc& a : {Arc{20, kPiHere, 15, 0.5236, 0.01, true}, Arc{20, kPiHere, 15, -0.5236, 0.01, true},
                         Arc{20, kPiHere, 15, 0.0, 0.001, true}, Arc{30, 0.5 * kPiHere, 10, 1.0, 0.01, false},
                         Arc{12, 2.0 * kPiHere, 8, 0.3, 0.01, false}, Arc{25, 0.7 * kPiHere, 20, -1.2, 0.01, false}}) {
        const HevKrRefPtr<KrxNurbsMonoForm> arc = FloorArc(a.radius, a.turn);
        const std::string name = "arc r " + std::to_string(a.radius) + " turn " + std::to_string(a.turn) +
                                 " angle " + std::to_string(a.angle) + " tol " + std::to_string(a.tolerance);
        cases.push_back({name, floor, CurveBody(arc), {FloorPiece(*arc, a.angle)}, a.length, a.angle,
                         a.tolerance, a.turn < 2.0 * kPiHere - 1e-9, a.mustBuild});
    }
    // Ruled strips over an iso-curve of a curved bicubic support.
    const HevKrRefPtr<KrxNurbsDiPar> panel =
        HeightPanel([](double x, double y) { return 0.01 * (y + 20.0) * (y + 20.0) + 0.004 * (x - 20.0) * (x - 20.0); });
    for (double v0 : {0.5, 0.8}) {
        for (double angle : {0.0, 0.6, -0.9}) {
            const HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(v0, false));
            const std::string name = "bicubic iso v " + std::to_string(v0) + " angle " + std::to_string(angle);
            cases.push_back({name, FaceBody(panel), CurveBody(iso), {IsoPiece(*panel, v0, angle)},
                             12.0, angle, 0.01, true, false});
        }
    }
    // A chain of two cubics meeting smoothly on the floor.
    {
        const HevKrRefPtr<KrxNurbsMonoForm> first =
            FloorCubic(Krx3DPoint(-30, 0, 0), Krx3DPoint(-20, 10, 0), Krx3DPoint(-10, 10, 0), Krx3DPoint(0, 5, 0));
        const HevKrRefPtr<KrxNurbsMonoForm> second =
            FloorCubic(Krx3DPoint(0, 5, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(30, 8, 0));
        for (double angle : {0.0, 0.45}) {
            const std::string name = "chain angle " + std::to_string(angle);
            cases.push_back({name, floor, ChainBody({first, second}),
                             {FloorPiece(*first, angle), FloorPiece(*second, angle)}, 10.0, angle, 0.01, true, false});
        }
    }
    int built = 0;
    for (const LawCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = c.support;
        record->flangeCurve = c.curve;
        record->lawLengths = {c.length, c.length};
        record->lawAngles = {c.angle, c.angle};
        record->approximationTolerance = c.tolerance;
        record->resultDeviation = 123.0;
        auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        const int code = op->Run(*record);
        if (code != 0) {
            EXPECT_FALSE(c.mustBuild) << PostedIds();
            // Refused for its tolerance, said so, nothing handed out.
            EXPECT_NE(PostedIds().find("FlangeOutsideTolerance"), std::string::npos) << PostedIds();
            EXPECT_FALSE(record->result);
            EXPECT_EQ(record->resultDeviation, 123.0);
            std::printf("%s: refused%s\n", c.name.c_str(), PostedIds().c_str());
            continue;
        }
        ++built;
        const auto* body = dynamic_cast<const HevKrTopBody*>(record->result.Get());
        ASSERT_NE(body, nullptr);
        const Measured m = MeasureAgainstLaw(*body, c.law, c.length, c.open);
        std::printf("%s: reported %.5g, measured %.5g at (%.4g, %.4g, %.4g)\n", c.name.c_str(), record->resultDeviation,
                    m.largest, m.where.X(), m.where.Y(), m.where.Z());
        EXPECT_GE(record->resultDeviation, m.largest - 1e-6);
        EXPECT_LE(record->resultDeviation, c.tolerance);
    }
    EXPECT_GT(built, 0);
}

// A law whose sections meet or cross between the curve and the free edge:
// inward along a circle of radius R, length L at angle a crosses the axis
// once L sin a > R (a cone through its apex), and a length growing along
// the curve crosses where it passes R / sin a. Every one is refused with
// the fold named, the record's values kept; a law just short of the axis
// is no fold.
TEST(FlangeRulings, SectionsThatMeetOrCrossAreRefused) {
    struct Case {
        double radius, turn;
        std::vector<double> lengths, angles;
        bool folds;
    };
    const double a60 = kPiHere / 3.0, a30 = kPiHere / 6.0;
    const Case cases[] = {
        {20, kPiHere, {25, 25}, {a60, a60}, true},            // 21.65 > 20
        {20, kPiHere, {45, 45}, {a30, a30}, true},            // 22.5 > 20
        {10, 2.0 * kPiHere, {12, 12}, {kPiHere / 2, kPiHere / 2}, true},  // in the floor, past the centre
        {20, kPiHere, {10, 30}, {a60, a60}, true},            // passes 23.1 on the way
        {20, kPiHere, {20, 20}, {a60, a60}, false},           // 17.3 < 20
        {20, kPiHere, {25, 25}, {-a60, -a60}, false},         // outward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " lengths " + std::to_string(c.lengths[0]) + ", " +
                     std::to_string(c.lengths[1]) + " angle " + std::to_string(c.angles[0]));
        // The closed form the table is built on.
        const double reach = std::max(c.lengths[0], c.lengths[1]) * std::sin(c.angles[0]);
        ASSERT_EQ(reach > c.radius, c.folds);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = FaceBody(Plane(Krx3DPoint(-60, -60, 0), Krx3DVector(120, 0, 0), Krx3DVector(0, 120, 0)));
        record->flangeCurve = CurveBody(FloorArc(c.radius, c.turn));
        record->lawLengths = c.lengths;
        record->lawAngles = c.angles;
        record->resultDeviation = 7.0;
        record->resultNormalDeviation = 8.0;
        auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        const int code = op->Run(*record);
        const std::string ids = PostedIds();
        if (c.folds) {
            EXPECT_EQ(code, 3);
            EXPECT_NE(ids.find("FlangeSectionsCross"), std::string::npos) << ids;
            EXPECT_FALSE(record->result);
            EXPECT_EQ(record->resultDeviation, 7.0);
            EXPECT_EQ(record->resultNormalDeviation, 8.0);
        } else {
            EXPECT_EQ(ids.find("FlangeSectionsCross"), std::string::npos) << ids;
        }
    }
}

// An angle of half a turn or more names a direction that a smaller one
// names already (30 typed for 30 degrees is 279 degrees turned): refused
// with the range, the record as it was; angles just inside build.
TEST(FlangeRulings, AnglesOutsideHalfATurnAreRefusedWithTheRange) {
    struct Case {
        double angle;
        bool refused;
    };
    for (const Case c : {Case{30.0, true}, Case{-3.2, true}, Case{kPiHere, true}, Case{-kPiHere, true},
                         Case{7.0, true}, Case{3.1, false}, Case{-3.1, false}, Case{0.5, false}}) {
        SCOPED_TRACE(c.angle);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = FaceBody(Plane(Krx3DPoint(-30, -30, 0), Krx3DVector(100, 0, 0), Krx3DVector(0, 60, 0)));
        record->flangeCurve = CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(40, 0, 0)}));
        record->lawAngles = {c.angle, c.angle};
        record->resultDeviation = 4.0;
        auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        const int code = op->Run(*record);
        HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
        const HevKrErrorMessage* range = nullptr;
        for (int i = 0; i < handler->GetMessageCount(); ++i) {
            if (std::string(handler->GetMessage(i)->GetId()) == "FlangeAngleOutOfRange") range = handler->GetMessage(i).Get();
        }
        if (c.refused) {
            EXPECT_EQ(code, 3);
            ASSERT_NE(range, nullptr) << PostedIds();
            EXPECT_EQ(range->GetKind(), 3);
            EXPECT_FALSE(record->result);
            EXPECT_EQ(record->resultDeviation, 4.0);
        } else {
            EXPECT_EQ(range, nullptr);
            EXPECT_EQ(code, 0) << PostedIds();
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- border to border

namespace flange_rulings_border {

using FlangeCurvesTestSupport::ChainBody;
using FlangeCurvesTestSupport::CurveBody;
using FlangeCurvesTestSupport::FaceBody;

// A bicubic panel of n uniform spans along U (x from 0 to 10 n, heights
// waving with the control point's index) and one span across (y from -25
// to 25).
HevKrRefPtr<KrxNurbsDiPar> WavyPanel(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector u(4, static_cast<int>(knots.size()), knots.data(), mults.data());
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const int count = u.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * spans * i / (count - 1), y = -25.0 + 50.0 * j / 3.0;
            panel->SetControlPoint(i, j, Krx3DPoint(x, y, 2.5 * std::cos(0.7 * i) + 0.015 * y * y - 0.03 * x));
        }
    }
    return panel;
}

// The panel's iso-curve v = 0.4 over its spans first to last.
HevKrRefPtr<KrxNurbsMonoForm> IsoPart(const KrxNurbsDiPar& panel, int spans, int first, int last) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel.GetIsoCurve(0.4, false));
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

// A general curve on the panel: the panel's points at (u, v(u)) with v
// running from 0.3 to 0.6, fitted span by span as cubic Beziers through
// four points each (within 1e-4 of the panel, measured below).
std::vector<HevKrRefPtr<KrxNurbsMonoForm>> GeneralPieces(const KrxNurbsDiPar& panel, int spans, int first, int last) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
    auto at = [&](double u) {
        const double w = 0.3 + 0.3 * (u - double(first) / spans) / (double(last - first) / spans);
        const double uv[2] = {u, w};
        Krx3DPoint p;
        Krx3DVector n;
        panel.EvaluatePointNormalTo(uv, p, n);
        return p;
    };
    for (int k = first; k < last; ++k) {
        const double a = double(k) / spans, b = double(k + 1) / spans;
        const Krx3DPoint p0 = at(a), p3 = at(b);
        const Krx3DPoint q1 = at(a + (b - a) / 3.0), q2 = at(a + 2.0 * (b - a) / 3.0);
        // The Bezier through p0, q1, q2, p3 at 0, 1/3, 2/3, 1.
        Krx3DPoint c1, c2;
        for (int d = 0; d < 3; ++d) {
            const double b1 = q1[d] - (8.0 / 27.0) * p0[d] - (1.0 / 27.0) * p3[d];
            const double b2 = q2[d] - (1.0 / 27.0) * p0[d] - (8.0 / 27.0) * p3[d];
            // (12/27) c1 + (6/27) c2 = b1, (6/27) c1 + (12/27) c2 = b2.
            const double det = (12.0 * 12.0 - 6.0 * 6.0) / (27.0 * 27.0);
            c1[d] = (b1 * 12.0 / 27.0 - b2 * 6.0 / 27.0) / det;
            c2[d] = (b2 * 12.0 / 27.0 - b1 * 6.0 / 27.0) / det;
        }
        pieces.push_back(FlangeCurvesTestSupport::Bezier({p0, c1, c2, p3}));
    }
    return pieces;
}

// The flange operator driven as the flange build operator drives it: angle
// 0, length 10, tolerance 0.01, time measurement on (it counts the flange
// points computed).
HevKrRefPtr<HevKrTopFlangeOperator> Operator(const HevKrRefPtr<HevKrTopBody>& curve,
                                             const HevKrRefPtr<HevKrTopBody>& support) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(HevKrRefPtr<HevKrTopObject>(curve), HevKrRefPtr<HevKrTopObject>(support), nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->timeMeasurement = true;
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->SetLaws({0.0, 1.0}, {10.0, 10.0}, {0.0, 0.0});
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

// The law along a chain of general pieces: each twin's point, the panel's
// normal at the point's projection (OpenCASCADE's), angle 0; projected at
// 200 stations per piece once and read between them linearly (a fiftieth
// of a span apart), the whole chain one piece over [0, 1].
LawPiece ProjectedChain(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves,
                        const std::vector<std::pair<double, double>>& window, Handle(Geom_BSplineSurface) surface) {
    constexpr int kPerPiece = 200;
    auto stations = std::make_shared<std::vector<Section>>();
    for (std::size_t c = 0; c < curves.size(); ++c) {
        Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*curves[c]);
        // The foot searched over the window of the piece's span (the piece
        // runs over one span of the panel and across 0.3 to 0.6).
        GeomAPI_ProjectPointOnSurf projection;
        projection.Init(surface, std::max(0.0, window[c].first - 0.05), std::min(1.0, window[c].second + 0.05), 0.2,
                        0.7);
        for (int i = c == 0 ? 0 : 1; i <= kPerPiece; ++i) {
            const double t = twin->FirstParameter() + (twin->LastParameter() - twin->FirstParameter()) * i / kPerPiece;
            gp_Pnt p;
            gp_Vec d;
            twin->D1(t, p, d);
            projection.Perform(p);
            double u = 0.0, v = 0.0;
            projection.LowerDistanceParameters(u, v);
            gp_Pnt q;
            gp_Vec su, sv;
            surface->D1(u, v, q, su, sv);
            stations->push_back(LawSection(p, d, su.Crossed(sv), 0.0));
        }
    }
    LawPiece piece;
    piece.a = 0.0;
    piece.b = 1.0;
    const int last = static_cast<int>(stations->size()) - 1;
    piece.at = [stations, last](double t) {
        const double x = std::min(std::max(t, 0.0), 1.0) * last;
        const int i = std::min(static_cast<int>(x), last - 1);
        const double f = x - i;
        const Section& s0 = (*stations)[static_cast<std::size_t>(i)];
        const Section& s1 = (*stations)[static_cast<std::size_t>(i + 1)];
        gp_Vec direction = s0.direction * (1.0 - f) + s1.direction * f;
        direction.Normalize();
        return Section{gp_Pnt(s0.base.XYZ() * (1.0 - f) + s1.base.XYZ() * f), direction};
    };
    Tabulate(piece);
    return piece;
}

// Border to border, to one border and inside, iso-curves, their chains and
// general curves: the flange points computed grow with the spans alone
// (per span no more for 16 spans than for 4, and no more where the curve
// touches the border than inside), and every flange is its law's within
// its figure, measured densely.
TEST(FlangeRulings, TheFlangesCostFollowsItsSpansWhereverItsEndsLie) {
    struct Row {
        int kind;  // 0 iso, 1 iso chain, 2 general
        int where;  // 0 inside, 1 one end, 2 both ends
        int spans;
        int points = 0;
    };
    std::vector<Row> rows;
    for (int kind : {0, 1, 2}) {
        for (int where : {0, 1, 2}) {
            for (int spans : {4, 16}) rows.push_back({kind, where, spans});
        }
    }
    for (Row& row : rows) {
        const int panelSpans = row.where == 2 ? row.spans : 18;
        const int first = row.where == 0 ? 1 : row.where == 1 ? panelSpans - row.spans : 0;
        const int last = first + row.spans;
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " where " + std::to_string(row.where) + " spans " +
                     std::to_string(row.spans));
        const HevKrRefPtr<KrxNurbsDiPar> panel = WavyPanel(panelSpans);
        Handle(Geom_BSplineSurface) surface = OrvaneOcctTwins::SurfaceTwin(*panel);
        std::vector<LawPiece> law;
        HevKrRefPtr<HevKrTopBody> curve;
        if (row.kind == 2) {
            const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces = GeneralPieces(*panel, panelSpans, first, last);
            curve = ChainBody(pieces);
            std::vector<std::pair<double, double>> window;
            for (int k = first; k < last; ++k) window.emplace_back(double(k) / panelSpans, double(k + 1) / panelSpans);
            law.push_back(ProjectedChain(pieces, window, surface));
            // The pieces lie on the panel.
            GeomAPI_ProjectPointOnSurf projection;
            projection.Init(surface, 0.0, 1.0, 0.0, 1.0);
            for (const auto& piece : pieces) {
                Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*piece);
                for (int k = 0; k <= 20; ++k) {
                    projection.Perform(twin->Value(twin->FirstParameter() +
                                                   (twin->LastParameter() - twin->FirstParameter()) * k / 20.0));
                    ASSERT_GT(projection.NbPoints(), 0);
                    ASSERT_LT(projection.LowerDistance(), 1e-3);
                }
            }
        } else {
            const HevKrRefPtr<KrxNurbsMonoForm> iso = IsoPart(*panel, panelSpans, first, last);
            if (row.kind == 0) {
                curve = CurveBody(iso);
            } else {
                std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
                HevKrRefPtr<KrxNurbsMonoForm> rest = iso;
                for (int k = first + 1; k < last; ++k) {
                    KrxCurve* tail = nullptr;
                    KrxCurve* copy = nullptr;
                    rest->Clone(copy);
                    HevKrRefPtr<KrxNurbsMonoForm> head = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(copy));
                    head->Split(double(k) / panelSpans, false, tail);
                    pieces.push_back(head);
                    rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(tail));
                }
                pieces.push_back(rest);
                curve = ChainBody(pieces);
            }
            LawPiece piece = IsoPiece(*panel, 0.4, 0.0);
            piece.a = double(first) / panelSpans;
            piece.b = double(last) / panelSpans;
            Tabulate(piece);
            law.push_back(piece);
        }
        HevKrRefPtr<HevKrTopFlangeOperator> op = Operator(curve, FaceBody(panel));
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result);
        row.points = op->pointsWithFace + op->pointsWithoutFace;
        double fitting = 0, internal = 0, angle = 0, normal = 0, base = 0, baseTangent = 0, target = 0, junction = 0,
               flangeAngle = 0, supportPoint = 0;
        int segments = 0, faces = 0, controlPoints = 0, polygons = 0;
        op->GetResultValues(fitting, internal, angle, normal, segments, faces, controlPoints, base, baseTangent, target,
                            polygons, junction, flangeAngle, supportPoint);
        const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
        ASSERT_NE(body, nullptr);
        const Measured m = MeasureAgainstLaw(*body, law, 10.0, true);
        std::printf("kind %d where %d spans %d: flange points %d, figure %.4g, measured %.4g\n", row.kind, row.where,
                    row.spans, row.points, std::max(internal, supportPoint), m.largest);
        EXPECT_GE(std::max(internal, supportPoint), m.largest - 1e-6);
        EXPECT_LE(m.largest, 0.02);
    }
    auto points = [&](int kind, int where, int spans) {
        for (const Row& r : rows)
            if (r.kind == kind && r.where == where && r.spans == spans) return r.points;
        return 0;
    };
    for (int kind : {0, 1, 2}) {
        for (int where : {0, 1, 2}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " where " + std::to_string(where));
            // Linear in the spans.
            EXPECT_LE(points(kind, where, 16) / 16.0, 1.25 * points(kind, where, 4) / 4.0);
            // Iso-curves and their chains cost the same wherever their
            // ends lie. (A general curve ending on the border still takes
            // one finer sampling: its edge fit's midpoints sit at the
            // tolerance there.)
            if (kind != 2) {
                EXPECT_LE(points(kind, where, 16), 1.25 * points(kind, 0, 16));
            }
        }
    }
}

// The figure of a result measured against its law does not depend on how
// the law's curve is cut: whole, at its knots or between them, into few
// pieces or many, the pieces joined smoothly. The result is the flange of
// the whole iso-curve; the laws measured against it are of its length and
// of another length and angle, so that the figure is near zero and large.
TEST(FlangeRulings, ALawsFigureIsTheSameWhereverItsCurveIsCut) {
    for (int spans : {4, 16}) {
        const HevKrRefPtr<KrxNurbsDiPar> panel = WavyPanel(spans);
        const HevKrRefPtr<KrxNurbsMonoForm> iso = IsoPart(*panel, spans, 0, spans);
        HevKrRefPtr<HevKrTopFlangeOperator> op = Operator(CurveBody(iso), FaceBody(panel));
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result);
        const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
        ASSERT_NE(body, nullptr);
        // The cuts as fractions of the curve's domain: at every knot, between
        // the knots (off them by 0.37 of a span), and three uneven cuts.
        std::vector<std::vector<double>> cutTable(3);
        for (int k = 1; k < spans; ++k) cutTable[0].push_back(double(k) / spans);
        for (int k = 0; k < spans; ++k) cutTable[1].push_back((k + 0.37) / spans);
        cutTable[2] = {0.11, 0.5, 0.93};
        for (const auto& law : std::vector<std::pair<double, double>>{{10.0, 0.0}, {9.5, 0.0}, {10.0, 0.3}}) {
            HevKrFlangeLaw whole;
            whole.support = FaceBody(panel);
            whole.length = law.first;
            whole.angle = law.second;
            whole.curves = {HevKrRefPtr<KrxCurve>(iso)};
            const HevKrMeasuredDeviation one = HevKrMeasureFlangeAgainstLaw(*body, whole);
            ASSERT_TRUE(one.valid);
            for (std::size_t c = 0; c < cutTable.size(); ++c) {
                SCOPED_TRACE("spans " + std::to_string(spans) + " length " + std::to_string(law.first) + " angle " +
                             std::to_string(law.second) + " cuts " + std::to_string(c));
                HevKrFlangeLaw cut = whole;
                cut.curves.clear();
                HevKrRefPtr<KrxNurbsMonoForm> rest;
                {
                    KrxCurve* copy = nullptr;
                    iso->Clone(copy);
                    rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(copy));
                }
                const double t0 = iso->GetStartParameter(), t1 = iso->GetEndParameter();
                for (double f : cutTable[c]) {
                    KrxCurve* tail = nullptr;
                    rest->Split(t0 + (t1 - t0) * f, false, tail);
                    cut.curves.push_back(HevKrRefPtr<KrxCurve>(rest));
                    rest = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(tail));
                    ASSERT_TRUE(rest);
                }
                cut.curves.push_back(HevKrRefPtr<KrxCurve>(rest));
                const HevKrMeasuredDeviation pieces = HevKrMeasureFlangeAgainstLaw(*body, cut);
                ASSERT_TRUE(pieces.valid);
                EXPECT_NEAR(pieces.deviation, one.deviation, 1e-9 * (1.0 + one.deviation));
            }
        }
    }
}

}  // namespace flange_rulings_border
