// Shared helpers of the representation and datum operator tests: a fixture on
// a fresh stand-in document with the topology factory bound, a configurable
// build operator whose result is a straight line as long as its "Width"
// parameter, and small readers of the host document.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace RepTest {

// A straight NURBS curve from (0, y, 0) along x.
inline HevKrRefPtr<HevKrTopObject> LineBody(double length, double y = 0.0) {
    auto* nurbs = new ON_NurbsCurve();
    ON_LineCurve(ON_3dPoint(0, y, 0), ON_3dPoint(length, y, 0)).GetNurbForm(*nurbs);
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(nurbs));
}

inline HevKrRefPtr<HevKrTopObject> BoxBody() {
    return MakeBodyFromBrep(
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release()));
}

// Two boxes in one B-rep that share nothing: two separate shells.
inline HevKrRefPtr<HevKrTopObject> TwoBoxBody() {
    OrvaneTestBreps::Twins first = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    OrvaneTestBreps::Twins second = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    first.brep->Append(*second.brep);
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(first.brep.release()));
}

// Distance between the ends of the curve the object holds; -1 for anything
// else.
inline double CurveLength(const CRhinoObject* object) {
    const auto* curve = object != nullptr ? dynamic_cast<const ON_Curve*>(object->Geometry()) : nullptr;
    if (curve == nullptr) {
        return -1.0;
    }
    return curve->PointAtStart().DistanceTo(curve->PointAtEnd());
}

inline double CurveLength(const HevKrFeatureInfo* info) {
    return info != nullptr && !info->IsDeleted() ? CurveLength(info->GetObject()) : -1.0;
}

inline int LiveObjectCount() {
    CRhinoObjectIterator it(CRhinoObjectIterator::normal_or_locked_objects);
    int count = 0;
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        ++count;
    }
    return count;
}

// Whether a message with the id and kind is queued.
inline bool HasMessage(const char* id, int kind) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    for (const auto& message : messages) {
        if (message->GetKind() == kind && message->GetId() != nullptr && std::strcmp(message->GetId(), id) == 0) {
            return true;
        }
    }
    return false;
}

inline int QueuedMessageCount() { return HevKrErrorMsgHandler::Instance()->GetMessageCount(); }

// A build operator whose answers the tests set: the code Execute answers,
// whether the inputs suffice and whether it may execute; on success its
// result is a line as long as "Width" (or the shape given).
class RepOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RepOperator, HevKrBuildOperator)

    RepOperator() {
        HevKrRefPtr<HevKrParList> list;
        CreateParameterList(list);
        SetParameterList(list);
    }

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        out = HevKrMakeRef<HevKrParList>(HevKrWString(u"RepTestFeature"));
        auto add = [&out](const char16_t* name, int kind) {
            auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind);
            out->AddParameter(value);
            return value;
        };
        add(u"TransactionSuccess", HevKrParKindInt)->SetInt(0);
        add(u"ResultExists", HevKrParKindBool)->SetBool(false);
        add(u"InitFromRecover", HevKrParKindBool)->SetBool(false);
        add(u"StartFromInterrupt", HevKrParKindBool)->SetBool(false);
        add(u"StartFromInterruptSelName", HevKrParKindWString)->SetWString(HevKrWString());
        add(u"FeaturePrefix", HevKrParKindWString)->SetWString(HevKrWString(u"Rib"));
        add(u"MaxResultDomains", HevKrParKindInt)->SetInt(0);
        add(u"UseVariants", HevKrParKindBool)->SetBool(false);
        add(u"VariantFileList", HevKrParKindWStrings);
        add(u"Width", HevKrParKindDouble)->SetDouble(1.0);
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        out->AddParameter(input);
    }

    int Execute(int mode) override {
        ++builds;
        modes.push_back(mode);
        HevKrParList* list = GetParameterList();
        const double width = list != nullptr ? list->GetDouble(u"Width") : 0.0;
        widths.push_back(width);
        if (raise) {
            throw HevKrException();
        }
        if (code != 0) {
            return code;
        }
        SetResult(shape ? shape : LineBody(width));
        return code;
    }

    bool HasRequiredInputs() override { return hasInputs; }
    bool CanExecute() override { return canExecute; }

    void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                          TopObjectList& objects2) override {
        references1 = splitReferences1;
        objects1 = splitObjects1;
        references2 = splitReferences2;
        objects2 = splitObjects2;
    }
    void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) override { out = topResult; }

    HevKrRefPtr<HevKrFeatureInput> input;
    int code = 0;
    bool hasInputs = true;
    bool canExecute = true;
    bool raise = false;
    HevKrRefPtr<HevKrTopObject> shape;
    int builds = 0;
    std::vector<int> modes;
    std::vector<double> widths;
    InfoList splitReferences1;
    InfoList splitReferences2;
    TopObjectList splitObjects1;
    TopObjectList splitObjects2;
    HevKrRefPtr<HevKrTopObject> topResult;
};

// A fresh document (watcher running, feature tree empty) whose part document
// is bound to the topology factory, with an empty message queue.
class RepFixture : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        m_part = HevKrPartDocument::GetCurrent();
        m_part->BindTopologyFactory(HevKrTopFactory::Instance().Get());
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    HevKrRefPtr<HevKrFeature> NewFeature(const char16_t* name = u"HevKrXRepTest") {
        return HevKrMakeRef<HevKrFeature>(HevKrWString(name), m_part.Get(), false);
    }

    // A representation of a new feature with a new test operator.
    HevKrRefPtr<HevKrFeatureRep> NewRep(HevKrRefPtr<RepOperator>& op) {
        op = HevKrMakeRef<RepOperator>();
        auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
        rep->SetParameterList(op->GetParameterList());
        rep->SetOperator(op.Get());
        return rep;
    }

    HevKrRefPtr<HevKrPartDocument> m_part;
};

}  // namespace RepTest
