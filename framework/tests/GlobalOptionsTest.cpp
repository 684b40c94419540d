/*
 * Checks the tree of global options: its layout, the kind, initial value and stored default of its
 * entries, lookup by key, and the exchange of values with parameters outside it. Most tests build
 * a tree of their own, find an option by key and compare its value before and after a call; only
 * the last one uses the process-wide object. The tree is locked once built, so values can change
 * but entries cannot be added. Copies go by name or link name and need matching kinds. Listeners
 * record the events that changes and publishing send out.
 */
#include "framework/HevKrGlobalOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"

namespace {

// The arc cosine of -1 is pi; the standard library of this language level need not offer a named
// constant.
const double kPi = std::acos(-1.0);

// A fresh options tree per test: the process-wide one is shared by every
// test of the executable.
HevKrRefPtr<HevKrGlobalOptions> MakeOptions() {
    return HevKrMakeRef<HevKrGlobalOptions>();
}

// Returns an empty holder if the key is unknown, so a test that dereferences the result relies on
// the key being present.
HevKrRefPtr<HevKrParUIValue> Option(const HevKrRefPtr<HevKrGlobalOptions>& options, const char16_t* key) {
    return options->GetOption(HevKrWString(key));
}

// Used for failure messages and for comparing with the narrow group names.
std::string Narrow(const HevKrWString& text) {
    return HevKrString(text).ToStdString();
}

// Every option of a list and its sub-lists, depth first.
void CollectOptions(const HevKrParList* list, std::vector<HevKrParBase*>& out) {
    // Sub-lists are entered but not collected themselves, so the result holds just the leaves. The
    // pointers carry no reference, so the options object must outlive the vector.
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (const auto* subList = dynamic_cast<const HevKrParList*>(child)) {
            CollectOptions(subList, out);
        } else {
            out.push_back(child);
        }
    }
}

const char* const kGroups[] = {"QuickAnalysis",  "CreateDatum",   "UI3DToolConfig",      "QuickSelect",
                               "FunctionKey",    "Debug",         "RadialMenu",          "CadSystemUiBehavior",
                               "UIColors",       "SelectionColors", "DisplayColors",     "FeatureColors",
                               "UpdateColors",   "AnalysesColors"};
// Sizes in the order of kGroups: the same index names a group and its child count. They add up to
// 251. A new option in a group has to be counted here and in the total of 295 below.
const int kGroupSizes[] = {132, 51, 10, 14, 3, 3, 6, 6, 3, 3, 7, 2, 3, 8};

TEST(GlobalOptionsTree, RootHoldsKeysThenGroupsThenCompassEditPoints) {
    const auto options = MakeOptions();
    const HevKrRefPtr<HevKrParList> root = options->GetRootList();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetName() == u"GlobalOptions");
    EXPECT_EQ(root->GetKind(), HevKrParKindList);
    // 43 single keys, 14 groups and the one entry at the end, 58 in all.
    ASSERT_EQ(root->GetChildCount(), 43 + 14 + 1);

    for (int i = 0; i < 43; ++i) {
        EXPECT_TRUE(HevKrIsA<HevKrParUIValue>(root->GetChildAt(i))) << i;
    }
    EXPECT_TRUE(root->GetChildAt(0)->GetName() == u"ClassAWorkbench");
    EXPECT_TRUE(root->GetChildAt(42)->GetName() == u"DynamicNavigationRange");

    // Groups follow the keys directly, so group g sits at index 43 + g, from 43 to 56.
    for (int g = 0; g < 14; ++g) {
        const auto* group = dynamic_cast<const HevKrParList*>(root->GetChildAt(43 + g));
        ASSERT_NE(group, nullptr) << kGroups[g];
        EXPECT_EQ(Narrow(group->GetName()), kGroups[g]);
        EXPECT_EQ(group->GetKind(), HevKrParKindList);
        EXPECT_EQ(group->GetChildCount(), kGroupSizes[g]) << kGroups[g];
        // Groups contain no further lists, so the tree is two levels deep.
        EXPECT_EQ(group->GetSubListCount(), 0);
    }

    // Index 57 is the last of the 58 children. It is a plain value rather than a UI value, which
    // is why GetOption does not return it in the lookup tests.
    HevKrParBase* last = root->GetChildAt(57);
    EXPECT_TRUE(last->GetName() == u"CompassEditPoints");
    EXPECT_TRUE(HevKrIsA<HevKrParValue>(last));
    EXPECT_FALSE(HevKrIsA<HevKrParUIValue>(last));
    EXPECT_EQ(last->GetKind(), HevKrParKindCurvePoints);
    EXPECT_FALSE(static_cast<HevKrParValue*>(last)->GetDefault());
}

TEST(GlobalOptionsTree, HoldsUniqueKeysInFifteenLists) {
    const auto options = MakeOptions();
    const HevKrRefPtr<HevKrParList> root = options->GetRootList();
    std::vector<HevKrParBase*> all;
    CollectOptions(root.Get(), all);
    // 43 keys of the root, 251 options in the groups and the last entry.
    EXPECT_EQ(all.size(), 295u);
    // The root itself plus its 14 groups.
    EXPECT_EQ(1 + root->GetSubListCount(), 15);

    std::set<std::u16string> keys;
    for (HevKrParBase* option : all) {
        // Insertion reports false for a key already in the set, so a duplicate is named in the
        // failure message.
        EXPECT_TRUE(keys.insert(option->GetName().ToStdWString()).second) << Narrow(option->GetName());
    }
    // Group names go into the same set, so a group may not share its name with an option either. A
    // lookup by name would otherwise have two candidates.
    for (const char* group : kGroups) {
        EXPECT_TRUE(keys.insert(HevKrWString(group).ToStdWString()).second) << group;
    }
    // Every key leads from the root to its own option.
    for (HevKrParBase* option : all) {
        // Compared by address: an equal name on another object would not be enough.
        EXPECT_EQ(root->FindParameter(option->GetName()).Get(), option);
    }
}

TEST(GlobalOptionsTree, EveryOptionCarriesMarkerAndConstructorRange) {
    const auto options = MakeOptions();
    std::vector<HevKrParBase*> all;
    CollectOptions(options->GetRootList().Get(), all);
    for (HevKrParBase* parameter : all) {
        // The cast gives null just for the one plain value in the tree, whose name is then
        // checked.
        const auto* option = dynamic_cast<const HevKrParUIValue*>(parameter);
        if (option == nullptr) {
            EXPECT_TRUE(parameter->GetName() == u"CompassEditPoints");
            continue;
        }
        const std::string key = Narrow(option->GetName());
        EXPECT_EQ(option->GetOptionMarker(), 2) << key;
        EXPECT_EQ(option->GetMinimum(), 0.0) << key;
        EXPECT_EQ(option->GetMaximum(), 1.0e6) << key;
        EXPECT_EQ(option->GetStepSize(), 1.0) << key;
        // An option links to itself at first: its link name is its own key.
        EXPECT_TRUE(option->GetOptionLinkName() == option->GetName()) << key;
        // List options always keep their initial value as default; texts and
        // the kinds in their initial state never have one.
        switch (option->GetKind()) {
            case HevKrParKindInts:
            case HevKrParKindDoubles:
            case HevKrParKindStdStrings:
                // Stops before the next line dereferences a missing default.
                ASSERT_TRUE(option->GetDefault()) << key;
                EXPECT_FALSE(option->Differs(option->GetDefault().Get())) << key;
                break;
            case HevKrParKindWString:
            case HevKrParKindString:
            case HevKrParKindAxis:
            case HevKrParKindFrame:
            case HevKrParKindBools:
                EXPECT_FALSE(option->GetDefault()) << key;
                break;
            // These kinds may or may not have a stored default, so nothing is demanded here; the
            // table in the next test checks it for chosen keys.
            case HevKrParKindBool:
            case HevKrParKindInt:
            case HevKrParKindDouble:
                break;
            default:
                // A kind added to the tree later ends up here and fails until it is placed in one
                // of the groups above.
                ADD_FAILURE() << key << " has unexpected kind " << option->GetKind();
        }
    }
}

TEST(GlobalOptionsTree, RepresentativeKeysHaveTheirKindAndInitialValue) {
    const auto options = MakeOptions();
    // One double holds the expected value for three kinds: a bool is compared with value != 0, and
    // an int with the value cast to int. The last field tells whether the option must have a
    // stored default, which does not follow from its kind.
    struct NumberCase {
        const char16_t* key;
        int kind;
        double value;
        bool storedDefault;
    };
    const NumberCase numbers[] = {
        {u"PointTolerance", HevKrParKindDouble, 0.001, true},
        {u"PointContTolerance", HevKrParKindDouble, 0.01, false},
        {u"DialogClose", HevKrParKindBool, 1, false},
        {u"ButtonActionMethod", HevKrParKindInt, 1, false},
        {u"QuickConnectDiscretize", HevKrParKindInt, 45, false},
        {u"QuickSelectionType", HevKrParKindInt, -1, false},
        {u"QuickCurvatureScale", HevKrParKindDouble, 10000, false},
        {u"UpdateAll", HevKrParKindBool, 0, true},
        {u"AlertMode", HevKrParKindInt, 1, true},
        {u"HevKrFeatureCreationMode", HevKrParKindInt, 0, false},
        {u"UI3DMeshPointRadius", HevKrParKindDouble, 25, false},
        {u"QuickSelectContextID", HevKrParKindInt, -1, false},
        {u"QuickSelectAutoExit", HevKrParKindBool, 1, false},
        {u"MaxMemcheckSize", HevKrParKindInt, 500000, false},
        {u"RadialMenuDrawDelay", HevKrParKindDouble, 2, true},
        {u"CadSystemUiEnableAll", HevKrParKindBool, 0, false},
    };
    for (const NumberCase& c : numbers) {
        const auto option = Option(options, c.key);
        ASSERT_TRUE(option) << Narrow(HevKrWString(c.key));
        const std::string key = Narrow(option->GetName());
        EXPECT_EQ(option->GetKind(), c.kind) << key;
        switch (c.kind) {
            case HevKrParKindBool:
                EXPECT_EQ(option->GetBool(), c.value != 0) << key;
                break;
            case HevKrParKindInt:
                EXPECT_EQ(option->GetInt(), static_cast<int>(c.value)) << key;
                break;
            default:
                // Compared exactly, so the option must hold the same double as the literal in the
                // table.
                EXPECT_EQ(option->GetDouble(), c.value) << key;
        }
        // PointTolerance has a stored default and PointContTolerance has none; the test of
        // restoring defaults below depends on this difference.
        EXPECT_EQ(static_cast<bool>(option->GetDefault()), c.storedDefault) << key;
    }
}

TEST(GlobalOptionsTree, AnglesAreInRadians) {
    const auto options = MakeOptions();
    const auto halfDegree = Option(options, u"QuickConnectNormalTolerance");
    // Half a degree is about 0.0087, where neighbouring doubles lie about 1.7e-18 apart, so this
    // tolerance in effect demands the same double.
    EXPECT_NEAR(halfDegree->GetDouble(), 0.5 * kPi / 180.0, 1e-18);
    EXPECT_FALSE(halfDegree->GetDefault());
    const auto tenthDegree = Option(options, u"NewNormalTolerance");
    EXPECT_NEAR(tenthDegree->GetDouble(), 0.1 * kPi / 180.0, 1e-18);
    ASSERT_TRUE(tenthDegree->GetDefault());
    // The default has to be in radians too, or restoring it would change the unit.
    EXPECT_EQ(tenthDegree->GetDefault()->GetDouble(), tenthDegree->GetDouble());
    EXPECT_NEAR(Option(options, u"G3ContTolerance")->GetDouble(), kPi / 180.0, 1e-17);
}

TEST(GlobalOptionsTree, ListAndTextOptions) {
    const auto options = MakeOptions();
    using Ints = std::vector<std::int32_t>;
    EXPECT_EQ(Option(options, u"GlobalColorBezierSurfaces")->GetInts(), (Ints{108, 255, 0}));
    EXPECT_EQ(Option(options, u"UI3DToolColor")->GetInts(), (Ints{220, 220, 220}));
    EXPECT_EQ(Option(options, u"GlobalColorUpdateAll")->GetInts(), (Ints{255, 165, 0}));
    EXPECT_EQ(Option(options, u"QuickSelectParameters")->GetInts(), (Ints{6, 2, 1}));
    // Parentheses, not braces: eight zeros, where Ints{8, 0} would be the two numbers 8 and 0.
    EXPECT_EQ(Option(options, u"QuickSelectViewCommands")->GetInts(), Ints(8, 0));
    EXPECT_EQ(Option(options, u"QuickSectionsLocalPlane")->GetDoubles(),
              (std::vector<double>{0, 0, 0, 0, 0, 1}));

    const auto quickSelect = Option(options, u"QuickSelectOptions");
    EXPECT_EQ(quickSelect->GetKind(), HevKrParKindBools);
    // The list of flags starts with a single false rather than empty.
    EXPECT_EQ(quickSelect->GetBools(), std::vector<bool>{false});

    const auto repeat = Option(options, u"QuickSelectRepeatCmd");
    EXPECT_EQ(repeat->GetKind(), HevKrParKindWString);
    EXPECT_EQ(repeat->GetWString().GetLength(), 0);
    const auto geometry = Option(options, u"OrvaneUiGeometry");
    EXPECT_EQ(geometry->GetKind(), HevKrParKindString);
    EXPECT_EQ(geometry->GetString().GetLength(), 0);

    EXPECT_EQ(Option(options, u"QuickControlPointTool")->GetKind(), HevKrParKindAxis);
    const auto direction = Option(options, u"QuickHighlightsDirection");
    EXPECT_EQ(direction->GetKind(), HevKrParKindFrame);
    // A frame counts as nine numbers, the length used again when a frame parameter is filled
    // further down.
    EXPECT_EQ(direction->CountDoubles(), 9);
}

TEST(GlobalOptionsTree, KeyboardAndRadialMenuLists) {
    const auto options = MakeOptions();
    const auto none = Option(options, u"KeyboardCommandsModifierNone")->GetStdStrings();
    const auto ctrl = Option(options, u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    const auto shiftCtrl = Option(options, u"KeyboardCommandsModifierShiftCtrl")->GetStdStrings();
    // Stops on a wrong size, because the entries below are read by fixed positions up to 43.
    ASSERT_EQ(none.size(), 57u);
    ASSERT_EQ(ctrl.size(), 57u);
    ASSERT_EQ(shiftCtrl.size(), 57u);
    EXPECT_EQ(none[0], "help/orvaneHelpWindow");
    EXPECT_EQ(none[7], "view/symmetry/both");
    EXPECT_EQ(none[8], "");
    EXPECT_EQ(ctrl[17], "document/undo");
    EXPECT_EQ(ctrl[18], "");
    EXPECT_EQ(ctrl[43], "view/MaxViewport");
    int bound = 0;
    for (const std::string& entry : ctrl) {
        // An empty text marks a position without a command, so this counts the positions in use:
        // 12 of the 57.
        bound += entry.empty() ? 0 : 1;
    }
    EXPECT_EQ(bound, 12);
    for (const std::string& entry : shiftCtrl) {
        EXPECT_TRUE(entry.empty());
    }

    const auto radial = Option(options, u"RadialMenuCommands3")->GetStdStrings();
    // front and back below need a list that is not empty.
    ASSERT_EQ(radial.size(), 8u);
    EXPECT_EQ(radial.front(), "zorCmd/tools/FeatureManager");
    EXPECT_EQ(radial.back(), "zorCmd/other/Options");
    EXPECT_EQ(Option(options, u"RadialMenuCommands1")->GetStdStrings().size(), 8u);
}

TEST(GlobalOptionsLookup, OptionsAndGroupsByKey) {
    const auto options = MakeOptions();
    // The second argument is the number of characters, 14 for this key. The next line shows that
    // upper and lower case matter.
    EXPECT_TRUE(options->GetOption(u"PointTolerance", 14));
    EXPECT_FALSE(options->GetOption(u"pointtolerance", 14));
    EXPECT_FALSE(options->GetOption(u"", 0));
    // A null key gives an empty result even though a length is passed with it.
    EXPECT_FALSE(options->GetOption(nullptr, 5));
    // The character count decides the key, not a terminator.
    EXPECT_FALSE(options->GetOption(u"PointTolerance", 5));
    EXPECT_FALSE(options->GetOption(u"NoSuchOption", 12));
    // The name exists in the tree but belongs to a group, so it is no option; the next key names
    // the plain value at the end of the root.
    EXPECT_FALSE(options->GetOption(HevKrWString(u"QuickAnalysis")));
    EXPECT_FALSE(options->GetOption(HevKrWString(u"CompassEditPoints")));

    // A key inside a group is found without naming the group.
    const auto inGroup = options->GetOption(HevKrWString(u"QuickConnectDiscretize"));
    ASSERT_TRUE(inGroup);
    const HevKrRefPtr<HevKrParList> group = options->GetOptionGroup(HevKrWString(u"QuickAnalysis"));
    ASSERT_TRUE(group);
    // Shows that the option was found inside the group and not at the root.
    EXPECT_EQ(inGroup->GetParent(), group.Get());

    // The group lookup is just as strict the other way: the key of an option gives no group.
    EXPECT_FALSE(options->GetOptionGroup(HevKrWString(u"PointTolerance")));
    EXPECT_FALSE(options->GetOptionGroup(HevKrWString(u"quickanalysis")));
    EXPECT_FALSE(options->GetOptionGroup(u"", 0));
    EXPECT_FALSE(options->GetOptionGroup(nullptr, 3));
}

TEST(GlobalOptionsLookup, TypedGettersCheckTheKind) {
    const auto options = MakeOptions();
    // The starting values differ from the expected ones, so a getter that returns true without
    // writing its result is caught.
    int i = 77;
    double d = 77.0;
    bool b = true;
    EXPECT_TRUE(options->GetInt(u"QuickConnectDiscretize", i));
    EXPECT_EQ(i, 45);
    EXPECT_TRUE(options->GetDouble(u"PointTolerance", d));
    EXPECT_EQ(d, 0.001);
    EXPECT_TRUE(options->GetBool(u"BezierOption", b));
    EXPECT_FALSE(b);

    // Wrong kind, missing key, empty key, group, plain value: false and the
    // result untouched.
    for (const char16_t* key : {u"PointTolerance", u"NoSuchKey", u"", u"Debug", u"CompassEditPoints",
                                u"GlobalColorFaces"}) {
        // PointTolerance is a double and GlobalColorFaces a list of integers, so neither is
        // converted to an int or a bool.
        int ri = 5;
        EXPECT_FALSE(options->GetInt(key, ri));
        EXPECT_EQ(ri, 5);
        bool rb = true;
        EXPECT_FALSE(options->GetBool(key, rb));
        EXPECT_TRUE(rb);
    }
    double rd = 5.0;
    // An integer option is not widened to a double: the kinds have to match exactly.
    EXPECT_FALSE(options->GetDouble(u"QuickConnectDiscretize", rd));
    EXPECT_EQ(rd, 5.0);
    EXPECT_FALSE(options->GetDouble(nullptr, rd));
    EXPECT_EQ(rd, 5.0);
}

TEST(GlobalOptionsLookup, NamedGettersFollowTheirOptions) {
    const auto options = MakeOptions();
    EXPECT_EQ(options->GetFeatureCreationMode(), 0);
    EXPECT_FALSE(options->IsUpdateAll());
    // The values are changed through the options themselves, so the named getters must read the
    // current value on each call.
    Option(options, u"HevKrFeatureCreationMode")->SetInt(2);
    Option(options, u"UpdateAll")->SetBool(true);
    EXPECT_EQ(options->GetFeatureCreationMode(), 2);
    EXPECT_TRUE(options->IsUpdateAll());
}

TEST(GlobalOptionsLookup, FindOptionByNameAndByLink) {
    const auto options = MakeOptions();
    // This parameter is not part of the tree; its name alone leads to the option.
    const auto byName = HevKrMakeRef<HevKrParValue>(HevKrWString(u"GumballSize"), HevKrParKindDouble);
    EXPECT_EQ(options->FindOptionFor(byName).Get(), Option(options, u"GumballSize").Get());
    EXPECT_FALSE(options->FindOptionFor(HevKrRefPtr<HevKrParValue>()));
    EXPECT_FALSE(options->FindOptionFor(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Unknown"), 3)));

    const auto bound = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"DialogTolerance"), HevKrParKindDouble);
    // A new UI value links to its own name, and the tree has no option called DialogTolerance.
    EXPECT_FALSE(options->FindOptionForLink(bound));
    bound->SetOptionLinkName(HevKrWString(u"PointTolerance"));
    // The link name decides here and not the parameter's own name, which stays DialogTolerance.
    EXPECT_EQ(options->FindOptionForLink(bound).Get(), Option(options, u"PointTolerance").Get());
    EXPECT_FALSE(options->FindOptionForLink(HevKrRefPtr<HevKrParUIValue>()));
}

TEST(GlobalOptionsClosed, AdditionsAreRefusedEverywhereValuesStillChange) {
    const auto options = MakeOptions();
    const HevKrRefPtr<HevKrParList> root = options->GetRootList();
    const HevKrRefPtr<HevKrParList> debug = options->GetOptionGroup(HevKrWString(u"Debug"));
    ASSERT_TRUE(debug);
    // The lock holds on the root and on the group alike, so going through a group does not get
    // round it.
    EXPECT_TRUE(root->IsLocked());
    EXPECT_TRUE(debug->IsLocked());

    const HevKrWString newKey(u"LateOption");
    EXPECT_FALSE(root->AddParameter(HevKrMakeRef<HevKrParUIValue>(newKey, HevKrParKindBool)));
    EXPECT_FALSE(debug->AddParameter(HevKrMakeRef<HevKrParUIValue>(newKey, HevKrParKindBool)));
    EXPECT_FALSE(root->AddList(HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"LateGroup", 9))));
    // The helpers that build the tree are subject to the lock as well and return an empty result.
    EXPECT_FALSE(options->AddBoolOption(debug.Get(), newKey, true, true));
    EXPECT_FALSE(options->AddIntListOption(root.Get(), newKey, {1, 2, 3}));
    EXPECT_FALSE(options->AddStringListOption(debug.Get(), newKey, {"a"}));
    EXPECT_FALSE(options->AddOption(root.Get(), newKey, HevKrParKindInt));
    EXPECT_FALSE(options->AddOptionGroup(HevKrWString(u"LateGroup")));
    // A key already in the tree cannot be registered again either.
    EXPECT_FALSE(options->AddDoubleOption(root.Get(), HevKrWString(u"PointTolerance"), 9.0, true));

    EXPECT_FALSE(options->GetOption(newKey));
    EXPECT_FALSE(options->GetOptionGroup(HevKrWString(u"LateGroup")));
    // Unchanged counts show that the refused entries were not added in spite of the results
    // returned.
    EXPECT_EQ(root->GetChildCount(), 58);
    EXPECT_EQ(debug->GetChildCount(), 3);
    // The refused registration must not have replaced the value with 9.0 either.
    EXPECT_EQ(Option(options, u"PointTolerance")->GetDouble(), 0.001);

    const auto tolerance = Option(options, u"PointTolerance");
    // The lock covers the set of entries and not their values.
    tolerance->SetDouble(0.05);
    EXPECT_EQ(tolerance->GetDouble(), 0.05);
}

TEST(GlobalOptionsDefaults, RestoringBringsBackStoredDefaultsOrTheOwnFallback) {
    const auto options = MakeOptions();
    const auto tolerance = Option(options, u"PointTolerance");
    const auto contTolerance = Option(options, u"PointContTolerance");
    const auto colour = Option(options, u"GlobalColorFaces");
    const auto keys = Option(options, u"KeyboardCommandsModifierNone");
    // The initial lists are taken from the tree and not repeated here, so the test does not depend
    // on their content.
    const std::vector<std::int32_t> colourBefore = colour->GetInts();
    const std::vector<std::string> keysBefore = keys->GetStdStrings();

    tolerance->SetDouble(0.25);
    contTolerance->SetDouble(0.25);
    colour->SetInts(std::vector<std::int32_t>{1, 2, 3});
    keys->SetStdStrings(std::vector<std::string>(57, "x"));

    // Resetting the root reaches the options below it; none of them is reset on its own here.
    options->GetRootList()->ResetToDefault(false);
    EXPECT_EQ(tolerance->GetDouble(), 0.001);
    EXPECT_EQ(colour->GetInts(), colourBefore);
    EXPECT_EQ(keys->GetStdStrings(), keysBefore);

    // Without a stored default the option takes what any parameter of its
    // kind falls back to, not its initial value.
    const auto fresh = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Fresh"), HevKrParKindDouble);
    fresh->SetDouble(0.25);
    fresh->ResetToDefault(false);
    EXPECT_EQ(contTolerance->GetDouble(), fresh->GetDouble());
    // 0.01 is the initial value of this option. Without a stored default, a reset does not bring
    // it back.
    EXPECT_NE(contTolerance->GetDouble(), 0.01);
}

TEST(GlobalOptionsCopy, StoreParameterCopiesByTheOptionKind) {
    const auto options = MakeOptions();
    // A separate parameter with the name of an option: storing looks the option up by that name
    // and copies the value into it.
    const auto updateAll = HevKrMakeRef<HevKrParValue>(HevKrWString(u"UpdateAll"), HevKrParKindBool);
    updateAll->SetBool(true);
    options->StoreParameterInOption(updateAll);
    EXPECT_TRUE(options->IsUpdateAll());

    const auto colour = HevKrMakeRef<HevKrParValue>(HevKrWString(u"GlobalColorFeature"), HevKrParKindInts);
    colour->SetInts(std::vector<std::int32_t>{10, 20, 30});
    options->StoreParameterInOption(colour);
    EXPECT_EQ(Option(options, u"GlobalColorFeature")->GetInts(), (std::vector<std::int32_t>{10, 20, 30}));

    const auto plane = HevKrMakeRef<HevKrParValue>(HevKrWString(u"QuickSectionsLocalPlane"), HevKrParKindDoubles);
    plane->SetDoubles(std::vector<double>{1, 2, 3, 0, 1, 0});
    options->StoreParameterInOption(plane);
    // All six numbers are compared, so a partial copy would show.
    EXPECT_EQ(Option(options, u"QuickSectionsLocalPlane")->GetDoubles(), plane->GetDoubles());
}

TEST(GlobalOptionsCopy, TextAndOtherListKindsAreNotExchanged) {
    const auto options = MakeOptions();
    const auto repeat = HevKrMakeRef<HevKrParValue>(HevKrWString(u"QuickSelectRepeatCmd"), HevKrParKindWString);
    repeat->SetWString(HevKrWString(u"zorCmd/surfaces/Blend"));
    // Name and kind both match, so it is the kind itself that keeps the text from being copied.
    options->StoreParameterInOption(repeat);
    EXPECT_EQ(Option(options, u"QuickSelectRepeatCmd")->GetWString().GetLength(), 0);

    const auto folder = HevKrMakeRef<HevKrParValue>(HevKrWString(u"TestFilesDirectory"), HevKrParKindString);
    folder->SetString(HevKrString("/tmp/tests"));
    options->StoreParameterInOption(folder);
    EXPECT_EQ(Option(options, u"TestFilesDirectory")->GetString().GetLength(), 0);

    const auto keys = HevKrMakeRef<HevKrParValue>(HevKrWString(u"KeyboardCommandsModifierShiftCtrl"),
                                                  HevKrParKindStdStrings);
    keys->SetStdStrings(std::vector<std::string>(57, "view/zoomExtents"));
    options->StoreParameterInOption(keys);
    // The list stays at 57 empty texts although the parameter offers the same number of entries.
    EXPECT_EQ(Option(options, u"KeyboardCommandsModifierShiftCtrl")->GetStdStrings(), std::vector<std::string>(57));

    const auto flags = HevKrMakeRef<HevKrParValue>(HevKrWString(u"QuickSelectOptions"), HevKrParKindBools);
    const char bytes[] = {1, 0, 1};
    // Makes the three flags true, false, true; the option still has its single false afterwards.
    flags->SetBools(3, bytes);
    options->StoreParameterInOption(flags);
    EXPECT_EQ(Option(options, u"QuickSelectOptions")->GetBools(), std::vector<bool>{false});

    // Loading a text option into a bound value leaves the value as it is.
    Option(options, u"QuickSelectRepeatCmd")->SetWString(HevKrWString(u"option text"));
    const auto bound = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"QuickSelectRepeatCmd"), HevKrParKindWString);
    bound->SetWString(HevKrWString(u"dialog text"));
    // The link name is the parameter's own name, so the option is found, and the text still does
    // not move. Storing and loading thus treat text alike.
    options->LoadOptionIntoParameter(bound);
    EXPECT_TRUE(bound->GetWString() == u"dialog text");
}

TEST(GlobalOptionsCopy, MismatchedOrUnknownParametersChangeNothing) {
    const auto options = MakeOptions();
    // A value of another kind would read as 0 and must not overwrite the option.
    const auto wrongKind = HevKrMakeRef<HevKrParValue>(HevKrWString(u"PointTolerance"), HevKrParKindInt);
    wrongKind->SetInt(3);
    options->StoreParameterInOption(wrongKind);
    EXPECT_EQ(Option(options, u"PointTolerance")->GetDouble(), 0.001);

    // The length matches the option's three integers, so the kind of the numbers is the one reason
    // for refusing the copy.
    const auto wrongList = HevKrMakeRef<HevKrParValue>(HevKrWString(u"GlobalColorFaces"), HevKrParKindDoubles);
    wrongList->SetDoubles(std::vector<double>{1.0, 2.0, 3.0});
    options->StoreParameterInOption(wrongList);
    EXPECT_EQ(Option(options, u"GlobalColorFaces")->GetInts(), (std::vector<std::int32_t>{179, 179, 255}));

    // The kinds that keep their initial state are not exchanged.
    const auto direction = Option(options, u"QuickHighlightsDirection");
    // Remembered because the nine sevens stored below must not show up in the option.
    const std::vector<double> before = direction->GetDoubles();
    const auto frame = HevKrMakeRef<HevKrParValue>(HevKrWString(u"QuickHighlightsDirection"), HevKrParKindFrame);
    frame->SetDoubles(std::vector<double>(9, 7.0));
    options->StoreParameterInOption(frame);
    EXPECT_EQ(direction->GetDoubles(), before);

    // For a name not in the tree and for empty holders the calls return without doing anything;
    // coming back from them is all that is checked.
    options->StoreParameterInOption(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Unknown"), HevKrParKindBool));
    options->StoreParameterInOption(HevKrRefPtr<HevKrParValue>());
    options->LoadOptionIntoParameter(HevKrRefPtr<HevKrParValue>());
}

TEST(GlobalOptionsCopy, LoadOptionGoesByTheLinkName) {
    const auto options = MakeOptions();
    Option(options, u"GumballSize")->SetDouble(40.0);

    const auto bound = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"DialogGumball"), HevKrParKindDouble);
    // Ties the parameter to GumballSize although its own name differs, so the 40.0 set above
    // arrives.
    bound->SetOptionLinkName(HevKrWString(u"GumballSize"));
    options->LoadOptionIntoParameter(bound);
    EXPECT_EQ(bound->GetDouble(), 40.0);

    // A plain value has no link name and is left alone.
    const auto plain = HevKrMakeRef<HevKrParValue>(HevKrWString(u"GumballSize"), HevKrParKindDouble);
    plain->SetDouble(1.5);
    options->LoadOptionIntoParameter(plain);
    // It even has the option's name, but the 40.0 is not copied.
    EXPECT_EQ(plain->GetDouble(), 1.5);

    const auto colour = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"GlobalColorCVs"), HevKrParKindInts);
    // No link name was set here, so the parameter's own name serves as the link.
    options->LoadOptionIntoParameter(colour);
    EXPECT_EQ(colour->GetInts(), Option(options, u"GlobalColorCVs")->GetInts());

    const auto unbound = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"NotAnOption"), HevKrParKindInt);
    unbound->SetInt(9);
    options->LoadOptionIntoParameter(unbound);
    // Without a matching option the parameter keeps what it had and is not reset to 0.
    EXPECT_EQ(unbound->GetInt(), 9);
}

// Counts the events by type and keeps details of the latest one. A test connects just the handlers
// it needs, so the other counters stay at 0.
class GlobalOptionsValueListener : public HevKrEventSubscriber {
public:
    void OnValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender&, int) {
        ++changes;
        // Keeps the pointer without a reference; it is compared with an option that is still
        // alive.
        last = event.value;
    }
    void OnModify(HevKrParModifyEvent& event, HevKrEventSender& sender, int code) {
        ++modifies;
        flag = event.flag;
        index = event.index;
        lastCode = code;
        sender_ = sender.Get();
    }
    void OnRestore(HevKrUIRestoreDefaultsEvent&, HevKrEventSender&, int code) {
        ++restores;
        lastCode = code;
    }

    int changes = 0;
    int modifies = 0;
    int restores = 0;
    HevKrParUIValue* last = nullptr;
    // These fields start with values the tests do not expect: true, 0 and -5, where false, -1 and
    // 0 are checked later. A handler that was not called is therefore noticed.
    bool flag = true;
    int index = 0;
    int lastCode = -5;
    HevKrEventSubscriber* sender_ = nullptr;
};

TEST(GlobalOptionsCopy, CopiesFollowTheChangeProtocol) {
    const auto options = MakeOptions();
    const auto option = Option(options, u"SkipWarnings");
    const auto listener = HevKrMakeRef<GlobalOptionsValueListener>();
    // Listens on the single option and not on the tree, so changes of other options are not
    // counted.
    option->AddListener(listener.Get(), HevKrEventParUIValue::ValueChanged(), &GlobalOptionsValueListener::OnValueChanged, 0);
    // Clears the marks first, so the ones checked below can come only from the store.
    options->GetRootList()->ClearModified();

    const auto parameter = HevKrMakeRef<HevKrParValue>(HevKrWString(u"SkipWarnings"), HevKrParKindBool);
    parameter->SetBool(true);
    options->StoreParameterInOption(parameter);
    EXPECT_EQ(listener->changes, 1);
    EXPECT_EQ(listener->last, option.Get());
    EXPECT_TRUE(option->IsModified());
    // The mark reaches the root as well, which is where the test of PublishModified looks for it.
    EXPECT_TRUE(options->GetRootList()->IsModified());

    // Storing the same value again is no change.
    options->StoreParameterInOption(parameter);
    // The option already holds true, so no second event is sent; a listener may rely on an event
    // meaning a real change.
    EXPECT_EQ(listener->changes, 1);
}

TEST(GlobalOptionsImport, OnlyTheFirstImportCopies) {
    const auto options = MakeOptions();
    // The source is nested: UpdateAll lies in the outer list and the rest in the inner one, so the
    // import must descend into sub-lists to find PointTolerance.
    auto source = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Stored", 6));
    auto inner = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Inner", 5));
    auto updateAll = HevKrMakeRef<HevKrParValue>(HevKrWString(u"UpdateAll"), HevKrParKindBool);
    updateAll->SetBool(true);
    auto tolerance = HevKrMakeRef<HevKrParValue>(HevKrWString(u"PointTolerance"), HevKrParKindDouble);
    tolerance->SetDouble(0.02);
    auto keys = HevKrMakeRef<HevKrParValue>(HevKrWString(u"KeyboardCommandsModifierNone"), HevKrParKindStdStrings);
    keys->SetStdStrings(std::vector<std::string>(57, "help/orvaneHelpWindow"));
    // Matches no option in the tree. The import passes over it and still succeeds.
    auto unknown = HevKrMakeRef<HevKrParValue>(HevKrWString(u"SomethingElse"), HevKrParKindInt);
    ASSERT_TRUE(source->AddParameter(updateAll));
    ASSERT_TRUE(inner->AddParameter(tolerance));
    ASSERT_TRUE(inner->AddParameter(keys));
    ASSERT_TRUE(inner->AddParameter(unknown));
    ASSERT_TRUE(source->AddList(inner));

    EXPECT_FALSE(options->IsImported());
    // An empty holder imports nothing and keeps the one import available.
    EXPECT_FALSE(options->ImportValuesOnce(HevKrRefPtr<HevKrParList>()));
    EXPECT_FALSE(options->IsImported());

    EXPECT_TRUE(options->ImportValuesOnce(source));
    EXPECT_TRUE(options->IsImported());
    EXPECT_TRUE(options->IsUpdateAll());
    // This value came from the inner list.
    EXPECT_EQ(Option(options, u"PointTolerance")->GetDouble(), 0.02);
    // String lists are not exchanged: the import still counts as done.
    EXPECT_EQ(Option(options, u"KeyboardCommandsModifierNone")->GetStdStrings()[1], "view/zoomExtents");

    auto second = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Other", 5));
    auto later = HevKrMakeRef<HevKrParValue>(HevKrWString(u"PointTolerance"), HevKrParKindDouble);
    later->SetDouble(0.5);
    ASSERT_TRUE(second->AddParameter(later));
    // A different list is refused as well as the same one: the object remembers that it has
    // imported, not what it imported.
    EXPECT_FALSE(options->ImportValuesOnce(second));
    EXPECT_FALSE(options->ImportValuesOnce(source));
    EXPECT_EQ(Option(options, u"PointTolerance")->GetDouble(), 0.02);
}

TEST(GlobalOptionsEvents, PublishModifiedOnlyWhenModifiedOrForced) {
    const auto options = MakeOptions();
    const auto listener = HevKrMakeRef<GlobalOptionsValueListener>();
    options->AddListener(listener.Get(), HevKrParModifyEvent(), &GlobalOptionsValueListener::OnModify, 0);

    // Starts from an unmodified tree, so the first call has nothing to report.
    options->GetRootList()->ClearModified();
    options->PublishModified(false);
    EXPECT_EQ(listener->modifies, 0);

    // Setting the value marks the option and the root, which lets the next call publish.
    Option(options, u"FadingMinimum")->SetDouble(0.3);
    options->PublishModified(false);
    EXPECT_EQ(listener->modifies, 1);
    EXPECT_FALSE(listener->flag);
    EXPECT_EQ(listener->index, -1);
    EXPECT_EQ(listener->lastCode, 0);
    // The options object is the sender, not the option that was changed.
    EXPECT_EQ(listener->sender_, options.Get());
    // Publishing clears the mark, so the same change is reported once and the next unforced call
    // stays silent.
    EXPECT_FALSE(options->GetRootList()->IsModified());

    options->PublishModified(false);
    EXPECT_EQ(listener->modifies, 1);
    // Forced: the event goes out although nothing has changed since the last one.
    options->PublishModified(true);
    EXPECT_EQ(listener->modifies, 2);
}

class ReleasingListener : public HevKrEventSubscriber {
public:
    // Gives up the reference while the options object is still in the middle of publishing.
    void OnModify(HevKrParModifyEvent&, HevKrEventSender&, int) { held.Reset(); }
    HevKrRefPtr<HevKrGlobalOptions> held;
};

TEST(GlobalOptionsEvents, HandlerMayDropTheLastReference) {
    const auto listener = HevKrMakeRef<ReleasingListener>();
    listener->held = MakeOptions();
    // A plain pointer without a reference: the listener's holder is the sole owner.
    HevKrGlobalOptions* options = listener->held.Get();
    options->AddListener(listener.Get(), HevKrParModifyEvent(), &ReleasingListener::OnModify, 0);
    // The handler drops the last reference during this call, so publishing must not need the
    // object after it is gone. The pointer must not be used from here on.
    options->PublishModified(true);
    EXPECT_FALSE(listener->held);
}

TEST(GlobalOptionsEvents, PublishRestoreDefaults) {
    const auto options = MakeOptions();
    const auto listener = HevKrMakeRef<GlobalOptionsValueListener>();
    // Registered with code 4, while the other listener above was registered with 0 and saw 0.
    options->AddListener(listener.Get(), HevKrUIRestoreDefaultsEvent(), &GlobalOptionsValueListener::OnRestore, 4);
    options->PublishRestoreDefaults();
    EXPECT_EQ(listener->restores, 1);
    // Code 0 passes each registration's own code.
    EXPECT_EQ(listener->lastCode, 4);
}

TEST(GlobalOptionsInstance, OneProcessWideObject) {
    HevKrRefPtr<HevKrGlobalOptions>& first = HevKrGlobalOptions::Instance();
    HevKrRefPtr<HevKrGlobalOptions>& second = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(first);
    // Compares the addresses of the holders: both calls return a reference to the same one and not
    // a copy of it.
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(HevKrIsA<HevKrGlobalOptions>(first.Get()));
    EXPECT_EQ(std::string(first->GetTypeDescriptor()->name), "HevKrGlobalOptions");
    // The shared object is already filled when it is handed out, with no separate step to build
    // the tree.
    EXPECT_TRUE(first->GetOption(HevKrWString(u"PointTolerance")));
}

}  // namespace
