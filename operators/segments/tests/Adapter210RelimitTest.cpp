// The element relimit on a fillet strip of two faces (a quarter cylinder of
// radius 5 along x, cut into x in [0, 50] and [50, 100]): iso-line and
// skewed cuts, both kept sides, the move to the neighbour face at a border,
// and the elements that must be refused before anything is indexed.
#include "operators/segments/HevKrTopAdapterElement210.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/tests/Adapter210TestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adapter210_relimit_test {

using ObjectRef = HevKrTopAdapterElement::ObjectRef;
using ObjectList = HevKrTopAdapterElement::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;
using adapter210_test::FaceDistance;

constexpr double kRadius = 5.0;

// The quarter cylinder of radius kRadius along x in [x0, x1] (u along x).
HevKrRefPtr<KrxNurbsDiPar> QuarterCylinder(double x0, double x1) {
    return adapter210_test::EdgeStrip(kRadius, x0, x1);
}

// Distance of a point from the cylinder's axis.
double AxisDistance(const Krx3DPoint& p) { return std::hypot(p[1] - kRadius, p[2] - kRadius); }

// The point of the cylinder at x and angle phi from the floor line.
Krx3DPoint OnCylinder(double x, double phi) {
    return Krx3DPoint(x, kRadius - kRadius * std::sin(phi), kRadius - kRadius * std::cos(phi));
}

struct Strip {
    ObjectRef body;
    ObjectList faces;
};

Strip TwoFaceStrip() {
    Strip s;
    ObjectList parts{ObjectRef(UtilityTest::SurfaceBody(QuarterCylinder(0.0, 50.0)).Get()),
                     ObjectRef(UtilityTest::SurfaceBody(QuarterCylinder(50.0, 100.0)).Get())};
    HevKrTopAssembleOperator assemble(parts, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    EXPECT_TRUE(assemble.Execute());
    assemble.GetResult(s.body);
    BodyRef body(dynamic_cast<HevKrTopBody*>(s.body.Get()));
    EXPECT_TRUE(body);
    if (!body) return s;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    EXPECT_EQ(faces.size(), 2u);
    // In strip order: the face nearer to x = 0 first.
    std::vector<double> mids;
    for (auto& f : faces) {
        mids.push_back(f->ClosestPoint(OnCylinder(25.0, 0.5)));
    }
    if (mids.size() == 2 && mids[1] < mids[0]) std::swap(faces[0], faces[1]);
    for (auto& f : faces) s.faces.push_back(ObjectRef(f.Get()));
    return s;
}

HevKrRefPtr<HevKrTopAdapterElement210> MakeElement(const Strip& strip, bool keepStart, const Krx3DPoint& p1,
                                                   const Krx3DPoint& p2) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> element;
    CreateTopAdapterElement(element, config.Get());
    const std::vector<int> senses(strip.faces.size(), 1), directions(strip.faces.size(), 1);
    element->SetStrip(strip.body, &strip.faces, &senses, &directions, false, 0);
    element->SetOrientation(keepStart ? 1 : -1);
    element->SetStartCorner(p1, Krx3DVector());
    element->SetEndCorner(p2, Krx3DVector());
    return HevKrRefPtr<HevKrTopAdapterElement210>(dynamic_cast<HevKrTopAdapterElement210*>(element.Get()));
}

// Samples of the cut body's curves.
std::vector<Krx3DPoint> CutSamples(const ObjectRef& cut) {
    std::vector<Krx3DPoint> points;
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(cut.Get()))->GetOrientedEdgeWire(wire);
    for (int i = 0; wire && i < wire->GetCurveCount(); ++i) {
        double a = 0.0, b = 0.0;
        wire->GetCurveDomain(i, a, b);
        for (int k = 0; k <= 20; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveAt(a + (b - a) * k / 20.0, i, p);
            points.push_back(p);
        }
    }
    return points;
}

struct CutCase {
    const char* name;
    double x1, x2;     // relimit points on the floor line and the wall line
    bool keepStart;
    int cutFace;
    double keptX;      // a station that must stay
    double goneX;      // a station that must go
    int iso;           // the cut is the iso-line of the cut face
};

class Adapter210RelimitCases : public ::testing::TestWithParam<CutCase> {};

TEST_P(Adapter210RelimitCases, CutsTheStripBetweenTheRelimitPoints) {
    const CutCase c = GetParam();
    const Strip strip = TwoFaceStrip();
    ASSERT_EQ(strip.faces.size(), 2u);
    const Krx3DPoint P1 = OnCylinder(c.x1, 0.0);
    const Krx3DPoint P2 = OnCylinder(c.x2, 0.5 * M_PI);
    auto element = MakeElement(strip, c.keepStart, P1, P2);
    ASSERT_TRUE(element);
    ObjectRef cut, relimited;
    int order = 6;
    bool flipped = true;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, &flipped)) << c.name;
    EXPECT_EQ(element->GetCutFaceIndex(), c.cutFace) << c.name;
    EXPECT_EQ(order, 3) << c.name;  // the quarter circle across the strip
    ASSERT_TRUE(cut) << c.name;
    ASSERT_TRUE(relimited) << c.name;

    HevKrRefPtr<KrxNurbsDiPar> surface;
    int side = 0, direction = 0, iso = -1, keep = -1;
    element->GetCutFaceSurface(surface, side, direction, iso, keep);
    EXPECT_EQ(iso, c.iso) << c.name;
    EXPECT_EQ(direction, 1) << c.name;

    // The cut lies on the cylinder (an iso-line exactly, a trim edge within
    // the approximation tolerance 0.01) and runs from one relimit point to
    // the other (when the cut face's border is not the cut itself).
    const double onSurface = c.iso == 1 && std::fabs(c.x1 - 50.0) > 0.1 ? 1e-6 : 0.01;
    for (const Krx3DPoint& p : CutSamples(cut)) {
        EXPECT_NEAR(AxisDistance(p), kRadius, onSurface) << c.name;
    }
    Krx3DPoint e1, e2;
    element->GetCutEndPoints(e1, e2);
    if (c.x1 > 0.1 && c.x1 < 49.9) {
        EXPECT_LT(e1.DistanceTo(P1), 1e-4) << c.name;
        EXPECT_LT(e2.DistanceTo(P2), 1e-4) << c.name;
    }
    // The kept part of the strip, measured on the relimited strip's faces.
    for (double phi : {0.3, 0.8, 1.3}) {
        EXPECT_LT(FaceDistance(relimited, OnCylinder(c.keptX, phi)), 1e-4) << c.name << " " << phi;
        EXPECT_GT(FaceDistance(relimited, OnCylinder(c.goneX, phi)), 1.0) << c.name << " " << phi;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, Adapter210RelimitCases,
    ::testing::Values(CutCase{"iso keep start", 30.0, 30.0, true, 0, 10.0, 40.0, 1},
                      CutCase{"iso keep end", 30.0, 30.0, false, 0, 70.0, 20.0, 1},
                      CutCase{"iso on second face", 70.0, 70.0, true, 1, 40.0, 85.0, 1},
                      CutCase{"skewed keep start", 30.0, 36.0, true, 0, 10.0, 45.0, 0},
                      CutCase{"skewed keep end", 64.0, 60.0, false, 1, 90.0, 50.0, 0},
                      // At the far border of the first face (within the iso-line
                      // length tolerance 0.1): the cut moves on to the second face.
                      CutCase{"border moves on", 49.95, 49.95, false, 1, 75.0, 25.0, 1}),
    [](const ::testing::TestParamInfo<CutCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

// A curve element hands its body out twice; elements without strip, with
// lists that disagree or with relimit points that are not numbers are
// refused before any face index is used, and the cut face stays unknown.
TEST(Adapter210RelimitTest, RefusesElementsThatCannotBeCut) {
    const Strip strip = TwoFaceStrip();
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    const ObjectRef curve(UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)}).Get());
    {
        HevKrRefPtr<HevKrTopAdapterElement> element;
        CreateTopAdapterElement(element, config.Get());
        element->SetStrip(curve, nullptr, nullptr, nullptr, false, 0);
        ObjectRef cut, relimited;
        int order = 6;
        EXPECT_TRUE(element->Relimit(cut, relimited, order, nullptr));
        EXPECT_EQ(cut.Get(), curve.Get());
        EXPECT_EQ(relimited.Get(), curve.Get());
    }
    struct Bad {
        const char* name;
        bool withFaces;
        bool nullFace;
        bool shortSenses;
        bool nanPoint;
    };
    const Bad cases[] = {{"no faces", false, false, false, false},
                         {"unmeasurable faces", true, true, false, false},
                         {"lists disagree", true, false, true, false},
                         {"point not a number", true, false, false, true}};
    for (const Bad& b : cases) {
        HevKrRefPtr<HevKrTopAdapterElement> element;
        CreateTopAdapterElement(element, config.Get());
        ObjectList faces;
        if (b.withFaces) faces = b.nullFace ? ObjectList{ObjectRef(), ObjectRef()} : strip.faces;
        std::vector<int> senses(faces.size(), 1), directions(faces.size(), 1);
        if (b.shortSenses && !senses.empty()) senses.pop_back();
        element->SetStrip(strip.body, &faces, &senses, &directions, false, 0);
        element->SetOrientation(1);
        element->SetStartCorner(b.nanPoint ? Krx3DPoint(std::nan(""), 0, 0) : OnCylinder(30, 0), Krx3DVector());
        element->SetEndCorner(OnCylinder(30, 0.5 * M_PI), Krx3DVector());
        ObjectRef cut, relimited;
        int order = 6;
        bool flipped = true;
        EXPECT_FALSE(element->Relimit(cut, relimited, order, &flipped)) << b.name;
        EXPECT_FALSE(cut) << b.name;
        EXPECT_FALSE(relimited) << b.name;
        EXPECT_FALSE(flipped) << b.name;
        EXPECT_EQ(element->GetCutFaceIndex(), -1) << b.name;
    }
}

// A closed ring of four quarter faces (radius 20, height 5, u along the
// circle): with the cut on the first face, t1 = 1 becomes 0 before the walk
// while t2 = 1 stays 1.
TEST(Adapter210RelimitTest, ClosedChainWrapsTheFirstPosition) {
    const double R = 20.0, h = 5.0, w = std::sqrt(0.5);
    ObjectList parts;
    std::vector<Krx3DPoint> mids;
    for (int q = 0; q < 4; ++q) {
        const double a0 = q * 0.5 * M_PI, a1 = a0 + 0.5 * M_PI, am = 0.5 * (a0 + a1);
        const Krx3DPoint c0(R * std::cos(a0), R * std::sin(a0), 0), c1(R * std::cos(a1), R * std::sin(a1), 0);
        const Krx3DPoint corner(R * (std::cos(a0) + std::cos(a1)), R * (std::sin(a0) + std::sin(a1)), 0);
        const Krx3DPoint arc[3] = {c0, corner, c1};
        const double weights[3] = {1.0, w, 1.0};
        std::vector<double> values;
        for (int i = 0; i < 3; ++i) {
            for (double z : {0.0, h}) {
                values.insert(values.end(), {weights[i] * arc[i][0], weights[i] * arc[i][1], weights[i] * z,
                                             weights[i]});
            }
        }
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                                   KrxKnotVector(2, 0.0, h, 0.001), 4, true);
        parts.push_back(ObjectRef(UtilityTest::SurfaceBody(surface).Get()));
        mids.emplace_back(R * std::cos(am), R * std::sin(am), 0.5 * h);
    }
    HevKrTopAssembleOperator assemble(parts, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    ASSERT_TRUE(assemble.Execute());
    ObjectRef ring;
    assemble.GetResult(ring);
    BodyRef body(dynamic_cast<HevKrTopBody*>(ring.Get()));
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 4u);
    // The faces in ring order, the one holding quarter q's middle at q.
    ObjectList chain(4);
    for (auto& f : faces) {
        for (int q = 0; q < 4; ++q) {
            if (f->ClosestPoint(mids[q]) < 1e-6) chain[q] = ObjectRef(f.Get());
        }
    }
    for (int q = 0; q < 4; ++q) ASSERT_TRUE(chain[q]) << q;

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterElement> element;
    CreateTopAdapterElement(element, config.Get());
    const std::vector<int> senses(4, 1), directions(4, 1);
    element->SetStrip(ring, &chain, &senses, &directions, true, 0);
    element->SetOrientation(1);
    element->SetTrimParameters(1.0, 1.0, 0, 0);
    const double a = 0.25 * M_PI;
    element->SetStartCorner(Krx3DPoint(R * std::cos(a), R * std::sin(a), 0.0), Krx3DVector());
    element->SetEndCorner(Krx3DPoint(R * std::cos(a), R * std::sin(a), h), Krx3DVector());
    ObjectRef cut, relimited;
    int order = 6;
    ASSERT_TRUE(element->Relimit(cut, relimited, order, nullptr));
    EXPECT_EQ(element->GetCutFaceIndex(), 0);
    double t1 = -1, t2 = -1;
    int s1 = 0, s2 = 0;
    element->GetTrimParameters(t1, t2, s1, s2);
    EXPECT_EQ(t1, 0.0);
    EXPECT_EQ(t2, 1.0);
    // The cut is the straight line up the ring at 45 degrees.
    for (const Krx3DPoint& p : CutSamples(cut)) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), R, 1e-6);
        EXPECT_NEAR(std::atan2(p[1], p[0]), a, 1e-6);
    }
}

}  // namespace adapter210_relimit_test
