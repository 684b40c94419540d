// The bindings the command dialogs' forms add to the kit's: a collapsible
// group on a boolean, a label on a text, a colour button on a red, green,
// blue vector, a check button on the lowest bit of an integer, and a number
// label with its own proxy. Each is checked in both directions on a real
// parameter, and against a missing parameter.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrParUIValue.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

QApplication& FormBindingsApp()
{
    static int argc = 1;
    static char name[] = "qtui_widgets_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

HevKrRefPtr<HevKrParUIValue> FormBindingsValue(const char16_t* name, int kind)
{
    return HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
}

// The header check box of the group inside the container.
QCheckBox* FormBindingsHeader(ZorUiQt::ZorExtendContainer& container)
{
    return container.findChild<QCheckBox*>();
}

TEST(FormBindings, AnExtendContainersHeaderIsItsBooleanAndTurnsIntoACheckBox)
{
    FormBindingsApp();
    QWidget dialog;
    dialog.setObjectName("CmdDlgFormTest");
    auto* plain = new ZorUiQt::ZorExtendContainer(&dialog);
    new QHBoxLayout(plain);
    auto* arrow = new ZorUiQt::ZorExtendContainer(&dialog);
    new QHBoxLayout(arrow);
    arrow->setExtendMode(ZorUiQt::ZorExtendContainer::FixedArrowMode);
    auto open = FormBindingsValue(u"GroupOpen", HevKrParKindBool);
    auto arrowOpen = FormBindingsValue(u"ArrowOpen", HevKrParKindBool);
    open->SetBool(false);
    arrowOpen->SetBool(true);
    ZorUiQt::bindExtendContainer(open.Get(), &dialog, plain);
    ZorUiQt::bindExtendContainer(arrowOpen.Get(), &dialog, arrow);
    // A container in its first mode shows a check box; a fixed arrow stays.
    EXPECT_EQ(plain->extendMode(), ZorUiQt::ZorExtendContainer::CheckMode);
    EXPECT_EQ(arrow->extendMode(), ZorUiQt::ZorExtendContainer::FixedArrowMode);
    ASSERT_NE(FormBindingsHeader(*plain), nullptr);
    EXPECT_FALSE(FormBindingsHeader(*plain)->isChecked()) << "the stored value shows at once";
    EXPECT_TRUE(FormBindingsHeader(*arrow)->isChecked());
    FormBindingsHeader(*plain)->click();
    EXPECT_TRUE(open->GetBool());
    FormBindingsHeader(*plain)->click();
    EXPECT_FALSE(open->GetBool());
    open->SetBool(true);
    EXPECT_TRUE(FormBindingsHeader(*plain)->isChecked());
    EXPECT_EQ(plain->helpAnchor(), "GroupOpen");
}

TEST(FormBindings, ATextLabelShowsTheTextAsItStands)
{
    FormBindingsApp();
    QWidget dialog;
    auto* label = new ZorUiQt::ZorLabel(&dialog);
    auto text = FormBindingsValue(u"Caption", HevKrParKindWString);
    text->SetWString(HevKrWString(u"Radius"));
    ZorUiQt::bindTextLabel(new ParUiValueQtProxy(text.Get(), &dialog), label);
    EXPECT_EQ(label->text(), "Radius");
    // No number formatting: a numeric text is not rounded or given a unit.
    text->SetWString(HevKrWString(u"3.14159265"));
    EXPECT_EQ(label->text(), "3.14159265");
    text->SetVisible(false);
    dialog.show();
    text->SetVisible(true);
    EXPECT_TRUE(label->isVisible());
    text->SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
}

TEST(FormBindings, AColourButtonCarriesRedGreenBlueBothWays)
{
    FormBindingsApp();
    QWidget dialog;
    auto* button = new ZorUiQt::ZorColorChooserButton(&dialog);
    auto colour = FormBindingsValue(u"Colour", HevKrParKindInts);
    colour->SetInts({10, 200, 30});
    ZorUiQt::bindColorChooser(colour.Get(), &dialog, button);
    EXPECT_EQ(button->color(), QColor(10, 200, 30));
    colour->SetInts({255, 0, 128});
    EXPECT_EQ(button->color(), QColor(255, 0, 128));
    // A vector of another length is no colour: the button keeps its own.
    colour->SetInts({1, 2});
    EXPECT_EQ(button->color(), QColor(255, 0, 128));
    // A colour chosen in the button's dialog is written as its components.
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "setColor", Q_ARG(QColor, QColor(7, 8, 9))));
    EXPECT_EQ(colour->GetInts(), (std::vector<std::int32_t>{7, 8, 9}));
}

TEST(FormBindings, ACheckButtonValueShowsAndWritesTheLowestBit)
{
    FormBindingsApp();
    QWidget dialog;
    auto* button = new ZorUiQt::ZorCheckButton(&dialog);
    auto mode = FormBindingsValue(u"Mode", HevKrParKindInt);
    mode->SetInt(6);
    ZorUiQt::bindCheckButtonValue(mode.Get(), &dialog, button);
    EXPECT_FALSE(button->isChecked()) << "6 has no lowest bit";
    for (const auto& [value, checked] : {std::pair<int, bool>{1, true}, {2, false}, {3, true}, {0, false}}) {
        mode->SetInt(value);
        EXPECT_EQ(button->isChecked(), checked) << value;
    }
    mode->SetInt(2);
    button->click();
    EXPECT_EQ(mode->GetInt(), 3) << "the other bits stay";
    button->click();
    EXPECT_EQ(mode->GetInt(), 2);
}

TEST(FormBindings, AMissingParameterLeavesTheWidgetsAsTheFormMadeThem)
{
    FormBindingsApp();
    QWidget dialog;
    auto* container = new ZorUiQt::ZorExtendContainer(&dialog);
    auto* colour = new ZorUiQt::ZorColorChooserButton(&dialog);
    auto* check = new ZorUiQt::ZorCheckButton(&dialog);
    auto* number = new ZorUiQt::ZorLabel(&dialog);
    number->setText("form");
    ZorUiQt::bindExtendContainer(nullptr, &dialog, container);
    ZorUiQt::bindColorChooser(nullptr, &dialog, colour);
    ZorUiQt::bindCheckButtonValue(nullptr, &dialog, check);
    ParUiValueQtProxy* proxy = ZorUiQt::bindValueLabel(nullptr, &dialog, number);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->parameter(), nullptr);
    EXPECT_EQ(number->text(), "form");
    check->click();
    EXPECT_TRUE(check->isChecked()) << "the widget still works, its edits go nowhere";
}

}  // namespace
