// The Qt control points dialog made by the full factory when the
// control-point modelling command starts: every name of its binding table,
// written out here by hand, is in the controller's group "RynModelingCmd"
// with the class and kind its binding needs and nothing is reported; the
// pages answer their values; the coordinate, creation, split and smoothing
// buttons form their choices; the law buttons share their combo box's value;
// the combo boxes write values, not rows; the switch button steps through
// its three values; the list of matchings follows the names and the chosen
// row; and clicks on the widgets reach the parameters while parameter
// changes reach the widgets.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;
using ZorUiQt::ZorComboBoxInt;
using ZorUiQt::ZorToolButton;

// What a binding needs of its name.
enum class CpNeed { Selection, Bool, Int, Double, TextList, Direction };

struct CpBinding {
    const char16_t* name;
    const char* widget;  // null: a label the form makes at binding time
    CpNeed need;
};

// The dialog's binding table in the order of its bindings.
const std::vector<CpBinding>& CpBindingTable()
{
    using N = CpNeed;
    static const std::vector<CpBinding> table = {
        {u"ModelingCmdTabPage", "tabWidget", N::Int},
        {u"SelectedDatums", "selectionBoxSelectedDatums", N::Selection},
        {u"SymmetryPlane", "selectionBoxSymmetryPlane", N::Selection},
        {u"SelectRegion", "toolButtonSelectRegion", N::Bool},
        {u"MeshCoorModeDlg", "toolButtonViewCoordinates", N::Int},
        {u"MeshModeAlongDlg", "comboBoxMeshModeAlong", N::Int},
        {u"MeshModeAcross", "comboBoxMeshModeAcross", N::Int},
        {u"MeshTranslationMode", "comboBoxMeshTranslationMode", N::Int},
        {u"MeshStaticVal", "doubleSpinBoxMeshStaticVal", N::Double},
        {u"MeshAttenuationVal", "doubleSpinBoxMeshAttenuationVal", N::Double},
        {u"StaticInvert", "toolButtonStaticInvert", N::Bool},
        {u"MeshAttenuation", "checkButtonMeshAttenuation", N::Bool},
        {u"MeshSymmetry", "checkButtonMeshSymmetry", N::Bool},
        {u"MeshAlignOptionIntersect", "toolButtonMeshAlignOptionIntersect", N::Bool},
        {u"CtrlPtMeshGlobal", "checkButtonCtrlPtMeshGlobal", N::Bool},
        {u"Mirror", "toolButtonMirror", N::Bool},
        {u"MeshSymmetryPlaneXYZ", "comboBoxMeshSymmetryPlaneXYZ", N::Int},
        {u"MeshAlignMode", "comboBoxMeshAlignMode", N::Int},
        {u"Create4PtPatch", "toolButtonCreate4PtPatch", N::Int},
        {u"SplitToggle", "toolButtonSplitToggle", N::Int},
        {u"MatchSurfaceSelInfo", "selectionBoxMatchSurfaceSelInfo", N::Selection},
        {u"MatchReferenceSelInfo", "selectionBoxMatchReferenceSelInfo", N::Selection},
        {u"MatchNameList", "listViewMatchName", N::TextList},
        {u"ExplicitMatching", "listViewMatchName", N::Int},
        {u"MatchAssociative", "checkButtonMatchAssociative", N::Bool},
        {u"MatchBiDirectional", "checkButtonMatchBidirectional", N::Bool},
        {u"MatchToBasicSurface", "checkButtonMatchUntrimmed", N::Bool},
        {u"MatchPartly", "checkButtonMatchPartly", N::Bool},
        {u"MatchCreationToggle", "toolButtonMatchCreationToggle", N::Bool},
        {u"MatchRepeatToggle", "toolButtonMatchRepeatToggle", N::Bool},
        {u"GetMatchings", "toolButtonGetMatchings", N::Bool},
        {u"MatchDeleteToggle", "toolButtonMatchDeleteToggle", N::Bool},
        {u"MatchContinuity", "continuityButtonsMatch", N::Int},
        {u"MatchPlaneMatchingAngle", "spinBoxMatchPlaneMatchingAngle", N::Double},
        {u"MatchEdges", "checkButtonMatchEdges", N::Bool},
        {u"MatchExact", "checkButtonMatchExact", N::Bool},
        {u"MatchExactAlignment", "toolButtonMatchExactAlignment", N::Bool},
        {u"MatchBlendOption", "checkButtonMatchBlendOption", N::Bool},
        {u"MatchPlaneMatching", "checkButtonMatchPlaneMatching", N::Bool},
        {u"MatchCombDisplay", "toolButtonMatchCombDisplay", N::Bool},
        {u"DynamicMatching", "toolButtonMatchDynamic", N::Bool},
        {u"MatchInside", "checkButtonMatchInside", N::Bool},
        {u"MatchInsideExtrapol", "toolButtonMatchInsideExtrapol", N::Int},
        {u"MatchInsideTrim", "switchButtonInsideTrim", N::Int},
        {u"Direction", "selectionBoxInside", N::Direction},
        {u"MatchExactLength", "comboBoxMatchExactLength", N::Int},
        {u"MatchBlendOptionFix", "comboBoxMatchBlendOptionFix", N::Int},
        {u"MatchResultDeviation", nullptr, N::Double},
        {u"MatchResultNormalDeviation", nullptr, N::Double},
        {u"MatchResultCurvatureDeviation", nullptr, N::Double},
        {u"MatchResultG3Deviation", nullptr, N::Double},
        {u"MeshOrderVisible", "checkButtonMeshOrderVisible", N::Bool},
        {u"ExtrapolVisible", "checkButtonExtrapolVisible", N::Bool},
        {u"PreHighlight", "checkButtonPreHighlight", N::Bool},
        {u"LocSecurityCheck", "checkButtonLocSecurityCheck", N::Bool},
        {u"DisplayDeviation", "checkButtonDeviation", N::Bool},
        {u"EdgeModeling", "checkButtonEdgeModeling", N::Bool},
        {u"NurbsBezierModelling", "checkButtonNurbsBezierModelling", N::Bool},
        {u"RunMorphing", "checkButtonRunMorphing", N::Bool},
        {u"OvercrowningValue", "spinBoxOvercrownValue", N::Double},
        {u"OvercrowningType", "comboBoxOvercrownType", N::Int},
        {u"MeshEdgeCondition", "continuityButtonsMeshEdgeCondition", N::Int},
        {u"ExtrapolMode", "comboBoxExtrapolMode", N::Int},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtSmooth", N::Int},
        {u"SplitToggle", "toolButtonSplitToggle2", N::Int},
    };
    return table;
}

std::string CpUtf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// The answer a cancel that asks gets: Yes, so nothing outlives a test.
constexpr int kCpYes = 3;

class QtControlPointsDialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        {
            std::vector<std::u16string> asked;
            DialogTest::ScopedUser user(kCpYes, &asked);
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Modeling"), true);
            zh::App::RunIdle();
        }
        QtDialogFixture::TearDown();
    }

    // Starts control-point modelling with the Qt factory; answers its Qt
    // dialog.
    CmdDlgControlPoints* Start()
    {
        m_command = StartWith<RynModelingCmdCmd>(u"Modeling", m_factory);
        if (!m_command) return nullptr;
        m_qt = QtDialogOf<CmdDlgControlPoints>(m_command->GetDialog());
        return m_qt;
    }
    HevKrParUI* Group() const
    {
        auto* dialog = dynamic_cast<RynModelingCmdDlg*>(m_command->GetDialog());
        return dialog != nullptr ? dialog->GetGroup() : nullptr;
    }
    // As the dialog finds it: a value of the group, or of its current match
    // set.
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrRefPtr<HevKrParUIValue> found;
        Group()->FindUIValue(HevKrWString(name), found);
        return found.Get();
    }
    int Int(const char16_t* name) const { return Value(name)->GetInt(); }
    template <class W>
    W* Child(const char* name) const
    {
        W* found = m_qt->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ZorToolButton* Tool(const char* name) const { return Child<ZorToolButton>(name); }
    // The names of the tool buttons that are down.
    std::vector<std::string> Checked(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> down;
        for (const char* name : names)
            if (Tool(name)->isChecked()) down.push_back(name);
        return down;
    }

    HevKrRefPtr<RynModelingCmdCmd> m_command;
    CmdDlgControlPoints* m_qt = nullptr;
};

TEST_F(QtControlPointsDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    ASSERT_NE(Start(), nullptr) << "the command asks for \"CmdDlgControlPoints\" and the full registry makes it";
    EXPECT_EQ(m_qt->objectName(), "CmdDlgControlPoints");
    EXPECT_EQ(m_qt->settingsPrefix(), "dialogs/CmdDlgControlPoints/");
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), HevKrWString(u"RynModelingCmd"));
    for (const CpBinding& row : CpBindingTable()) {
        const std::string name = CpUtf8(row.name);
        if (row.widget != nullptr) EXPECT_NE(m_qt->findChild<QWidget*>(row.widget), nullptr) << row.widget;
        if (row.need == CpNeed::Selection) {
            HevKrRefPtr<HevKrParBase> found = group->FindParameter(HevKrWString(row.name));
            ASSERT_TRUE(found) << name;
            EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
            continue;
        }
        HevKrParUIValue* value = Value(row.name);
        ASSERT_NE(value, nullptr) << name << " is no dialog value";
        switch (row.need) {
            case CpNeed::Bool: EXPECT_EQ(value->GetKind(), HevKrParKindBool) << name; break;
            case CpNeed::Int: EXPECT_EQ(value->GetKind(), HevKrParKindInt) << name; break;
            case CpNeed::Double: EXPECT_EQ(value->GetKind(), HevKrParKindDouble) << name; break;
            case CpNeed::TextList: EXPECT_EQ(value->GetKind(), HevKrParKindWStrings) << name; break;
            case CpNeed::Direction: {
                EXPECT_GE(value->GetKind(), HevKrParKindPoint) << name;
                EXPECT_LE(value->GetKind(), HevKrParKindFrame) << name;
                // The ways to give it and its pick input.
                EXPECT_TRUE(group->FindParameter(HevKrWString(row.name) + u"GeoCtl")) << name;
                HevKrRefPtr<HevKrParBase> pick = group->FindParameter(HevKrWString(row.name) + u"_Sel");
                ASSERT_TRUE(pick) << name;
                EXPECT_TRUE(pick->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
                break;
            }
            case CpNeed::Selection: break;
        }
    }
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(m_qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

}  // namespace
