// The newer flange feature's build operator on a stand-in document: its
// parameter list and tool law, the flange it builds against closed forms
// (a plane strip on the edge of a plate, measured from OpenCASCADE's normals
// of the result), the settings it hands over, and builds that cannot be made
// or are given bad input, which answer 3 and lose nothing.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "features/surface/RynFlangeNewOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <cstdio>
#include <functional>
#include <memory>
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

constexpr double kFlangeNewPi = 3.14159265358979323846;
constexpr double kFlangeNewDegree = kFlangeNewPi / 180.0;

// One sample of a result surface: the point and OpenCASCADE's unit normal.
struct FlangeNewSample {
    gp_Pnt point;
    gp_Dir normal;
    bool hasNormal = false;
};

// Samples on a grid of every surface of the body, evaluated by OpenCASCADE
// on the border's conversion of each surface (not by the kernel).
std::vector<FlangeNewSample> FlangeNewSamples(const HevKrTopObject* result, int n) {
    std::vector<FlangeNewSample> samples;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result);
    if (body == nullptr) {
        return samples;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& surface : surfaces) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        if (host.object == nullptr) {
            continue;
        }
        Handle(Geom_Surface) peer = zh::ToGeomSurface(*host.object);
        if (peer.IsNull()) {
            continue;
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        peer->Bounds(u0, u1, v0, v1);
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double u = u0 + (u1 - u0) * i / n;
                const double v = v0 + (v1 - v0) * j / n;
                GeomLProp_SLProps props(peer, u, v, 1, 1e-9);
                FlangeNewSample sample;
                sample.point = props.Value();
                sample.hasNormal = props.IsNormalDefined();
                if (sample.hasNormal) {
                    sample.normal = props.Normal();
                }
                samples.push_back(sample);
            }
        }
    }
    return samples;
}

std::string FlangeNewPostedIds() {
    std::string ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        ids += ' ';
        ids += handler->GetMessage(i)->GetId();
    }
    return ids;
}

// The "NoResult" error of the flange's message table, posted once.
int FlangeNewNoResultCount() {
    int count = 0;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        const HevKrErrorMessage* message = handler->GetMessage(i).Get();
        if (std::string(message->GetId()) == "NoResult" && std::string(message->GetGroup()) == "ZorFlangeDlgWnd" &&
            message->GetKind() == 3) {
            ++count;
        }
    }
    return count;
}

class RynFlangeNewOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    // The plate x in [0, 100], y in [0, 60] at z = 0 (normal +z).
    const CRhinoObject* AddPlate() {
        ON_PlaneSurface plane(ON_Plane::World_xy);
        plane.SetExtents(0, ON_Interval(0.0, 100.0), true);
        plane.SetExtents(1, ON_Interval(0.0, 60.0), true);
        ON_Brep brep;
        brep.NewFace(plane);
        return Doc()->AddBrepObject(brep);
    }

    // A new operator with its own list, its inputs handed over as a feature
    // definition hands them before a build.
    static HevKrRefPtr<RynFlangeNewOperator> MakeOperator() {
        auto op = HevKrMakeRef<RynFlangeNewOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        HevKrBuildOperator::InputList inputs;
        for (const char16_t* name : {u"FlangeCurve", u"SupportSurface", u"TargetSurface"}) {
            inputs.emplace_back(Input(*op, name));
        }
        op->SetObjectList(inputs);
        return op;
    }

    static HevKrFeatureInput* Input(RynFlangeNewOperator& op, const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        op.GetParameterList()->FindChild(HevKrWString(name), child);
        return dynamic_cast<HevKrFeatureInput*>(child.Get());
    }

    static HevKrParArray* Tools(RynFlangeNewOperator& op) {
        HevKrRefPtr<HevKrParBase> child;
        op.GetParameterList()->FindChild(HevKrWString(u"FlangeToolParArray"), child);
        return dynamic_cast<HevKrParArray*>(child.Get());
    }

    // Replaces the tools by (chordal parameter, length, angle) triples.
    static void SetTools(RynFlangeNewOperator& op, const std::vector<std::array<double, 3>>& tools) {
        HevKrParArray* array = Tools(op);
        ASSERT_NE(array, nullptr);
        array->RemoveElements(true, false);
        for (const auto& tool : tools) {
            array->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            ASSERT_TRUE(array->GetElement(array->GetCount() - 1, element));
            element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), tool[0]);
            element->SetDouble(HevKrWString(u"FlangeToolLength"), tool[1]);
            element->SetDouble(HevKrWString(u"FlangeToolAngle"), tool[2]);
        }
    }

    static void SetFrame(RynFlangeNewOperator& op, const char16_t* name, const std::vector<double>& numbers) {
        HevKrRefPtr<HevKrParValue> value;
        op.GetParameterList()->FindChildValue(HevKrWString(name), value);
        ASSERT_TRUE(value);
        value->SetDoubles(numbers);
    }

    // The flange on the plate's edge y = 0 with the plate as support.
    HevKrRefPtr<RynFlangeNewOperator> OnPlateEdge() {
        const CRhinoObject* plate = AddPlate();
        const CRhinoObject* edge = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0));
        EXPECT_TRUE(plate != nullptr && edge != nullptr);
        HevKrRefPtr<RynFlangeNewOperator> op = MakeOperator();
        Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(edge)});
        Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
        return op;
    }
};

// ---------------------------------------------------------------- the list

TEST_F(RynFlangeNewOperatorTest, EveryNewListHoldsTheTwoDefaultToolsAtTheCurveEnds) {
    auto op = HevKrMakeRef<RynFlangeNewOperator>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
        HevKrParArray* tools = Tools(*op);
        ASSERT_NE(tools, nullptr);
        ASSERT_EQ(tools->GetCount(), 2);
        const double expected[2][3] = {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}};
        for (int i = 0; i < 2; ++i) {
            HevKrRefPtr<HevKrParList> element;
            ASSERT_TRUE(tools->GetElement(i, element));
            EXPECT_EQ(element->GetDouble(HevKrWString(u"FlangeToolChordalParameter")), expected[i][0]);
            EXPECT_EQ(element->GetDouble(HevKrWString(u"FlangeToolLength")), expected[i][1]);
            EXPECT_EQ(element->GetDouble(HevKrWString(u"FlangeToolAngle")), expected[i][2]);
        }
        std::vector<double> parameters{9.0}, lengths{9.0}, angles{9.0};
        EXPECT_TRUE(op->ReadToolLaw(parameters, lengths, angles));
        EXPECT_EQ(parameters, (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(lengths, (std::vector<double>{5.0, 5.0}));
        EXPECT_EQ(angles, (std::vector<double>{0.0, 0.0}));
        // A tool added to this list is not in the next one.
        tools->AddElement(-1, -1, false);
    }
}

TEST_F(RynFlangeNewOperatorTest, TheListCarriesTheStoredStateWithItsDefaults) {
    auto op = MakeOperator();
    const HevKrParList* list = op->GetParameterList();
    EXPECT_TRUE(op->GetFeatureType() == HevKrWString(u"HevKrFlangeNew"));
    EXPECT_TRUE(HevKrIsA<RynFlangeNewOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrBuildOperator>(op.Get()));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "RynFlangeNewOperator");
    // (name, default, persisted, enabled, marked): the lengths are 5 here,
    // not the flange feature's 50; the approximation group comes in whole.
    struct Entry {
        const char16_t* name;
        double value;
        bool persistent;
        bool enabled;
        bool marked;
    };
    const Entry entries[] = {
        {u"Length1", 5.0, true, true, false},          {u"Length2", 5.0, true, true, false},
        {u"Angle1", 0.0, true, true, false},           {u"BothLengthMode", 1.0, true, true, false},
        {u"BothLengthFactor", 1.0, true, true, false}, {u"CircularRadius", 10.0, true, true, true},
        {u"Circular", 0.0, true, false, true},         {u"CircularMode", 0.0, true, false, true},
        {u"Edge1Extend", 0.0, true, false, true},      {u"Edge2ExtendValue", 10.0, true, false, true},
        {u"AngularCorrection", 1.0, true, true, false}, {u"ApproxOrder", 6.0, true, true, false},
        {u"ApproxTolerance", 0.01, true, true, false}, {u"NormalTolerance", kFlangeNewPi / 360.0, true, true, false},
        {u"SegmentTolerance", 0.1, true, true, false}, {u"OvercrowningType", 1.0, true, true, true},
        {u"OvercrowningAdaptAngle", 0.0, true, true, true}, {u"ResultDeviation", 0.0, true, true, false},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(ToUtf8StdString(HevKrWString(e.name)));
        HevKrRefPtr<HevKrParValue> value;
        list->FindChildValue(HevKrWString(e.name), value);
        if (!value) {
            // Entries of the approximation group sit one level down.
            HevKrParValueAccess access(list, HevKrWString(e.name));
            ASSERT_TRUE(access.IsValid());
            value = HevKrRefPtr<HevKrParValue>(access.GetValue());
        }
        const double number = value->GetKind() == HevKrParKindDouble ? value->GetDouble()
                              : value->GetKind() == HevKrParKindBool ? (value->GetBool() ? 1.0 : 0.0)
                                                                     : static_cast<double>(value->GetInt());
        EXPECT_NEAR(number, e.value, 1e-11);
        EXPECT_EQ(value->IsPersistent(), e.persistent);
        EXPECT_EQ(value->IsFree(), e.enabled);
        EXPECT_EQ(value->GetUpdateMode() == 3, e.marked);
    }
    // The direction frame: normal +z, reference direction +x, at the origin,
    // switched on only by its tool.
    HevKrRefPtr<HevKrParValue> direction;
    list->FindChildValue(HevKrWString(u"Direction"), direction);
    ASSERT_TRUE(direction);
    EXPECT_EQ(direction->GetDoubles(), (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(direction->IsFree());
    // The two position lists are results: stored, empty.
    for (const char16_t* name : {u"FlangeBeginPosition", u"FlangeEndPosition"}) {
        HevKrRefPtr<HevKrParValue> position;
        list->FindChildValue(HevKrWString(name), position);
        ASSERT_TRUE(position);
        EXPECT_TRUE(position->GetDoubles().empty());
        EXPECT_EQ(position->GetPersistMode(), 2);
    }
}

TEST_F(RynFlangeNewOperatorTest, RequiredInputsAreTheFlangeCurveAlone) {
    const CRhinoObject* plate = AddPlate();
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0));
    auto op = MakeOperator();
    EXPECT_FALSE(op->HasRequiredInputs());
    // Support and target held: still nothing without the curve.
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
    Input(*op, u"TargetSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
    EXPECT_FALSE(op->HasRequiredInputs());
    Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(curve)});
    EXPECT_TRUE(op->HasRequiredInputs());
    Input(*op, u"FlangeCurve")->RemoveAllBRepAccesses();
    EXPECT_FALSE(op->HasRequiredInputs());
}

// ---------------------------------------------------------------- the build against closed forms

TEST_F(RynFlangeNewOperatorTest, AStraightEdgeGivesThePlaneStripPerpendicularToThePlate) {
    auto op = OnPlateEdge();
    SetTools(*op, {{0.0, 20.0, 0.0}, {1.0, 20.0, 0.0}});
    ASSERT_EQ(op->Execute(3), 0) << FlangeNewPostedIds();
    HevKrRefPtr<HevKrTopObject> result = op->GetResult();
    ASSERT_TRUE(result && result->IsValid());
    const double tol = op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    const std::vector<FlangeNewSample> samples = FlangeNewSamples(result.Get(), 14);
    ASSERT_GE(samples.size(), 200u);
    double nearest = 1e9, farthest = 0.0;
    for (const FlangeNewSample& s : samples) {
        // In the plane y = 0 through the edge, within the edge's span.
        EXPECT_NEAR(s.point.Y(), 0.0, tol);
        EXPECT_GE(s.point.X(), -tol);
        EXPECT_LE(s.point.X(), 100.0 + tol);
        // The distance from the edge (the x axis).
        const double d = std::hypot(s.point.Y(), s.point.Z());
        EXPECT_LE(d, 20.0 + tol);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // Perpendicular to the plate: the normal lies in the plate's plane.
        ASSERT_TRUE(s.hasNormal);
        EXPECT_LT(std::fabs(s.normal.Z()), std::sin(0.5 * kFlangeNewDegree));
    }
    EXPECT_NEAR(nearest, 0.0, tol);
    EXPECT_NEAR(farthest, 20.0, tol);
    // The result values are the topology operator's, written and unmarked.
    const HevKrParList* list = op->GetParameterList();
    EXPECT_GE(list->GetDouble(HevKrWString(u"ResultDeviation")), 0.0);
    EXPECT_LT(list->GetDouble(HevKrWString(u"ResultDeviation")), tol);
    EXPECT_FALSE(list->IsChanged());
    EXPECT_EQ(FlangeNewNoResultCount(), 0);
}

TEST_F(RynFlangeNewOperatorTest, ALeaningLawWithThreeStationsFollowsItsLengthsAndAngle) {
    auto op = OnPlateEdge();
    const double a = 45.0 * kFlangeNewDegree;
    SetTools(*op, {{0.0, 10.0, a}, {0.5, 20.0, a}, {1.0, 30.0, a}});
    ASSERT_EQ(op->Execute(3), 0) << FlangeNewPostedIds();
    const double tol = op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    const std::vector<FlangeNewSample> samples = FlangeNewSamples(op->GetResult().Get(), 20);
    ASSERT_FALSE(samples.empty());
    // Width at the stations x = 0, 50, 100: the farthest sample from the
    // edge near each station.
    double width[3] = {0.0, 0.0, 0.0};
    for (const FlangeNewSample& s : samples) {
        ASSERT_TRUE(s.hasNormal);
        // 45 degrees between the strip's and the plate's normals.
        EXPECT_NEAR(std::acos(std::min(1.0, std::fabs(s.normal.Z()))), a, 0.1 * kFlangeNewDegree);
        // The strip leans by the angle: |y| = |z| tan(45 deg).
        EXPECT_NEAR(std::fabs(s.point.Y()), std::fabs(s.point.Z()), 2.0 * tol);
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(s.point.X() - 50.0 * k) < 1e-6 + tol) {
                width[k] = std::max(width[k], std::hypot(s.point.Y(), s.point.Z()));
            }
        }
    }
    EXPECT_NEAR(width[0], 10.0, tol);
    EXPECT_NEAR(width[1], 20.0, tol);
    EXPECT_NEAR(width[2], 30.0, tol);
}

TEST_F(RynFlangeNewOperatorTest, WithoutSupportTheDirectionFramesNormalGivesTheFlangeDirection) {
    const CRhinoObject* edge = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0));
    auto op = MakeOperator();
    Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(edge)});
    // Normal (0, 0.6, 0.8); the reference direction +x, so the frame's
    // other axes are +x and (0, 0.8, -0.6): only the normal leads away from
    // the curve at the strip's angle.
    SetFrame(*op, u"Direction", {0.0, 0.6, 0.8, 1.0, 0.0, 0.0, 3.0, 4.0, 5.0});
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    op->FillRecord(*record);
    EXPECT_NEAR(record->direction[0], 0.0, 1e-12);
    EXPECT_NEAR(record->direction[1], 0.6, 1e-12);
    EXPECT_NEAR(record->direction[2], 0.8, 1e-12);

    ASSERT_EQ(op->Execute(3), 0) << FlangeNewPostedIds();
    const double tol = op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    double farthest = 0.0;
    for (const FlangeNewSample& s : FlangeNewSamples(op->GetResult().Get(), 10)) {
        // In the plane through the x axis spanned with (0, 0.6, 0.8).
        EXPECT_NEAR(0.8 * s.point.Y() - 0.6 * s.point.Z(), 0.0, tol);
        farthest = std::max(farthest, std::hypot(s.point.Y(), s.point.Z()));
    }
    EXPECT_NEAR(farthest, 5.0, tol);
}

// ---------------------------------------------------------------- what the record receives

TEST_F(RynFlangeNewOperatorTest, TheRecordReceivesTheListAsTheTopologyOperatorReadsIt) {
    auto op = OnPlateEdge();
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"BothSides"), 2);
    list->SetInt(HevKrWString(u"BothConnectionMode"), 1);
    list->SetDouble(HevKrWString(u"BothLengthFactor"), 0.25);
    list->SetBool(HevKrWString(u"Circular"), true);
    list->SetDouble(HevKrWString(u"CircularRadius"), 7.5);
    list->SetBool(HevKrWString(u"SchachtMass"), true);
    list->SetDouble(HevKrWString(u"Edge2ExtendValue"), 3.0);
    list->SetInt(HevKrWString(u"OrderDefMode"), 3);
    list->SetInt(HevKrWString(u"ApproxOrder"), 8);
    list->SetDouble(HevKrWString(u"ApproxTolerance"), 0.002);
    list->SetBool(HevKrWString(u"OvercrowningChecked"), true);
    list->SetDouble(HevKrWString(u"OvercrowningLength2"), 4.0);
    list->SetInt(HevKrWString(u"OvercrowningAdaptAngle"), 1);
    // Stored state the build does not read.
    list->SetDouble(HevKrWString(u"Length1"), 77.0);
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    op->FillRecord(*record);
    EXPECT_TRUE(record->flangeCurve);
    EXPECT_TRUE(record->supportSurface);
    EXPECT_FALSE(record->targetSurface);
    EXPECT_TRUE(record->bothSides);  // 2 is passed as true
    EXPECT_EQ(record->bothConnectionMode, 1);
    EXPECT_EQ(record->bothLengthFactor, 0.25);
    EXPECT_TRUE(record->circular);
    EXPECT_EQ(record->circularRadius, 7.5);
    EXPECT_TRUE(record->shaftMeasure);
    EXPECT_EQ(record->edge2ExtendValue, 3.0);
    EXPECT_EQ(record->orderMode, 3);
    EXPECT_EQ(record->approximationOrder, 8);
    EXPECT_EQ(record->approximationTolerance, 0.002);
    EXPECT_TRUE(record->overcrowning);
    EXPECT_EQ(record->overcrowningLength2, 4.0);
    EXPECT_EQ(record->overcrowningAdaptAngle, 1);
    // Left at the record's own defaults.
    EXPECT_EQ(record->smoothingFactor, 0.001);
    EXPECT_EQ(record->parametrisationMode, 0);
    EXPECT_EQ(record->createBezier, 0);
    EXPECT_EQ(record->lawLengths, (std::vector<double>{5.0, 5.0}));
}

TEST_F(RynFlangeNewOperatorTest, BothSidesTwoBuildsTheFlangeOnBothSidesOfTheCurve) {
    // (length mode, factor, the other side's length): mode 1 gives the
    // factor as a length, mode 0 the factor times the flange's length.
    struct Case {
        int mode;
        double factor;
        double otherSide;
    };
    const Case cases[] = {{1, 1.0, 1.0}, {1, 3.0, 3.0}, {0, 0.5, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100.0 + c.factor);
        auto op = OnPlateEdge();
        HevKrParList* list = op->GetParameterList();
        list->SetInt(HevKrWString(u"BothSides"), 2);
        list->SetInt(HevKrWString(u"BothLengthMode"), c.mode);
        list->SetDouble(HevKrWString(u"BothLengthFactor"), c.factor);
        ASSERT_EQ(op->Execute(3), 0) << FlangeNewPostedIds();
        const double tol = list->GetDouble(HevKrWString(u"ApproxTolerance"));
        double up = 0.0, down = 0.0;
        for (const FlangeNewSample& s : FlangeNewSamples(op->GetResult().Get(), 10)) {
            EXPECT_NEAR(s.point.Y(), 0.0, tol);
            up = std::max(up, s.point.Z());
            down = std::min(down, s.point.Z());
        }
        // The flange's 5 along the plate's normal, the other side opposite.
        EXPECT_NEAR(up, 5.0, tol);
        EXPECT_NEAR(down, -c.otherSide, tol);
    }
}

TEST_F(RynFlangeNewOperatorTest, ASingleToolRunsTheTopologyOperatorWithOneElementVectors) {
    auto op = OnPlateEdge();
    SetTools(*op, {{0.0, 12.0, 0.0}});
    std::vector<double> parameters, lengths, angles;
    EXPECT_FALSE(op->ReadToolLaw(parameters, lengths, angles));
    EXPECT_EQ(parameters, (std::vector<double>{0.0}));
    EXPECT_EQ(lengths, (std::vector<double>{12.0}));
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    op->FillRecord(*record);
    EXPECT_EQ(record->lawPositions.size(), 1u);
    EXPECT_EQ(record->lawLengths.size(), 1u);
    EXPECT_EQ(record->lawAngles.size(), 1u);
    // The build is the topology operator's on that record.
    auto direct = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    const int expected = direct->Run(*record);
    ASSERT_EQ(expected, 0);
    EXPECT_EQ(op->Execute(3), expected);
    ASSERT_TRUE(op->GetResult());
    // One tool holds its length along the whole curve.
    const double tol = op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    double farthest[2] = {0.0, 0.0};
    for (const FlangeNewSample& s : FlangeNewSamples(op->GetResult().Get(), 10)) {
        EXPECT_NEAR(s.point.Y(), 0.0, tol);
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(s.point.X() - 100.0 * k) < tol) {
                farthest[k] = std::max(farthest[k], std::fabs(s.point.Z()));
            }
        }
    }
    EXPECT_NEAR(farthest[0], 12.0, tol);
    EXPECT_NEAR(farthest[1], 12.0, tol);
    // No tool at all: empty vectors, false.
    SetTools(*op, {});
    EXPECT_FALSE(op->ReadToolLaw(parameters, lengths, angles));
    EXPECT_TRUE(parameters.empty() && lengths.empty() && angles.empty());
}

// ---------------------------------------------------------------- builds that cannot be made

TEST_F(RynFlangeNewOperatorTest, AFailingRunKeepsTheEarlierResultAndItsValues) {
    auto op = OnPlateEdge();
    ASSERT_EQ(op->Execute(3), 0) << FlangeNewPostedIds();
    HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
    ASSERT_TRUE(earlier);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"ResultDeviation"), 0.125);
    list->SetDouble(HevKrWString(u"ResultNormalDeviation"), 0.25);
    // Positions that do not rise: the topology operator makes no flange.
    SetTools(*op, {{0.8, 5.0, 0.0}, {0.2, 5.0, 0.0}});
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(FlangeNewNoResultCount(), 1) << FlangeNewPostedIds();
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());
    EXPECT_EQ(list->GetDouble(HevKrWString(u"ResultDeviation")), 0.125);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), 0.25);
    // The flange curve taken away: 3 as well, even with a valid earlier
    // result in the cell; that result stays.
    Input(*op, u"FlangeCurve")->RemoveAllBRepAccesses();
    SetTools(*op, {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}});
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(FlangeNewNoResultCount(), 2);
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());
    EXPECT_EQ(list->GetDouble(HevKrWString(u"ResultDeviation")), 0.125);
}

TEST_F(RynFlangeNewOperatorTest, BadInputGetsThreeOrAValidFlangeAndLosesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> tools;
        const char16_t* setting;
        double value;
        bool mustFail;
    };
    const Case cases[] = {
        {"NaN length", {{0.0, nan, 0.0}, {1.0, 5.0, 0.0}}, nullptr, 0.0, true},
        {"NaN angle", {{0.0, 5.0, 0.0}, {1.0, 5.0, nan}}, nullptr, 0.0, true},
        {"NaN position", {{nan, 5.0, 0.0}, {1.0, 5.0, 0.0}}, nullptr, 0.0, true},
        {"repeated positions", {{0.5, 5.0, 0.0}, {0.5, 5.0, 0.0}}, nullptr, 0.0, true},
        {"angles beyond two pi", {{0.0, 5.0, 7.0}, {1.0, 5.0, 13.5}}, nullptr, 0.0, false},
        {"huge lengths", {{0.0, 1e12, 0.0}, {1.0, 1e12, 0.0}}, nullptr, 0.0, false},
        {"order zero", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"ApproxOrder", 0.0, false},
        {"order 99", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"ApproxOrder", 99.0, false},
        {"negative tolerance", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"ApproxTolerance", -1.0, false},
        {"NaN tolerance", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"ApproxTolerance", nan, false},
        {"NaN both-sides factor", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"BothLengthFactor", nan, false},
        {"NaN circular radius", {{0.0, 5.0, 0.0}, {1.0, 5.0, 0.0}}, u"CircularRadius", nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto op = OnPlateEdge();
        ASSERT_EQ(op->Execute(3), 0);
        HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"ResultDeviation"), 0.125);
        SetTools(*op, c.tools);
        if (c.setting != nullptr) {
            HevKrParValueAccess access(list, HevKrWString(c.setting));
            ASSERT_TRUE(access.IsValid());
            if (access.GetValue()->GetKind() == HevKrParKindInt) {
                access.GetValue()->SetInt(static_cast<int>(c.value));
            } else {
                access.GetValue()->SetDouble(c.value);
            }
        }
        const std::string before = PlugInStreamTest::DumpList(list);
        const int code = op->Execute(3);
        ASSERT_TRUE(code == 0 || code == 3) << code;
        if (c.mustFail) {
            EXPECT_EQ(code, 3);
        }
        if (code == 3) {
            EXPECT_EQ(FlangeNewNoResultCount(), 1);
            EXPECT_EQ(op->GetResult().Get(), earlier.Get());
            EXPECT_EQ(PlugInStreamTest::DumpList(list), before);
        } else {
            ASSERT_TRUE(op->GetResult() && op->GetResult()->IsValid());
            EXPECT_TRUE(std::isfinite(list->GetDouble(HevKrWString(u"ResultDeviation"))));
            EXPECT_TRUE(std::isfinite(list->GetDouble(HevKrWString(u"ResultNormalDeviation"))));
        }
    }
}

TEST_F(RynFlangeNewOperatorTest, BadFlangeCurvesGetThreeOrAValidFlange) {
    struct Case {
        const char* name;
        bool mustFail;
    };
    const Case cases[] = {{"closed circle on the plate", false}, {"no curve object at all", true},
                          {"a point as curve", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const CRhinoObject* plate = AddPlate();
        const CRhinoObject* curve = nullptr;
        if (std::string(c.name).rfind("closed", 0) == 0) {
            curve = Doc()->AddCurveObject(ON_ArcCurve(ON_Circle(ON_3dPoint(50, 30, 0), 10.0)));
            ASSERT_NE(curve, nullptr);
        } else if (std::string(c.name).rfind("a point", 0) == 0) {
            curve = AddPoint(50, 0, 0);
            ASSERT_NE(curve, nullptr);
        }
        auto op = MakeOperator();
        if (curve != nullptr) {
            Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(curve)});
        }
        Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
        HevKrParList* list = op->GetParameterList();
        const std::string before = PlugInStreamTest::DumpList(list);
        const int code = op->Execute(3);
        ASSERT_TRUE(code == 0 || code == 3) << code;
        if (c.mustFail) {
            EXPECT_EQ(code, 3);
        }
        if (code == 3) {
            EXPECT_EQ(FlangeNewNoResultCount(), 1);
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(PlugInStreamTest::DumpList(list), before);
        } else {
            ASSERT_TRUE(op->GetResult() && op->GetResult()->IsValid());
        }
    }
    // A zero-length or NaN curve never reaches the document: the host
    // refuses it, so such an input resolves to nothing (the case above).
    EXPECT_EQ(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(1, 1, 0))), nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(nan, 0, 0), ON_3dPoint(1, 1, 0))), nullptr);
}

// ---------------------------------------------------------------- laws the flange cannot hold

// A half circle of radius 20 on the plate z = 0 over [-50, 50]^2, its
// tools at the curve's ends with the given length and angle.
struct FlangeNewHalfCircleLaw {
    const char* name;
    double length, angle;
    const char* refusal;  // the message key; null: built or refused for its tolerance
};

TEST_F(RynFlangeNewOperatorTest, LawsTheGeometryCannotHoldAreRefusedAndTheListKept) {
    // Inward at 60 degrees, 25 long: 25 sin 60 = 21.65 > 20, every section
    // crosses the circle's axis. An angle typed as 30 (radians) and one of
    // exactly half a turn name no direction of their own.
    const FlangeNewHalfCircleLaw cases[] = {
        {"through the axis", 25.0, 60.0 * kFlangeNewDegree, "FlangeSectionsCross"},
        {"45 long at 30 degrees", 45.0, 30.0 * kFlangeNewDegree, "FlangeSectionsCross"},
        {"30 radians", 15.0, 30.0, "FlangeAngleOutOfRange"},
        {"half a turn", 15.0, -kFlangeNewPi, "FlangeAngleOutOfRange"},
        {"inward at 30 degrees", 15.0, 30.0 * kFlangeNewDegree, nullptr},
        {"outward at 30 degrees", 15.0, -30.0 * kFlangeNewDegree, nullptr},
    };
    for (const FlangeNewHalfCircleLaw& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        ON_PlaneSurface plane(ON_Plane::World_xy);
        plane.SetExtents(0, ON_Interval(-50.0, 50.0), true);
        plane.SetExtents(1, ON_Interval(-50.0, 50.0), true);
        ON_Brep brep;
        brep.NewFace(plane);
        const CRhinoObject* plate = Doc()->AddBrepObject(brep);
        const CRhinoObject* arc =
            Doc()->AddCurveObject(ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), 20.0), kFlangeNewPi)));
        ASSERT_TRUE(plate != nullptr && arc != nullptr);
        HevKrRefPtr<RynFlangeNewOperator> op = MakeOperator();
        Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(arc)});
        Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
        SetTools(*op, {{0.0, c.length, c.angle}, {1.0, c.length, c.angle}});
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"ResultDeviation"), 0.125);
        const std::string before = PlugInStreamTest::DumpList(list);
        const int code = op->Execute(3);
        const std::string ids = FlangeNewPostedIds();
        const double tol = list->GetDouble(HevKrWString(u"ApproxTolerance"));
        if (c.refusal != nullptr) {
            EXPECT_EQ(code, 3);
            EXPECT_NE(ids.find(c.refusal), std::string::npos) << ids;
        }
        if (code != 0) {
            // Refused with its reason, nothing of the feature changed.
            EXPECT_TRUE(c.refusal != nullptr || ids.find("FlangeOutsideTolerance") != std::string::npos) << ids;
            EXPECT_EQ(FlangeNewNoResultCount(), 1);
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(PlugInStreamTest::DumpList(list), before);
            continue;
        }
        // Built: within its tolerance, and every sample of it on the cone
        // base + s L (cos a z - sin a rho(phi)) within the figure (the
        // document holds the arc as a polynomial within 5e-4 of the circle).
        const double figure = list->GetDouble(HevKrWString(u"ResultDeviation"));
        EXPECT_LE(figure, tol);
        const double dr = -std::sin(c.angle), dz = std::cos(c.angle);
        for (const FlangeNewSample& s : FlangeNewSamples(op->GetResult().Get(), 60)) {
            const double phi = std::atan2(s.point.Y(), s.point.X());
            const double wr = std::hypot(s.point.X(), s.point.Y()) - 20.0, wz = s.point.Z();
            const double along = std::min(std::max(wr * dr + wz * dz, 0.0), c.length);
            double off = std::hypot(wr - along * dr, wz - along * dz);
            if (phi < 0.0) off = std::max(off, std::hypot(s.point.Y(), 0.0));
            EXPECT_LE(off, figure + 5e-4);
        }
    }
}

// ---------------------------------------------------------------- messages

TEST(RynFlangeNewMessages, NoResultHasATextInEnglishAndGerman) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path folder = tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
    const HevKrNlsTable english = LoadNlsFile(folder / "english" / "ZorFlangeDlgWnd.ZorNls");
    const HevKrNlsTable german = LoadNlsFile(folder / "german" / "ZorFlangeDlgWnd.ZorNls");
    ASSERT_EQ(english.count("NoResult"), 1u);
    ASSERT_EQ(german.count("NoResult"), 1u);
    EXPECT_GT(english.at("NoResult").GetLength(), 0);
    EXPECT_FALSE(english.at("NoResult") == german.at("NoResult"));
}

}  // namespace

// ---------------------------------------------------------------- exact curves

// The newer flange feature on curves the document holds as arcs and lines
// (not NURBS), on a plate, a rational cylinder and a bicubic panel: the
// flange is built on the curve itself, so it meets the law it asks for
// within its tolerance. The law is written here in closed form: the
// section at curve point c(t) with unit tangent T and the support's unit
// normal N (Su x Sv) is c + s L (cos a N - sin a (T x N)), s in [0, 1].
// The result is evaluated by OpenCASCADE on the border's conversion of each
// face, densely, and measured against those sections (its cross lines at
// the curve's open ends against the end sections); the law's own points
// are projected back onto the result. The reported figure is never below
// the measurement and a built flange stays within its tolerance; a law
// whose sections cross is refused with its message and the list kept.
namespace flange_new_exact_curves {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Norm(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Unit(V3 a) { return a * (1.0 / Norm(a)); }

// The law along the curve in closed form: base point, unit tangent and the
// support's unit normal at the curve parameter t in [0, 1].
struct Frame {
    V3 base, tangent, normal;
};
using Law = std::function<Frame(double)>;

struct Section {
    V3 base, direction;
};

Section SectionAt(const Law& law, double t, double angle) {
    const Frame f = law(t);
    const V3 side = Unit(Cross(f.tangent, f.normal));
    return {f.base, Unit(f.normal * std::cos(angle) - side * std::sin(angle))};
}

double FromSection(const Section& s, double length, V3 p) {
    const V3 w = p - s.base;
    const double along = std::min(std::max(Dot(w, s.direction), 0.0), length);
    return Norm(w - s.direction * along);
}

constexpr int kLawSteps = 600;

// Distance of a point from the law's sheet: the nearest tabulated section,
// refined by golden section between its neighbours.
double FromLaw(const std::vector<Section>& table, const Law& law, double angle, double length, V3 p) {
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= kLawSteps; ++i) {
        const double d = FromSection(table[static_cast<std::size_t>(i)], length, p);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    double lo = std::max(0, best - 1) / double(kLawSteps), hi = std::min(kLawSteps, best + 1) / double(kLawSteps);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < 40; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (FromSection(SectionAt(law, x1, angle), length, p) < FromSection(SectionAt(law, x2, angle), length, p)) {
            hi = x2;
        } else {
            lo = x1;
        }
    }
    return std::min(bestD, FromSection(SectionAt(law, 0.5 * (lo + hi), angle), length, p));
}

V3 FromGp(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

// The result's faces as OpenCASCADE surfaces (from the border's conversion
// of each surface, not evaluated by the kernel).
std::vector<Handle(Geom_Surface)> PeerSurfaces(const HevKrTopObject* result) {
    std::vector<Handle(Geom_Surface)> out;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result);
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& surface : surfaces) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        if (host.object == nullptr) continue;
        Handle(Geom_Surface) peer = zh::ToGeomSurface(*host.object);
        if (!peer.IsNull()) out.push_back(peer);
    }
    return out;
}

// The largest distance of the result from the law: every face at 241
// points along each of 9 cross lines, each line's largest refined; at open
// ends the cross line nearest each end section against that section; and
// the law's own points (21 stations inside, s at 0, 1/2 and 1) projected
// onto the result.
double MeasureAgainstLaw(const std::vector<Handle(Geom_Surface)>& faces, const Law& law, double angle, double length,
                         bool open) {
    std::vector<Section> table;
    for (int i = 0; i <= kLawSteps; ++i) table.push_back(SectionAt(law, i / double(kLawSteps), angle));
    double largest = 0.0;
    for (const Handle(Geom_Surface)& face : faces) {
        double u0, u1, v0, v1;
        face->Bounds(u0, u1, v0, v1);
        for (int j = 0; j <= 8; ++j) {
            const double v = v0 + (v1 - v0) * j / 8.0;
            const int n = 240;
            int best = 0;
            double bestD = -1.0;
            for (int i = 0; i <= n; ++i) {
                const double d = FromLaw(table, law, angle, length, FromGp(face->Value(u0 + (u1 - u0) * i / n, v)));
                if (d > bestD) {
                    bestD = d;
                    best = i;
                }
            }
            double lo = u0 + (u1 - u0) * std::max(0, best - 1) / n, hi = u0 + (u1 - u0) * std::min(n, best + 1) / n;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 30; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (FromLaw(table, law, angle, length, FromGp(face->Value(x1, v))) >
                    FromLaw(table, law, angle, length, FromGp(face->Value(x2, v)))) {
                    hi = x2;
                } else {
                    lo = x1;
                }
            }
            largest = std::max({largest, bestD, FromLaw(table, law, angle, length, FromGp(face->Value(0.5 * (lo + hi), v)))});
        }
    }
    if (open) {
        for (const Section& end : {table.front(), table.back()}) {
            Handle(Geom_Surface) nearest;
            double nearestU = 0.0, nearestD = 1e300;
            for (const Handle(Geom_Surface)& face : faces) {
                double u0, u1, v0, v1;
                face->Bounds(u0, u1, v0, v1);
                for (double u : {u0, u1}) {
                    const double d = Norm(FromGp(face->Value(u, v0)) - end.base);
                    if (d < nearestD) {
                        nearestD = d;
                        nearest = face;
                        nearestU = u;
                    }
                }
            }
            double u0, u1, v0, v1;
            nearest->Bounds(u0, u1, v0, v1);
            for (int j = 0; j <= 80; ++j) {
                largest = std::max(largest, FromSection(end, length, FromGp(nearest->Value(nearestU, v0 + (v1 - v0) * j / 80.0))));
            }
        }
    }
    for (int k = 1; k < 22; ++k) {
        const Section s = table[static_cast<std::size_t>(k * kLawSteps / 22)];
        for (double f : {0.0, 0.5, 1.0}) {
            const V3 p = s.base + s.direction * (f * length);
            double nearest = 1e300;
            for (const Handle(Geom_Surface)& face : faces) {
                GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), face);
                if (projection.NbPoints() > 0) nearest = std::min(nearest, projection.LowerDistance());
            }
            largest = std::max(largest, nearest);
        }
    }
    return largest;
}

// A rational cylinder of radius r about the z axis, the angle 0 to pi along
// U (two quarter arcs), z from 0 to h along V: Su x Sv points outward.
ON_NurbsSurface Cylinder(double r, double h) {
    ON_NurbsSurface s;
    s.Create(3, true, 3, 2, 5, 2);
    const double knotsU[] = {0.0, 0.0, 1.0, 1.0, 2.0, 2.0};
    for (int i = 0; i < 6; ++i) s.SetKnot(0, i, knotsU[i]);
    s.SetKnot(1, 0, 0.0);
    s.SetKnot(1, 1, h);
    const double w = std::sqrt(0.5);
    const double xy[5][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}, {-r, r, w}, {-r, 0, 1}};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double wi = xy[i][2];
            s.SetCV(i, j, ON_4dPoint(xy[i][0] * wi, xy[i][1] * wi, (j == 0 ? 0.0 : h) * wi, wi));
        }
    }
    return s;
}

// The bicubic panel x = 100 u, y = 60 v, z = Z(u) (a Bezier cubic in u
// through the heights below): every line along y at fixed x lies on it.
const double kPanelHeights[4] = {0.0, 15.0, -5.0, 10.0};
ON_NurbsSurface Panel() {
    ON_NurbsSurface s;
    s.Create(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir) {
        for (int i = 0; i < 6; ++i) s.SetKnot(dir, i, i < 3 ? 0.0 : 1.0);
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) s.SetCV(i, j, ON_3dPoint(100.0 * i / 3.0, 60.0 * j / 3.0, kPanelHeights[i]));
    }
    return s;
}
double PanelZ(double u) {
    const double a = 1.0 - u;
    return a * a * a * kPanelHeights[0] + 3 * a * a * u * kPanelHeights[1] + 3 * a * u * u * kPanelHeights[2] +
           u * u * u * kPanelHeights[3];
}
double PanelZPrime(double u) {
    const double a = 1.0 - u;
    return 3.0 * (a * a * (kPanelHeights[1] - kPanelHeights[0]) + 2 * a * u * (kPanelHeights[2] - kPanelHeights[1]) +
                  u * u * (kPanelHeights[3] - kPanelHeights[2]));
}

std::string PostedIds() {
    std::string ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        ids += ' ';
        ids += handler->GetMessage(i)->GetId();
    }
    return ids;
}

class FlangeNewExactCurvesTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    static HevKrFeatureInput* Input(RynFlangeNewOperator& op, const char16_t* name) {
        HevKrRefPtr<HevKrParBase> child;
        op.GetParameterList()->FindChild(HevKrWString(name), child);
        return dynamic_cast<HevKrFeatureInput*>(child.Get());
    }

    // A new feature operator on the curve and the support, its two tools at
    // the curve's ends with the length and angle.
    HevKrRefPtr<RynFlangeNewOperator> Flange(const CRhinoObject* curve, const CRhinoObject* support, double length,
                                             double angle, double tolerance) {
        auto op = HevKrMakeRef<RynFlangeNewOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        HevKrBuildOperator::InputList inputs;
        for (const char16_t* name : {u"FlangeCurve", u"SupportSurface", u"TargetSurface"}) {
            inputs.emplace_back(Input(*op, name));
        }
        op->SetObjectList(inputs);
        Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(curve)});
        Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(support)});
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(u"FlangeToolParArray"), child);
        auto* tools = dynamic_cast<HevKrParArray*>(child.Get());
        EXPECT_NE(tools, nullptr);
        if (tools != nullptr) {
            tools->RemoveElements(true, false);
            for (double position : {0.0, 1.0}) {
                tools->AddElement(-1, -1, false);
                HevKrRefPtr<HevKrParList> element;
                tools->GetElement(tools->GetCount() - 1, element);
                element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), position);
                element->SetDouble(HevKrWString(u"FlangeToolLength"), length);
                element->SetDouble(HevKrWString(u"FlangeToolAngle"), angle);
            }
        }
        list->SetDouble(HevKrWString(u"ApproxTolerance"), tolerance);
        return op;
    }

    const CRhinoObject* AddSurface(const ON_Surface& surface) {
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
};

struct ExactCase {
    std::string name;
    int support;  // 0 plate, 1 cylinder, 2 panel
    std::function<std::unique_ptr<ON_Curve>()> curve;
    Law law;
    bool open;
    double length, angle, tolerance;
    const char* refusal;  // null: must build within the tolerance
};

TEST_F(FlangeNewExactCurvesTest, ArcsAndLinesGiveTheFlangeOfTheirLawWithinTheTolerance) {
    std::vector<ExactCase> cases;
    // Arcs of radius r about the origin on the plate z = 0 (cones; at angle
    // 0 the cylinder wall).
    const auto arc = [](double r, double turn) {
        return [r, turn] { return std::make_unique<ON_ArcCurve>(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), r), turn)); };
    };
    const auto arcLaw = [](double r, double turn) {
        return [r, turn](double t) {
            const double phi = turn * t;
            return Frame{{r * std::cos(phi), r * std::sin(phi), 0.0}, {-std::sin(phi), std::cos(phi), 0.0}, {0, 0, 1}};
        };
    };
    struct A {
        double r, turn, length, angle, tolerance;
        const char* refusal;
    };
    for (const A& a : {A{20, kPi, 15, 0.5236, 0.01, nullptr}, A{20, kPi, 15, 0.0, 0.001, nullptr},
                       A{20, kPi, 15, -0.5236, 0.001, nullptr}, A{35, 0.6 * kPi, 25, 0.3, 0.01, nullptr},
                       A{35, 0.6 * kPi, 8, -1.1, 0.001, nullptr}, A{20, kPi, 25, kPi / 3.0, 0.01, "FlangeSectionsCross"}}) {
        char name[128];
        std::snprintf(name, sizeof name, "plate arc r %g turn %.3g length %g angle %g tol %g", a.r, a.turn, a.length,
                      a.angle, a.tolerance);
        cases.push_back({name, 0, arc(a.r, a.turn), arcLaw(a.r, a.turn), true, a.length, a.angle, a.tolerance,
                         a.refusal});
    }
    // The circle z = 12 round the cylinder of radius 30 (at angle 0 a flat
    // ring), and a line along the cylinder (a plane strip).
    for (const A& a : {A{30, 0.5 * kPi, 10, 0.0, 0.001, nullptr}, A{30, 0.8 * kPi, 10, 0.4, 0.01, nullptr},
                       A{30, 0.8 * kPi, 6, -0.8, 0.001, nullptr}}) {
        char name[128];
        std::snprintf(name, sizeof name, "cylinder circle turn %.3g length %g angle %g tol %g", a.turn, a.length,
                      a.angle, a.tolerance);
        const double r = a.r, turn = a.turn;
        cases.push_back({name, 1,
                         [r, turn] {
                             ON_Plane plane = ON_Plane::World_xy;
                             plane.origin = ON_3dPoint(0, 0, 12);
                             return std::make_unique<ON_ArcCurve>(ON_Arc(ON_Circle(plane, r), turn));
                         },
                         [r, turn](double t) {
                             const double phi = turn * t;
                             return Frame{{r * std::cos(phi), r * std::sin(phi), 12.0},
                                          {-std::sin(phi), std::cos(phi), 0.0},
                                          {std::cos(phi), std::sin(phi), 0.0}};
                         },
                         true, a.length, a.angle, a.tolerance, nullptr});
    }
    for (const A& a : {A{30, 0, 12, 0.0, 0.001, nullptr}, A{30, 0, 12, -0.7, 0.01, nullptr}}) {
        char name[128];
        std::snprintf(name, sizeof name, "cylinder line length %g angle %g tol %g", a.length, a.angle, a.tolerance);
        cases.push_back({name, 1, [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(0, 30, 5), ON_3dPoint(0, 30, 35)); },
                         [](double t) { return Frame{{0.0, 30.0, 5.0 + 30.0 * t}, {0, 0, 1}, {0, 1, 0}}; }, true,
                         a.length, a.angle, a.tolerance, nullptr});
    }
    // Lines along y on the bicubic panel at u = 0.3 and 0.7.
    for (double u : {0.3, 0.7}) {
        for (const A& a : {A{0, 0, 10, 0.0, 0.001, nullptr}, A{0, 0, 10, 0.6, 0.01, nullptr}}) {
            char name[128];
            std::snprintf(name, sizeof name, "panel line u %g length %g angle %g tol %g", u, a.length, a.angle,
                          a.tolerance);
            const double x = 100.0 * u, z = PanelZ(u);
            const V3 normal = Unit(V3{-PanelZPrime(u), 0.0, 100.0});
            cases.push_back({name, 2,
                             [x, z] { return std::make_unique<ON_LineCurve>(ON_3dPoint(x, 5, z), ON_3dPoint(x, 55, z)); },
                             [x, z, normal](double t) { return Frame{{x, 5.0 + 50.0 * t, z}, {0, 1, 0}, normal}; },
                             true, a.length, a.angle, a.tolerance, nullptr});
        }
    }

    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(-50.0, 50.0), true);
    plane.SetExtents(1, ON_Interval(-50.0, 50.0), true);
    const CRhinoObject* supports[3] = {AddSurface(plane), AddSurface(Cylinder(30.0, 40.0)), AddSurface(Panel())};
    ASSERT_TRUE(supports[0] != nullptr && supports[1] != nullptr && supports[2] != nullptr);
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const CRhinoObject* curve = Doc()->AddCurveObject(*c.curve());
        ASSERT_NE(curve, nullptr);
        HevKrRefPtr<RynFlangeNewOperator> op = Flange(curve, supports[c.support], c.length, c.angle, c.tolerance);
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"ResultDeviation"), 0.125);
        const std::string before = PlugInStreamTest::DumpList(list);
        const int code = op->Execute(3);
        const std::string ids = PostedIds();
        if (c.refusal != nullptr) {
            EXPECT_EQ(code, 3);
            EXPECT_NE(ids.find(c.refusal), std::string::npos) << ids;
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(PlugInStreamTest::DumpList(list), before);
            continue;
        }
        ASSERT_EQ(code, 0) << ids;
        const double figure = list->GetDouble(HevKrWString(u"ResultDeviation"));
        const std::vector<Handle(Geom_Surface)> faces = PeerSurfaces(op->GetResult().Get());
        ASSERT_FALSE(faces.empty());
        const double measured = MeasureAgainstLaw(faces, c.law, c.angle, c.length, c.open);
        std::printf("%s: reported %.5g, measured %.5g\n", c.name.c_str(), figure, measured);
        EXPECT_GE(figure, measured - 1e-6);
        EXPECT_LE(figure, c.tolerance);
    }
}

}  // namespace flange_new_exact_curves
