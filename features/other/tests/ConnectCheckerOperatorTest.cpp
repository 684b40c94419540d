// The connection check analysis in the stand-in document: the level results
// and their colours, labels and combs over joints whose continuity is known
// in closed form, the worst values read back against OpenCASCADE normals,
// the rebuild when an analysed object is deleted, names and bad lists.
#include "features/other/RynConnectCheckerOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gp_Dir.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kCcPi = 3.14159265358979323846;
constexpr double kCcDegrees = 180.0 / kCcPi;

OrvaneTestBreps::Face CcFace(const OrvaneTestBreps::Surface& s) {
    OrvaneTestBreps::Face f;
    f.surface = s;
    f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
    return f;
}

// The floor z = 0 over x in [-10, 0], y in [0, 10]; its side x = 0 is the
// joint.
OrvaneTestBreps::Face CcFloor() { return CcFace(OrvaneTestBreps::Bilinear({-10, 0, 0}, {10, 0, 0}, {0, 10, 0})); }

// A plane leaving the joint x = 0 upwards at `angle` (radians).
OrvaneTestBreps::Face CcTilted(double angle) {
    return CcFace(OrvaneTestBreps::Bilinear({0, 0, 0}, {10 * std::cos(angle), 0, 10 * std::sin(angle)}, {0, 10, 0}));
}

// A quarter cylinder of radius r leaving the joint x = 0 tangentially along
// +x and turning up (cross curvature 1 / r).
OrvaneTestBreps::Face CcFillet(double r) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    s.poles = {{0, 0, 0}, {0, 10, 0}, {r, 0, 0}, {r, 10, 0}, {r, 0, r}, {r, 10, r}};
    s.weights = {1, 1, w, w, 1, 1};
    return CcFace(s);
}

std::vector<Krx3DPoint> CcPolylinePoints(const HevKrAnalysisResultCurve& result) {
    std::vector<Krx3DPoint> out;
    for (const HevKrRefPtr<HevKrTopObject>& piece : result.GetTopObjectList()) {
        auto* body = dynamic_cast<HevKrTopBody*>(piece.Get());
        if (!body) continue;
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

class ConnectCheckerOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynConnectCheckerOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    HevKrParList* List() { return op->GetParameterList(); }
    HevKrFeatureInput* Input() {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"Input"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    void Reference(CRhinoObject* object) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input()->AddBRepAccess(item.Get());
    }
    // The faces as one object (joined along their common side), referenced;
    // the twins are kept for the peer.
    CRhinoObject* AddJoined(const std::vector<OrvaneTestBreps::Face>& faces) {
        OrvaneTestBreps::Description d;
        d.name = "joined";
        d.faces = faces;
        twins = OrvaneTestBreps::Build(d);
        CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
        if (object) Reference(object);
        return object;
    }
    CRhinoObject* AddSingle(const OrvaneTestBreps::Face& face) {
        OrvaneTestBreps::Description d;
        d.name = "single";
        d.faces = {face};
        OrvaneTestBreps::Twins one = OrvaneTestBreps::Build(d);
        CRhinoObject* object = Doc()->AddBrepObject(*one.brep);
        if (object) Reference(object);
        return object;
    }
    std::vector<HevKrAnalysisResultCurve*> Results() {
        std::vector<HevKrAnalysisResultCurve*> out;
        for (const auto& r : op->GetResults()) out.push_back(dynamic_cast<HevKrAnalysisResultCurve*>(r.Get()));
        return out;
    }
    static HevKrColor ColorOf(const HevKrAnalysisResultCurve* r) {
        HevKrColor c;
        r->GetColor(c);
        return c;
    }
    HevKrRefPtr<RynConnectCheckerOperator> op;
    OrvaneTestBreps::Twins twins;
};

bool SameColor(const HevKrColor& a, const HevKrColor& b) {
    return a.GetRed() == b.GetRed() && a.GetGreen() == b.GetGreen() && a.GetBlue() == b.GetBlue();
}

TEST_F(ConnectCheckerOperatorTest, TemplateHoldsTheDefaultsAndTheirMagnitudes) {
    EXPECT_EQ(std::string(HevKrString(op->GetFeatureType()).GetData()), "HevKrConnectChecker");
    EXPECT_TRUE(List()->GetBool(u"FeatureVisible"));
    EXPECT_NE(Input(), nullptr);
    EXPECT_FALSE(List()->GetBool(u"OneContinuity"));
    EXPECT_EQ(List()->GetInt(u"Continuity"), 2);
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 20);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"MaxGap"), 1.0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"G0Tolerance"), 0.01);
    EXPECT_NEAR(List()->GetDouble(u"G1Tolerance"), 0.5 / kCcDegrees, 1e-15);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"G2Tolerance"), 1.0);
    EXPECT_NEAR(List()->GetDouble(u"G3Tolerance"), 1.0 / kCcDegrees, 1e-15);
    struct Magnitude {
        const char16_t* name;
        int magnitude;
    };
    for (const Magnitude& m : {Magnitude{u"G0Tolerance", 4}, Magnitude{u"G1Tolerance", 5},
                               Magnitude{u"G2Tolerance", 6}, Magnitude{u"G3Tolerance", 5},
                               Magnitude{u"ResultDeviation", 4}, Magnitude{u"ResultNormalDeviation", 5},
                               Magnitude{u"ResultCurvatureDeviation", 6}, Magnitude{u"ResultG3Deviation", 5},
                               Magnitude{u"MaxGap", 0}}) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(m.name), found);
        auto* value = dynamic_cast<HevKrParValue*>(found.Get());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetMagnitude(), m.magnitude);
    }
    EXPECT_EQ(op->GetColorParameterName().GetLength(), 0);
}

TEST_F(ConnectCheckerOperatorTest, FacesAtTwoDegreesFailG1EverywhereAndReportTheAngleInRadians) {
    const double angle = 2.0 / kCcDegrees;
    ASSERT_NE(AddJoined({CcFloor(), CcTilted(angle)}), nullptr);
    List()->SetBool(u"DisplayOption", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), angle, 1e-9);
    EXPECT_LT(List()->GetDouble(u"ResultDeviation"), 1e-9);
    // Both planes are flat: no relative curvature figure is taken, G2 reads
    // the absolute difference of the curvatures, 0.
    EXPECT_TRUE(std::isnan(List()->GetDouble(u"ResultCurvatureDeviation")));
    EXPECT_LT(List()->GetDouble(u"ResultCurvatureAbsolute"), 1e-12);
    // Pass, G0, G1, G2 (Continuity 2, every level shown).
    const std::vector<HevKrAnalysisResultCurve*> r = Results();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(SameColor(ColorOf(r[0]), HevKrColor(0, 255, 0)));
    EXPECT_TRUE(SameColor(ColorOf(r[1]), HevKrColor(0, 255, 0)));    // G0 passes
    EXPECT_TRUE(SameColor(ColorOf(r[2]), HevKrColor(255, 255, 0)));  // G1 fails
    EXPECT_TRUE(SameColor(ColorOf(r[3]), HevKrColor(0, 255, 0)));    // G2 passes
    for (HevKrAnalysisResultCurve* result : r) EXPECT_EQ(result->GetLineWidth(), 3);
    EXPECT_TRUE(r[0]->GetTopObjectList().empty());
    // Every sample of the G1 run: the angle between the twins' normals there,
    // with OpenCASCADE, is the reported worst angle.
    const std::vector<Krx3DPoint> samples = CcPolylinePoints(*r[2]);
    ASSERT_EQ(samples.size(), 20u);
    for (const Krx3DPoint& p : samples) {
        gp_Dir normals[2];
        for (int side = 0; side < 2; ++side) {
            const Handle(Geom_Surface) s = OrvaneTestBreps::ToOcctSurface(
                side == 0 ? OrvaneTestBreps::Bilinear({-10, 0, 0}, {10, 0, 0}, {0, 10, 0})
                          : OrvaneTestBreps::Bilinear({0, 0, 0}, {10 * std::cos(angle), 0, 10 * std::sin(angle)},
                                                      {0, 10, 0}));
            GeomAPI_ProjectPointOnSurf foot(gp_Pnt(p[0], p[1], p[2]), s);
            ASSERT_GT(foot.NbPoints(), 0);
            double u = 0, v = 0;
            foot.LowerDistanceParameters(u, v);
            GeomLProp_SLProps props(s, u, v, 1, 1e-12);
            ASSERT_TRUE(props.IsNormalDefined());
            normals[side] = props.Normal();
        }
        double a = normals[0].Angle(normals[1]) * kCcDegrees;
        a = std::min(a, 180.0 - a);
        EXPECT_NEAR(a, List()->GetDouble(u"ResultNormalDeviation") * kCcDegrees, 1e-6);
    }
    // Labels of the three labelled levels, in their formats.
    ASSERT_EQ(op->GetLabels().size(), 3u);
    EXPECT_EQ(std::string(op->GetLabels()[1].GetData()), "  2.00 deg");
    EXPECT_EQ(std::string(op->GetLabels()[0].GetData()), " 0.000 mm");
}

TEST_F(ConnectCheckerOperatorTest, ACylinderOnTheFloorDiffersByAHundredPercentInCurvature) {
    ASSERT_NE(AddJoined({CcFloor(), CcFillet(5.0)}), nullptr);
    List()->SetBool(u"DisplayOption", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(List()->GetDouble(u"ResultCurvatureDeviation"), 100.0, 1e-6);
    EXPECT_LT(List()->GetDouble(u"ResultNormalDeviation"), 1e-8);
    const std::vector<HevKrAnalysisResultCurve*> r = Results();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(SameColor(ColorOf(r[3]), HevKrColor(0, 128, 225)));
    EXPECT_EQ(r[3]->GetNumberFormat(), "%6.2f %");
    ASSERT_EQ(op->GetLabels().size(), 3u);
    // The format's closing percent sign is written as such.
    EXPECT_EQ(std::string(op->GetLabels()[2].GetData()), "100.00 %");
}

TEST_F(ConnectCheckerOperatorTest, TheLevelTableDecidesWhichResultsLabelsAndCombsExist) {
    ASSERT_NE(AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)}), nullptr);
    struct Case {
        const char* name;
        bool one;
        int continuity;
        bool combs;
        bool labels;
        // Formats of the results after the pass result, "" for an unlabelled
        // one, "comb" for a comb result.
        std::vector<std::string> results;
        std::size_t labelCount;
    };
    // The planes are flat: the G2 label is the absolute difference.
    const Case cases[] = {
        {"all levels to G0", false, 0, false, true, {"%6.3f mm"}, 1},
        {"all levels to G3", false, 3, false, true, {"%6.3f mm", "%6.2f deg", "%.2g /mm", "%6.2f deg"}, 4},
        {"G2 alone", true, 2, false, true, {"", "%.2g /mm"}, 1},
        {"G3 alone", true, 3, false, true, {"", "", "%6.2f deg"}, 1},
        {"G0 alone", true, 0, false, true, {"%6.3f mm"}, 1},
        {"combs before each labelled level", false, 1, true, true, {"comb", "%6.3f mm", "comb", "%6.2f deg"}, 2},
        {"combs without labels", true, 1, true, false, {"comb", "%6.2f deg"}, 0},
    };
    for (const Case& c : cases) {
        List()->SetBool(u"OneContinuity", c.one);
        List()->SetInt(u"Continuity", c.continuity);
        List()->SetBool(u"CombDisplay", c.combs);
        List()->SetBool(u"DisplayOption", c.labels);
        ASSERT_EQ(op->Execute(0), 0) << c.name;
        const std::vector<HevKrAnalysisResultCurve*> r = Results();
        ASSERT_EQ(r.size(), c.results.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            HevKrAnalysisResultCurve* result = r[i + 1];
            if (c.results[i] == "comb") {
                EXPECT_EQ(result->GetLineWidth(), 1) << c.name << " #" << i;
                EXPECT_FALSE(result->HasMarks()) << c.name << " #" << i;
            } else if (c.results[i].empty()) {
                EXPECT_FALSE(result->HasMarks()) << c.name << " #" << i;
            } else {
                EXPECT_TRUE(result->HasMarks()) << c.name << " #" << i;
                EXPECT_EQ(result->GetNumberFormat(), c.results[i]) << c.name << " #" << i;
            }
        }
        EXPECT_EQ(op->GetLabels().size(), c.labelCount) << c.name;
        // The four worst values are written whatever is shown.
        EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), 2.0 / kCcDegrees, 1e-9) << c.name;
    }
}

// Every level is measured whatever "Continuity" shows: a stretch whose first
// failing level lies beyond the shown levels passes all of them and is drawn
// with the passing stretches, not dropped with the result that does not
// exist. At the levels it fails it is drawn in that level's result.
TEST_F(ConnectCheckerOperatorTest, AStretchFailingOnlyBeyondTheShownLevelsIsDrawnAsPassing) {
    struct Case {
        const char* name;
        OrvaneTestBreps::Face second;
        int failing;  // the first level the joint fails
    };
    const Case cases[] = {
        {"planes at 2 degrees", CcTilted(2.0 / kCcDegrees), 1},
        {"a quarter cylinder on the floor", CcFillet(5.0), 2},
    };
    for (const Case& c : cases) {
        Input()->RemoveAllBRepAccesses();
        ASSERT_NE(AddJoined({CcFloor(), c.second}), nullptr) << c.name;
        for (int continuity = 0; continuity <= 3; ++continuity) {
            List()->SetInt(u"Continuity", continuity);
            ASSERT_EQ(op->Execute(0), 0) << c.name;
            const std::vector<HevKrAnalysisResultCurve*> r = Results();
            ASSERT_EQ(r.size(), static_cast<std::size_t>(continuity + 2)) << c.name << " " << continuity;
            const std::size_t passing = CcPolylinePoints(*r[0]).size();
            if (continuity < c.failing) {
                EXPECT_EQ(passing, 20u) << c.name << " " << continuity;
            } else {
                EXPECT_EQ(passing, 0u) << c.name << " " << continuity;
                EXPECT_EQ(CcPolylinePoints(*r[static_cast<std::size_t>(1 + c.failing)]).size(), 20u)
                    << c.name << " " << continuity;
            }
        }
    }
}

TEST_F(ConnectCheckerOperatorTest, AWorstValueEqualToItsToleranceStillPasses) {
    const double angle = 2.0 / kCcDegrees;
    ASSERT_NE(AddJoined({CcFloor(), CcTilted(angle)}), nullptr);
    List()->SetDouble(u"G1Tolerance", angle * (1.0 + 1e-9));
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_GE(Results().size(), 3u);
    EXPECT_TRUE(SameColor(ColorOf(Results()[2]), HevKrColor(0, 255, 0)));
    EXPECT_FALSE(Results()[0]->GetTopObjectList().empty());  // every sample passes
}

TEST_F(ConnectCheckerOperatorTest, SeparateObjectsAreJoinedWithinTheGapAndALoneOneHasNoJoint) {
    CRhinoObject* floor = AddSingle(CcFloor());
    ASSERT_NE(floor, nullptr);
    // One face alone: no edge with two sides, nothing measured.
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(std::isnan(List()->GetDouble(u"ResultNormalDeviation")));
    // The tilted face beside it is joined to it by the assembling.
    CRhinoObject* tilted = AddSingle(CcTilted(2.0 / kCcDegrees));
    ASSERT_NE(tilted, nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 4u);
    EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), 2.0 / kCcDegrees, 1e-9);
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(tilted).Get()));
    // Deleting one of them rebuilds the check at once: no run of the joint
    // stays on screen.
    const HevKrRefPtr<HevKrFeatureInfo> gone = HevKrFeatureInfo::FromObject(tilted);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(tilted)));
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModDeleted, gone, nullptr)});
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(std::isnan(List()->GetDouble(u"ResultNormalDeviation")));
}

TEST_F(ConnectCheckerOperatorTest, SurfacesThatShareNoEdgeAreNotMeasuredAndTheCommandLineSaysSo) {
    // The hood and the side cross along y = 55 to 59 without an edge in
    // common; a lone curve has no joint. Each: no result, every figure not a
    // number, one line that says why (once, however often the check runs),
    // and the model as it was.
    const GeometryRef<ON_NurbsSurface> hood = DiParToONNurbsSurface(OrvaneCurvedPatches::Hood().Get());
    const GeometryRef<ON_NurbsSurface> side = DiParToONNurbsSurface(OrvaneCurvedPatches::Side().Get());
    ASSERT_FALSE(hood.IsEmpty() || side.IsEmpty());
    for (bool curve : {false, true}) {
        SCOPED_TRACE(curve ? "a lone curve" : "crossing surfaces");
        op = HevKrMakeRef<RynConnectCheckerOperator>();
        HevKrRefPtr<HevKrParList> fresh;
        op->CreateParameterList(fresh);
        op->SetParameterList(fresh);
        if (curve) {
            ON_3dPointArray points;
            points.Append(ON_3dPoint(0, 0, 0));
            points.Append(ON_3dPoint(10, 0, 0));
            Reference(Doc()->AddCurveObject(ON_PolylineCurve(points)));
        } else {
            for (const auto& s : {hood, side}) {
                ON_Brep brep;
                ASSERT_TRUE(brep.NewFace(*s.object));
                Reference(Doc()->AddBrepObject(brep));
            }
        }
        SetNlsFolder(orvane_test::NlsFolder() / "english");
        const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
        zh::App::ClearPrintedTexts();
        for (int run = 0; run < 3; ++run) {
            ASSERT_EQ(op->Execute(0), 0);
        }
        EXPECT_TRUE(op->GetResults().empty());
        for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation",
                                     u"ResultG3Deviation", u"ResultCurvatureAbsolute"}) {
            EXPECT_TRUE(std::isnan(List()->GetDouble(name))) << HevKrString(HevKrWString(name)).GetData();
        }
        HevKrWString said;
        const HevKrWString gap(u"1");
        FormatNlsText(HevKrString("ZorConnectCheckerDlgWnd"), HevKrString("NothingMeasured"), &gap, 1, said);
        ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
        EXPECT_EQ(zh::App::PrintedTexts()[0], std::u16string(said.GetData()) + u"\n");
        EXPECT_NE(std::string(HevKrString(said).GetData()).find("Nothing was measured"), std::string::npos);
        EXPECT_EQ(orvane_test::ObjectBytes(*Doc()), before);
    }
}

TEST_F(ConnectCheckerOperatorTest, AnAddedOrReplacedInputRebuildsTheCheckOnce) {
    CRhinoObject* joined = AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)});
    ASSERT_NE(joined, nullptr);
    const HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(joined);
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModAdded, nullptr, info)});
    ASSERT_EQ(op->GetResults().size(), 4u);  // the pass result once
    EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), 2.0 / kCcDegrees, 1e-9);
    // A replacement by faces at 3 degrees: "Input" follows it.
    OrvaneTestBreps::Description d;
    d.name = "steeper";
    d.faces = {CcFloor(), CcTilted(3.0 / kCcDegrees)};
    OrvaneTestBreps::Twins steeper = OrvaneTestBreps::Build(d);
    CRhinoObject* replacement = Doc()->AddBrepObject(*steeper.brep);
    ASSERT_NE(replacement, nullptr);
    Reference(replacement);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(joined)));
    op->ApplyChanges(0, {HevKrModificationInfo(3, info, HevKrFeatureInfo::FromObject(replacement))});
    EXPECT_EQ(op->GetResults().size(), 4u);
    EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), 3.0 / kCcDegrees, 1e-9);
    // A record of an object the check does not analyse changes nothing.
    CRhinoObject* other = Doc()->AddBrepObject(*OrvaneTestBreps::Build(d).brep);
    const HevKrRefPtr<HevKrAnalysisResult> first = op->GetResults().front();
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModAdded, nullptr, HevKrFeatureInfo::FromObject(other))});
    ASSERT_EQ(op->GetResults().size(), 4u);
    EXPECT_EQ(op->GetResults().front().Get(), first.Get());
}

// The records reach a stored check after its inputs have taken them in: the
// deleted object is no longer in "Input" then, and still its runs leave the
// screen at once.
TEST_F(ConnectCheckerOperatorTest, ADeletedObjectTakesItsRunsAlongWhenItHasLeftTheInputFirst) {
    CRhinoObject* joined = AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)});
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_FALSE(CcPolylinePoints(*Results()[2]).empty());
    const HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(joined);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(joined)));
    const HevKrModificationList records = {HevKrModificationInfo(HevKrModDeleted, info, nullptr)};
    op->ApplyModificationInfoToInputs(records, nullptr);
    op->ApplyChanges(0, records);
    for (HevKrAnalysisResultCurve* r : Results()) EXPECT_TRUE(CcPolylinePoints(*r).empty());
    EXPECT_TRUE(std::isnan(List()->GetDouble(u"ResultNormalDeviation")));
}

TEST_F(ConnectCheckerOperatorTest, AHiddenAnalysisShowsNothingAndAnswersOne) {
    ASSERT_NE(AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)}), nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(op->GetResults().empty());
    List()->SetBool(u"FeatureVisible", false);
    EXPECT_EQ(op->Execute(0), 1);
    EXPECT_TRUE(op->GetResults().empty());
}

TEST_F(ConnectCheckerOperatorTest, NamesFollowTheContinuity) {
    for (int continuity : {0, 2, 3}) {
        List()->SetInt(u"Continuity", continuity);
        EXPECT_EQ(std::string(HevKrString(op->GetConnectCheckerName(HevKrWString(u"Connect"))).GetData()),
                  "G" + std::to_string(continuity) + "-Connect");
    }
}

TEST_F(ConnectCheckerOperatorTest, BadListsAndBadValuesGiveNoResultWithoutHarm) {
    CRhinoObject* joined = AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)});
    ASSERT_NE(joined, nullptr);
    // NaN tolerances and sample counts out of range end without a crash, the
    // worst values finite.
    struct Case {
        const char* name;
        const char16_t* entry;
        double value;
    };
    for (const Case& c : {Case{"NaN G1", u"G1Tolerance", std::nan("")}, Case{"negative G1", u"G1Tolerance", -1.0},
                          Case{"NaN gap", u"MaxGap", std::nan("")}, Case{"no gap", u"MaxGap", 0.0}}) {
        HevKrRefPtr<HevKrParList> fresh;
        op->CreateParameterList(fresh);
        op->SetParameterList(fresh);
        fresh->SetDouble(c.entry, c.value);
        Reference(joined);
        EXPECT_EQ(op->Execute(0), 0) << c.name;
        EXPECT_TRUE(std::isfinite(fresh->GetDouble(u"ResultNormalDeviation"))) << c.name;
    }
    // A list without any entry: no input, nothing made.
    op->SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrConnectChecker")));
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_FALSE(op->AcceptsObject(nullptr));
    // "Input" of another kind.
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrConnectChecker"));
    list->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Input"), HevKrParKindBool));
    op->SetParameterList(list);
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
}


TEST_F(ConnectCheckerOperatorTest, ASampleCountOutsideTheDialogsRangeIsRefusedAndSaid) {
    // Planes at two degrees: every count the dialog allows measures the
    // joint (G1 fails along it); a stored or edited count outside 5 to 100
    // measures nothing, leaves every figure not measured, names the count
    // and the range on the command line, and keeps the stored value.
    CRhinoObject* joined = AddJoined({CcFloor(), CcTilted(2.0 / kCcDegrees)});
    ASSERT_NE(joined, nullptr);
    SetNlsFolder(orvane_test::NlsFolder() / "english");
    for (int points : {0, -5, 1, 2, 4, 5, 20, 100, 101, 1000000000}) {
        SCOPED_TRACE(points);
        List()->SetInt(u"NumberPoints", points);
        zh::App::ClearPrintedTexts();
        const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_EQ(List()->GetInt(u"NumberPoints"), points);
        EXPECT_EQ(orvane_test::ObjectBytes(*Doc()), before);
        const bool allowed = points >= 5 && points <= 100;
        if (allowed) {
            EXPECT_FALSE(op->GetResults().empty());
            EXPECT_NEAR(List()->GetDouble(u"ResultNormalDeviation"), 2.0 / kCcDegrees, 1e-9);
            EXPECT_TRUE(zh::App::PrintedTexts().empty());
            continue;
        }
        EXPECT_TRUE(op->GetResults().empty());
        for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation",
                                     u"ResultG3Deviation", u"ResultCurvatureAbsolute"}) {
            EXPECT_TRUE(std::isnan(List()->GetDouble(name))) << HevKrString(HevKrWString(name)).GetData();
        }
        ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
        const std::string said = HevKrString(HevKrWString(zh::App::PrintedTexts()[0].c_str())).GetData();
        EXPECT_NE(said.find("NumberPoints of " + std::to_string(points) + " lies outside 5 to 100"), std::string::npos)
            << said;
    }
}

}  // namespace
