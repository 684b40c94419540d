// The built end of the element relimit (cut mode 4): across a quarter
// cylinder of radius 5 along x (the floor line y = 5, z = 0 to the wall
// line y = 0, z = 5) the cut runs from the relimit point on the floor line
// to the one on the wall line and leaves and meets them along the given
// corner directions. The cut is where the ribbon along the connection
// curve crosses the strip: it lies on the cylinder, starts and ends at the
// relimit points, follows the corner directions there, and the strip is
// kept on the side asked for.
#include "operators/segments/HevKrTopAdapterElement210.h"

#include "framework/HevKrConfig.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/KeepingJournal.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adapter210_cut_test {

using ObjectRef = HevKrTopAdapterElement::ObjectRef;
using ObjectList = HevKrTopAdapterElement::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

constexpr double kRadius = 5.0;

HevKrRefPtr<KrxNurbsDiPar> QuarterCylinder(double x0, double x1) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{kRadius, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, kRadius, 1.0}};
    std::vector<double> values;
    for (double x : {x0, x1}) {
        for (const auto& p : arc) values.insert(values.end(), {p[2] * x, p[2] * p[0], p[2] * p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, x0, x1, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

double AxisDistance(const Krx3DPoint& p) { return std::hypot(p[1] - kRadius, p[2] - kRadius); }

Krx3DPoint OnCylinder(double x, double phi) {
    return Krx3DPoint(x, kRadius - kRadius * std::sin(phi), kRadius - kRadius * std::cos(phi));
}

using fillet_pairs::FaceDistance;

struct BuiltCase {
    const char* name;
    double lean;     // x component of the corner directions (0: the plain arc)
    bool keepStart;
};

class Adapter210BuiltEndCases : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(Adapter210BuiltEndCases, TheCutIsTheRibbonCrossingOfTheStrip) {
    const BuiltCase c = GetParam();
    const BodyRef strip = UtilityTest::SurfaceBody(QuarterCylinder(0.0, 100.0));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    strip->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const ObjectList stripFaces{ObjectRef(faces[0].Get())};
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> made;
    CreateTopAdapterElement(made, config.Get());
    HevKrRefPtr<HevKrTopAdapterElement210> element(dynamic_cast<HevKrTopAdapterElement210*>(made.Get()));
    ASSERT_TRUE(element);
    const std::vector<int> senses(1, 1), directions(1, 1);
    element->SetStrip(ObjectRef(strip.Get()), &stripFaces, &senses, &directions, false, 0);
    element->SetOrientation(c.keepStart ? 1 : -1);
    const double x = 40.0;
    const Krx3DPoint P1 = OnCylinder(x, 0.0), P2 = OnCylinder(x, 0.5 * M_PI);
    element->SetStartCorner(P1, Krx3DVector());
    element->SetEndCorner(P2, Krx3DVector());
    // The corner directions lie in the strip's tangent planes at the two
    // relimit points: along the floor line's cross direction -y and the wall
    // line's +z, the first leaning towards +x.
    const Krx3DVector d1(c.lean, -1.0, 0.0), d2(0.0, 0.0, 1.0);
    element->SetCornerDirections(Krx3DDirection(d1), Krx3DDirection(d2));
    element->SetCuttingPlane(4, 0, KrxMatPlane());

    ObjectRef cut, relimited;
    int order = 6;
    bool flipped = true;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, &flipped)) << c.name;
    EXPECT_TRUE(element->IsBuiltEndCrossed()) << c.name;
    ASSERT_TRUE(cut) << c.name;
    ASSERT_TRUE(relimited) << c.name;

    // Samples of the cut: on the cylinder within the approximation
    // tolerance (the cut given out is the trim edge).
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(cut.Get()))->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire) << c.name;
    ASSERT_EQ(wire->GetCurveCount(), 1) << c.name;
    double a = 0.0, b = 0.0;
    wire->GetCurveDomain(0, a, b);
    double xMin = 1e30, xMax = -1e30;
    for (int k = 0; k <= 40; ++k) {
        Krx3DPoint p;
        wire->EvaluateCurveAt(a + (b - a) * k / 40.0, 0, p);
        EXPECT_NEAR(AxisDistance(p), kRadius, 0.01) << c.name << " " << k;
        xMin = std::min(xMin, p[0]);
        xMax = std::max(xMax, p[0]);
    }
    // It runs between the relimit points, leaving and meeting them along
    // the corner directions (up to sense; within some 6 degrees, the trim
    // edge being refitted within the approximation tolerance, where a lean
    // of 0.3 already turns the direction by 17 degrees).
    Krx3DPoint e1, e2;
    element->GetCutEndPoints(e1, e2);
    EXPECT_LT(e1.DistanceTo(P1), 1e-3) << c.name;
    EXPECT_LT(e2.DistanceTo(P2), 1e-3) << c.name;
    auto tangentAt = [&](double t) {
        Krx3DPoint p, q;
        const double h = 1e-5 * (b - a);
        const double t0 = std::max(a, t - h), t1 = std::min(b, t + h);
        wire->EvaluateCurveAt(t0, 0, p);
        wire->EvaluateCurveAt(t1, 0, q);
        return Krx3DVector(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    };
    auto sine = [](const Krx3DVector& u, const Krx3DVector& v) {
        const double c0 = u[1] * v[2] - u[2] * v[1], c1 = u[2] * v[0] - u[0] * v[2], c2 = u[0] * v[1] - u[1] * v[0];
        return std::sqrt(c0 * c0 + c1 * c1 + c2 * c2) / (u.Length() * v.Length());
    };
    Krx3DPoint w0, w1;
    wire->EvaluateCurveAt(a, 0, w0);
    wire->EvaluateCurveAt(b, 0, w1);
    const bool startsAtP1 = w0.DistanceTo(P1) < w1.DistanceTo(P1);
    const Krx3DVector atP1 = tangentAt(startsAtP1 ? a : b), atP2 = tangentAt(startsAtP1 ? b : a);
    EXPECT_LT(sine(atP1, d1), 0.1) << c.name;
    EXPECT_LT(sine(atP2, d2), 0.1) << c.name;
    // A leaning cut bows along x to the side it leans to, the plain one
    // stays in its plane.
    if (c.lean > 0.0) {
        EXPECT_GT(xMax, x + 0.2) << c.name;
        EXPECT_GT(xMin, x - 1e-3) << c.name;
    } else if (c.lean < 0.0) {
        EXPECT_LT(xMin, x - 0.2) << c.name;
        EXPECT_LT(xMax, x + 1e-3) << c.name;
    } else {
        EXPECT_LT(xMax - xMin, 1e-3) << c.name;
    }

    // The kept part of the strip, up to the cut.
    const double kept = c.keepStart ? 20.0 : 70.0, gone = c.keepStart ? 70.0 : 20.0;
    for (double phi : {0.3, 0.8, 1.3}) {
        EXPECT_LT(FaceDistance(relimited, OnCylinder(kept, phi)), 1e-4) << c.name << " " << phi;
        EXPECT_GT(FaceDistance(relimited, OnCylinder(gone, phi)), 10.0) << c.name << " " << phi;
    }
}

INSTANTIATE_TEST_SUITE_P(Built, Adapter210BuiltEndCases,
                         ::testing::Values(BuiltCase{"plain_keep_start", 0.0, true},
                                           BuiltCase{"leaning_keep_start", 0.5, true},
                                           BuiltCase{"leaning_keep_end", -0.4, false}),
                         [](const ::testing::TestParamInfo<BuiltCase>& info) { return std::string(info.param.name); });

Krx3DPoint EdgeMid(const HevKrTopEdge& edge) {
    Krx3DPoint mid;
    const_cast<HevKrTopEdge&>(edge).GetMidPointAndTangent(mid);
    return mid;
}

// An iso cut at x = c keeping x < c: the journal learns what became of the
// cut face and of each of its outer edges. The edge at x = 0 stays on the
// piece; the two long sides go over to edges of the piece, as kept while
// their middles (x = 50) are still on the piece (then onto the piece's
// shortened sides), as cut back otherwise; the edge at x = 100 gives way to
// the cut.
class Adapter210CutJournalTest : public ::testing::TestWithParam<double> {};

TEST_P(Adapter210CutJournalTest, TheCutFaceAndItsEdgesAreRecorded) {
    const double c = GetParam();
    const BodyRef strip = UtilityTest::SurfaceBody(QuarterCylinder(0.0, 100.0));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    strip->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const ObjectList stripFaces{ObjectRef(faces[0].Get())};
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> made;
    CreateTopAdapterElement(made, config.Get());
    HevKrRefPtr<HevKrTopAdapterElement210> element(dynamic_cast<HevKrTopAdapterElement210*>(made.Get()));
    ASSERT_TRUE(element);
    const std::vector<int> senses(1, 1), directions(1, 1);
    element->SetStrip(ObjectRef(strip.Get()), &stripFaces, &senses, &directions, false, 0);
    element->SetOrientation(1);
    element->SetStartCorner(OnCylinder(c, 0.0), Krx3DVector());
    element->SetEndCorner(OnCylinder(c, 0.5 * M_PI), Krx3DVector());
    HevKrRefPtr<KeepingJournal> journal = HevKrMakeRef<KeepingJournal>();
    element->SetJournals(journal.Get(), nullptr);
    ObjectRef cut, relimited;
    int order = 6;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, nullptr));
    ASSERT_TRUE(relimited);
    const BodyRef kept(dynamic_cast<HevKrTopBody*>(relimited.Get()));
    ASSERT_TRUE(kept);

    std::vector<HevKrRefPtr<HevKrTopEdge>> outer;
    faces[0]->GetOuterLoopEdges(outer);
    ASSERT_EQ(outer.size(), 4u);
    bool faceRecorded = false;
    std::vector<int> edgeRecords(outer.size(), 0);
    int cutRecords = 0;
    for (const KeepingJournal::Entry& entry : journal->entries) {
        if (entry.inputs.size() != 1 || entry.results.size() != 1) continue;
        if (entry.inputs[0].Get() == faces[0].Get()) {
            faceRecorded = true;
            EXPECT_TRUE(entry.flag);
            continue;
        }
        auto* from = dynamic_cast<HevKrTopEdge*>(entry.inputs[0].Get());
        auto* to = dynamic_cast<HevKrTopEdge*>(entry.results[0].Get());
        if (from == nullptr || to == nullptr) continue;
        std::size_t index = outer.size();
        for (std::size_t k = 0; k < outer.size(); ++k) {
            if (outer[k]->HasSameImpl(from)) index = k;
        }
        ASSERT_LT(index, outer.size());
        const Krx3DPoint fromMid = EdgeMid(*from), toMid = EdgeMid(*to);
        // Every result edge lies on the kept strip.
        EXPECT_LT(kept->ClosestPoint(toMid, nullptr, nullptr, 0.0), 1e-4);
        if (std::fabs(fromMid[0] - 100.0) < 1e-3) {
            // The far end edge gives way to the cut at x = c.
            EXPECT_NEAR(toMid[0], c, 1e-3);
            EXPECT_FALSE(entry.flag);
            ++cutRecords;
            continue;
        }
        ++edgeRecords[index];
        if (std::fabs(fromMid[0]) < 1e-3) {
            // The near end edge stays as it is.
            EXPECT_TRUE(entry.flag);
            EXPECT_LT(toMid.DistanceTo(fromMid), 1e-4);
        } else {
            EXPECT_NEAR(fromMid[0], 50.0, 1e-3);
            EXPECT_EQ(entry.flag, c > 50.0) << c;
            if (c > 50.0) {
                // Onto the piece's side along the same line.
                EXPECT_NEAR(toMid[0], 0.5 * c, 1e-3);
                EXPECT_NEAR(std::hypot(toMid[1] - fromMid[1], toMid[2] - fromMid[2]), 0.0, 1e-4);
            }
        }
    }
    EXPECT_TRUE(faceRecorded);
    EXPECT_EQ(cutRecords, 1);
    int recordedEdges = 0;
    for (std::size_t k = 0; k < outer.size(); ++k) {
        EXPECT_LE(edgeRecords[k], 1) << k;
        recordedEdges += edgeRecords[k];
    }
    EXPECT_EQ(recordedEdges, 3);
}

INSTANTIATE_TEST_SUITE_P(Stations, Adapter210CutJournalTest, ::testing::Values(70.0, 30.0));

// A plane cut across a half-round wall (radius 20 about the z axis, from
// (20, 0) round to (-20, 0), z in [0, 5]): the plane y = 10 crosses the wall
// twice, and the crossing nearer the plane's origin (the first relimit
// point, at 30 degrees) is the cut.
TEST(Adapter210PlaneCutTest, OfTwoCrossingsTheOneAtTheRelimitPointIsTheCut) {
    const double w = std::sqrt(0.5);
    const double arc[5][3] = {{20, 0, 1}, {20, 20, w}, {0, 20, 1}, {-20, 20, w}, {-20, 0, 1}};
    std::vector<double> values;
    for (const auto& a : arc) {
        for (double z : {0.0, 5.0}) values.insert(values.end(), {a[2] * a[0], a[2] * a[1], a[2] * z, a[2]});
    }
    auto wall = HevKrMakeRef<KrxNurbsDiPar>(
        values, KrxKnotVector(3, 3, std::vector<double>{0.0, 0.5, 1.0}, std::vector<int>{3, 2, 3}, 0.001),
        KrxKnotVector(2, 0.0, 5.0, 0.001), 4, true);
    const BodyRef strip = UtilityTest::SurfaceBody(wall);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    strip->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const ObjectList stripFaces{ObjectRef(faces[0].Get())};
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> made;
    CreateTopAdapterElement(made, config.Get());
    HevKrRefPtr<HevKrTopAdapterElement210> element(dynamic_cast<HevKrTopAdapterElement210*>(made.Get()));
    ASSERT_TRUE(element);
    const std::vector<int> senses(1, 1), directions(1, 1);
    element->SetStrip(ObjectRef(strip.Get()), &stripFaces, &senses, &directions, false, 0);
    element->SetOrientation(1);
    auto onWall = [](double degrees, double z) {
        const double t = degrees * M_PI / 180.0;
        return Krx3DPoint(20.0 * std::cos(t), 20.0 * std::sin(t), z);
    };
    const Krx3DPoint P1 = onWall(30.0, 0.0), P2 = onWall(30.0, 5.0);
    element->SetStartCorner(P1, Krx3DVector());
    element->SetEndCorner(P2, Krx3DVector());
    element->SetCuttingPlane(1, 0, KrxMatPlane(Krx3DPoint(0, 10, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)));
    ObjectRef cut, relimited;
    int order = 6;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, nullptr));
    ASSERT_TRUE(cut);
    ASSERT_TRUE(relimited);
    // The cut is the section's curve, not the iso-line through the points.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    int side = 0, direction = 0, iso = -1, keep = -1;
    element->GetCutFaceSurface(surface, side, direction, iso, keep);
    EXPECT_EQ(iso, 0);
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(cut.Get()))->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        double a = 0.0, b = 0.0;
        wire->GetCurveDomain(i, a, b);
        for (int k = 0; k <= 20; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveAt(a + (b - a) * k / 20.0, i, p);
            EXPECT_NEAR(p[1], 10.0, 0.01) << k;
            EXPECT_NEAR(p[0], P1[0], 0.01) << k;
        }
    }
    Krx3DPoint e1, e2;
    element->GetCutEndPoints(e1, e2);
    EXPECT_LT(e1.DistanceTo(P1), 1e-3);
    EXPECT_LT(e2.DistanceTo(P2), 1e-3);
    for (double z : {1.0, 2.5, 4.0}) {
        EXPECT_LT(FaceDistance(relimited, onWall(15.0, z)), 1e-4) << z;
        EXPECT_GT(FaceDistance(relimited, onWall(90.0, z)), 5.0) << z;
        EXPECT_GT(FaceDistance(relimited, onWall(160.0, z)), 5.0) << z;
    }
}


// Corner directions tilted steeply out of the strip's tangent planes (by
// about 70 degrees, outwards or inwards) take the connection curve far off
// the strip, and the ribbon along it no longer crosses the strip from one
// relimit point to the other. The cut then comes from projecting the
// connection onto the strip along the normals: it lies on the strip, runs
// between the relimit points, keeps the lean of the corner directions
// (bows along x, which the plain iso cut at x = 40 would not) and the strip
// is kept on the side asked for.
TEST(Adapter210ProjectedCutTest, WithoutARibbonCrossingTheProjectedConnectionIsTheCut) {
    struct Case {
        const char* name;
        double tilt;  // component of the corner directions along the strip's normals
        double lean;  // x component of the first corner direction
        bool keepStart;
    };
    const Case cases[] = {{"outwards_keep_start", 3.0, 0.5, true},
                          {"inwards_keep_start", -3.0, 0.5, true},
                          {"outwards_keep_end", 3.0, -0.5, false}};
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = QuarterCylinder(0.0, 100.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyRef strip = UtilityTest::SurfaceBody(cylinder);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        strip->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        const ObjectList stripFaces{ObjectRef(faces[0].Get())};
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
        HevKrRefPtr<HevKrTopAdapterElement> made;
        CreateTopAdapterElement(made, config.Get());
        HevKrRefPtr<HevKrTopAdapterElement210> element(dynamic_cast<HevKrTopAdapterElement210*>(made.Get()));
        ASSERT_TRUE(element);
        const std::vector<int> senses(1, 1), directions(1, 1);
        element->SetStrip(ObjectRef(strip.Get()), &stripFaces, &senses, &directions, false, 0);
        element->SetOrientation(c.keepStart ? 1 : -1);
        const double x = 40.0;
        const Krx3DPoint P1 = OnCylinder(x, 0.0), P2 = OnCylinder(x, 0.5 * M_PI);
        element->SetStartCorner(P1, Krx3DVector());
        element->SetEndCorner(P2, Krx3DVector());
        // The strip's normals run along z on the floor line and along y on the
        // wall line.
        const Krx3DVector d1(c.lean, -1.0, -c.tilt), d2(0.0, -c.tilt, 1.0);
        element->SetCornerDirections(Krx3DDirection(d1), Krx3DDirection(d2));
        element->SetCuttingPlane(4, 0, KrxMatPlane());

        ObjectRef cut, relimited;
        int order = 6;
        ASSERT_TRUE(element->Relimit(cut, relimited, order, nullptr));
        EXPECT_FALSE(element->IsBuiltEndCrossed());
        ASSERT_TRUE(cut);
        ASSERT_TRUE(relimited);

        HevKrRefPtr<KrxWire> wire;
        BodyRef(dynamic_cast<HevKrTopBody*>(cut.Get()))->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        ASSERT_EQ(wire->GetCurveCount(), 1);
        double a = 0.0, b = 0.0;
        wire->GetCurveDomain(0, a, b);
        double xMin = 1e30, xMax = -1e30;
        for (int k = 0; k <= 40; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveAt(a + (b - a) * k / 40.0, 0, p);
            // On the strip: by the kernel's closest point and by the
            // cylinder's closed form.
            EXPECT_LT(cylinder->ClosestPoint(p, nullptr, false), 0.01) << k;
            EXPECT_NEAR(AxisDistance(p), kRadius, 0.01) << k;
            xMin = std::min(xMin, p[0]);
            xMax = std::max(xMax, p[0]);
        }
        Krx3DPoint w0, w1;
        wire->EvaluateCurveAt(a, 0, w0);
        wire->EvaluateCurveAt(b, 0, w1);
        EXPECT_LT(std::min(w0.DistanceTo(P1) + w1.DistanceTo(P2), w0.DistanceTo(P2) + w1.DistanceTo(P1)), 2e-3);
        Krx3DPoint e1, e2;
        element->GetCutEndPoints(e1, e2);
        EXPECT_LT(e1.DistanceTo(P1), 1e-3);
        EXPECT_LT(e2.DistanceTo(P2), 1e-3);
        EXPECT_LT(cylinder->ClosestPoint(e1, nullptr, false), 1e-3);
        EXPECT_LT(cylinder->ClosestPoint(e2, nullptr, false), 1e-3);
        if (c.lean > 0.0) {
            EXPECT_GT(xMax, x + 0.2);
        } else {
            EXPECT_LT(xMin, x - 0.2);
        }

        const double kept = c.keepStart ? 20.0 : 70.0, gone = c.keepStart ? 70.0 : 20.0;
        for (double phi : {0.3, 0.8, 1.3}) {
            EXPECT_LT(FaceDistance(relimited, OnCylinder(kept, phi)), 1e-4) << phi;
            EXPECT_GT(FaceDistance(relimited, OnCylinder(gone, phi)), 10.0) << phi;
        }
    }
}

}  // namespace adapter210_cut_test
