// The fillet controller's copy of a stored fillet's tool array: each stored
// tool comes into the dialog with its own values and as a dialog value, so
// that its position can snap to the fillet's rail and its length takes
// either sign, as a tool inserted in the dialog does.
#include <gtest/gtest.h>

#include <string>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIFilletCtrl.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString FilletToolArrayW(const char16_t* text) { return HevKrWString(text); }

class FilletControllerToolArrayTest : public StandInDocumentTest {
protected:
    static HevKrParArray* ToolsOf(HevKrParList* list) {
        return dynamic_cast<HevKrParArray*>(list->FindParameter(FilletToolArrayW(u"FilletToolParArray")).Get());
    }
    HevKrRefPtr<RynFilletOperator220> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<RynUIFilletCtrl> m_control;
};

// Three stored tools, each with its length and chordal parameter: the
// dialog's array holds them in their order, with those values, and every
// tool's values are the dialog's own (topology attributes on the position,
// the length's range of either sign), so that the tools snap and can be
// dragged through zero as a newly inserted one can.
TEST_F(FilletControllerToolArrayTest, StoredToolsComeIntoTheDialogAsDialogValues) {
    m_op = MakeFilletOperator220(0);
    m_op->CreateParameterList(m_list);
    m_op->SetParameterList(m_list);
    HevKrParArray* stored = ToolsOf(m_list.Get());
    ASSERT_NE(stored, nullptr);
    const struct {
        double length;
        double chordal;
    } tools[] = {{4.0, 0.25}, {9.0, 0.5}, {-2.5, 0.75}};
    for (const auto& tool : tools) {
        stored->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(stored->GetElement(stored->GetCount() - 1, element));
        element->SetDouble(FilletToolArrayW(u"FlangeToolLength"), tool.length);
        element->SetDouble(FilletToolArrayW(u"FlangeToolChordalParameter"), tool.chordal);
    }
    m_control = HevKrMakeRef<RynUIFilletCtrl>(m_list.Get(), 0, true);
    HevKrParArray* array = ToolsOf(m_control->GetParameterList().Get());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetCount(), 3);
    for (int i = 0; i < array->GetCount(); ++i) {
        SCOPED_TRACE("tool " + std::to_string(i));
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(i, element));
        EXPECT_DOUBLE_EQ(element->GetDouble(FilletToolArrayW(u"FlangeToolLength")), tools[i].length);
        EXPECT_DOUBLE_EQ(element->GetDouble(FilletToolArrayW(u"FlangeToolChordalParameter")), tools[i].chordal);
        auto* position =
            dynamic_cast<HevKrParUIValue*>(element->FindParameter(FilletToolArrayW(u"FilletToolPosition")).Get());
        ASSERT_NE(position, nullptr);
        EXPECT_NE(position->GetTopoAttrInterface(), nullptr);
        auto* length =
            dynamic_cast<HevKrParUIValue*>(element->FindParameter(FilletToolArrayW(u"FlangeToolLength")).Get());
        ASSERT_NE(length, nullptr);
        EXPECT_DOUBLE_EQ(length->GetMinimum(), -10000.0);
        EXPECT_DOUBLE_EQ(length->GetMaximum(), 10000.0);
    }
    // The stored array is left as it was.
    ASSERT_EQ(stored->GetCount(), 3);
    HevKrRefPtr<HevKrParList> first;
    ASSERT_TRUE(stored->GetElement(0, first));
    EXPECT_DOUBLE_EQ(first->GetDouble(FilletToolArrayW(u"FlangeToolLength")), 4.0);
}

}  // namespace
