// The reduced highlights dialog made by the reduced factory when the
// highlight tool starts, over the real highlights controller: the reduced
// registry answers the highlights' dialog name with it, every name it binds
// is in the controller's group with the kind its binding needs, the integer
// pairs take truncated ranges and steps and follow their one parameter, the
// switches flip their value once a click, a missing name is reported once,
// and F1 and the stored geometry go by the dialog's own name.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <set>
#include <string>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgHighlights.h"
#include "qtui/dialogs/CmdDlgHighlightsLite.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"

namespace {

using QtDialogCommandTest::DialogBinding;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// A view looking along -Y with Z up.
class HighlightsLiteView : public HevKrCurrentViewHost {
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

using CmdDlgAnalysisChecks::RecordingHelp;

// The five integer pairs: parameter, spin box, slider.
struct IntegerPair {
    const char16_t* name;
    const char* spin;
    const char* slider;
};
const std::vector<IntegerPair>& IntegerPairs()
{
    static const std::vector<IntegerPair> pairs = {
        {u"IntDensity", "spinBoxDesity", "sliderDesity"},
        {u"IntWidth", "spinBoxWidth", "sliderWidth"},
        {u"IntSharpness", "spinBoxSharpness", "sliderSharpness"},
        {u"IntMaterialMix", "spinBoxMaterialMix", "sliderMaterialMix"},
        {u"IntRainbowDensity", "spinBoxRainbowDensity", "sliderRainbowDensity"},
    };
    return pairs;
}

class QtHighlightsLiteDialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new HighlightsLiteView()); }, [] {}, {}, {}});
    }
    void TearDown() override
    {
        QtDialogFixture::TearDown();
        HevKrCurrentView::SetServices({});
        HevKrGlobalShadingInfo::DestroyInstance();
    }

    // The highlight tool started with the reduced factory.
    CmdDlgHighlightsLite* StartLite()
    {
        m_command = StartWith<RynHighlightsCmd>(u"Highlights", std::make_shared<UiDlgFactoryLiteQt>());
        if (!m_command) return nullptr;
        m_qt = QtDialogOf<CmdDlgHighlightsLite>(m_command->GetDialog());
        return m_qt;
    }
    HevKrParUI* Group() const
    {
        auto* model = dynamic_cast<HevKrUIDialogModel*>(m_command->GetDialog());
        return model != nullptr ? model->GetGroup() : nullptr;
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
        EXPECT_NE(value, nullptr) << QString::fromUtf16(name).toStdString();
        return value;
    }
    template <class W>
    W* Widget(const char* name)
    {
        W* widget = m_qt != nullptr ? m_qt->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    HevKrRefPtr<RynHighlightsCmd> m_command;
    CmdDlgHighlightsLite* m_qt = nullptr;
};

// The reduced registry holds the reduced dialog under the highlights'
// name; the full factory still makes the full dialog for it.
TEST_F(QtHighlightsLiteDialogTest, TheReducedFactoryAnswersTheHighlightsNameWithTheReducedDialog)
{
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgHighlights"), 1u);
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgHighlightsLite"), 0u);
    ASSERT_NE(StartLite(), nullptr) << "the reduced factory made the reduced dialog";
    EXPECT_EQ(m_qt->objectName(), "CmdDlgHighlightsLite");
    EXPECT_EQ(m_qt->windowTitle(),
              QString::fromUtf16(m_command->GetTitle().GetData(), int(m_command->GetTitle().GetLength())));
    auto* content = Widget<QWidget>("CmdDlgHighlightsLite");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    EXPECT_EQ(ToUtf8StdString(Group()->GetName()), "RynHighlights");
    // No page, no input: only the two groups of the form.
    EXPECT_EQ(m_qt->findChild<QTabWidget*>(), nullptr);
    EXPECT_EQ(m_qt->findChild<QWidget*>("selectionBoxInput"), nullptr);
    m_command->End(false);
    m_command.Reset();

    m_command = StartWith<RynHighlightsCmd>(u"Highlights", m_factory);
    ASSERT_TRUE(m_command);
    EXPECT_NE(QtDialogOf<CmdDlgHighlights>(m_command->GetDialog()), nullptr) << "the full factory keeps the full one";
    EXPECT_EQ(QtDialogOf<CmdDlgHighlightsLite>(m_command->GetDialog()), nullptr);
}

TEST_F(QtHighlightsLiteDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    ASSERT_NE(StartLite(), nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    for (const DialogBinding& row : CmdDlgBindings::HighlightsLiteDialogTable().rows) {
        QtDialogCommandTest::ExpectBindingInGroup(*group, *m_qt, row);
        if (HasFatalFailure()) return;
        // Bound to that name and no other: the widget's help says so.
        auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(m_qt->findChild<QWidget*>(row.widget));
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgHighlightsLite") << row.widget;
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(m_qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

// The rows of the two groups as the form lays them out, with their texts:
// "Subdivide" stands where the rainbow density's caption would be.
TEST_F(QtHighlightsLiteDialogTest, TheTwoGroupsAreLaidOutInTheirRows)
{
    ASSERT_NE(StartLite(), nullptr);
    using CmdDlgHand::LayoutItems;
    using CmdDlgHand::NamedLayout;
    auto* grid = qobject_cast<QGridLayout*>(NamedLayout(m_qt, "gridLayout"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 1);
    ASSERT_NE(grid->itemAtPosition(0, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget()->objectName(), "groupBox");
    ASSERT_NE(grid->itemAtPosition(1, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget()->objectName(), "groupBox_2");
    ASSERT_NE(grid->itemAtPosition(2, 0), nullptr);
    ASSERT_NE(grid->itemAtPosition(2, 0)->spacerItem(), nullptr);
    EXPECT_TRUE(grid->itemAtPosition(2, 0)->spacerItem()->expandingDirections() & Qt::Vertical);

    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(m_qt, "formLayout")),
                               {{0, "label", "horizontalLayout"},
                                {1, "label_2", "horizontalLayout_2"},
                                {2, "label_3", "horizontalLayout_3"},
                                {3, "label_4", "horizontalLayout_4"},
                                {4, "checkButtonSubdivide", "horizontalLayout_5"}},
                               5);
    const char* rowLayouts[] = {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3", "horizontalLayout_4",
                                "horizontalLayout_5"};
    for (std::size_t i = 0; i < IntegerPairs().size(); ++i)
        EXPECT_EQ(LayoutItems(NamedLayout(m_qt, rowLayouts[i])),
                  QStringList({IntegerPairs()[i].spin, IntegerPairs()[i].slider}))
            << rowLayouts[i];
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(m_qt, "formLayout_2")),
                               {{0, "checkButtonGrid", ""},
                                {1, "checkButtonAngleDistribution", ""},
                                {2, "checkButtonNewTexture", ""},
                                {3, "checkButtonRainbowColors", ""},
                                {4, "checkButtonTunnelMode", "doubleSpinBoxTunnelRadius"},
                                {5, "label_5", "doubleSpinBoxTessellateSAG"},
                                {6, "", "", "checkButtonViewDependent"}},
                               7);
    for (const auto& [widget, title] : {std::pair<const char*, const char*>{"groupBox", "Parameter"},
                                        {"groupBox_2", "Options"}})
        EXPECT_EQ(Widget<QGroupBox>(widget)->title(), title) << widget;
    for (const auto& [widget, text] :
         {std::pair<const char*, const char*>{"label", "Density"}, {"label_2", "Width"}, {"label_3", "Sharpness"},
          {"label_4", "Transparency"}, {"label_5", "Tolerance"}})
        EXPECT_EQ(Widget<ZorUiQt::ZorLabel>(widget)->text(), text) << widget;
    for (const auto& [widget, text] :
         {std::pair<const char*, const char*>{"checkButtonSubdivide", "Subdivide"}, {"checkButtonGrid", "Grid"},
          {"checkButtonAngleDistribution", "Angle"}, {"checkButtonNewTexture", "Edged"},
          {"checkButtonRainbowColors", "Rainbow"}, {"checkButtonTunnelMode", "Tunnel"},
          {"checkButtonViewDependent", "View Dependent"}})
        EXPECT_EQ(Widget<ZorUiQt::ZorCheckButton>(widget)->text(), text) << widget;
    for (const IntegerPair& p : IntegerPairs()) EXPECT_EQ(Widget<ZorUiQt::ZorSlider>(p.slider)->orientation(), Qt::Horizontal);
}

// A range of 0.9 to 10.7 reaches the spin box and the slider as 0 to 10; a
// step of 2.5 gives the spin box a single step of 2, the slider keeps its
// own step.
TEST_F(QtHighlightsLiteDialogTest, AFractionalRangeAndStepReachTheIntegerWidgetsTruncated)
{
    ASSERT_NE(StartLite(), nullptr);
    for (const IntegerPair& p : IntegerPairs()) {
        SCOPED_TRACE(p.spin);
        auto* spin = Widget<ZorUiQt::ZorSpinBox>(p.spin);
        auto* slider = Widget<ZorUiQt::ZorSlider>(p.slider);
        HevKrParUIValue* value = Value(p.name);
        ASSERT_TRUE(spin && slider && value);
        const int sliderStep = slider->singleStep();
        value->SetMinMax(0.9, 10.7, 2.5);
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 10);
        EXPECT_EQ(spin->singleStep(), 2);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 10);
        EXPECT_EQ(slider->singleStep(), sliderStep);
    }
}

// One parameter, two widgets: every value the slider passes while dragged
// reaches the parameter and the spin box beside it; the spin box moves the
// slider; the parameter moves both.
TEST_F(QtHighlightsLiteDialogTest, DraggingASliderWritesEveryValueAndTheSpinBoxFollows)
{
    ASSERT_NE(StartLite(), nullptr);
    for (const IntegerPair& p : IntegerPairs()) {
        SCOPED_TRACE(p.slider);
        auto* spin = Widget<ZorUiQt::ZorSpinBox>(p.spin);
        auto* slider = Widget<ZorUiQt::ZorSlider>(p.slider);
        HevKrParUIValue* value = Value(p.name);
        ASSERT_TRUE(spin && slider && value);
        value->SetEnabled(true);
        value->SetMinMax(0, 10, 1);
        value->SetInt(0);
        EXPECT_EQ(slider->value(), 0);
        EXPECT_EQ(spin->value(), 0);
        slider->setTracking(true);
        slider->setSliderDown(true);
        for (int position = 1; position <= 6; ++position) {
            slider->setSliderPosition(position);
            EXPECT_EQ(value->GetInt(), position) << "while dragged";
            EXPECT_EQ(spin->value(), position);
        }
        slider->setSliderDown(false);
        EXPECT_EQ(value->GetInt(), 6);
        spin->setValue(3);
        EXPECT_EQ(value->GetInt(), 3);
        EXPECT_EQ(slider->value(), 3);
        value->SetInt(8);
        EXPECT_EQ(spin->value(), 8);
        EXPECT_EQ(slider->value(), 8);
    }
}

// A click on a switch flips its parameter once; a second click flips it
// back. The parameter sets the check state.
TEST_F(QtHighlightsLiteDialogTest, AClickOnASwitchFlipsItsValueOnce)
{
    ASSERT_NE(StartLite(), nullptr);
    m_qt->show();
    for (const DialogBinding& row : CmdDlgBindings::HighlightsLiteDialogTable().rows) {
        if (row.need != QtDialogCommandTest::BindingNeed::Bool) continue;
        SCOPED_TRACE(row.widget);
        auto* button = Widget<ZorUiQt::ZorCheckButton>(row.widget);
        HevKrParUIValue* value = Value(row.name);
        ASSERT_TRUE(button && value);
        value->SetEnabled(true);
        value->SetVisible(true);
        EXPECT_TRUE(button->isCheckable());
        const bool before = value->GetBool();
        EXPECT_EQ(button->isChecked(), before);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(value->GetBool(), !before);
        EXPECT_EQ(button->isChecked(), !before);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(value->GetBool(), before);
        value->SetBool(!before);
        EXPECT_EQ(button->isChecked(), !before);
        value->SetBool(before);
    }
}

// The double spin boxes show their parameter and write what is typed.
TEST_F(QtHighlightsLiteDialogTest, TheTunnelRadiusAndTheToleranceFollowTheirParameters)
{
    ASSERT_NE(StartLite(), nullptr);
    for (const auto& [widget, name, shown, typed] :
         {std::tuple<const char*, const char16_t*, double, const char*>{"doubleSpinBoxTunnelRadius", u"TunnelRadius",
                                                                        12.5, "20"},
          {"doubleSpinBoxTessellateSAG", u"TessellateSAG", 0.25, "0.5"}}) {
        SCOPED_TRACE(widget);
        auto* spin = Widget<ZorUiQt::ZorDoubleSpinBox>(widget);
        HevKrParUIValue* value = Value(name);
        ASSERT_TRUE(spin && value);
        value->SetEnabled(true);
        value->SetMinMax(0, 100, 1);
        value->SetDouble(shown);
        EXPECT_NEAR(spin->value(), shown, 1e-9);
        auto* edit = spin->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_NEAR(value->GetDouble(), std::stod(typed), 1e-12);
    }
}

// Over a dialog definition without a group every name is missing: each is
// reported once, a pair's name once for its two widgets, and every bound
// widget is disabled.
TEST_F(QtHighlightsLiteDialogTest, AMissingNameDisablesItsWidgetsAndIsReportedOnce)
{
    HevKrUiDlgDescription description;
    CmdDlgHighlightsLite qt(&description, nullptr, nullptr);
    std::set<std::string> names;
    for (const DialogBinding& row : CmdDlgBindings::HighlightsLiteDialogTable().rows) names.insert(QString::fromUtf16(row.name).toStdString());
    std::multiset<std::string> reported;
    for (const auto& report : MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgHighlightsLite");
        reported.insert(report.name);
    }
    EXPECT_EQ(reported, (std::multiset<std::string>(names.begin(), names.end())));
    for (const DialogBinding& row : CmdDlgBindings::HighlightsLiteDialogTable().rows) {
        auto* widget = qt.findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        EXPECT_FALSE(widget->isEnabled()) << row.widget;
    }
    MissingReports().clear();
}

// F1 opens the reduced dialog's own topic, and its geometry is stored
// under its own name, not under the name it was asked for by.
TEST_F(QtHighlightsLiteDialogTest, HelpAndGeometryGoByTheDialogsOwnName)
{
    QSettings().remove("dialogs/CmdDlgHighlightsLite");
    QSettings().remove("dialogs/CmdDlgHighlights");
    RecordingHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    ASSERT_NE(StartLite(), nullptr);
    EXPECT_EQ(m_qt->settingsPrefix(), "dialogs/CmdDlgHighlightsLite/");
    m_qt->SetVisible(true);
    QTest::keyClick(m_qt, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{"CmdDlgHighlightsLite#"});
    ZorUiQt::ParameterHelpService::install(previous);
    m_qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains("dialogs/CmdDlgHighlightsLite/geometry"));
    EXPECT_FALSE(QSettings().contains("dialogs/CmdDlgHighlights/geometry"));
    QSettings().remove("dialogs/CmdDlgHighlightsLite");
}

}  // namespace
