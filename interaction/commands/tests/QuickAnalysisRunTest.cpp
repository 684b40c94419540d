// A viewer update of the quick-analysis control without a runner of its own
// runs the quick analyses themselves: their labels land in the control's
// group of the process-wide container.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrQuickAnalysisControl.h"
#include "interaction/tools/HevKrViewManip.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

namespace {

// Fixture for the control's own analysis run. The control, the model access, the marks, the
// options and the element container are process-wide, so SetUp resets them before use and TearDown
// does so again for whatever test follows.
class QuickAnalysisRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_doc = zh::App::NewDocument();
        HevKrInstallUIHostServices();
        // Released before it is fetched again, so that an instance left by an earlier test does
        // not stand in for the one of the new document.
        HevKrModelAccess::ReleaseInstance();
        access = HevKrModelAccess::GetInstanceForDocument(HevKrPartDocument::GetCurrent());
        HevKrQuickMarks::ClearAll();
        HevKrQuickAnalysisControl::DestroyInstance();
        HevKrQuickAnalysisControl::SetContainer(nullptr);
        // The empty runner selects the case under test: with none installed, the control has to
        // run the analyses itself.
        HevKrQuickAnalysisControl::SetAnalysisRunner({});
        HevKrQuickAnalysisControl::SetActiveCommandQuery([] { return true; });
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        // Fetched after DestroyInstance, so the handle refers to the fresh instance and not to the
        // destroyed one.
        control = HevKrQuickAnalysisControl::GetInstance();
    }
    void TearDown() override {
        // The test turns these process-wide options on; left on, they would change the results of
        // later tests.
        for (const char16_t* name : {u"QuickConnectSwitch", u"QuickConnectG1Switch", u"QuickConnectUseNeighboursSwitch"}) {
            Option(name)->SetBool(false);
        }
        // The fixture's own reference goes first, so that it does not outlast DestroyInstance.
        control.Reset();
        HevKrQuickAnalysisControl::DestroyInstance();
        HevKrQuickAnalysisControl::SetActiveCommandQuery({});
        HevKrQuickMarks::ClearAll();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        access = nullptr;
        HevKrModelAccess::ReleaseInstance();
        HevKrRemoveUIHostServices();
    }
    static HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
        return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
    }

    CRhinoDoc* m_doc = nullptr;
    HevKrRefPtr<HevKrModelAccess> access;
    HevKrRefPtr<HevKrQuickAnalysisControl> control;
};

TEST_F(QuickAnalysisRun, ViewerUpdateLabelsTheAngleBetweenTwoLines) {
    // Two lines meeting at the origin at a right angle.
    const auto a = HevKrFeatureInfo::FromObject(m_doc->AddCurveObject(ON_LineCurve(ON_3dPoint(-4, 0, 0), ON_3dPoint(0, 0, 0))));
    // Starts at the origin, where the first line ends. The directions (4, 0, 0) and (0, 3, 0) have
    // a zero dot product, hence the right angle.
    const auto b = HevKrFeatureInfo::FromObject(m_doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 3, 0))));
    ASSERT_TRUE(a && b);
    Option(u"QuickConnectSwitch")->SetBool(true);
    Option(u"QuickConnectG1Switch")->SetBool(true);
    control->SetConnectAnalysis(true);
    // Collect gathers the marked features, so both marks must be set before it; the list of two
    // confirms that it found them.
    HevKrQuickMarks::Set(*a, 3, HevKrQuickAnalysisControl::kMarkCommand);
    HevKrQuickMarks::Set(*b, 3, HevKrQuickAnalysisControl::kMarkCommand);
    control->Collect(true, false);
    ASSERT_EQ(control->GetActiveList().size(), 2u);
    Option(u"QuickConnectUseNeighboursSwitch")->SetBool(true);  // a change, so the update refreshes

    // Taken after Collect and the option change, so the difference counts just the run caused by
    // the viewer update.
    const int before = control->GetRunCount();
    auto* host = dynamic_cast<HevKrViewManipImpl*>(control->GetViewManip()->GetImpl());
    ASSERT_NE(host, nullptr);
    host->PublishViewerUpdate();
    EXPECT_EQ(control->GetRunCount(), before + 1);

    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    int labels = 0;
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> e;
        container->GetElement(i, e);
        HevKrRefPtr<HevKrTmpDataText> text(e);
        // The container is shared, so elements of other groups are skipped, as are those that are
        // no text.
        if (!text || text->GetGroup() != control->GetGroupId()) {
            continue;
        }
        double value = 0;
        int digits = 0;
        text->GetNumber(value, digits);
        if (text->GetKind() == 1) {  // the G1 label
            ++labels;
            // The label's number is in radians: acos(-1) / 2 is about 1.5708, not 90.
            EXPECT_NEAR(value, std::acos(-1.0) / 2, 1e-12);
        }
    }
    // One label for the pair of lines, not one for each line.
    EXPECT_EQ(labels, 1);
}

}  // namespace
