// The key a command compares before it builds a preview again: equal for
// the same state, different as soon as any value, sub-list value or input
// item differs.
#include "interaction/commands/HevKrBuildStateKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

class BuildStateKeyTest : public StandInDocumentTest {
protected:
    // A list with one value of each stored alternative, a sub-list and an
    // input holding the first line.
    HevKrRefPtr<HevKrParList> MakeList() {
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Feature"));
        // Adds an empty value and hands it back to be filled; the list and the caller share the
        // same object, so setting it after adding works.
        auto add = [&list](const char16_t* name, int kind) {
            auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind);
            list->AddParameter(value);
            return value;
        };
        add(u"Flag", HevKrParKindBool)->SetBool(true);
        add(u"Count", HevKrParKindInt)->SetInt(3);
        add(u"Radius", HevKrParKindDouble)->SetDouble(5.0);
        add(u"Label", HevKrParKindWString)->SetWString(HevKrWString(u"edge"));
        add(u"Weights", HevKrParKindDoubles)->SetDoubles({1.0, 2.0});
        auto sub = HevKrMakeRef<HevKrParList>(HevKrWString(u"Tolerances"));
        auto inner = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Angle"), HevKrParKindDouble);
        inner->SetDouble(0.5);
        sub->AddParameter(inner);
        // Angle exists only in this sub-list, yet the cases look it up from the outer list, so
        // FindValue has to search sub-lists too.
        list->AddParameter(sub);
        auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_first).Get());
        list->AddParameter(input);
        return list;
    }
    static HevKrBuildStateKey KeyOf(const HevKrParList& list) {
        HevKrBuildStateKey key;
        key.Add(&list);
        return key;
    }
    // Gives an empty reference for an unknown name. The cases use the result unchecked, so their
    // names must be ones that MakeList adds.
    static HevKrRefPtr<HevKrParValue> Value(const HevKrParList& list, const char16_t* name) {
        HevKrRefPtr<HevKrParValue> found;
        list.FindValue(HevKrWString(name), found);
        return found;
    }
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The lines need the document made by the base SetUp, and MakeList needs m_first. The
        // second line is there for the case that swaps the input's object.
        m_first = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
        m_second = AddLine(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0));
    }
    CRhinoObject* m_first = nullptr;
    CRhinoObject* m_second = nullptr;
};

TEST_F(BuildStateKeyTest, TheSameStateMatchesAndAnyChangeDoesNot) {
    struct Case {
        const char* what;
        std::function<void(HevKrParList&)> change;
    };
    // Each case makes one small change. The next double after 5.0 is about 8.9e-16 away, so values
    // must be compared exactly, without a tolerance. "edgf" keeps the length of "edge", and the
    // added 0.0 leaves the first two weights alone, so both content and length must count.
    const Case cases[] = {
        {"a bool", [](HevKrParList& l) { Value(l, u"Flag")->SetBool(false); }},
        {"an int", [](HevKrParList& l) { Value(l, u"Count")->SetInt(4); }},
        {"a double by one ulp", [](HevKrParList& l) { Value(l, u"Radius")->SetDouble(std::nextafter(5.0, 6.0)); }},
        {"a text", [](HevKrParList& l) { Value(l, u"Label")->SetWString(HevKrWString(u"edgf")); }},
        {"a vector element", [](HevKrParList& l) { Value(l, u"Weights")->SetDoubles({1.0, 2.5}); }},
        {"a vector's length", [](HevKrParList& l) { Value(l, u"Weights")->SetDoubles({1.0, 2.0, 0.0}); }},
        {"a value in a sub-list", [](HevKrParList& l) { Value(l, u"Angle")->SetDouble(0.25); }},
        {"the input's object",
         [this](HevKrParList& l) {
             auto* input = dynamic_cast<HevKrFeatureInput*>(l.FindParameter(HevKrWString(u"Input")).Get());
             input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_second).Get());
         }},
        {"the input emptied",
         [](HevKrParList& l) {
             // An input without items still has to give a complete key, only a different one.
             dynamic_cast<HevKrFeatureInput*>(l.FindParameter(HevKrWString(u"Input")).Get())->RemoveAllBRepAccesses();
         }},
    };
    const HevKrRefPtr<HevKrParList> reference = MakeList();
    const HevKrBuildStateKey before = KeyOf(*reference);
    ASSERT_TRUE(before.IsComplete());
    EXPECT_TRUE(before.Matches(KeyOf(*reference)));
    // Separately made lists share no parameter objects, so the key must compare contents and not
    // addresses.
    EXPECT_TRUE(before.Matches(KeyOf(*MakeList()))) << "two lists in the same state";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case keeps changes from adding up; otherwise an earlier change
        // could hide that a later one goes unnoticed.
        const HevKrRefPtr<HevKrParList> list = MakeList();
        c.change(*list);
        const HevKrBuildStateKey after = KeyOf(*list);
        // A key that is not complete might match nothing for that reason alone, and the check
        // below would then pass without comparing any values.
        ASSERT_TRUE(after.IsComplete());
        EXPECT_FALSE(before.Matches(after));
    }
}

TEST_F(BuildStateKeyTest, AnEmptyKeyMatchesNothing) {
    HevKrBuildStateKey empty;
    EXPECT_FALSE(empty.IsComplete());
    // An empty key does not even match itself, so two missing states are never taken for an
    // unchanged one.
    EXPECT_FALSE(empty.Matches(empty));
    HevKrBuildStateKey key = KeyOf(*MakeList());
    // Before Clear this key would match the one built below, as the test above shows; the mismatch
    // therefore comes from clearing.
    key.Clear();
    EXPECT_FALSE(key.Matches(KeyOf(*MakeList())));
}

}  // namespace
