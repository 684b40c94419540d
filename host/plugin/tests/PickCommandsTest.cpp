// The picking commands through the host's command line with scripted picks
// (which objects each accepts, the prompt, the edit requested, a second run
// while the pick waits), the highlight toggle with and without its command
// running, and the ruler started and ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/breps/OrvaneTestBreps.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsGeneral.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPickCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolLauncher.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Runs commands by name through the host and checks what they leave behind in shared objects: the
// feature manager's idle request, the command starter, the shading state and the printed texts.
// The fixture makes a new document holding a curve, a box, a mesh and a point, whose names the
// scripted picks use. Those shared objects outlive a test, so SetUp and TearDown clear the input
// queue and reset the starter. Helper classes record the messages sent, how a tool ended and how
// often input was asked for.
ON_3dmObjectAttributes PickTestNamed(const char16_t* name) {
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(name), false);
    return attributes;
}

// Keeps the texts the user-message dispatcher hands out.
class PickTestMessages : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PickTestMessages, HevKrEventSubscriber)
    PickTestMessages() {
        HevKrUserMessageDispatcher::Instance()->AddListener(this, HevKrUserMessageEvent(), &PickTestMessages::OnMessage,
                                                            0);
    }
    // The dispatcher is shared and calls back into this object, so the listener has to go before
    // the object does.
    ~PickTestMessages() override { HevKrUserMessageDispatcher::Instance()->RemoveListener(this); }
    void OnMessage(HevKrUserMessageEvent& event, HevKrEventSender&, int) {
        // A null text is kept as a marker of its own, so a comparison can tell it from an empty
        // message.
        texts.push_back(event.text != nullptr ? event.text->ToStdWString() : u"<null>");
    }
    std::vector<std::u16string> texts;
};

// A tool command that only records how it ends.
class PickTestTool : public HevKrCommand {
    HEVKR_DECLARE_CLASS(PickTestTool, HevKrCommand)
    PickTestTool(const char16_t* name, std::vector<bool>* ends) : HevKrCommand(HevKrWString(name)), m_ends(ends) {}
    void Activate() override {}
    // Keeps the flag first and then reports to the starter. The tests rely on that report:
    // afterwards FindCommand no longer finds the tool.
    void End(bool cancelled) override {
        m_ends->push_back(cancelled);
        HevKrCommandStarter::Instance().CommandEnded(this);
    }

private:
    std::vector<bool>* m_ends;
};

// Makes a new tool on each call, so the command can be started again after it ended. The tools
// write into the same vector, which thus shows their ends in order.
class PickTestToolCreator : public HevKrCommandCreator {
public:
    PickTestToolCreator(const char16_t* name, const HevKrWString& label, std::vector<bool>* ends)
        : HevKrCommandCreator(HevKrWString(name), label), m_name(name), m_ends(ends) {}
    HevKrRefPtr<HevKrCommand> Create() override {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<PickTestTool>(m_name, m_ends).Get());
    }

private:
    // The pointer is kept as given and the text is not copied, so the name has to outlive the
    // creator; the tests pass literals.
    const char16_t* m_name;
    std::vector<bool>* m_ends;
};

class PickCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        doc = zh::App::NewDocument();
        // Removes what earlier tests may have left: queued picks, logged input and printed texts.
        // The ruler test counts the printed texts, so an old line would break it.
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        HevKrCommandStarter::Instance().Reset();

        ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
        const ON_3dmObjectAttributes curveName = PickTestNamed(u"PickCurve");
        doc->AddCurveObject(line, &curveName);
        OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        const ON_3dmObjectAttributes boxName = PickTestNamed(u"PickBox");
        doc->AddBrepObject(*box.brep, &boxName);
        ON_Mesh mesh;
        mesh.SetVertex(0, ON_3dPoint(0, 0, 5));
        mesh.SetVertex(1, ON_3dPoint(1, 0, 5));
        mesh.SetVertex(2, ON_3dPoint(0, 1, 5));
        // One triangle is enough, since the mesh serves only as an object that a pick must refuse.
        mesh.SetTriangle(0, 0, 1, 2);
        const ON_3dmObjectAttributes meshName = PickTestNamed(u"PickMesh");
        doc->AddMeshObject(mesh, &meshName);
        const ON_3dmObjectAttributes pointName = PickTestNamed(u"PickPoint");
        doc->AddPointObject(ON_3dPoint(3, 4, 5), &pointName);

        // A pending request that no pick makes: an edit request replaces it.
        HevKrFeatureManager::Instance().RequestIdleAction(1);
    }
    void TearDown() override {
        zh::HeadlessQueue().Clear();
        HevKrCommandStarter::Instance().Reset();
    }
    // Accepted picks leave action 2. The tests plant action 1 beforehand, so a pick that requests
    // nothing still shows 1.
    static bool EditRequested() {
        const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
        return manager.IsIdleRequestPending() && manager.GetIdleAction() == 2;
    }
    CRhinoDoc* doc = nullptr;
};

TEST_F(PickCommands, EachCommandAcceptsItsKindsOfObjectAndRequestsTheirEdit) {
    struct Case {
        const char16_t* command;
        const char* pick;
        bool accepted;
    };
    // The edge row matters because an edge has the shape of a curve but belongs to the box.
    // ZorEditCurve takes the curve object and refuses both the edge and the whole box.
    const Case cases[] = {
        {u"ZorEditCurve", "pick PickCurve", true},
        {u"ZorEditCurve", "pick PickBox edge 0", false},
        {u"ZorEditCurve", "pick PickBox", false},
        {u"ZorEditCurve", "pick PickPoint", false},
        {u"ZorSelection", "pick PickPoint", true},
        {u"ZorSelection", "pick PickCurve", true},
        {u"ZorSelection", "pick PickBox", true},
        {u"ZorSelection", "pick PickMesh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        // Starts each row from 1 again; otherwise the 2 from an accepted pick would make a later
        // refusal look like a success.
        HevKrFeatureManager::Instance().RequestIdleAction(1);
        // An object picked before stays selected and would be taken first.
        doc->UnselectAll();
        ASSERT_EQ(zh::HeadlessQueue().AppendMacro(std::string(c.pick) + "\n"), 1);
        // Made anew for each row, so it holds the messages of this run alone.
        PickTestMessages messages;
        // A refused pick leaves the getter waiting; the end of the script
        // then cancels it, which the command reports as done.
        EXPECT_EQ(zh::RunCommandByName(c.command), CRhinoCommand::success);
        EXPECT_EQ(EditRequested(), c.accepted);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetIdleAction(), c.accepted ? 2 : 1);
        const std::u16string prompt = std::u16string(c.command) == u"ZorEditCurve" ? u"Select a curve to edit"
                                                                                   : u"Select an object to edit";
        // Accepted or refused, a run sends exactly two messages: the prompt, and one more after
        // it.
        EXPECT_EQ(messages.texts, (std::vector<std::u16string>{prompt, u""}));
        // A command that still counted as waiting would return at once on its next run, as the
        // test of the second run shows.
        EXPECT_FALSE(ZorEditCurvePickWaits());
        EXPECT_FALSE(ZorSelectionPickWaits());
        zh::HeadlessQueue().Clear();
    }
}

// Answers the first request for input by running the command again, and
// counts every request, so a second pick would show.
class PickTestReentrantDriver : public zh::InputDriver {
public:
    // The first request runs the command again from inside its own pick and then answers the outer
    // pick with the curve. Later requests get false, meaning no input. The counter goes up before
    // the inner run, so a request made by that run would be number 2 and could not start the
    // command a third time.
    bool NextItem(zh::InputItem& item) override {
        ++requests;
        if (requests == 1) {
            waitedDuringPick = ZorEditCurvePickWaits();
            const HevKrRefPtr<HevKrUiCommand> ui = HevKrUiCommandList::GetInstance().FindCommand("ZorEditCurve");
            checkedDuringPick = ui && ui->IsChecked();
            secondResult = zh::RunCommandByName(u"ZorEditCurve");
            // Taken before the outer pick gets its answer, so it counts nothing but requests made
            // up to the end of the second run.
            requestsAfterSecond = requests;
            // A local queue turns the macro text into an input item, so the shared queue stays out
            // of it.
            zh::ScriptQueue pick;
            pick.AppendMacro("pick PickCurve\n");
            return pick.NextItem(item);
        }
        return false;
    }
    int requests = 0;
    int requestsAfterSecond = 0;
    bool waitedDuringPick = false;
    bool checkedDuringPick = false;
    // Starts as failure, so the success checked later must have come from the second run.
    CRhinoCommand::result secondResult = CRhinoCommand::failure;
};

TEST_F(PickCommands, ASecondRunDuringThePickReturnsAtOnceAndTheUiCommandIsCheckedMeanwhile) {
    // This fixture creates no UI commands, so the test adds one under the name the driver looks
    // up.
    auto ui = HevKrMakeRef<HevKrUiCommand>();
    ui->SetCheckable(true);
    HevKrUiCommandList::GetInstance().AddCommand("ZorEditCurve", HevKrRefPtr<HevKrUiCommand>(ui.Get()));
    ASSERT_EQ(HevKrUiCommandList::GetInstance().FindCommand("ZorEditCurve").Get(), ui.Get());
    ASSERT_FALSE(ui->IsChecked());

    PickTestReentrantDriver driver;
    {
        // The driver supplies the input for this block only; the checks after it read what it
        // recorded.
        zh::InputDriverScope scope(driver);
        EXPECT_EQ(zh::RunCommandByName(u"ZorEditCurve"), CRhinoCommand::success);
    }
    EXPECT_TRUE(driver.waitedDuringPick);
    EXPECT_TRUE(driver.checkedDuringPick);
    EXPECT_EQ(driver.secondResult, CRhinoCommand::success);
    // The second run asked for no input of its own.
    EXPECT_EQ(driver.requestsAfterSecond, 1);
    EXPECT_TRUE(EditRequested());
    EXPECT_FALSE(ZorEditCurvePickWaits());
    EXPECT_FALSE(ui->IsChecked());
}

TEST_F(PickCommands, HighlightsToggleEndsItsCommandAsFinishedAndFlipsTheShadingEitherWay) {
    CRhinoCommand* command = RhinoApp().CommandManager().FindCommand(u"ZorHighlights");
    // The command manager returns the host's command type, while IsToggle and Toggle belong to
    // ZorBaseCommand.
    auto* highlights = dynamic_cast<ZorBaseCommand*>(command);
    ASSERT_NE(highlights, nullptr);
    ASSERT_TRUE(highlights->IsToggle());
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();

    // Nothing runs: the display flips all the same.
    const bool before = shading.IsVisible();
    highlights->Toggle();
    EXPECT_EQ(shading.IsVisible(), !before);

    // The command runs: it ends, not cancelled, and the display flips back.
    std::vector<bool> ends;
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(
        std::make_unique<PickTestToolCreator>(u"Highlights", HevKrWString(u"Highlights"), &ends)));
    // Makes sure the tool is running before the toggle; otherwise the part below would repeat the
    // case without a command.
    ASSERT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Highlights")));
    highlights->Toggle();
    // Exactly one end, with the cancelled flag false. The ruler in the next test ends with true.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Highlights")));
    EXPECT_EQ(shading.IsVisible(), before);
}

TEST_F(PickCommands, RulerStartsTheRulerAndASecondRunEndsItAsCancelled) {
    // No ruler offered yet: said, and not reported as done.
    EXPECT_EQ(zh::RunCommandByName(u"ZorRuler"), CRhinoCommand::failure);
    ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
    EXPECT_EQ(zh::App::PrintedTexts()[0], u"Ruler: not available yet\n");

    std::vector<bool> ends;
    HevKrWString label;
    // The creator is called with the label the command supplies; it is kept to be checked after
    // the run.
    ASSERT_TRUE(RegisterToolCreator(u"Ruler", [&](const HevKrWString& l, const std::shared_ptr<HevKrUiDlgFactory>&) {
        label = l;
        return std::unique_ptr<HevKrCommandCreator>(new PickTestToolCreator(u"Ruler", l, &ends));
    }));
    EXPECT_EQ(zh::RunCommandByName(u"ZorRuler"), CRhinoCommand::success);
    // Three names are in play: ZorRuler is the host command, "Ruler" is the name the starter knows
    // the tool by, and "Ruler 3D" is the label.
    EXPECT_EQ(label.ToStdWString(), u"Ruler 3D");
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Ruler")));
    EXPECT_TRUE(ends.empty());

    // While the ruler runs, the same command ends it and still reports success.
    EXPECT_EQ(zh::RunCommandByName(u"ZorRuler"), CRhinoCommand::success);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Ruler")));

    // The third run shows that ending the ruler leaves nothing behind that keeps it from starting
    // again.
    EXPECT_EQ(zh::RunCommandByName(u"ZorRuler"), CRhinoCommand::success);
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Ruler")));
    // The creator refers to locals of this test, so it is taken out of the registry before they
    // go.
    UnregisterToolCreator(u"Ruler");
}

}  // namespace
