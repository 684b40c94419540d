// The 3D tools the fillet dialog makes from its builder rows: which exist, what they are bound to, and that the group's values
// reach them once the dialog is set up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/handles/HevKrUI3DTensionHandles.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Builds the folder path from the parent of the ORVANE_TEST_DATA path, or from the working
// directory when the variable is unset, and then climbs three levels. With /a/b/c/tests/data the
// start is /a/b/c/tests and the result means /a/Resources/NlsFiles/english. The ".." parts stay in
// the path as written. A trailing separator in the variable would make parent_path() strip only
// that separator, and the climb would start one level too deep.
std::filesystem::path FilletToolsMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

// A tool's text representation (null for a tool without one).
const HevKrUI3DTextHandleRep* FilletToolText(const HevKrUI3DHandle* handle) {
    // A null handle leaves rep empty, and dynamic_cast turns both an empty rep and a rep of
    // another class into null. Callers therefore need a single null check for "no tool", "no
    // representation" and "no text".
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    if (handle != nullptr) {
        handle->GetRep(rep);
    }
    return dynamic_cast<const HevKrUI3DTextHandleRep*>(rep.Get());
}

// Shared start for the fillet tests: English message texts, and both dialog names recorded,
// because the last test runs the edge fillet command as well. There is no TearDown here, so each
// test ends the command it started under the name it started it with.
class FilletDialogTools : public RecordedCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FilletToolsMessages());
        RecordDialogs({"CmdDlgFillet", "CmdDlgEdgeFillet"});
    }
    // The command class and the name go together: a caller that picks another class must pass that
    // command's name too, as the edge fillet test does with u"EdgeFillet". The same name is needed
    // again for EndCommand.
    template <class Command = RynFilletCmd>
    HevKrRefPtr<Command> StartFillet(const char16_t* name = u"Fillet") {
        return StartCommand<Command>(name);
    }
};

// Stops at the first tool of that name and casts it, so a tool of the right name but another class
// gives null just as a missing one does. The label test relies on this when it tries a row as a
// selection tool first and as an action tool second.
template <class Tool>
Tool* FindFilletTool(const RynFilletDlgBase& dialog, const char* name) {
    for (const auto& tool : dialog.GetTools()) {
        if (tool->GetName() == HevKrString(name)) {
            return dynamic_cast<Tool*>(tool.Get());
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(FilletDialogTools, TheFilletDialogMakesItsActionSelectionAndOrderTools) {
    HevKrRefPtr<RynFilletCmd> command = StartFillet();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    // Every action, selection and order row is a tool under the dialog's root.
    int rows = 0;
    for (const RynBuilderElement& row : dialog->GetBuilderElements()) {
        const std::string cls = row.elementClass;
        // Tension rows with "no parent" in their settings are left out of the count. They are not
        // expected among the dialog's tools under the root, so counting them would break both the
        // search below and the size check after the loop.
        const bool arrayTool = std::string(row.settings).find("no parent") != std::string::npos;
        if (cls == "HevKrUI3DActionTool" || cls == "HevKrUI3DSelectionTool" || cls == "HevKrUI3DOrderTool" ||
            (cls == "HevKrUI3DTensionTool" && !arrayTool)) {
            ++rows;
            bool found = false;
            for (const auto& tool : dialog->GetTools()) {
                // Name and parent have to match on the same tool. A tool of the right name hanging
                // under another element does not count as found.
                found = found || (tool->GetName() == HevKrString(row.name) && tool->GetParent() == dialog->GetElements());
            }
            EXPECT_TRUE(found) << row.name;
        }
    }
    // The loop proves that each counted row has its tool; the equal size proves the reverse, that
    // no further tool exists. A tool made twice, or made from a row of another class, would push
    // the size above the row count.
    EXPECT_EQ(static_cast<int>(dialog->GetTools().size()), rows);

    auto* inversion = FindFilletTool<HevKrUI3DActionTool>(*dialog, "InversionTool1");
    ASSERT_NE(inversion, nullptr);
    ASSERT_NE(inversion->GetActionHandle(), nullptr);
    // The arrow is bound to a group value whose name differs from the tool's own: "InversionTool1"
    // writes u"FilletInversionTool1". The marker checked next has an empty parameter name, so it
    // is bound to no value.
    EXPECT_EQ(inversion->GetActionHandle()->GetElementParameterName(), HevKrWString(u"FilletInversionTool1"));
    auto* marker = FindFilletTool<HevKrUI3DActionTool>(*dialog, "BeginMarkerTool1");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetActionHandle()->GetElementParameterName(), HevKrWString());
    auto* selection = FindFilletTool<HevKrUI3DSelectionTool>(*dialog, "SelectSurface1");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetSelectionHandle()->GetElementParameterName(), HevKrWString(u"Surface1"));

    // The radius tool's line is the radius long.
    auto* radius = FindFilletTool<HevKrUI3DTensionTool>(*dialog, "RadiusTool");
    ASSERT_NE(radius, nullptr);
    ASSERT_NE(radius->GetLengthHandle(), nullptr);
    // The length is compared with the group's current radius and not with a fixed number, so a
    // changed default radius does not break the test.
    EXPECT_DOUBLE_EQ(radius->GetLengthHandle()->GetLength(), dialog->GetGroup()->GetDouble(HevKrWString(u"Radius")));

    // The order tool offers 3 to 16 and shows the group's order.
    auto* order = FindFilletTool<HevKrUI3DOrderTool>(*dialog, "OrderTool");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetFirstOrder(), 3);
    ASSERT_NE(order->GetOptionHandle(), nullptr);
    // Orders 3 to 16 inclusive make 16 - 3 + 1 = 14 options, and the option index is the order
    // minus 3.
    EXPECT_EQ(order->GetOptionHandle()->GetOptionCount(), 14);
    HevKrParUI* group = dialog->GetGroup();
    ASSERT_NE(group, nullptr);
    const int approx = group->GetInt(HevKrWString(u"ApproxOrder"));
    // Range check before the index is compared: an order outside 3 to 16 has no option, and approx
    // - 3 would then be no valid index.
    ASSERT_GE(approx, 3);
    ASSERT_LE(approx, 16);
    EXPECT_EQ(order->GetOptionHandle()->GetCurrentIndex(), approx - 3);
    // A change of the order in the group reaches the tool.
    HevKrRefPtr<HevKrParBase> value = group->FindParameter(HevKrWString(u"ApproxOrder"));
    auto* approxValue = dynamic_cast<HevKrParValue*>(value.Get());
    ASSERT_NE(approxValue, nullptr);
    // The value is set on the parameter itself and then published, and the tool is checked without
    // being touched in between. Order 7 has to appear as option 7 - 3 = 4.
    approxValue->SetInt(7);
    approxValue->PublishModify();
    EXPECT_EQ(order->GetOptionHandle()->GetCurrentIndex(), 4);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
}

TEST_F(FilletDialogTools, TheInversionToggleFlipsItsValueThroughTheCommand) {
    HevKrRefPtr<RynFilletCmd> command = StartFillet();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    auto* inversion = FindFilletTool<HevKrUI3DActionTool>(*dialog, "InversionTool1");
    ASSERT_NE(inversion, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    // The starting value is read and not assumed, so the test holds whichever way the toggle is
    // set by default.
    const bool before = group->GetBool(HevKrWString(u"FilletInversionTool1"));
    // The start of a drag on the arrow.
    HevKrUI3DEditState start;
    // State 1 is the start of a drag. This single notification has to flip the value; no further
    // drag step and no end is sent. Sending it twice would be expected to flip the value back.
    start.state = 1;
    inversion->GetActionHandle()->NotifyEditState(start);
    EXPECT_EQ(group->GetBool(HevKrWString(u"FilletInversionTool1")), !before);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
}

// Every labelled pick and marker tool of the fillet and edge-fillet dialogs
// shows a text its message table defines, in English and German, never the
// raw key: the key, the table and the text drawn are read from the tool's
// own text representation.
TEST_F(FilletDialogTools, EveryLabelledToolShowsATextOfItsMessageTable) {
    // The ASSERT inside this lambda returns from the lambda only. After a labelled row without a
    // text, the remaining rows of that language are skipped, while the test goes on with the next
    // language and the next dialog.
    const auto check = [](const RynFilletDlgBase& dialog, const char* language) {
        int labelled = 0;
        for (const RynBuilderElement& row : dialog.GetBuilderElements()) {
            // A row counts as labelled when its settings contain "label " with the trailing blank.
            // Rows without it are passed over and need no text.
            if (std::string(row.settings).find("label ") == std::string::npos) {
                continue;
            }
            // The row does not say here which kind of handle it has, so both tool classes are
            // tried by name. A labelled row of any other class leaves the handle null and fails
            // the text check below.
            const HevKrUI3DHandle* handle = nullptr;
            if (auto* pick = FindFilletTool<HevKrUI3DSelectionTool>(dialog, row.name)) {
                handle = pick->GetSelectionHandle();
            } else if (auto* action = FindFilletTool<HevKrUI3DActionTool>(dialog, row.name)) {
                handle = action->GetActionHandle();
            }
            const HevKrUI3DTextHandleRep* text = FilletToolText(handle);
            ASSERT_NE(text, nullptr) << row.name << " has no text";
            ++labelled;
            HevKrWString defined;
            // The representation's name is the message table and its main text is the key. The
            // text found under them is kept in defined, as the reference for what the tool shows.
            EXPECT_TRUE(LookupNlsText(text->GetName(), text->GetMainText(), defined))
                << language << ": " << row.name << " shows the key " << text->GetMainText().GetData() << " of "
                << text->GetName().GetData();
            EXPECT_EQ(text->GetShownText(), defined) << language << ": " << row.name;
            EXPECT_GT(text->GetShownText().GetLength(), 0) << language << ": " << row.name;
            // Needed besides the comparison with the table: an entry whose text merely repeats its
            // key would pass that comparison but fails here.
            EXPECT_NE(text->GetShownText(), HevKrWString(text->GetMainText())) << language << ": " << row.name;
        }
        // Guards against an empty pass: if no row carried a label any more, the loop would check
        // nothing and still succeed.
        EXPECT_GT(labelled, 0);
    };
    // The texts are looked up as they are drawn: one dialog serves both
    // languages.
    const auto inBothLanguages = [&check](const RynFilletDlgBase& dialog) {
        for (const char* language : {"english", "german"}) {
            // Swaps the last part of the path: the parent of NlsFiles/english is NlsFiles, to
            // which the language is added. The folder has to be set before check runs, because
            // check both looks up the table's text and asks the tool for its shown text.
            SetNlsFolder(FilletToolsMessages().parent_path() / language);
            check(dialog, language);
        }
    };
    {
        // Each command lives in its own block, so the fillet command is ended and this reference
        // to it released before the edge fillet command starts.
        HevKrRefPtr<RynFilletCmd> fillet = StartFillet();
        ASSERT_TRUE(fillet);
        auto* dialog = dynamic_cast<RynFilletDlg*>(fillet->GetDialog());
        ASSERT_NE(dialog, nullptr);
        inBothLanguages(*dialog);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
    }
    {
        HevKrRefPtr<RynEdgeFilletCmd> edge = StartFillet<RynEdgeFilletCmd>(u"EdgeFillet");
        ASSERT_TRUE(edge);
        auto* dialog = dynamic_cast<RynEdgeFilletDlg*>(edge->GetDialog());
        ASSERT_NE(dialog, nullptr);
        inBothLanguages(*dialog);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"EdgeFillet"), true);
    }
    // The language loop ends on German, so the English folder is put back. An earlier failed
    // ASSERT skips this line, but SetUp sets the English folder again for each test.
    SetNlsFolder(FilletToolsMessages());
}
