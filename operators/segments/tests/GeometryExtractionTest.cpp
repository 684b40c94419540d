// The geometry extraction on strips of faces: the chain's order, senses and
// orientation rules (majority of senses, reference face, the reversal of an
// odd chain), the two side curves of strips of planar faces against the
// strips' own long lines, a one-face strip, a strip ended by a triangular
// face, and the cross-section at a point.
#include "operators/segments/HevKrExtractGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "kernel/curves/KrxWire.h"
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <TopoDS_Edge.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrExtractGeometryImpl.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/tests/StripBrepSupport.h"

namespace {

using StripBrep::P3;

class ExtractGeometry : public UtilityTest::FreshFactoryTest {};

HevKrRefPtr<HevKrExtractGeometry> ExtractionMake(HevKrTopBody* body) {
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    CreateExtractGeometry(extraction, nullptr);
    extraction->SetBody(body);
    return extraction;
}

// Points along the body's oriented wire: `perCurve` per curve, both ends
// included; the wire's length by its own parametrisation.
struct ExtractionSampled {
    std::vector<Krx3DPoint> points;
    Krx3DPoint start, end;
    int curves = 0;
    double length = 0.0;
};

ExtractionSampled ExtractionSampleWire(const HevKrTopBody* body, int perCurve = 20) {
    ExtractionSampled out;
    if (body == nullptr) {
        return out;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return out;
    }
    out.curves = wire->GetCurveCount();
    for (int i = 0; i < out.curves; ++i) {
        for (int k = 0; k <= perCurve; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveNormalized(static_cast<double>(k) / perCurve, i, p);
            out.points.push_back(p);
        }
    }
    out.start = wire->GetStartPointAndTangent();
    out.end = wire->GetEndPointAndTangent();
    if (wire->BuildFullParametrisation(false, true)) {
        out.length = wire->GetEndParameter();
    }
    return out;
}

// Largest distance of the points from the segment ab.
double ExtractionLargestDistance(const std::vector<Krx3DPoint>& points, const Krx3DPoint& a, const Krx3DPoint& b) {
    double largest = 0.0;
    const Krx3DVector ab = b - a;
    for (const Krx3DPoint& p : points) {
        double t = (p - a).Dot(ab) / ab.Dot(ab);
        t = std::min(1.0, std::max(0.0, t));
        largest = std::max(largest, p.DistanceTo(a + ab * t));
    }
    return largest;
}

struct ExtractionRawChain {
    std::vector<int> indices, senses;
};

// The chaining's own answer on the body, before any orientation rule.
ExtractionRawChain ExtractionRaw(const HevKrTopBody* body) {
    ExtractionRawChain raw;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> sides, flips;
    bool closed = false;
    HevKrExtractGeometryImpl::CollectFaceChain(body, nullptr, faces, raw.senses, raw.indices, sides, flips, closed,
                                               0.001, 0.00872664626, 0.1);
    return raw;
}

std::vector<int> ExtractionIndicesOf(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    std::vector<int> out;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        out.push_back(face ? face->GetFaceIndex() : -1);
    }
    return out;
}

// A strip brep, its body and an extraction run on it with the chain it
// gives; `closed` starts true so that an open chain must be reported.
struct ExtractionStripRun {
    std::unique_ptr<ON_Brep> brep;
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    bool ran = false;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses, directions;
    bool closed = true;
};

ExtractionStripRun ExtractionRunOn(ON_Brep* brep) {
    ExtractionStripRun run;
    run.brep.reset(brep);
    run.body = UtilityTest::BrepBody(*run.brep);
    if (!run.body) {
        return run;
    }
    run.extraction = ExtractionMake(run.body.Get());
    run.ran = run.extraction->Run();
    if (run.ran) {
        run.extraction->GetFaceChain(run.faces, run.senses, run.directions, run.closed);
    }
    return run;
}

TEST_F(ExtractGeometry, PlanarStripsGiveTheirLongLinesInChainOrder) {
    struct Case {
        const char* name;
        std::vector<StripBrep::Patch> patches;
    };
    // Strips along x over [0, 100 n] x [0, 100]; the faces' parameters run
    // along or across the strip, either way.
    const std::vector<Case> cases{
        {"same way", {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, false, false),
                      StripBrep::StripFace(200, true, false, false)}},
        {"middle against", {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, true, false),
                            StripBrep::StripFace(200, true, false, false)}},
        {"mostly against", {StripBrep::StripFace(0, true, true, false), StripBrep::StripFace(100, true, true, true),
                            StripBrep::StripFace(200, true, false, false)}},
        {"swapped parameters", {StripBrep::StripFace(0, false, true, false), StripBrep::StripFace(100, true, true, true),
                                StripBrep::StripFace(200, false, false, true),
                                StripBrep::StripFace(300, true, false, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractionStripRun run = ExtractionRunOn(StripBrep::Build(c.patches));
        ASSERT_TRUE(run.body);
        ASSERT_TRUE(run.ran);
        const std::size_t n = c.patches.size();
        ASSERT_EQ(run.faces.size(), n);
        EXPECT_FALSE(run.closed);
        EXPECT_EQ(run.extraction->IsChainClosed(), 0);
        // In strip order along x, one way or the other.
        const std::vector<int> order = ExtractionIndicesOf(run.faces);
        std::vector<int> increasing(n), decreasing(n);
        for (std::size_t i = 0; i < n; ++i) {
            increasing[i] = static_cast<int>(i);
            decreasing[i] = static_cast<int>(n - 1 - i);
        }
        ASSERT_TRUE(order == increasing || order == decreasing);
        const double chainDirection = order == increasing ? 1.0 : -1.0;
        // Each sense says whether the face's running parameter grows along
        // the chain; the running direction names that parameter.
        int reversed = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const StripBrep::Patch& p = c.patches[static_cast<std::size_t>(order[i])];
            const bool uAlong = std::fabs(p.a[0]) > 0.0;
            EXPECT_EQ(run.directions[i], uAlong ? 1 : 0) << i;
            const double along = uAlong ? p.a[0] : p.b[0];
            EXPECT_EQ(run.senses[i], along * chainDirection > 0.0 ? 1 : -1) << i;
            reversed += run.senses[i] == -1 ? 1 : 0;
            HevKrRefPtr<HevKrTopFace> face;
            int sense = 0, direction = -1;
            run.extraction->GetChainFace(static_cast<int>(i), face, sense, direction);
            EXPECT_EQ(face.Get(), run.faces[i].Get());
            EXPECT_EQ(sense, run.senses[i]);
            EXPECT_EQ(direction, run.directions[i]);
        }
        // Without a reference face no more than half run against the chain.
        EXPECT_LE(2 * reversed, static_cast<int>(n));
        HevKrRefPtr<HevKrTopFace> outside;
        int sense = 7, direction = 7;
        run.extraction->GetChainFace(static_cast<int>(n), outside, sense, direction);
        run.extraction->GetChainFace(-1, outside, sense, direction);
        EXPECT_FALSE(outside);
        EXPECT_EQ(sense, 7);

        // The side curves: the lines y = 0 and y = 100 over the whole strip,
        // both running along the chain.
        HevKrRefPtr<HevKrTopBody> first, second;
        run.extraction->GetSideCurves(first, second);
        ASSERT_TRUE(first && second);
        const double length = 100.0 * static_cast<double>(n);
        const ExtractionSampled a = ExtractionSampleWire(first.Get());
        const ExtractionSampled b = ExtractionSampleWire(second.Get());
        ASSERT_FALSE(a.points.empty());
        ASSERT_FALSE(b.points.empty());
        const bool firstLow = std::fabs(a.start[1]) < 1e-9;
        const Krx3DPoint low0(0, 0, 0), low1(length, 0, 0), high0(0, 100, 0), high1(length, 100, 0);
        EXPECT_LT(ExtractionLargestDistance(a.points, firstLow ? low0 : high0, firstLow ? low1 : high1), 1e-9);
        EXPECT_LT(ExtractionLargestDistance(b.points, firstLow ? high0 : low0, firstLow ? high1 : low1), 1e-9);
        EXPECT_NEAR(a.length, length, 1e-9);
        EXPECT_NEAR(b.length, length, 1e-9);
        const double startX = chainDirection > 0 ? 0.0 : length;
        EXPECT_NEAR(a.start[0], startX, 1e-9);
        EXPECT_NEAR(b.start[0], startX, 1e-9);
        EXPECT_NEAR(a.end[0], length - startX, 1e-9);
        EXPECT_NEAR(b.end[0], length - startX, 1e-9);
    }
}

TEST_F(ExtractGeometry, ChainOrientationFollowsTheMajorityOrTheReferenceFace) {
    // Two of three faces run against the third: whichever way the chaining
    // walks, one of the two layouts starts with mostly -1 senses, and comes
    // out reversed with mostly +1 senses.
    int reversals = 0;
    for (bool firstTwoAgainst : {true, false}) {
        ExtractionStripRun run = ExtractionRunOn(StripBrep::Build({StripBrep::StripFace(0, true, firstTwoAgainst, false),
                                                                 StripBrep::StripFace(100, true, firstTwoAgainst, false),
                                                                 StripBrep::StripFace(200, true, !firstTwoAgainst, false)}));
        const ExtractionRawChain raw = ExtractionRaw(run.body.Get());
        ASSERT_EQ(raw.indices.size(), 3u);
        ASSERT_TRUE(run.ran);
        ASSERT_EQ(run.faces.size(), 3u);
        const int rawReversed = static_cast<int>(std::count(raw.senses.begin(), raw.senses.end(), -1));
        const bool expectReversal = 2 * rawReversed > 3;
        reversals += expectReversal ? 1 : 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t j = expectReversal ? 2 - i : i;
            EXPECT_EQ(run.faces[i]->GetFaceIndex(), raw.indices[j]) << i;
            EXPECT_EQ(run.senses[i], expectReversal ? -raw.senses[j] : raw.senses[j]) << i;
        }
        EXPECT_EQ(std::count(run.senses.begin(), run.senses.end(), -1), 1);
    }
    EXPECT_EQ(reversals, 1);

    ExtractionStripRun run = ExtractionRunOn(StripBrep::Build({StripBrep::StripFace(0, true, true, false),
                                                             StripBrep::StripFace(100, true, true, false),
                                                             StripBrep::StripFace(200, true, false, false)}));
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.faces.size(), 3u);

    // A reference face on the middle face asking for the sense the chain
    // does not give it: the odd chain is reversed, the middle face keeps its
    // place with its sense negated, the outer ones swap, each negated.
    std::vector<HevKrRefPtr<HevKrTopFace>> bodyFaces;
    run.body->GetFaces(bodyFaces);
    ASSERT_EQ(bodyFaces.size(), 3u);
    for (int wanted : {-run.senses[1], run.senses[1]}) {
        HevKrRefPtr<HevKrExtractGeometry> referenced = ExtractionMake(run.body.Get());
        referenced->SetReferenceFace(bodyFaces[static_cast<std::size_t>(run.faces[1]->GetFaceIndex())].Get(), wanted, -1);
        ASSERT_TRUE(referenced->Run());
        std::vector<HevKrRefPtr<HevKrTopFace>> again;
        std::vector<int> againSenses, againDirections;
        referenced->GetFaceChain(again, againSenses, againDirections, run.closed);
        ASSERT_EQ(again.size(), 3u);
        const bool flipped = wanted != run.senses[1];
        EXPECT_EQ(againSenses[1], wanted);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t j = flipped ? 2 - i : i;
            EXPECT_EQ(again[i]->GetFaceIndex(), run.faces[j]->GetFaceIndex()) << i;
            EXPECT_EQ(againSenses[i], flipped ? -run.senses[j] : run.senses[j]) << i;
        }
        // The side curves still run along the chain it gives.
        HevKrRefPtr<HevKrTopBody> first, second;
        referenced->GetSideCurves(first, second);
        const ExtractionSampled a = ExtractionSampleWire(first.Get());
        Krx3DPoint firstMiddle, lastMiddle;
        again.front()->GetMidPoint(firstMiddle, false);
        again.back()->GetMidPoint(lastMiddle, false);
        EXPECT_LT(std::fabs(a.start[0] - firstMiddle[0]), std::fabs(a.start[0] - lastMiddle[0]));
    }
}

TEST_F(ExtractGeometry, OneUntrimmedFaceGivesItsTwoBoxEdgesAcrossTheRunningDirection) {
    // u along x over 100, v along y over 100.
    std::unique_ptr<ON_Brep> brep(StripBrep::Build({StripBrep::StripFace(0, true, false, false)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    struct Case {
        const char* name;
        bool reverseSingle;
        int referenceDirection;
        int direction;  // expected running direction
    } cases[] = {
        {"as chained", false, -1, 1},
        {"reversed single", true, -1, 0},
        {"reference direction", false, 0, 0},
    };
    std::vector<HevKrRefPtr<HevKrTopFace>> bodyFaces;
    body->GetFaces(bodyFaces);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(body.Get());
        extraction->SetReverseSingle(c.reverseSingle);
        if (c.referenceDirection >= 0) {
            extraction->SetReferenceFace(bodyFaces[0].Get(), 1, c.referenceDirection);
        }
        ASSERT_TRUE(extraction->Run());
        HevKrRefPtr<HevKrTopFace> face;
        int sense = 0, direction = -1;
        extraction->GetChainFace(0, face, sense, direction);
        ASSERT_TRUE(face);
        EXPECT_EQ(direction, c.direction);
        HevKrRefPtr<HevKrTopBody> first, second;
        extraction->GetSideCurves(first, second);
        const ExtractionSampled a = ExtractionSampleWire(first.Get());
        const ExtractionSampled b = ExtractionSampleWire(second.Get());
        // Each a single edge of the square, stored as it is.
        EXPECT_EQ(a.curves, 1);
        EXPECT_EQ(b.curves, 1);
        EXPECT_NEAR(a.length, 100.0, 1e-9);
        EXPECT_NEAR(b.length, 100.0, 1e-9);
        // Along x (sides y = 0 and y = 100) or along y (x = 0 and x = 100).
        const int fixedCoordinate = c.direction == 1 ? 1 : 0;
        EXPECT_NEAR(a.start[fixedCoordinate], a.end[fixedCoordinate], 1e-9);
        EXPECT_NEAR(b.start[fixedCoordinate], b.end[fixedCoordinate], 1e-9);
        EXPECT_NEAR(std::fabs(a.start[fixedCoordinate] - b.start[fixedCoordinate]), 100.0, 1e-9);
        // Both run the same way.
        EXPECT_GT((a.end - a.start).Dot(b.end - b.start), 0.0);
    }
}

TEST_F(ExtractGeometry, RefusesWithoutBodyOrChainAndForBodiesWithoutFaces) {
    HevKrRefPtr<HevKrExtractGeometry> none = ExtractionMake(nullptr);
    EXPECT_FALSE(none->Run());
    HevKrRefPtr<HevKrTopBody> first, second;
    none->GetSideCurves(first, second);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(none->IsChainMode());

    std::unique_ptr<ON_Brep> brep(StripBrep::Build({StripBrep::StripFace(0, true, false, false),
                                                    StripBrep::StripFace(100, true, false, false)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    // Chain mode 0 chains only the faces of a filter.
    HevKrRefPtr<HevKrExtractGeometry> off = ExtractionMake(body.Get());
    off->SetChainMode(0);
    EXPECT_FALSE(off->IsChainMode());
    EXPECT_FALSE(off->Run());
    std::vector<HevKrRefPtr<HevKrTopFace>> bodyFaces;
    body->GetFaces(bodyFaces);
    ASSERT_EQ(bodyFaces.size(), 2u);
    off->SetFaceFilter({bodyFaces[1]});
    ASSERT_TRUE(off->Run());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses, directions;
    bool closed = true;
    off->GetFaceChain(faces, senses, directions, closed);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->GetFaceIndex(), 1);
    // Chain mode 1 walks the whole boundary whatever the filter says.
    off->SetChainMode(1);
    ASSERT_TRUE(off->Run());
    off->GetFaceChain(faces, senses, directions, closed);
    EXPECT_EQ(faces.size(), 2u);
    // A filter of faces that are not the body's chains nothing.
    std::unique_ptr<ON_Brep> other(StripBrep::Build({StripBrep::StripFace(0, true, false, false),
                                                     StripBrep::StripFace(100, true, false, false),
                                                     StripBrep::StripFace(200, true, false, false)}));
    HevKrRefPtr<HevKrTopBody> otherBody = UtilityTest::BrepBody(*other);
    std::vector<HevKrRefPtr<HevKrTopFace>> otherFaces;
    otherBody->GetFaces(otherFaces);
    off->SetChainMode(0);
    off->SetFaceFilter({otherFaces[2], HevKrRefPtr<HevKrTopFace>()});
    EXPECT_FALSE(off->Run());
    off->GetFaceChain(faces, senses, directions, closed);
    EXPECT_TRUE(faces.empty());

    // A curve body has no faces to chain.
    HevKrRefPtr<HevKrTopBody> curve = UtilityTest::PolylineBody({{0, 0, 0}, {10, 0, 0}});
    HevKrRefPtr<HevKrExtractGeometry> onCurve = ExtractionMake(curve.Get());
    EXPECT_FALSE(onCurve->Run());
    onCurve->GetFaceChain(faces, senses, directions, closed);
    EXPECT_TRUE(faces.empty());

    // A cross-section without a chain, or at a point that is not finite.
    HevKrRefPtr<KrxNurbsMonoForm> iso;
    Krx3DVector tangent, n0, n1;
    Krx3DPoint p0, p1;
    int index = -1;
    EXPECT_FALSE(onCurve->GetCrossSection({1, 1, 1}, iso, tangent, p0, n0, p1, n1, index));
    HevKrRefPtr<HevKrExtractGeometry> strip = ExtractionMake(body.Get());
    ASSERT_TRUE(strip->Run());
    EXPECT_FALSE(strip->GetCrossSection({NAN, 1, 1}, iso, tangent, p0, n0, p1, n1, index));
    EXPECT_FALSE(iso);
    EXPECT_EQ(index, -1);
}

TEST_F(ExtractGeometry, CrossSectionRunsAcrossTheStripAtThePoint) {
    ExtractionStripRun run = ExtractionRunOn(StripBrep::Build({StripBrep::StripFace(0, true, false, false),
                                                             StripBrep::StripFace(100, false, true, false),
                                                             StripBrep::StripFace(200, true, true, false)}));
    ASSERT_TRUE(run.ran);
    // The chain's direction along x, from its first face to its last.
    Krx3DPoint firstMiddle, lastMiddle;
    run.faces.front()->GetMidPoint(firstMiddle, false);
    run.faces.back()->GetMidPoint(lastMiddle, false);
    const double chainDirection = lastMiddle[0] > firstMiddle[0] ? 1.0 : -1.0;
    for (double x : {30.0, 150.0, 260.0}) {
        SCOPED_TRACE(x);
        HevKrRefPtr<KrxNurbsMonoForm> iso;
        Krx3DVector tangent, n0, n1;
        Krx3DPoint p0, p1;
        int index = -1;
        ASSERT_TRUE(run.extraction->GetCrossSection({x, 40, 3}, iso, tangent, p0, n0, p1, n1, index));
        ASSERT_TRUE(iso);
        ASSERT_GE(index, 0);
        EXPECT_EQ(run.faces[static_cast<std::size_t>(index)]->GetFaceIndex(), static_cast<int>(x / 100.0));
        // From one long side to the other at x.
        EXPECT_NEAR(p0[0], x, 1e-9);
        EXPECT_NEAR(p1[0], x, 1e-9);
        EXPECT_NEAR(std::fabs(p1[1] - p0[1]), 100.0, 1e-9);
        EXPECT_NEAR(std::fabs(n0[2]), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(n1[2]), 1.0, 1e-12);
        // Along the strip, in the chain's direction.
        EXPECT_NEAR(std::fabs(tangent[1]) + std::fabs(tangent[2]), 0.0, 1e-9);
        EXPECT_GT(tangent[0] * chainDirection, 0.0);
        // A given face index is used as it is.
        int given = index;
        ASSERT_TRUE(run.extraction->GetCrossSection({x, 40, 3}, iso, tangent, p0, n0, p1, n1, given));
        EXPECT_EQ(given, index);
    }
}

}  // namespace

namespace {

// The fillet of radius 5 between the plane z = 0, cut across the edge into
// three faces over x in [0, 30], and the plane y = 0: the fillet operator's
// strip of three faces, its supports left untrimmed.
HevKrRefPtr<HevKrTopBody> ExtractionFilletStrip() {
    fillet_pairs::Supports pair = fillet_pairs::Planes(30.0);
    const fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(5.0, pair.sign1, pair.sign2, 1, 0.01);
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    HevKrRefPtr<HevKrTopFilletOperator310> op(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    if (!op) {
        return nullptr;
    }
    driver.SetUp(*op, HevKrTopFilletOperator::ObjectHolder(fillet_pairs::StripedFirstPlane(30.0, 3)),
                 HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(pair.s2)),
                 HevKrTopFilletOperator::ObjectHolder(), true);
    op->SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    if (!op->Run(trimmed) || !op->filletResult) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(op->filletResult.Get()));
}

// The curve as OpenCASCADE's twin (null when it is not a NURBS family).
Handle(Geom_BSplineCurve) ExtractionTwin(const HevKrRefPtr<KrxCurve>& curve) {
    if (!curve || curve->GetKind() != KrxCurve::kMonoForm) {
        return nullptr;
    }
    return OrvaneOcctTwins::CurveTwin(static_cast<const KrxNurbsMonoForm&>(*curve));
}

double ExtractionPeerLength(const Handle(Geom_BSplineCurve)& curve) {
    GProp_GProps props;
    BRepGProp::LinearProperties(BRepBuilderAPI_MakeEdge(curve).Edge(), props);
    return props.Mass();
}

TEST_F(ExtractGeometry, FilletStripSidesAreItsLongEdges) {
    HevKrRefPtr<HevKrTopBody> strip = ExtractionFilletStrip();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->GetNumberOfFaces(), 3);

    // The strip's long edges, by the side they lie on: the contact with
    // z = 0 (at y = 5) or with y = 0 (at z = 5); the arcs across its ends
    // stay in their planes x = 0 and x = 30.
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    strip->GetBoundaryCells(1, cells);
    std::vector<Handle(Geom_BSplineCurve)> longEdges[2];
    double edgeLength[2] = {0.0, 0.0};
    for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
        auto* edge = dynamic_cast<HevKrTopEdge*>(cell.Get());
        ASSERT_NE(edge, nullptr);
        Krx3DPoint a, b;
        edge->GetEndPoints(a, b);
        if (std::fabs(a[0] - b[0]) < 1.0) {
            continue;
        }
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        Handle(Geom_BSplineCurve) twin = ExtractionTwin(curve);
        ASSERT_FALSE(twin.IsNull());
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        const int side = middle[2] < 2.5 ? 0 : 1;
        longEdges[side].push_back(twin);
        edgeLength[side] += ExtractionPeerLength(twin);
    }
    ASSERT_EQ(longEdges[0].size(), 3u);
    ASSERT_EQ(longEdges[1].size(), 3u);

    HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(strip.Get());
    ASSERT_TRUE(extraction->Run());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses, directions;
    bool closed = true;
    extraction->GetFaceChain(faces, senses, directions, closed);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_FALSE(closed);
    // In order along x; each sense says whether the face's running
    // parameter grows along the chain, measured on the face's surface.
    std::vector<double> middles;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        Krx3DPoint middle;
        face->GetMidPoint(middle, false);
        middles.push_back(middle[0]);
    }
    const double chainDirection = middles[2] > middles[0] ? 1.0 : -1.0;
    EXPECT_GT((middles[1] - middles[0]) * chainDirection, 5.0);
    EXPECT_GT((middles[2] - middles[1]) * chainDirection, 5.0);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(faces[i]->GetTrimmedSurface(surface, false) && surface);
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        const double uv[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
        Krx3DVector su, sv;
        surface->EvaluateFirstTo(uv, su, sv);
        const Krx3DVector& running = directions[i] == 1 ? su : sv;
        const Krx3DVector& across = directions[i] == 1 ? sv : su;
        EXPECT_GT(std::fabs(running[0]), 10.0 * std::fabs(across[0])) << i;
        EXPECT_EQ(senses[i], running[0] * chainDirection > 0.0 ? 1 : -1) << i;
    }

    HevKrRefPtr<HevKrTopBody> sideBodies[2];
    extraction->GetSideCurves(sideBodies[0], sideBodies[1]);
    ASSERT_TRUE(sideBodies[0] && sideBodies[1]);
    bool seen[2] = {false, false};
    for (const HevKrRefPtr<HevKrTopBody>& body : sideBodies) {
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        const ExtractionSampled sampled = ExtractionSampleWire(body.Get());
        const int side = sampled.start[2] < 2.5 ? 0 : 1;
        EXPECT_FALSE(seen[side]);
        seen[side] = true;
        // On the long edges of its side, everywhere.
        double largest = 0.0;
        for (const Krx3DPoint& p : sampled.points) {
            double nearest = 1e30;
            for (const Handle(Geom_BSplineCurve)& edge : longEdges[side]) {
                GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p[0], p[1], p[2]), edge);
                if (projection.NbPoints() > 0) {
                    nearest = std::min(nearest, projection.LowerDistance());
                }
                nearest = std::min(nearest, std::min(gp_Pnt(p[0], p[1], p[2]).Distance(edge->StartPoint()),
                                                     gp_Pnt(p[0], p[1], p[2]).Distance(edge->EndPoint())));
            }
            largest = std::max(largest, nearest);
        }
        EXPECT_LT(largest, 1e-9) << side;
        // As long as those edges together.
        double length = 0.0;
        for (int k = 0; k < wire->GetCurveCount(); ++k) {
            HevKrRefPtr<KrxCurve> curve;
            wire->GetCurve(curve, k);
            Handle(Geom_BSplineCurve) twin = ExtractionTwin(curve);
            ASSERT_FALSE(twin.IsNull());
            length += ExtractionPeerLength(twin);
        }
        EXPECT_NEAR(length, edgeLength[side], 1e-9) << side;
        EXPECT_NEAR(length, 30.0, 0.05) << side;
        // Running along the chain from its first face to its last.
        EXPECT_GT((sampled.end[0] - sampled.start[0]) * chainDirection, 29.0) << side;
    }

    // The cross-section in the middle of the strip: an arc from one contact
    // to the other, the normals there those of the two planes.
    HevKrRefPtr<KrxNurbsMonoForm> iso;
    Krx3DVector tangent, n0, n1;
    Krx3DPoint p0, p1;
    int index = -1;
    ASSERT_TRUE(extraction->GetCrossSection({15.0, 2.0, 2.0}, iso, tangent, p0, n0, p1, n1, index));
    EXPECT_EQ(index, 1);
    const Krx3DPoint& onFloor = p0[2] < p1[2] ? p0 : p1;
    const Krx3DPoint& onWall = p0[2] < p1[2] ? p1 : p0;
    const Krx3DVector& floorNormal = p0[2] < p1[2] ? n0 : n1;
    EXPECT_NEAR(onFloor[2], 0.0, 0.01);
    EXPECT_NEAR(onFloor[1], 5.0, 0.01);
    EXPECT_NEAR(onWall[1], 0.0, 0.01);
    EXPECT_NEAR(onWall[2], 5.0, 0.01);
    EXPECT_NEAR(std::fabs(floorNormal[2]), 1.0, 0.001);
    EXPECT_LT(std::fabs(n0.Dot(n1)), 0.001);
    EXPECT_GT(tangent[0] * chainDirection, 0.0);
    EXPECT_LT(std::hypot(tangent[1], tangent[2]), 0.01 * std::fabs(tangent[0]));
}

TEST_F(ExtractGeometry, TriangularEndFaceKeepsTheSideEntryOfTheSmallerKink) {
    // Two squares over x in [0, 200] and a triangle over [200, 300] with its
    // apex at u = 1, v = 0.5: each of its side edges touches the strip at
    // one end only. The apex lies towards y = 0 or towards y = 100, so that
    // the edge on the other side bends less from the strip's line and is
    // the one that stays.
    const std::vector<std::array<double, 2>> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::array<double, 2>> triangle{{0, 0}, {1, 0.5}, {0, 1}};
    struct Case {
        const char* name;
        double slant;  // y of the triangle's u direction
        int keptSide;  // 0: the side at y = 0 keeps the triangle's edge
    } cases[] = {{"apex towards y = 100", 20.0, 1}, {"apex towards y = 0", -20.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StripBrep::LoopFace> loops{
            {StripBrep::StripFace(0, true, false, false), square},
            {StripBrep::StripFace(100, true, false, false), square},
            {{{200, 0, 0}, {100, c.slant, 0}, {0, 100, 0}}, triangle},
        };
        ExtractionStripRun run = ExtractionRunOn(StripBrep::BuildLoops(loops));
        ASSERT_TRUE(run.body);
        ASSERT_TRUE(run.ran);
        ASSERT_EQ(run.faces.size(), 3u);
        HevKrRefPtr<HevKrTopBody> sideBodies[2];
        run.extraction->GetSideCurves(sideBodies[0], sideBodies[1]);
        ASSERT_TRUE(sideBodies[0] && sideBodies[1]);
        const Krx3DPoint apex(300, c.slant + 50.0, 0);
        for (const HevKrRefPtr<HevKrTopBody>& sideBody : sideBodies) {
            const ExtractionSampled sampled = ExtractionSampleWire(sideBody.Get());
            ASSERT_FALSE(sampled.points.empty());
            const int side = std::fabs(sampled.start[1]) < 1e-9 || std::fabs(sampled.end[1]) < 1e-9 ? 0 : 1;
            const double y = side == 0 ? 0.0 : 100.0;
            // Along the squares' long line over [0, 200] ...
            std::vector<Krx3DPoint> onLine, beyond;
            for (const Krx3DPoint& p : sampled.points) {
                (p[0] <= 200.0 + 1e-9 ? onLine : beyond).push_back(p);
            }
            EXPECT_LT(ExtractionLargestDistance(onLine, {0, y, 0}, {200, y, 0}), 1e-9) << side;
            if (side == c.keptSide) {
                // ... and on to the apex along the triangle's edge.
                EXPECT_EQ(sampled.curves, 3) << side;
                EXPECT_LT(ExtractionLargestDistance(beyond, {200, y, 0}, apex), 1e-9) << side;
                EXPECT_NEAR(sampled.length, 200.0 + apex.DistanceTo({200, y, 0}), 1e-9) << side;
            } else {
                EXPECT_EQ(sampled.curves, 2) << side;
                EXPECT_TRUE(beyond.empty()) << side;
                EXPECT_NEAR(sampled.length, 200.0, 1e-9) << side;
            }
        }
    }
}

}  // namespace
