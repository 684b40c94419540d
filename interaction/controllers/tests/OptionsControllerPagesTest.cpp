// The options controller's other pages, headless: the keys that may be
// assigned under each modifier and the lists behind them, the three radial
// menus with their slots, the colour tables packed as red * 65536 +
// green * 256 + blue, the drag switch of the workbench while the keyboard
// or radial-menu page is shown, and the offered command lists.
#include "interaction/controllers/tests/OptionsControllerTestSupport.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiController.h"

namespace {

using namespace options_test;

// The keys, written out in key order.
const char* const kKeys[] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Q", "W", "E", "R", "T", "Z", "U", "I", "O", "P", "UE", "Plus",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", "OE", "AE", "Hashtag",
    "SmallerBigger", "Y", "X", "C", "V", "B", "N", "M", "Comma", "Dot", "Minus",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
};

// Builds the name of the value behind a key by joining the prefix and the key's text, so "F5"
// gives "FunctionKeyCommandF5". The spelling in kKeys is therefore part of the value names.
HevKrWString KeyValue(const std::string& key) { return HevKrWString(("FunctionKeyCommand" + key).c_str()); }

class OptionsPagesTest : public OptionsFixture {
protected:
    std::string Key(const std::string& key) const { return Group()->GetString(KeyValue(key)); }
    bool KeyEnabled(const std::string& key) const { return Value(KeyValue(key))->IsEnabled(); }
    // Writes the text first and then reports the change under the same name, so that the handler
    // finds the new path. The value edited belongs to whichever modifier is chosen at that moment.
    void SetKey(const std::string& key, const std::string& path) {
        Group()->SetString(KeyValue(key), path);
        Changed(KeyValue(key));
    }
    // Asks the UI controller singleton and not the dialog's group, so it can still be called after
    // the dialog and its controller have been released.
    static bool DragEnabled() {
        return HevKrUiController::GetInstance().GetValue(W(u"DragActionEnabled"))->GetBool();
    }
};

TEST_F(OptionsPagesTest, TheAssignableKeysOfEachModifier) {
    Make();
    const std::set<std::string> ctrlDefaults = {"Z", "O", "P", "A", "S", "H", "Y", "X", "C", "V", "N", "M"};
    // Modifier 7 matches neither branch below, so it is expected to behave like 0, with only the
    // function keys enabled.
    for (int modifier : {0, 2, 1, 7}) {
        SCOPED_TRACE(modifier);
        SetInt(u"FunctionKeyModifier", modifier);
        for (std::size_t i = 0; i < std::size(kKeys); ++i) {
            const std::string key = kKeys[i];
            // The indices lean on the order of kKeys: 0 to 11 are the function keys and 47 to 56
            // the digits. A key inserted before the digits moves the 47.
            const bool function = i < 12;
            const bool digit = i >= 47;
            bool want = function;
            if (modifier == 1) {
                want = !digit;
            } else if (modifier == 2) {
                // Under modifier 2 a key that already has a default command is locked. "Z" is in
                // the set and must be disabled, while "Q" and "5" are not and must be enabled.
                want = function || digit || ctrlDefaults.count(key) == 0;
            }
            EXPECT_EQ(KeyEnabled(key), want) << key;
        }
    }
}

TEST_F(OptionsPagesTest, TheListsOfTheModifiersAndTheDefaultCtrlList) {
    Make();
    EXPECT_EQ(Key("F1"), "help/orvaneHelpWindow");
    EXPECT_EQ(Key("F3"), "");
    SetInt(u"FunctionKeyModifier", 2);
    const std::pair<const char*, const char*> ctrl[] = {
        {"Z", "document/undo"}, {"O", "document/open"},     {"P", "document/print"}, {"A", "selection/All"},
        {"S", "document/save"}, {"H", "view/hideObjects"},  {"Y", "document/redo"},  {"X", "document/cut"},
        {"C", "document/copy"}, {"V", "document/paste"},    {"N", "document/new"},   {"M", "view/MaxViewport"},
    };
    for (const auto& [key, path] : ctrl) {
        EXPECT_EQ(Key(key), path) << key;
    }
    // F1 has a command under modifier 0, so an empty text here shows that the whole list was
    // exchanged and no entry of the former one was left standing.
    EXPECT_EQ(Key("F1"), "");
    SetInt(u"FunctionKeyModifier", 1);
    for (const char* key : kKeys) {
        EXPECT_EQ(Key(key), "") << key;
    }
}

TEST_F(OptionsPagesTest, AShortGlobalListShowsEmptyTextsAndTheNextStoreWritesAllKeys) {
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i) {
        ten.push_back("cmd/" + std::to_string(i));
    }
    // Stored before Make, so that the controller starts from a list of ten entries for 57 keys.
    Global(u"KeyboardCommandsModifierNone")->SetStdStrings(ten);
    Make();
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        // The bound on i also protects ten[i]. F10 at index 9 shows "cmd/10", and everything from
        // F11 at index 10 onwards must be empty.
        EXPECT_EQ(Key(kKeys[i]), i < 10 ? ten[i] : std::string()) << kKeys[i];
    }
    const std::vector<std::string> ctrlBefore = Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    const ScopedUiCommands commands({"view/zoomExtents"});
    SetKey("F12", "view/zoomExtents");
    const std::vector<std::string> stored = Global(u"KeyboardCommandsModifierNone")->GetStdStrings();
    // 12 function keys, 35 letter and sign keys and 10 digits make 57. The check is fatal because
    // the next lines index into the list.
    ASSERT_EQ(stored.size(), 57u);
    EXPECT_EQ(stored[11], "view/zoomExtents");
    EXPECT_EQ(stored[9], "cmd/10");
    // A store under modifier 0 must leave the list of the other modifier as it was.
    EXPECT_EQ(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrlBefore);
}

TEST_F(OptionsPagesTest, ResettingTheKeysOfOneModifierAndCancel) {
    Make();
    const std::vector<std::string> ctrlBefore = Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    const ScopedUiCommands commands({"none/edited", "ctrl/edited"});
    SetKey("F5", "none/edited");
    SetInt(u"FunctionKeyModifier", 2);
    SetKey("F5", "ctrl/edited");
    // Makes sure that the edit reached the option. Without it, the comparison after the reset
    // would also hold if neither the edit nor the reset had done anything.
    ASSERT_NE(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrlBefore);
    Press(u"ResetFunctionKeyItems");
    EXPECT_EQ(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrlBefore);
    EXPECT_EQ(Key("F5"), "");
    // Index 4 is F5. The reset was pressed while modifier 2 was chosen, so the edit made under
    // modifier 0 has to survive it.
    EXPECT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings()[4], "none/edited");
    // Cancel takes back the edit that the reset had left alone, and it must not bring back the
    // Ctrl edit that the reset had already removed.
    m_control->RestoreUndoValues();
    EXPECT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings()[4], "");
    EXPECT_EQ(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrlBefore);
}

TEST_F(OptionsPagesTest, TheThreeRadialMenusWithTheirCentres) {
    Make();
    struct Row {
        int number;
        const char* first;
        const char* last;
        const char* centre;
    };
    const Row rows[] = {
        {1, "zorCmd/surfaces/Modeling", "zorCmd/surfaces/Trim", "document/undo"},
        {2, "zorCmd/analyses/AnalysisManager", "zorCmd/analyses/Ruler", "zorCmd/repeatLastCommand"},
        {3, "zorCmd/tools/FeatureManager", "zorCmd/other/Options", "document/redo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        SetInt(u"RadialMenuNumber", row.number);
        const std::vector<std::string> ring = Value(u"RadialMenuCommands")->GetStdStrings();
        // Fatal, because front and back on an empty vector are undefined.
        ASSERT_EQ(ring.size(), 8u);
        EXPECT_EQ(ring.front(), row.first);
        EXPECT_EQ(ring.back(), row.last);
        EXPECT_EQ(Group()->GetString(W(u"RadialMenuCenterCommand")), row.centre);
        EXPECT_EQ(Group()->GetInt(W(u"RadialMenuNumberElements")), 8);
    }
    // Outside 1 to 3: the ring stays, the centre is the repeat.
    SetInt(u"RadialMenuNumber", 9);
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings().back(), "zorCmd/other/Options");
    EXPECT_EQ(Group()->GetString(W(u"RadialMenuCenterCommand")), "zorCmd/repeatLastCommand");
    EXPECT_FALSE(Value(u"RadialMenuOnFly")->IsVisible());
}

TEST_F(OptionsPagesTest, MoreAndFewerSlotsAreWrittenAtOnce) {
    Make();
    const std::vector<std::string> before = Global(u"RadialMenuCommands1")->GetStdStrings();
    SetInt(u"RadialMenuNumberElements", 10);
    std::vector<std::string> ten = before;
    // Growing from 8 to 10 keeps the old slots in place and appends two empty texts.
    ten.resize(10);
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), ten);
    SetInt(u"RadialMenuNumberElements", 6);
    // Shrinking cuts from the end, so the first six commands stay in their order. The option is
    // compared right after the count changes, with no confirming step between.
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), std::vector<std::string>(before.begin(), before.begin() + 6));
    // A menu reset restores that menu only.
    SetInt(u"RadialMenuNumber", 2);
    SetInt(u"RadialMenuNumberElements", 5);
    Press(u"ResetRadialMenuItems");
    EXPECT_EQ(Global(u"RadialMenuCommands2")->GetStdStrings().size(), 8u);
    // Menu 1 still has the six slots from above, which shows that the reset of menu 2 did not
    // reach it.
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings().size(), 6u);
    // A count below zero drops every slot and is no crash.
    SetInt(u"RadialMenuNumberElements", -3);
    EXPECT_TRUE(Global(u"RadialMenuCommands2")->GetStdStrings().empty());
}

// The element count comes from the length of the stored list and is not fixed at the default of 8.
TEST_F(OptionsPagesTest, AStoredMenuOfThreeLoadsWithThreeElements) {
    Global(u"RadialMenuCommands1")->SetStdStrings({"a/1", "a/2", "a/3"});
    Make();
    EXPECT_EQ(Group()->GetInt(W(u"RadialMenuNumberElements")), 3);
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings(), (std::vector<std::string>{"a/1", "a/2", "a/3"}));
}

// The 26 colours, written out from the tables: list name, global option,
// default.
struct ColourRow {
    // Prefix of the list names. ListOf appends a suffix to it, so "UI" leads to "UIColorValues",
    // "UIColorResetList" and "UIColorNames".
    const char16_t* table;
    // Index of the colour within its own table, starting at 0 again for each table. It is also the
    // number that ActionObject carries when a row is edited.
    int row;
    const char16_t* global;
    // Each part has to stay within 0 to 255, or it would run into its neighbour when packed.
    int r, g, b;
};
// Both loops over all colours run on this array, so a colour that is not entered here goes
// unchecked by them.
const ColourRow kColours[] = {
    {u"UI", 0, u"GlobalColorBackgroundWireFrame", 60, 60, 60},
    {u"UI", 1, u"GlobalColorBackgroundShading", 60, 60, 60},
    {u"UI", 2, u"GlobalColorControlPoints", 220, 220, 220},
    {u"Selection", 0, u"GlobalColorInput", 255, 255, 0},
    {u"Selection", 1, u"GlobalColor2ndInput", 255, 255, 255},
    {u"Selection", 2, u"GlobalColor3rdInput", 200, 200, 200},
    {u"Display", 0, u"GlobalColorCurves", 0, 255, 255},
    {u"Display", 1, u"GlobalColorBezierSurfaces", 108, 255, 0},
    {u"Display", 2, u"GlobalColorNURBSSurfaces", 255, 77, 113},
    {u"Display", 3, u"GlobalColorFaces", 179, 179, 255},
    {u"Display", 4, u"GlobalColorJoins", 255, 255, 255},
    {u"Display", 5, u"GlobalColorMeshes", 176, 112, 80},
    {u"Display", 6, u"GlobalColorCVs", 252, 168, 71},
    {u"Feature", 0, u"GlobalColorFeature", 255, 0, 255},
    {u"Feature", 1, u"GlobalColorMorphing", 128, 128, 255},
    {u"Update", 0, u"GlobalColorUpdateLevel1", 255, 0, 0},
    {u"Update", 1, u"GlobalColorUpdateAll", 255, 165, 0},
    {u"Update", 2, u"GlobalColorUpdateFailed", 255, 120, 120},
    {u"Analyses", 0, u"GlobalColorSections", 255, 255, 0},
    {u"Analyses", 1, u"GlobalColorSectionsMesh", 255, 0, 0},
    {u"Analyses", 2, u"GlobalColorCurvatures", 255, 255, 0},
    {u"Analyses", 3, u"GlobalColorSplitlines", 255, 128, 0},
    {u"Analyses", 4, u"GlobalColorInflections", 255, 128, 0},
    {u"Analyses", 5, u"GlobalColorReflections", 255, 128, 0},
    {u"Analyses", 6, u"GlobalColorDeviation", 255, 255, 0},
    {u"Analyses", 7, u"GlobalColorDistances", 220, 220, 220},
};

HevKrWString ListOf(const char16_t* table, const char16_t* suffix) {
    return HevKrWString((std::u16string(table) + suffix).c_str());
}

TEST_F(OptionsPagesTest, TheColourTablesHoldThePackedDefaultsAndTheirFlags) {
    Make();
    for (const ColourRow& c : kColours) {
        SCOPED_TRACE(N(c.global));
        const HevKrParUIValue* values = Value(ListOf(c.table, u"ColorValues"));
        const HevKrParUIValue* flags = Value(ListOf(c.table, u"ColorResetList"));
        const HevKrParUIValue* names = Value(ListOf(c.table, u"ColorNames"));
        // Fatal, since the three pointers are used right below.
        ASSERT_TRUE(values && flags && names);
        // For example, Bezier Surfaces with 108, 255, 0 gives 7077888 + 65280 + 0 = 7143168.
        EXPECT_EQ(values->GetIntAt(c.row), c.r * 65536 + c.g * 256 + c.b);
        // A set flag means that the colour equals its default, which holds for every row as long
        // as nothing has been edited.
        EXPECT_TRUE(flags->GetBoolAt(c.row));
        // Names and values are matched by row index, so both lists need the same length.
        EXPECT_EQ(values->GetCount(), names->GetCount());
    }
    EXPECT_EQ(Value(u"DisplayColorNames")->GetStdStrings(),
              (std::vector<std::string>{"Curves", "Bezier Surfaces", "NURBS Surfaces", "Faces", "Joins", "Meshes",
                                        "CVs"}));
}

TEST_F(OptionsPagesTest, APackedColourWrittenIntoARowSetsItsGlobalColour) {
    Make();
    // The value is remembered because only its flipping counts, not whether it is true or false.
    // An even number of flips for one edit would leave it equal and fail the check below.
    const bool toggled = Group()->GetBool(W(u"ListModification"));
    // ActionObject names the edited row and has to be set before the change is reported.
    Group()->SetInt(W(u"ActionObject"), 1);
    // SetIntAt takes the value first and the row second, whereas SetBoolAt takes the row first.
    // Both arguments here are integers, so swapping them would still compile.
    Value(u"SelectionColorValues")->SetIntAt(0xFF0000, 1);
    Changed(u"SelectionColorValues");
    EXPECT_EQ(Global(u"GlobalColor2ndInput")->GetInts(), (std::vector<std::int32_t>{255, 0, 0}));
    EXPECT_FALSE(Value(u"SelectionColorResetList")->GetBoolAt(1));
    EXPECT_TRUE(Value(u"SelectionColorResetList")->GetBoolAt(0));
    EXPECT_NE(Group()->GetBool(W(u"ListModification")), toggled);
    // The default written back: the flag is on again.
    Value(u"SelectionColorValues")->SetIntAt(0xFFFFFF, 1);
    Changed(u"SelectionColorValues");
    EXPECT_TRUE(Value(u"SelectionColorResetList")->GetBoolAt(1));
    // Bits above the colour are no part of it; a row the table lacks is
    // left alone.
    Value(u"SelectionColorValues")->SetIntAt(0x7F00FF00, 1);
    Changed(u"SelectionColorValues");
    // Of 0x7F00FF00 the top byte 0x7F is dropped, and 00, FF, 00 remain as red 0, green 255, blue
    // 0.
    EXPECT_EQ(Global(u"GlobalColor2ndInput")->GetInts(), (std::vector<std::int32_t>{0, 255, 0}));
    // The Selection table has rows 0 to 2, so 3 is the first row beyond it. The last real row is
    // checked afterwards to see that the write did not land there instead.
    Group()->SetInt(W(u"ActionObject"), 3);
    Value(u"SelectionColorValues")->SetIntAt(0x123456, 3);
    Changed(u"SelectionColorValues");
    EXPECT_EQ(Global(u"GlobalColor3rdInput")->GetInts(), (std::vector<std::int32_t>{200, 200, 200}));
}

TEST_F(OptionsPagesTest, TheResetOfOneColourAndCancelAfterIt) {
    // A colour that differs from the default, stored before Make, starts the row with its flag off
    // and gives Cancel something other than the default to return to.
    Global(u"GlobalColorCurvatures")->SetInts({1, 2, 3});
    Make();
    EXPECT_FALSE(Value(u"AnalysesColorResetList")->GetBoolAt(2));
    Group()->SetInt(W(u"ActionObject"), 2);
    // Here the flag works as a command: switching it on asks for the default colour of that row.
    Value(u"AnalysesColorResetList")->SetBoolAt(2, true);
    Changed(u"AnalysesColorResetList");
    EXPECT_EQ(Global(u"GlobalColorCurvatures")->GetInts(), (std::vector<std::int32_t>{255, 255, 0}));
    // 255 * 65536 + 255 * 256 + 0 = 16776960, so the table follows the reset as well as the
    // option.
    EXPECT_EQ(Value(u"AnalysesColorValues")->GetIntAt(2), 16776960);
    EXPECT_TRUE(Value(u"AnalysesColorResetList")->GetBoolAt(2));
    m_control->RestoreUndoValues();
    EXPECT_EQ(Global(u"GlobalColorCurvatures")->GetInts(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(OptionsPagesTest, RestoreDefaultsOnTheColourTabResetsAllTwentySixColours) {
    for (const ColourRow& c : kColours) {
        // No default is 1, 1, 1, so a colour that the reset misses cannot pass by chance.
        Global(c.global)->SetInts({1, 1, 1});
    }
    Make();
    SetInt(u"OptionsCategory", 1);
    std::vector<std::u16string> asked;
    {
        // Answers the question raised by RestoreDefaults with 1 and collects its text in asked.
        // The inner block ends this answering before the results are checked.
        DialogTest::ScopedUser ok(1, &asked);
        Press(u"RestoreDefaults");
    }
    for (const ColourRow& c : kColours) {
        SCOPED_TRACE(N(c.global));
        EXPECT_EQ(Global(c.global)->GetInts(), (std::vector<std::int32_t>{c.r, c.g, c.b}));
        EXPECT_TRUE(Value(ListOf(c.table, u"ColorResetList"))->GetBoolAt(c.row));
        EXPECT_EQ(Value(ListOf(c.table, u"ColorValues"))->GetIntAt(c.row), c.r * 65536 + c.g * 256 + c.b);
    }
}

TEST_F(OptionsPagesTest, RestoreDefaultsOnTheRadialAndKeyboardTabsRestoresThatTabOnly) {
    Make();
    const std::vector<std::string> menu2 = Global(u"RadialMenuCommands2")->GetStdStrings();
    const std::vector<std::string> ctrl = Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    const ScopedUiCommands commands({"ctrl/nine"});
    // Makes the same edits before each round. The order matters: the menu number is set before the
    // element count and the modifier before the key, because both edits go to the current choice.
    // GumballSize belongs to neither tab and serves as a control.
    auto editAll = [this] {
        SetInt(u"RadialMenuNumber", 2);
        SetInt(u"RadialMenuNumberElements", 4);
        SetDouble(u"RadialMenuDrawDelay", 7.0);
        SetInt(u"FunctionKeyModifier", 2);
        SetKey("F9", "ctrl/nine");
        SetDouble(u"GumballSize", 44.0);
    };
    std::vector<std::u16string> asked;
    DialogTest::ScopedUser ok(1, &asked);
    // Tab 2: the menus and the menu options; the keys stay.
    editAll();
    SetInt(u"OptionsCategory", 2);
    Press(u"RestoreDefaults");
    EXPECT_EQ(Global(u"RadialMenuCommands2")->GetStdStrings(), menu2);
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings(), menu2);
    EXPECT_EQ(Group()->GetInt(W(u"RadialMenuNumberElements")), 8);
    EXPECT_EQ(Global(u"RadialMenuDrawDelay")->GetDouble(), 2.0);
    EXPECT_TRUE(Global(u"RadialMenuOnFly")->GetBool());
    // Still different from the start, because the edit of F9 belongs to the keyboard tab.
    EXPECT_NE(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrl);
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 44.0);
    // Tab 3: the key lists, shown again; the menus stay.
    editAll();
    SetInt(u"OptionsCategory", 3);
    Press(u"RestoreDefaults");
    EXPECT_EQ(Global(u"KeyboardCommandsModifierCtrl")->GetStdStrings(), ctrl);
    EXPECT_EQ(Key("F9"), "");
    // The second editAll cut menu 2 to four slots again, and the keyboard tab must leave it so.
    EXPECT_EQ(Global(u"RadialMenuCommands2")->GetStdStrings().size(), 4u);
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 44.0);
    // A tab without options restores nothing.
    SetInt(u"OptionsCategory", 5);
    Press(u"RestoreDefaults");
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 44.0);
    // One question for each of the three presses, including the one on tab 5, where nothing is
    // restored.
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(OptionsPagesTest, DragActionsAreOnExactlyOnTheRadialAndKeyboardPages) {
    Make();
    EXPECT_FALSE(DragEnabled());
    // The steps cover entering, leaving and moving directly between the two pages, and also -1,
    // which counts as neither. The last step leaves the switch on for the check after the release.
    const std::pair<int, bool> steps[] = {{2, true}, {3, true}, {1, false}, {3, true}, {0, false}, {-1, false}, {2, true}};
    for (const auto& [tab, on] : steps) {
        SetInt(u"OptionsCategory", tab);
        EXPECT_EQ(DragEnabled(), on) << tab;
    }
    // Counted while the controller is alive, to compare with the number after its release.
    const std::size_t listeners = Global(u"GumballSize")->GetListenerEntries().size();
    m_dialog->Disconnect();
    m_dialog.Reset();
    m_control.Reset();
    EXPECT_FALSE(DragEnabled());
    // The synchronisers went with the controller: the options no longer
    // speak to them.
    EXPECT_LT(Global(u"GumballSize")->GetListenerEntries().size(), listeners);
    // There is no expectation after these writes. They pass if no listener of the released
    // controller is called.
    Global(u"GumballSize")->SetDouble(31.0);
    Global(u"GlobalColorCurves")->SetInts({7, 7, 7});
}

TEST_F(OptionsPagesTest, TheWorkbenchValueFollowsTheRunningWorkbench) {
    HevKrRefPtr<HevKrParValue> running = HevKrUiController::GetInstance().GetValue(W(u"OrvaneUiIsRunning"));
    running->SetBool(false);
    Make();
    EXPECT_FALSE(Value(u"OrvaneUiOptionsCtrl")->IsEnabled());
    // Changed while the dialog is open: the enabled state has to follow without another Make.
    running->SetBool(true);
    EXPECT_TRUE(Value(u"OrvaneUiOptionsCtrl")->IsEnabled());
    // The value lives in the singleton and outlasts this test, so it is put back to false.
    running->SetBool(false);
}

TEST_F(OptionsPagesTest, TheParametricOptionsAreShownOnlyWithParametricWork) {
    HevKrRefPtr<HevKrParValue> parametric = HevKrUiController::GetInstance().GetValue(W(u"ParametricEnabled"));
    for (bool on : {false, true}) {
        parametric->SetBool(on);
        Make();
        EXPECT_EQ(Value(u"ParametricOptionsCtrl")->IsVisible(), on);
        // Read once, not followed.
        parametric->SetBool(!on);
        EXPECT_EQ(Value(u"ParametricOptionsCtrl")->IsVisible(), on);
        // Called by hand so that Make can build a fresh dialog in the next round. The framework
        // calls it once more after the test, so TearDown has to bear repeated calls.
        TearDown();
    }
    // The last round leaves the shared value at false, so it is set to true for the tests that
    // follow.
    parametric->SetBool(true);
}

TEST_F(OptionsPagesTest, TheOfferedCommandsAreSortedByCaptionWithoutGroups) {
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    registry.AddCommand("ViewController/zoomAll", HevKrMakeRef<HevKrUiCommand>("Zoom All"));
    registry.AddCommand("ViewController/alpha", HevKrMakeRef<HevKrUiCommand>("Middle"));
    // The additional level in the path makes this a command inside a group, which the offered
    // lists leave out.
    registry.AddCommand("ViewController/group/inner", HevKrMakeRef<HevKrUiCommand>("Inner"));
    auto hidden = HevKrMakeRef<HevKrUiCommand>("Hidden");
    hidden->SetHidden(true);
    registry.AddCommand("ViewController/hidden", hidden);
    registry.AddCommand("zorCmd/repeatLastCommand", HevKrMakeRef<HevKrUiCommand>("Repeat"));
    Make();
    // Sorting by path would put "ViewController/zoomAll" before "zorCmd/repeatLastCommand". Having
    // Repeat before Zoom All shows that the caption decides.
    EXPECT_EQ(Value(u"UiCommandNameList")->GetStdStrings(), (std::vector<std::string>{"Middle", "Repeat", "Zoom All"}));
    // The paths stand in the order of the captions, so the same index in both lists means the same
    // command.
    EXPECT_EQ(Value(u"UiCommandIdList")->GetStdStrings(),
              (std::vector<std::string>{"ViewController/alpha", "zorCmd/repeatLastCommand", "ViewController/zoomAll"}));
}

}  // namespace
