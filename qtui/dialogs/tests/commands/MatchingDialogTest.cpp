// The Qt matching dialog over the matching command's real controller: every
// name it binds is in the group "RynModelingCmd" with the kind its binding
// needs, both factories make it, a registry without it leaves the command on
// its headless window, and clicks and parameter changes travel both ways
// (the angle's check button, the icon-only repeat button, the inside
// extrapolation button, the combo boxes' values and the trim switch).
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTest>

#include <set>
#include <vector>

#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgMatching.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtModelingDialogSupport.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using QtDialogCommandTest::DialogBinding;
using ZorUiQt::ZorCheckButton;
using ZorUiQt::ZorComboBoxInt;
using ZorUiQt::ZorToolButton;

// The dialog's bindings, written out by hand (those it shares with the
// control points dialog's "Matching" page taken from that dialog's table; a
// null widget: a label the form adds at binding time). The direction of the
// inside matching is checked apart: it is a geometric value with two
// companions.
const std::vector<DialogBinding>& MatchingBindings()
{
    using N = QtDialogCommandTest::BindingNeed;
    static const std::vector<DialogBinding> table = QtDialogCommandTest::JoinBindings(
        QtDialogCommandTest::FromControlPointsTable(CmdDlgControlPointsTable::MatchingRows("checkButtonMatchAngle")),
        {
            {u"MatchRepeatSelection", "toolButtonMatchRepeat", N::Bool},
            {u"MatchControlPoints", "toolButtonMatchControlPoints", N::Bool},
            {u"MatchInsideExtrapol", "toolButtonMatchInsideExtrapol", N::Int},
            {u"MatchResultDeviation", nullptr, N::Double},
            {u"MatchResultNormalDeviation", nullptr, N::Double},
            {u"MatchResultCurvatureDeviation", nullptr, N::Double},
            {u"MatchResultG3Deviation", nullptr, N::Double},
        });
    return table;
}

// (value, text) of every item, in list order.
std::vector<std::pair<int, std::string>> ItemsOf(const ZorComboBoxInt* box)
{
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < box->count(); ++i)
        items.emplace_back(box->itemData(i).toInt(), box->itemText(i).toStdString());
    return items;
}

class QtMatchingDialogTest : public QtDialogCommandTest::QtModelingDialogFixture {
protected:
    CmdDlgMatching* OpenFull() { return Open<CmdDlgMatching>(true, m_factory); }
    template <class W>
    W* Widget(CmdDlgMatching* qt, const char* name)
    {
        W* widget = qt != nullptr ? qt->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(QtMatchingDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr) << "the full registry makes \"CmdDlgMatching\"";
    EXPECT_TRUE(m_dialog->HasQtDialog());
    EXPECT_EQ(qt->objectName(), "CmdDlgMatching");
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ToUtf8StdString(group->GetName()), "RynModelingCmd");
    for (const DialogBinding& row : MatchingBindings()) {
        QtDialogCommandTest::ExpectBindingInGroup(*group, *qt, row);
        if (HasFatalFailure()) return;
    }
    // The direction, with its ways to give it and its selection input.
    auto* direction = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"Direction")).Get());
    ASSERT_NE(direction, nullptr);
    EXPECT_GE(direction->GetKind(), HevKrParKindPoint);
    EXPECT_LE(direction->GetKind(), HevKrParKindFrame);
    EXPECT_TRUE(group->FindParameter(HevKrWString(u"DirectionGeoCtl")));
    EXPECT_TRUE(group->FindParameter(HevKrWString(u"Direction_Sel")));
    // Its box offers the surface normal among the ways to give it.
    auto* proxy = qt->findChild<GeoSelQtProxy*>();
    ASSERT_NE(proxy, nullptr);
    QStringList ways;
    for (const QAction* action : proxy->menu()->actions()) ways << action->text();
    EXPECT_EQ(ways, (QStringList{"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane", "View Normal",
                                 "Surface Normal"}));
    ExpectNoMissingReports();
    const QStringList unbound = ZorUiQt::unboundBindings(qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
    // The four result labels, bound in the frame.
    auto* results = Widget<ZorUiQt::ZorToleranceFrame>(qt, "resultFrameMatch");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->findChildren<ZorUiQt::ZorLabel*>().size(), 4);
    EXPECT_EQ(results->boxTitle(), "Result");
    // Help goes by the dialog's topic and the parameter's name.
    auto* angle = Widget<ZorCheckButton>(qt, "checkButtonMatchAngle");
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->helpTopic(), "CmdDlgMatching");
    EXPECT_EQ(angle->helpAnchor(), "MatchPlaneMatching");
}

// Over a dialog definition without the controller's group every name is
// missing: each is reported once, and each of its widgets is disabled.
TEST_F(QtMatchingDialogTest, AMissingNameDisablesItsWidgetsAndIsReportedOnce)
{
    HevKrUiDlgDescription description;
    CmdDlgMatching qt(&description, nullptr, nullptr);
    std::set<std::string> names = {"Direction"};
    for (const DialogBinding& row : MatchingBindings()) names.insert(QString::fromUtf16(row.name).toStdString());
    std::multiset<std::string> reported;
    for (const auto& report : QtDialogCommandTest::MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgMatching");
        reported.insert(report.name);
    }
    EXPECT_EQ(reported, (std::multiset<std::string>(names.begin(), names.end())));
    for (const DialogBinding& row : MatchingBindings()) {
        if (row.widget == nullptr) continue;
        auto* widget = qt.findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        EXPECT_FALSE(widget->isEnabled()) << row.widget;
    }
    EXPECT_FALSE(qt.findChild<QWidget*>("selectionBoxInside")->isEnabled());
    QtDialogCommandTest::MissingReports().clear();
}

// In the reduced mode the name falls back to the full registry.
TEST_F(QtMatchingDialogTest, TheReducedFactoryGivesTheSameDialog)
{
    CmdDlgMatching* qt = Open<CmdDlgMatching>(true, std::make_shared<UiDlgFactoryLiteQt>());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->objectName(), "CmdDlgMatching");
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgMatching"), 0u) << "no reduced matching dialog";
    ExpectNoMissingReports();
}

// A registry that does not hold the form's name: the command runs all the
// same, on its headless window, and the window's buttons reach it.
TEST_F(QtMatchingDialogTest, AFormNameTheRegistryDoesNotHoldGivesAWorkingCommandWithoutQtDialog)
{
    auto& registry = UiDlgFactoryQt::Registry();
    auto entry = registry.find("CmdDlgMatching");
    ASSERT_NE(entry, registry.end());
    std::unique_ptr<ZorUiQt::UiDialogCreator> creator = std::move(entry->second);
    registry.erase(entry);
    CmdDlgMatching* qt = OpenFull();
    registry.emplace("CmdDlgMatching", std::move(creator));
    EXPECT_EQ(qt, nullptr);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_FALSE(m_dialog->HasQtDialog());
    ASSERT_NE(m_dialog->GetPresenter(), nullptr);
    EXPECT_NE(dynamic_cast<HevKrUiDlgHeadless*>(m_dialog->GetPresenter()->GetInterface()), nullptr);
    // Its values still take edits.
    SetInt(u"MatchContinuity", 1);
    EXPECT_EQ(Int(u"MatchContinuity"), 1);
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "matching"));
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Matching")));
}

// The angle's check button is the plane matching's switch: it writes
// "MatchPlaneMatching", and no value of its own name.
TEST_F(QtMatchingDialogTest, TheAngleCheckButtonWritesThePlaneMatching)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* angle = Widget<ZorCheckButton>(qt, "checkButtonMatchAngle");
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->text(), "Angle");
    EXPECT_FALSE(Group()->FindParameter(HevKrWString(u"MatchAngle")));
    SetBool(u"MatchPlaneMatching", false);
    EXPECT_FALSE(angle->isChecked());
    Click(angle);
    EXPECT_TRUE(Value(u"MatchPlaneMatching")->GetBool());
    SetBool(u"MatchPlaneMatching", false);
    EXPECT_FALSE(angle->isChecked()) << "the parameter's change reaches the button";
}

TEST_F(QtMatchingDialogTest, TheRepeatButtonShowsOnlyItsIconAndTogglesTheRepeatedSelection)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* repeat = Widget<ZorToolButton>(qt, "toolButtonMatchRepeat");
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->text().isEmpty());
    EXPECT_EQ(repeat->toolTip(), "Repeat selection after Apply");
    EXPECT_FALSE(repeat->icon().isNull());
    EXPECT_TRUE(repeat->isCheckable());
    SetBool(u"MatchRepeatSelection", false);
    EXPECT_FALSE(repeat->isChecked());
    Click(repeat);
    EXPECT_TRUE(Value(u"MatchRepeatSelection")->GetBool());
    EXPECT_TRUE(repeat->isChecked());
    SetBool(u"MatchRepeatSelection", false);
    EXPECT_FALSE(repeat->isChecked());
    // The control points button is such a toggle too.
    auto* points = Widget<ZorToolButton>(qt, "toolButtonMatchControlPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->toolTip(), "Show Control Points");
    SetBool(u"MatchControlPoints", true);
    EXPECT_TRUE(points->isChecked());
}

// An integer on a checkable button: checked at 1, 0 written on unchecking.
TEST_F(QtMatchingDialogTest, TheInsideExtrapolationButtonShowsAndWritesItsInteger)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* inside = Widget<ZorCheckButton>(qt, "checkButtonMatchInside");
    auto* extrapol = Widget<ZorToolButton>(qt, "toolButtonMatchInsideExtrapol");
    ASSERT_TRUE(inside != nullptr && extrapol != nullptr);
    EXPECT_EQ(extrapol->toolTip(), "Align Edges");
    EXPECT_TRUE(extrapol->isCheckable());
    // The inside matching switched on as a person does, which lets the
    // controller enable its options.
    if (!inside->isChecked()) Click(inside);
    EXPECT_TRUE(Value(u"MatchInside")->GetBool());
    SetInt(u"MatchInsideExtrapol", 1);
    EXPECT_TRUE(extrapol->isChecked());
    Click(extrapol);
    EXPECT_EQ(Int(u"MatchInsideExtrapol"), 0);
    EXPECT_FALSE(extrapol->isChecked());
    Click(extrapol);
    EXPECT_EQ(Int(u"MatchInsideExtrapol"), 1);
}

// A button made checkable after its binding still shows the value the
// dialog was opened with.
TEST_F(QtMatchingDialogTest, AnInsideExtrapolationOfOneBeforeTheDialogIsShownChecked)
{
    CmdDlgMatching* first = OpenFull();
    ASSERT_NE(first, nullptr);
    SetInt(u"MatchInsideExtrapol", 1);
    // A second dialog over the same group, as the factory makes it.
    HevKrUiDlgDescription description;
    description.dialog = m_dialog;
    CmdDlgMatching second(&description, nullptr, nullptr);
    auto* extrapol = second.findChild<ZorToolButton*>("toolButtonMatchInsideExtrapol");
    ASSERT_NE(extrapol, nullptr);
    EXPECT_TRUE(extrapol->isChecked());
}

// The lists write and show values, not rows.
TEST_F(QtMatchingDialogTest, TheComboBoxesListTheirItemsInTheirOrderAndWriteValues)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* length = Widget<ZorComboBoxInt>(qt, "comboBoxMatchExactLength");
    auto* blend = Widget<ZorComboBoxInt>(qt, "comboBoxMatchBlendOptionFix");
    ASSERT_TRUE(length != nullptr && blend != nullptr);
    using Items = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(ItemsOf(length), (Items{{4, "Edge 1"}, {5, "Edge 2"}, {1, "Mean"}, {0, "(Both)"}, {6, "(All)"}}));
    EXPECT_EQ(ItemsOf(blend), (Items{{1, "G0"}, {2, "G1"}, {3, "G2"}, {4, "G3"}, {0, "All"}}));
    SetInt(u"MatchExactLength", 6);
    EXPECT_EQ(length->currentText(), "(All)");
    SetInt(u"MatchExactLength", 0);
    EXPECT_EQ(length->currentIndex(), 3);
    SetInt(u"MatchBlendOptionFix", 0);
    EXPECT_EQ(blend->currentIndex(), 4);
    SetBool(u"MatchExact", true);
    SetBool(u"MatchBlendOption", true);
    if (length->isEnabled()) {
        Choose(length, 2);
        EXPECT_EQ(Int(u"MatchExactLength"), 1) << "\"Mean\"";
    }
    if (blend->isEnabled()) {
        Choose(blend, 0);
        EXPECT_EQ(Int(u"MatchBlendOptionFix"), 1) << "\"G0\"";
    }
}

// The trim switch: three actions carrying 0, 1 and 2, only the first with
// an icon; the value picks the action shown.
TEST_F(QtMatchingDialogTest, TheTrimSwitchCarriesItsThreeValuesWithOneIcon)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* trim = Widget<ZorUiQt::ZorSwitchButton>(qt, "switchButtonInsideTrim");
    ASSERT_NE(trim, nullptr);
    const std::vector<QAction*>& actions = trim->switchActions();
    ASSERT_EQ(actions.size(), 3u);
    const char* texts[] = {"Trim Off", "Trim", "Face"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::size_t(actions[i]->data().toInt()), i);
        EXPECT_EQ(actions[i]->text(), texts[i]);
        EXPECT_EQ(actions[i]->icon().isNull(), i != 0) << texts[i];
    }
    for (int v : {2, 1, 0}) {
        SetInt(u"MatchInsideTrim", v);
        EXPECT_EQ(trim->activeIndex(), std::size_t(v));
    }
}

// An angle beyond the controller's range is held at its end, whatever
// unit the box shows it in.
TEST_F(QtMatchingDialogTest, AnAngleBeyondTheRangeIsHeldAtItsEnd)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* angle = Widget<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxMatchPlaneMatchingAngle");
    ASSERT_NE(angle, nullptr);
    SetBool(u"MatchPlaneMatching", true);
    angle->setValue(angle->maximum() + 1000.0);
    EXPECT_NEAR(Value(u"MatchPlaneMatchingAngle")->GetDouble(), 3.14159265358979323846, 1e-9);
    angle->setValue(angle->minimum() - 1000.0);
    EXPECT_NEAR(Value(u"MatchPlaneMatchingAngle")->GetDouble(), -3.14159265358979323846, 1e-9);
}

// The continuity buttons write the matching's continuity and show it.
TEST_F(QtMatchingDialogTest, TheContinuityButtonsFollowTheMatchingsContinuity)
{
    CmdDlgMatching* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* continuity = Widget<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtonsMatch");
    ASSERT_NE(continuity, nullptr);
    SetInt(u"MatchContinuity", 2);
    EXPECT_EQ(continuity->value(), 2);
    SetInt(u"MatchContinuity", 0);
    EXPECT_EQ(continuity->value(), 0);
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(MatchingDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor({"CmdDlgMatching", u"", MatchingBindings()});
}

}  // namespace
