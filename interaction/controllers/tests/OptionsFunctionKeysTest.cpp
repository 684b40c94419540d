// A command bound to a function key on the options' keyboard page reaches
// the keys of the host's own window: the key's text goes into the global
// list, the function-key handler of the host window follows it, and F5
// then runs the command; a key or radial slot given a text that names no
// command keeps what it held.
#include "interaction/controllers/tests/OptionsControllerTestSupport.h"

#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "interaction/tools/HevKrShortcutHandler.h"

namespace {

using namespace options_test;

// Counts its runs.
class FunctionKeyCountingCommand : public HevKrUiCommand {
public:
    FunctionKeyCountingCommand() : HevKrUiCommand("Counted", "") {}
    bool DoExecute() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

// F1 is code 0, so F5 is code 4 (virtual key 116).
constexpr int kF5 = 4;

class OptionsFunctionKeysTest : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        m_command = HevKrMakeRef<FunctionKeyCountingCommand>();
        HevKrUiCommandList::GetInstance().AddCommand(kPath, m_command);
    }
    void TearDown() override {
        SetWorkbenchRunning(false);
        HevKrUiCommandList::GetInstance().RemoveCommand(kPath);
        OptionsFixture::TearDown();
    }
    void SetKey(const char16_t* key, const std::string& path) {
        Group()->SetString(W(key), path);
        Changed(key);
    }
    static bool Press(int code, bool control = false, bool shift = false, bool alt = false) {
        HevKrKeyboardSysKeyEvent key(112 + code, alt, shift, control, code);
        return HevKrKeyboardEventHandler::Instance()->Dispatch(key);
    }
    static void SetWorkbenchRunning(bool running) {
        if (const HevKrRefPtr<HevKrParValue> value = HevKrUiController::GetInstance().GetValue(W(u"OrvaneUiIsRunning")))
            value->SetBool(running);
    }
    static constexpr const char* kPath = "functionKeysTest/fillet";
    HevKrRefPtr<FunctionKeyCountingCommand> m_command;
};

TEST_F(OptionsFunctionKeysTest, F5BoundOnTheKeyboardPageRunsItsCommandInTheHostWindow) {
    Make();
    const auto keys = HevKrShortcutHandler::MakeForHostFunctionKeys();
    ASSERT_TRUE(keys->IsForHostFunctionKeys());
    EXPECT_FALSE(Press(kF5)) << "nothing bound to F5 by default: the key stays the host's";
    SetKey(u"FunctionKeyCommandF5", kPath);
    ASSERT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings().at(kF5), kPath);
    EXPECT_TRUE(Press(kF5));
    EXPECT_EQ(m_command->runs, 1);
    EXPECT_EQ(keys->GetCommand(HevKrShortcutHandler::NoModifier, kF5).Get(), m_command.Get());

    // With a modifier, or another key without a command, nothing runs and
    // the key is not taken; the Ctrl list (Ctrl+Z: undo) is the host's here.
    EXPECT_FALSE(Press(kF5, true));
    EXPECT_FALSE(Press(kF5, false, true));
    EXPECT_FALSE(Press(kF5, false, false, true));
    EXPECT_FALSE(Press(8));
    HevKrKeyboardSysKeyEvent ctrlZ('Z', false, false, true, 17);
    EXPECT_FALSE(HevKrKeyboardEventHandler::Instance()->Dispatch(ctrlZ));
    EXPECT_EQ(m_command->runs, 1);

    // While the workbench runs its own handler has the keys.
    SetWorkbenchRunning(true);
    EXPECT_FALSE(Press(kF5));
    EXPECT_EQ(m_command->runs, 1);
    SetWorkbenchRunning(false);
    EXPECT_TRUE(Press(kF5));
    EXPECT_EQ(m_command->runs, 2);

    // Unbound again, F5 is the host's.
    SetKey(u"FunctionKeyCommandF5", "");
    EXPECT_FALSE(Press(kF5));
    EXPECT_EQ(m_command->runs, 2);
}

TEST_F(OptionsFunctionKeysTest, AKeyGivenATextThatNamesNoCommandKeepsItsCommand) {
    Make();
    SetKey(u"FunctionKeyCommandF5", kPath);
    for (const char* refused : {"functionKeysTest/nothing", "Counted", "functionKeysTest"}) {
        SetKey(u"FunctionKeyCommandF5", refused);
        EXPECT_EQ(Group()->GetString(W(u"FunctionKeyCommandF5")), kPath) << refused;
        EXPECT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings().at(kF5), kPath) << refused;
    }
    // The other keys are untouched by the refusal.
    EXPECT_EQ(Group()->GetString(W(u"FunctionKeyCommandF1")), "help/orvaneHelpWindow");
}

// Only the slots an edit changes are judged: a menu whose other slots hold
// paths no command has (yet) still takes a registered one.
TEST_F(OptionsFunctionKeysTest, ARadialSlotGivenATextThatNamesNoCommandKeepsTheMenu) {
    Make();
    SetInt(u"RadialMenuNumber", 1);
    const std::vector<std::string> before = Global(u"RadialMenuCommands1")->GetStdStrings();
    ASSERT_GE(before.size(), 2u);
    std::vector<std::string> edited = before;
    edited[1] = "functionKeysTest/nothing";
    Value(u"RadialMenuCommands")->SetStdStrings(edited);
    Changed(u"RadialMenuCommands");
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), before);
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings(), before) << "the editor shows the menu again";

    edited[1] = kPath;
    Value(u"RadialMenuCommands")->SetStdStrings(edited);
    Changed(u"RadialMenuCommands");
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), edited);
    // An emptied slot is no refusal.
    edited[1].clear();
    Value(u"RadialMenuCommands")->SetStdStrings(edited);
    Changed(u"RadialMenuCommands");
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), edited);
}

}  // namespace
