// "UndoRedoToggle" after a tool command, and "Dockbar" without a bar.
#include <gtest/gtest.h>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/HevKrCommand.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"

namespace {

// Counts whatever objects the iterator delivers, not points alone, so the tests compare with a
// count taken at their start.
int Points() {
    int count = 0;
    CRhinoObjectIterator it;
    for (CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) ++count;
    return count;
}

class ToggleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
    }
};

// The flag decides the direction of the next run and each run turns it round: undo, redo, undo,
// redo.
TEST_F(ToggleCommands, UndoRedoToggleUndoesFirstAfterAToolCommandThenAlternates) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const int before = Points();
    // The point is added inside its own undo record, so that one undo takes away exactly this
    // point.
    const unsigned int record = doc->BeginUndoRecordEx(u"a tool's OK");
    doc->AddPointObject(ON_3dPoint(1, 2, 3));
    doc->EndUndoRecord(record);
    ASSERT_EQ(Points(), before + 1);
    // What the command framework does at a tool command's OK.
    HevKrCommand::SetUndoRedoToggle(true);
    const int expected[] = {before, before + 1, before, before + 1};
    for (int count : expected) {
        EXPECT_EQ(zh::RunCommandByName(u"ZorUndoRedoToggle"), CRhinoCommand::success);
        EXPECT_EQ(Points(), count);
    }
}

// A tool command without dialog, operator or result.
class ToggleTestTool : public HevKrCommand {
    // Adds nothing but a name, so OnDialogOK below runs the handling of HevKrCommand itself.
    HEVKR_DECLARE_CLASS(ToggleTestTool, HevKrCommand)
    ToggleTestTool() : HevKrCommand(HevKrWString(u"ToggleTestTool")) {}
};

TEST_F(ToggleCommands, AToolCommandsOkMakesTheNextRunUndoAgain) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const int before = Points();
    unsigned int record = doc->BeginUndoRecordEx(u"first");
    doc->AddPointObject(ON_3dPoint(1, 2, 3));
    doc->EndUndoRecord(record);
    // Sets the flag by hand and uses it up with one run, so that the next run stands at redo
    // before the tool comes in.
    HevKrCommand::SetUndoRedoToggle(true);
    ASSERT_EQ(zh::RunCommandByName(u"ZorUndoRedoToggle"), CRhinoCommand::success);
    ASSERT_EQ(Points(), before);
    // The next run would redo; a tool now makes a point and the user
    // presses OK.
    ASSERT_FALSE(HevKrCommand::GetUndoRedoToggle());
    record = doc->BeginUndoRecordEx(u"the tool's result");
    doc->AddPointObject(ON_3dPoint(4, 5, 6));
    doc->EndUndoRecord(record);
    auto tool = HevKrMakeRef<ToggleTestTool>();
    HevKrUIActionEvent ok;
    HevKrEventSender sender;
    // The flag is not set by hand this time. Only this call can turn it back to undo; otherwise
    // the first run below would ask for a redo and the second point would stay.
    tool->OnDialogOK(ok, sender, 0);
    // The first point is already undone, so "before" plus one is the tool's point alone.
    const int expected[] = {before, before + 1, before};
    for (int count : expected) {
        EXPECT_EQ(zh::RunCommandByName(u"ZorUndoRedoToggle"), CRhinoCommand::success);
        EXPECT_EQ(Points(), count);
    }
}

TEST_F(ToggleCommands, DockbarWithoutABarSaysSoAndDoesNothing) {
    // Clears earlier output, so the text found at the end comes from this command.
    zh::App::ClearPrintedTexts();
    EXPECT_EQ(zh::RunCommandByName(u"ZorDockbar"), CRhinoCommand::nothing);
    ASSERT_FALSE(zh::App::PrintedTexts().empty());
    EXPECT_EQ(zh::App::PrintedTexts().back(), u"Dockbar: the dock bar is not available\n");
}

}  // namespace
