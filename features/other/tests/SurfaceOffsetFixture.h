// The fixture of the surface offset tests: a fresh offset operator with its
// own parameter list on a stand-in document for each test, the messages
// cleared before and after; one surface set as its input with the offset
// and the tolerance and order asked of the fit, and the keys of the
// messages posted.
#pragma once

#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <string>
#include <vector>

namespace surface_offset_test {

class SurfaceOffsetFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynOffsetOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        op.Reset();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    HevKrParList* List() { return op->GetParameterList(); }
    void Use(const ON_NurbsSurface& surface, double offset, double tolerance, int order) {
        HevKrFindFeatureInput(List(), u"Input")
            ->SetFeatureInfos({HevKrFeatureInfo::FromObject(construction_shapes::AddSurface(*Doc(), surface))});
        List()->SetDouble(HevKrWString(u"Offset"), offset);
        List()->SetBool(HevKrWString(u"Tolerance"), true);
        List()->SetDouble(HevKrWString(u"MaxTolerance"), tolerance);
        List()->SetInt(HevKrWString(u"MaxOrder"), order);
    }
    // The keys of the messages posted, each after a space.
    std::string Posted() {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
        std::string ids;
        for (const auto& m : all)
            if (m->GetId() != nullptr) ids += std::string(" ") + m->GetId();
        return ids;
    }

    HevKrRefPtr<RynOffsetOperator> op;
};

}  // namespace surface_offset_test
