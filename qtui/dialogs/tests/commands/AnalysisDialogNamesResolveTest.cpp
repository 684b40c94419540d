// Every name an analysis dialog binds resolves in its real controller's
// group: each dialog is made by the Qt factory when its command starts (the
// reflection tool over the stand-in reflection operator, the highlights
// (whose flat-spot task runs from it) and, with the reduced factory, the
// reduced highlights through the highlight tool; the
// distance dialog, whose tool is not in this build, over a group holding
// "DistanceType"), every row of its binding table is in the group with the
// class and kind its binding needs and its widget in the dialog, and the
// dialog reports no name and leaves no binding unbound.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "features/other/RynReflectionsOperator.h"
#include "interaction/controllers/tests/ReflectionsTestOperator.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/RynCurvatureCmd.h"
#include "interaction/dialogs/RynDeviationCmd.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/RynInflectionsCmd.h"
#include "interaction/dialogs/RynReflectionsCmd.h"
#include "interaction/dialogs/RynSectionCmd.h"
#include "interaction/dialogs/RynSplitlinesCmd.h"
#include "interaction/dialogs/RynTopologyCmd.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Row;
using QtDialogCommandTest::MissingReports;

// A view looking along -Y with Z up, for the tools that read the view.
class NamesResolveView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    void GetViewPlane(KrxMatPlane& plane) const override
    {
        plane.SetOrigin(Krx3DPoint(0, 0, 0));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

class QtAnalysisDialogNamesTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new NamesResolveView()); }, [] {}, {}, {}});
        // The manager's creator makes the reflection stand-in, whose list is
        // written out from the operator's table; one test below runs the
        // operator itself.
        m_savedCreator = Manager().GetAnalysisCreator();
        Manager().SetAnalysisCreator(HevKrMakeRef<reflections_test::ReflectionsTestCreator>());
    }
    void TearDown() override
    {
        QtDialogFixture::TearDown();
        Manager().Clear();
        Manager().SetAnalysisCreator(m_savedCreator);
        HevKrCurrentView::SetServices({});
        HevKrGlobalShadingInfo::DestroyInstance();
    }
    static HevKrAnalysisManager& Manager() { return HevKrAnalysisManager::Instance(); }

    // Every row resolves in the group and its widget is in the dialog; the
    // dialog reported nothing and left nothing unbound.
    static void ExpectEveryNameResolves(const DialogTable& table, HevKrParUI* group, const QWidget* qt)
    {
        ASSERT_NE(group, nullptr) << table.dialog;
        ASSERT_NE(qt, nullptr) << table.dialog << " was not made by the factory";
        EXPECT_EQ(qt->objectName().toStdString(), table.dialog);
        EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), CmdDlgBindings::Utf8(table.group)) << table.dialog;
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, table)) ADD_FAILURE() << problem;
        for (const Row& row : table.rows) {
            if (row.widget == nullptr) continue;
            EXPECT_NE(qt->findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr)
                << table.dialog << ": " << row.widget;
        }
        for (const auto& report : MissingReports())
            ADD_FAILURE() << report.dialog << " reports " << report.name << ": " << report.problem;
        const QStringList unbound = ZorUiQt::unboundBindings(qt);
        EXPECT_TRUE(unbound.isEmpty()) << table.dialog << ": " << unbound.join(", ").toStdString();
    }

    HevKrRefPtr<HevKrAnalysisCreator> m_savedCreator;

public:
    // The command of the class started under the name, its dialog made by
    // the full factory or the reduced one.
    template <class Command>
    HevKrRefPtr<HevKrCommand> StartTool(const char16_t* name, bool reduced)
    {
        std::shared_ptr<HevKrUiDlgFactory> factory = m_factory;
        if (reduced) factory = std::make_shared<UiDlgFactoryLiteQt>();
        HevKrRefPtr<Command> made = StartWith<Command>(name, factory);
        return HevKrRefPtr<HevKrCommand>(made.Get());
    }
};

// A dialog's table and the command that shows it, with the full or the
// reduced factory.
struct ToolCase {
    DialogTable table;
    HevKrRefPtr<HevKrCommand> (QtAnalysisDialogNamesTest::*start)(const char16_t*, bool);
    const char16_t* command;
    bool reduced;
};

std::vector<ToolCase> ToolCases()
{
    using T = QtAnalysisDialogNamesTest;
    return {
        {CmdDlgBindings::SectionDialogTable(), &T::StartTool<RynSectionCmd>, u"Section", false},
        {CmdDlgBindings::DynSectionDialogTable(), &T::StartTool<RynDynSectionCmd>, u"DynSection", false},
        {CmdDlgBindings::CurvatureDialogTable(), &T::StartTool<RynCurvatureCmd>, u"Curvature", false},
        {CmdDlgBindings::ConnectCheckerDialogTable(), &T::StartTool<RynConnectCheckerCmd>, u"ConnectChecker", false},
        {CmdDlgBindings::DeviationDialogTable(), &T::StartTool<RynDeviationCmd>, u"Deviation", false},
        {CmdDlgBindings::SplitlinesDialogTable(), &T::StartTool<RynSplitlinesCmd>, u"Splitlines", false},
        {CmdDlgBindings::InflectionsDialogTable(), &T::StartTool<RynInflectionsCmd>, u"Inflections", false},
        {CmdDlgBindings::ReflectionsDialogTable(), &T::StartTool<RynReflectionsCmd>, u"Reflections", false},
        {CmdDlgBindings::TopologyDialogTable(), &T::StartTool<RynTopologyCmd>, u"Topology", false},
        {CmdDlgBindings::HighlightsDialogTable(), &T::StartTool<RynHighlightsCmd>, u"Highlights", false},
        {CmdDlgBindings::HighlightsLiteDialogTable(), &T::StartTool<RynHighlightsCmd>, u"Highlights", true},
    };
}

TEST_F(QtAnalysisDialogNamesTest, EveryNameEachToolsDialogBindsIsInItsControllersGroupWithTheKindItsBindingNeeds)
{
    for (const ToolCase& tool : ToolCases()) {
        SCOPED_TRACE(tool.table.dialog);
        MissingReports().clear();
        HevKrRefPtr<HevKrCommand> command = (this->*tool.start)(tool.command, tool.reduced);
        ASSERT_TRUE(command) << tool.table.dialog << ": its command did not start";
        auto* model = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(model, nullptr) << tool.table.dialog;
        ExpectEveryNameResolves(tool.table, model->GetGroup(),
                                QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(command->GetDialog()));
        command->End(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Makes the reflection analysis's own operator, as the plug-in's creator.
class OwnReflectionsCreator : public reflections_test::ReflectionsTestCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override
    {
        if (!(typeName == HevKrWString(u"HevKrReflections"))) return {};
        auto op = HevKrMakeRef<RynReflectionsOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        return HevKrRefPtr<HevKrBuildOperator>(op.Get());
    }
};

// The reflection tool over the analysis's own operator: every name its
// dialog binds resolves in the controller's group and, but for the
// controller's own "CreateCurves", is an entry of the operator's list.
TEST_F(QtAnalysisDialogNamesTest, EveryNameTheReflectionDialogBindsIsInTheReflectionOperatorsList)
{
    Manager().SetAnalysisCreator(HevKrMakeRef<OwnReflectionsCreator>());
    const DialogTable table = CmdDlgBindings::ReflectionsDialogTable();
    MissingReports().clear();
    HevKrRefPtr<HevKrCommand> command = StartTool<RynReflectionsCmd>(u"Reflections", false);
    ASSERT_TRUE(command);
    auto* analysis = dynamic_cast<HevKrAnalysisCommand*>(command.Get());
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(HevKrIsA<RynReflectionsOperator>(analysis->GetBuildOperator()));
    HevKrParList* list = analysis->GetBuildOperator()->GetParameterList();
    ASSERT_NE(list, nullptr);
    auto* model = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
    ASSERT_NE(model, nullptr);
    ExpectEveryNameResolves(table, model->GetGroup(),
                            QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(command->GetDialog()));
    for (const Row& row : table.rows) {
        if (HevKrWString(row.name) == HevKrWString(u"CreateCurves")) continue;
        HevKrRefPtr<HevKrParBase> own;
        list->FindChild(HevKrWString(row.name), own);
        ASSERT_TRUE(own) << "the operator has no " << CmdDlgBindings::Utf8(HevKrWString(row.name));
        HevKrRefPtr<HevKrParBase> bound = model->GetGroup()->FindParameter(HevKrWString(row.name));
        ASSERT_TRUE(bound);
        EXPECT_EQ(own->GetKind(), bound->GetKind()) << CmdDlgBindings::Utf8(HevKrWString(row.name));
    }
    command->End(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The distance tool is not in this build: its dialog over a group holding
// "DistanceType", what the tool's controller is to give it.
TEST_F(QtAnalysisDialogNamesTest, TheDistanceDialogsNameResolvesInAGroupHoldingTheDistanceType)
{
    const DialogTable table = CmdDlgBindings::DistanceDialogTable();
    CmdDlgHand::HandGroup group(table.group);
    group.AddSelection(u"Input1");
    group.AddSelection(u"Input2");
    group.AddValue(u"DistanceType", HevKrParKindInt);
    group.AddDialogFrameValues();
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 0xE7;
    MissingReports().clear();
    HevKrUiDlgHandle handle = m_factory->CreateDialog(table.dialog, &description, nullptr, nullptr);
    ExpectEveryNameResolves(table, group.Group(), dynamic_cast<QWidget*>(handle.get()));
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
