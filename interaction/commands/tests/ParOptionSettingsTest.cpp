// Option-bound dialog values take the current values of the global options
// they are bound to, in sub-lists too; other values keep theirs.
#include <gtest/gtest.h>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrParOptionSettings.h"

namespace {

// Checks that loading options into a dialog's parameter list overwrites just the values bound to
// an existing global option. The fixture sets the tolerance option to 0.25, and the test builds a
// list with a nested list whose values differ in how they are bound. One LoadOptions call on the
// outer list must then reach the inner one as well.
HevKrRefPtr<HevKrParUIValue> Value(const char16_t* name, int kind) {
    return HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
}

class ParOptionSettings : public ::testing::Test {
protected:
    void SetUp() override {
        options = HevKrGlobalOptions::Instance();
        ASSERT_TRUE(options);
        tolerance = options->GetOption(HevKrWString(u"PointTolerance"));
        text = options->GetOption(HevKrWString(u"QuickSelectRepeatCmd"));
        ASSERT_TRUE(tolerance);
        ASSERT_TRUE(text);
        // Read before the overwrite below, because the options object is shared and TearDown has
        // to put the old tolerance back.
        savedTolerance = tolerance->GetDouble();
        tolerance->SetDouble(0.25);
        text->SetWString(HevKrWString(u"option text"));
    }
    void TearDown() override { tolerance->SetDouble(savedTolerance); }
    HevKrRefPtr<HevKrGlobalOptions> options;
    HevKrRefPtr<HevKrParUIValue> tolerance;
    HevKrRefPtr<HevKrParUIValue> text;
    double savedTolerance = 0;
};

TEST_F(ParOptionSettings, BoundValuesLoadInSubListsOthersKeepTheirs) {
    auto group = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Group", 5));
    auto inner = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Inner", 5));
    auto keyed = Value(u"DialogTolerance", HevKrParKindDouble);
    const HevKrWString key(u"PointTolerance");
    keyed->SetText(&key);  // bound, keyed by the option's name
    auto byOwnName = Value(u"PointTolerance", HevKrParKindDouble);
    byOwnName->UseNameAsText(true);  // bound by its own name
    // Has the option's name but neither a key text nor UseNameAsText, so the name alone binds
    // nothing and 7.0 stays.
    auto unbound = Value(u"PointTolerance", HevKrParKindDouble);
    unbound->SetDouble(7.0);
    // Bound by name to an option that does not exist; the load leaves its 3.0 alone instead of
    // resetting it.
    auto missing = Value(u"NoSuchOption", HevKrParKindDouble);
    missing->UseNameAsText(true);
    missing->SetDouble(3.0);
    // Bound to an existing text option, yet it keeps "dialog text" and does not take "option
    // text": the load does not carry this wide-string value over.
    auto textBound = Value(u"QuickSelectRepeatCmd", HevKrParKindWString);
    textBound->UseNameAsText(true);
    textBound->SetWString(HevKrWString(u"dialog text"));
    ASSERT_TRUE(group->AddParameter(unbound));
    ASSERT_TRUE(group->AddParameter(missing));
    ASSERT_TRUE(inner->AddParameter(keyed));
    ASSERT_TRUE(inner->AddParameter(byOwnName));
    ASSERT_TRUE(inner->AddParameter(textBound));
    ASSERT_TRUE(group->AddList(inner));

    HevKrParOptionSettings settings(group);
    settings.LoadOptions();
    EXPECT_EQ(keyed->GetDouble(), 0.25);
    EXPECT_EQ(byOwnName->GetDouble(), 0.25);
    EXPECT_EQ(unbound->GetDouble(), 7.0);
    EXPECT_EQ(missing->GetDouble(), 3.0);
    EXPECT_TRUE(textBound->GetWString() == u"dialog text");

    // A null list is accepted: LoadOptions has to return without touching anything.
    HevKrParOptionSettings none{HevKrRefPtr<HevKrParList>()};
    none.LoadOptions();
}

}  // namespace
