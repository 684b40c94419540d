// The adapter feature on a stand-in document: two planes meeting at 90
// degrees along x (floor z = 0, wall y = 0), a round strip of radius 5 along
// their edge for x in [0, 50] and one of radius 8 for x in [50, 100], and an
// adapter over both strips with the planes as supports, cut back to x = 40
// and x = 60. Also a scripted adapter topology operator for the tables of
// the build: it hands back the states and figures a test gives it.
#pragma once

#include "features/surface/RynAdapterOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/segments/tests/Adapter210Geometry.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace adapter_feature_test {

using adapter210_test::BodyRef;
using adapter210_test::ObjectRef;

// What the scripted topology operator answers, and what it was given.
struct Script {
    bool giveResult = true;
    bool notImplemented = false;
    bool raise = false;  // the run throws a geometry exception
    std::vector<int> filletStates;
    std::vector<int> supportStates;
    double deviation = 0.0, angleDeviation = 0.0, normalDeviation = 0.0, internalDeviation = 0.0;
    int faces = 1, segmentsU = 1, segmentsV = 1, controlPoints = 16, badPolygons = 0, conflicts = 0;
    int violations = 0, boundaries = 4, fillStatus = 0;
    // Recorded.
    int runs = 0;
    double innerWeight = -1.0, centerDelta = -1.0;
    bool noFill = false;
};

// The revision with a scripted run: the result is a plane patch and the
// states and figures are the script's.
class ScriptedAdapter : public HevKrTopAdapterOperator210 {
    HEVKR_DECLARE_CLASS(ScriptedAdapter, HevKrTopAdapterOperator210)
public:
    ScriptedAdapter(HevKrConfig* config, Script* script) : HevKrTopAdapterOperator210(config), m_script(script) {}
    void SetFourSideBlendParameters(double innerWeight, double centerOffset) override {
        m_script->innerWeight = innerWeight;
        m_script->centerDelta = centerOffset;
        HevKrTopAdapterOperator210::SetFourSideBlendParameters(innerWeight, centerOffset);
    }
    bool Run(unsigned char& notImplemented) override {
        ++m_script->runs;
        m_script->noFill = m_noFill;
        if (m_script->raise) throw HevKrException();
        notImplemented = m_script->notImplemented ? 1 : 0;
        m_result.Reset();
        if (m_script->giveResult) {
            m_result = ObjectRef(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
                                     Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0),
                                     Krx3DPoint(1, 1, 0)))
                                     .Get());
        }
        m_elementTrimStates = m_script->filletStates;
        m_supportTrimStates = m_script->supportStates;
        m_resultDeviation = m_script->deviation;
        m_resultAngleDeviation = m_script->angleDeviation;
        m_resultNormalDeviation = m_script->normalDeviation;
        m_internalPointDeviation = m_script->internalDeviation;
        m_resultFaces = m_script->faces;
        m_segmentsU = m_script->segmentsU;
        m_segmentsV = m_script->segmentsV;
        m_controlPoints = m_script->controlPoints;
        m_badControlPolygons = m_script->badPolygons;
        m_orientationConflicts = m_script->conflicts;
        m_supportDistanceViolations = m_script->violations;
        m_boundaryCount = m_script->boundaries;
        m_fillStatus = m_script->fillStatus;
        return true;
    }

private:
    Script* m_script;
};

// The feature operator with the scripted topology operator when a script
// is given, the real one otherwise.
class TestAdapterOperator : public RynAdapterOperator {
    HEVKR_DECLARE_CLASS(TestAdapterOperator, RynAdapterOperator)
public:
    Script* script = nullptr;

protected:
    void MakeTopOperator(HevKrRefPtr<HevKrTopAdapterOperator>& out) override {
        if (script == nullptr) {
            RynAdapterOperator::MakeTopOperator(out);
            return;
        }
        out = HevKrRefPtr<HevKrTopAdapterOperator>(HevKrMakeRef<ScriptedAdapter>(GetConfig().Get(), script).Get());
    }
};

inline HevKrParArray* ArrayOf(HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

inline HevKrRefPtr<HevKrParList> ElementOf(HevKrParList* list, const char16_t* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (HevKrParArray* a = ArrayOf(list, array)) a->GetElement(index, element);
    return element;
}

inline HevKrFeatureInput* InputOf(HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    if (list != nullptr) list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}

// The ids of the messages posted so far with their kinds ("Key:kind ").
inline std::string Posted() {
    std::ostringstream out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out << handler->GetMessage(i)->GetId() << ":" << handler->GetMessage(i)->GetKind() << " ";
    }
    return out.str();
}

// The corner scene's objects in a document.
struct Corner {
    const CRhinoObject* floor = nullptr;
    const CRhinoObject* wall = nullptr;
    const CRhinoObject* small = nullptr;  // radius 5, x in [0, 50]
    const CRhinoObject* large = nullptr;  // radius 8, x in [50, 100]
    BodyRef smallBody, largeBody;
};

inline const CRhinoObject* AddSurface(CRhinoDoc* doc, const HevKrRefPtr<KrxNurbsDiPar>& surface, BodyRef* body,
                                      const char16_t* name) {
    BodyRef made = UtilityTest::SurfaceBody(surface);
    if (body != nullptr) *body = made;
    const ON_Brep* brep = OperatorTest::BrepOf(made.Get());
    if (brep == nullptr) return nullptr;
    ON_3dmObjectAttributes attributes;
    attributes.m_name = ON_wString(name);
    return doc->AddBrepObject(*brep, &attributes);
}

inline Corner AddCorner(CRhinoDoc* doc) {
    Corner c;
    c.floor = AddSurface(doc,
                         UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 50, 0),
                                               Krx3DPoint(100, 50, 0)),
                         nullptr, u"Floor");
    c.wall = AddSurface(doc,
                        UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0), Krx3DPoint(0, 0, 50),
                                              Krx3DPoint(100, 0, 50)),
                        nullptr, u"Wall");
    c.small = AddSurface(doc, adapter210_test::EdgeStrip(5.0, 0.0, 50.0), &c.smallBody, u"Fillet5");
    c.large = AddSurface(doc, adapter210_test::EdgeStrip(8.0, 50.0, 100.0), &c.largeBody, u"Fillet8");
    return c;
}

// The relative position of the station x along the strip's first side
// curve, as the adapter's extraction orients it, and whether x grows there.
inline double StripPosition(const BodyRef& strip, double x, double x0, double x1, bool& growing) {
    const BodyRef side = adapter210_test::FirstSideCurve(strip);
    growing = true;
    if (!side) return 0.5;
    Krx3DPoint a, b;
    side->GetEndPoints(a, b);
    growing = b[0] > a[0];
    const double f = (x - x0) / (x1 - x0);
    return growing ? f : 1.0 - f;
}

// Fills the adapter's arrays for the corner: the two strips cut back to
// x = 40 and x = 60 (keeping the parts away from x = 50), the floor and the
// wall as supports, tangent continuity everywhere, global trim on.
inline void DescribeCorner(RynAdapterOperator& op, const Corner& c) {
    HevKrParList* list = op.GetParameterList();
    HevKrParArray* fillets = ArrayOf(list, u"FilletDataArray");
    HevKrParArray* supports = ArrayOf(list, u"SupportDataArray");
    ASSERT_NE(fillets, nullptr);
    ASSERT_NE(supports, nullptr);
    struct Strip {
        const CRhinoObject* object;
        BodyRef body;
        double x, x0, x1;
        bool keepLow;
    };
    const Strip strips[2] = {{c.small, c.smallBody, 40.0, 0.0, 50.0, true},
                             {c.large, c.largeBody, 60.0, 50.0, 100.0, false}};
    for (int i = 0; i < 2; ++i) {
        fillets->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> e = ElementOf(list, u"FilletDataArray", i);
        ASSERT_TRUE(e);
        InputOf(e.Get(), u"AdapterFilletSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(strips[i].object)});
        ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 0);
        InputOf(e.Get(), u"AdapterReferenceFace")
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(strips[i].object, face)});
        bool growing = true;
        const double t = StripPosition(strips[i].body, strips[i].x, strips[i].x0, strips[i].x1, growing);
        e->SetDouble(HevKrWString(u"AdapterTrimParameter"), t);
        e->SetDouble(HevKrWString(u"AdapterTrimParameter2"), t);
        e->SetBool(HevKrWString(u"AdapterTrimParOnVertex"), false);
        e->SetBool(HevKrWString(u"AdapterTrimParOnVertex2"), false);
        e->SetBool(HevKrWString(u"AdapterOrientation"), strips[i].keepLow == growing);
        e->SetBool(HevKrWString(u"AdapterSwitchUV"), true);
        e->SetInt(HevKrWString(u"AdapterFilletContinuity"), 1);
    }
    const CRhinoObject* planes[2] = {c.floor, c.wall};
    for (int i = 0; i < 2; ++i) {
        supports->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> e = ElementOf(list, u"SupportDataArray", i);
        ASSERT_TRUE(e);
        InputOf(e.Get(), u"AdapterSupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(planes[i])});
        e->SetInt(HevKrWString(u"AdapterSuppContinuity"), 1);
    }
    InputOf(list, u"Fillets")->SetFeatureInfos(
        {HevKrFeatureInfo::FromObject(c.small), HevKrFeatureInfo::FromObject(c.large)});
    InputOf(list, u"Supports")->SetFeatureInfos(
        {HevKrFeatureInfo::FromObject(c.floor), HevKrFeatureInfo::FromObject(c.wall)});
    list->SetBool(HevKrWString(u"GlobalTrim"), true);
    list->SetDouble(HevKrWString(u"AssembleToleranceFactor"), 1.0);
    list->SetDouble(HevKrWString(u"TangentTolerance"), 0.01);
    list->SetInt(HevKrWString(u"OrderDefMode"), 0);
    // Tangent connection curves: the fill meets them within the
    // approximation tolerance (with curvature-continuous ones the fill
    // stays up to 0.1 off them).
    list->SetBool(HevKrWString(u"BlendCurvesG2"), false);
}

// A document test whose message list starts and ends empty.
class AdapterDocumentTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    // An adapter operator with its list, a journal and its topology
    // operator (scripted when a script is given).
    HevKrRefPtr<TestAdapterOperator> MakeOperator(Script* script = nullptr) {
        auto op = HevKrMakeRef<TestAdapterOperator>();
        op->script = script;
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        op->CreateTopOperator();
        return op;
    }
};

}  // namespace adapter_feature_test
