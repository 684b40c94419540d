// The fillet's second form, asked of the full factory by its name over the
// fillet controller's group (no command asks for it): every name of its
// binding table is in the group with the class its binding needs and each
// bound widget mirrors its parameter both ways; the widgets laid out
// without a binding drive nothing; it opens on the page "Ord", anew each
// time; and its picture button shows a picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgFillet2.h"
#include "qtui/dialogs/tests/commands/CmdDlgFillet2DialogTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

using CmdDlgBindings::Fillet2DialogTable;
using CmdDlgBindings::Fillet2UnboundWidgets;
using QtDialogCommandTest::MissingReports;

// Every change the dialog reports to the group, whatever the parameter.
class Fillet2AnyReport : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Fillet2AnyReport, HevKrEventSubscriber)
    explicit Fillet2AnyReport(HevKrParUI* group) : m_group(group)
    {
        m_group->AddListener(this, HevKrParUIUpdateDepFromUI(), &Fillet2AnyReport::OnReport, 0);
    }
    ~Fillet2AnyReport() override { m_group->RemoveListener(this); }
    void OnReport(HevKrEvent&, HevKrEventSender&, int code) { codes.push_back(code); }
    std::vector<int> codes;

private:
    HevKrRefPtr<HevKrParUI> m_group;
};

// The values a parameter takes, as it takes them.
class Fillet2ValueLog : public HevKrEventSubscriber {
public:
    explicit Fillet2ValueLog(HevKrParUIValue* value) : m_value(value)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &Fillet2ValueLog::OnValue, 0);
    }
    ~Fillet2ValueLog() override { m_value->RemoveListener(this); }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { seen.push_back(m_value->GetBool()); }
    std::vector<bool> seen;

private:
    HevKrParUIValue* m_value;
};

class QtFillet2DialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        m_handles.clear();
        if (m_command) m_command->End(true);
        m_command = nullptr;
        QtDialogFixture::TearDown();
    }

    // The fillet command's controller group, from a fillet started with the
    // Qt factory.
    HevKrUIDialogModel* FilletModel()
    {
        if (!m_command) m_command = StartWith<RynFilletCmd>(u"Fillet", m_factory);
        return m_command ? dynamic_cast<HevKrUIDialogModel*>(m_command->GetDialog()) : nullptr;
    }

    // A second form over the model, made by the factory under its name.
    CmdDlgFillet2* Open(HevKrUIDialog* model, HevKrUiDlgFactory& factory)
    {
        HevKrUiDlgDescription description;
        description.dialog = model;
        description.buttons = 3;
        m_handles.push_back(factory.CreateDialog("CmdDlgFillet2", &description, nullptr, nullptr));
        return dynamic_cast<CmdDlgFillet2*>(m_handles.back().get());
    }
    CmdDlgFillet2* Open(HevKrUIDialog* model) { return Open(model, *m_factory); }

    HevKrRefPtr<RynFilletCmd> m_command;
    std::vector<HevKrUiDlgHandle> m_handles;
};

TEST_F(QtFillet2DialogTest, EveryBoundNameIsInTheFilletControllersGroupAndMirrorsItsWidget)
{
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    MissingReports().clear();
    CmdDlgFillet2* qt = Open(model);
    ASSERT_NE(qt, nullptr) << "the full factory makes \"CmdDlgFillet2\"";
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFillet2/");
    // The inverted button and the fetch of the tolerances (a command the
    // controller puts back at once) are checked apart, on their pages.
    QtDialogTableChecks::ExpectGroupOfTableBothWays(model->GetGroup(), qt, Fillet2DialogTable(),
                                                    {"buttonOvercrowningDifferentLength", "pushButtonGetTolerances"});

    // The trim buttons are plain Qt buttons: no help, unlike the others.
    for (const char* name : {"buttonTrimOption1", "buttonTrimOption2"}) {
        auto* button = qt->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(button), nullptr) << name;
    }
}

// "OvercrowningLengthEqual" shows its button inverted: up while the lengths
// are equal, down while they differ.
TEST_F(QtFillet2DialogTest, TheIndividualLengthsButtonIsDownWhileTheLengthsDiffer)
{
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    CmdDlgFillet2* qt = Open(model);
    ASSERT_NE(qt, nullptr);
    auto* button = qt->findChild<ZorUiQt::ZorToolButton*>("buttonOvercrowningDifferentLength");
    ASSERT_NE(button, nullptr);
    HevKrParUIValue* equal = QtDialogTableChecks::ValueIn(*model->GetGroup(), u"OvercrowningLengthEqual");
    ASSERT_NE(equal, nullptr);
    equal->SetBool(true);
    EXPECT_FALSE(button->isChecked());
    equal->SetBool(false);
    EXPECT_TRUE(button->isChecked());

    // Pressing it writes the opposite of its new state. The form has no
    // switch of its own for the overcrowning, which the controller keeps
    // enabled only while it is on: it is switched on here.
    HevKrParUIValue* overcrowning = QtDialogTableChecks::ValueIn(*model->GetGroup(), u"OvercrowningChecked");
    ASSERT_NE(overcrowning, nullptr);
    overcrowning->SetBool(true);
    qt->show();
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
    QCoreApplication::processEvents();
    equal->SetEnabled(true);
    ASSERT_TRUE(button->isVisible());
    for (const bool expectEqual : {true, false, true}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(equal->GetBool(), expectEqual);
        EXPECT_EQ(button->isChecked(), !expectEqual);
    }
}

// Each click on the reset button writes the negation of "GetTolerances"
// once, whatever the controller does with it next.
TEST_F(QtFillet2DialogTest, EachClickOnTheResetButtonFlipsGetTolerancesOnce)
{
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    CmdDlgFillet2* qt = Open(model);
    ASSERT_NE(qt, nullptr);
    qt->show();
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* button = qt->findChild<QAbstractButton*>("pushButtonGetTolerances");
    ASSERT_NE(button, nullptr);
    HevKrParUIValue* value = QtDialogTableChecks::ValueIn(*model->GetGroup(), u"GetTolerances");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(button->isVisible());
    for (int click = 1; click <= 3; ++click) {
        value->SetEnabled(true);
        ASSERT_TRUE(button->isEnabled());
        const bool before = value->GetBool();
        auto log = HevKrMakeRef<Fillet2ValueLog>(value);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(log->seen.empty()) << "click " << click << " wrote nothing";
        EXPECT_EQ(log->seen.front(), !before) << "click " << click;
        EXPECT_LE(std::count(log->seen.begin(), log->seen.end(), !before), 1) << "click " << click;
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(QtFillet2DialogTest, TheWidgetsWithoutABindingDriveNothing)
{
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    CmdDlgFillet2* qt = Open(model);
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    HevKrParUI* group = model->GetGroup();

    // The values of the table before anything is touched.
    std::map<std::string, std::string> before;
    for (const CmdDlgBindings::Row& row : Fillet2DialogTable().rows) {
        if (HevKrParUIValue* v = QtDialogTableChecks::ValueIn(*group, row.name))
            before[CmdDlgBindings::Utf8(row.name)] =
                std::to_string(v->GetDouble()) + "/" + std::to_string(v->GetInt()) + "/" + std::to_string(v->GetBool());
    }

    auto* type = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntFilletType");
    ASSERT_NE(type, nullptr);
    const std::vector<std::pair<const char*, int>> items = {
        {"Standard Radius", 0}, {"Chordal", 1}, {"Curve (RAL)", 2}, {"Blend (2 RAL's", 3}, {"...", 4}};
    ASSERT_EQ(type->count(), int(items.size()));
    for (int i = 0; i < type->count(); ++i) {
        EXPECT_EQ(type->itemText(i).toStdString(), items[std::size_t(i)].first) << i;
        EXPECT_EQ(type->itemData(i).toInt(), items[std::size_t(i)].second) << i;
    }
    EXPECT_EQ(type->currentText(), "Standard Radius");

    Fillet2AnyReport reports(group);
    for (const char* name : Fillet2UnboundWidgets()) {
        SCOPED_TRACE(name);
        QWidget* widget = qt->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isEnabled());
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo != type) {
                EXPECT_EQ(combo->count(), 0);
            }
            for (int i = combo->count() - 1; i >= 0; --i) combo->setCurrentIndex(i);
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
            QtDialogTableChecks::TypeInto(spin, QStringLiteral("0.5"));
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            QtDialogTableChecks::TypeInto(spin, QStringLiteral("3"));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QtDialogTableChecks::ClickButton(button);
            QtDialogTableChecks::ClickButton(button);
        } else {
            ADD_FAILURE() << "a widget of an unexpected class";
        }
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.codes.empty()) << reports.codes.size() << " changes reported";
    for (const CmdDlgBindings::Row& row : Fillet2DialogTable().rows) {
        if (HevKrParUIValue* v = QtDialogTableChecks::ValueIn(*group, row.name)) {
            EXPECT_EQ(before[CmdDlgBindings::Utf8(row.name)],
                      std::to_string(v->GetDouble()) + "/" + std::to_string(v->GetInt()) + "/" +
                          std::to_string(v->GetBool()))
                << CmdDlgBindings::Utf8(row.name);
        }
    }

    // The curvature tolerance follows its parameter whatever its unbound
    // check button beside it says.
    auto* curvature = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("spinBoxApproxCurvatureTolerance");
    auto* check = qt->findChild<QAbstractButton*>("checkButtonTolerancesCurvature");
    ASSERT_NE(curvature, nullptr);
    ASSERT_NE(check, nullptr);
    HevKrParUIValue* tolerance = QtDialogTableChecks::ValueIn(*group, u"ApproxCurvatureTolerance");
    ASSERT_NE(tolerance, nullptr);
    for (bool checked : {false, true}) {
        check->setChecked(checked);
        const double target = checked ? 0.25 : 0.75;
        tolerance->SetDouble(target);
        EXPECT_NEAR(curvature->value(), target, 1e-9) << checked;
        EXPECT_TRUE(curvature->isEnabled()) << checked;
    }
}

// A new dialog each time, each on the page "Ord", whatever page the last
// one was left on.
TEST_F(QtFillet2DialogTest, EachCreationMakesANewDialogOnThePageOrd)
{
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    CmdDlgFillet2* first = Open(model);
    ASSERT_NE(first, nullptr);
    auto* tabs = first->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::East);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), "Ord");
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tab");
    first->show();
    tabs->setCurrentIndex(2);
    first->close();

    CmdDlgFillet2* second = Open(model);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    auto* again = second->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, tabs);
    EXPECT_EQ(again->currentIndex(), 0);
    EXPECT_EQ(again->tabText(again->currentIndex()), "Ord");

    // The reduced factory passes the name on to the full one.
    UiDlgFactoryLiteQt reduced;
    CmdDlgFillet2* third = Open(model, reduced);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(UiDlgFactoryQt::Registry().count("CmdDlgFillet2"), 1u);
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgFillet2"), 0u);
}

// The form's picture is among the resources and shows on its button.
TEST_F(QtFillet2DialogTest, ThePictureButtonShowsAPicture)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/DummyForFillet.png")));
    HevKrUIDialogModel* model = FilletModel();
    ASSERT_NE(model, nullptr);
    CmdDlgFillet2* qt = Open(model);
    ASSERT_NE(qt, nullptr);
    auto* button = qt->findChild<ZorUiQt::ZorPushButton*>("pushButtonDummy");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(button->iconSize(), QSize(100, 100));
    ASSERT_FALSE(button->icon().isNull());
    const QImage drawn = button->icon().pixmap(QSize(100, 100)).toImage();
    ASSERT_FALSE(drawn.isNull());
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) painted += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(painted, 100) << "the picture draws something";
}

// Over a group that holds none of its names the dialog is still made: each
// name is reported once and its widget disabled.
TEST_F(QtFillet2DialogTest, AGroupWithoutTheNamesReportsEachOnceAndDisablesItsWidget)
{
    auto group = HevKrMakeRef<HevKrParUI>(u"RynFillet", 9);
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
    MissingReports().clear();
    CmdDlgFillet2* qt = Open(model.Get());
    ASSERT_NE(qt, nullptr);
    std::map<std::string, int> reported;
    for (const auto& report : MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgFillet2");
        ++reported[report.name];
    }
    EXPECT_EQ(reported.size(), Fillet2DialogTable().rows.size());
    for (const CmdDlgBindings::Row& row : Fillet2DialogTable().rows) {
        EXPECT_EQ(reported[CmdDlgBindings::Utf8(row.name)], 1) << CmdDlgBindings::Utf8(row.name);
        auto* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        EXPECT_FALSE(widget->isEnabled()) << row.widget;
    }
    m_handles.clear();
}

}  // namespace
