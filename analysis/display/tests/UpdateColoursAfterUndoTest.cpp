// The update colours in the view through the host's undo and redo of a
// change the system saved over an input, with the automatic update that
// followed: a chain of features over one curve, the change followed by all
// passes or by one ("UpdateAll" off). Only the features that really wait for
// their update are drawn in the update colours (ready, or waiting for a
// feature below), in every state the undo and the redo give back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "analysis/display/tests/AnalysisDisplayFixture.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/OrvaneTestFeatures.h"

namespace {

using FeatureTreeTest::CopyOperator;

class UpdateColoursAfterUndo : public AnalysisDisplayFixture {
protected:
    UpdateColoursAfterUndo() : AnalysisDisplayFixture(1) {}

    void SetUp() override {
        AnalysisDisplayFixture::SetUp();
        HevKrDocumentEventWatcher::Instance().Start();
        Manager().SubscribeToWatcher();
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        Manager().SetFeatureCreator(HevKrMakeRef<FeatureTreeTest::TestCreator>());
        Manager().SetAutomaticUpdate(true);
        Manager().SetDynamicUpdate(true);
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"));
        ASSERT_TRUE(m_option);
        m_previous = m_option->GetBool();
    }
    void TearDown() override {
        if (m_option) {
            m_option->SetBool(m_previous);
        }
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        Manager().SetFeatureCreator(nullptr);
        Manager().SetAutomaticUpdate(false);
        HevKrDocumentEventWatcher::Instance().Stop();
        AnalysisDisplayFixture::TearDown();
    }

    static HevKrFeatureManager& Manager() { return HevKrFeatureManager::Instance(); }

    CRhinoObject* AddLine(double x, double y) {
        return doc->AddCurveObject(ON_LineCurve(ON_3dPoint(x, y, 0), ON_3dPoint(x, y + 5, 0)));
    }

    // A chain of copy features over the curve, each over the one before,
    // made as a command makes them; their results lie side by side.
    void BuildChain(int count) {
        m_input = HevKrFeatureInfo::FromObject(AddLine(0, 0));
        HevKrRefPtr<HevKrFeatureInfo> below = m_input;
        for (int i = 0; i < count; ++i) {
            auto op = HevKrMakeRef<CopyOperator>("f" + std::to_string(i));
            op->input->SetSingleFeatureInfo(below.Get());
            auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
            definition->Init(op, HevKrFeatureInfo::FromObject(AddLine(0, 0)), HevKrWString(), HevKrWString(u"Copy"));
            ASSERT_TRUE(Manager().AddFeature(definition.Get()));
            definition->SetCreationSerial(definition->GetResult().Get());
            FeatureTreeTest::FinishAsCommand(*definition);
            m_chain.push_back(definition);
            below = definition->GetResult();
        }
    }

    // The system saves a new shape over the input, as a command saving its
    // result over it does; the automatic update follows in the same step.
    void ChangeInput() {
        HevKrRefPtr<HevKrTopObject> body = HevKrFeatureInfo::FromObject(AddLine(3, 1))->GetTopObject();
        ASSERT_TRUE(body);
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), m_input, 0, HevKrWString(u"Move")));
    }

    // The status colours each feature's result is drawn in: 13 ready for
    // its update, 14 waiting for one below, 15 failed.
    std::vector<std::set<int>> DrawnStatusColours() {
        const HevKrDisplayManagerAttributes& colours = HevKrDisplayManagerAttributes::GetInstance();
        std::vector<std::set<int>> drawn(m_chain.size());
        const Calls calls = Frame();
        for (std::size_t i = 0; i < m_chain.size(); ++i) {
            const HevKrRefPtr<HevKrFeatureInfo>& result = m_chain[i]->GetResult();
            const CRhinoObject* object = result ? result->GetObject() : nullptr;
            for (const zh::DrawCall& call : calls) {
                if (object == nullptr || call.object_ptr != object || call.kind == zh::DrawCall::object) {
                    continue;
                }
                for (int k = 13; k <= 15; ++k) {
                    if (call.color == colours.GetColor(k)) {
                        drawn[i].insert(k);
                    }
                }
            }
        }
        return drawn;
    }

    HevKrEventSender m_sender;
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_previous = false;
    HevKrRefPtr<HevKrFeatureInfo> m_input;
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> m_chain;
};

TEST_F(UpdateColoursAfterUndo, OnlyFeaturesThatReallyWaitAreDrawnInTheUpdateColours) {
    constexpr int kCount = 5;
    HevKrDisplayRHNImpl conduit(true);
    // Waiting features are marked whether they are ready or wait for one
    // below.
    conduit.SetUpdateAlert(true, 1);
    for (bool updateAll : {true, false}) {
        SCOPED_TRACE(updateAll ? "all passes" : "one pass");
        m_option->SetBool(updateAll);
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        doc->ClearUndoRecords(false);
        m_chain.clear();
        BuildChain(kCount);
        // As built: nothing in the update colours.
        const std::vector<std::set<int>> none(kCount);
        EXPECT_EQ(DrawnStatusColours(), none);

        ChangeInput();
        // With one pass only the first feature was rebuilt: the second is
        // ready for its update, the ones over it wait for it.
        std::vector<std::set<int>> changed(kCount);
        if (!updateAll) {
            changed[1] = {13};
            for (int i = 2; i < kCount; ++i) {
                changed[static_cast<std::size_t>(i)] = {14};
            }
        }
        EXPECT_EQ(DrawnStatusColours(), changed) << "after the change";
        for (const char* step : {"undo", "redo", "undo again", "redo again", "undo at last"}) {
            SCOPED_TRACE(step);
            const bool undo = std::string(step).rfind("undo", 0) == 0;
            ASSERT_TRUE(undo ? doc->Undo() : doc->Redo());
            zh::App::RunIdle();
            EXPECT_EQ(DrawnStatusColours(), undo ? none : changed);
        }
    }
}

}  // namespace
