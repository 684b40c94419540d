// The reflection-line analysis on faces of known shape in the stand-in
// document. Each traced point is checked by the law of reflection, worked
// out here on the OpenCASCADE twin of the surface and not through the
// analysis's functional: the view ray from the eye, mirrored about the twin's
// normal, must meet the light plane on the light line the point belongs to,
// to within the tracing tolerance measured on the surface. On a plane mirror
// each traced line is straight. Also the template, the line count, a hidden
// analysis, the document curves on request, the names, the colours, the
// symmetry display and bad input.
#include "features/other/RynReflectionsOperator.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"

#include "analysis/display/HevKrDisplayManagerImpl.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/OrvaneReflectionLaw.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace reflections_op_test {

constexpr double kPi = 3.14159265358979323846;

using V3 = OrvaneReflectionLaw::V3;

std::string Narrow(const HevKrWString& text) { return std::string(HevKrString(text).GetData()); }

// The polyline points of one body.
std::vector<Krx3DPoint> BodyPoints(const HevKrTopObject* object) {
    std::vector<Krx3DPoint> out;
    auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (!body) return out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        std::vector<double> xyz;
        edge->GetPolylinePoints(xyz);
        for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) out.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    }
    return out;
}

// The polylines shown by the results, one per traced line.
std::vector<std::vector<Krx3DPoint>> ResultPolylines(const HevKrAnalysisOperator& op) {
    std::vector<std::vector<Krx3DPoint>> out;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            std::vector<Krx3DPoint> points = BodyPoints(object.Get());
            if (!points.empty()) out.push_back(points);
        }
    }
    return out;
}

int CountDocumentCurves() {
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    int n = 0;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) n += info.GetObjectType() == 1;
    return n;
}

using OrvaneReflectionLaw::CheckPoint;
using OrvaneReflectionLaw::Light;
using OrvaneReflectionLaw::PointCheck;

class ReflectionsOperatorTest : public StandInDocumentTest {
protected:
    HevKrRefPtr<RynReflectionsOperator> Make() {
        auto op = HevKrMakeRef<RynReflectionsOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        EXPECT_TRUE(list);
        op->SetParameterList(list);
        return op;
    }
    CRhinoObject* Add(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        std::unique_ptr<ON_Brep> brep(OrvaneCurvedPatches::Brep(surfaces));
        return brep ? Doc()->AddBrepObject(*brep) : nullptr;
    }
    static void SetInput(HevKrParList* list, const std::vector<const CRhinoObject*>& objects) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(HevKrWString(u"Input"), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) infos.push_back(HevKrFeatureInfo::FromObject(object));
        input->SetFeatureInfos(infos);
    }
    // Writes the light into the list: the plane by its normal, X direction
    // and origin, the eye, the count and the spacing.
    static void SetLight(HevKrParList* list, const Light& light, double tolerance) {
        KrxMatPlane plane;
        plane.SetOrigin(Krx3DPoint(light.origin.X(), light.origin.Y(), light.origin.Z()));
        const V3 y = light.Y();
        plane.SetAxes(Krx3DVector(light.x.X(), light.x.Y(), light.x.Z()), Krx3DVector(y.X(), y.Y(), y.Z()));
        HevKrParValueAccess(list, HevKrWString(u"LightPlane")).SetPlane(plane);
        list->SetDouble(u"EyeX", light.eye.X());
        list->SetDouble(u"EyeY", light.eye.Y());
        list->SetDouble(u"EyeZ", light.eye.Z());
        list->SetInt(u"Number", light.number);
        list->SetDouble(u"Distance", light.distance);
        list->SetDouble(u"Tolerance", tolerance);
    }
    // Checks every traced point of the results against the law of
    // reflection on the twins (each point on the twin it lies on); returns
    // the lines met, by index.
    static std::vector<int> ExpectLawOfReflection(const HevKrAnalysisOperator& op,
                                                  const std::vector<Handle(Geom_BSplineSurface)>& twins,
                                                  const Light& light, double tolerance) {
        std::vector<int> linesMet(static_cast<std::size_t>(std::max(light.number, 1)), 0);
        std::size_t checked = 0;
        for (const std::vector<Krx3DPoint>& polyline : ResultPolylines(op)) {
            for (const Krx3DPoint& point : polyline) {
                PointCheck check;
                for (const Handle(Geom_BSplineSurface)& twin : twins) {
                    check = CheckPoint(twin, light, point, tolerance);
                    if (check.onSurface) break;
                }
                const std::string where = "at " + std::to_string(point[0]) + ", " + std::to_string(point[1]) +
                                          ", " + std::to_string(point[2]);
                EXPECT_TRUE(check.onSurface) << where << ": " << check.surfaceGap << " off the surface";
                if (!check.onSurface) continue;
                EXPECT_TRUE(check.hits || check.atCut)
                    << where << ": the mirrored ray runs away from the light plane (" << check.rayParameter << ") "
                    << check.surfaceDistance;
                if (!check.hits) continue;
                EXPECT_GE(check.line, 0) << where << ": no light line of the analysis there";
                if (check.line < 0) continue;
                EXPECT_LE(check.surfaceDistance, tolerance) << where << " line " << check.line << " t " << check.rayParameter;
                ++linesMet[static_cast<std::size_t>(check.line)];
                ++checked;
            }
        }
        EXPECT_GT(checked, 0u);
        return linesMet;
    }
};

TEST_F(ReflectionsOperatorTest, TemplateHoldsTheTableInOrder) {
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    EXPECT_EQ(Narrow(op->GetFeatureType()), "HevKrReflections");
    EXPECT_EQ(Narrow(op->GetColorParameterName()), "DisplayColor");
    EXPECT_EQ(op->GetObjectKind(), 2);
    EXPECT_TRUE(list->GetBool(u"FeatureVisible"));
    EXPECT_EQ(list->GetInt(u"PlaneType"), 3);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"EyeX"), -1000.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"EyeY"), -1000.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"EyeZ"), 1750.0);
    EXPECT_EQ(list->GetInt(u"Number"), 1);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Distance"), 100.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Tolerance"), 0.01);
    EXPECT_FALSE(list->GetBool(u"IndColor"));
    EXPECT_EQ(list->GetIntAt(u"IndividualColor", 1), 128);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    HevKrParValueAccess plane(list, HevKrWString(u"LightPlane"));
    ASSERT_TRUE(plane.IsValid());
    plane.Refresh();
    const double expected[9] = {0, 0, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(plane.GetCached(i), expected[i]) << i;
    // Every entry is stored except the trigger.
    const char* order[] = {"Input",     "LightPlane", "PlaneType",    "EyeX",            "EyeY",
                           "EyeZ",      "Number",     "Distance",     "Tolerance",       "IndColor",
                           "DisplayColor", "IndividualColor", "RunCreateCurves"};
    int at = -1;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        if (list->GetChildAt(i) && Narrow(list->GetChildAt(i)->GetName()) == "Input") at = i;
    }
    ASSERT_GE(at, 0);
    for (const char* name : order) {
        ASSERT_LT(at, list->GetChildCount());
        const HevKrParBase* entry = list->GetChildAt(at++);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Narrow(entry->GetName()), name);
        EXPECT_EQ(entry->GetPersistMode(), std::string(name) == "RunCreateCurves" ? 0 : 1) << name;
    }
}

// A sphere patch seen from an eye in front of it and a bicubic that bends
// up towards its border, with five light lines: every traced point obeys the
// law of reflection on the twin, and each line the set-up can show appears.
TEST_F(ReflectionsOperatorTest, EveryTracedPointMirrorsTheEyeOntoItsLightLine) {
    const double centre[3] = {0.0, 0.0, 0.0};
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        Light light;
        double tolerance;
        std::vector<int> shownLines;
    } cases[] = {
        {"sphere, vertical lines behind the eye",
         OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0),
         {gp_Pnt(300, 60, 0), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(200, 30, 20), 5, 30.0},
         0.01,
         {0, 1, 2, 3, 4}},
        {"sphere, fine tolerance, tilted plane",
         OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0),
         {gp_Pnt(250, -40, 100), V3(0.8, 0, 0.6), V3(0, 1, 0), gp_Pnt(150, -10, 60), 5, 25.0},
         0.001,
         {}},
        {"bicubic, lines overhead",
         OrvaneCurvedPatches::FlatMiddleBicubic(100.0, 25.0),
         {gp_Pnt(0, -60, 300), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(20, -150, 200), 5, 30.0},
         0.01,
         {}},
        {"bicubic with a steep ring, lines overhead",
         OrvaneCurvedPatches::FlatMiddleBicubic(60.0, 10.0),
         {gp_Pnt(0, -60, 300), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(20, -150, 200), 5, 30.0},
         0.01,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRhinoObject* object = Add({c.surface});
        ASSERT_NE(object, nullptr);
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {object});
        SetLight(op->GetParameterList(), c.light, c.tolerance);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), 1u);
        EXPECT_EQ(ResultPolylines(*op).size(), op->GetTraceCurves().size());
        const std::vector<int> met =
            ExpectLawOfReflection(*op, {OrvaneOcctTwins::SurfaceTwin(*c.surface)}, c.light, c.tolerance);
        for (int line : c.shownLines) EXPECT_GT(met[static_cast<std::size_t>(line)], 0) << "line " << line;
    }
}

// On a plane mirror the image of a straight line is straight: each traced
// line is, within the tolerance, the chord between its ends, and lies where
// the mirrored eye sees its light line.
TEST_F(ReflectionsOperatorTest, OnAPlaneMirrorEachLineIsStraight) {
    CRhinoObject* mirror = Add({OrvaneCurvedPatches::Square(50.0)});
    ASSERT_NE(mirror, nullptr);
    const Light light{gp_Pnt(0, -20, 500), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(5, 3, 400), 3, 20.0};
    const double tolerance = 0.01;
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    SetInput(op->GetParameterList(), {mirror});
    SetLight(op->GetParameterList(), light, tolerance);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<std::vector<Krx3DPoint>> lines = ResultPolylines(*op);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<double> ys;
    for (const std::vector<Krx3DPoint>& line : lines) {
        ASSERT_GE(line.size(), 2u);
        const Krx3DPoint& a = line.front();
        const Krx3DPoint& b = line.back();
        const Krx3DVector chord = b - a;
        // Across the whole mirror.
        EXPECT_GT(chord.Length(), 99.0);
        for (const Krx3DPoint& p : line) {
            EXPECT_NEAR(p[2], 0.0, 1e-9);
            EXPECT_LE((p - a).Cross(chord).Length() / chord.Length(), tolerance);
        }
        ys.push_back(a[1]);
    }
    // The mirror image of the eye, (5, 3, -400), sees the plane z = 500
    // through the mirror at 400 / 900 of the way: light line y = -20, 0, 20
    // shows at y = 3 + (y - 3) * 4 / 9, parallel to X.
    std::sort(ys.begin(), ys.end());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ys[static_cast<std::size_t>(i)], 3.0 + (-20.0 + 20.0 * i - 3.0) * 4.0 / 9.0, tolerance) << i;
    }
    ExpectLawOfReflection(*op, {OrvaneOcctTwins::SurfaceTwin(*OrvaneCurvedPatches::Square(50.0))}, light, tolerance);
}

// The "Top" preset over the bump plate: the plane z = 2000 with X (1, 0, 0)
// and Y (0, -1, 0), the eye at (0, -1200, 500), five lines 100 apart at
// y = 0 to -400. The plate, about level at y 0 to 100, mirrors that eye to
// y = 5 y + 4800 on the plane: no line falls on it, and the command line
// says where it reflects the eye instead, once. With the eye at (50, 112.5,
// 500) the five lines show on the plate's flat part at y = 90, 70, 50, 30
// and 10, where the mirrored eye (50, 112.5, -500) puts them, and the command
// line has nothing to say. A light plane beneath the plate is reflected by
// none of its points.
TEST_F(ReflectionsOperatorTest, WithNoLineOnTheSurfacesTheCommandLineSaysWhereTheyReflectTheEye) {
    SetNlsFolder(orvane_test::NlsFolder() / "english");
    CRhinoObject* plate = Add({OrvaneCurvedPatches::BumpPlate()});
    ASSERT_NE(plate, nullptr);
    const double tolerance = 0.01;
    const auto said = [] {
        std::vector<std::string> out;
        for (const std::u16string& line : zh::App::PrintedTexts()) {
            out.push_back(std::string(HevKrString(HevKrWString(line.c_str())).GetData()));
        }
        return out;
    };
    {
        const Light top{gp_Pnt(0, 0, 2000), V3(0, 0, -1), V3(1, 0, 0), gp_Pnt(0, -1200, 500), 5, 100.0};
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {plate});
        SetLight(op->GetParameterList(), top, tolerance);
        const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
        zh::App::ClearPrintedTexts();
        for (int run = 0; run < 2; ++run) ASSERT_EQ(op->Execute(0), 0);
        EXPECT_TRUE(ResultPolylines(*op).empty());
        const std::vector<std::string> lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("No reflection line falls on the surfaces.", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("its lines lie between (0.0, 0.0, 2000.0) and (0.0, -400.0, 2000.0)"),
                  std::string::npos)
            << lines[0];
        // The point named lies on the plane, where the plate's level part
        // reflects the eye: y from 4800 to 5300.
        const std::size_t open = lines[0].find("around (") + 8;
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(lines[0].c_str() + open, "%lf, %lf, %lf", &x, &y, &z), 3) << lines[0];
        EXPECT_NEAR(z, 2000.0, 1e-6);
        EXPECT_GT(y, 4800.0);
        EXPECT_LT(y, 5400.0);
        EXPECT_EQ(orvane_test::ObjectBytes(*Doc()), before);
    }
    {
        const Light eye{gp_Pnt(0, 0, 2000), V3(0, 0, -1), V3(1, 0, 0), gp_Pnt(50, 112.5, 500), 5, 100.0};
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {plate});
        SetLight(op->GetParameterList(), eye, tolerance);
        zh::App::ClearPrintedTexts();
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_TRUE(said().empty());
        const std::vector<std::vector<Krx3DPoint>> lines = ResultPolylines(*op);
        std::vector<int> seen(5, 0);
        for (const std::vector<Krx3DPoint>& line : lines) {
            for (const Krx3DPoint& p : line) {
                // The part far from the bump is level to within a slope of
                // a few thousandths (the net's ripples), which moves a line
                // by up to half a unit from where a level plane puts it; the
                // law of reflection below holds everywhere to the tolerance.
                if (p[0] > 10.0) continue;
                const int k = static_cast<int>(std::lround((90.0 - p[1]) / 20.0));
                ASSERT_TRUE(k >= 0 && k < 5) << p[1];
                EXPECT_NEAR(p[1], 90.0 - 20.0 * k, 0.5) << p[0];
                ++seen[static_cast<std::size_t>(k)];
            }
        }
        for (int k = 0; k < 5; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
        ExpectLawOfReflection(*op, {OrvaneOcctTwins::SurfaceTwin(*OrvaneCurvedPatches::BumpPlate())}, eye, tolerance);
    }
    {
        const Light beneath{gp_Pnt(0, 0, -100), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(50, 50, 500), 5, 100.0};
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {plate});
        SetLight(op->GetParameterList(), beneath, tolerance);
        zh::App::ClearPrintedTexts();
        ASSERT_EQ(op->Execute(0), 0);
        const std::vector<std::string> lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("they reflect no point of the light plane"), std::string::npos) << lines[0];
    }
}

// "Number" 1, 0 and below all trace the line through the light plane's
// origin only; 3 adds lines on the +Y side.
TEST_F(ReflectionsOperatorTest, TheFirstLineIsAlwaysTracedAndTheCountAddsOnPlusY) {
    CRhinoObject* mirror = Add({OrvaneCurvedPatches::Square(50.0)});
    ASSERT_NE(mirror, nullptr);
    const auto run = [&](int number) {
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {mirror});
        SetLight(op->GetParameterList(), {gp_Pnt(0, 0, 500), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(0, 0, 400), number, 20.0},
                 0.01);
        EXPECT_EQ(op->Execute(0), 0);
        std::vector<double> ys;
        for (const std::vector<Krx3DPoint>& line : ResultPolylines(*op)) ys.push_back(line.front()[1]);
        return ys;
    };
    for (int number : {1, 0, -4}) {
        SCOPED_TRACE(number);
        const std::vector<double> ys = run(number);
        ASSERT_EQ(ys.size(), 1u);
        EXPECT_NEAR(ys[0], 0.0, 0.01);
    }
    std::vector<double> ys = run(3);
    ASSERT_EQ(ys.size(), 3u);
    std::sort(ys.begin(), ys.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ys[static_cast<std::size_t>(i)], 20.0 * i * 4.0 / 9.0, 0.01) << i;
    // A count no dialog gives (a damaged file's) traces the lines a thousand
    // would, instead of one run per line for ever.
    const std::vector<double> most = run(std::numeric_limits<int>::max());
    EXPECT_EQ(most.size(), run(1000).size());
    EXPECT_GE(most.size(), 3u);
}

// Hidden, the analysis answers 1, keeps no results and draws nothing; shown
// again it draws.
TEST_F(ReflectionsOperatorTest, AHiddenAnalysisDrawsNothing) {
    // The host drawing behind the operator's display manager.
    HevKrDisplayManager::SetImplMaker(&HevKrDisplayManagerImpl::Make);
    struct Restore {
        ~Restore() { HevKrDisplayManager::SetImplMaker(nullptr); }
    } restore;
    CRhinoObject* mirror = Add({OrvaneCurvedPatches::Square(50.0)});
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {mirror});
    SetLight(list, {gp_Pnt(0, 0, 500), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(0, 0, 400), 2, 20.0}, 0.01);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    const int shown = op->GetResults()[0]->GetDisplayId();
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(op->GetDisplayManager()->ContainsDisplayable(shown));
    list->SetBool(u"FeatureVisible", false);
    EXPECT_EQ(op->Execute(0), 1);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_FALSE(op->GetDisplayManager()->ContainsDisplayable(shown));
    list->SetBool(u"FeatureVisible", true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_TRUE(op->GetDisplayManager()->ContainsDisplayable(op->GetResults()[0]->GetDisplayId()));
}

// "RunCreateCurves" makes one document curve per traced line of the run,
// once: it reads false afterwards and the next run makes none.
TEST_F(ReflectionsOperatorTest, RunCreateCurvesMakesOneCurvePerLineOnce) {
    const double centre[3] = {0.0, 0.0, 0.0};
    CRhinoObject* sphere = Add({OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0)});
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {sphere});
    SetLight(list, {gp_Pnt(300, 60, 0), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(200, 30, 20), 3, 30.0}, 0.01);
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    const int lines = static_cast<int>(op->GetTraceCurves().size());
    EXPECT_GE(lines, 3);
    EXPECT_EQ(CountDocumentCurves(), lines);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(CountDocumentCurves(), lines);
}

// A replaced object: its result keeps its place and takes the lines of the
// replacing mirror (10 higher); a deleted one loses its result.
TEST_F(ReflectionsOperatorTest, ResultsFollowReplacedAndDeletedObjects) {
    CRhinoObject* low = Add({OrvaneCurvedPatches::Square(50.0)});
    CRhinoObject* high = Add({OrvaneCurvedPatches::Square(50.0, 10.0)});
    ASSERT_NE(high, nullptr);
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    SetInput(op->GetParameterList(), {low});
    SetLight(op->GetParameterList(), {gp_Pnt(0, 0, 500), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(0, 0, 400), 2, 20.0},
             0.01);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    const HevKrRefPtr<HevKrAnalysisResult> result = op->GetResults().front();
    op->ApplyChanges(0, {HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(low),
                                               HevKrFeatureInfo::FromObject(high))});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults().front().Get(), result.Get());
    EXPECT_EQ(result->GetObject()->GetObject(), high);
    const std::vector<std::vector<Krx3DPoint>> lines = ResultPolylines(*op);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::vector<Krx3DPoint>& line : lines) {
        for (const Krx3DPoint& p : line) EXPECT_NEAR(p[2], 10.0, 1e-9);
    }
    op->ApplyChanges(0, {HevKrModificationInfo(2, HevKrFeatureInfo::FromObject(high), nullptr)});
    EXPECT_TRUE(op->GetResults().empty());
}

TEST_F(ReflectionsOperatorTest, TheNameFollowsThePlaneType) {
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    const struct {
        int type;
        const char* name;
    } cases[] = {{0, "Front-Reflections"}, {1, "Side-Reflections"}, {2, "Top-Reflections"},
                 {3, "Plane-Reflections"}, {5, "Plane-Reflections"}, {-1, "Plane-Reflections"}};
    for (const auto& c : cases) {
        list->SetInt(u"PlaneType", c.type);
        EXPECT_EQ(Narrow(op->MakeAnalysisName(HevKrWString(u"Reflections"))), c.name) << c.type;
    }
}

// With "IndColor" off the lines take the global reflection colour, written
// into "DisplayColor", and follow its changes at once; on, "DisplayColor"
// stands and the sync leaves it.
TEST_F(ReflectionsOperatorTest, ColoursFollowTheGlobalOptionUnlessIndividual) {
    CRhinoObject* mirror = Add({OrvaneCurvedPatches::Square(50.0)});
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {mirror});
    SetLight(list, {gp_Pnt(0, 0, 500), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(0, 0, 400), 1, 20.0}, 0.01);
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    HevKrRefPtr<HevKrParUIValue> global = options->GetOption(HevKrWString(u"GlobalColorReflections"));
    ASSERT_TRUE(global);
    const std::vector<std::int32_t> saved = global->GetInts();
    global->SetInts(std::vector<std::int32_t>{10, 20, 30});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    HevKrColor shown;
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetRed(), 10);
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 2), 30);
    global->SetInts(std::vector<std::int32_t>{40, 50, 60});
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetBlue(), 60);
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 0), 40);
    list->SetBool(u"IndColor", true);
    list->SetIntAt(u"DisplayColor", 0, 200);
    op->SyncGlobalColor();
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 0), 200);
    op->UpdateDisplay();
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetRed(), 200);
    global->SetInts(saved);
}

// With the symmetry display on, the mirrored half is the body mirrored at
// the symmetry plane y = 0, traced for the same eye and light: every point
// of the shown lines obeys the law of reflection on the twin it lies on (the
// sphere at y = 50 or its mirror image at y = -50, made apart as the sphere
// about (0, -50, 0)), lines appear on the mirror image, and "RunCreateCurves"
// makes curves of the unmirrored lines only.
TEST_F(ReflectionsOperatorTest, SymmetryDisplayTracesTheMirroredHalfWithTheSameLight) {
    const double centre[3] = {0.0, 50.0, 0.0};
    const double mirrored[3] = {0.0, -50.0, 0.0};
    CRhinoObject* sphere = Add({OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0)});
    ASSERT_NE(sphere, nullptr);
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {sphere});
    const Light light{gp_Pnt(300, 120, 0), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(200, 10, 20), 9, 30.0};
    SetLight(list, light, 0.01);
    ASSERT_EQ(op->Execute(0), 0);
    const std::size_t plain = ResultPolylines(*op).size();
    const std::size_t traced = op->GetTraceCurves().size();
    ASSERT_GT(plain, 0u);
    KrxMatPlane plane;
    plane.SetOrigin(Krx3DPoint(0, 0, 0));
    plane.SetNormal(Krx3DVector(0, 1, 0));
    op->SetSymmetryPlane(plane);
    op->SetSymmetryMode(1);
    const int curvesBefore = CountDocumentCurves();
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<std::vector<Krx3DPoint>> shown = ResultPolylines(*op);
    EXPECT_GT(shown.size(), plain);
    EXPECT_EQ(op->GetTraceCurves().size(), traced);
    EXPECT_EQ(CountDocumentCurves(), curvesBefore + static_cast<int>(traced));
    std::size_t onMirror = 0;
    for (std::size_t k = plain; k < shown.size(); ++k)
        for (const Krx3DPoint& p : shown[k]) onMirror += p[1] < 0.0 ? 1 : 0;
    EXPECT_GT(onMirror, 0u);
    ExpectLawOfReflection(*op,
                          {OrvaneOcctTwins::SurfaceTwin(*OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0)),
                           OrvaneOcctTwins::SurfaceTwin(*OrvaneCurvedPatches::SpherePatch(40.0, mirrored, kPi / 3.0, kPi / 3.0))},
                          light, 0.01);
}

// Several faces in one object, and two objects: one result per object, and
// the law holds on each face.
TEST_F(ReflectionsOperatorTest, EveryFaceOfEveryObjectIsTraced) {
    const double left[3] = {0.0, -60.0, 0.0};
    const double right[3] = {0.0, 60.0, 0.0};
    HevKrRefPtr<KrxNurbsDiPar> a = OrvaneCurvedPatches::SpherePatch(40.0, left, kPi / 4.0, kPi / 4.0);
    HevKrRefPtr<KrxNurbsDiPar> b = OrvaneCurvedPatches::SpherePatch(40.0, right, kPi / 4.0, kPi / 4.0);
    HevKrRefPtr<KrxNurbsDiPar> c = OrvaneCurvedPatches::FlatMiddleBicubic(60.0, 3.0, 40.0);
    CRhinoObject* pair = Add({a, b});
    CRhinoObject* single = Add({c});
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(single, nullptr);
    const Light light{gp_Pnt(300, 90, 0), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(250, 0, 150), 5, 45.0};
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    SetInput(op->GetParameterList(), {pair, single});
    SetLight(op->GetParameterList(), light, 0.01);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 2u);
    ExpectLawOfReflection(*op,
                          {OrvaneOcctTwins::SurfaceTwin(*a), OrvaneOcctTwins::SurfaceTwin(*b),
                           OrvaneOcctTwins::SurfaceTwin(*c)},
                          light, 0.01);
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(pair).Get()));
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(single).Get()));
    EXPECT_FALSE(op->AcceptsObject(nullptr));
}

// Bad input never throws and never gives a point off the law: the eye on
// the surface, a light plane through the object, "Distance" 0 (the lines
// coincide: traced once), NaN numbers and a count far beyond the dialog's
// range on a small light (nothing but the first line can be hit).
TEST_F(ReflectionsOperatorTest, BadInputGivesLawfulOrEmptyResults) {
    const double centre[3] = {0.0, 0.0, 0.0};
    HevKrRefPtr<KrxNurbsDiPar> patch = OrvaneCurvedPatches::SpherePatch(40.0, centre, kPi / 3.0, kPi / 3.0);
    CRhinoObject* sphere = Add({patch});
    ASSERT_NE(sphere, nullptr);
    const std::vector<Handle(Geom_BSplineSurface)> twins = {OrvaneOcctTwins::SurfaceTwin(*patch)};
    const Light front{gp_Pnt(300, 60, 0), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(200, 30, 20), 3, 30.0};

    // The eye on the surface, at its front point.
    {
        SCOPED_TRACE("eye on the surface");
        Light light = front;
        light.eye = gp_Pnt(40, 0, 0);
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        SetLight(op->GetParameterList(), light, 0.01);
        ASSERT_EQ(op->Execute(0), 0);
        for (const std::vector<Krx3DPoint>& line : ResultPolylines(*op)) {
            for (const Krx3DPoint& p : line) {
                ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
            }
        }
    }
    // A light plane through the sphere (x = 20): wherever a line is traced,
    // its mirrored ray meets the plane in front of the surface.
    {
        SCOPED_TRACE("light plane through the object");
        Light light = front;
        light.origin = gp_Pnt(20, 60, 0);
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        SetLight(op->GetParameterList(), light, 0.01);
        ASSERT_EQ(op->Execute(0), 0);
        if (!ResultPolylines(*op).empty()) ExpectLawOfReflection(*op, twins, light, 0.01);
    }
    // "Distance" 0: every line is the first, traced once.
    {
        SCOPED_TRACE("distance 0");
        HevKrRefPtr<RynReflectionsOperator> one = Make();
        SetInput(one->GetParameterList(), {sphere});
        Light light = front;
        light.number = 1;
        SetLight(one->GetParameterList(), light, 0.01);
        ASSERT_EQ(one->Execute(0), 0);
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        light.number = 4;
        light.distance = 0.0;
        SetLight(op->GetParameterList(), light, 0.01);
        op->GetParameterList()->SetBool(u"RunCreateCurves", true);
        const int before = CountDocumentCurves();
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_EQ(op->GetTraceCurves().size(), one->GetTraceCurves().size());
        EXPECT_GT(op->GetTraceCurves().size(), 0u);
        EXPECT_EQ(CountDocumentCurves() - before, static_cast<int>(one->GetTraceCurves().size()));
    }
    // Not-a-number numbers and non-positive tolerances trace nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char16_t* name : {u"EyeX", u"Distance", u"Tolerance"}) {
        SCOPED_TRACE(Narrow(HevKrWString(name)));
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        SetLight(op->GetParameterList(), front, 0.01);
        op->GetParameterList()->SetDouble(name, nan);
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_EQ(op->GetResults().size(), 1u);
        EXPECT_TRUE(ResultPolylines(*op).empty());
        EXPECT_TRUE(op->GetTraceCurves().empty());
    }
    {
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        SetLight(op->GetParameterList(), front, 0.0);
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_TRUE(op->GetTraceCurves().empty());
    }
    // A count beyond the dialog's 10, lines 1000 apart: only line 0 can be
    // seen in the patch, and the run still ends.
    {
        SCOPED_TRACE("count beyond the range");
        Light light = front;
        light.origin = gp_Pnt(300, 0, 0);
        light.number = 40;
        light.distance = 1000.0;
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {sphere});
        SetLight(op->GetParameterList(), light, 0.01);
        ASSERT_EQ(op->Execute(0), 0);
        const std::vector<int> met = ExpectLawOfReflection(*op, twins, light, 0.01);
        ASSERT_FALSE(met.empty());
        EXPECT_GT(met[0], 0);
    }
    // No object, a null object, a deleted object: no results or empty ones.
    HevKrRefPtr<RynReflectionsOperator> op = Make();
    EXPECT_FALSE(op->CreateResult(nullptr, false));
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    CRhinoObject* doomed = Add({patch});
    SetInput(op->GetParameterList(), {doomed});
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(doomed)));
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(ResultPolylines(*op).empty());
}

}  // namespace reflections_op_test

namespace reflections_op_test {

// A bicubic of pseudo-random heights over a square net: bumps in both
// directions, steep here and flat there, designed for nothing in particular.
HevKrRefPtr<KrxNurbsDiPar> RoughBicubic(double size, double amplitude, unsigned seed) {
    const double greville[7] = {0.0, 1.0 / 12.0, 0.25, 0.5, 0.75, 11.0 / 12.0, 1.0};
    std::vector<double> net;
    unsigned state = seed;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            state = state * 1664525u + 1013904223u;
            const double unit = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
            net.insert(net.end(), {size * (greville[i] - 0.5), size * (greville[j] - 0.5), amplitude * (2.0 * unit - 1.0)});
        }
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mults[5] = {4, 1, 1, 1, 4};
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, 5, knots, mults), KrxKnotVector(4, 5, knots, mults), 3,
                                       false);
}

// The curves the analysis draws, densely sampled (not only at the points the
// fitter used), each sample checked by the law of reflection on the twin:
// on steep and rough surfaces every drawn point lies within the tolerance of
// the exact reflection line.
TEST_F(ReflectionsOperatorTest, EveryPointOfTheDrawnCurvesReflectsTheLightOnSteepAndRoughSurfaces) {
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        Light light;
    } cases[] = {
        {"flat middle, steep ring, lines overhead",
         OrvaneCurvedPatches::FlatMiddleBicubic(60.0, 10.0),
         {gp_Pnt(0, -60, 300), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(20, -150, 200), 5, 30.0}},
        {"flat middle, steep ring, lines beside",
         OrvaneCurvedPatches::FlatMiddleBicubic(60.0, 10.0),
         {gp_Pnt(200, 0, 50), V3(1, 0, 0), V3(0, 0, 1), gp_Pnt(-100, -80, 150), 7, 15.0}},
        {"rough bicubic",
         RoughBicubic(50.0, 6.0, 7u),
         {gp_Pnt(0, -60, 300), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(20, -150, 200), 7, 20.0}},
    };
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ON_Brep> brep(OrvaneCurvedPatches::Brep({c.surface}));
        ASSERT_TRUE(brep);
        HevKrRefPtr<HevKrTopBody> body = OrvaneCurvedPatches::BodyOver(brep.release());
        ASSERT_TRUE(body);
        const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*c.surface);
        auto functional = HevKrMakeRef<HevKrReflectionFunctional>(
            Krx3DVector(c.light.x.X(), c.light.x.Y(), c.light.x.Z()),
            Krx3DPoint(c.light.origin.X(), c.light.origin.Y(), c.light.origin.Z()),
            Krx3DVector(c.light.Y().X(), c.light.Y().Y(), c.light.Y().Z()),
            Krx3DPoint(c.light.eye.X(), c.light.eye.Y(), c.light.eye.Z()));
        functional->SetLevels(c.light.number, c.light.distance);
        RynReflectionsOperator::BodyList lines;
        RynReflectionsOperator::TraceBodyReflections(body, functional.Get(), tolerance, lines);
        ASSERT_FALSE(lines.empty());
        double worst = 0.0, worstGap = 0.0;
        std::size_t checked = 0;
        for (const HevKrRefPtr<HevKrTopBody>& line : lines) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            line->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                double t0 = 0.0, t1 = 0.0;
                edge->GetDomain(t0, t1);
                constexpr int kSamples = 400;
                for (int k = 0; k <= kSamples; ++k) {
                    Krx3DPoint point;
                    edge->Evaluate(t0 + (t1 - t0) * k / kSamples, point);
                    const PointCheck check = CheckPoint(twin, c.light, point, tolerance);
                    ASSERT_TRUE(check.onSurface) << check.surfaceGap;
                    worstGap = std::max(worstGap, check.surfaceGap);
                    if (!check.hits) {
                        EXPECT_TRUE(check.atCut) << check.rayParameter << " at " << point[0] << ", " << point[1] << ", " << point[2];
                        continue;
                    }
                    ASSERT_GE(check.line, 0);
                    worst = std::max(worst, check.surfaceDistance);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 100u);
        EXPECT_LE(worstGap, tolerance);
        EXPECT_LE(worst, tolerance);
    }
}


// A sphere octant of radius R about the origin as a rational biquadratic:
// the standard one has its pole (collapsed side u = 0) at +z and its
// equator quarter from +x to +y; `rot` (rows) turns it.
HevKrRefPtr<KrxNurbsDiPar> SphereOctant(double R, const std::array<std::array<double, 3>, 3>& rot) {
    const double h = std::sqrt(0.5);
    const double rho[3] = {0.0, R, R}, z[3] = {R, R, 0.0}, wu[3] = {1.0, h, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, wv[3] = {1.0, h, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double p[3] = {rho[i] * cx[j], rho[i] * cy[j], z[i]};
            const double w = wu[i] * wv[j];
            for (int r = 0; r < 3; ++r) net.push_back(w * (rot[r][0] * p[0] + rot[r][1] * p[1] + rot[r][2] * p[2]));
            net.push_back(w);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a, ap = p - a;
    const double l2 = ab.Dot(ab);
    const double t = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).Length();
}

// The upper hemisphere R 40 as four octants, with their poles meeting at the
// top or turned aside to the equator, under nine light lines along x. The
// closed-form reflection points on dense latitude circles up to the pole
// each lie on a drawn line: the lines run up to and through the pole, on
// whichever octant it is and wherever the octants' poles lie.
TEST_F(ReflectionsOperatorTest, LinesRunThroughThePoleWhereverTheOctantsPolesLie) {
    using Rot = std::array<std::array<double, 3>, 3>;
    const Rot quarter[4] = {Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
                            Rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, Rot{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}};
    // Poles on the x axis: the four octants of z >= 0.
    const Rot alongX[4] = {Rot{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, Rot{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
                           Rot{{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}, Rot{{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}};
    // Poles on the y axis: the same turned a quarter about z.
    Rot alongY[4];
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) {
            alongY[k][0][c] = -alongX[k][1][c];
            alongY[k][1][c] = alongX[k][0][c];
            alongY[k][2][c] = alongX[k][2][c];
        }
    }
    struct Layout {
        const char* name;
        const Rot* rotations;
    } layouts[] = {{"poles at the top", quarter}, {"poles on the x axis", alongX}, {"poles on the y axis", alongY}};
    const double R = 40.0, tolerance = 0.01;
    const Light light{gp_Pnt(0, -100, 200), V3(0, 0, 1), V3(1, 0, 0), gp_Pnt(30, 20, 300), 9, 25.0};
    // The closed-form reflection points: on latitude circles ever denser
    // towards the pole, where the mirrored view ray meets the light plane in
    // front of the sphere on one of the nine lines.
    struct Expected {
        Krx3DPoint point;
        int line;
    };
    std::vector<Expected> expected;
    auto offsetAt = [&](double lat, double lon, Krx3DPoint& point) {
        point = Krx3DPoint(R * std::cos(lat) * std::cos(lon), R * std::cos(lat) * std::sin(lon), R * std::sin(lat));
        double offset = 0.0, ray = 0.0, across = 0.0;
        const gp_Pnt p(point[0], point[1], point[2]);
        const V3 n(point[0] / R, point[1] / R, point[2] / R);
        if (!OrvaneReflectionLaw::HitOffset(light, p, n, offset, ray, across) || !(ray > 0.0)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return offset / light.distance;
    };
    for (int k = 1; k <= 60; ++k) {
        const double lat = kPi / 2.0 - (kPi / 6.0) * (k / 60.0) * (k / 60.0);
        const int n = 3600;
        Krx3DPoint pa, pb;
        double ga = offsetAt(lat, 0.0, pa);
        for (int i = 1; i <= n; ++i) {
            double lb = 2.0 * kPi * i / n;
            double gb = offsetAt(lat, lb, pb);
            for (int line = 0; line < light.number; ++line) {
                if (std::isfinite(ga) && std::isfinite(gb) && (ga - line) * (gb - line) < 0.0) {
                    double a = 2.0 * kPi * (i - 1) / n, b = lb;
                    Krx3DPoint pm;
                    const double sa = ga - line;
                    for (int it = 0; it < 60; ++it) {
                        const double m = 0.5 * (a + b);
                        ((offsetAt(lat, m, pm) - line) * sa > 0.0 ? a : b) = m;
                    }
                    offsetAt(lat, 0.5 * (a + b), pm);
                    expected.push_back({pm, line});
                }
            }
            ga = gb;
            pa = pb;
        }
    }
    ASSERT_GT(expected.size(), 200u);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> octants;
        for (int k = 0; k < 4; ++k) {
            octants.push_back(SphereOctant(R, layout.rotations[k]));
        }
        CRhinoObject* object = Add(octants);
        ASSERT_NE(object, nullptr);
        HevKrRefPtr<RynReflectionsOperator> op = Make();
        SetInput(op->GetParameterList(), {object});
        SetLight(op->GetParameterList(), light, tolerance);
        ASSERT_EQ(op->Execute(0), 0);
        const std::vector<std::vector<Krx3DPoint>> drawn = ResultPolylines(*op);
        // Every third drawn point (the ends of each line among them) obeys
        // the law of reflection on the sphere, the pole's neighbourhood
        // included: the sphere's closed-form normal is the twins' one.
        int lawChecked = 0;
        for (const std::vector<Krx3DPoint>& polyline : drawn) {
            for (std::size_t i = 0; i < polyline.size(); ++i) {
                if (i % 3 != 0 && i + 1 != polyline.size()) continue;
                const Krx3DPoint& q = polyline[i];
                const double r = Krx3DVector(q[0], q[1], q[2]).Length();
                EXPECT_NEAR(r, R, tolerance);
                // The offset of the mirrored ray's hit at a point of the
                // sphere, and its rate along the sphere: the offset from the
                // nearest line over that rate is the distance on the sphere.
                auto offsetOf = [&](const V3& d) {
                    const V3 n = d.Normalized();
                    double offset = 0.0, ray = 0.0, across = 0.0;
                    OrvaneReflectionLaw::HitOffset(light, gp_Pnt(n.X() * R, n.Y() * R, n.Z() * R), n, offset, ray,
                                                   across);
                    return offset;
                };
                const V3 n(q[0] / r, q[1] / r, q[2] / r);
                V3 t1 = n.Crossed(std::fabs(n.Z()) < 0.9 ? V3(0, 0, 1) : V3(1, 0, 0)).Normalized();
                const V3 t2 = n.Crossed(t1);
                const double h = 1e-4, o = offsetOf(n);
                const double g1 = (offsetOf(n + t1 * (h / R)) - offsetOf(n - t1 * (h / R))) / (2 * h);
                const double g2 = (offsetOf(n + t2 * (h / R)) - offsetOf(n - t2 * (h / R))) / (2 * h);
                const double line = o / light.distance;
                const double distance = std::fabs(line - std::round(line)) * light.distance / std::hypot(g1, g2);
                EXPECT_LE(distance, tolerance) << q[0] << ", " << q[1] << ", " << q[2];
                ++lawChecked;
            }
        }
        EXPECT_GT(lawChecked, 100);
        double worst = 0.0;
        Krx3DPoint worstAt;
        int missing = 0;
        for (const Expected& e : expected) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const std::vector<Krx3DPoint>& polyline : drawn) {
                for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
                    nearest = std::min(nearest, SegmentDistance(e.point, polyline[i], polyline[i + 1]));
                }
            }
            missing += nearest > 0.05 ? 1 : 0;
            if (nearest > worst) {
                worst = nearest;
                worstAt = e.point;
            }
        }
        EXPECT_EQ(missing, 0) << "of " << expected.size() << "; the farthest " << worst << " at " << worstAt[0]
                              << ", " << worstAt[1] << ", " << worstAt[2];
    }
}

}  // namespace reflections_op_test
