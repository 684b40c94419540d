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
#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrExtractGeometryImpl.h"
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
        std::unique_ptr<ON_Brep> brep(StripBrep::Build(c.patches));
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
        ASSERT_TRUE(body);
        HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(body.Get());
        ASSERT_TRUE(extraction->Run());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<int> senses, directions;
        bool closed = true;
        extraction->GetFaceChain(faces, senses, directions, closed);
        const std::size_t n = c.patches.size();
        ASSERT_EQ(faces.size(), n);
        EXPECT_FALSE(closed);
        EXPECT_EQ(extraction->IsChainClosed(), 0);
        // In strip order along x, one way or the other.
        const std::vector<int> order = ExtractionIndicesOf(faces);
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
            EXPECT_EQ(directions[i], uAlong ? 1 : 0) << i;
            const double along = uAlong ? p.a[0] : p.b[0];
            EXPECT_EQ(senses[i], along * chainDirection > 0.0 ? 1 : -1) << i;
            reversed += senses[i] == -1 ? 1 : 0;
            HevKrRefPtr<HevKrTopFace> face;
            int sense = 0, direction = -1;
            extraction->GetChainFace(static_cast<int>(i), face, sense, direction);
            EXPECT_EQ(face.Get(), faces[i].Get());
            EXPECT_EQ(sense, senses[i]);
            EXPECT_EQ(direction, directions[i]);
        }
        // Without a reference face no more than half run against the chain.
        EXPECT_LE(2 * reversed, static_cast<int>(n));
        HevKrRefPtr<HevKrTopFace> outside;
        int sense = 7, direction = 7;
        extraction->GetChainFace(static_cast<int>(n), outside, sense, direction);
        extraction->GetChainFace(-1, outside, sense, direction);
        EXPECT_FALSE(outside);
        EXPECT_EQ(sense, 7);

        // The side curves: the lines y = 0 and y = 100 over the whole strip,
        // both running along the chain.
        HevKrRefPtr<HevKrTopBody> first, second;
        extraction->GetSideCurves(first, second);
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
        std::unique_ptr<ON_Brep> layout(StripBrep::Build({StripBrep::StripFace(0, true, firstTwoAgainst, false),
                                                          StripBrep::StripFace(100, true, firstTwoAgainst, false),
                                                          StripBrep::StripFace(200, true, !firstTwoAgainst, false)}));
        HevKrRefPtr<HevKrTopBody> strip = UtilityTest::BrepBody(*layout);
        const ExtractionRawChain raw = ExtractionRaw(strip.Get());
        ASSERT_EQ(raw.indices.size(), 3u);
        HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(strip.Get());
        ASSERT_TRUE(extraction->Run());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<int> senses, directions;
        bool closed = false;
        extraction->GetFaceChain(faces, senses, directions, closed);
        ASSERT_EQ(faces.size(), 3u);
        const int rawReversed = static_cast<int>(std::count(raw.senses.begin(), raw.senses.end(), -1));
        const bool expectReversal = 2 * rawReversed > 3;
        reversals += expectReversal ? 1 : 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t j = expectReversal ? 2 - i : i;
            EXPECT_EQ(faces[i]->GetFaceIndex(), raw.indices[j]) << i;
            EXPECT_EQ(senses[i], expectReversal ? -raw.senses[j] : raw.senses[j]) << i;
        }
        EXPECT_EQ(std::count(senses.begin(), senses.end(), -1), 1);
    }
    EXPECT_EQ(reversals, 1);

    std::unique_ptr<ON_Brep> brep(StripBrep::Build({StripBrep::StripFace(0, true, true, false),
                                                    StripBrep::StripFace(100, true, true, false),
                                                    StripBrep::StripFace(200, true, false, false)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(body.Get());
    ASSERT_TRUE(extraction->Run());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses, directions;
    bool closed = false;
    extraction->GetFaceChain(faces, senses, directions, closed);
    ASSERT_EQ(faces.size(), 3u);

    // A reference face on the middle face asking for the sense the chain
    // does not give it: the odd chain is reversed, the middle face keeps its
    // place with its sense negated, the outer ones swap, each negated.
    std::vector<HevKrRefPtr<HevKrTopFace>> bodyFaces;
    body->GetFaces(bodyFaces);
    ASSERT_EQ(bodyFaces.size(), 3u);
    for (int wanted : {-senses[1], senses[1]}) {
        HevKrRefPtr<HevKrExtractGeometry> referenced = ExtractionMake(body.Get());
        referenced->SetReferenceFace(bodyFaces[static_cast<std::size_t>(faces[1]->GetFaceIndex())].Get(), wanted, -1);
        ASSERT_TRUE(referenced->Run());
        std::vector<HevKrRefPtr<HevKrTopFace>> again;
        std::vector<int> againSenses, againDirections;
        referenced->GetFaceChain(again, againSenses, againDirections, closed);
        ASSERT_EQ(again.size(), 3u);
        const bool flipped = wanted != senses[1];
        EXPECT_EQ(againSenses[1], wanted);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t j = flipped ? 2 - i : i;
            EXPECT_EQ(again[i]->GetFaceIndex(), faces[j]->GetFaceIndex()) << i;
            EXPECT_EQ(againSenses[i], flipped ? -senses[j] : senses[j]) << i;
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
    std::unique_ptr<ON_Brep> brep(StripBrep::Build({StripBrep::StripFace(0, true, false, false),
                                                    StripBrep::StripFace(100, false, true, false),
                                                    StripBrep::StripFace(200, true, true, false)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    HevKrRefPtr<HevKrExtractGeometry> extraction = ExtractionMake(body.Get());
    ASSERT_TRUE(extraction->Run());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses, directions;
    bool closed = false;
    extraction->GetFaceChain(faces, senses, directions, closed);
    // The chain's direction along x, from its first face to its last.
    Krx3DPoint firstMiddle, lastMiddle;
    faces.front()->GetMidPoint(firstMiddle, false);
    faces.back()->GetMidPoint(lastMiddle, false);
    const double chainDirection = lastMiddle[0] > firstMiddle[0] ? 1.0 : -1.0;
    for (double x : {30.0, 150.0, 260.0}) {
        SCOPED_TRACE(x);
        HevKrRefPtr<KrxNurbsMonoForm> iso;
        Krx3DVector tangent, n0, n1;
        Krx3DPoint p0, p1;
        int index = -1;
        ASSERT_TRUE(extraction->GetCrossSection({x, 40, 3}, iso, tangent, p0, n0, p1, n1, index));
        ASSERT_TRUE(iso);
        ASSERT_GE(index, 0);
        EXPECT_EQ(faces[static_cast<std::size_t>(index)]->GetFaceIndex(), static_cast<int>(x / 100.0));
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
        ASSERT_TRUE(extraction->GetCrossSection({x, 40, 3}, iso, tangent, p0, n0, p1, n1, given));
        EXPECT_EQ(given, index);
    }
}

}  // namespace
