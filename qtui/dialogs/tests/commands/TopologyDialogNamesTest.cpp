// The topology dialog's names against the topology check's own parameter
// list: the controller links the check's parameters into its group under
// their names and with their kinds, so every name the dialog binds must be
// an entry of the check's list of the kind its binding needs, and the
// result counts start with the text the form shows before any result.
#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>

#include "features/other/RynTopologyOperator.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"

namespace {

using QtDialogCommandTest::BindingNeed;
using QtDialogCommandTest::DialogBinding;

TEST(TopologyDialogNames, EveryBoundNameIsAnEntryOfTheChecksListOfTheKindItsBindingNeeds)
{
    auto op = HevKrMakeRef<RynTopologyOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    std::set<std::string> seen;
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        const std::string name = QString::fromUtf16(row.name).toStdString();
        EXPECT_TRUE(seen.insert(name).second) << name << " is bound twice";
        HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(row.name));
        ASSERT_TRUE(found) << name;
        if (row.need == BindingNeed::Selection) {
            EXPECT_NE(dynamic_cast<HevKrFeatureInput*>(found.Get()), nullptr) << name;
            continue;
        }
        auto* value = dynamic_cast<HevKrParValue*>(found.Get());
        ASSERT_NE(value, nullptr) << name;
        switch (row.need) {
            case BindingNeed::Bool: EXPECT_EQ(value->GetKind(), HevKrParKindBool) << name; break;
            case BindingNeed::Int: EXPECT_EQ(value->GetKind(), HevKrParKindInt) << name; break;
            case BindingNeed::Double: EXPECT_EQ(value->GetKind(), HevKrParKindDouble) << name; break;
            case BindingNeed::Text: {
                const int category = HevKrParCategoryOfKind(value->GetKind());
                ASSERT_TRUE(category == HevKrParKindWString || category == HevKrParKindString) << name;
                // The form's caption of the result labels is the default text.
                const QString text = category == HevKrParKindWString
                                         ? QString::fromUtf16(value->GetWString().GetData(),
                                                              int(value->GetWString().GetLength()))
                                         : QString::fromUtf8(value->GetString().GetData());
                EXPECT_EQ(text, "NN") << name;
                break;
            }
            default: break;
        }
    }
    EXPECT_EQ(seen.size(), 20u) << "the check's twenty parameters";
}

}  // namespace
