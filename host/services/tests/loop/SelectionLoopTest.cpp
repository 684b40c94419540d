// The re-entrant roads of the selection agent with its getters waiting in
// zorhost's input driver, one nested QEventLoop per waiting getter, as in
// the host program: the items of a macro reach whichever getter waits, one
// per turn of the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/services/HevKrSelectionAgentRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrSelectionAgent.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "host/services/tests/HostSelectionTestSupport.h"
#include "model/parameters/tests/SelectionTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "zorhost/QtInputDriver.h"

namespace {


// Hands the items of a macro to the waiting loops: whenever a loop starts
// waiting, the next item follows on the next turn of the event loop.
class LoopFeeder {
public:
    explicit LoopFeeder(zorhost::QtInputDriver& driver) : m_driver(driver) {
        m_driver.SetWaitChanged([this] {
            m_deepest = std::max(m_deepest, m_driver.WaitingLoops());
            if (m_driver.WaitingLoops() > 0) {
                // Bound to the feeder's own object: a turn that comes after
                // the feeder is gone does nothing.
                QTimer::singleShot(0, &m_context, [this] { Pump(); });
            }
        });
    }
    ~LoopFeeder() { m_driver.SetWaitChanged(nullptr); }
    void Append(const std::string& macro) { ASSERT_GT(m_items.AppendMacro(macro, "loop"), 0); }
    size_t Left() const { return m_items.Size(); }
    // The most loops that waited at once.
    int Deepest() const { return m_deepest; }
    void Clear() { m_items.Clear(); }

private:
    void Pump() {
        zh::InputItem item;
        if (m_driver.WaitingLoops() > 0 && m_items.NextItem(item)) {
            m_driver.Deliver(item);
        }
    }
    zorhost::QtInputDriver& m_driver;
    zh::ScriptQueue m_items;
    QObject m_context;
    int m_deepest = 0;
};

class SelectionLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        zh::App::NewDocument();
        zh::ResetInputState();
        zh::HeadlessQueue().Clear();
        doc = RhinoApp().ActiveDoc();
        const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        box = Add(*twins.brep, u"Box");
        ON_Brep moved(*twins.brep);
        moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(10, 0, 0)));
        box2 = Add(moved, u"Box2");
        HevKrInstallUIHostServices();
        agent = HevKrMakeRef<HevKrSelectionAgent>();
        dialog = SelectionTest::MakeDialog();
        input = AddInput(u"Faces");
        input->AddAllowedType(HevKrSelectSurface);
    }
    void TearDown() override {
        zh::App::RunIdle();
        EXPECT_FALSE(Worker().IsRunning());
        EXPECT_FALSE(Worker().IsEnding());
        EXPECT_EQ(Worker().GetInput(), nullptr);
        EXPECT_EQ(driver.WaitingLoops(), 0);
        agent.Reset();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    static HevKrRhSelectionAgentImpl& Worker() { return HevKrRhSelectionAgentImpl::Instance(); }
    const CRhinoObject* Add(const ON_Brep& brep, const char16_t* name) {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(name), false);
        return doc->AddBrepObject(brep, &attributes);
    }
    HevKrRefPtr<HevKrParUISelInfo> AddInput(const char16_t* name) {
        auto made = SelectionTest::MakeInput(name);
        EXPECT_TRUE(dialog->AddParameter(made));
        return made;
    }
    bool Start(const HevKrRefPtr<HevKrParUISelInfo>& in) {
        return agent->StartSelection(HevKrRefPtr<HevKrFeatureInput>(in.Get()), false);
    }
    static bool ItemIsFace(const HevKrParUISelInfo& in, int index, const CRhinoObject* object, int face) {
        return HostSelectionTest::ItemIs(in, index, object, ON_COMPONENT_INDEX::brep_face, face);
    }

    zorhost::QtInputDriver driver;
    zh::InputDriverScope scope{driver};
    LoopFeeder feeder{driver};
    CRhinoDoc* doc = nullptr;
    const CRhinoObject* box = nullptr;
    const CRhinoObject* box2 = nullptr;
    HevKrRefPtr<HevKrSelectionAgent> agent;
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUISelInfo> input;
};

TEST_F(SelectionLoop, ARunFillsTheInputFromItemsDeliveredToItsLoop) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    feeder.Append("pick Box face 0\npick Box2 face 3\nenter\n");
    EXPECT_TRUE(Start(input));
    zh::App::RunIdle();
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_TRUE(ItemIsFace(*input, 0, box, 0));
    EXPECT_TRUE(ItemIsFace(*input, 1, box2, 3));
    EXPECT_EQ(feeder.Left(), 0u);
    EXPECT_EQ(feeder.Deepest(), 1);  // the getter waited in a loop
}

TEST_F(SelectionLoop, AnEndFromInsideTheGetterCancelsOnlyTheInnermostLoop) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    HostSelectionTest::SetItemDriver dialogDriver;
    std::vector<bool> results;
    std::vector<int> loops;
    std::vector<int> getters;
    dialogDriver.actions["start"] = [&](const std::string&) { results.push_back(Start(input)); };
    dialogDriver.actions["end"] = [&](const std::string&) {
        loops.push_back(driver.WaitingLoops());
        getters.push_back(zh::WaitingGetterCount());
        results.push_back(agent->EndSelection());
    };
    dialogDriver.actions["again"] = [&](const std::string&) {
        EXPECT_TRUE(Worker().IsEnding());
        results.push_back(Start(input));
    };
    // The command's own getter waits in the outer loop; a dialog event
    // starts the selection, whose getter waits in a loop inside it.
    feeder.Append("set start=1\npick Box face 0\nset end=1\nset again=1\nidle\nstring \"done\"\n");
    CRhinoGetString outer;
    EXPECT_EQ(outer.GetString(), CRhinoGet::string);
    EXPECT_EQ(std::u16string(outer.String()), u"done");
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
    // The selection's getter waited inside the command's getter; each had
    // left its loop to handle its item when the end came, so the cancel
    // waits for the innermost getter only.
    EXPECT_EQ(getters, (std::vector<int>{2}));
    EXPECT_EQ(loops, (std::vector<int>{0}));
    EXPECT_EQ(feeder.Deepest(), 1);
    // The face the box listed while the getter waited stays.
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(input->IsSelectionEnded());
    EXPECT_FALSE(input->IsActive());
    // "Ending" lasts until the next idle call; then the input may start.
    EXPECT_TRUE(Worker().IsEnding());
    EXPECT_FALSE(Start(input));
    zh::App::RunIdle();
    EXPECT_FALSE(Worker().IsEnding());
    input->RequestResume();
    feeder.Append("pick Box face 0\nenter\n");
    EXPECT_TRUE(Start(input));
    zh::App::RunIdle();
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
}

TEST_F(SelectionLoop, ARequestForAnotherInputWhileAGetterWaitsAnswersFalseAndBStartsAfterIdle) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    auto other = AddInput(u"Other");
    other->AddAllowedType(HevKrSelectSurface);
    ASSERT_TRUE(other->SetSelectionMode(1, 0, false, 0, false, false));
    HostSelectionTest::SetItemDriver dialogDriver;
    std::vector<bool> results;
    dialogDriver.actions["startB"] = [&](const std::string&) { results.push_back(Start(other)); };
    feeder.Append("pick Box face 0\nset startB=1\npick Box face 1\nenter\n");
    EXPECT_TRUE(Start(input));
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // A's getter answered cancel and read no further.
    EXPECT_EQ(feeder.Left(), 2u);
    feeder.Clear();
    // The face A's box listed while it waited stays A's.
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIsFace(*input, 0, box, 0));
    EXPECT_EQ(other->GetBRepAccessCount(), 0);
    EXPECT_EQ(Worker().GetInput(), nullptr);
    zh::App::RunIdle();
    feeder.Append("pick Box2 face 2\nenter\n");
    EXPECT_TRUE(Start(other));
    zh::App::RunIdle();
    ASSERT_EQ(other->GetBRepAccessCount(), 1);
    EXPECT_TRUE(ItemIsFace(*other, 0, box2, 2));
}

TEST_F(SelectionLoop, AHundredCancelsWithNoLoopWaitingAreDropped) {
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += "!\n";
    }
    EXPECT_FALSE(zh::RunMacro(hundred, "bangs"));
    EXPECT_EQ(driver.WaitingLoops(), 0);
    bool ended = true;
    HevKrOnIdle::Instance().Post([&] { ended = agent->EndSelection(); });
    zh::App::RunIdle();
    EXPECT_FALSE(ended);
    // A run cancelled by the first of three; the others find no loop.
    feeder.Append("!\n!\n!\n");
    EXPECT_TRUE(Start(input));
    EXPECT_EQ(feeder.Left(), 2u);
    feeder.Clear();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

}  // namespace
