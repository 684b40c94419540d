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
