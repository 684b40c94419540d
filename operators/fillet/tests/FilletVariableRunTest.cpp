// The whole fillet run with a radius law and no spine curve: the run builds
// its own spine from the supports and the radius follows the law along it.
// Checked on two planes at 90 degrees (floor z = 0, wall y = 0) against the
// rolling ball of the law's radius: every cross section of the result is a
// circular arc whose centre lies at the section's radius from both planes,
// that radius is the law's at the section's station on the spine, and the
// chain runs from the law's first value to its last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kVarRunFit = 0.01;

struct VarRunPoint {
    double x = 0, y = 0, z = 0;
};
VarRunPoint VarRunSub(const VarRunPoint& a, const VarRunPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
VarRunPoint VarRunAdd(const VarRunPoint& a, const VarRunPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
VarRunPoint VarRunMul(const VarRunPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double VarRunDot(const VarRunPoint& a, const VarRunPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
VarRunPoint VarRunCross(const VarRunPoint& a, const VarRunPoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double VarRunLen(const VarRunPoint& a) { return std::sqrt(VarRunDot(a, a)); }

VarRunPoint VarRunAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return {p[0], p[1], p[2]};
}

// Centre of the circle through three points.
VarRunPoint VarRunCircumcentre(const VarRunPoint& a, const VarRunPoint& b, const VarRunPoint& c) {
    const VarRunPoint ab = VarRunSub(b, a), ac = VarRunSub(c, a);
    const VarRunPoint n = VarRunCross(ab, ac);
    const double n2 = VarRunDot(n, n);
    const VarRunPoint t = VarRunAdd(VarRunMul(VarRunCross(n, ab), VarRunDot(ac, ac)),
                                    VarRunMul(VarRunCross(ac, n), VarRunDot(ab, ab)));
    return VarRunAdd(a, VarRunMul(t, 0.5 / n2));
}

// One cross section: its circle's centre and radius, and how far its
// interior samples leave that circle.
struct VarRunSection {
    VarRunPoint centre;
    double radius = 0.0;
    double offCircle = 0.0;
};

// The section of the surface at parameter t of its running direction; the
// cross direction is v when across is 1, else u.
VarRunSection VarRunSectionAt(const KrxNurbsDiPar& surface, int across, double t) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    auto point = [&](double s) {
        return across == 1 ? VarRunAt(surface, t, v0 + (v1 - v0) * s) : VarRunAt(surface, u0 + (u1 - u0) * s, t);
    };
    const VarRunPoint a = point(0.0), m = point(0.5), b = point(1.0);
    VarRunSection out;
    out.centre = VarRunCircumcentre(a, m, b);
    out.radius = VarRunLen(VarRunSub(a, out.centre));
    VarRunPoint pn = VarRunCross(VarRunSub(m, a), VarRunSub(b, a));
    pn = VarRunMul(pn, 1.0 / VarRunLen(pn));
    for (int j = 1; j < 20; ++j) {
        const VarRunPoint q = point(j / 20.0);
        const double offPlane = std::fabs(VarRunDot(VarRunSub(q, out.centre), pn));
        const double offRadius = std::fabs(VarRunLen(VarRunSub(q, out.centre)) - out.radius);
        out.offCircle = std::max(out.offCircle, std::hypot(offPlane, offRadius));
    }
    return out;
}

class FilletVariableRun : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletVariableRun, ALawWithoutSpineCurveFollowsTheImplicitSpineBetweenPlanes) {
    struct Case {
        double first, last;
    } cases[] = {{8.0, 5.0}, {5.0, 8.0}, {3.0, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.last));
        fillet_pairs::Supports pair = fillet_pairs::Planes(100.0);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, c.first);
        op->SetRadii(c.first, c.last, 1.5, 0);
        op->filletKind = 1;
        // No spine curve given: the run must make one of its own.
        op->firstAttempt = false;
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        ASSERT_TRUE(op->spineWire);
        ASSERT_TRUE(op->resultCopy);

        // The spine's ends and direction give every section its station.
        const double length = op->spineWire->GetEndParameter();
        double p0[3], p1[3];
        ASSERT_TRUE(op->spineWire->Evaluate(0.0, p0));
        ASSERT_TRUE(op->spineWire->Evaluate(length, p1));
        const VarRunPoint s0{p0[0], p0[1], p0[2]}, s1{p1[0], p1[1], p1[2]};
        const VarRunPoint along = VarRunSub(s1, s0);
        const double span = VarRunLen(along);
        ASSERT_GT(span, 50.0);

        HevKrRefPtr<HevKrTopBody> fillet(op->resultCopy);
        ASSERT_TRUE(fillet);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        fillet->GetFaces(faces);
        ASSERT_FALSE(faces.empty());
        double offCircle = 0.0, toFloor = 0.0, toWall = 0.0, toLaw = 0.0;
        double firstStation = 2.0, lastStation = -1.0, firstRadius = 0.0, lastRadius = 0.0;
        int sections = 0;
        for (auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            ASSERT_TRUE(face->GetSurface(surface, true) && surface);
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            // The cross direction is the one whose iso-curve ends on the
            // floor and the wall.
            const VarRunPoint a = VarRunAt(*surface, 0.5 * (u0 + u1), v0), b = VarRunAt(*surface, 0.5 * (u0 + u1), v1);
            const bool vAcross = std::min(std::fabs(a.z), std::fabs(a.y)) < kVarRunFit &&
                                 std::min(std::fabs(b.z), std::fabs(b.y)) < kVarRunFit;
            const double t0 = vAcross ? u0 : v0, t1 = vAcross ? u1 : v1;
            for (int i = 0; i < 50; ++i) {
                const VarRunSection s = VarRunSectionAt(*surface, vAcross ? 1 : 0, t0 + (t1 - t0) * i / 49.0);
                const double station = std::clamp(VarRunDot(VarRunSub(s.centre, s0), along) / (span * span), 0.0, 1.0);
                const double law = c.first + (c.last - c.first) * station;
                offCircle = std::max(offCircle, s.offCircle);
                // The supports' own distances: the floor z = 0, the wall y = 0.
                toFloor = std::max(toFloor, std::fabs(s.centre.z - s.radius));
                toWall = std::max(toWall, std::fabs(s.centre.y - s.radius));
                toLaw = std::max(toLaw, std::fabs(s.radius - law));
                if (station < firstStation) {
                    firstStation = station;
                    firstRadius = s.radius;
                }
                if (station > lastStation) {
                    lastStation = station;
                    lastRadius = s.radius;
                }
                ++sections;
            }
        }
        std::printf("law %.1f -> %.1f: %d sections on %zu faces, off circle %.2e, centre to floor %.2e, to wall "
                    "%.2e, radius to law %.2e, ends %.4f at %.4f and %.4f at %.4f\n",
                    c.first, c.last, sections, faces.size(), offCircle, toFloor, toWall, toLaw, firstRadius,
                    firstStation, lastRadius, lastStation);
        EXPECT_LT(offCircle, kVarRunFit);
        EXPECT_LT(toFloor, kVarRunFit);
        EXPECT_LT(toWall, kVarRunFit);
        EXPECT_LT(toLaw, kVarRunFit);
        // The chain runs the spine's whole length: from the law's first
        // radius to its last.
        EXPECT_NEAR(firstRadius, c.first, kVarRunFit);
        EXPECT_NEAR(lastRadius, c.last, kVarRunFit);
    }
}
