/*
 * Drives HevKrCommandStack through starts, ends and trace output, and reads the outcome back
 * through the top getters or the raw entries. The mode given to StartCommand decides whether it
 * clears the stack, pushes an entry or changes the top one; a forced EndCommand lowers the top.
 * The top index tells which entries are live, not the size of the list, because an ended entry can
 * stay in its slot. Mode 2 also depends on an environment variable, which NestingVariable fixes
 * for the length of a test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/HevKrCommandStack.h"
#include "framework/HevKrString.h"

namespace {

// Sets or removes "_RYN_MULTIPLE" for one test and restores it after.
class NestingVariable {
public:
    explicit NestingVariable(bool set) {
        // The old value is copied into m_old before the environment changes, because the pointer
        // from getenv may not survive setenv or unsetenv.
        const char* old = std::getenv("_RYN_MULTIPLE");
        m_had = old != nullptr;
        if (m_had) {
            m_old = old;
        }
        if (set) {
            ::setenv("_RYN_MULTIPLE", "1", 1);
        } else {
            ::unsetenv("_RYN_MULTIPLE");
        }
    }
    // Runs also when a failed ASSERT leaves the test early, so the next test finds the environment
    // as it was.
    ~NestingVariable() {
        if (m_had) {
            ::setenv("_RYN_MULTIPLE", m_old.c_str(), 1);
        } else {
            ::unsetenv("_RYN_MULTIPLE");
        }
    }

private:
    // Tells an unset variable from one set to an empty text: the destructor removes the first and
    // puts the second back.
    bool m_had = false;
    std::string m_old;
};

class Command : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(Command, HevKrBaseUnknown)
};

// The index counts from the bottom, unlike the offsets of GetSelection, which count from the top.
// It may reach a stale slot above the top; an index outside the list, -1 included, makes at()
// throw.
const HevKrStackableCommandInfo& Entry(const HevKrCommandStack& stack, int index) {
    return *stack.GetEntries().at(static_cast<std::size_t>(index));
}

}  // namespace

TEST(CommandStackTest, EmptyStackDefaults) {
    HevKrCommandStack stack;
    EXPECT_EQ(stack.GetTop(), -1);
    EXPECT_EQ(stack.GetTopMode(), 0);
    EXPECT_EQ(stack.GetTopKind(), 0);
    EXPECT_EQ(stack.GetTopUndoCounter(), 0);
    EXPECT_FALSE(stack.IsTopOwn());
    EXPECT_FALSE(stack.IsTopFromFeature());
    // With no entry to ask, the getters answer fixed defaults. Cancelled and the pass result are
    // true; the other flags are false, the numbers 0 and the names empty.
    EXPECT_TRUE(stack.IsTopCancelled());
    EXPECT_FALSE(stack.IsTopKindPlain());
    EXPECT_FALSE(stack.TakeTopNested(true));
    EXPECT_FALSE(stack.HasNestedCommand());
    EXPECT_FALSE(stack.IsStarting());
    EXPECT_EQ(stack.GetSelection(0).GetLength(), 0);
    EXPECT_TRUE(stack.GetPassResult(0));
    EXPECT_TRUE(stack.GetCommand(0).IsNull());
    EXPECT_EQ(stack.GetTopName().GetLength(), 0);
    EXPECT_EQ(stack.GetBottomName().GetLength(), 0);
    // Setters and ends on an empty stack change nothing and do not fail.
    stack.SetTopCancelled(false);
    stack.SetTopKind(4);
    stack.SetSelection(HevKrWString(u"Curve"));
    stack.EndCommand(true, true);
    EXPECT_EQ(stack.GetTop(), -1);
    EXPECT_TRUE(stack.IsTopCancelled());
}

TEST(CommandStackTest, InvalidModesOnEmptyStackBecomeModeZero) {
    for (int mode : {1, 2, 3, 4, 5, 9, -1}) {
        // A new stack for each mode: after one start the stack is no longer empty, and the next
        // mode would be taken as given.
        HevKrCommandStack stack;
        // The pending kind is set before the start, which hands it to the new entry even when the
        // mode is replaced.
        stack.SetPendingKind(6);
        stack.StartCommand(HevKrString("A"), mode, true);
        ASSERT_EQ(stack.GetTop(), 0) << mode;
        EXPECT_EQ(stack.GetTopMode(), 0) << mode;
        EXPECT_EQ(stack.GetTopKind(), 6) << mode;
        EXPECT_TRUE(stack.IsTopOwn());
        EXPECT_TRUE(stack.GetTopName() == "A");
    }
}

TEST(CommandStackTest, StartModes) {
    HevKrCommandStack stack;
    stack.StartCommand(HevKrString("Outer"), 0, false);
    EXPECT_EQ(stack.GetTop(), 0);
    EXPECT_FALSE(stack.IsTopFromFeature());
    EXPECT_FALSE(stack.IsTopCancelled());
    EXPECT_TRUE(stack.GetPassResult(0));
    EXPECT_EQ(Entry(stack, 0).id, -1);

    stack.StartCommand(HevKrString("Pushed"), 1, true);
    EXPECT_EQ(stack.GetTop(), 1);
    EXPECT_EQ(stack.GetTopMode(), 1);
    EXPECT_FALSE(Entry(stack, 0).nested);  // only mode 2 marks the waiting entry

    // Mode 5 pushes as mode 1 does, so the top goes from 1 to 2.
    stack.StartCommand(HevKrString(""), 5, false);
    EXPECT_EQ(stack.GetTop(), 2);
    EXPECT_EQ(stack.GetTopMode(), 5);
    EXPECT_TRUE(stack.IsTopFromFeature());  // started without a name

    // On a stack with entries, modes 4 and 3 rewrite the mode of the top entry. The top index
    // stays at 2 and the name given here is dropped.
    stack.StartCommand(HevKrString("Ignored"), 4, false);
    EXPECT_EQ(stack.GetTop(), 2);
    EXPECT_EQ(stack.GetTopMode(), 4);
    EXPECT_EQ(stack.GetTopName().GetLength(), 0);
    stack.StartCommand(HevKrString("Ignored"), 3, false);
    EXPECT_EQ(stack.GetTopMode(), 3);
    // Set to 1 so that the next start shows its effect: no kind is pending, so it puts 0 in its
    // place.
    stack.SetTopKind(1);
    stack.StartCommand(HevKrString("Ignored"), 7, false);  // other modes change no entry
    EXPECT_EQ(stack.GetTop(), 2);
    EXPECT_EQ(stack.GetTopMode(), 3);
    EXPECT_EQ(stack.GetTopKind(), 0);  // but the pending kind is applied
    EXPECT_TRUE(stack.GetBottomName() == "Outer");

    // A new start in mode 0 discards everything.
    stack.StartCommand(HevKrString("Fresh"), 0, false);
    EXPECT_EQ(stack.GetTop(), 0);
    EXPECT_EQ(stack.GetEntries().size(), 1u);
    EXPECT_TRUE(stack.GetBottomName() == "Fresh");
}

TEST(CommandStackTest, NestedStartsWithoutVariable) {
    NestingVariable variable(false);
    HevKrCommandStack stack;
    stack.StartCommand(HevKrString("A"), 0, false);
    stack.SetPendingKind(4);
    stack.StartCommand(HevKrString("B"), 2, true);
    ASSERT_EQ(stack.GetTop(), 1);
    // Starting B in mode 2 marks A, the entry that now waits below, and counts one undo step
    // there. B itself starts unmarked.
    EXPECT_TRUE(Entry(stack, 0).nested);
    EXPECT_EQ(Entry(stack, 0).undoCounter, 1);
    EXPECT_EQ(stack.GetTopKind(), 4);
    EXPECT_EQ(stack.GetTopMode(), 2);
    EXPECT_FALSE(stack.IsTopFromFeature());
    EXPECT_TRUE(stack.HasNestedCommand());

    // Deeper nested starts reuse the top entry: only name and own change.
    stack.SetTopId(17);
    stack.SetSelection(HevKrWString(u"Profile"));
    stack.StartCommand(HevKrString("C"), 2, false);
    ASSERT_EQ(stack.GetTop(), 1);
    EXPECT_TRUE(stack.GetTopName() == "C");
    EXPECT_FALSE(stack.IsTopOwn());
    EXPECT_EQ(Entry(stack, 1).id, 17);
    EXPECT_TRUE(stack.GetSelection(0) == u"Profile");
    // A start that reuses the top entry counts no further undo step in the one below; only the
    // push of B did.
    EXPECT_EQ(Entry(stack, 0).undoCounter, 1);

    // An empty name in mode 2 does not mark the entry as from a feature.
    HevKrCommandStack other;
    other.StartCommand(HevKrString("A"), 0, false);
    other.StartCommand(HevKrString(""), 2, false);
    EXPECT_FALSE(other.IsTopFromFeature());
}

TEST(CommandStackTest, NestedStartsWithVariablePushUntilTopExceedsTen) {
    NestingVariable variable(true);
    HevKrCommandStack stack;
    stack.StartCommand(HevKrString("Root"), 0, false);
    // N1 to N11 each push: N11 finds the top at 10 and moves it to 11. N12 to N14 find 11 and just
    // rename the top entry, which is why it ends as N14.
    for (int i = 1; i <= 14; ++i) {
        stack.StartCommand(HevKrString(("N" + std::to_string(i)).c_str()), 2, false);
    }
    // Pushes while the top is at most 10: the top index ends at 11.
    EXPECT_EQ(stack.GetTop(), 11);
    EXPECT_TRUE(stack.GetTopName() == "N14");
    // Each of these entries had one nested start pushed above it, hence a counter of 1; the three
    // later renames add nothing to entry 10.
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(Entry(stack, i).nested) << i;
        EXPECT_EQ(Entry(stack, i).undoCounter, 1) << i;
    }
    EXPECT_FALSE(Entry(stack, 11).nested);
}

TEST(CommandStackTest, OffsetsSelectionsAndCommands) {
    HevKrCommandStack stack;
    stack.StartCommand(HevKrString("A"), 0, false);
    stack.SetSelection(HevKrWString(u"Surface"));
    stack.SetTopPassResult(false);
    HevKrRefPtr<HevKrBaseUnknown> command = HevKrMakeRef<Command>();
    stack.SetTopCommand(command);
    stack.StartCommand(HevKrString("B"), 2, false);

    // Offset 0 is the top entry and -1 the one below it. An offset above the top or below the
    // bottom is no error: it gives an empty selection, a pass result of true and a null command.
    EXPECT_EQ(stack.GetSelection(0).GetLength(), 0);
    EXPECT_TRUE(stack.GetSelection(-1) == u"Surface");
    EXPECT_EQ(stack.GetSelection(1).GetLength(), 0);
    EXPECT_EQ(stack.GetSelection(-2).GetLength(), 0);
    EXPECT_TRUE(stack.GetPassResult(0));
    // The stored false comes back only at -1, where A now lies; B above it began with true.
    EXPECT_FALSE(stack.GetPassResult(-1));
    EXPECT_TRUE(stack.GetPassResult(-5));
    EXPECT_TRUE(stack.GetPassResult(1));
    EXPECT_EQ(stack.GetCommand(-1), command);
    EXPECT_TRUE(stack.GetCommand(0).IsNull());
    EXPECT_TRUE(stack.GetCommand(-2).IsNull());
    EXPECT_TRUE(HevKrIsA<Command>(stack.GetCommand(-1).Get()));
}

TEST(CommandStackTest, EndCommandKeepsForcesAndClears) {
    HevKrCommandStack stack;
    stack.StartCommand(HevKrString("A"), 0, false);
    HevKrRefPtr<HevKrBaseUnknown> command = HevKrMakeRef<Command>();
    stack.StartCommand(HevKrString("B"), 2, false);
    stack.SetTopCommand(command);
    // One reference is the local holder's, the other the entry's.
    EXPECT_EQ(command->GetRefCount(), 2);

    // Without force the nested entries stay.
    stack.EndCommand(false, true);
    EXPECT_EQ(stack.GetTop(), 1);
    EXPECT_EQ(Entry(stack, 0).undoCounter, 1);

    // With force the top entry ends; the nested entry below counts one more
    // undo step.
    stack.SetTopCancelled(true);
    stack.EndCommand(true, true);
    EXPECT_EQ(stack.GetTop(), 0);
    // The counter was 1 from the start of B, and ending B with the undo flag makes it 2.
    EXPECT_EQ(Entry(stack, 0).undoCounter, 2);
    EXPECT_EQ(stack.GetSavedUndoCounter(), 0);  // the ended entry's own counter
    EXPECT_EQ(command->GetRefCount(), 1);       // its command was released
    EXPECT_EQ(stack.GetEntries().size(), 2u);   // the slot stays until reused
    EXPECT_TRUE(stack.GetTopName() == "A");

    // Without count undo the counter stays.
    stack.StartCommand(HevKrString("C"), 2, false);
    // The push of C counts again: 2 becomes 3.
    EXPECT_EQ(Entry(stack, 0).undoCounter, 3);
    EXPECT_TRUE(stack.GetTopName() == "C");  // the stale slot was replaced
    EXPECT_FALSE(stack.IsTopCancelled());
    stack.EndCommand(true, false);
    EXPECT_EQ(Entry(stack, 0).undoCounter, 3);

    // A cancelled end keeps the ended entry's undo counter.
    stack.SetTopCancelled(true);
    // A is the last live entry and carries the counter 3. Its end takes the top to -1 and hands
    // the 3 to the saved counter.
    stack.EndCommand(true, false);
    EXPECT_EQ(stack.GetTop(), -1);
    EXPECT_EQ(stack.GetSavedUndoCounter(), 3);

    // RequestClear: the next end empties the stack completely.
    stack.StartCommand(HevKrString("A"), 0, false);
    stack.StartCommand(HevKrString("B"), 2, false);
    stack.RequestClear();
    EXPECT_TRUE(stack.IsClearRequested());
    // Neither force nor undo counting is passed, so the request alone empties the stack. It takes
    // both entries and their slots, and is used up by this end.
    stack.EndCommand(false, false);
    EXPECT_EQ(stack.GetTop(), -1);
    EXPECT_TRUE(stack.GetEntries().empty());
    EXPECT_FALSE(stack.IsClearRequested());
}

TEST(CommandStackTest, FlagsKindsAndNesting) {
    HevKrCommandStack stack;
    stack.SetStarting(true);
    EXPECT_TRUE(stack.IsStarting());
    stack.SetStarting(false);

    stack.StartCommand(HevKrString("A"), 0, false);
    for (int kind : {0, 3}) {
        stack.SetTopKind(kind);
        EXPECT_TRUE(stack.IsTopKindPlain());
    }
    for (int kind : {1, 2, 4, 5}) {
        stack.SetTopKind(kind);
        EXPECT_FALSE(stack.IsTopKindPlain());
    }
    EXPECT_FALSE(stack.HasNestedCommand());
    stack.StartCommand(HevKrString("B"), 2, false);
    EXPECT_TRUE(stack.HasNestedCommand());  // the entry below is nested
    // Mode 1 does not mark B, the entry directly below, so the answer has to come from A further
    // down.
    stack.StartCommand(HevKrString(""), 1, false);
    EXPECT_TRUE(stack.HasNestedCommand());

    HevKrCommandStack single;
    single.StartCommand(HevKrString("A"), 0, false);
    single.StartCommand(HevKrString("B"), 2, false);
    single.EndCommand(true, false);
    // After B has ended, A is the top and still carries its mark. Passing false only reads the
    // mark; passing true reads and clears it, so the third call finds none.
    EXPECT_TRUE(single.TakeTopNested(false));
    EXPECT_TRUE(single.TakeTopNested(true));
    EXPECT_FALSE(single.TakeTopNested(true));
    EXPECT_FALSE(single.HasNestedCommand());
}

TEST(CommandStackTest, TraceLinesIndentedByNesting) {
    HevKrCommandStack stack;
    stack.SetTraceLevel(2);
    testing::internal::CaptureStdout();
    // Mode 3 on an empty stack is reported as invalid and run as mode 0, so the later line says
    // mode = 0.
    stack.StartCommand(HevKrString("A"), 3, true);
    stack.StartCommand(HevKrString("B"), 2, false);
    stack.SetSelection(HevKrWString(u"Edge"));
    stack.EndCommand(false, false);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string expected =
        "Start Command :A with mode : 3. \n"
        "Start Command :invalid Startmode : 3. Changed to 0\n"
        "command undo counter: 0\n"
        "starting command A, mode = 0, own = 1, fromFeature = 0\n"
        "Start Command :B with mode : 2. \n"
        "command undo counter: 1\n"
        "   starting command B, mode = 2, own = 0, fromFeature = 0\n"
        "   set command selection Edge for B\n"
        "   command ends but keep stack\n";
    // The lines of B are indented by three spaces for its top index of 1; the undo counter lines
    // stay at the margin at any depth shown here.
    EXPECT_EQ(out, expected);

    HevKrCommandStack silent;
    testing::internal::CaptureStdout();
    silent.StartCommand(HevKrString("A"), 0, true);
    silent.SetSelection(HevKrWString(u"Edge"));
    silent.EndCommand(true, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(CommandStackTest, ProcessWideInstance) {
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack, HevKrCommandStack::Instance());
    // This stack is shared by the whole process, so a test that raised its level would break this
    // check. The trace test uses a stack of its own.
    EXPECT_EQ(stack->GetTraceLevel(), 0);
}
