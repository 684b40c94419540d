// Every name the blend controller takes from the operator exists in the
// operator's list, and every name it reads or writes resolves in its group,
// so that a misspelt name fails here instead of silently switching a rule
// off.
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"

#include "model/parameters/HevKrParArray.h"

TEST_F(BlendCtrlTest, EveryLinkedNameExistsInTheOperatorsList) {
    HevKrRefPtr<RynBlendOperator> op = HevKrMakeRef<RynBlendOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    for (const char16_t* name : RynUIBlendCtrl::GetLinkedNames()) {
        EXPECT_TRUE(list->FindParameter(HevKrWString(name))) << "the operator has no value named "
                                                             << BlendCtrlTestNarrow(name);
    }
}

TEST_F(BlendCtrlTest, EveryNameTheControllerUsesResolvesInItsGroup) {
    Make();
    for (const char16_t* name : RynUIBlendCtrl::GetGroupNames()) {
        EXPECT_NE(Find(name), nullptr) << "the group has no value named " << BlendCtrlTestNarrow(name);
    }
    auto* array = dynamic_cast<HevKrParArray*>(Find(RynBlendName::CouplingParArray));
    ASSERT_NE(array, nullptr);
    auto* prototype = dynamic_cast<HevKrParList*>(array->GetPrototypeParameter());
    ASSERT_NE(prototype, nullptr);
    for (const char16_t* name : RynUIBlendCtrl::GetCouplingElementNames()) {
        EXPECT_TRUE(prototype->FindParameter(HevKrWString(name)))
            << "a coupling element has no value named " << BlendCtrlTestNarrow(name);
    }
}

// Construction never fails on a missing value: over an empty operator list
// the group holds the dialog's own values only, and the mappings pass over
// what is missing.
TEST_F(BlendCtrlTest, AnOperatorListWithoutTheBlendsValuesLeavesThemOut) {
    auto empty = HevKrMakeRef<HevKrParList>(u"Empty", 5, 26, 1);
    auto control = HevKrMakeRef<RynUIBlendCtrl>(empty.Get(), false);
    HevKrParUI* group = control->GetParameterList().Get();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->FindParameter(HevKrWString(u"TensionFactorA1")));
    EXPECT_FALSE(group->FindParameter(HevKrWString(u"Edge1Input")));
    EXPECT_TRUE(group->FindParameter(HevKrWString(u"ContToolAction1")));
    EXPECT_TRUE(group->FindParameter(HevKrWString(u"InsideTab")));
    control->ApplyClcMode();
    control->StoreTensionFactors();
    control->RestoreTensionFactors();
    control->UpdatePlanarBoundaries();
    control->UpdateSupportHighlight(false);
    control->UpdateSelectionFocus(0);
    control->UpdateOffsetControls(true, true, false);
    control->UpdateSupportPoints();
    control->RefreshToolColours();
    EXPECT_FALSE(control->ValidateSelection());
    EXPECT_FALSE(group->FindParameter(HevKrWString(u"TensionFactorA1")));
}
