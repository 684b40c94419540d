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

#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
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
