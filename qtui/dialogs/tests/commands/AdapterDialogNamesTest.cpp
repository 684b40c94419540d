// The names the adapter's Qt dialog binds, against the adapter operator's
// own list: each is there with the kind its widget needs, so the dialog
// opened over the operator's values disables nothing but the trim mode,
// which whoever opens the dialog supplies.
#include <gtest/gtest.h>

#include <string>

#include "features/surface/RynAdapterOperator.h"
#include "framework/HevKrParList.h"
#include "model/parameters/HevKrFeatureInput.h"

TEST(AdapterDialogNames, EveryNameTheDialogBindsIsInTheOperatorsListWithItsKind)
{
    auto op = HevKrMakeRef<RynAdapterOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    const struct {
        const char16_t* name;
        int kind;  // -1: a feature input
    } bound[] = {
        {u"Fillets", -1},
        {u"Supports", -1},
        {u"ContinuityToFillets", HevKrParKindInt},
        {u"GlobalTrim", HevKrParKindBool},
    };
    for (const auto& b : bound) {
        const std::u16string wide(b.name);
        SCOPED_TRACE(std::string(wide.begin(), wide.end()));
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(HevKrWString(b.name), found);
        ASSERT_TRUE(found);
        if (b.kind < 0) {
            EXPECT_NE(dynamic_cast<HevKrFeatureInput*>(found.Get()), nullptr);
        } else {
            EXPECT_EQ(found->GetKind(), b.kind);
        }
    }
    HevKrRefPtr<HevKrParBase> trimMode;
    list->FindChild(HevKrWString(u"TrimSelection"), trimMode);
    EXPECT_FALSE(trimMode) << "the trim mode is the opener's, not the operator's";
}
