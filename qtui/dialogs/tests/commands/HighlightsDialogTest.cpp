// The Qt highlights dialog made by the full factory when the highlight tool
// starts: every bound name in the controller's group with its kind, the
// page chosen by "ShadingType", an angle shown in degrees and stored in
// radians, the spin box and slider pairs, the tolerance's four decimals, the
// help topics and the input group that stays hidden.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgHighlights.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// A view looking along -Y with Z up.
class HighlightsDlgView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint&) const override {}
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    // The false return tells a caller that no camera location was filled in; like the empty
    // overrides around it, this one leaves its output argument untouched.
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int&, int&) const override {}
    // The one geometric answer of this host: the plane's X axis is world X and its Y axis is world
    // Z, so their cross product is (0, -1, 0).
    void GetViewPlane(KrxMatPlane& plane) const override
    {
        plane.SetOrigin(Krx3DPoint(0, 0, 0));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

// The shading info and the view services are process-wide, so they are reset around each test;
// otherwise values set by one test could show up in the next. The command itself is kept in
// m_command.
class QtHighlightsDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynHighlightsCmd> {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        HevKrGlobalShadingInfo::DestroyInstance();
        // The first service builds a new view on every call and hands it over in a shared pointer.
        // The second is a callable that does nothing, and the last two stay empty.
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new HighlightsDlgView()); }, [] {}, {}, {}});
    }
    void TearDown() override
    {
        // The base teardown runs first, while the view services and the shading info are still in
        // place; they are withdrawn after it.
        QtDialogFixture::TearDown();
        HevKrCurrentView::SetServices({});
        HevKrGlobalShadingInfo::DestroyInstance();
    }

    // Starts the command and returns the dialog made for it, or null if the command did not start.
    // Tests therefore assert on the pointer before they use it, and read the controller's values
    // through the command's group.
    CmdDlgHighlights* StartHighlights()
    {
        m_command = StartWith<RynHighlightsCmd>(u"Highlights", m_factory);
        if (!m_command) return nullptr;
        return QtDialogOf<CmdDlgHighlights>(m_command->GetDialog());
    }
};

TEST_F(QtHighlightsDialogTest, TheHighlightToolShowsTheQtDialogWithItsFourPages)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr) << "the full factory made the highlights' Qt dialog";
    EXPECT_EQ(qt->objectName(), "CmdDlgHighlights");
    EXPECT_EQ(qt->windowTitle(),
              QString::fromUtf16(m_command->GetTitle().GetData(), int(m_command->GetTitle().GetLength())));
    auto* tabs = qt->findChild<ZorUiQt::ZorTabWidget*>("shadingTabs");
    ASSERT_NE(tabs, nullptr);
    // Fatal on purpose: the loop below indexes one title per tab.
    ASSERT_EQ(tabs->count(), 4);
    const QStringList titles = {"Highlights", "Splitlines", "Curvatures", "Radius"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
    auto* input = qt->findChild<QGroupBox*>("groupBoxInput");
    ASSERT_NE(input, nullptr);
    // Tests isHidden() rather than !isVisible(), because a child also counts as not visible while
    // its parent has not been shown. isHidden() is about the group box itself.
    EXPECT_TRUE(input->isHidden());
}

TEST_F(QtHighlightsDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    for (const QtDialogCommandTest::DialogBinding& row : CmdDlgBindings::HighlightsDialogTable().rows) {
        QtDialogCommandTest::ExpectBindingInGroup(*Group(), *qt, row);
        // A fatal assertion inside the helper returns from the helper alone, so the loop has to
        // stop itself here.
        if (HasFatalFailure()) return;
    }
    // Two views of the same rule: names reported as missing while the dialog was made, then
    // bindings that are still without a parameter.
    for (const auto& report : MissingReports()) ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
}

// The page shows the shading type; a type without a page leaves the page
// shown; choosing a page writes its type.
TEST_F(QtHighlightsDialogTest, ThePageFollowsTheShadingTypeAndATypeWithoutAPageLeavesItAlone)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    auto* tabs = qt->findChild<ZorUiQt::ZorTabWidget*>("shadingTabs");
    ASSERT_NE(tabs, nullptr);
    HevKrParUIValue* type = Value(u"ShadingType");
    ASSERT_NE(type, nullptr);
    // The numbers are shading types, not tab indices: with four tabs the last index is 3, yet
    // tabRadius belongs to type 6.
    const std::vector<std::pair<int, const char*>> pages = {
        {3, "tabCurvature"}, {6, "tabRadius"}, {0, "tabHighlights"}, {1, "tabSplitlines"}};
    for (const auto& [value, page] : pages) {
        type->SetInt(value);
        ASSERT_NE(tabs->currentWidget(), nullptr);
        EXPECT_EQ(tabs->currentWidget()->objectName(), page) << "type " << value;
        // The value 2 is a valid tab index but has no page as a type, so a dialog that used the
        // type as an index would be caught here. 17 and -1 lie outside the range of the paged
        // types.
        for (int without : {2, 4, 5, 17, -1}) {
            type->SetInt(without);
            EXPECT_EQ(tabs->currentWidget()->objectName(), page) << "type " << without << " after " << value;
        }
    }
    // The other direction. The loop above ends on tabSplitlines with the type at -1, and this one
    // begins with tabCurvature, so every step is a real page change; selecting the page already
    // shown would signal nothing and write no type.
    for (const auto& [value, page] : pages) {
        tabs->setCurrentWidget(qt->findChild<QWidget*>(page));
        EXPECT_EQ(type->GetInt(), value) << page;
    }
}

// An angle is shown in degrees and stored in radians.
TEST_F(QtHighlightsDialogTest, AnAngleOfHalfARadianShowsInDegreesAndTypedDegreesAreStoredInRadians)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxSplitlinesAngle");
    ASSERT_NE(spin, nullptr);
    HevKrParUIValue* angle = Value(u"SplitlinesAngle");
    ASSERT_NE(angle, nullptr);
    ASSERT_EQ(angle->GetMagnitude(), 5) << "the splitline angle is an angle";
    angle->SetDouble(0.5);
    // 0.5 rad is 28.64789 degrees. The tolerance admits a value rounded to three decimals (28.648,
    // off by 0.0001) but not to two (28.65, off by 0.002).
    EXPECT_NEAR(spin->value(), 0.5 * 180.0 / M_PI, 5e-4);
    EXPECT_TRUE(spin->suffix().contains("deg")) << spin->suffix().toStdString();
    // The range arrives in degrees too.
    EXPECT_NEAR(spin->maximum(), angle->GetMaximum() * 180.0 / M_PI, 1e-3);
    // Types into the spin box's inner line edit as a user would: selecting everything makes the
    // digits replace the old text and its suffix, and Return commits the entry.
    auto* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "90");
    QTest::keyClick(edit, Qt::Key_Return);
    // 90 degrees must arrive as 1.5707963...; the tight tolerance shows that the stored radians
    // are not rounded to the displayed decimals.
    EXPECT_NEAR(angle->GetDouble(), M_PI / 2, 1e-12);
    EXPECT_NEAR(spin->value(), 90.0, 1e-9);
}

// One parameter, two widgets: either widget writes it and both follow.
TEST_F(QtHighlightsDialogTest, EachSpinBoxAndSliderPairFollowsItsOneParameter)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    // The first column is the parameter's name, the others are widget object names. findChild
    // matches these exactly, so they must be spelt as the dialog spells them.
    const std::vector<std::tuple<const char16_t*, const char*, const char*>> pairs = {
        {u"IntDensity", "spinBoxDesity", "sliderDesity"},
        {u"IntWidth", "spinBoxWidth", "sliderWidth"},
        {u"IntSharpness", "spinBoxSharpness", "sliderSharpness"},
        {u"IntMaterialMix", "spinBoxMaterialMix", "sliderMaterialMix"},
        {u"IntRainbowDensity", "spinBoxRainbowDensity", "sliderRainbowDensity"},
    };
    for (const auto& [name, spinName, sliderName] : pairs) {
        auto* spin = qt->findChild<ZorUiQt::ZorSpinBox*>(spinName);
        auto* slider = qt->findChild<ZorUiQt::ZorSlider*>(sliderName);
        ASSERT_NE(spin, nullptr);
        ASSERT_NE(slider, nullptr);
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        // Enabled first, so the pair is exercised whatever state the controller left the parameter
        // in.
        value->SetEnabled(true);
        // Both show the parameter's range and value from the start.
        EXPECT_EQ(slider->minimum(), spin->minimum()) << spinName;
        EXPECT_EQ(slider->maximum(), spin->maximum()) << spinName;
        EXPECT_EQ(spin->value(), value->GetInt()) << spinName;
        EXPECT_EQ(slider->value(), value->GetInt()) << sliderName;
        const int lo = slider->minimum();
        const int hi = slider->maximum();
        ASSERT_LT(lo, hi) << sliderName;
        // Two different values inside the range, so that the second write is a real change. For 0
        // to 100 they are 33 and 66; for 0 to 1 both thirds round down to 0, and the added 1 makes
        // b equal to 1, still within the maximum.
        const int a = lo + (hi - lo) / 3;
        const int b = lo + 2 * (hi - lo) / 3 + (a == lo + 2 * (hi - lo) / 3 ? 1 : 0);
        slider->setValue(a);
        EXPECT_EQ(value->GetInt(), a) << sliderName;
        EXPECT_EQ(spin->value(), a) << spinName;
        spin->setValue(b);
        EXPECT_EQ(value->GetInt(), b) << spinName;
        EXPECT_EQ(slider->value(), b) << sliderName;
    }
}

TEST_F(QtHighlightsDialogTest, TheTessellationToleranceShowsFourDecimals)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxTessellateSAG");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->decimals(), 4);
    HevKrParUIValue* sag = Value(u"TessellateSAG");
    ASSERT_NE(sag, nullptr);
    // Half a unit of the fourth decimal, the most that rounding for display can shift the value.
    EXPECT_NEAR(spin->value(), sag->GetDouble(), 5e-5);
    // A value with four significant decimals is shown whole.
    sag->SetDouble(0.0123);
    EXPECT_NEAR(spin->value(), 0.0123, 1e-12);
    const QString shown = spin->cleanText();
    // Accepts a point or a comma, since the decimal separator depends on the locale.
    EXPECT_TRUE(QRegularExpression("^0[.,]0123").match(shown).hasMatch()) << shown.toStdString();
}

// Named bindings give their widget the dialog's help topic and the
// parameter as anchor; the input check box and the page choice get none.
// The input group stays hidden when its values are made visible.
TEST_F(QtHighlightsDialogTest, HelpTopicsAndTheHiddenInputGroup)
{
    CmdDlgHighlights* qt = StartHighlights();
    ASSERT_NE(qt, nullptr);
    // The anchor is the parameter's name, not the widget's, so the spin box and slider of one
    // parameter share an anchor.
    for (const auto& [widget, anchor] : {std::pair<const char*, const char*>{"spinBoxDesity", "IntDensity"},
                                         {"sliderDesity", "IntDensity"},
                                         {"doubleSpinBoxTessellateSAG", "TessellateSAG"},
                                         {"checkButtonGrid", "Grid"},
                                         {"labelRadiusMaxValue", "RadiusMaxValue"}}) {
        // A cross-cast from the widget to its help interface; it gives null for a widget that does
        // not implement it.
        auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>(widget));
        ASSERT_NE(help, nullptr) << widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgHighlights") << widget;
        EXPECT_EQ(help->helpAnchor(), anchor) << widget;
    }
    EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>("checkButtonInputAll")), nullptr);
    EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>("shadingTabs")), nullptr);

    // Shown before the values are made visible, so that an unshown dialog cannot be the reason why
    // the check box is invisible below.
    qt->show();
    for (const char16_t* name : {u"Input", u"InputAll"}) {
        auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
        // The group need not hold these names; where one is absent there is nothing to switch on.
        if (value != nullptr) value->SetVisible(true);
    }
    auto* input = qt->findChild<QGroupBox*>("groupBoxInput");
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isHidden());
    // A child of a hidden group box stays invisible even if its own visibility is switched on.
    EXPECT_FALSE(qt->findChild<QCheckBox*>("checkButtonInputAll")->isVisible());
}

}  // namespace

// F1 on any bound widget opens the dialog's help page at that parameter.
TEST(QtHighlightsDialogTestHelp, EveryBoundNameHasAnAnchorInTheDialogsHelpPage)
{
    // Needs no running command: the binding table supplies the names, and a non-fatal check lets
    // one run list every name without an anchor.
    for (const QtDialogCommandTest::DialogBinding& row : CmdDlgBindings::HighlightsDialogTable().rows) {
        EXPECT_TRUE(QtDialogCommandTest::HelpPageHasAnchor("CmdDlgHighlights", row.name))
            << QString::fromUtf16(row.name).toStdString();
    }
}
