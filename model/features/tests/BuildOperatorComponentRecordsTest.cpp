// Records about a whole object concern the references to its components:
// an input naming an edge or a face of an object follows the object when it
// is replaced (keeping the component), loses the item when it is deleted,
// and counts as affected; a record about another component leaves it.
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/parameters/HevKrBRepAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ComponentRecordOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(ComponentRecordOperator, HevKrBuildOperator)

    ComponentRecordOperator() {
        SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"Inputs")));
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Edge"), HevKrParKindFeatureInput, 1, false, true);
        GetParameterList()->AddParameter(input);
    }
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }
    int Execute(int) override { return 3; }
    bool HasRequiredInputs() override { return true; }

    HevKrRefPtr<HevKrFeatureInput> input;
};

HevKrRefPtr<HevKrFeatureInfo> ComponentRecordOf(const CRhinoObject* object, ON_COMPONENT_INDEX::TYPE type, int index) {
    return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(type, index));
}

class BuildOperatorComponentRecordsTest : public FeatureTreeTest::FeatureTreeFixture {};

TEST_F(BuildOperatorComponentRecordsTest, AWholeObjectRecordConcernsItsComponents) {
    const CRhinoObject* box = AddBox();
    const CRhinoObject* replacement = AddBox();
    const CRhinoObject* other = AddBox();
    ASSERT_TRUE(box && replacement && other);
    struct Case {
        const char* what;
        HevKrModificationInfo record;
        bool affected;
        // The item's object afterwards (null: the item is gone).
        const CRhinoObject* object;
    } cases[] = {
        {"the object replaced", HevKrModificationInfo(3, Ref(box), Ref(replacement)), true, replacement},
        {"the object deleted", HevKrModificationInfo(2, Ref(box), nullptr), true, nullptr},
        {"another object replaced", HevKrModificationInfo(3, Ref(other), Ref(replacement)), false, box},
        {"another edge of the object replaced",
         HevKrModificationInfo(3, ComponentRecordOf(box, ON_COMPONENT_INDEX::brep_edge, 1), Ref(replacement)), false,
         box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = HevKrMakeRef<ComponentRecordOperator>();
        op->input->SetFeatureInfos({ComponentRecordOf(box, ON_COMPONENT_INDEX::brep_edge, 3)});
        const HevKrModificationList records{c.record};
        EXPECT_EQ(op->IsInputAffected(op->input.Get(), records), c.affected);
        EXPECT_EQ(op->ApplyModificationInfoToInputs(records, nullptr), c.affected);
        if (c.object == nullptr) {
            EXPECT_EQ(op->input->GetBRepAccessCount(), 0);
            continue;
        }
        ASSERT_EQ(op->input->GetBRepAccessCount(), 1);
        const HevKrFeatureInfo* info = op->input->GetBRepAccess(0)->GetFeatureInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetObject(), c.object);
        // The component is kept.
        EXPECT_EQ(info->GetComponentIndexValue().m_type, ON_COMPONENT_INDEX::brep_edge);
        EXPECT_EQ(info->GetComponentIndexValue().m_index, 3);
    }
}

}  // namespace
