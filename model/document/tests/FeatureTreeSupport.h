// The fixture of the feature-tree tests: a fresh stand-in document with the
// watcher running and the test features' creator installed.
#pragma once

#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneTestFeatures.h"
#include "topology/HevKrTopObject.h"

#include <string>
#include <vector>

namespace FeatureTreeTest {

// A fresh document with the watcher running and the manager empty, holding
// the test creator; features are made as a command would make them.
class FeatureTreeFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrDocumentEventWatcher::Instance().Start();
        Manager().SubscribeToWatcher();
        // Leftovers of earlier tests refer to other documents.
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        Manager().SetFeatureCreator(HevKrMakeRef<TestCreator>());
        Manager().SetAutomaticUpdate(true);
        Manager().SetDynamicUpdate(true);
        Manager().SetUpdateLevel(0);
        BuildLog().clear();
    }
    void TearDown() override {
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        Manager().SetFeatureCreator(nullptr);
        Manager().SetAutomaticUpdate(false);
        HevKrDocumentEventWatcher::Instance().Stop();
    }

    static HevKrFeatureManager& Manager() { return HevKrFeatureManager::Instance(); }

    static HevKrRefPtr<HevKrFeatureInfo> Ref(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

    CRhinoObject* AddSegment(double x) { return AddLine(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0)); }

    // A parametric feature over the input whose result is the given object,
    // added to the tree as a command ends with a new feature.
    HevKrRefPtr<HevKrFeatureDefinition> MakeFeature(const std::string& label, const CRhinoObject* input,
                                                    const CRhinoObject* result, bool hideInput = false,
                                                    const char16_t* type = u"Copy") {
        auto op = HevKrMakeRef<CopyOperator>(label);
        op->input->SetSingleFeatureInfo(Ref(input).Get());
        if (hideInput) {
            op->input->SetHighlighted(true);
            Ref(input)->SetVisible(false);
        }
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, Ref(result), HevKrWString(), HevKrWString(type));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        definition->SetCreationSerial(definition->GetResult().Get());
        FinishAsCommand(*definition);
        return definition;
    }

    static CopyOperator* Op(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        return static_cast<CopyOperator*>(definition->GetOperator().Get());
    }

    // The object the definition's result refers to, when it is live in the
    // document.
    static const CRhinoObject* Live(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        const HevKrRefPtr<HevKrFeatureInfo>& result = definition->GetResult();
        if (!result || result->IsDeleted()) {
            return nullptr;
        }
        return result->GetObject();
    }

    static const HevKrFeatureInfo* FirstInput(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        HevKrFeatureInput* input = Op(definition)->CurrentInput();
        if (input == nullptr || input->GetBRepAccessCount() == 0) {
            return nullptr;
        }
        return input->GetBRepAccess(0)->GetFeatureInfo();
    }

    HevKrEventSender m_sender;
};

}  // namespace FeatureTreeTest
