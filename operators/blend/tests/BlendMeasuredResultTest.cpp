// Blends judged on the result they hand out, against the rails and supports
// as given, each by its own measure on the border's OpenCASCADE twins: the
// reported deviation and angle against dense, refined measures both ways
// (rail points against the blend, boundary points against the rail and the
// support); the free ends of the roof and the drop in the planes where both
// supports end; nothing reported after a run without result; the rail mode's
// far side at the offset from the near rail.
#include "operators/blend/tests/BlendTestSupport.h"
#include "operators/blend/tests/BlendTestSupportMeasures.h"

#include "framework/HevKrErrorMessage.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "testing/KrxGoldenSection.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using BlendTest::BlendPair;
using BlendTest::BlendSetup;
using BlendTest::Holder;
using BlendTest::Point3;

class BlendMeasured : public BlendRunTest::MessagesClearedTest {};

constexpr double kMeasuredHalfDegree = 0.00872664626;

// The largest value of f over [0, 1]: 120 even samples, the largest refined
// by golden section between its neighbours.
double LargestOverUnit(const std::function<double(double)>& f) {
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -f(t); }, 0.0, 1.0, 120, 25);
}

// The acute angle between two directions, accurate near 0.
double AcuteAngle(const gp_Vec& a, const gp_Vec& b) {
    return std::atan2(a.Crossed(b).Magnitude(), std::abs(a.Dot(b)));
}

gp_Vec NormalOf(const Handle(Geom_Surface)& surface, double u, double v) {
    GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
    return props.IsNormalDefined() ? gp_Vec(props.Normal()) : gp_Vec(0, 0, 0);
}

// A surface of the peer over its face's parameter bounds.
struct PeerPatch {
    Handle(Geom_Surface) surface;
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    gp_Pnt At(double u, double v) const { return surface->Value(u, v); }
};

PeerPatch PatchOf(const TopoDS_Face& face) {
    PeerPatch patch;
    patch.surface = BRep_Tool::Surface(face);
    BRepTools::UVBounds(face, patch.u0, patch.u1, patch.v0, patch.v1);
    return patch;
}

// The nearest point of the patches: distance, and the normal there.
double NearestOnPatches(const std::vector<PeerPatch>& patches, const gp_Pnt& p, gp_Vec* normal = nullptr) {
    double best = 1e300;
    for (const PeerPatch& patch : patches) {
        GeomAPI_ProjectPointOnSurf projection(p, patch.surface, patch.u0, patch.u1, patch.v0, patch.v1);
        double d = 1e300;
        double u = 0.0, v = 0.0;
        if (projection.NbPoints() > 0) {
            d = projection.LowerDistance();
            projection.LowerDistanceParameters(u, v);
        }
        // The patch's boundary (the foot of a point beyond it).
        for (int k = 0; k <= 50; ++k) {
            const double s = k / 50.0;
            const double corners[4][2] = {{patch.u0 + (patch.u1 - patch.u0) * s, patch.v0},
                                          {patch.u0 + (patch.u1 - patch.u0) * s, patch.v1},
                                          {patch.u0, patch.v0 + (patch.v1 - patch.v0) * s},
                                          {patch.u1, patch.v0 + (patch.v1 - patch.v0) * s}};
            for (const auto& c : corners) {
                const double e = patch.At(c[0], c[1]).Distance(p);
                if (e < d) {
                    d = e;
                    u = c[0];
                    v = c[1];
                }
            }
        }
        if (d < best) {
            best = d;
            if (normal != nullptr) {
                *normal = NormalOf(patch.surface, u, v);
            }
        }
    }
    return best;
}

struct RailFigures {
    double deviation[2] = {0.0, 0.0};
    double angle[2] = {0.0, 0.0};
};

// Per side: the largest distance of the rail's points from the blend and of
// the blend's boundary points from the rail; the largest acute angle between
// the blend's and the support's normals at the rail points and at the
// boundary points. The blend's boundary on a side is the iso-line of each
// blend face that lies on that side's rail.
RailFigures MeasureAgainstRails(const BlendTest::BlendFaces& blend, const BlendPair& pair) {
    RailFigures figures;
    std::vector<PeerPatch> patches;
    for (const TopoDS_Face& face : blend.faces) {
        patches.push_back(PatchOf(face));
    }
    for (int s = 0; s < 2; ++s) {
        const BlendTest::BlendSide& side = s == 0 ? pair.side1 : pair.side2;
        const PeerPatch support = PatchOf(side.twins.faces.front());
        const Handle(Geom_Curve) rail =
            side.rail.alongV ? support.surface->UIso(side.rail.fixed) : support.surface->VIso(side.rail.fixed);
        const double r0 = std::min(side.rail.from, side.rail.to);
        const double r1 = std::max(side.rail.from, side.rail.to);
        auto toRail = [&](const gp_Pnt& p) {
            double d = std::min(rail->Value(r0).Distance(p), rail->Value(r1).Distance(p));
            GeomAPI_ProjectPointOnCurve projection(p, rail, r0, r1);
            if (projection.NbPoints() > 0) {
                d = std::min(d, projection.LowerDistance());
            }
            return d;
        };
        auto supportNormalNear = [&](const gp_Pnt& p) {
            gp_Vec n;
            NearestOnPatches({support}, p, &n);
            return n;
        };
        // Each patch's boundary on this side: (patch, along U, fixed value).
        struct Border {
            const PeerPatch* patch;
            bool alongU;
            double fixed;
        };
        std::vector<Border> borders;
        for (const PeerPatch& patch : patches) {
            const Border candidates[4] = {{&patch, true, patch.v0}, {&patch, true, patch.v1},
                                          {&patch, false, patch.u0}, {&patch, false, patch.u1}};
            const Border* best = nullptr;
            double bestDistance = 1e300;
            for (const Border& b : candidates) {
                const gp_Pnt mid = b.alongU ? patch.At(0.5 * (patch.u0 + patch.u1), b.fixed)
                                            : patch.At(b.fixed, 0.5 * (patch.v0 + patch.v1));
                const double d = toRail(mid);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = &b;
                }
            }
            if (best != nullptr && bestDistance < 1.0) {
                borders.push_back(*best);
            }
        }
        auto borderPoint = [](const Border& b, double f) {
            const PeerPatch& p = *b.patch;
            return b.alongU ? p.At(p.u0 + (p.u1 - p.u0) * f, b.fixed) : p.At(b.fixed, p.v0 + (p.v1 - p.v0) * f);
        };
        auto railPoint = [&](double t) { return rail->Value(r0 + (r1 - r0) * t); };
        double deviation = LargestOverUnit([&](double t) { return NearestOnPatches(patches, railPoint(t)); });
        double angle = LargestOverUnit([&](double t) {
            gp_Vec n;
            NearestOnPatches(patches, railPoint(t), &n);
            return AcuteAngle(n, supportNormalNear(railPoint(t)));
        });
        for (const Border& b : borders) {
            deviation = std::max(deviation, LargestOverUnit([&](double f) { return toRail(borderPoint(b, f)); }));
            angle = std::max(angle, LargestOverUnit([&](double f) {
                                 const gp_Pnt p = borderPoint(b, f);
                                 gp_Vec n;
                                 NearestOnPatches(patches, p, &n);
                                 return AcuteAngle(n, supportNormalNear(p));
                             }));
        }
        figures.deviation[s] = deviation;
        figures.angle[s] = angle;
    }
    return figures;
}

struct Quality {
    double deviation = 0, angle = 0, internal = 0;
    int segments = 0, faces = 0, controlPoints = 0;
    double base1 = 0, base2 = 0, boundary1 = 0, boundary2 = 0, minimumRadius = 0;
};

Quality QualityOf(const HevKrTopBlendOperator& blend) {
    Quality q;
    blend.GetResultQuality(q.deviation, q.angle, q.internal, q.segments, q.faces, q.controlPoints, q.base1, q.base2,
                           q.boundary1, q.boundary2, q.minimumRadius);
    return q;
}

bool Posted(const char* key) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(i);
        if (m && std::string(m->GetId()) == key) {
            return true;
        }
    }
    return false;
}

// A reported figure against the measured one: never below it (beyond the
// two independent measures' agreement, a millionth), within 1 % (or 1e-9)
// above it.
void ExpectReported(double reported, double measured, const std::string& what) {
    EXPECT_GE(reported, measured - std::max(1e-9, 1e-6 * measured)) << what << ": reported " << reported << " measured " << measured;
    EXPECT_LE(reported, std::max(1.01 * measured, measured + 1e-9))
        << what << ": reported " << reported << " measured " << measured;
}

BlendTest::BlendFaces BlendFacesOf(const Holder& result, const BlendPair& pair) {
    TopoDS_Shape shape;
    std::string why;
    EXPECT_TRUE(BlendTest::BlendTwin(result.Get(), shape, &why)) << why;
    return BlendTest::FindBlendFaces(shape, pair);
}

}  // namespace

// The deviation and the angle a run reports are the result's own: measured
// on the blend handed out against the rails and supports as given, both
// ways, where they are largest. A result beyond the approximation tolerance
// says so.
TEST_F(BlendMeasured, ReportedFiguresAreTheResultsOwn) {
    struct Case {
        BlendPair pair;
        int continuity;
    };
    const Case cases[] = {{BlendTest::TiltedPlates(), 1},  {BlendTest::PlateAndCylinder(), 2},
                          {BlendTest::BicubicPatches(), 2}, {BlendTest::CurledPatches(), 1},
                          {BlendTest::RoofAndDrop(), 2},   {BlendTest::FanPlates(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair.name + " continuity " + std::to_string(c.continuity));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        BlendSetup setup;
        setup.continuity1 = setup.continuity2 = c.continuity;
        HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
        BlendTest::SetUpBlend(*blend, c.pair, setup);
        const Holder result = BlendTest::RunBlend(*blend);
        ASSERT_TRUE(result);
        const BlendTest::BlendFaces faces = BlendFacesOf(result, c.pair);
        ASSERT_FALSE(faces.faces.empty());
        const RailFigures measured = MeasureAgainstRails(faces, c.pair);
        const Quality q = QualityOf(*blend);
        const double deviation = std::max(measured.deviation[0], measured.deviation[1]);
        ExpectReported(std::max({q.deviation, q.boundary1, q.boundary2}), deviation, "deviation");
        ExpectReported(q.angle, std::max(measured.angle[0], measured.angle[1]), "angle");
        EXPECT_EQ(Posted("EdgeDeviationFailed"), deviation > setup.tolerance);
    }
}

// The roof and the drop both end in the planes x = 0 and x = 100: with free
// ends the blend ends there too, within the approximation tolerance, for
// every continuity; an extension asked for runs on beyond them.
TEST_F(BlendMeasured, RoofAndDropEndsInTheRailsEndPlanes) {
    const BlendPair pair = BlendTest::RoofAndDrop();
    for (int continuity : {1, 2, 3}) {
        for (bool extend : {false, true}) {
            SCOPED_TRACE("continuity " + std::to_string(continuity) + (extend ? ", extended" : ""));
            BlendSetup setup;
            setup.continuity1 = setup.continuity2 = continuity;
            setup.extend1 = setup.extend2 = extend;
            setup.extendPercent1 = setup.extendPercent2 = 5.0;
            HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
            BlendTest::SetUpBlend(*blend, pair, setup);
            const Holder result = BlendTest::RunBlend(*blend);
            ASSERT_TRUE(result);
            const BlendTest::BlendFaces faces = BlendFacesOf(result, pair);
            ASSERT_FALSE(faces.faces.empty());
            // Every face densely: the blend's extent along x.
            double low = 1e300;
            double high = -1e300;
            for (const TopoDS_Face& face : faces.faces) {
                double u0, u1, v0, v1;
                BRepTools::UVBounds(face, u0, u1, v0, v1);
                const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
                for (int i = 0; i <= 80; ++i) {
                    for (int j = 0; j <= 20; ++j) {
                        const gp_Pnt p = s->Value(u0 + (u1 - u0) * i / 80.0, v0 + (v1 - v0) * j / 20.0);
                        low = std::min(low, p.X());
                        high = std::max(high, p.X());
                    }
                }
            }
            if (extend) {
                // A twentieth of the length beyond each end.
                EXPECT_LT(low, -4.0);
                EXPECT_GT(high, 104.0);
                continue;
            }
            EXPECT_GE(low, -setup.tolerance);
            EXPECT_LE(high, 100.0 + setup.tolerance);
            // The end sections lie in the end planes.
            for (double f : {0.0, 1.0}) {
                for (const BlendTest::BlendSection& section : BlendTest::SectionsAt(faces, pair, f, 60)) {
                    const double plane = section.startPoint[0] < 50.0 ? 0.0 : 100.0;
                    for (const Point3& p : section.points) {
                        EXPECT_LE(std::abs(p[0] - plane), setup.tolerance) << "end " << f;
                    }
                }
            }
        }
    }
}

// After a run that makes no result the operator reports no figures, not
// those of the run before.
TEST_F(BlendMeasured, RunWithoutResultReportsNothing) {
    const BlendPair pair = BlendTest::BicubicPatches();
    HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
    BlendSetup setup;
    BlendTest::SetUpBlend(*blend, pair, setup);
    ASSERT_TRUE(BlendTest::RunBlend(*blend));
    EXPECT_GT(QualityOf(*blend).minimumRadius, 0.0);
    // Side 1 turned over: the sections turn over, no result.
    setup.invert1 = true;
    BlendTest::SetUpBlend(*blend, pair, setup);
    ASSERT_FALSE(BlendTest::RunBlend(*blend));
    EXPECT_TRUE(Posted("NoResultDueToOrientation"));
    const Quality q = QualityOf(*blend);
    EXPECT_EQ(q.deviation, -1.0);
    EXPECT_EQ(q.angle, -1.0);
    EXPECT_EQ(q.minimumRadius, -1.0);
    EXPECT_EQ(q.segments, -1);
    EXPECT_EQ(q.faces, -1);
    EXPECT_EQ(q.controlPoints, 0);
}

// The rail mode on flat blends: by value the far side lies at the offset
// across the blend from the near rail; geometrically at the offset of the
// near rail on the blend by a law from the blend's width at its start to its
// width at its end (closed forms: lines in z = 0).
TEST_F(BlendMeasured, RailModePutsTheFarSideAtTheOffset) {
    struct Case {
        const char* name;
        BlendPair pair;
        int mode1, mode2;
        double value1, value2;
        // The far side's line: x = a + b y.
        double a, b;
    };
    const Case cases[] = {
        {"plates, by value 5 from side 1", BlendTest::TiltedPlates(0.0), 0, 2, 0.0, 5.0, 5.0, 0.0},
        {"plates, by value 5 from side 2", BlendTest::TiltedPlates(0.0), 2, 0, 5.0, 0.0, 15.0, 0.0},
        {"spreading plates, geometric from side 1", BlendTest::FanPlates(), 0, 1, 0.0, 0.0, 20.0, 1.0 / 6.0},
        {"spreading plates, geometric from side 2", BlendTest::FanPlates(), 1, 0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        BlendSetup setup;
        setup.trim1 = setup.trim2 = 0;
        setup.offsetMode1 = c.mode1;
        setup.offsetMode2 = c.mode2;
        setup.offsetValue1 = c.value1;
        setup.offsetValue2 = c.value2;
        HevKrRefPtr<HevKrTopBlendOperator> blend = BlendTest::MakeBlendOperator();
        BlendTest::SetUpBlend(*blend, c.pair, setup);
        const Holder result = BlendTest::RunBlend(*blend);
        ASSERT_TRUE(result);
        EXPECT_FALSE(Posted("RailModeFailed"));
        HevKrRefPtr<HevKrTopBody> body(result);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        // The boundary that does not lie on the near rail is the far side.
        const KrxNurbsDiPar& s = *surfaces.front();
        double u0, u1, v0, v1;
        s.GetDomain(u0, u1, v0, v1);
        const bool nearIsSide1 = c.mode1 <= 0;
        const bool spreading = c.pair.name == "FanPlates";
        double offNear[2] = {0.0, 0.0};
        double offFar[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i <= 200; ++i) {
                const double uv[2] = {u0 + (u1 - u0) * i / 200.0, k == 0 ? v0 : v1};
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                offFar[k] = std::max(offFar[k], std::hypot((p[0] - (c.a + c.b * p[1])) / std::hypot(1.0, c.b), p[2]));
                const double nearX = nearIsSide1 ? 0.0 : 20.0 + (spreading ? p[1] / 6.0 : 0.0);
                offNear[k] = std::max(offNear[k], std::hypot(p[0] - nearX, p[2]));
            }
        }
        // One boundary on the near rail, the other on the far line.
        const int nearBoundary = offNear[0] <= offNear[1] ? 0 : 1;
        EXPECT_LE(offNear[nearBoundary], setup.tolerance);
        EXPECT_LE(offFar[1 - nearBoundary], setup.tolerance);
    }
}
