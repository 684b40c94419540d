// The Qt dialog of the fillet between two curves, made by the full factory
// when the fillet-curve command starts, on its controller's own group: the
// form as written out here by hand, every bound name found with its kind,
// the trim buttons, the continuity levels the controller allows, the
// radius in millimetres, help, geometry and the bad input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynFilletCurveOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynFilletCurveCmd.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgFilletCurve.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/CmdDlgFormTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

const DialogTable& FilletCurveTable()
{
    static const DialogTable table = {
        "CmdDlgFilletCurve",
        u"RynFilletCurve",
        {
            {u"Curve1", "selectionBoxCurve1", Need::Selection, Kind::Selection},
            {u"Curve2", "selectionBoxCurve2", Need::Selection, Kind::Selection},
            {u"TrimCrv1", "toolButtonTrim1", Need::Bool, Kind::ToolCheck},
            {u"TrimCrv2", "toolButtonTrim2", Need::Bool, Kind::ToolCheck},
            {u"Point", "selectionBoxPoint", Need::Selection, Kind::Selection},
            {u"Continuity", "continuityButtons", Need::Int, Kind::Continuity},
            {u"Radius", "doubleSpinBoxRadius", Need::Double, Kind::Double},
        },
    };
    return table;
}

class FilletCurveHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    bool hasAnchor(const QString&, const QString& anchor) const override { return !anchor.contains('_'); }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

// Makes the fillet curve's operator with its parameter list, nothing else.
class FilletCurveCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override
    {
        if (typeName != HevKrWString(u"HevKrFilletCurve")) return {};
        HevKrRefPtr<HevKrBuildOperator> op(HevKrMakeRef<RynFilletCurveOperator>().Get());
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        return op;
    }
    int GetTypeCode(const HevKrWString&) override { return 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return {}; }
    HevKrWString GetModelingCommandName() override { return {}; }
    HevKrWString GetTypeName(int) override { return {}; }
    int GetFlag(const HevKrWString&) override { return 1; }
};

class QtFilletCurveDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynFilletCurveCmd> {
protected:
    void SetUp() override
    {
        QtCommandDialogFixture::SetUp();
        m_creatorBefore = HevKrFeatureManager::Instance().GetFeatureCreator();
        HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<FilletCurveCreator>());
    }
    CmdDlgFilletCurve* Start()
    {
        m_command = StartWith<RynFilletCurveCmd>(u"FilletCurve", m_factory);
        return m_command ? QtDialogOf<CmdDlgFilletCurve>(m_command->GetDialog()) : nullptr;
    }
    CmdDlgFilletCurve* MakeOn(HevKrParUI* group)
    {
        m_models.push_back(HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group)));
        m_descriptions.push_back(std::make_unique<HevKrUiDlgDescription>());
        m_descriptions.back()->dialog = m_models.back().Get();
        m_descriptions.back()->buttons = 3;
        m_handles.push_back(
            m_factory->CreateDialog("CmdDlgFilletCurve", m_descriptions.back().get(), nullptr, nullptr));
        return dynamic_cast<CmdDlgFilletCurve*>(m_handles.back().get());
    }
    void TearDown() override
    {
        m_handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_models.clear();
        m_descriptions.clear();
        QtCommandDialogFixture::TearDown();
        HevKrFeatureManager::Instance().SetFeatureCreator(m_creatorBefore);
    }

    HevKrRefPtr<HevKrFeatureCreator> m_creatorBefore;

    std::vector<HevKrUiDlgHandle> m_handles;
    std::vector<HevKrRefPtr<HevKrUIDialog>> m_models;
    std::vector<std::unique_ptr<HevKrUiDlgDescription>> m_descriptions;
};

TEST_F(QtFilletCurveDialogTest, TheFormIsTheDesignedOne)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr) << "the full factory made the fillet curve's Qt dialog";
    EXPECT_EQ(qt->objectName(), "CmdDlgFilletCurve");
    EXPECT_TRUE(qt->isVisible());
    EXPECT_EQ(qt->findChild<QTabWidget*>(), nullptr) << "no pages";
    EXPECT_EQ(qt->findChild<QWidget*>("CmdDlgFilletCurve")->windowTitle(), "Form");
    CmdDlgForm::ExpectWidgets(qt, {
                                      {"label", "ZorUiQt::ZorLabel", "Curve 1"},
                                      {"selectionBoxCurve1", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"toolButtonTrim1", "ZorUiQt::ZorToolButton", nullptr, "Trim Curve 1"},
                                      {"label_2", "ZorUiQt::ZorLabel", "Curve 2"},
                                      {"selectionBoxCurve2", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"toolButtonTrim2", "ZorUiQt::ZorToolButton", nullptr, "Trim Curve 2"},
                                      {"label_4", "ZorUiQt::ZorLabel", "Point"},
                                      {"selectionBoxPoint", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"label_3", "ZorUiQt::ZorLabel", "Continuity"},
                                      {"continuityButtons", "ZorUiQt::ZorContinuityButtons"},
                                      {"labelRadiusText2", "ZorUiQt::ZorLabel", "Radius"},
                                      {"doubleSpinBoxRadius", "ZorUiQt::ZorDoubleSpinBox"},
                                  });
    const auto L = QFormLayout::LabelRole;
    const auto F = QFormLayout::FieldRole;
    CmdDlgForm::ExpectCells(qt, {
                                    {"formLayout", 0, L, "label"},
                                    {"formLayout", 0, F, "horizontalLayout_3"},
                                    {"formLayout", 2, L, "label_2"},
                                    {"formLayout", 2, F, "horizontalLayout_4"},
                                    {"formLayout", 3, L, "label_4"},
                                    {"formLayout", 3, F, "selectionBoxPoint"},
                                    {"formLayout", 4, L, "label_3"},
                                    {"formLayout", 4, F, "horizontalLayout_2"},
                                    {"formLayout", 5, L, "labelRadiusText2"},
                                    {"formLayout", 5, F, "doubleSpinBoxRadius"},
                                });
    auto* form = qt->findChild<QFormLayout*>("formLayout");
    EXPECT_EQ(form->itemAt(1, L), nullptr) << "row 1 holds nothing";
    EXPECT_EQ(form->itemAt(1, F), nullptr) << "row 1 holds nothing";
    for (const auto& [layout, first, second] :
         {std::tuple<const char*, const char*, const char*>{"horizontalLayout_3", "selectionBoxCurve1",
                                                            "toolButtonTrim1"},
          {"horizontalLayout_4", "selectionBoxCurve2", "toolButtonTrim2"},
          {"horizontalLayout_2", "continuityButtons", nullptr}}) {
        auto* row = qt->findChild<QHBoxLayout*>(layout);
        ASSERT_NE(row, nullptr) << layout;
        ASSERT_EQ(row->count(), second != nullptr ? 2 : 1) << layout;
        EXPECT_EQ(row->itemAt(0)->widget()->objectName(), first) << layout;
        if (second != nullptr) {
            EXPECT_EQ(row->itemAt(1)->widget()->objectName(), second) << layout;
        }
    }
    using P = QSizePolicy;
    CmdDlgForm::ExpectPolicies(qt, {
                                       {"selectionBoxCurve1", P::Preferred, P::Fixed},
                                       {"selectionBoxCurve2", P::Preferred, P::Fixed},
                                   });
    // One icon for both trim buttons.
    auto* trim1 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim1");
    auto* trim2 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim2");
    EXPECT_FALSE(trim1->icon().isNull());
    EXPECT_EQ(trim1->icon().cacheKey(), trim2->icon().cacheKey());
    // The radius caption is not bound.
    EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>("labelRadiusText2"))->helpTopic(),
              QString());
}

// The dialog does not fit itself to its contents: its form keeps the
// designed size until it is shown.
TEST_F(QtFilletCurveDialogTest, TheFormKeepsItsDesignedSize)
{
    ASSERT_NE(Start(), nullptr);
    CmdDlgFilletCurve* second = MakeOn(Group());
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->isVisible());
    EXPECT_EQ(second->findChild<QWidget*>("CmdDlgFilletCurve")->size(), QSize(216, 191));
}

TEST_F(QtFilletCurveDialogTest, EveryBoundNameIsInTheControllersGroupWithItsKind)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(HevKrWString(u"RynFilletCurve"), group->GetName());
    for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, FilletCurveTable()))
        ADD_FAILURE() << problem;
    for (const CmdDlgBindings::Row& row : FilletCurveTable().rows) CmdDlgBindings::ExpectRowInGroup(*group, qt, row);
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
    // The offsets and inversions are the 3D tools', not the dialog's.
    for (const QWidget* widget : qt->findChildren<QWidget*>()) {
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (help == nullptr) continue;
        for (const char* tool : {"Offset1", "Offset2", "Invert1", "Invert2"})
            EXPECT_NE(help->helpAnchor(), tool) << widget->objectName().toStdString();
    }
}

// Checked means trimmed: the buttons are not inverted.
TEST_F(QtFilletCurveDialogTest, CheckingATrimButtonWritesTrueToItsCurvesTrim)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    for (const auto& [button, name] : {std::pair<const char*, const char16_t*>{"toolButtonTrim1", u"TrimCrv1"},
                                       {"toolButtonTrim2", u"TrimCrv2"}}) {
        auto* widget = qt->findChild<ZorUiQt::ZorToolButton*>(button);
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(widget->isCheckable()) << button;
        value->SetBool(false);
        EXPECT_FALSE(widget->isChecked()) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_TRUE(widget->isChecked()) << button;
        EXPECT_TRUE(value->GetBool()) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_FALSE(value->GetBool()) << button;
        value->SetBool(true);
        EXPECT_TRUE(widget->isChecked()) << button;
    }
}

// The continuities above the maximum of "Continuity" are hidden.
TEST_F(QtFilletCurveDialogTest, TheContinuityButtonsHideTheLevelsAboveTheMaximum)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* buttons = qt->findChild<ZorUiQt::ZorContinuityButtons*>("continuityButtons");
    HevKrParUIValue* continuity = Value(u"Continuity");
    ASSERT_NE(continuity, nullptr);
    const double maximum = continuity->GetMaximum();
    continuity->SetMaximum(1.0);
    for (int level = 0; level <= 3; ++level)
        if (QAbstractButton* button = buttons->button(level)) {
            EXPECT_EQ(button->isVisible(), level <= 1) << level;
        }
    continuity->SetMaximum(2.0);
    for (int level = 0; level <= 3; ++level)
        if (QAbstractButton* button = buttons->button(level)) {
            EXPECT_EQ(button->isVisible(), level <= 2) << level;
        }
    ASSERT_NE(buttons->button(2), nullptr);
    QTest::mouseClick(buttons->button(2), Qt::LeftButton);
    EXPECT_EQ(continuity->GetInt(), 2);
    QTest::mouseClick(buttons->button(1), Qt::LeftButton);
    EXPECT_EQ(continuity->GetInt(), 1);
    continuity->SetMaximum(maximum);
}

// A length in millimetres: the unit shows, typing writes the number.
TEST_F(QtFilletCurveDialogTest, TheRadiusShowsMillimetresAndTypingWritesIt)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxRadius");
    HevKrParUIValue* radius = Value(u"Radius");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(spin->suffix(), " mm");
    EXPECT_EQ(spin->suffix(), ZorUiQt::magnitudeSuffix(radius->GetMagnitude()));
    EXPECT_DOUBLE_EQ(spin->value(), radius->GetDouble());
    EXPECT_DOUBLE_EQ(spin->minimum(), 0.1) << "the controller's minimum";
    EXPECT_DOUBLE_EQ(spin->singleStep(), 1.0) << "the controller's step";
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "12.5");
    QTest::keyClick(spin, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(radius->GetDouble(), 12.5);
    radius->SetDouble(4.0);
    EXPECT_DOUBLE_EQ(spin->value(), 4.0);
}

TEST_F(QtFilletCurveDialogTest, HelpGoesByTheClassNameAndEachParametersName)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    FilletCurveHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    for (const CmdDlgBindings::Row& row : FilletCurveTable().rows) {
        QWidget* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        help.shown.clear();
        QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
        EXPECT_EQ(help.shown, QStringList{"CmdDlgFilletCurve#" + QString::fromUtf16(row.name)}) << row.widget;
    }
    QSettings().remove("dialogs/CmdDlgFilletCurve");
    help.shown.clear();
    QTest::keyClick(qt, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{"CmdDlgFilletCurve#"});
    ZorUiQt::ParameterHelpService::install(previous);
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFilletCurve/");
    qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains("dialogs/CmdDlgFilletCurve/geometry"));
}

// A group without "TrimCrv2" and with "Radius" an integer: those widgets
// disabled, each name reported once, the others bound.
TEST_F(QtFilletCurveDialogTest, AMissingNameDisablesItsWidgetOnlyAndIsReportedOnce)
{
    ASSERT_NE(Start(), nullptr);
    auto group = HevKrMakeRef<HevKrParUI>(u"RynFilletCurve", 14);
    for (int i = 0; i < Group()->GetChildCount(); ++i) {
        HevKrParBase* child = Group()->GetChildAt(i);
        if (child->GetName() == HevKrWString(u"TrimCrv2") || child->GetName() == HevKrWString(u"Radius")) continue;
        HevKrRefPtr<HevKrParBase> made;
        child->Clone(made, 0);
        group->AddParameter(made);
    }
    auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindInt, true);
    group->AddParameter(HevKrRefPtr<HevKrParBase>(radius.Get()));
    MissingReports().clear();
    CmdDlgFilletCurve* qt = MakeOn(group.Get());
    ASSERT_NE(qt, nullptr);
    std::map<std::string, int> reported;
    for (const auto& report : MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgFilletCurve");
        ++reported[report.name];
    }
    EXPECT_EQ(reported, (std::map<std::string, int>{{"Radius", 1}, {"TrimCrv2", 1}}));
    for (const CmdDlgBindings::Row& row : FilletCurveTable().rows) {
        const std::string name = CmdDlgBindings::Utf8(row.name);
        EXPECT_EQ(qt->findChild<QWidget*>(row.widget)->testAttribute(Qt::WA_ForceDisabled),
                  name == "Radius" || name == "TrimCrv2")
            << row.widget;
    }
    auto* trim1 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim1");
    auto* trim = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"TrimCrv1")).Get());
    ASSERT_NE(trim, nullptr);
    trim->SetBool(true);
    EXPECT_TRUE(trim1->isChecked());
    EXPECT_EQ(radius->GetInt(), 0) << "the mismatched value is not written";
}

// The shared checks over the binding table, on the controller's own
// group: every row resolves, shows its parameter's state at once and
// mirrors it both ways.
TEST_F(QtFilletCurveDialogTest, EveryRowResolvesShowsItsStateAndMirrorsItsParameterBothWays)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    QtDialogTableChecks::ExpectTableResolves(*group, qt, FilletCurveTable());
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*group, qt, FilletCurveTable());
    QtDialogTableChecks::ExpectEveryRowBothWays(*group, qt, FilletCurveTable());
}

// Keyboard focus follows the order in which the form makes its widgets.
TEST_F(QtFilletCurveDialogTest, TabWalksTheWidgetsInTheOrderTheFormMakesThem)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Each continuity level shown is a stop of its own.
    std::vector<const char*> order = {"selectionBoxCurve1", "toolButtonTrim1", "selectionBoxCurve2", "toolButtonTrim2", "selectionBoxPoint"};
    auto* continuity = qt->findChild<ZorUiQt::ZorContinuityButtons*>("continuityButtons");
    for (QAbstractButton* level : continuity->findChildren<QAbstractButton*>())
        if (!level->isHidden() && (level->focusPolicy() & Qt::TabFocus)) order.push_back("continuityButtons");
    const std::vector<const char*> after = {"doubleSpinBoxRadius"};
    order.insert(order.end(), after.begin(), after.end());
    QtDialogTableChecks::ExpectFocusOrder(qt, order);
}

TEST_F(QtFilletCurveDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgFilletCurve", QSize(260, 260));
}

}  // namespace
