// The shared controller rules: tolerance button against the global
// tolerances, the overcrowning switches, order, units and invert, and the
// segmentation rules of fillet and blend against those of the flange.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/ui/zh_input.h"

namespace {

const HevKrWString UIControlRulesW(const char16_t* text) { return HevKrWString(text); }

// The second argument of MakeValue selects the kind of value: 3 goes with SetDouble here, 1 with
// SetInt below, and 0 is used for the button and for the tab that is set as a bool.
HevKrRefPtr<HevKrParUIValue> Double(const char16_t* name, double value) {
    auto v = DialogTest::MakeValue(name, 3);
    v->SetDouble(value);
    return v;
}

HevKrRefPtr<HevKrParUIValue> Int(const char16_t* name, int value) {
    auto v = DialogTest::MakeValue(name, 1);
    v->SetInt(value);
    return v;
}

// Tolerance values: the dialog's and the global ones, and the button.
DialogTest::GroupFiller Tolerances(double approx, double normal, double segment, double globalPoint, double globalNormal,
                       double globalWidth) {
    // The numbers are captured by copy because the filler runs later, when the dialog is built,
    // and the arguments of this function are gone by then.
    return [=](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        group.AddParameter(Double(u"ApproxTolerance", approx));
        group.AddParameter(Double(u"NewNormalTolerance", normal));
        group.AddParameter(Double(u"SegmentTolerance", segment));
        group.AddParameter(Double(u"GlobalPointTolPar", globalPoint));
        group.AddParameter(Double(u"GlobalNormalTolPar", globalNormal));
        group.AddParameter(Double(u"GlobalWidthTolPar", globalWidth));
        group.AddParameter(DialogTest::MakeValue(u"GetTolerances", 0));
    };
}

// Both helpers use the value they look up without a check, so the name must have been added by the
// filler or by the control.
bool ButtonEnabled(const DialogTest::TestDialog& d) { return d.Group()->GetUIValue(UIControlRulesW(u"GetTolerances"))->IsEnabled(); }
bool Enabled(const DialogTest::TestDialog& d, const char16_t* name) { return d.Group()->GetUIValue(UIControlRulesW(name))->IsEnabled(); }

// The overcrowning values of an operator with the given switches.
DialogTest::GroupFiller Overcrowning(bool checked, bool equal, int type = 0) {
    // Unlike the other fillers, this one writes to the operator's list and leaves the group to
    // InitOvercrowning, which also supplies the order and the invert button that the tests read.
    // It therefore has to come last, once the values are set. The lengths 3 and -2 differ in size
    // and sign, so a swap cannot pass for a negation.
    return [=](DialogTest::TestControl& control, HevKrParUI&, HevKrParList& op) {
        op.SetBool(UIControlRulesW(u"OvercrowningChecked"), checked);
        op.SetBool(UIControlRulesW(u"OvercrowningLengthEqual"), equal);
        op.SetInt(UIControlRulesW(u"OvercrowningType"), type);
        op.SetDouble(UIControlRulesW(u"OvercrowningLength"), 3.0);
        op.SetDouble(UIControlRulesW(u"OvercrowningLength2"), -2.0);
        control.InitOvercrowning(&op);
    };
}

// The approximation values.
DialogTest::GroupFiller Approximation(int segmentation, int parametrisation, int orderMode) {
    // Puts the three modes into the group together with an order and two tolerances. The rules
    // read and rewrite the modes; of the order and the tolerances the tests check whether they are
    // enabled.
    return [=](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        group.AddParameter(Int(u"Segmentation", segmentation));
        group.AddParameter(Int(u"Parametrisierung", parametrisation));
        group.AddParameter(Int(u"OrderDefMode", orderMode));
        group.AddParameter(Int(u"ApproxOrder", 5));
        group.AddParameter(Double(u"ApproxTolerance", 0.01));
        group.AddParameter(Double(u"NewNormalTolerance", 0.1));
    };
}

}  // namespace

TEST(UIControlRules, ToleranceButtonShowsAnyDifferenceFromTheGlobals) {
    struct Case {
        double approx, normal, segment;
        bool enabled;
        const char* what;
    };
    const double p = 0.01, n = 0.5, w = 0.2;
    // The limit is 1e-8 for each pair on its own: 9e-9 still counts as equal and 2e-8 does not.
    // The last row matters because comparisons with a NaN are false, so a plain check for a large
    // difference would take it as equal.
    const Case cases[] = {
        {p, n, w, false, "equal"},
        {p + 5e-9, n - 5e-9, w + 9e-9, false, "differences below 1e-8"},
        {p, n, w + 2e-8, true, "segment tolerance alone"},
        {p + 1e-3, n, w, true, "point tolerance"},
        {p, n + 1e-3, w, true, "normal tolerance"},
        {std::nan(""), n, w, true, "not a number"},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so the state of the button cannot carry over from the row
        // before.
        DialogTest::TestDialog d(false, Tolerances(c.approx, c.normal, c.segment, p, n, w));
        d.control->UpdateToleranceButton(UIControlRulesW(u"NewNormalTolerance"));
        EXPECT_EQ(ButtonEnabled(d), c.enabled) << c.what;
    }
}

TEST(UIControlRules, GetTolerancesCopiesTheGlobalsAndDisablesItself) {
    DialogTest::TestDialog d(false, Tolerances(0.05, 1.0, 0.3, 0.01, 0.5, 0.2));
    d.control->UpdateToleranceButton(UIControlRulesW(u"NewNormalTolerance"));
    // The button has to be enabled at this point, or the final check that it disabled itself would
    // prove nothing.
    ASSERT_TRUE(ButtonEnabled(d));
    // Copies the global values over the dialog's: 0.05 becomes 0.01, 1.0 becomes 0.5 and 0.3
    // becomes 0.2. With no difference left the button goes off again, without a separate update.
    // The normal tolerance is passed by name, as it is to UpdateToleranceButton.
    d.control->ApplyGlobalTolerances(UIControlRulesW(u"NewNormalTolerance"));
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"ApproxTolerance")), 0.01);
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"NewNormalTolerance")), 0.5);
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"SegmentTolerance")), 0.2);
    EXPECT_FALSE(ButtonEnabled(d));
}

TEST(UIControlRules, MissingTolerancePairsAreSkipped) {
    // Only the segment pair exists (and differs); the other names are absent.
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        group.AddParameter(Double(u"SegmentTolerance", 0.3));
        group.AddParameter(Double(u"GlobalWidthTolPar", 0.2));
        group.AddParameter(DialogTest::MakeValue(u"GetTolerances", 0));
    };
    DialogTest::TestDialog d(false, fill);
    // Three cases of absence at once: the approximation pair is not in the group, the global
    // normal tolerance is missing, and the name passed in matches nothing. The segment pair alone,
    // 0.3 against 0.2, must still enable the button.
    d.control->UpdateToleranceButton(UIControlRulesW(u"NoSuchTolerance"));
    EXPECT_TRUE(ButtonEnabled(d));
    d.control->ApplyGlobalTolerances(UIControlRulesW(u"NoSuchTolerance"));
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"SegmentTolerance")), 0.2);
    EXPECT_FALSE(ButtonEnabled(d));
}

TEST(UIControlRules, OvercrowningOrderFollowsTheSwitches) {
    struct Case {
        bool checked, equal;
        int order;
    };
    // Order 0 stands for equal lengths, 1 for separate lengths and 99 for switched off. When
    // unchecked, the equal flag makes no difference, which the last two rows show.
    const Case cases[] = {{true, true, 0}, {true, false, 1}, {false, true, 99}, {false, false, 99}};
    for (const Case& c : cases) {
        // The filler runs while the dialog is built, so the order is already derived from the
        // switches when the constructor returns and no update call is needed.
        DialogTest::TestDialog d(false, Overcrowning(c.checked, c.equal));
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OvercrowningOrder")), c.order) << c.checked << c.equal;
        // The lengths take the wide range.
        HevKrRefPtr<HevKrParUIValue> length = d.Group()->GetUIValue(UIControlRulesW(u"OvercrowningLength"));
        // A value far below the usual lengths has to come back unchanged; a narrower range would
        // not let it through.
        d.Group()->SetDouble(UIControlRulesW(u"OvercrowningLength"), -9999.0);
        EXPECT_DOUBLE_EQ(length->GetDouble(), -9999.0);
    }
}

TEST(UIControlRules, OrderOneUnchecksEqualLengthsAndEnablesTheSecond) {
    DialogTest::TestDialog d(false, Overcrowning(true, true));
    // Brings the enabled states in line with the switches. With equal lengths the second one has
    // no effect of its own, so it starts disabled.
    d.control->UpdateOvercrowningEnabled();
    EXPECT_FALSE(Enabled(d, u"OvercrowningLength2"));
    d.Group()->SetInt(UIControlRulesW(u"OvercrowningOrder"), 1);
    // The handler is told which value changed and works from that one. Given the order, it
    // rewrites the switches: 1 keeps the feature checked, clears the equal flag and frees the
    // second length.
    d.control->OnOvercrowningChanged(d.Group()->GetUIValue(UIControlRulesW(u"OvercrowningOrder")).Get());
    EXPECT_TRUE(d.Group()->GetBool(UIControlRulesW(u"OvercrowningChecked")));
    EXPECT_FALSE(d.Group()->GetBool(UIControlRulesW(u"OvercrowningLengthEqual")));
    EXPECT_TRUE(Enabled(d, u"OvercrowningLength2"));
    // And back from the switches.
    d.Group()->SetBool(UIControlRulesW(u"OvercrowningLengthEqual"), true);
    // The opposite direction: the switches are now the source and the order follows, from 1 back
    // to 0. The enabled states are refreshed in the same call, so the second length is disabled
    // again.
    d.control->OvercrowningOrderFromSwitches();
    EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OvercrowningOrder")), 0);
    EXPECT_FALSE(Enabled(d, u"OvercrowningLength2"));
}

TEST(UIControlRules, SwitchingOffDisablesEveryDependentValue) {
    // Starts checked and with separate lengths, the combination in which the second length is in
    // use as well, so that switching off has something to disable.
    DialogTest::TestDialog d(false, Overcrowning(true, false));
    d.control->UpdateOvercrowningEnabled();
    d.control->SwitchOffOvercrowning();
    EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OvercrowningOrder")), 99);
    EXPECT_FALSE(d.Group()->GetBool(UIControlRulesW(u"OvercrowningChecked")));
    // The equal flag is disabled but its value is not checked here. The invert button is in the
    // list although the filler does not set it.
    for (const char16_t* name : {u"OvercrowningLengthEqual", u"OvercrowningLength", u"OvercrowningLength2",
                                 u"OvercrowningType", u"OvercrowningInvert"}) {
        EXPECT_FALSE(Enabled(d, name));
    }
}

TEST(UIControlRules, InvertNegatesBothLengthsAndAppliesThemAsOneStep) {
    DialogTest::TestDialog d(false, Overcrowning(true, false));
    d.dialog->Setup(false, nullptr, false);
    d.Group()->SetOkEnabled(true, true);
    // Stands in for a real dialog's reaction: changes are passed on to the shared handler, other
    // calls are ignored. Without it the invert press below would not reach the overcrowning rules.
    d.control->reaction = [&](bool changed, int, HevKrParBase* parameter) {
        if (changed) {
            d.control->OnOvercrowningChanged(parameter);
        }
    };
    // Drops the events heard during setup, so the count below covers the press alone.
    d.command->heard.clear();
    d.ChangeFromUI(u"OvercrowningInvert");
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"OvercrowningLength")), -3.0);
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"OvercrowningLength2")), 2.0);
    // Two lengths change but one apply may go out. One per length would apply the operator in
    // between with one length inverted and the other not.
    const auto applies = d.command->Of("HevKrUIApplyEvent");
    ASSERT_EQ(applies.size(), 1u);
    EXPECT_TRUE(applies[0].secondFlag);
    // The same press by macro once the dialog is applied: the lengths flip back.
    ASSERT_TRUE(zh::RunMacro("dialog Apply\n", "rules"));
    d.ChangeFromUI(u"OvercrowningInvert");
    // The second press negates -3 and 2 back to the starting values of 3 and -2, so inverting
    // twice changes nothing.
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"OvercrowningLength")), 3.0);
    EXPECT_DOUBLE_EQ(d.Group()->GetDouble(UIControlRulesW(u"OvercrowningLength2")), -2.0);
}

TEST(UIControlRules, OvercrowningTypeChoosesTheUnitOfTheLengths) {
    struct Case {
        int type;
        int magnitude;
    };
    // Type 7 changes nothing: the lengths keep the unit of the type before it.
    const Case cases[] = {{0, 4}, {1, 6}, {7, 6}, {2, 4}, {7, 4}};
    DialogTest::TestDialog d(false, Overcrowning(true, true));
    // Starts from type 1, so the first row, type 0, has a different unit to change to.
    d.Group()->SetInt(UIControlRulesW(u"OvercrowningType"), 1);
    d.control->UpdateOvercrowningUnits();
    for (const Case& c : cases) {
        d.Group()->SetInt(UIControlRulesW(u"OvercrowningType"), c.type);
        d.control->OnOvercrowningChanged(d.Group()->GetUIValue(UIControlRulesW(u"OvercrowningType")).Get());
        EXPECT_EQ(d.Group()->GetUIValue(UIControlRulesW(u"OvercrowningLength"))->GetMagnitude(), c.magnitude) << c.type;
        EXPECT_EQ(d.Group()->GetUIValue(UIControlRulesW(u"OvercrowningLength2"))->GetMagnitude(), c.magnitude) << c.type;
    }
}

TEST(UIControlRules, FilletSegmentationRule) {
    struct Case {
        int segmentation;
        int stored;
        int parametrisation;
        int orderMode;
        bool orderEnabled;
        bool tolerancesEnabled;
    };
    // Parametrisation 7 and order mode 9 before: a value the rule leaves is
    // still 7 or 9 after.
    const Case cases[] = {
        {0, 0, 0, -1, true, true},  {1, 5, 4, 3, false, true},  {2, 2, 1, 1, false, false},
        {3, 3, 4, 3, false, false}, {4, 4, 2, 2, false, false}, {5, 5, 4, 3, false, true},
        {6, 6, 7, 9, false, false},
    };
    for (const Case& c : cases) {
        DialogTest::TestDialog d(false, Approximation(c.segmentation, 7, 9));
        // The first argument asks for the two modes to be adjusted. The third, set in the call
        // after the loop, keeps the order enabled where the rule would disable it.
        d.control->UpdateSegmentation(true, false, false);
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Segmentation")), c.stored) << c.segmentation;
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Parametrisierung")), c.parametrisation) << c.segmentation;
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OrderDefMode")), c.orderMode) << c.segmentation;
        EXPECT_EQ(Enabled(d, u"ApproxOrder"), c.orderEnabled) << c.segmentation;
        EXPECT_EQ(Enabled(d, u"ApproxTolerance"), c.tolerancesEnabled) << c.segmentation;
        EXPECT_EQ(Enabled(d, u"NewNormalTolerance"), c.tolerancesEnabled) << c.segmentation;
    }
    // Without adjusting, only the rewrite of 1 and the enabled states.
    DialogTest::TestDialog d(false, Approximation(1, 7, 9));
    d.control->UpdateSegmentation(false, false, true);
    EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Segmentation")), 5);
    EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Parametrisierung")), 7);
    EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OrderDefMode")), 9);
    EXPECT_TRUE(Enabled(d, u"ApproxOrder")) << "kept enabled on request";
}

TEST(UIControlRules, FlangeSegmentationRule) {
    struct Case {
        int segmentation;
        int stored;
        int both;  // "Parametrisierung" and "OrderDefMode"
        bool orderEnabled;
        bool tolerancesEnabled;
    };
    // The rewrite goes the other way round from the fillet rule: 1 and 5 both become 0 here, where
    // the fillet keeps 5 and turns 1 into 5. Segmentations 2 and 3 set both modes to 1, and 4
    // leaves them at the 7 they started with.
    const Case cases[] = {
        {0, 0, 0, true, true},   {1, 0, 0, true, true},    {5, 0, 0, true, true},
        {2, 2, 1, false, false}, {3, 3, 1, false, false},  {4, 4, 7, false, false},
    };
    for (const Case& c : cases) {
        // Both modes start at 7, a number that no row produces by rule, so a 7 afterwards means
        // that the value was not touched.
        DialogTest::TestDialog d(false, Approximation(c.segmentation, 7, 7));
        d.control->UpdateFlangeSegmentation(false, true);
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Segmentation")), c.stored) << c.segmentation;
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Parametrisierung")), c.both) << c.segmentation;
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OrderDefMode")), c.both) << c.segmentation;
        EXPECT_EQ(Enabled(d, u"ApproxOrder"), c.orderEnabled) << c.segmentation;
        EXPECT_EQ(Enabled(d, u"ApproxTolerance"), c.tolerancesEnabled) << c.segmentation;
    }
}

TEST(UIControlRules, OrderModeFollowsTheParametrisation) {
    struct Case {
        int parametrisation;
        bool adjust;
        int orderMode;
        bool orderEnabled;
    };
    // The order mode starts at 9. Parametrisation 0 and 1 are carried over even without adjusting;
    // 2 stays at 9 unless adjusting is asked for, and 3 is carried over when it is. For 4 without
    // adjusting the 9 remains. The order can be edited for 0 alone.
    const Case cases[] = {
        {0, false, 0, true}, {1, false, 1, false}, {2, false, 9, false},
        {2, true, 2, false}, {3, true, 3, false},  {4, false, 9, false},
    };
    for (const Case& c : cases) {
        DialogTest::TestDialog d(false, Approximation(0, c.parametrisation, 9));
        d.control->UpdateOrderMode(c.adjust, false);
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"OrderDefMode")), c.orderMode) << c.parametrisation << c.adjust;
        EXPECT_EQ(Enabled(d, u"ApproxOrder"), c.orderEnabled) << c.parametrisation << c.adjust;
    }
}

TEST(UIControlRules, TolerancesTabSwitchesTheSegmentation) {
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl& control, HevKrParUI& group, HevKrParList& op) {
        // Approximation returns a function, which is called at once with the filler's own
        // arguments. This adds the tab to the usual approximation values.
        Approximation(2, 1, 1)(control, group, op);
        group.AddParameter(DialogTest::MakeValue(u"TolerancesTab", 0));
    };
    DialogTest::TestDialog d(false, fill);
    d.dialog->Setup(false, nullptr, false);
    // The segmentation starts at 2, so both results are real changes: on gives 0 and off then
    // gives 3, not the 2 from before. The value is set first and the change announced after it, as
    // the rule reads the tab's new state.
    for (const bool on : {true, false}) {
        d.Group()->SetBool(UIControlRulesW(u"TolerancesTab"), on);
        d.ChangeFromUI(u"TolerancesTab");
        EXPECT_EQ(d.Group()->GetInt(UIControlRulesW(u"Segmentation")), on ? 0 : 3);
    }
}

namespace {

// Marks the attributes with the colour 1, 2, 3 and a fixed x. Neither matches what the refresh
// should produce, so a test can tell old attributes from new ones.
HevKrRefPtr<HevKrParUIValue> ToolValue(const char16_t* name) {
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), 3, true, true);
    if (HevKrParUIToolAttr* attributes = value->GetToolAttr()) {
        attributes->SetColor(1, 2, 3, true);
        attributes->SetXFixed(true);
    }
    return value;
}

// The defaults of -1 are no valid colour parts. A missing value or one without attributes thus
// compares unequal to a real colour and fails the check instead of passing by chance.
struct Colour {
    int r = -1, g = -1, b = -1;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

Colour ColourOf(HevKrParUIValue* value) {
    Colour c;
    if (value != nullptr && value->GetToolAttr() != nullptr) {
        value->GetToolAttr()->GetColor(c.r, c.g, c.b);
    }
    return c;
}

}  // namespace

TEST(UIControlRules, ToolAttributesAreRenewedInTheToolColour) {
    // Comes before the values are made, because ToolValue marks attributes only where a value has
    // them.
    HevKrInstallParUIAttrMaker();
    HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(UIControlRulesW(u"UI3DToolColor"));
    ASSERT_TRUE(option);
    // The options are a global instance, so the colour is kept here and put back at the end;
    // otherwise later tests would run with this one's tool colour.
    const std::vector<std::int32_t> old = option->GetInts();
    option->SetInts({10, 20, 30});

    // Declared outside the filler and captured by reference, so the test can reach the array that
    // the filler creates during construction of the dialog.
    HevKrRefPtr<HevKrParArray> array;
    const DialogTest::GroupFiller fill = [&](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        group.AddParameter(ToolValue(u"LeftRadius"));
        group.AddParameter(ToolValue(u"RightRadius"));
        auto prototype = HevKrMakeRef<HevKrParList>(UIControlRulesW(u"Section"));
        prototype->AddParameter(ToolValue(u"SectionRadius"));
        array = HevKrMakeRef<HevKrParArray>(UIControlRulesW(u"Sections"), HevKrRefPtr<HevKrParBase>(prototype), true);
        // Two elements from the prototype, so the refresh has to go through the whole array and
        // not just its first entry.
        array->AddElement(0, 0, true);
        array->AddElement(1, 1, true);
        group.AddParameter(array);
    };
    DialogTest::TestDialog d(false, fill);
    ASSERT_EQ(array->GetCount(), 2);
    // The first two names are the array and the value inside its elements, the others are single
    // values of the group. The last one does not exist and has to be passed over.
    d.control->RefreshToolAttributes(UIControlRulesW(u"Sections"), UIControlRulesW(u"SectionRadius"), UIControlRulesW(u"LeftRadius"), UIControlRulesW(u"NoSuchValue"));

    const Colour tool{10, 20, 30};
    const HevKrRefPtr<HevKrParUIValue> left = d.Group()->GetUIValue(UIControlRulesW(u"LeftRadius"));
    EXPECT_EQ(ColourOf(left.Get()), tool);
    ASSERT_NE(left->GetToolAttr(), nullptr);
    // Recolouring the old attributes would leave x fixed. That it is not fixed shows they were
    // replaced, so settings made on the old ones are lost in a refresh.
    EXPECT_FALSE(left->GetToolAttr()->IsXFixed()) << "the attributes are fresh ones";
    // Not named: left as it was.
    const HevKrRefPtr<HevKrParUIValue> right = d.Group()->GetUIValue(UIControlRulesW(u"RightRadius"));
    EXPECT_EQ(ColourOf(right.Get()), (Colour{1, 2, 3}));
    EXPECT_TRUE(right->GetToolAttr()->IsXFixed());
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(i, element));
        // Stays null if the element has no such child. The cast then gives null too, and ColourOf
        // answers with -1 parts, so the test reports a mismatch and does not crash.
        HevKrRefPtr<HevKrParBase> child;
        element->FindChild(UIControlRulesW(u"SectionRadius"), child);
        EXPECT_EQ(ColourOf(dynamic_cast<HevKrParUIValue*>(child.Get())), tool) << "element " << i;
    }
    option->SetInts(old);
}
