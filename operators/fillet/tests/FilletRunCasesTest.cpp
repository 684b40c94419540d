// The whole fillet run on the three cases a designer meets, set up through
// the fillet feature's protocol of setters: two 100 x 100 planes at 90
// degrees, a post of radius 30 standing in a floor holed at its foot (the
// fillet a closed ring), and two bicubic patches meeting at 70 to 110
// degrees. Radius 5 with circular sections; the open cases again with a law
// 5 -> 8; every case again with curvature-continuous ends. Each run must
// answer one valid body joining the fillet with both trimmed supports, and
// every surface the run fitted (as the trims use it) is measured across its
// width at 50 stations against the supports' own global closest points.
#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletStationChecks.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

using fillet_stations::V3;

constexpr double kCasesApprox = 0.01;                         // "ApproxTolerance"
constexpr double kCasesNormal = 0.5 * M_PI / 180.0;           // "NewNormalTolerance"
constexpr double kCasesPostR = 30.0, kCasesPostH = 60.0, kCasesFloorHalf = 100.0;

// The run, keeping the fitted surfaces as the support trims take them
// (after the end boundaries, the corner gaps and the improver).
class CasesRun : public HevKrTopFilletOperator310 {
public:
    CasesRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        fitted = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
};

enum class CasesPair { Planes, Post, Bicubic };

struct CasesPoint {
    int support;  // 1 or 2
    Krx3DPoint at;
    bool kept;
};

// A point of the surface at the relative place (a, b) of its domain.
Krx3DPoint CasesRelative(const KrxNurbsDiPar& s, double a, double b) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const double uv[2] = {u0 + a * (u1 - u0), v0 + b * (v1 - v0)};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// Points each trimmed support must keep (away from the fillet) or have
// lost (under it), for the contacts' largest distance r from the edge (the
// radius, or the radius ratio times it for curvature-continuous ends).
std::vector<CasesPoint> CasesSidePoints(CasesPair which, const fillet_pairs::Supports& p, double r) {
    std::vector<CasesPoint> points;
    if (which == CasesPair::Post) {
        const double R = kCasesPostR;
        for (int k = 0; k < 8; ++k) {
            const double a = (k + 0.3) * M_PI / 4.0, c = std::cos(a), s = std::sin(a);
            points.push_back({1, Krx3DPoint((R + r + 1) * c, (R + r + 1) * s, 0), true});
            points.push_back({1, Krx3DPoint((R + 0.5) * c, (R + 0.5) * s, 0), false});
            points.push_back({2, Krx3DPoint(R * c, R * s, r + 1), true});
            points.push_back({2, Krx3DPoint(R * c, R * s, 0.5), false});
        }
        return points;
    }
    // Both supports of the open pairs start at the common edge (v = 0) and
    // reach far beyond any contact (v = 1).
    for (double a : {0.2, 0.5, 0.8}) {
        points.push_back({1, CasesRelative(*p.s1, a, 0.9), true});
        points.push_back({1, CasesRelative(*p.s1, a, 0.01), false});
        points.push_back({2, CasesRelative(*p.s2, a, 0.9), true});
        points.push_back({2, CasesRelative(*p.s2, a, 0.01), false});
    }
    return points;
}

int CasesCount(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    int n = 0;
    for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) ++n;
    return n;
}

class FilletRunCases : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletRunCases, EachCaseGivesOneValidBodyWithBothSupportsTrimmedAndTheBallAtEveryStation) {
    struct Case {
        const char* name;
        CasesPair pair;
        double radius2;  // the law's end value (5: constant)
        int continuity;
        // The spine corrected and extended through sections standing on it
        // ("ArcOrientationMode" and "OrthogonalMode" 1).
        bool correctedSpine;
        // Largest departure of a section circle's centre from the radius.
        double centreBound;
    } cases[] = {
        {"planes, radius 5", CasesPair::Planes, 5.0, 1, false, kCasesApprox},
        {"planes, law 5 -> 8", CasesPair::Planes, 8.0, 1, false, kCasesApprox},
        {"planes, continuity 2", CasesPair::Planes, 5.0, 2, false, kCasesApprox},
        // One surface of the feature's order 6 goes round the whole ring.
        {"post in a holed floor, radius 5", CasesPair::Post, 5.0, 1, false, kCasesApprox},
        {"post in a holed floor, continuity 2", CasesPair::Post, 5.0, 2, false, kCasesApprox},
        {"bicubic patches, radius 5", CasesPair::Bicubic, 5.0, 1, false, kCasesApprox},
        {"bicubic patches, law 5 -> 8", CasesPair::Bicubic, 8.0, 1, false, kCasesApprox},
        // Along the corrected spine, extended beyond the supports, the law
        // runs over the extended spine, so between the supports the radius
        // rises through part of 5 -> 8.
        {"bicubic patches, law 5 -> 8, corrected spine", CasesPair::Bicubic, 8.0, 1, true, kCasesApprox},
        {"bicubic patches, continuity 2", CasesPair::Bicubic, 5.0, 2, false, kCasesApprox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillet_pairs::Supports pair = c.pair == CasesPair::Planes  ? fillet_pairs::Planes(100.0)
                                      : c.pair == CasesPair::Post ? fillet_pairs::PostOnFloor(kCasesPostR, kCasesPostH,
                                                                                              kCasesFloorHalf)
                                                                  : fillet_pairs::BicubicPatches();
        HevKrTopFilletOperator::ObjectHolder surface1(UtilityTest::SurfaceBody(pair.s1));
        if (c.pair == CasesPair::Post) {
            HevKrRefPtr<HevKrTopBody> holed = fillet_pairs::HoledFloor(pair, kCasesPostR);
            ASSERT_TRUE(holed);
            surface1 = HevKrTopFilletOperator::ObjectHolder(holed);
        }
        HevKrTopFilletOperator::ObjectHolder surface2(UtilityTest::SurfaceBody(pair.s2));

        // A surface fillet as the feature stores it: no pick, the sides as
        // the designer turned them, a two-point linear law, the fillet run
        // on over the supports' ends where a contact ends inside a support.
        fillet_feature::Settings settings;
        settings.commandKind = 0;
        settings.radius = 5.0;
        settings.radius2 = c.radius2;
        settings.lawType = 0;
        settings.lawParameters = {0.0, 1.0};
        settings.lawValues = {5.0, c.radius2};
        settings.continuity = settings.continuity2 = c.continuity;
        settings.orientation1 = pair.sign1;
        settings.orientation2 = pair.sign2;
        const bool boundaries = c.pair == CasesPair::Bicubic;
        settings.boundaryMode = boundaries ? 1 : -1;
        settings.extrapolation2 = boundaries;
        settings.boundaryMode2 = boundaries ? 1 : 0;
        settings.approxTolerance = kCasesApprox;
        settings.positionTolerance = 0.5;
        if (c.correctedSpine) settings.arcOrientationMode = settings.orthogonalMode = 1;
        fillet_feature::Driver driver(settings);
        driver.withPick = false;
        HevKrRefPtr<CasesRun> op = HevKrRefPtr<CasesRun>::Adopt(new CasesRun());
        driver.SetUp(*op, surface1, surface2, HevKrTopFilletOperator::ObjectHolder(), true);

        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        ASSERT_TRUE(op->filletResult);
        ASSERT_TRUE(op->support1Trimmed && op->support2Trimmed);
        ASSERT_FALSE(op->fitted.empty());

        // One valid body: the fillet joined with both trimmed supports into
        // one shell.
        std::string why;
        const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
        ASSERT_FALSE(joined.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
        EXPECT_EQ(CasesCount(joined, TopAbs_SHELL), 1);
        if (c.pair == CasesPair::Planes) {
            EXPECT_EQ(CasesCount(joined, TopAbs_FACE), 3);
        }

        // Every fitted surface across its width at 50 stations. The radius
        // the ball must have: the law's at the place along the spine whose
        // normal plane holds the middle of the section's two contacts (where
        // the kernel solves a law's section), the law running linearly over
        // the spine's whole parameter range.
        const double r2 = c.radius2;
        HevKrRefPtr<KrxWire> spine = op->spineWire;
        double closedForm = 0.0, smallest = 1e9, largest = 0.0;
        auto radiusAt = [&](const V3& centre, const V3& middle) {
            double r = 5.0;
            if (r2 != 5.0) {
                r = 5.0 + (r2 - 5.0) * fillet_stations::ShareAlongSpine(*spine, middle);
            }
            smallest = std::min(smallest, r);
            largest = std::max(largest, r);
            // Between the planes the centre lies at (x, r, r).
            if (c.pair == CasesPair::Planes) {
                closedForm = std::max({closedForm, std::fabs(centre.y - r), std::fabs(centre.z - r)});
            }
            return r;
        };
        // Round the ring one surface closes on itself: its two ends meet
        // in position and normal, a seam no improver smooths.
        if (c.pair == CasesPair::Post) {
            ASSERT_EQ(op->fitted.size(), 1u);
            const KrxNurbsDiPar& ring = *op->fitted.front();
            double u0, u1, v0, v1;
            ring.GetDomain(u0, u1, v0, v1);
            double gap = 0.0, crease = 0.0;
            for (int j = 0; j <= 20; ++j) {
                const double v = v0 + (v1 - v0) * j / 20.0;
                gap = std::max(gap, fillet_stations::Len(fillet_stations::Sub(fillet_stations::At(ring, u0, v),
                                                                              fillet_stations::At(ring, u1, v))));
                const double cosine = fillet_stations::Dot(fillet_stations::NormalAt(ring, u0, v),
                                                           fillet_stations::NormalAt(ring, u1, v));
                crease = std::max(crease, std::acos(std::min(1.0, cosine)));
            }
            std::printf("%s: seam gap %.2e, crease %.3f deg\n", c.name, gap, crease * 180.0 / M_PI);
            EXPECT_LE(gap, kCasesApprox);
            EXPECT_LE(crease, kCasesNormal);
        }
        if (c.continuity == 1) {
            fillet_stations::Worst w;
            for (const auto& s : op->fitted) fillet_stations::CheckSurface(*s, *pair.s1, *pair.s2, radiusAt, w, kCasesApprox);
            std::printf("%s: %zu surfaces, %d stations: contact %.2e, off circle %.2e, centre %.2e, normals %.3f deg, "
                        "radius %.3f to %.3f\n",
                        c.name, op->fitted.size(), w.stations, w.contact, w.circle, w.centre, w.angle * 180.0 / M_PI,
                        smallest, largest);
            EXPECT_GE(w.stations, 40);
            EXPECT_LE(w.contact, kCasesApprox);
            EXPECT_LE(w.circle, kCasesApprox);
            EXPECT_LE(w.centre, c.centreBound);
            EXPECT_LE(w.angle, kCasesNormal);
            EXPECT_LE(closedForm, kCasesApprox);
            if (r2 != 5.0 && !c.correctedSpine) {
                // The fillet runs through the law's whole range. Beside the
                // leaning wall of the bicubic pair the last stations lie
                // beyond the wall's edge, where the fillet runs on, and are
                // not measured.
                EXPECT_LT(smallest, 5.0 + 0.1);
                EXPECT_GT(largest, r2 - (c.pair == CasesPair::Planes ? 0.1 : 0.2));
            } else if (r2 != 5.0) {
                EXPECT_GE(smallest, 5.0 - kCasesApprox);
                EXPECT_LE(largest, r2 + kCasesApprox);
                EXPECT_GT(largest - smallest, 1.0);
            }
        } else {
            double contact = 0.0, worst = 0.0;
            for (const auto& s : op->fitted) {
                fillet_stations::CheckCurvatureEnds(*s, *pair.s1, *pair.s2, contact, worst, kCasesApprox);
            }
            std::printf("%s: %zu surfaces: contact %.2e, end curvature off by %.2f %% of the section's largest\n",
                        c.name, op->fitted.size(), contact, 100.0 * worst);
            EXPECT_LE(contact, kCasesApprox);
            EXPECT_LE(worst, 0.01);
        }

        // Each support keeps the side away from the fillet.
        HevKrRefPtr<HevKrTopBody> trimmedSupport[2] = {HevKrRefPtr<HevKrTopBody>(op->support1Trimmed),
                                                       HevKrRefPtr<HevKrTopBody>(op->support2Trimmed)};
        for (const CasesPoint& point : CasesSidePoints(c.pair, pair, (c.continuity == 2 ? 1.5 : 1.0) * std::max(5.0, r2))) {
            const double d = fillet_pairs::FaceDistance(trimmedSupport[point.support - 1], point.at);
            if (point.kept) {
                EXPECT_LT(d, 1e-6) << "support " << point.support << " at " << point.at[0] << " " << point.at[1] << " "
                                   << point.at[2];
            } else {
                EXPECT_GT(d, 0.4) << "support " << point.support << " at " << point.at[0] << " " << point.at[1] << " "
                                  << point.at[2];
            }
        }
    }
}
