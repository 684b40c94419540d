// A fillet command over the revision-220 fillet operator, driven by macro
// through the headless host and the command core: activation, settings,
// Apply as one transaction, local undo and redo of the settings, cancel.
// The two planes cross each other and the run finds no fillet between them,
// so these steps check the command protocol around the operator, not a
// fillet surface (FilletFeatureDocumentTest builds fillets through a
// command).
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"

namespace {

class FilletTestCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(FilletTestCommand, HevKrCommand)
    explicit FilletTestCommand(const HevKrRefPtr<RynFilletOperator220>& op) : HevKrCommand(HevKrWString(u"Fillet")) {
        SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op));
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<CommandTest::DialogDouble>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        DialogCell() = dialog;
        Connect();
    }
    void Activate() override {
        ++activations;
        HevKrCommand::Activate();
    }
    void End(bool cancelled) override {
        endFlags.push_back(cancelled);
        HevKrCommand::End(cancelled);
    }
    HevKrRefPtr<CommandTest::DialogDouble> dialog;
    int activations = 0;
    std::vector<bool> endFlags;
};

class ZorFilletTestCommand : public CRhinoCommand {
public:
    explicit ZorFilletTestCommand(std::function<HevKrRefPtr<HevKrCommand>()> make)
        : CRhinoCommand(ON_wString(u"ZorFilletTest"), ON_UUID{0x5a0bf111, 0x1, 0x2, {8, 7, 6, 5, 4, 3, 2, 1}}),
          m_make(std::move(make)) {}
    result RunCommand(const CRhinoCommandContext&) override {
        const bool started =
            HevKrCommandStarter::Instance().Start(std::make_unique<CommandTest::StubCreator>(u"Fillet", m_make));
        return started ? success : nothing;
    }

private:
    std::function<HevKrRefPtr<HevKrCommand>()> m_make;
};

class FilletCommandMacroTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_floor = AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
        // Upright above the floor, 30 to 50 high: no ball of the radii the
        // tests ask for touches both.
        m_wall = AddPlane(ON_Plane(ON_3dPoint(0, 0, 40), ON_3dVector(1, 0, 0)));
        m_host = std::make_unique<ZorFilletTestCommand>([this] {
            HevKrRefPtr<HevKrParList> list;
            HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_floor, m_wall, list);
            m_command = HevKrMakeRef<FilletTestCommand>(op);
            return HevKrRefPtr<HevKrCommand>(m_command);
        });
        ASSERT_TRUE(m_host->IsInCommandTable());
    }
    void TearDown() override {
        CommandFixture::TearDown();
        m_command.Reset();
        m_host.reset();
    }
    const CRhinoObject* AddPlane(const ON_Plane& plane) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    bool Run(const std::string& macro) { return zh::RunMacro(macro, "fillet"); }
    double Radius() const { return m_command->GetParameterList()->GetDouble(HevKrWString(u"Radius")); }

    const CRhinoObject* m_floor = nullptr;
    const CRhinoObject* m_wall = nullptr;
    std::unique_ptr<ZorFilletTestCommand> m_host;
    HevKrRefPtr<FilletTestCommand> m_command;
};

TEST_F(FilletCommandMacroTest, ActivationSettingsApplyAndCancel) {
    const int objects = CommandTest::LiveObjectCount(Doc());
    EXPECT_TRUE(Run("!_ZorFilletTest\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_command->activations, 1);
    EXPECT_TRUE(HevKrIsA<RynFilletOperator220>(m_command->GetBuildOperator()));
    EXPECT_TRUE(Run("set Radius=7\n"));
    EXPECT_DOUBLE_EQ(Radius(), 7.0);

    // Apply: the build runs in a transaction of the command; a build
    // without result (no ball reaches from the floor to the wall) takes its
    // transaction back and leaves the supports as they were.
    const std::size_t transactions = m_command->GetModelAccess()->GetTransactions().size();
    EXPECT_TRUE(Run("dialog Apply\n"));
    EXPECT_EQ(m_command->GetModelAccess()->GetTransactions().size(), transactions);
    EXPECT_EQ(CommandTest::LiveObjectCount(Doc()), objects);
    EXPECT_FALSE(m_command->GetBuildOperator()->GetResult());
    EXPECT_DOUBLE_EQ(Radius(), 7.0);

    // Cancel ends the command; no feature stays and the objects are kept.
    EXPECT_TRUE(Run("dialog Cancel\n"));
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{true});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(CommandTest::LiveObjectCount(Doc()), objects);
}

TEST_F(FilletCommandMacroTest, LocalUndoAndRedoRestoreTheSettings) {
    EXPECT_TRUE(Run("!_ZorFilletTest\nset Radius=7\n"));
    ASSERT_TRUE(m_command);
    HevKrParList* list = m_command->GetParameterList();
    RynFilletOperator220* op = static_cast<RynFilletOperator220*>(m_command->GetBuildOperator());
    m_command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Radius")), 0);
    // A second step changes values of every kind: doubles by macro, an
    // int, a bool, and a tool of the array.
    EXPECT_TRUE(Run("set Radius=9\nset Radius2=12\n"));
    list->SetInt(HevKrWString(u"Continuity"), 1);
    list->SetBool(HevKrWString(u"TrimOption2"), false);
    op->FindToolArray()->AddElement(-1, -1, false);
    m_command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Settings")), 0);

    m_command->LocalUndo();
    EXPECT_DOUBLE_EQ(Radius(), 7.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Radius2")), 5.0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"Continuity")), 2);
    EXPECT_TRUE(list->GetBool(HevKrWString(u"TrimOption2")));
    EXPECT_EQ(op->FindToolArray()->GetCount(), 0);

    m_command->LocalRedo();
    EXPECT_DOUBLE_EQ(Radius(), 9.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Radius2")), 12.0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"Continuity")), 1);
    EXPECT_FALSE(list->GetBool(HevKrWString(u"TrimOption2")));
    EXPECT_EQ(op->FindToolArray()->GetCount(), 1);
    EXPECT_TRUE(Run("dialog Cancel\n"));
}

}  // namespace
