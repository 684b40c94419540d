// The split-line, inflection-line and reflection-line tools started through
// the starter with a recording dialog factory: what each makes and asks the
// factory for, the names under which OK stores the analyses (axis and angle
// of the split lines, the light plane's preset of the reflections, a unique
// number after each), a cancel that stores nothing, and the reflection tool
// run without a reflection operator.
//
// The tests install an analysis creator making the stand-in of
// ReflectionsTestOperator.h, whose list is written out from the reflection
// operator's table, so that the command is held to that table apart from
// the operator (the operator's own list is checked against the controller
// and the dialog in their tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIReflectionsCtrl.h"
#include "interaction/controllers/RynUISplitlinesCtrl.h"
#include "interaction/controllers/tests/ReflectionsTestOperator.h"
#include "interaction/dialogs/RynInflectionsCmd.h"
#include "interaction/dialogs/RynReflectionsCmd.h"
#include "interaction/dialogs/RynSplitlinesCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/LiveObjects.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneMessageLines.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString LcW(const char16_t* text) { return HevKrWString(text); }

enum class LcKind { Splitlines, Inflections, Reflections };

class LineAnalysisCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_savedFolder = GetNlsFolder();
        // The shipped texts: the titles and base names checked below are the
        // texts a user reads.
        SetNlsFolder(orvane_test::NlsFolder() / "english");
        Manager().SubscribeToWatcher();
        Manager().Clear();
        m_savedCreator = Manager().GetAnalysisCreator();
        Manager().SetAnalysisCreator(HevKrMakeRef<reflections_test::ReflectionsTestCreator>());
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(
            std::set<std::string>{"CmdDlgSplitlines", "CmdDlgInflections", "CmdDlgReflections"});
    }
    void TearDown() override {
        CommandFixture::TearDown();
        Manager().Clear();
        Manager().SetAnalysisCreator(m_savedCreator);
        SetNlsFolder(m_savedFolder);
    }
    static HevKrAnalysisManager& Manager() { return HevKrAnalysisManager::Instance(); }

    HevKrRefPtr<HevKrAnalysisCommand> Start(LcKind kind) {
        HevKrRefPtr<HevKrAnalysisCommand> made;
        auto factory = m_factory;
        const char16_t* name = kind == LcKind::Splitlines    ? u"Splitlines"
                               : kind == LcKind::Inflections ? u"Inflections"
                                                             : u"Reflections";
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory, kind] {
            switch (kind) {
                case LcKind::Splitlines: made = HevKrMakeRef<RynSplitlinesCmd>(factory); break;
                case LcKind::Inflections: made = HevKrMakeRef<RynInflectionsCmd>(factory); break;
                case LcKind::Reflections: made = HevKrMakeRef<RynReflectionsCmd>(factory); break;
            }
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // OK: the command ends and stores its analysis; the name it got.
    std::string EndAndName(HevKrAnalysisCommand& command) {
        const int before = Manager().GetAnalysisCount();
        command.End(false);
        zh::App::RunIdle();
        EXPECT_EQ(Manager().GetAnalysisCount(), before + 1);
        if (Manager().GetAnalysisCount() != before + 1) {
            return std::string();
        }
        return ToUtf8StdString(Manager().GetAnalyses().back()->GetName());
    }

    std::filesystem::path m_savedFolder;
    HevKrRefPtr<HevKrAnalysisCreator> m_savedCreator;
    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

}  // namespace

TEST_F(LineAnalysisCommandTest, EachToolMakesItsOperatorDialogAndController) {
    const struct {
        LcKind kind;
        const char* typeName;
        const char* qtName;
        const char* dialogName;
        const char* table;
        const char* icon;
        const char16_t* group;
        const char* title;
    } cases[] = {
        {LcKind::Splitlines, "HevKrSplitlines", "CmdDlgSplitlines", "ZorSplitlines", "ZorSplitlinesDlgWnd",
         ":/icons/commands/Splitlines.svg", u"RynSplitlines", "Split Lines"},
        {LcKind::Inflections, "HevKrInflections", "CmdDlgInflections", "ZorInflections", "ZorInflectionsDlgWnd",
         ":/icons/commands/Inflections.svg", u"RynInflections", "Inflection Lines"},
        {LcKind::Reflections, "HevKrReflections", "CmdDlgReflections", "ZorReflections", "ZorReflectionsDlgWnd",
         ":/icons/commands/Reflections.svg", u"RynReflections", "Reflection Lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        m_factory->requests.clear();
        const HevKrRefPtr<HevKrAnalysisCommand> command = Start(c.kind);
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->IsAnalysisCommand());
        EXPECT_FALSE(command->UsesTransactions()) << "an analysis makes no undo record";
        EXPECT_TRUE(command->KeepsAnalysis());
        HevKrBuildOperator* op = command->GetBuildOperator();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(ToUtf8StdString(op->GetFeatureType()), c.typeName);
        EXPECT_EQ(op->GetParameterList(), command->GetParameterList()) << "the command's list is the operator's";
        HevKrWString typeName;
        std::string key;
        EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
        EXPECT_EQ(ToUtf8StdString(typeName), c.typeName);
        EXPECT_EQ(key, c.typeName);
        EXPECT_EQ(ToUtf8StdString(command->GetTitle()), c.title);
        ASSERT_EQ(m_factory->requests.size(), 1u);
        const DialogTest::DialogRequest& request = m_factory->requests[0];
        EXPECT_EQ(request.qtName, c.qtName);
        EXPECT_EQ(request.name, c.dialogName);
        EXPECT_EQ(request.messageTable, c.table);
        EXPECT_EQ(request.iconPath, c.icon);
        EXPECT_EQ(request.buttons, 0x07) << "OK, Cancel, Apply";
        EXPECT_TRUE(request.made);
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetGroup(), nullptr);
        EXPECT_EQ(dialog->GetGroup()->GetName(), LcW(c.group));
        EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), command->GetParameterList());
        switch (c.kind) {
            case LcKind::Splitlines: {
                auto* splitlines = dynamic_cast<RynSplitlinesDlg*>(dialog);
                ASSERT_NE(splitlines, nullptr);
                EXPECT_TRUE(splitlines->HasQtDialog());
                EXPECT_NE(splitlines->GetSplitlinesController(), nullptr);
                ASSERT_NE(splitlines->GetGeoSelectionTools(), nullptr) << "the direction's choices";
                EXPECT_NE(splitlines->GetGeoSelectionTools()->GetPlaneTool(), nullptr);
                break;
            }
            case LcKind::Inflections: {
                auto* inflections = dynamic_cast<RynInflectionsDlg*>(dialog);
                ASSERT_NE(inflections, nullptr);
                EXPECT_NE(inflections->GetInflectionsController(), nullptr);
                EXPECT_EQ(inflections->GetGeoSelectionTools(), nullptr) << "no direction to choose";
                break;
            }
            case LcKind::Reflections: {
                auto* reflections = dynamic_cast<RynReflectionsDlg*>(dialog);
                ASSERT_NE(reflections, nullptr);
                EXPECT_NE(reflections->GetReflectionsController(), nullptr);
                ASSERT_EQ(reflections->GetTools().size(), 1u);
                auto* plane = dynamic_cast<HevKrUI3DPlaneTool*>(reflections->GetTools()[0].Get());
                ASSERT_NE(plane, nullptr);
                EXPECT_EQ(plane->GetName(), HevKrString("LightPlane"));
                for (const RynBuilderElement& row : RynReflectionsDlg::GetBuilderElements()) {
                    for (const char16_t* bound : row.boundValues) {
                        EXPECT_TRUE(dialog->GetGroup()->FindParameter(HevKrWString(bound))) << row.name;
                    }
                }
                break;
            }
        }
        command->End(true);
        zh::App::RunIdle();
    }
    EXPECT_EQ(Manager().GetAnalysisCount(), 0) << "cancelled runs store nothing";
}

// The name OK stores an analysis under: the prefix of its values, the
// type's text, the split lines' angle, then "." and the first free number.
TEST_F(LineAnalysisCommandTest, StoredNamesFollowTheAnalysisValues) {
    using Setter = std::function<void(HevKrParList&)>;
    const auto direction = [](double x, double y, double z, double angle) -> Setter {
        return [=](HevKrParList& list) {
            HevKrParValueAccess(&list, LcW(u"Direction")).SetDirection(Krx3DDirection(x, y, z));
            list.SetDouble(LcW(u"Angle"), angle);
        };
    };
    const auto planeType = [](int type) -> Setter {
        return [type](HevKrParList& list) { list.SetInt(LcW(u"PlaneType"), type); };
    };
    const struct {
        LcKind kind;
        Setter set;
        const char* name;
    } cases[] = {
        {LcKind::Splitlines, direction(0, 0, 1, 0.0), "Z-Splitlines"},
        {LcKind::Splitlines, direction(0, 0, -1, 0.5), "Z-Splitlines 28.6 deg"},
        {LcKind::Splitlines, direction(1, 0, 0, -0.1), "X-Splitlines -5.7 deg"},
        {LcKind::Splitlines, direction(0, 1, 0, 0.0), "Y-Splitlines"},
        {LcKind::Splitlines, direction(1, 1, 0, 0.0), "Splitlines"},
        {LcKind::Inflections, [](HevKrParList&) {}, "Inflections"},
        {LcKind::Reflections, planeType(0), "Front-Reflections"},
        {LcKind::Reflections, planeType(1), "Side-Reflections"},
        {LcKind::Reflections, planeType(2), "Top-Reflections"},
        {LcKind::Reflections, planeType(3), "Plane-Reflections"},
        {LcKind::Reflections, planeType(5), "Plane-Reflections"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().Clear();
        for (int round = 1; round <= 2; ++round) {
            const HevKrRefPtr<HevKrAnalysisCommand> command = Start(c.kind);
            ASSERT_TRUE(command);
            ASSERT_NE(command->GetParameterList(), nullptr);
            c.set(*command->GetParameterList());
            EXPECT_EQ(EndAndName(*command), std::string(c.name) + "." + std::to_string(round));
            // The definition holds the operator the command ran.
            EXPECT_EQ(static_cast<HevKrBuildOperator*>(Manager().GetAnalyses().back()->GetOperator().Get()),
                      command->GetBuildOperator());
        }
    }
}

TEST_F(LineAnalysisCommandTest, TheReflectionNameReadsOnlyThePlaneType) {
    const HevKrWString base(u"B");
    EXPECT_EQ(ToUtf8StdString(RynComposeReflectionsName(nullptr, base)), "Plane-B");
    HevKrRefPtr<HevKrParList> list = HevKrUIControl::CreateList(LcW(u"Empty"));
    EXPECT_EQ(ToUtf8StdString(RynComposeReflectionsName(list.Get(), base)), "Plane-B") << "no PlaneType";
}

// Without a reflection operator in the build the tool still opens its
// dialog, on a group without operator values, and stores nothing: nothing
// real starts.
TEST_F(LineAnalysisCommandTest, WithoutAReflectionOperatorNothingIsStored) {
    // An empty creator, and one that answers with an operator of another
    // type for the name.
    class WrongCreator : public reflections_test::ReflectionsTestCreator {
    public:
        HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
            auto op = HevKrMakeRef<RynSplitlinesOperator>();
            return HevKrRefPtr<HevKrBuildOperator>(op.Get());
        }
    };
    for (const HevKrRefPtr<HevKrAnalysisCreator>& creator :
         {HevKrRefPtr<HevKrAnalysisCreator>(), HevKrRefPtr<HevKrAnalysisCreator>(HevKrMakeRef<WrongCreator>().Get())}) {
        SCOPED_TRACE(creator ? "another type" : "no creator");
        Manager().SetAnalysisCreator(creator);
        m_factory->requests.clear();
        const HevKrRefPtr<HevKrAnalysisCommand> command = Start(LcKind::Reflections);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->GetBuildOperator(), nullptr);
        EXPECT_EQ(command->GetParameterList(), nullptr);
        ASSERT_EQ(m_factory->requests.size(), 1u);
        EXPECT_EQ(m_factory->requests[0].qtName, "CmdDlgReflections");
        auto* dialog = dynamic_cast<RynReflectionsDlg*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetGroup(), nullptr);
        EXPECT_FALSE(dialog->GetGroup()->FindParameter(LcW(u"LightPlane")));
        HevKrWString name;
        EXPECT_EQ(ToUtf8StdString(command->GetAnalysisName(name)), "Plane-Reflections");
        command->End(false);
        zh::App::RunIdle();
        EXPECT_EQ(Manager().GetAnalysisCount(), 0);
    }
}

namespace {

// The analysis creator of the edit tests: every type is edited by the UI
// command "LineAnalysisEdit" below "zorCmd".
class LcEditCreator : public reflections_test::ReflectionsTestCreator {
public:
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"ZorLineAnalysisEdit"); }
};

class LcEditUiCommand : public HevKrUiCommand {
public:
    bool DoExecute() override {
        if (action) {
            action();
        }
        return true;
    }
    std::function<void()> action;
};

// The UI command the edit requests run; registered once per process (the
// registry keeps the first command of a path).
LcEditUiCommand& LcEditCommand() {
    static const HevKrRefPtr<LcEditUiCommand> command = [] {
        auto made = HevKrMakeRef<LcEditUiCommand>();
        HevKrUiCommandList::GetInstance().AddCommand("zorCmd/test/LineAnalysisEdit", made);
        return made;
    }();
    return *command;
}

}  // namespace

// Editing a stored split-line analysis runs the command again on the stored
// operator; Cancel puts the values back, OK keeps them, and neither adds a
// definition. An edited analysis of another type is left alone: the run
// works on a new operator and OK stores a new analysis beside it.
TEST_F(LineAnalysisCommandTest, AnEditRunsOnTheStoredOperatorAndCancelRestoresIt) {
    Manager().SetAnalysisCreator(HevKrMakeRef<LcEditCreator>());
    HevKrRefPtr<HevKrAnalysisCommand> edit;
    LcKind editKind = LcKind::Splitlines;
    LcEditCommand().action = [&] { edit = Start(editKind); };
    struct ClearAction {
        ~ClearAction() { LcEditCommand().action = nullptr; }
    } clearAction;
    const auto requestEdit = [&](HevKrAnalysisDefinition* definition, LcKind kind) {
        edit.Reset();
        editKind = kind;
        definition->SetStatus(2);
        HevKrAnalysisEditEvent request(definition);
        Manager().Publish(request, 0);
        EXPECT_EQ(request.result, 1);
        EXPECT_FALSE(HevKrCommandStarter::Instance().GetEditedAnalysis()) << "the start consumed it";
    };

    const HevKrRefPtr<HevKrAnalysisCommand> first = Start(LcKind::Splitlines);
    ASSERT_TRUE(first);
    HevKrParValueAccess(first->GetParameterList(), LcW(u"Direction")).SetDirection(Krx3DDirection(0, 0, 1));
    ASSERT_EQ(EndAndName(*first), "Z-Splitlines.1");
    const HevKrRefPtr<HevKrAnalysisDefinition> stored(Manager().GetAnalyses().back().Get());

    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "OK");
        requestEdit(stored.Get(), LcKind::Splitlines);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->GetAnalysisDefinition(), stored.Get());
        EXPECT_EQ(static_cast<HevKrBuildOperator*>(stored->GetOperator().Get()), edit->GetBuildOperator());
        EXPECT_EQ(edit->GetParameterList(), stored->GetParameterList());
        EXPECT_NE(ToUtf8StdString(edit->GetTitle()).find("Z-Splitlines.1"), std::string::npos)
            << ToUtf8StdString(edit->GetTitle());
        edit->GetParameterList()->SetDouble(LcW(u"Angle"), 0.25);
        edit->End(cancel);
        zh::App::RunIdle();
        EXPECT_EQ(Manager().GetAnalysisCount(), 1);
        EXPECT_DOUBLE_EQ(stored->GetParameterList()->GetDouble(LcW(u"Angle")), cancel ? 0.0 : 0.25);
        EXPECT_EQ(stored->GetStatus(), 0);
    }

    requestEdit(stored.Get(), LcKind::Inflections);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetAnalysisDefinition(), nullptr);
    EXPECT_NE(dynamic_cast<RynInflectionsOperator*>(edit->GetBuildOperator()), nullptr);
    EXPECT_NE(ToUtf8StdString(edit->GetTitle()).find("Z-Splitlines.1"), std::string::npos)
        << "the title still names the edited analysis";
    EXPECT_EQ(EndAndName(*edit), "Inflections.1");
    EXPECT_EQ(Manager().GetAnalysisCount(), 2);
}

// The whole chain on the split lines of a sphere patch about the equator:
// the objects picked in the dialog make the controller ask for an apply, the
// command builds through its operator, which traces the equator (every
// point on the sphere, at height 0, within the tolerance); "CreateCurves"
// makes the next apply add one document curve per traced line and reset
// itself.
TEST_F(LineAnalysisCommandTest, PickingComputesTheLinesAndCreateCurvesAddsThem) {
    const double centre[3] = {0.0, 0.0, 0.0};
    const double radius = 40.0;
    std::unique_ptr<ON_Brep> brep(OrvaneCurvedPatches::Brep(
        {OrvaneCurvedPatches::SpherePatch(radius, centre, 3.14159265358979323846 / 3.0, 3.14159265358979323846 / 3.0)}));
    ASSERT_TRUE(brep);
    const CRhinoObject* sphere = Doc()->AddBrepObject(*brep);
    ASSERT_NE(sphere, nullptr);
    const HevKrRefPtr<HevKrAnalysisCommand> command = Start(LcKind::Splitlines);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynSplitlinesDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
    if (!dialog->GetSplitlinesController()->IsInitialised()) {
        group->PostUIChange(nullptr, 0, 0, 1, false);
    }
    ASSERT_TRUE(dialog->GetSplitlinesController()->IsInitialised());
    auto* op = dynamic_cast<RynSplitlinesOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(LcW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(sphere)});
    input->RestoreBReps();
    group->PostUIChange(input, 0, 0, 0, false);
    ASSERT_EQ(op->GetResults().size(), 1u) << "the pick applied";
    const std::size_t lines = op->GetTraceCurves().size();
    ASSERT_GE(lines, 1u);
    const double tolerance = op->GetParameterList()->GetDouble(LcW(u"Tolerance"));
    for (const HevKrRefPtr<HevKrTopBody>& line : op->GetTraceCurves()) {
        ASSERT_TRUE(line);
        Krx3DPoint a;
        Krx3DPoint b;
        line->GetEndPoints(a, b);
        for (const Krx3DPoint& p : {a, b}) {
            EXPECT_NEAR(Krx3DVector(p.GetX(), p.GetY(), p.GetZ()).Length(), radius, tolerance);
            EXPECT_NEAR(p.GetZ(), 0.0, tolerance) << "the equator";
        }
    }
    const std::size_t before = LiveObjects(*Doc()).size();
    auto* createCurves = dynamic_cast<HevKrParUIValue*>(group->FindParameter(LcW(u"CreateCurves")).Get());
    ASSERT_NE(createCurves, nullptr);
    ASSERT_TRUE(createCurves->IsEnabled());
    createCurves->SetBool(!createCurves->GetBool());
    group->PostUIChange(createCurves, 0, 0, 0, false);
    EXPECT_EQ(LiveObjects(*Doc()).size(), before + lines) << "one document curve per line";
    EXPECT_FALSE(op->GetParameterList()->GetBool(LcW(u"RunCreateCurves"))) << "consumed by the apply";
    command->End(true);
    zh::App::RunIdle();
}

// The same chain for the inflection lines of a curve: the planar S-curve
// y = x^3 on [-1, 1], scaled by 20, inflects once, at the origin; creating
// curves adds that one point to the document.
TEST_F(LineAnalysisCommandTest, PickingACurveShowsItsInflectionAndCreateCurvesAddsThePoint) {
    ON_NurbsCurve curve(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        curve.SetKnot(i, knots[i]);
    }
    // The Bezier form of x = 20 (2t - 1), y = 20 (2t - 1)^3.
    const ON_3dPoint cv[4] = {{-20, -20, 0}, {-20.0 / 3.0, 20, 0}, {20.0 / 3.0, -20, 0}, {20, 20, 0}};
    for (int i = 0; i < 4; ++i) {
        curve.SetCV(i, cv[i]);
    }
    const CRhinoObject* object = Doc()->AddCurveObject(curve);
    ASSERT_NE(object, nullptr);
    const HevKrRefPtr<HevKrAnalysisCommand> command = Start(LcKind::Inflections);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynInflectionsDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
    if (!dialog->GetInflectionsController()->IsInitialised()) {
        group->PostUIChange(nullptr, 0, 0, 1, false);
    }
    auto* op = dynamic_cast<RynInflectionsOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(LcW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    input->RestoreBReps();
    group->PostUIChange(input, 0, 0, 0, false);
    ASSERT_EQ(op->GetTraceCurves().size(), 1u);
    Krx3DBox box;
    op->GetTraceCurves()[0]->GetBoundingBox(box);
    Krx3DPoint low;
    Krx3DPoint high;
    box.GetMin(low);
    box.GetMax(high);
    EXPECT_LT(low.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);
    EXPECT_LT(high.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);
    const std::size_t before = LiveObjects(*Doc()).size();
    auto* createCurves = dynamic_cast<HevKrParUIValue*>(group->FindParameter(LcW(u"CreateCurves")).Get());
    ASSERT_NE(createCurves, nullptr);
    createCurves->SetBool(!createCurves->GetBool());
    group->PostUIChange(createCurves, 0, 0, 0, false);
    EXPECT_EQ(LiveObjects(*Doc()).size(), before + 1);
    command->End(true);
    zh::App::RunIdle();
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, false);
    }
}
