// "UndoRedoToggle" after a tool command, and "Dockbar" without a bar.
#include <gtest/gtest.h>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "interaction/commands/HevKrCommand.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"

namespace {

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

TEST_F(ToggleCommands, UndoRedoToggleUndoesFirstAfterAToolCommandThenAlternates) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const int before = Points();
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

TEST_F(ToggleCommands, DockbarWithoutABarSaysSoAndDoesNothing) {
    zh::App::ClearPrintedTexts();
    EXPECT_EQ(zh::RunCommandByName(u"ZorDockbar"), CRhinoCommand::nothing);
    ASSERT_FALSE(zh::App::PrintedTexts().empty());
    EXPECT_EQ(zh::App::PrintedTexts().back(), u"Dockbar: the dock bar is not available\n");
}

}  // namespace
