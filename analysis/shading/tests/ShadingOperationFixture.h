// The common fixture of the shading operations' tests: the recording host
// services, a fresh global shading record with one entry, the highlight
// parameter list with the operation's own parameters, an input of one
// object, its document, and a new mapping and operation of the analysis.
#pragma once

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"

namespace shading_test {

template <class Mapping, class Operation>
class OperationFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        services = InstallRecordingServices();
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrGlobalShadingInfo::GetInstance().SelectOrCreateEntry(HevKrMakeRef<HevKrFeature>());
        parameters = MakeHighlightParameters();
        AddOperationParameters();
        input = SurfaceOf(parameters);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0)).Get());
        input->AddBRepAccess(item.Get());
        HevKrFeatureInfo::FromObject(AddPoint(1, 1, 1))->GetPartDocument(document);
        mapping = Mapping::Create();
        operation = HevKrMakeRef<Operation>(parameters);
    }
    void TearDown() override {
        operation->Deactivate(false);
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHostServices(nullptr);
    }
    // The parameters the operation reads beyond the highlight list's.
    virtual void AddOperationParameters() {}

    RecordingServices* services = nullptr;
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrFeatureInput> input;
    HevKrRefPtr<HevKrPartDocument> document;
    HevKrRefPtr<Mapping> mapping;
    HevKrRefPtr<Operation> operation;
};

}  // namespace shading_test
