// The deviation analysis in the stand-in document: the parameter template,
// pairs and results, the true minimum of pairs holding a curve (closest
// points of two curves, the first crossing of a curve with a surface), the
// labels against closed forms, the display flags and bad input.
#include "features/other/RynDeviationOperator.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "testing/KrxMeshBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneMessageLines.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneEnglishTexts.h"

#include "platform/host/document/rhinoSdkApp.h"

#include <chrono>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string DeviationText(const HevKrString& s) { return std::string(s.GetData()); }

// The points of every polyline body of the list.
std::vector<Krx3DPoint> DeviationPolylinePoints(const HevKrAnalysisResultCurve::TopObjectList& bodies) {
    std::vector<Krx3DPoint> out;
    for (const HevKrRefPtr<HevKrTopObject>& object : bodies) {
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            std::vector<double> xyz;
            edge->GetPolylinePoints(xyz);
            for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) out.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
        }
    }
    return out;
}

class DeviationOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynDeviationOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    HevKrParList* List() { return op->GetParameterList(); }
    HevKrFeatureInput* Input(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(name), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    void Set(const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        HevKrFeatureInput* input = Input(name);
        ASSERT_NE(input, nullptr);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) {
            ASSERT_NE(object, nullptr);
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        input->SetFeatureInfos(infos);
    }
    // A planar face (a one-face brep) at height z over [x0, x1] x [y0, y1].
    const CRhinoObject* AddPlate(double z, double x0 = -2, double x1 = 2, double y0 = -1, double y1 = 1,
                                 bool visible = true) {
        ON_Plane plane = ON_Plane::World_xy;
        plane.origin = ON_3dPoint(0, 0, z);
        plane.UpdateEquation();
        auto* surface = new ON_PlaneSurface(plane);
        surface->SetExtents(0, ON_Interval(x0, x1), true);
        surface->SetExtents(1, ON_Interval(y0, y1), true);
        ON_Surface* handed = surface;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(handed));
        const ON_3dmObjectAttributes attributes = Attributes(visible);
        return Doc()->AddBrepObject(*brep, &attributes);
    }
    // The parabola y = 2 + 0.1 (x - 2.7)^2 over x in [0, 10] in the plane
    // z = 0: nearest to the x axis at (2.7, 2, 0), at distance 2.
    const CRhinoObject* AddParabola() {
        ON_NurbsCurve bezier(3, false, 3, 3);
        auto y = [](double x) { return 2.0 + 0.1 * (x - 2.7) * (x - 2.7); };
        bezier.SetCV(0, ON_3dPoint(0, y(0), 0));
        bezier.SetCV(1, ON_3dPoint(5, y(0) + 5.0 * (-0.2 * 2.7), 0));
        bezier.SetCV(2, ON_3dPoint(10, y(10), 0));
        for (int i = 0; i < 4; ++i) bezier.SetKnot(i, i < 2 ? 0.0 : 1.0);
        return Doc()->AddCurveObject(bezier);
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const HevKrString& s : op->GetLabels()) out.push_back(DeviationText(s));
        return out;
    }
    HevKrAnalysisResultCurve* Result(std::size_t i) {
        return i < op->GetResults().size() ? dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults()[i].Get())
                                           : nullptr;
    }
    // Runs the analysis over its one pair and gives the sample points and
    // their feet on the reference, one pair of points per measured sample.
    void RunForSamplesAndFeet(std::vector<Krx3DPoint>& samples, std::vector<Krx3DPoint>& feet) {
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), 1u);
        HevKrAnalysisResultCurve::TopObjectList bases, tips;
        ASSERT_TRUE(Result(0)->GetGraph(bases, tips));
        samples = DeviationPolylinePoints(bases);
        feet = DeviationPolylinePoints(tips);
        ASSERT_EQ(samples.size(), feet.size());
    }
    HevKrRefPtr<RynDeviationOperator> op;
};

TEST_F(DeviationOperatorTest, TemplateHoldsTheDefaultsAndTheNameCarriesThePointCount) {
    EXPECT_EQ(DeviationText(HevKrString(op->GetFeatureType())), "HevKrDeviation");
    EXPECT_EQ(DeviationText(HevKrString(op->GetColorParameterName())), "DeviationColor");
    EXPECT_TRUE(List()->GetBool(u"FeatureVisible"));
    for (const char16_t* name : {u"Input", u"Reference", u"SwapInput"}) EXPECT_NE(Input(name), nullptr);
    EXPECT_FALSE(List()->GetBool(u"IndColor"));
    for (const char16_t* name : {u"DeviationColor", u"IndividualColor"}) {
        EXPECT_EQ(List()->GetIntAt(name, 0), 255);
        EXPECT_EQ(List()->GetIntAt(name, 1), 255);
        EXPECT_EQ(List()->GetIntAt(name, 2), 0);
    }
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 10);
    EXPECT_EQ(List()->GetInt(u"NumberGraphs"), 10);
    EXPECT_TRUE(List()->GetBool(u"DirectionU"));
    EXPECT_FALSE(List()->GetBool(u"DirectionV"));
    EXPECT_FALSE(List()->GetBool(u"NormalDirection"));
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"ScalingFactor"), 1.0);
    EXPECT_EQ(List()->GetInt(u"DisplayMode"), 2);
    EXPECT_FALSE(List()->GetBool(u"ShowMin"));
    EXPECT_FALSE(List()->GetBool(u"ShowMax"));
    // The own entries come last, in their order.
    const std::vector<std::string> own = {"Input", "Reference", "SwapInput", "IndColor", "DeviationColor",
                                          "IndividualColor", "NumberPoints", "NumberGraphs", "DirectionU",
                                          "DirectionV", "NormalDirection", "ScalingFactor", "DisplayMode",
                                          "ShowMin", "ShowMax"};
    const int count = List()->GetChildCount();
    ASSERT_GE(count, static_cast<int>(own.size()));
    for (std::size_t i = 0; i < own.size(); ++i) {
        HevKrParBase* child = List()->GetChildAt(count - static_cast<int>(own.size()) + static_cast<int>(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(DeviationText(HevKrString(child->GetName())), own[i]);
    }
    EXPECT_EQ(DeviationText(HevKrString(op->GetDeviationName(HevKrWString(u"Deviation")))), "Deviation#10");
    List()->SetInt(u"NumberPoints", 25);
    EXPECT_EQ(DeviationText(HevKrString(op->GetDeviationName(HevKrWString(u"D")))), "D#25");
}

// Two parallel plates 3 apart: every tooth is 3 long, both labels read 3.
TEST_F(DeviationOperatorTest, ParallelPlatesGiveTheirDistanceAsMinimumAndMaximum) {
    Set(u"Input", {AddPlate(0.0)});
    Set(u"Reference", {AddPlate(3.0, -5, 5, -5, 5)});
    List()->SetBool(u"ShowMin", true);
    List()->SetBool(u"ShowMax", true);
    List()->SetBool(u"DirectionV", true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    ASSERT_TRUE(op->HasExtremes());
    EXPECT_NEAR(op->GetMinValue(), 3.0, 1e-6);
    EXPECT_NEAR(op->GetMaxValue(), 3.0, 1e-6);
    EXPECT_NEAR(op->GetMinPoint()[2], 0.0, 1e-9);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Min: 3.0000", "Max: 3.0000"}));
    HevKrAnalysisResultCurve* result = Result(0);
    ASSERT_NE(result, nullptr);
    HevKrAnalysisResultCurve::TopObjectList bases, tips;
    ASSERT_TRUE(result->GetGraph(bases, tips));
    EXPECT_EQ(bases.size(), tips.size());
    EXPECT_FALSE(bases.empty());
    EXPECT_TRUE(result->GetFirstDisplayFlag());  // a surface input keeps its base curves drawn
}

TEST_F(DeviationOperatorTest, StoredCountsOutsideTheDialogsRangeAreBroughtIntoItAndSaid) {
    // 1e8 graphs of 1e8 points as a file may hold them: the dialog's 100,
    // kept in the list, and a line on the command line for each.
    const orvane_test::EnglishTexts english;
    zh::App::ClearPrintedTexts();
    Set(u"Input", {AddPlate(0.0)});
    Set(u"Reference", {AddPlate(3.0, -5, 5, -5, 5)});
    List()->SetBool(u"DirectionV", true);
    List()->SetInt(u"NumberPoints", 100000000);
    List()->SetInt(u"NumberGraphs", 100000000);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 100);
    EXPECT_EQ(List()->GetInt(u"NumberGraphs"), 100);
    EXPECT_NEAR(op->GetMinValue(), 3.0, 1e-6);
    int told = 0;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        told += text.find(u"Deviation analysis") != std::u16string::npos && text.find(u"100000000") != std::u16string::npos;
    }
    EXPECT_EQ(told, 2);
}

// The true minimum between two curves lies between the graph samples: the
// label sits on the input at the closest point with the exact distance.
TEST_F(DeviationOperatorTest, CurveAgainstCurveShowsTheTrueClosestPoint) {
    Set(u"Input", {AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))});
    Set(u"Reference", {AddParabola()});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    ASSERT_TRUE(op->HasExtremes());
    // No sample falls on x = 2.7; the minimum is the true one all the same,
    // shown or not.
    EXPECT_NEAR(op->GetMinValue(), 2.0, 1e-6);
    EXPECT_TRUE(op->GetLabels().empty());

    List()->SetBool(u"ShowMin", true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_TRUE(op->HasExtremes());
    EXPECT_NEAR(op->GetMinValue(), 2.0, 1e-6);
    EXPECT_LT(op->GetMinPoint().DistanceTo(Krx3DPoint(2.7, 0, 0)), 1e-4);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Min: 2.0000"}));
    // Teeth along a curve hide the curve under them; a curve reference
    // shows the tip polyline only when the teeth are scaled.
    HevKrAnalysisResultCurve* result = Result(0);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->GetFirstDisplayFlag());
    EXPECT_FALSE(result->GetSecondDisplayFlag());
    List()->SetDouble(u"ScalingFactor", 2.5);
    op->UpdateDisplay();
    EXPECT_TRUE(result->GetSecondDisplayFlag());
    EXPECT_DOUBLE_EQ(result->GetGraphScale(), 2.5);
}

// A curve crossing a plate: the minimum is 0 at the crossing, whichever of
// the two is the input. The line runs from (-1.5, 0, -1) to (1.5, 0, 2.5)
// and meets z = 0 at x = -1.5 + 3 / 3.5.
TEST_F(DeviationOperatorTest, ACurvePiercingASurfaceHasItsMinimumAtTheCrossing) {
    const Krx3DPoint crossing(-1.5 + 3.0 / 3.5, 0, 0);
    struct Case {
        const char* name;
        bool curveIsInput;
    };
    for (const Case& c : {Case{"curve against surface", true}, Case{"surface against curve", false}}) {
        SCOPED_TRACE(c.name);
        const CRhinoObject* line = AddLine(ON_3dPoint(-1.5, 0, -1), ON_3dPoint(1.5, 0, 2.5));
        const CRhinoObject* plate = AddPlate(0.0);
        Set(u"Input", {c.curveIsInput ? line : plate});
        Set(u"Reference", {c.curveIsInput ? plate : line});
        List()->SetBool(u"ShowMin", true);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), 1u);
        ASSERT_TRUE(op->HasExtremes());
        EXPECT_EQ(op->GetMinValue(), 0.0);
        EXPECT_LT(op->GetMinPoint().DistanceTo(crossing), 1e-6);
        ASSERT_FALSE(op->GetLabels().empty());
        EXPECT_EQ(Labels().front(), "Min: 0.0000");
    }
}

TEST_F(DeviationOperatorTest, PairsFollowTheFirstInputAndEveryReference) {
    const CRhinoObject* first = AddPlate(0.0);
    const CRhinoObject* second = AddPlate(-4.0);
    const std::vector<const CRhinoObject*> references = {AddPlate(1.0, -3, 3, -3, 3), AddPlate(2.0, -3, 3, -3, 3),
                                                         AddPlate(3.0, -3, 3, -3, 3)};
    struct Case {
        const char* name;
        std::vector<const CRhinoObject*> inputs;
        std::vector<const CRhinoObject*> references;
        bool directionU, directionV;
        std::vector<double> distances;  // of each result's pair, in order
    };
    const std::vector<Case> cases = {
        {"three references, three results", {first}, references, true, false, {1, 2, 3}},
        {"a second input is ignored", {first, second}, {references[0]}, true, false, {1}},
        {"both directions off give nothing", {first}, references, false, false, {}},
        {"only V", {first}, {references[1]}, false, true, {2}},
        {"no input", {}, references, true, false, {}},
        {"no reference", {first}, {}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"Input", c.inputs);
        Set(u"Reference", c.references);
        List()->SetBool(u"DirectionU", c.directionU);
        List()->SetBool(u"DirectionV", c.directionV);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), c.distances.size());
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            HevKrAnalysisResultCurve* result = Result(i);
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(result->GetObject()->IsSameObject(HevKrFeatureInfo::FromObject(first).Get()));
            EXPECT_TRUE(
                result->GetSecondObject()->IsSameObject(HevKrFeatureInfo::FromObject(c.references[i]).Get()));
            // Each pair's maximum is its plates' distance.
            double maxValue = 0.0;
            Krx3DPoint at;
            ASSERT_TRUE(result->GetSecondMark(maxValue, at));
            EXPECT_NEAR(maxValue, c.distances[i], 1e-6);
        }
        EXPECT_EQ(op->HasExtremes(), !c.distances.empty());
    }
}

// An octant of the sphere of radius 40 about the origin (a rational
// biquadratic face) against a triangulated sphere of radius 40.5 about the
// same centre: the "Max: " label is the largest brute-force mesh distance
// along the face normal over the samples, 0.5 less at most the chord sag.
TEST_F(DeviationOperatorTest, SphereFaceAgainstTriangulatedSphereGivesTheBruteForceMaximum) {
    const double pi = 3.14159265358979323846, r = 40.0, w = std::sqrt(0.5);
    ON_NurbsSurface* octant = new ON_NurbsSurface(3, true, 3, 3, 3, 3);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 4; ++k) octant->SetKnot(dir, k, k < 2 ? 0.0 : 1.0);
    const double profile[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};  // (radius, z, weight)
    const double turn[3][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}};     // (x, y, weight)
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double weight = profile[i][2] * turn[j][2];
            octant->SetCV(i, j, ON_4dPoint(weight * profile[i][0] * turn[j][0], weight * profile[i][0] * turn[j][1],
                                           weight * profile[i][1], weight));
        }
    }
    ON_Surface* handed = octant;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(handed));
    ASSERT_TRUE(brep);
    const CRhinoObject* face = Doc()->AddBrepObject(*brep);
    std::unique_ptr<KrxSTLModel> model(MeshBruteForce::Sphere(40.5, 90, 45));
    ON_Mesh mesh;
    for (const KrxSTLVertex& v : model->GetVertices()) {
        mesh.SetVertex(mesh.VertexCount(), ON_3fPoint(v.position[0], v.position[1], v.position[2]));
    }
    for (const KrxSTLFace& f : model->GetFaces()) {
        mesh.SetTriangle(mesh.FaceCount(), f.vertices[0], f.vertices[1], f.vertices[2]);
    }
    Set(u"Input", {face});
    Set(u"Reference", {Doc()->AddMeshObject(mesh)});
    List()->SetBool(u"ShowMax", true);
    // "NormalDirection" on: each sample measured along the face's normal,
    // here the radial line; off: to the mesh's closest point.
    for (bool alongNormal : {true, false}) {
        SCOPED_TRACE(alongNormal ? "along the normal" : "closest point");
        List()->SetBool(u"NormalDirection", alongNormal);
        std::vector<Krx3DPoint> samples, feet;
        RunForSamplesAndFeet(samples, feet);
        ASSERT_FALSE(samples.empty());
        double largest = -1.0;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const Krx3DPoint& p = samples[k];
            ASSERT_NEAR((p - Krx3DPoint()).Length(), 40.0, 1e-6);  // on the sphere face
            Krx3DPoint hit;
            const double expected = alongNormal
                                        ? MeshBruteForce::LineHit(*model, p, (p - Krx3DPoint()) * (1.0 / 40.0), hit, 1e-9)
                                        : MeshBruteForce::Nearest(*model, p, hit);
            ASSERT_GT(expected, 0.0);
            EXPECT_NEAR(p.DistanceTo(feet[k]), expected, 1e-5) << k;
            largest = std::max(largest, expected);
        }
        ASSERT_TRUE(op->HasExtremes());
        EXPECT_NEAR(op->GetMaxValue(), largest, 2e-5);
        const double sag = 40.5 * (1.0 - std::cos(pi / 45.0));
        EXPECT_LT(op->GetMaxValue(), 0.5 + 1e-5);
        EXPECT_GT(op->GetMaxValue(), 0.5 - sag - 1e-5);
        EXPECT_EQ(Labels(), (std::vector<std::string>{"Max: " + std::string(HevKrFormatC("%6.4f", largest))}));
    }
}

// The least distance between two kernel surfaces by brute force: a grid over
// the first, each point's nearest distance to the second (a grid refined by
// a compass search), and the best grid point refined by a compass search of
// its own.
double DeviationBruteLeast(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    double ra[4], rb[4];
    a.GetDomain(ra[0], ra[1], ra[2], ra[3]);
    b.GetDomain(rb[0], rb[1], rb[2], rb[3]);
    auto at = [&](double u, double v) {
        const double uv[2] = {std::clamp(u, ra[0], ra[1]), std::clamp(v, ra[2], ra[3])};
        Krx3DPoint p;
        a.EvaluatePointTo(uv, p);
        const double P[3] = {p[0], p[1], p[2]};
        return KrxSurfaceBruteForce::NearestDistance(b, P, rb, nullptr, 24);
    };
    const int n = 20;
    double best = 1e300, bu = 0, bv = 0;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double u = ra[0] + (ra[1] - ra[0]) * i / n, v = ra[2] + (ra[3] - ra[2]) * j / n;
            const double d = at(u, v);
            if (d < best) {
                best = d;
                bu = u;
                bv = v;
            }
        }
    }
    double step = (ra[1] - ra[0]) / n;
    while (step > 1e-7 * (ra[1] - ra[0])) {
        bool moved = false;
        for (int k = 0; k < 8; ++k) {
            const double du = step * std::cos(k * 0.7853981633974483), dv = step * std::sin(k * 0.7853981633974483);
            const double d = at(bu + du, bv + dv);
            if (d < best) {
                best = d;
                bu = std::clamp(bu + du, ra[0], ra[1]);
                bv = std::clamp(bv + dv, ra[2], ra[3]);
                moved = true;
            }
        }
        if (!moved) step *= 0.5;
    }
    return best;
}

// A one-face brep of the kernel surface, added to the document.
const CRhinoObject* DeviationAddSurface(CRhinoDoc& doc, const HevKrRefPtr<KrxNurbsDiPar>& s) {
    const GeometryRef<ON_NurbsSurface> on = DiParToONNurbsSurface(s.Get());
    ON_Brep brep;
    if (on.IsEmpty() || !brep.NewFace(*on.object)) return nullptr;
    return doc.AddBrepObject(brep);
}

// The plane z = height over [x0, x1] x [y0, y1] as a kernel surface.
HevKrRefPtr<KrxNurbsDiPar> DeviationPlane(double height, double x0, double x1, double y0, double y1) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) net.insert(net.end(), {i == 0 ? x0 : x1, j == 0 ? y0 : y1, height});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

// The highest point of the bump plate, by a dense search refined by a
// compass search.
double DeviationPlateTop(const KrxNurbsDiPar& plate) {
    double best = -1e300, bu = 0.0, bv = 0.0;
    auto z = [&](double u, double v) {
        const double uv[2] = {std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0)};
        Krx3DPoint p;
        plate.EvaluatePointTo(uv, p);
        return p[2];
    };
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            if (z(i / 200.0, j / 200.0) > best) {
                best = z(i / 200.0, j / 200.0);
                bu = i / 200.0;
                bv = j / 200.0;
            }
        }
    }
    for (double step = 0.005; step > 1e-12; step *= 0.5) {
        for (bool moved = true; moved;) {
            moved = false;
            for (int k = 0; k < 8; ++k) {
                const double u = bu + step * std::cos(k * 0.7853981633974483), v = bv + step * std::sin(k * 0.7853981633974483);
                if (z(u, v) > best) {
                    best = z(u, v);
                    bu = u;
                    bv = v;
                    moved = true;
                }
            }
        }
    }
    return best;
}

TEST_F(DeviationOperatorTest, TheMinimumOfTwoSurfacesIsTheirLeastDistance) {
    // Crossing (the hood and the side panel), touching (a plane on the bump
    // plate's top), parallel (two plates 1 apart) and apart (a plane 8 high
    // over the bump plate): "Min" is the least distance between the two,
    // against a dense search with local refinement; where they cross, 0.
    const HevKrRefPtr<KrxNurbsDiPar> plate = OrvaneCurvedPatches::BumpPlate();
    const double top = DeviationPlateTop(*plate);
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> input, reference;
        bool crossing;
    };
    const Case cases[] = {
        {"crossing", OrvaneCurvedPatches::Hood(), OrvaneCurvedPatches::Side(), true},
        {"touching", DeviationPlane(top, 20, 90, 10, 70), plate, false},
        {"parallel", DeviationPlane(1.0, 0, 100, 0, 100), DeviationPlane(0.0, -10, 110, -10, 110), false},
        {"apart", DeviationPlane(8.0, 0, 100, 0, 100), plate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"Input", {DeviationAddSurface(*Doc(), c.input)});
        Set(u"Reference", {DeviationAddSurface(*Doc(), c.reference)});
        List()->SetBool(u"ShowMin", true);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_TRUE(op->HasExtremes());
        const double brute = DeviationBruteLeast(*c.input, *c.reference);
        if (c.crossing) {
            EXPECT_EQ(op->GetMinValue(), 0.0);
            EXPECT_LT(brute, 0.05);
            // The point lies on both.
            const Krx3DPoint at = op->GetMinPoint();
            const double P[3] = {at[0], at[1], at[2]};
            for (const auto& s : {c.input, c.reference}) {
                double rect[4];
                s->GetDomain(rect[0], rect[1], rect[2], rect[3]);
                EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*s, P, rect), 2e-3);
            }
        } else {
            EXPECT_NEAR(op->GetMinValue(), brute, 1e-6 + 1e-6 * brute);
        }
        EXPECT_EQ(Labels().front(), "Min: " + std::string(HevKrFormatC("%6.4f", op->GetMinValue())));
    }
}

TEST_F(DeviationOperatorTest, FacesAreMeasuredToTheClosestPointOrAlongTheirNormalAsAsked) {
    // The plane z = 8 over the bump plate: off, each sample's distance is
    // the least one from it to the plate (brute force); on, the foot lies
    // on the vertical through the sample (the plane's normal).
    const HevKrRefPtr<KrxNurbsDiPar> plate = OrvaneCurvedPatches::BumpPlate();
    Set(u"Input", {DeviationAddSurface(*Doc(), DeviationPlane(8.0, 0, 100, 0, 100))});
    Set(u"Reference", {DeviationAddSurface(*Doc(), plate)});
    double rect[4];
    plate->GetDomain(rect[0], rect[1], rect[2], rect[3]);
    for (bool alongNormal : {false, true}) {
        SCOPED_TRACE(alongNormal ? "along the normal" : "closest point");
        List()->SetBool(u"NormalDirection", alongNormal);
        std::vector<Krx3DPoint> samples, feet;
        RunForSamplesAndFeet(samples, feet);
        ASSERT_EQ(samples.size(), 100u);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const double P[3] = {samples[k][0], samples[k][1], samples[k][2]};
            const double F[3] = {feet[k][0], feet[k][1], feet[k][2]};
            EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*plate, F, rect), 1e-6) << k;  // on the plate
            if (alongNormal) {
                EXPECT_NEAR(F[0], P[0], 1e-6) << k;
                EXPECT_NEAR(F[1], P[1], 1e-6) << k;
            } else {
                EXPECT_NEAR(samples[k].DistanceTo(feet[k]), KrxSurfaceBruteForce::NearestDistance(*plate, P, rect),
                            1e-6) << k;
            }
        }
    }
}

TEST_F(DeviationOperatorTest, ADeviationWithoutAHitSaysSoAndShowsNothing) {
    // A plane beside the plate, measured along its normal: no vertical meets
    // the plate. No result, no label, one line on the command line, the
    // model as it was.
    SetNlsFolder(orvane_test::NlsFolder() / "english");
    Set(u"Input", {DeviationAddSurface(*Doc(), DeviationPlane(8.0, 200, 300, 0, 100))});
    Set(u"Reference", {DeviationAddSurface(*Doc(), OrvaneCurvedPatches::BumpPlate())});
    List()->SetBool(u"NormalDirection", true);
    List()->SetBool(u"ShowMin", true);
    List()->SetBool(u"ShowMax", true);
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
    zh::App::ClearPrintedTexts();
    for (int run = 0; run < 2; ++run) ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_FALSE(op->HasExtremes());
    EXPECT_TRUE(Labels().empty());
    HevKrWString said;
    FormatNlsText(HevKrString("ZorDeviationDlgWnd"), HevKrString("NothingMeasured"), nullptr, 0, said);
    ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
    EXPECT_EQ(zh::App::PrintedTexts()[0], std::u16string(said.GetData()) + u"\n");
    EXPECT_NE(DeviationText(HevKrString(said)).find("Nothing was measured"), std::string::npos);
    EXPECT_EQ(orvane_test::ObjectBytes(*Doc()), before);
    // Off, the closest points are measured.
    List()->SetBool(u"NormalDirection", false);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetResults().size(), 1u);
}

TEST_F(DeviationOperatorTest, AcceptsTheItemsOfBothListsAndKeepsHiddenOnesShownWhileOneIsVisible) {
    const CRhinoObject* input = AddPlate(0.0);
    const CRhinoObject* reference = AddPlate(1.0);
    const CRhinoObject* other = AddPlate(5.0);
    Set(u"Input", {input});
    Set(u"Reference", {reference});
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(input).Get()));
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(reference).Get()));
    EXPECT_FALSE(op->AcceptsObject(HevKrFeatureInfo::FromObject(other).Get()));
    EXPECT_FALSE(op->AcceptsObject(nullptr));
    EXPECT_TRUE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(other).Get(), true));
    EXPECT_TRUE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(input).Get(), false));
    EXPECT_FALSE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(other).Get(), false));

    // A pair with one hidden object is measured; with both hidden it is not,
    // and a hidden item's result is no longer kept shown.
    const CRhinoObject* hiddenInput = AddPlate(0.0, -2, 2, -1, 1, false);
    const CRhinoObject* hiddenReference = AddPlate(1.0, -3, 3, -3, 3, false);
    Set(u"Input", {hiddenInput});
    Set(u"Reference", {reference});
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetResults().size(), 1u);
    Set(u"Reference", {hiddenReference});
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_FALSE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(hiddenInput).Get(), false));
}

// Bad values give no result or the builder's own counts, never a crash, and
// a reference deleted from the document takes its result with it.
TEST_F(DeviationOperatorTest, BadValuesAndADeletedReferenceGiveNoResultAndNoCrash) {
    const CRhinoObject* input = AddPlate(0.0);
    const CRhinoObject* reference = AddPlate(1.0, -3, 3, -3, 3);
    Set(u"Input", {input});
    Set(u"Reference", {reference});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    List()->SetInt(u"NumberPoints", 0);
    List()->SetInt(u"NumberGraphs", -3);
    List()->SetDouble(u"ScalingFactor", nan);
    List()->SetBool(u"ShowMin", true);
    List()->SetBool(u"ShowMax", true);
    EXPECT_EQ(op->Execute(0), 0);
    for (const HevKrRefPtr<HevKrAnalysisResult>& result : op->GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        ASSERT_NE(curve, nullptr);
        EXPECT_FALSE(std::isnan(curve->GetGraphScale()));
    }
    List()->SetInt(u"NumberPoints", 10);
    List()->SetInt(u"NumberGraphs", 10);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(reference)));
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_FALSE(op->HasExtremes());
    EXPECT_TRUE(op->GetLabels().empty());
    // A hidden analysis clears its results and answers non-zero.
    op->SetVisible(false);
    EXPECT_NE(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
}

class DeviationColorListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(DeviationColorListener, HevKrEventSubscriber)
    void On(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Off "IndColor" the results and "DeviationColor" follow the global
// deviation colour, and its changes reach the definition; on, the list's
// own colour stays and draws.
TEST_F(DeviationOperatorTest, ColoursFollowTheGlobalDeviationColourUnlessIndividual) {
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorDeviation"));
    ASSERT_TRUE(option);
    const std::vector<std::int32_t> saved = option->GetInts();
    auto fresh = HevKrMakeRef<RynDeviationOperator>();  // subscribes to the option it finds
    HevKrRefPtr<HevKrParList> list;
    fresh->CreateParameterList(list);
    fresh->SetParameterList(list);
    op = fresh;
    Set(u"Input", {AddPlate(0.0)});
    Set(u"Reference", {AddPlate(1.0, -3, 3, -3, 3)});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto listener = HevKrMakeRef<DeviationColorListener>();
    listener->Subscribe(op.Get(), HevKrAnalysisOperator::ColorChangeEvent(), &DeviationColorListener::On, 0);
    option->SetInts(std::vector<std::int32_t>{1, 2, 3});
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(List()->GetIntAt(u"DeviationColor", 0), 1);
    EXPECT_EQ(List()->GetIntAt(u"DeviationColor", 2), 3);
    HevKrColor color;
    ASSERT_TRUE(Result(0)->GetColor(color));
    EXPECT_EQ(color.GetRed(), 1);
    EXPECT_EQ(color.GetBlue(), 3);
    List()->SetBool(u"IndColor", true);
    List()->SetIntAt(u"DeviationColor", 0, 200);
    option->SetInts(std::vector<std::int32_t>{7, 8, 9});
    EXPECT_EQ(listener->count, 2);
    EXPECT_EQ(List()->GetIntAt(u"DeviationColor", 0), 200);
    ASSERT_TRUE(Result(0)->GetColor(color));
    EXPECT_EQ(color.GetRed(), 200);
    option->SetInts(saved);
    listener->UnsubscribeAll();
}

// A modified object takes its place in the pair; a pair that measures
// nothing empties the result but keeps it, with the new pair.
TEST_F(DeviationOperatorTest, UpdateResultMeasuresThePairWithTheModifiedObject) {
    const CRhinoObject* input = AddPlate(0.0);
    Set(u"Input", {input});
    Set(u"Reference", {AddPlate(1.0, -3, 3, -3, 3)});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    HevKrAnalysisResultCurve* result = Result(0);
    ASSERT_NE(result, nullptr);
    const CRhinoObject* moved = AddPlate(5.0, -3, 3, -3, 3);
    op->UpdateResult(result, HevKrFeatureInfo::FromObject(moved).Get(), true);
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_TRUE(result->GetSecondObject()->IsSameObject(HevKrFeatureInfo::FromObject(moved).Get()));
    EXPECT_TRUE(result->GetObject()->IsSameObject(HevKrFeatureInfo::FromObject(input).Get()));
    double value = 0.0;
    Krx3DPoint at;
    ASSERT_TRUE(result->GetSecondMark(value, at));
    EXPECT_NEAR(value, 5.0, 1e-6);
    ASSERT_TRUE(result->GetFirstMark(value, at));
    EXPECT_NEAR(value, 5.0, 1e-6);

    // Both directions off: nothing measured, the result stays empty.
    List()->SetBool(u"DirectionU", false);
    const CRhinoObject* other = AddPlate(-2.0);
    op->UpdateResult(result, HevKrFeatureInfo::FromObject(other).Get(), false);
    EXPECT_TRUE(result->GetTopObjectList().empty());
    EXPECT_FALSE(result->HasMarks());
    EXPECT_TRUE(result->GetObject()->IsSameObject(HevKrFeatureInfo::FromObject(other).Get()));
    EXPECT_TRUE(result->GetSecondObject()->IsSameObject(HevKrFeatureInfo::FromObject(moved).Get()));
    op->UpdateDisplay();
    EXPECT_FALSE(op->HasExtremes());
}

// Document changes reach the results: a replaced reference is measured
// again in its place, a deleted one takes its result and labels with it.
TEST_F(DeviationOperatorTest, ReplacedAndDeletedReferencesWhileShown) {
    const CRhinoObject* input = AddPlate(0.0);
    const CRhinoObject* near = AddPlate(1.0, -3, 3, -3, 3);
    const CRhinoObject* far = AddPlate(4.0, -3, 3, -3, 3);
    Set(u"Input", {input});
    Set(u"Reference", {near, far});
    List()->SetBool(u"ShowMax", true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 2u);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Max: 4.0000"}));

    const CRhinoObject* moved = AddPlate(6.0, -3, 3, -3, 3);
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModReplaced, HevKrFeatureInfo::FromObject(far),
                                               HevKrFeatureInfo::FromObject(moved))});
    ASSERT_EQ(op->GetResults().size(), 2u);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Max: 6.0000"}));

    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModDeleted, HevKrFeatureInfo::FromObject(moved), nullptr)});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Max: 1.0000"}));
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModDeleted, HevKrFeatureInfo::FromObject(near), nullptr)});
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(op->GetLabels().empty());
    EXPECT_FALSE(op->HasExtremes());
}

// A stored list that misses entries or holds one of another kind gives no
// result and no crash; the operator leaves the list as it found it.
TEST_F(DeviationOperatorTest, ListsMissingEntriesOrWithWrongKindsGiveNoResult) {
    const CRhinoObject* input = AddPlate(0.0);
    const CRhinoObject* reference = AddPlate(1.0, -3, 3, -3, 3);
    HevKrParFactory& factory = HevKrParFactory::Instance();
    struct Case {
        const char* name;
        bool inputIsBool;      // "Input" stored as a bool
        bool withDirections;   // "DirectionU" present
    };
    for (const Case& c : {Case{"input of another kind", true, true}, Case{"directions missing", false, false}}) {
        SCOPED_TRACE(c.name);
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrDeviation"));
        factory.AddFeatureVisible(list);
        if (c.inputIsBool) {
            factory.AddBoolParameter(list, u"Input", 1, true);
        } else {
            factory.AddFeatureInput(list, u"Input", 1, false, false, false, false);
        }
        factory.AddFeatureInput(list, u"Reference", 1, false, false, false, false);
        if (c.withDirections) factory.AddBoolParameter(list, u"DirectionU", 1, true);
        factory.AddDoubleParameter(list, u"ScalingFactor", 1, std::numeric_limits<double>::quiet_NaN());
        op->SetParameterList(list);
        if (!c.inputIsBool) Set(u"Input", {input});
        Set(u"Reference", {reference});
        const int children = list->GetChildCount();
        EXPECT_EQ(op->Execute(0), 0);
        EXPECT_TRUE(op->GetResults().empty());
        EXPECT_TRUE(op->GetLabels().empty());
        EXPECT_EQ(list->GetChildCount(), children);
    }
}

}  // namespace
