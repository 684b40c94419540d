// Complete blends through the operator, set up as the blend feature sets it
// up, judged on the border's OpenCASCADE twins of the result and the
// supports: the boundary on the rails, the normals and curvatures across
// them, the reported measures against independent ones, curve-line-curve
// sections, a lateral boundary curve, repeatability and bad input.
#include "operators/blend/tests/BlendTestSupport.h"
#include "operators/blend/tests/BlendTestSupportMeasures.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopEdge.h"

#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using BlendTest::BlendPair;
using BlendTest::BlendSetup;
using BlendTest::Holder;
using BlendTest::Point3;

constexpr double kEndToEndHalfDegree = 0.00872664626;

struct EndToEndRun {
    HevKrRefPtr<HevKrTopBlendOperator> blend;
    HevKrRefPtr<HevKrBlendApprox> approximation;  // the one the run made
    Holder result;
    bool threw = false;
    std::string thrown;
    double seconds = 0.0;
};

// Runs a blend set up as the feature does; the approximation the run makes
// is kept for the test to look at.
EndToEndRun EndToEndBlend(const Holder& edge1, const Holder& edge2, const Holder& support1, const Holder& support2,
                          const BlendSetup& setup, const Holder& boundary1 = Holder(),
                          const Holder& boundary2 = Holder()) {
    EndToEndRun run;
    run.blend = BlendTest::MakeBlendOperator();
    HevKrRefPtr<HevKrBlendApprox>* kept = &run.approximation;
    run.blend->SetApproximationMaker(
        [kept](HevKrRefPtr<HevKrBlendApprox>& out, const HevKrTopBlendOperator::SurfaceList& patches,
               const std::vector<int>& directions, const std::vector<int>& junctions, const std::vector<int>& kinds,
               const std::vector<int>& order, const HevKrBlendSideData& side1, int sense1,
               const HevKrBlendSideData& side2, int sense2, const HevKrRefPtr<HevKrConfig>& config) {
            BlendRunTest::CreateApproxFromSides(out, patches, directions, junctions, kinds, order, side1, sense1,
                                                side2, sense2, config);
            *kept = out;
        });
    BlendTest::SetUpBlend(*run.blend, edge1, edge2, support1, support2, boundary1, boundary2, setup);
    const auto start = std::chrono::steady_clock::now();
    try {
        run.result = BlendTest::RunBlend(*run.blend);
    } catch (const HevKrException& e) {
        run.threw = true;
        run.thrown = "HevKrException";
    } catch (const std::exception& e) {
        run.threw = true;
        run.thrown = e.what();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

EndToEndRun EndToEndBlend(const BlendPair& pair, const BlendSetup& setup, const Holder& boundary1 = Holder()) {
    return EndToEndBlend(Holder(pair.side1.edge), Holder(pair.side2.edge), Holder(pair.side1.support),
                         Holder(pair.side2.support), setup, boundary1);
}

// The blend between two plates with curve-line-curve sections of radii r1
// and r2 (before any scaling for continuity) and untrimmed supports.
BlendSetup EndToEndSectionSetup(double r1, double r2, int continuity1, int continuity2) {
    BlendSetup setup;
    setup.clcMode = 1;
    setup.tension = {{r1, r1, r2, r2}};
    setup.continuity1 = continuity1;
    setup.continuity2 = continuity2;
    setup.trim1 = setup.trim2 = 0;
    return setup;
}

struct EndToEndQuality {
    double deviation = 0, angle = 0, internal = 0;
    int segments = 0, faces = 0, controlPoints = 0;
    double base1 = 0, base2 = 0, boundary1 = 0, boundary2 = 0, minimumRadius = 0;
};

EndToEndQuality EndToEndQualityOf(const HevKrTopBlendOperator& blend) {
    EndToEndQuality q;
    blend.GetResultQuality(q.deviation, q.angle, q.internal, q.segments, q.faces, q.controlPoints, q.base1, q.base2,
                           q.boundary1, q.boundary2, q.minimumRadius);
    return q;
}

// Relative agreement within the fraction, with a floor for figures that are
// both near zero.
bool EndToEndAgrees(double reported, double measured, double fraction, double floor) {
    return std::abs(reported - measured) <= std::max(fraction * std::max(std::abs(reported), std::abs(measured)), floor);
}

// Every control point, weight and knot of every surface of a body, as
// bytes.
std::string EndToEndSurfaceBytes(const Holder& body) {
    HevKrRefPtr<HevKrTopBody> b(body);
    std::string bytes;
    if (!b) {
        return bytes;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    b->GetSurfaces(surfaces);
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        if (!s) {
            bytes += "null;";
            continue;
        }
        for (int i = 0; i < s->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < s->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                s->GetControlPoint(i, j, p);
                const double xyz[3] = {p[0], p[1], p[2]};
                bytes.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
            }
        }
        double d[4];
        s->GetDomain(d[0], d[1], d[2], d[3]);
        bytes.append(reinterpret_cast<const char*>(d), sizeof d);
        bytes += ';';
    }
    return bytes;
}

// What a support body holds, for "nothing changed" checks.
std::string EndToEndBodyBytes(const HevKrRefPtr<HevKrTopBody>& body) {
    std::ostringstream out;
    out << body->GetNumberOfFaces() << '/' << body->GetNumberOfEdges() << ':' << EndToEndSurfaceBytes(Holder(body));
    return out.str();
}

std::string EndToEndLastMessage() {
    HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(0);
    return last ? last->GetId() : "";
}

class BlendEndToEnd : public BlendRunTest::MessagesClearedTest {};

struct EndToEndContinuities {
    int c1, c2;
};

}  // namespace

TEST_F(BlendEndToEnd, CompleteBlendsOnThreePairs) {
    const EndToEndContinuities cases[] = {{1, 1}, {2, 2}, {0, 1}, {3, 3}};
    for (const BlendPair& pair : BlendTest::ThreePairs()) {
        for (const EndToEndContinuities& c : cases) {
            SCOPED_TRACE(pair.name + " continuities " + std::to_string(c.c1) + ", " + std::to_string(c.c2));
            const std::string before1 = EndToEndBodyBytes(pair.side1.support);
            const std::string before2 = EndToEndBodyBytes(pair.side2.support);
            BlendSetup setup;
            setup.continuity1 = c.c1;
            setup.continuity2 = c.c2;
            const EndToEndRun run = EndToEndBlend(pair, setup);
            ASSERT_FALSE(run.threw) << run.thrown;
            ASSERT_TRUE(run.result) << "no result; last message " << EndToEndLastMessage();
            HevKrRefPtr<HevKrTopBody> body(run.result);
            ASSERT_TRUE(body);
            EXPECT_EQ(run.blend->GetTrimmedSupportFlags(), 3);
            Holder trimmed1, trimmed2;
            run.blend->GetTrimmedSupports(trimmed1, trimmed2);
            EXPECT_TRUE(trimmed1);
            EXPECT_TRUE(trimmed2);
            // The inputs stay as they were.
            EXPECT_EQ(EndToEndBodyBytes(pair.side1.support), before1);
            EXPECT_EQ(EndToEndBodyBytes(pair.side2.support), before2);

            TopoDS_Shape shape;
            std::string why;
            ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
            BRepCheck_Analyzer analyzer(shape);
            EXPECT_TRUE(analyzer.IsValid());
            const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(shape, pair);
            ASSERT_FALSE(blend.faces.empty());
            // The assembly holds both trimmed supports: faces on each support.
            int faces = 0;
            for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
            EXPECT_GE(faces - static_cast<int>(blend.faces.size()), 2);
            // A point of each support far from the blend lies on the result.
            for (const BlendTest::BlendSide* side : {&pair.side1, &pair.side2}) {
                const std::array<double, 2> uv = side->rail.At(0.5);
                const std::array<double, 2> far{{side->rail.alongV ? 1.0 - uv[0] : uv[0],
                                                 side->rail.alongV ? uv[1] : 1.0 - uv[1]}};
                const gp_Pnt p = BRep_Tool::Surface(side->twins.faces.front())->Value(far[0], far[1]);
                EXPECT_LT(BlendTest::NearestOnShape(shape, {{p.X(), p.Y(), p.Z()}}).distance, 1e-6);
            }

            // Along both rails, 50 stations.
            double largestDistance = 0.0, largestAngle = 0.0;
            const int continuity[2] = {c.c1, c.c2};
            for (int s = 0; s < 2; ++s) {
                const std::vector<BlendTest::RailStation> stations = BlendTest::MeasureRail(blend, pair, s + 1, 50);
                double worstSlopeGap = 0.0;
                // The boundary's own points against the rail.
                const double boundaryDistance = BlendTest::BoundaryDistanceFromRail(blend, pair, s + 1, 50);
                EXPECT_LE(boundaryDistance, setup.tolerance) << "side " << s + 1 << ": the boundary leaves the rail";
                largestDistance = std::max(largestDistance, boundaryDistance);
                for (const BlendTest::RailStation& st : stations) {
                    largestDistance = std::max(largestDistance, st.distance);
                    EXPECT_LE(st.distance, setup.tolerance) << "side " << s + 1 << " t " << st.t;
                    if (continuity[s] >= 1) {
                        largestAngle = std::max(largestAngle, st.angle);
                        EXPECT_LE(st.angle, kEndToEndHalfDegree) << "side " << s + 1 << " t " << st.t;
                    }
                    if (continuity[s] >= 2) {
                        EXPECT_LE(std::abs(st.blendCurvature - st.supportCurvature),
                                  0.01 * st.sectionMaxCurvature + 1e-12)
                            << "side " << s + 1 << " t " << st.t << " blend " << st.blendCurvature << " support "
                            << st.supportCurvature << " section max " << st.sectionMaxCurvature;
                    }
                    if (continuity[s] >= 3) {
                        worstSlopeGap =
                            std::max(worstSlopeGap, std::abs(st.blendCurvatureSlope - st.supportCurvatureSlope));
                    }
                }
                if (continuity[s] >= 3) {
                    // Reported, not judged: the difference of the curvature's
                    // derivative across the rail.
                    RecordProperty(pair.name + "_side" + std::to_string(s + 1) + "_curvature_slope_gap",
                                   std::to_string(worstSlopeGap));
                    std::printf("[ blend ] %s side %d: largest curvature-slope gap across the rail %.6g\n",
                                pair.name.c_str(), s + 1, worstSlopeGap);
                    EXPECT_TRUE(std::isfinite(worstSlopeGap));
                }
                if (continuity[s] == 0) {
                    // Position only: the blend does not meet the support
                    // tangentially.
                    double angle = 0.0;
                    for (const BlendTest::RailStation& st : stations) angle = std::max(angle, st.angle);
                    EXPECT_GT(angle, kEndToEndHalfDegree) << "side " << s + 1 << " meets its support tangentially";
                }
            }

            // The reported measures against the independent ones.
            const EndToEndQuality q = EndToEndQualityOf(*run.blend);
            const double reportedDeviation = std::max({q.deviation, q.boundary1, q.boundary2});
            EXPECT_TRUE(EndToEndAgrees(reportedDeviation, largestDistance, 0.1, 0.01 * setup.tolerance))
                << "reported deviation " << reportedDeviation << " measured " << largestDistance;
            if (c.c1 >= 1 && c.c2 >= 1) {
                EXPECT_TRUE(EndToEndAgrees(q.angle, largestAngle, 0.1, 0.01 * kEndToEndHalfDegree))
                    << "reported angle " << q.angle << " measured " << largestAngle;
            }
            // The search for the smallest radius looks where it may lie: the
            // end sections of every face are sampled too.
            const std::vector<BlendTest::BlendSection> sections =
                BlendTest::CrossSectionsWithEnds(blend, pair, 20, 200);
            const double sampledRadius = BlendTest::SmallestSectionRadius(sections);
            EXPECT_TRUE(EndToEndAgrees(q.minimumRadius, sampledRadius, 0.01, 0.0))
                << "reported minimum radius " << q.minimumRadius << " sampled " << sampledRadius;
        }
    }
}

TEST_F(BlendEndToEnd, CurvatureAcrossTheRailsFollowsCurvedSupports) {
    // Supports whose curvature across the rail changes along it (the
    // cylinder's rail runs round it, so across it the cylinder is straight):
    // the blend's normal curvature across each rail, measured on the twins,
    // equals the support's within a hundredth of the section's largest
    // curvature, also between the blend's sections.
    const BlendPair pairs[] = {BlendTest::BicubicPatches()};
    const EndToEndContinuities cases[] = {{2, 2}, {3, 3}, {2, 1}};
    for (const BlendPair& pair : pairs) {
        for (const EndToEndContinuities& c : cases) {
            SCOPED_TRACE(pair.name + " continuities " + std::to_string(c.c1) + ", " + std::to_string(c.c2));
            BlendSetup setup;
            setup.continuity1 = c.c1;
            setup.continuity2 = c.c2;
            setup.trim1 = setup.trim2 = 0;
            const EndToEndRun run = EndToEndBlend(pair, setup);
            ASSERT_FALSE(run.threw) << run.thrown;
            ASSERT_TRUE(run.result) << "last message " << EndToEndLastMessage();
            TopoDS_Shape shape;
            std::string why;
            ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
            const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(shape, pair);
            ASSERT_FALSE(blend.faces.empty());
            const int continuity[2] = {c.c1, c.c2};
            for (int s = 0; s < 2; ++s) {
                if (continuity[s] < 2) continue;
                double largestSupport = 0.0;
                for (const BlendTest::RailStation& st : BlendTest::MeasureRail(blend, pair, s + 1, 50)) {
                    largestSupport = std::max(largestSupport, std::abs(st.supportCurvature));
                    EXPECT_LE(std::abs(st.blendCurvature - st.supportCurvature), 0.01 * st.sectionMaxCurvature + 1e-12)
                        << "side " << s + 1 << " t " << st.t << " blend " << st.blendCurvature << " support "
                        << st.supportCurvature;
                }
                // The supports are curved across the rails: the check is not
                // one of zeros.
                EXPECT_GT(largestSupport, 1e-3) << "side " << s + 1;
            }
        }
    }
}

TEST_F(BlendEndToEnd, SideWithoutSupportGetsPositionOnlyAndIsNotTrimmed) {
    // The fill feature's case: two curves, no supports; and one support
    // missing beside a plate.
    const BlendPair pair = BlendTest::TiltedPlates();
    const Holder curve1 = BlendTest::RailCurveBody(pair.side1);
    const Holder curve2 = BlendTest::RailCurveBody(pair.side2);
    ASSERT_TRUE(curve1);
    ASSERT_TRUE(curve2);
    BlendSetup setup;
    setup.continuity1 = 2;
    setup.continuity2 = 2;
    {
        const EndToEndRun run = EndToEndBlend(curve1, curve2, Holder(), Holder(), setup);
        ASSERT_FALSE(run.threw) << run.thrown;
        ASSERT_TRUE(run.approximation) << "the run made no approximation; last message " << EndToEndLastMessage();
        EXPECT_EQ(run.approximation->edge1Continuity, 0);
        EXPECT_EQ(run.approximation->edge2Continuity, 0);
        EXPECT_EQ(run.blend->GetTrimmedSupportFlags(), 0);
        EXPECT_TRUE(run.result) << "last message " << EndToEndLastMessage();
    }
    {
        const EndToEndRun run =
            EndToEndBlend(Holder(pair.side1.edge), curve2, Holder(pair.side1.support), Holder(), setup);
        ASSERT_FALSE(run.threw) << run.thrown;
        ASSERT_TRUE(run.approximation) << "last message " << EndToEndLastMessage();
        EXPECT_EQ(run.approximation->edge1Continuity, 2);
        EXPECT_EQ(run.approximation->edge2Continuity, 0);
        // Only support 1 enters the assembly.
        EXPECT_EQ(run.blend->GetTrimmedSupportFlags(), 1);
        Holder trimmed1, trimmed2;
        run.blend->GetTrimmedSupports(trimmed1, trimmed2);
        EXPECT_TRUE(trimmed1);
        EXPECT_FALSE(trimmed2);
    }
}

TEST_F(BlendEndToEnd, CurveLineCurveSectionsBetweenThePlates) {
    const BlendPair pair = BlendTest::TiltedPlates();
    const BlendSetup setup = EndToEndSectionSetup(8.0, 12.0, 1, 1);
    const EndToEndRun run = EndToEndBlend(pair, setup);
    ASSERT_FALSE(run.threw) << run.thrown;
    ASSERT_TRUE(run.result) << "last message " << EndToEndLastMessage();
    TopoDS_Shape shape;
    std::string why;
    ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
    const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(shape, pair);
    ASSERT_FALSE(blend.faces.empty());
    std::vector<BlendTest::BlendSection> sections = BlendTest::CrossSections(blend, pair, 20, 200);
    if (blend.faces.size() > 1) {
        // 20 stations over the whole blend: every face's sections are kept.
        ASSERT_GE(sections.size(), 20u);
    }
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const BlendTest::BlendSection& s = sections[k];
        SCOPED_TRACE("section " + std::to_string(k));
        EXPECT_NEAR(s.curvatures.front(), 1.0 / 8.0, 0.02 / 8.0);
        EXPECT_NEAR(s.curvatures.back(), 1.0 / 12.0, 0.02 / 12.0);
        // Tangential at both plates: the section's end tangents lie in the
        // plates' tangent planes.
        const double t = (k + 0.5) / sections.size();
        const Point3 n1 = BlendTest::SupportNormal(pair.side1, t);
        const Point3 n2 = BlendTest::SupportNormal(pair.side2, t);
        const double d1 = s.startTangent[0] * n1[0] + s.startTangent[1] * n1[1] + s.startTangent[2] * n1[2];
        const double d2 = s.endTangent[0] * n2[0] + s.endTangent[1] * n2[1] + s.endTangent[2] * n2[2];
        EXPECT_LE(std::asin(std::min(1.0, std::abs(d1))), kEndToEndHalfDegree);
        EXPECT_LE(std::asin(std::min(1.0, std::abs(d2))), kEndToEndHalfDegree);
        // Where the middle line is longer than 0.001, a stretch of it is
        // straight: some inner samples with curvature below 1 % of 1 / 12.
        double length = 0.0;
        double straight = 0.0;
        for (std::size_t j = 1; j < s.points.size(); ++j) {
            const double leg = std::hypot(s.points[j][0] - s.points[j - 1][0], s.points[j][1] - s.points[j - 1][1],
                                          s.points[j][2] - s.points[j - 1][2]);
            length += leg;
            if (s.curvatures[j] < 0.01 / 12.0 && s.curvatures[j - 1] < 0.01 / 12.0) straight += leg;
        }
        // Two arcs of the radii cannot fill the section's length alone when
        // the ends are 20 apart; the line's share shows as a straight stretch.
        EXPECT_GT(straight, 0.0) << "section length " << length;
    }
}

TEST_F(BlendEndToEnd, CurvatureContinuousSideOfASectionBlendMeetsThePlateCurvature) {
    // Continuity 2 on side 1 and 3 on side 2 scale the radii by 1.5 and
    // 1.875: radii 4 and 6 become 6 and 11.25, which fit between the plates.
    const BlendPair pair = BlendTest::TiltedPlates();
    const BlendSetup setup = EndToEndSectionSetup(4.0, 6.0, 2, 3);
    const EndToEndRun run = EndToEndBlend(pair, setup);
    ASSERT_FALSE(run.threw) << run.thrown;
    ASSERT_TRUE(run.result) << "last message " << EndToEndLastMessage();
    TopoDS_Shape shape;
    std::string why;
    ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
    const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(shape, pair);
    ASSERT_FALSE(blend.faces.empty());
    for (const BlendTest::RailStation& st : BlendTest::MeasureRail(blend, pair, 1, 20)) {
        // The plate is flat: its curvature across is 0.
        EXPECT_NEAR(st.supportCurvature, 0.0, 1e-12);
        EXPECT_GT(st.sectionMaxCurvature, 0.0);
        EXPECT_LE(std::abs(st.blendCurvature), 0.01 * st.sectionMaxCurvature + 1e-12) << "t " << st.t;
    }
}

// The control points of the curves of a wire body, for a comparison before
// and after a run.
std::vector<double> EndToEndWirePoints(const Holder& wire) {
    std::vector<double> out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    HevKrRefPtr<HevKrTopBody>(wire)->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<KrxCurve> curve;
        if (edge) {
            edge->GetKernelCurve(curve, true);
        }
        HevKrRefPtr<KrxNurbsMonoForm> form(curve);
        for (int i = 0; form && i < form->GetNumberOfControlPoints(); ++i) {
            Krx3DPoint p;
            form->GetControlPoint(0, i, p);
            out.insert(out.end(), {p[0], p[1], p[2]});
        }
    }
    return out;
}

TEST_F(BlendEndToEnd, ScaledSectionRadiiThatDoNotFitThrowAndTheOperatorRunsAgain) {
    // Radii 8 and 12 scaled for continuities 2 and 3 become 12 and 22.5:
    // arcs of those radii tangent to the plates cannot be joined by a line
    // between the rails 20 apart, so the section cannot be built and the
    // builders' exception reaches the caller.
    const BlendPair pair = BlendTest::TiltedPlates();
    BlendSetup setup = EndToEndSectionSetup(8.0, 12.0, 2, 3);
    EndToEndRun run = EndToEndBlend(pair, setup);
    EXPECT_TRUE(run.threw);
    EXPECT_EQ(run.thrown, "HevKrException");
    EXPECT_FALSE(run.result);
    // The same operator, given radii that fit, makes the blend.
    setup.tension = {{4.0, 4.0, 6.0, 6.0}};
    BlendTest::SetUpBlend(*run.blend, Holder(pair.side1.edge), Holder(pair.side2.edge), Holder(pair.side1.support),
                          Holder(pair.side2.support), Holder(), Holder(), setup);
    Holder again;
    EXPECT_NO_THROW(again = BlendTest::RunBlend(*run.blend));
    EXPECT_TRUE(again) << "last message " << EndToEndLastMessage();
}

TEST_F(BlendEndToEnd, FirstRowLiesOnTheLateralBoundaryCurve) {
    const BlendPair pair = BlendTest::TiltedPlates();
    // The cubic Bezier across the 30-degree plates from rail 1 to rail 2 at
    // y, leaving each plate tangentially; run backwards, from rail 2 to
    // rail 1, it must close the blend just the same.
    const double a = 30.0 * M_PI / 180.0;
    const auto boundaryPoles = [a](double y, bool backwards) {
        std::vector<Krx3DPoint> poles = {Krx3DPoint(0, y, 0), Krx3DPoint(7, y, 0),
                                         Krx3DPoint(20.0 - 7.0 * std::cos(a), y, -7.0 * std::sin(a)),
                                         Krx3DPoint(20, y, 0)};
        if (backwards) {
            std::reverse(poles.begin(), poles.end());
        }
        return poles;
    };
    struct Case {
        const char* name;
        bool atEnd;
        bool backwards;
        double minimumCrossRadius;  // above 0.001 the run makes radius passes
    };
    const Case cases[] = {
        {"start", false, false, 0.0},
        {"start, curve from rail 2 to rail 1", false, true, 0.0},
        {"end", true, false, 0.0},
        {"end, curve from rail 2 to rail 1", true, true, 0.0},
        {"start, radius passes", false, false, 15.0},
        {"end, curve from rail 2 to rail 1, radius passes", true, true, 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Krx3DPoint> poles = boundaryPoles(c.atEnd ? 60.0 : 0.0, c.backwards);
        const Holder boundary(UtilityTest::WireBody({UtilityTest::Bezier(poles)}));
        const std::vector<double> boundaryBefore = EndToEndWirePoints(boundary);
        ASSERT_EQ(boundaryBefore.size(), 12u);
        BlendSetup setup;
        setup.trim1 = setup.trim2 = 0;
        setup.minimumCrossRadius = c.minimumCrossRadius;
        // The feature hands a lateral boundary curve that fits the blend's
        // corners over with that end marked useful, which makes the end
        // conditions of both sides there come from the curve (codes 0).
        (c.atEnd ? setup.boundary2Useful : setup.boundary1Useful) = true;
        const EndToEndRun run = c.atEnd ? EndToEndBlend(Holder(pair.side1.edge), Holder(pair.side2.edge),
                                                        Holder(pair.side1.support), Holder(pair.side2.support),
                                                        setup, Holder(), boundary)
                                        : EndToEndBlend(pair, setup, boundary);
        ASSERT_FALSE(run.threw) << run.thrown;
        ASSERT_TRUE(run.result) << "last message " << EndToEndLastMessage();
        EXPECT_NE(EndToEndLastMessage(), "NotAllBoundariesSet");
        // The boundary as an OpenCASCADE edge of the same control points.
        TColgp_Array1OfPnt occtPoles(1, 4);
        for (int i = 0; i < 4; ++i) {
            occtPoles(i + 1) = gp_Pnt(poles[i][0], poles[i][1], poles[i][2]);
        }
        const TopoDS_Shape edge =
            BRepBuilderAPI_MakeEdge(Handle(Geom_BezierCurve)(new Geom_BezierCurve(occtPoles))).Shape();
        // The blend's row at that end: of the result surfaces, sample every
        // side of the domain and keep the one nearest the boundary curve
        // (global closest points); its points must all lie on the curve.
        HevKrRefPtr<HevKrTopBody> body(run.result);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        ASSERT_FALSE(surfaces.empty());
        double best = std::numeric_limits<double>::max();
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            double u0, u1, v0, v1;
            s->GetDomain(u0, u1, v0, v1);
            for (int sideOfDomain = 0; sideOfDomain < 4; ++sideOfDomain) {
                double worst = 0.0;
                for (int k = 0; k <= 20; ++k) {
                    const double f = k / 20.0;
                    double uv[2];
                    switch (sideOfDomain) {
                        case 0: uv[0] = u0; uv[1] = v0 + f * (v1 - v0); break;
                        case 1: uv[0] = u1; uv[1] = v0 + f * (v1 - v0); break;
                        case 2: uv[0] = u0 + f * (u1 - u0); uv[1] = v0; break;
                        default: uv[0] = u0 + f * (u1 - u0); uv[1] = v1; break;
                    }
                    Krx3DPoint p;
                    Krx3DVector n;
                    s->EvaluatePointNormalTo(uv, p, n);
                    worst = std::max(worst, BlendTest::NearestOnShape(edge, {{p[0], p[1], p[2]}}).distance);
                }
                best = std::min(best, worst);
            }
        }
        EXPECT_LE(best, setup.tolerance);
        // Closing the blend on the curve keeps it tangent to both plates
        // along both rails, near the closed end as elsewhere.
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
        const BlendTest::BlendFaces faces = BlendTest::FindBlendFaces(shape, pair);
        ASSERT_FALSE(faces.faces.empty());
        for (const int side : {1, 2}) {
            double worstAngle = 0.0;
            for (const BlendTest::RailStation& st : BlendTest::MeasureRail(faces, pair, side, 10)) {
                worstAngle = std::max(worstAngle, st.angle);
            }
            EXPECT_LE(worstAngle, setup.newNormalTolerance) << "side " << side;
        }
        // The curve the user gave is the document's: the run leaves it as
        // it was, whatever it turned or raised for itself.
        EXPECT_EQ(EndToEndWirePoints(boundary), boundaryBefore);
    }
}

TEST_F(BlendEndToEnd, SameRunTwiceGivesBitIdenticalSurfaces) {
    const BlendPair pair = BlendTest::TiltedPlates();
    BlendSetup setup;
    setup.continuity1 = setup.continuity2 = 2;
    setup.trim1 = setup.trim2 = 0;
    const EndToEndRun first = EndToEndBlend(pair, setup);
    const EndToEndRun second = EndToEndBlend(pair, setup);
    ASSERT_TRUE(first.result) << "last message " << EndToEndLastMessage();
    ASSERT_TRUE(second.result);
    const std::string a = EndToEndSurfaceBytes(first.result);
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == EndToEndSurfaceBytes(second.result));
    // The same operator run again as well.
    const Holder again = BlendTest::RunBlend(*first.blend);
    EXPECT_TRUE(a == EndToEndSurfaceBytes(again));
}

TEST_F(BlendEndToEnd, RunOnDenserSectionsIsRepeatableAndLeavesTheSettings) {
    // Between the plate and the cylinder the first sections are too sparse
    // for the rail's bend: the run refines them. The same operator run again
    // gives the same surfaces, and the approximator's settings are as they
    // were.
    const BlendPair pair = BlendTest::PlateAndCylinder();
    BlendSetup setup;
    setup.trim1 = setup.trim2 = 0;
    const EndToEndRun first = EndToEndBlend(pair, setup);
    ASSERT_FALSE(first.threw) << first.thrown;
    ASSERT_TRUE(first.result) << "last message " << EndToEndLastMessage();
    ASSERT_TRUE(first.approximation);
    HevKrBlendApprox310* approx = dynamic_cast<HevKrBlendApprox310*>(first.approximation.Get());
    ASSERT_NE(approx, nullptr);
    EXPECT_EQ(approx->sampleLevel, 1);
    EXPECT_EQ(approx->fitToleranceShare, 1.0);
    const std::string a = EndToEndSurfaceBytes(first.result);
    EXPECT_FALSE(a.empty());
    const Holder again = BlendTest::RunBlend(*first.blend);
    EXPECT_TRUE(a == EndToEndSurfaceBytes(again));
    // Within the tolerance along the rail, measured on the twins both ways.
    TopoDS_Shape shape;
    std::string why;
    ASSERT_TRUE(BlendTest::BlendTwin(first.result.Get(), shape, &why)) << why;
    const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(shape, pair);
    ASSERT_FALSE(blend.faces.empty());
    for (int side = 1; side <= 2; ++side) {
        EXPECT_LE(BlendTest::BoundaryDistanceFromRail(blend, pair, side, 50), setup.tolerance) << side;
        for (const BlendTest::RailStation& st : BlendTest::MeasureRail(blend, pair, side, 50)) {
            EXPECT_LE(st.distance, setup.tolerance) << side << " t " << st.t;
        }
    }
}

TEST_F(BlendEndToEnd, BadInputGivesAMessageOrNoResultAndChangesNothing) {
    const BlendPair pair = BlendTest::TiltedPlates();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        void (*edit)(BlendSetup&);
    };
    const Case settings[] = {
        {"NaN tolerance", [](BlendSetup& s) { s.tolerance = std::numeric_limits<double>::quiet_NaN(); }},
        {"negative tolerance", [](BlendSetup& s) { s.tolerance = -0.01; }},
        {"NaN normal tolerance", [](BlendSetup& s) { s.newNormalTolerance = std::numeric_limits<double>::quiet_NaN(); }},
        {"negative segment tolerance", [](BlendSetup& s) { s.segmentTolerance = -1.0; }},
        {"order 0", [](BlendSetup& s) { s.order = 0; }},
        {"order 30", [](BlendSetup& s) { s.order = 30; }},
        {"negative minimum cross radius", [](BlendSetup& s) { s.minimumCrossRadius = -5.0; }},
        {"CLC mode 9", [](BlendSetup& s) { s.clcMode = 9; }},
        {"continuity 5", [](BlendSetup& s) { s.continuity1 = s.continuity2 = 5; }},
    };
    (void)nan;
    const std::string before1 = EndToEndBodyBytes(pair.side1.support);
    const std::string before2 = EndToEndBodyBytes(pair.side2.support);
    auto judge = [&](const std::string& name, const EndToEndRun& run) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(run.threw) << run.thrown;
        EXPECT_LT(run.seconds, 60.0);
        // A message of the table, or no result.
        const bool message = HevKrErrorMsgHandler::Instance()->GetMessageCount() > 0;
        EXPECT_TRUE(message || !run.result) << "a result without a message";
        EXPECT_EQ(EndToEndBodyBytes(pair.side1.support), before1);
        EXPECT_EQ(EndToEndBodyBytes(pair.side2.support), before2);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    };
    for (const Case& c : settings) {
        BlendSetup setup;
        c.edit(setup);
        judge(c.name, EndToEndBlend(pair, setup));
    }
    const BlendSetup plain;
    // Edge chains that are points.
    const Holder point1(OperatorTest::BodyOver(new ON_Point(ON_3dPoint(0, 30, 0))));
    const Holder point2(OperatorTest::BodyOver(new ON_Point(ON_3dPoint(20, 30, 0))));
    judge("points as edge chains",
          EndToEndBlend(point1, point2, Holder(pair.side1.support), Holder(pair.side2.support), plain));
    // Supports without faces: the rails' curves in their place.
    const Holder curve1 = BlendTest::RailCurveBody(pair.side1);
    const Holder curve2 = BlendTest::RailCurveBody(pair.side2);
    judge("supports without faces", EndToEndBlend(Holder(pair.side1.edge), Holder(pair.side2.edge), curve1, curve2, plain));
    // Coincident rails.
    judge("coincident rails", EndToEndBlend(Holder(pair.side1.edge), Holder(pair.side1.edge),
                                            Holder(pair.side1.support), Holder(pair.side1.support), plain));
    // Rails that cross.
    const Holder crossing(UtilityTest::PolylineBody({Krx3DPoint(-10, 0, 0), Krx3DPoint(10, 60, 0)}));
    judge("crossing rails", EndToEndBlend(Holder(pair.side1.edge), crossing, Holder(pair.side1.support), Holder(), plain));
    // Closed rails with different vertex counts.
    const Holder square(UtilityTest::PolylineBody(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0)}));
    const Holder triangle(UtilityTest::PolylineBody(
        {Krx3DPoint(0, 0, 10), Krx3DPoint(10, 0, 10), Krx3DPoint(5, 10, 10), Krx3DPoint(0, 0, 10)}));
    // Between two closed rails the coupling pairs vertices of different
    // counts, so a blend can be made: either it is refused with a message,
    // or it is a valid body that runs along both rails.
    {
        SCOPED_TRACE("closed rails with different vertex counts");
        const EndToEndRun run = EndToEndBlend(square, triangle, Holder(), Holder(), plain);
        EXPECT_FALSE(run.threw) << run.thrown;
        EXPECT_LT(run.seconds, 60.0);
        const bool message = HevKrErrorMsgHandler::Instance()->GetMessageCount() > 0;
        if (run.result && !message) {
            TopoDS_Shape shape;
            std::string why;
            ASSERT_TRUE(BlendTest::BlendTwin(run.result.Get(), shape, &why)) << why;
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            const Krx3DPoint onRails[] = {Krx3DPoint(5, 0, 0), Krx3DPoint(10, 5, 0), Krx3DPoint(5, 10, 0),
                                          Krx3DPoint(0, 5, 0), Krx3DPoint(5, 0, 10), Krx3DPoint(7.5, 5, 10),
                                          Krx3DPoint(2.5, 5, 10)};
            for (const Krx3DPoint& p : onRails) {
                EXPECT_LE(BlendTest::NearestOnShape(shape, {{p[0], p[1], p[2]}}).distance, plain.tolerance)
                    << p[0] << " " << p[1] << " " << p[2];
            }
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
}
