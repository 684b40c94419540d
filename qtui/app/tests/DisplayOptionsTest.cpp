// The display-options panel over the process-wide view controller: every
// switch of the controller is bound by name, edits reach the switches and
// changes made elsewhere reach every open panel, the symmetry pop-up stays
// open while the user works in it, and the mirror-plane box offers the
// controller's plane numbers.
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/document/rhinoSdk.h"
#include "qtui/app/OrvaneDisplayOptions.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

HevKrRefPtr<HevKrParUIValue> DisplayOptionsSwitch(const char16_t* name) {
    return HevKrViewController::GetInstance().GetParameterList()->GetUIValue(HevKrWString(name));
}

// Puts a switch back when the test ends: the controller outlives the test.
class DisplayOptionsSwitchRestore {
public:
    explicit DisplayOptionsSwitchRestore(const char16_t* name) : m_value(DisplayOptionsSwitch(name)) {
        m_int = m_value->GetKind() == HevKrParKindInt;
        m_old = m_int ? m_value->GetInt() : int(m_value->GetBool());
    }
    ~DisplayOptionsSwitchRestore() {
        m_value->SetEnabled(true);
        m_value->SetVisible(true);
        if (m_int) {
            m_value->SetInt(m_old);
        } else {
            m_value->SetBool(m_old != 0);
        }
    }

private:
    HevKrRefPtr<HevKrParUIValue> m_value;
    bool m_int = false;
    int m_old = 0;
};

class DisplayOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
};

TEST_F(DisplayOptionsTest, BindsEverySwitchOfTheViewControllerAndNothingElse) {
    OrvaneDisplayOptions panel;
    EXPECT_EQ(panel.metaObject()->className(), QStringLiteral("OrvaneDisplayOptions"));
    EXPECT_TRUE(ZorUiQt::unboundBindings(&panel).isEmpty()) << ZorUiQt::unboundBindings(&panel).join(", ").toStdString();

    QSet<QString> bound;
    for (const ParUiValueQtProxy* proxy : panel.findChildren<ParUiValueQtProxy*>()) {
        ASSERT_NE(proxy->parameter(), nullptr);
        const HevKrWString name = proxy->parameter()->GetName();
        // The proxy holds the controller's own value, not a copy.
        EXPECT_EQ(DisplayOptionsSwitch(std::u16string(name.GetData(), name.GetLength()).c_str()).Get(),
                  proxy->parameter());
        bound.insert(QString::fromStdU16String(std::u16string(name.GetData(), name.GetLength())));
    }
    // The controller's own list of switches, independent of the panel's.
    int count = 0;
    const HevKrViewController::Switch* switches = HevKrViewController::Switches(count);
    QSet<QString> expected;
    for (int i = 0; i < count; ++i) {
        expected.insert(QString::fromStdU16String(switches[i].name));
    }
    EXPECT_EQ(bound, expected);
}

TEST_F(DisplayOptionsTest, EditsReachTheSwitchesAndChangesElsewhereReachEveryPanel) {
    DisplayOptionsSwitchRestore grid(u"Grid");
    DisplayOptionsSwitchRestore connect(u"ConnectCheckerCont");
    DisplayOptionsSwitchRestore curves(u"CurvesCVs");
    OrvaneDisplayOptions first;
    OrvaneDisplayOptions second;
    const bool before = DisplayOptionsSwitch(u"Grid")->GetBool();
    EXPECT_EQ(first.form()->checkButtonGrid->isChecked(), before);

    first.form()->checkButtonGrid->click();
    EXPECT_EQ(DisplayOptionsSwitch(u"Grid")->GetBool(), !before);
    EXPECT_EQ(second.form()->checkButtonGrid->isChecked(), !before);

    // A tool-bar action toggles through the controller's UI command.
    HevKrRefPtr<HevKrUiCommand> toggle = HevKrUiCommandList::GetInstance().FindCommand("ViewController/Grid");
    ASSERT_TRUE(toggle);
    toggle->Execute();
    EXPECT_EQ(first.form()->checkButtonGrid->isChecked(), before);
    EXPECT_EQ(second.form()->checkButtonGrid->isChecked(), before);

    // The choice box stores the item's value, not its row.
    ZorUiQt::ZorComboBoxInt* cc = first.form()->comboBoxConnectChecker;
    ASSERT_EQ(cc->count(), 4);
    cc->setCurrentIndex(cc->findText(QStringLiteral("G2")));
    EXPECT_EQ(DisplayOptionsSwitch(u"ConnectCheckerCont")->GetInt(), 2);
    EXPECT_EQ(second.form()->comboBoxConnectChecker->currentText(), QStringLiteral("G2"));

    // A switch the controller disables or hides does so in the panel.
    first.show();
    DisplayOptionsSwitch(u"CurvesCVs")->SetEnabled(false);
    EXPECT_FALSE(first.form()->checkButtonCurvesCVs->isEnabled());
    DisplayOptionsSwitch(u"CurvesCVs")->SetVisible(false);
    EXPECT_FALSE(first.form()->checkButtonCurvesCVs->isVisible());
    DisplayOptionsSwitch(u"CurvesCVs")->SetVisible(true);
    DisplayOptionsSwitch(u"CurvesCVs")->SetEnabled(true);
    EXPECT_TRUE(first.form()->checkButtonCurvesCVs->isEnabled());
    EXPECT_TRUE(first.form()->checkButtonCurvesCVs->isVisible());
}

TEST_F(DisplayOptionsTest, SymmetryPopupStaysOpenOnClicksInsideIt) {
    DisplayOptionsSwitchRestore mode(u"SymmetryMode");
    DisplayOptionsSwitchRestore plane(u"SymmetryPlaneType");
    OrvaneDisplayOptions panel;
    panel.show();
    ZorUiQt::ZorPopupButton* button = panel.form()->popupButtonSymmetryOptions;
    EXPECT_EQ(button->text(), QStringLiteral("O"));
    // It shows its icon, not the text: something is drawn at the button's size.
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    ASSERT_FALSE(button->icon().isNull());
    const QImage drawn = button->icon().pixmap(button->iconSize()).toImage();
    ASSERT_FALSE(drawn.isNull());
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            inked += qAlpha(drawn.pixel(x, y)) > 0;
        }
    }
    EXPECT_GT(inked, drawn.width() * drawn.height() / 10);
    EXPECT_LT(inked, drawn.width() * drawn.height());
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().value(0));
    ASSERT_NE(action, nullptr);
    QWidget* content = action->defaultWidget();
    ASSERT_NE(qobject_cast<ZorUiQt::NotCloseWidgetAction*>(content), nullptr);
    const Ui::OrvaneSymmetryOptions* form = panel.symmetryForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->checkButtonBoth->parentWidget(), content);

    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    const int modeBefore = DisplayOptionsSwitch(u"SymmetryMode")->GetInt() & 1;
    QTest::mouseClick(form->checkButtonBoth, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(DisplayOptionsSwitch(u"SymmetryMode")->GetInt(), modeBefore ^ 1);

    QTest::mouseClick(form->planeComboBox, Qt::LeftButton);
    if (QWidget* list = QApplication::activePopupWidget(); list != nullptr && list != menu) {
        list->close();
    }
    EXPECT_TRUE(menu->isVisible());

    // The panel's empty margin: the release would otherwise reach the menu.
    const QPoint margin(content->width() - 1, content->height() - 1);
    ASSERT_EQ(content->childAt(margin), nullptr);
    QTest::mouseMove(content, margin);
    QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, margin);
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    // The same click on a plain panel of the same size closes its menu: the
    // click above did reach the menu.
    QMenu plainMenu;
    auto* plainAction = new QWidgetAction(&plainMenu);
    auto* plain = new QWidget;
    plain->setMinimumSize(content->size());
    plainAction->setDefaultWidget(plain);
    plainMenu.addAction(plainAction);
    plainMenu.popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainMenu));
    const QPoint plainMargin(plain->width() - 1, plain->height() - 1);
    QTest::mouseMove(plain, plainMargin);
    QTest::mouseClick(plain, Qt::LeftButton, Qt::NoModifier, plainMargin);
    EXPECT_FALSE(plainMenu.isVisible());
}

TEST_F(DisplayOptionsTest, PlaneBoxOffersTheControllerPlaneNumbers) {
    DisplayOptionsSwitchRestore plane(u"SymmetryPlaneType");
    OrvaneDisplayOptions panel;
    ZorUiQt::ZorComboBoxInt* box = panel.symmetryForm()->planeComboBox;
    ASSERT_EQ(box->count(), 3);
    const QStringList texts{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(box->itemText(row), texts[row]);
        EXPECT_EQ(box->itemData(row).toInt(), row + 1);
    }
    box->setCurrentIndex(box->findText(QStringLiteral("Y")));
    EXPECT_EQ(DisplayOptionsSwitch(u"SymmetryPlaneType")->GetInt(), 2);
    DisplayOptionsSwitch(u"SymmetryPlaneType")->SetInt(3);
    EXPECT_EQ(box->currentText(), QStringLiteral("Z"));
    DisplayOptionsSwitch(u"SymmetryPlaneType")->SetInt(1);
    EXPECT_EQ(box->currentText(), QStringLiteral("X"));
}

}  // namespace

namespace display_options_light {

// The check button "Light" switches the view's light tool: with the display
// options enabled and a shaded view it shows and hides the tool.
TEST_F(DisplayOptionsTest, TheLightButtonShowsAndHidesTheViewsLightTool) {
    DisplayOptionsSwitchRestore light(u"LightTool");
    zh::App::NewDocument();
    HevKrViewController& controller = HevKrViewController::GetInstance();
    HevKrViewControllerImpl* impl = controller.GetImpl();
    ASSERT_NE(impl, nullptr);
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableDisplayOptions"));
    ASSERT_TRUE(option);
    option->SetBool(true);
    HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
    RhinoApp().ActiveView()->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetShadedModeId());
    impl->OnDisplayModeChanged(std::string());
    controller.CreateLightTool();
    HevKrUI3DLightTool* tool = impl->GetLightTool();
    ASSERT_NE(tool, nullptr);
    DisplayOptionsSwitch(u"LightTool")->SetBool(true);
    impl->ApplySwitches(true);
    ASSERT_TRUE(tool->IsVisible());

    OrvaneDisplayOptions panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCheckBox* button = panel.form()->checkButtonLight;
    // On the indicator: a check box takes clicks on its box and its text.
    const QPoint onBox(button->height() / 2, button->height() / 2);
    ASSERT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, onBox);
    EXPECT_FALSE(DisplayOptionsSwitch(u"LightTool")->GetBool());
    EXPECT_FALSE(tool->IsVisible());
    EXPECT_FALSE(tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->IsShown());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, onBox);
    EXPECT_TRUE(DisplayOptionsSwitch(u"LightTool")->GetBool());
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_TRUE(tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->IsShown());
    // Not allowed any more: hidden whatever the button says.
    option->SetBool(false);
    EXPECT_FALSE(tool->IsVisible());
}

}  // namespace display_options_light
