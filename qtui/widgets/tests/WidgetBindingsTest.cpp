/*
 * Drives widgets bound to parameters with simulated clicks, keys and drops, and checks the binding
 * in both directions. A Bench holds a dialog, a parameter group with one value and two event
 * counters; the row builders return tables of callbacks, and RunRow plays a row on a fresh Bench:
 * prepare, bind, show, edit, check the store, change the parameter, check the widget. The counters
 * tell a change of the value from an update sent on the group, so a user's edit must raise both
 * once and a change made in code just the first. The later tests build their own Bench for what
 * does not fit a row: labels, toggling clicks, ranges, help, missing parameters and parameters
 * that die before their widgets.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorCommandDropFrame.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Counts the events a publisher sends for one event prototype. It looks at neither event nor
// sender, so one type serves for value changes and group updates alike; what a counter means
// depends on the Listen call made for it.
class WidgetBindingsCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(BindingTestCounter, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
        // The publisher calls back into this object, so a counter has to stay at the same address
        // while it is subscribed. Bench keeps its counters as members for that reason.
        publisher->AddListener(this, prototype, &WidgetBindingsCounter::OnAny, 0);
    }
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// The arc tangent of 1 is a quarter of pi, which gives pi in double precision without relying on a
// platform macro.
const double kWidgetBindingsPi = 4.0 * std::atan(1.0);

// A dialog window with its parameter group of one value.
struct Bench {
    // Members are destroyed in reverse order, so the counters go first, then the references to
    // value and group, and the dialog with its widgets last. Proxies parented to the dialog can
    // therefore still exist when the Bench lets go of its parameter.
    QWidget dialog;
    QVBoxLayout* layout;
    HevKrRefPtr<HevKrParUI> group;
    HevKrRefPtr<HevKrParUIValue> value;
    WidgetBindingsCounter changes;
    WidgetBindingsCounter updates;

    // Builds the group around a single value of the given kind. The name matters beyond lookup:
    // the help tests expect it back as a widget's help anchor.
    Bench(int kind, const char16_t* name)
    {
        // The help tests expect this object name back as the help topic of a bound widget, so
        // changing it breaks them.
        dialog.setObjectName("CmdDlgBindingTest");
        layout = new QVBoxLayout(&dialog);
        const HevKrWString groupName(u"BindingTest");
        group = HevKrMakeRef<HevKrParUI>(groupName.GetData(), groupName.GetLength());
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        group->AddParameter(value);
        // The group is locked after its parameter has been added, and before the counters
        // subscribe, so nothing that happens while it is built is counted.
        group->Lock();
        changes.Listen(value.Get(), HevKrEventParUIValue::ValueChanged());
        // This one listens on the group, not on the value. That is how a test sees whether an edit
        // was announced as coming from the user interface.
        updates.Listen(group.Get(), HevKrParUIUpdateDepFromUI());
    }
    // Returns the pointer with its own type, so a row can create, add and go on configuring a
    // widget in one expression. The layout sits on the dialog, so the added widget becomes the
    // dialog's child and is deleted with it; callers must not delete it.
    template <class WidgetBindingsW>
    WidgetBindingsW* add(WidgetBindingsW* w)
    {
        layout->addWidget(w);
        return w;
    }
    // The assertion returns from this function alone. A caller goes on after a failed wait, with
    // the failure already recorded.
    void show()
    {
        dialog.resize(500, 400);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Call this right before the step to be measured, since preparing and binding can raise events
    // of their own.
    void reset() { changes.count = updates.count = 0; }
};

// The click lands in the middle of the widget, so the widget must already have its final size. For
// check and radio buttons use ClickIndicator instead.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// Types one character as a key event carrying its text (QTest's own typing
// takes ASCII only).
void TypeChar(QWidget* w, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the whole content as a user would: Ctrl+A selects the old text, the first character
// overwrites it, and Return commits. Return is what makes a line edit emit editingFinished and a
// spin box without keyboard tracking take its new value, so the typing counts as one edit.
void WidgetBindingsTypeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text) TypeChar(w, c);
    QTest::keyClick(w, Qt::Key_Return);
}

// A check or radio button fires where its indicator is, at the left.
void ClickIndicator(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2)); }

// QString and the wide string both hold UTF-16 code units, so the data is handed over as it is,
// with its length in units and no conversion.
HevKrWString WidgetBindingsW(const QString& s) { return HevKrWString(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

// The two overloads let a test compare either string type as a QString. This one reads UTF-16, the
// next one decodes UTF-8, and both pass the length along instead of searching for a terminator.
QString Q(const HevKrWString& s) { return QString::fromUtf16(s.GetData(), s.GetLength()); }

QString Q(const HevKrString& s) { return QString::fromUtf8(s.GetData(), s.GetLength()); }

// One row of the binding table: how the value starts, how the widget is
// made and bound, a user's edit and what it must store, a change of the
// parameter and what the widget must show after it.
struct Row {
    // Shown by SCOPED_TRACE with each failure, which is the only way to tell which row of a table
    // failed.
    const char* name;
    int kind;
    // May be empty, in which case the value keeps the state it was created with. The other
    // callbacks are called without a check, and an empty std::function throws when called.
    std::function<void(HevKrParUIValue&)> prepare;
    // Returns the widget that edit and shows receive and whose enabled and visible state RunRow
    // checks. It need not be the object that was bound: the action row returns a button that
    // displays the action.
    std::function<QWidget*(Bench&)> bind;
    std::function<void(QWidget*)> edit;
    std::function<void(HevKrParUIValue&)> stored;
    std::function<void(HevKrParUIValue&)> change;
    std::function<void(QWidget*)> shows;
};

// Commands for the drop frame's row.
void RegisterCommands()
{
    // StringRows runs once for each string kind and calls this each time, so the flag keeps the
    // two commands from being added twice in one process.
    static bool done = false;
    if (done) return;
    done = true;
    HevKrUiCommandList::GetInstance().AddCommand("bindTest/first", HevKrMakeRef<HevKrUiCommand>("First"));
    HevKrUiCommandList::GetInstance().AddCommand("bindTest/second", HevKrMakeRef<HevKrUiCommand>("Second"));
}

// Plays one row from start to end on its own Bench, so a row that fails leaves nothing behind for
// the next.
void RunRow(const Row& row)
{
    SCOPED_TRACE(row.name);
    Bench b(row.kind, u"Value");
    // The value gets its range and start before the widget is bound, because binding copies them
    // to the widget and several rows check that inside their bind step.
    if (row.prepare) row.prepare(*b.value);
    QWidget* widget = row.bind(b);
    // Ends this row if there is no widget, as every step below uses the pointer.
    ASSERT_NE(widget, nullptr);
    // Showing comes before the edit: a hidden widget reports itself as not visible, and focus and
    // mouse positions need a window that is laid out.
    b.show();
    EXPECT_TRUE(widget->isVisible());

    b.reset();
    row.edit(widget);
    row.stored(*b.value);
    // Exactly one of each. A widget that reports its edit twice, or a proxy whose answer to the
    // widget is stored again, would push a count to two.
    EXPECT_EQ(b.changes.count, 1);
    EXPECT_EQ(b.updates.count, 1);

    // A change of the parameter reaches the widget and is not echoed.
    b.reset();
    row.change(*b.value);
    row.shows(widget);
    EXPECT_EQ(b.changes.count, 1);
    // Zero here is the test against echoes. Setting the widget from the parameter can make the
    // widget emit its own change signal, and that must not come back as an edit by the user.
    EXPECT_EQ(b.updates.count, 0);

    // Enabled and visible follow the parameter.
    b.value->SetEnabled(false);
    // The same widget is switched off and on again, so a state that sticks after the first change
    // is noticed as well.
    EXPECT_FALSE(widget->isEnabled());
    b.value->SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled());
    b.value->SetVisible(false);
    EXPECT_FALSE(widget->isVisible());
    b.value->SetVisible(true);
    EXPECT_TRUE(widget->isVisible());
    // The dialog lists bindings that have no parameter. This row's parameter is still alive, so
    // the list has to be empty.
    EXPECT_TRUE(ZorUiQt::unboundBindings(&b.dialog).isEmpty());
}

template <class WidgetBindingsW>
WidgetBindingsW* Named(WidgetBindingsW* w)
{
    w->setObjectName("valueWidget");
    return w;
}

// Rows for a boolean value. Most start at false, are switched to true by the user and back to
// false by the parameter; the extend container goes the other way round.
std::vector<Row> BoolRows()
{
    auto isTrue = [](HevKrParUIValue& p) { EXPECT_TRUE(p.GetBool()); };
    auto setFalse = [](HevKrParUIValue& p) { p.SetBool(false); };
    // The cast is valid for check boxes, tool buttons and push buttons alike. Group box, container
    // and icon are not handled by it and bring their own check.
    auto unchecked = [](QWidget* w) { EXPECT_FALSE(static_cast<QAbstractButton*>(w)->isChecked()); };
    // A boolean starts true: the rows start from false.
    auto startFalse = [](HevKrParUIValue& p) { p.SetBool(false); };
    return {
        {"kit check button", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorCheckButton("Check"));
             ZorUiQt::bindCheckButton(b.value.Get(), &b.dialog, w);
             return w;
         },
         ClickIndicator, isTrue, setFalse, unchecked},
        {"plain check box", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* w = b.add(new QCheckBox("Plain"));
             ZorUiQt::bindPlainCheckBox(b.value.Get(), &b.dialog, w);
             return w;
         },
         ClickIndicator, isTrue, setFalse, unchecked},
        {"tool-button switch", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorToolButton);
             w->setText("Switch");
             ZorUiQt::bindToolButtonToggle(b.value.Get(), &b.dialog, w);
             // The row never calls setCheckable, so this shows that the binding itself turned the
             // button into a switch.
             EXPECT_TRUE(w->isCheckable());
             return w;
         },
         Click, isTrue, setFalse, unchecked},
        {"checkable group box", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* w = b.add(new QGroupBox("Group"));
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &QGroupBox::toggled, p, qOverload<bool>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<bool>(&ParUiValueQtProxy::valueChanged), w, &QGroupBox::setChecked);
             p->connectWidgetState(w);
             // A group box ignores setChecked until it is checkable, and it becomes checkable in
             // the checked state. updateWidget therefore has to come after this line, or the
             // stored false would be lost on the way to the widget.
             w->setCheckable(true);
             p->updateWidget();
             EXPECT_FALSE(w->isChecked());
             return w;
         },
         [](QWidget* w) {
             // A checkable group box toggles on the space key when it has the focus, which avoids
             // guessing where the style draws its indicator.
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Space);
         },
         isTrue, setFalse, [](QWidget* w) { EXPECT_FALSE(static_cast<QGroupBox*>(w)->isChecked()); }},
        {"extend container", HevKrParKindBool, [](HevKrParUIValue& p) { p.SetBool(true); },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorExtendContainer);
             auto* inner = new QVBoxLayout(w);
             inner->addWidget(new QLineEdit);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorExtendContainer::toggled, p, qOverload<bool>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<bool>(&ParUiValueQtProxy::valueChanged), w, &ZorUiQt::ZorExtendContainer::setChecked);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             // The check mode is switched on before updateWidget, so the value is delivered to a
             // container that already has its header check box.
             w->switchToCheckMode();
             p->updateWidget();
             return w;
         },
         [](QWidget* w) { ClickIndicator(static_cast<ZorUiQt::ZorExtendContainer*>(w)->headerCheckBox()); },
         [](HevKrParUIValue& p) { EXPECT_FALSE(p.GetBool()); }, [](HevKrParUIValue& p) { p.SetBool(true); },
         [](QWidget* w) {
             auto* c = static_cast<ZorUiQt::ZorExtendContainer*>(w);
             // After the parameter returns to true, both the reported state and the real
             // visibility of the content are checked, as one could change without the other.
             EXPECT_TRUE(c->extended());
             EXPECT_TRUE(c->contentWidget()->isVisible());
         }},
        {"toggle icon", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorToggleIcon);
             w->setMinimumSize(20, 20);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorToggleIcon::valueChanged, p, qOverload<bool>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<bool>(&ParUiValueQtProxy::valueChanged), w, &ZorUiQt::ZorToggleIcon::setValue);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             p->updateWidget();
             return w;
         },
         Click, isTrue, setFalse, [](QWidget* w) { EXPECT_FALSE(static_cast<ZorUiQt::ZorToggleIcon*>(w)->state()); }},
        {"checkable action", HevKrParKindBool, startFalse,
         [](Bench& b) {
             auto* action = new QAction("Act", &b.dialog);
             action->setCheckable(true);
             // The proxy is tied to the action and knows nothing of the button below. A click, a
             // new value and the enabled and visible states all pass through the action between
             // button and parameter.
             ZorUiQt::bindCheckableAction(new ParUiValueQtProxy(b.value.Get(), &b.dialog), action);
             // A kit push button shows the action and follows its state.
             auto* w = b.add(new ZorUiQt::ZorPushButton);
             w->bindAction(action);
             return w;
         },
         Click, isTrue, setFalse, unchecked},
    };
}

// Rows for an integer value. Where a widget has items or pages, several rows use values that
// differ from the positions, so storing an index by mistake would fail.
std::vector<Row> IntRows()
{
    // The value starts at 1 within 0 to 10, which leaves room for the edits in both rows that use
    // it: 7 typed into the spin box, and one step to 2 on the slider.
    auto range = [](HevKrParUIValue& p) {
        p.SetMinMax(0, 10, 1);
        p.SetInt(1);
    };
    // Makes a check for a given number. The number is captured by copy, since the returned lambda
    // is called long after this one has returned.
    auto is = [](int v) { return [v](HevKrParUIValue& p) { EXPECT_EQ(p.GetInt(), v); }; };
    auto set = [](int v) { return [v](HevKrParUIValue& p) { p.SetInt(v); }; };
    return {
        {"spin box", HevKrParKindInt, range,
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorSpinBox);
             // With tracking on, a spin box reports a change at each typed character: 12.5 would
             // send 1 and 12 on the way. Off, it waits for Return or loss of focus, and the row
             // sees one edit.
             w->setKeyboardTracking(false);
             ZorUiQt::bindSpinBox(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             return w;
         },
         [](QWidget* w) { WidgetBindingsTypeInto(w, "7"); }, is(7), set(4),
         [](QWidget* w) { EXPECT_EQ(static_cast<QSpinBox*>(w)->value(), 4); }},
        {"slider", HevKrParKindInt, range,
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorSlider);
             ZorUiQt::bindSlider(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             // A Qt slider starts with a maximum of 99, so 10 shows that the parameter's range
             // arrived during binding.
             EXPECT_EQ(w->maximum(), 10);
             return w;
         },
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Right);
         },
         is(2), set(9), [](QWidget* w) { EXPECT_EQ(static_cast<QSlider*>(w)->value(), 9); }},
        {"int combo box", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(10); },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorComboBoxInt);
             // The values 10, 20 and 30 sit at the indexes 0, 1 and 2. Key down moves from index 0
             // to index 1, and the stored number must be 20.
             w->addValueItem(10, "ten");
             w->addValueItem(20, "twenty");
             w->addValueItem(30, "thirty");
             ZorUiQt::bindComboBoxInt(b.value.Get(), &b.dialog, w);
             return w;
         },
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Down);
         },
         is(20), set(30), [](QWidget* w) { EXPECT_EQ(static_cast<QComboBox*>(w)->currentText(), "thirty"); }},
        {"radio buttons by value", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(1); },
         [](Bench& b) {
             auto* one = b.add(new ZorUiQt::ZorRadioButton);
             one->setOwnValue(1);
             auto* two = b.add(new ZorUiQt::ZorRadioButton);
             two->setOwnValue(2);
             two->setText("two");
             // Both buttons share one proxy. Whatever the first button does when the second is
             // clicked must not be stored as well, or RunRow would count more than one change.
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             ZorUiQt::bindRadioButton(p, one);
             ZorUiQt::bindRadioButton(p, two);
             EXPECT_TRUE(one->isChecked());
             return two;
         },
         ClickIndicator, is(2), set(1), [](QWidget* w) { EXPECT_FALSE(static_cast<QAbstractButton*>(w)->isChecked()); }},
        {"tool buttons by value", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(1); },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorToolButton);
             // The button stands for the value 3. The start value 1 and the later 0 belong to no
             // button here, so after the change to 0 it simply has to be unchecked.
             w->setRadioValue(3, true);
             w->setText("three");
             ZorUiQt::bindToolButtonValue(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             return w;
         },
         Click, is(3), set(0), [](QWidget* w) { EXPECT_FALSE(static_cast<QAbstractButton*>(w)->isChecked()); }},
        {"continuity buttons", HevKrParKindInt,
         [](HevKrParUIValue& p) {
             p.SetMinMax(0, 3, 1);
             p.SetInt(0);
         },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorContinuityButtons);
             ZorUiQt::bindContinuityButtons(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             return w;
         },
         [](QWidget* w) { Click(static_cast<ZorUiQt::ZorContinuityButtons*>(w)->button(2)); }, is(2), set(1),
         [](QWidget* w) { EXPECT_EQ(static_cast<ZorUiQt::ZorContinuityButtons*>(w)->value(), 1); }},
        {"check button on bit 0", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(6); },
         [](Bench& b) {
             // The button works on the lowest bit alone. From 6, binary 110, a click stores 7,
             // binary 111, with the upper bits kept; setting 6 again clears the bit and unchecks
             // the button.
             auto* w = b.add(new ZorUiQt::ZorCheckButton("Bit"));
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorCheckButton::valueChanged, p, qOverload<int>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<int>(&ParUiValueQtProxy::valueChanged), w, &ZorUiQt::ZorCheckButton::setValue);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             p->updateWidget();
             return w;
         },
         ClickIndicator, is(7), set(6), [](QWidget* w) { EXPECT_FALSE(static_cast<QAbstractButton*>(w)->isChecked()); }},
        {"switch button", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(0); },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorSwitchButton);
             // The actions are added in the order of their values, so index and value agree. One
             // click on the button moves from 0 to the next action and stores 1; setting 2 then
             // makes index 2 active.
             w->addSwitchAction(QIcon(), "zero", 0);
             w->addSwitchAction(QIcon(), "one", 1);
             w->addSwitchAction(QIcon(), "two", 2);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorSwitchButton::valueChanged, p, qOverload<int>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<int>(&ParUiValueQtProxy::valueChanged), w, &ZorUiQt::ZorSwitchButton::setValue);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             p->updateWidget();
             return w;
         },
         Click, is(1), set(2), [](QWidget* w) { EXPECT_EQ(static_cast<ZorUiQt::ZorSwitchButton*>(w)->activeIndex(), 2u); }},
        {"tab widget", HevKrParKindInt, [](HevKrParUIValue& p) { p.SetInt(5); },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorTabWidget);
             auto* five = new QWidget;
             auto* six = new QWidget;
             w->addTab(five, "five");
             w->addTab(six, "six");
             // The pages get the values 5 and 6 at the indexes 0 and 1, all before the proxy is
             // connected. Building the tabs can thus not write to the parameter, and updateWidget
             // finds the page for 5.
             w->setPageValue(five, 5);
             w->setPageValue(six, 6);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorTabWidget::valueChanged, p, qOverload<int>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<int>(&ParUiValueQtProxy::valueChanged), w, &ZorUiQt::ZorTabWidget::setValue);
             p->connectWidgetState(w);
             p->updateWidget();
             return w;
         },
         [](QWidget* w) {
             QTabBar* bar = static_cast<QTabWidget*>(w)->tabBar();
             // The click is aimed at the tab bar, which is a child widget, at the rectangle of the
             // second tab; the stored value must be that page's 6.
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
         },
         is(6), set(5), [](QWidget* w) { EXPECT_EQ(static_cast<ZorUiQt::ZorTabWidget*>(w)->value(), 5); }},
    };
}

// Rows for a floating-point value whose magnitude decides the unit shown. In the first the widget
// shows degrees while the parameter stays in radians; in the second both hold the same number.
std::vector<Row> NumberRows()
{
    return {
        {"angle spin box", HevKrParKindDouble,
         [](HevKrParUIValue& p) {
             p.SetMagnitude(5);
             p.SetMinMax(0.0, kWidgetBindingsPi, 0.1);
             p.SetDouble(0.5);
         },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorDoubleSpinBox);
             // The box rounds its value to its decimals, so they are set before binding. With two
             // decimals, 0.5 radians would arrive as 28.65 and miss the expected
             // 28.64788975654116.
             w->setDecimals(14);
             w->setKeyboardTracking(false);
             ZorUiQt::bindDoubleSpinBox(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             EXPECT_NEAR(w->value(), 28.64788975654116, 1e-12);
             // Range and step are converted like the value: the upper bound pi becomes 180, and
             // the step of 0.1 about 5.73 degrees.
             EXPECT_NEAR(w->maximum(), 180.0, 1e-12);
             EXPECT_NEAR(w->singleStep(), 0.1 * 180.0 / kWidgetBindingsPi, 1e-12);
             EXPECT_TRUE(w->suffix().contains("deg"));
             return w;
         },
         [](QWidget* w) { WidgetBindingsTypeInto(w, "90"); },
         [](HevKrParUIValue& p) { EXPECT_NEAR(p.GetDouble(), 1.5707963267948966, 1e-15); },
         [](HevKrParUIValue& p) { p.SetDouble(kWidgetBindingsPi / 4); },
         [](QWidget* w) { EXPECT_NEAR(static_cast<QDoubleSpinBox*>(w)->value(), 45.0, 1e-12); }},
        {"length spin box", HevKrParKindDouble,
         [](HevKrParUIValue& p) {
             p.SetMagnitude(4);
             p.SetMinMax(0.0, 100.0, 0.5);
             p.SetDouble(2.0);
         },
         [](Bench& b) {
             auto* w = b.add(new ZorUiQt::ZorDoubleSpinBox);
             w->setDecimals(3);
             w->setKeyboardTracking(false);
             ZorUiQt::bindDoubleSpinBox(new ParUiValueQtProxy(b.value.Get(), &b.dialog), w);
             EXPECT_EQ(w->suffix(), QStringLiteral(" mm"));
             return w;
         },
         [](QWidget* w) { WidgetBindingsTypeInto(w, "12.5"); }, [](HevKrParUIValue& p) { EXPECT_DOUBLE_EQ(p.GetDouble(), 12.5); },
         [](HevKrParUIValue& p) { p.SetDouble(3.25); },
         [](QWidget* w) {
             EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox*>(w)->value(), 3.25);
             EXPECT_TRUE(static_cast<QDoubleSpinBox*>(w)->text().endsWith(" mm"));
         }},
    };
}

// Strings: wide (kind 4) and UTF-8 (kind 40), with a character beyond ASCII.
std::vector<Row> StringRows(int kind)
{
    // Makes the check for the stored text. It compares through the accessor that belongs to the
    // kind, and both captures are copies because the row outlives this function.
    auto stored = [kind](const QString& text) {
        return [kind, text](HevKrParUIValue& p) {
            EXPECT_EQ(kind == HevKrParKindWString ? Q(p.GetWString()) : Q(p.GetString()), text);
        };
    };
    auto set = [kind](const QString& text) {
        return [kind, text](HevKrParUIValue& p) {
            if (kind == HevKrParKindWString) {
                p.SetWString(WidgetBindingsW(text));
            } else {
                // The length has to be taken from the encoded bytes, not from the text: Höhe has
                // four characters but five bytes in UTF-8.
                const QByteArray utf8 = text.toUtf8();
                p.SetString(HevKrString(utf8.constData(), utf8.size()));
            }
        };
    };
    // Builds a complete line edit row around a function that makes the widget. Capturing by
    // reference is fine here, as it is called before StringRows returns and the callbacks it
    // stores hold their own copies.
    auto lineEditRow = [&](const char* name, std::function<QLineEdit*(Bench&)> make) {
        return Row{name, kind, nullptr,
                   [make](Bench& b) { return make(b); },
                   [](QWidget* w) { WidgetBindingsTypeInto(w, QStringLiteral("Länge")); },
                   stored(QStringLiteral("Länge")), set(QStringLiteral("Höhe")),
                   [](QWidget* w) { EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), QStringLiteral("Höhe")); }};
    };
    // The drop frame row drops and sets the paths of these commands, so they are in the list
    // before the row is played.
    RegisterCommands();
    return {
        lineEditRow("line edit",
                    [](Bench& b) {
                        auto* w = b.add(new QLineEdit);
                        auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
                        // Connected to editingFinished and not to a signal for each change of the
                        // text, so the five typed letters are sent together on Return.
                        QObject::connect(w, &QLineEdit::editingFinished, p, [w, p] { p->setValue(w->text()); });
                        QObject::connect(p, qOverload<QString>(&ParUiValueQtProxy::valueChanged), w, &QLineEdit::setText);
                        p->connectWidgetState(w);
                        p->updateWidget();
                        return w;
                    }),
        {"path edit", kind, nullptr,
         [](Bench& b) -> QWidget* {
             auto* w = b.add(new ZorUiQt::ZorFilePathEdit);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorFilePathEdit::valueChanged, p, qOverload<QString>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<QString>(&ParUiValueQtProxy::valueChanged), w, &QLineEdit::setText);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             p->updateWidget();
             return w;
         },
         // Every text change is sent: one keystroke makes one edit.
         [](QWidget* w) {
             w->setFocus();
             TypeChar(w, QChar(0xE4));
         },
         stored(QStringLiteral("ä")), set(QStringLiteral("/tmp/Höhe")),
         [](QWidget* w) { EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), QStringLiteral("/tmp/Höhe")); }},
        {"command drop frame", kind, nullptr,
         [](Bench& b) -> QWidget* {
             auto* w = b.add(new ZorUiQt::ZorCommandDropFrame);
             w->setMinimumSize(60, 60);
             ZorUiQt::bindCommandDropFrame(b.value.Get(), &b.dialog, w);
             return w;
         },
         [](QWidget* w) {
             // Neither event takes over the mime data, so it is deleted by hand. That can be done
             // at the end because sendEvent returns after the widget has handled the event.
             auto* mime = new QMimeData;
             mime->setText("bindTest/first");
             QDragEnterEvent enter(QPoint(1, 1), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
             // The enter event goes first, as in a real drag, where a widget has to accept the
             // drag before it is given a drop.
             QApplication::sendEvent(w, &enter);
             QDropEvent drop(QPoint(1, 1), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w, &drop);
             delete mime;
         },
         stored(QStringLiteral("bindTest/first")), set(QStringLiteral("bindTest/second")),
         [](QWidget* w) {
             EXPECT_EQ(static_cast<ZorUiQt::ZorCommandDropFrame*>(w)->commandPath(), QStringLiteral("bindTest/second"));
         }},
    };
}

// Rows for list values. An edit of one part must still store the complete list.
std::vector<Row> ListRows()
{
    return {
        {"colour chooser", HevKrParKindInts, [](HevKrParUIValue& p) { p.SetInts({10, 20, 30}); },
         [](Bench& b) -> QWidget* {
             auto* w = b.add(new ZorUiQt::ZorColorChooserButton);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorColorChooserButton::valueChanged, p,
                              qOverload<std::vector<int>>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<std::vector<int>>(&ParUiValueQtProxy::valueChanged), w,
                              &ZorUiQt::ZorColorChooserButton::setValue);
             p->connectWidgetState(w);
             p->setupParameterHelp(w);
             p->updateWidget();
             EXPECT_EQ(w->color(), QColor(10, 20, 30));
             return w;
         },
         [](QWidget* w) {
             auto* button = static_cast<ZorUiQt::ZorColorChooserButton*>(w);
             // The click must return with the dialog open but not blocking, since the next lines
             // pick a colour in it and accept it. Opening, picking and accepting together may
             // store one change.
             Click(button);
             button->colorDialog()->setCurrentColor(QColor(1, 2, 3));
             button->colorDialog()->accept();
         },
         [](HevKrParUIValue& p) { EXPECT_EQ(p.GetInts(), (std::vector<std::int32_t>{1, 2, 3})); },
         [](HevKrParUIValue& p) { p.SetInts({200, 100, 0}); },
         [](QWidget* w) { EXPECT_EQ(static_cast<ZorUiQt::ZorColorChooserButton*>(w)->color(), QColor(200, 100, 0)); }},
        {"vector edit", HevKrParKindDoubles,
         [](HevKrParUIValue& p) {
             // The lower bound of -100 is needed for the edit, which types a negative number.
             p.SetMinMax(-100, 100, 1);
             p.SetDoubles({1.0, 2.0, 3.0});
         },
         [](Bench& b) -> QWidget* {
             auto* w = b.add(new ZorUiQt::ZorVectorEdit);
             for (int i = 0; i < 3; ++i) w->spinBox(i)->setKeyboardTracking(false);
             auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
             QObject::connect(w, &ZorUiQt::ZorVectorEdit::valueChanged, p,
                              qOverload<std::vector<double>>(&ParUiValueQtProxy::setValue));
             QObject::connect(p, qOverload<std::vector<double>>(&ParUiValueQtProxy::valueChanged), w,
                              &ZorUiQt::ZorVectorEdit::setValue);
             p->connectWidgetState(w);
             // Magnitude, range and step have signals of their own, connected here by hand. They
             // have to be in place before updateWidget sends the current state, or the boxes would
             // keep their own limits and could refuse -7.
             QObject::connect(p, &ParUiValueQtProxy::magnitudeChanged, w, &ZorUiQt::ZorVectorEdit::updateMagnitude);
             QObject::connect(p, &ParUiValueQtProxy::minMaxChanged, w, &ZorUiQt::ZorVectorEdit::updateMinMax);
             QObject::connect(p, &ParUiValueQtProxy::stepSizeChanged, w, &ZorUiQt::ZorVectorEdit::updateStepSize);
             p->updateWidget();
             return w;
         },
         [](QWidget* w) { WidgetBindingsTypeInto(static_cast<ZorUiQt::ZorVectorEdit*>(w)->spinBox(1), "-7"); },
         [](HevKrParUIValue& p) { EXPECT_EQ(p.GetDoubles(), (std::vector<double>{1.0, -7.0, 3.0})); },
         [](HevKrParUIValue& p) { p.SetDoubles({4.0, 5.0, 6.0}); },
         [](QWidget* w) { EXPECT_DOUBLE_EQ(static_cast<ZorUiQt::ZorVectorEdit*>(w)->spinBox(2)->value(), 6.0); }},
    };
}

TEST(WidgetBindings, BoolWidgetsStoreOneEditAndFollowTheParameter)
{
    // Comes first, because Qt needs its application object before any widget is made, and the rows
    // make theirs when they are run.
    WidgetsTestApp();
    for (const Row& row : BoolRows()) RunRow(row);
}

TEST(WidgetBindings, IntWidgetsStoreOneEditAndFollowTheParameter)
{
    WidgetsTestApp();
    for (const Row& row : IntRows()) RunRow(row);
}

TEST(WidgetBindings, AnglesAndLengthsAreShownWithTheirUnits)
{
    WidgetsTestApp();
    for (const Row& row : NumberRows()) RunRow(row);
}

TEST(WidgetBindings, WideAndUtf8StringsStoreTheTypedText)
{
    WidgetsTestApp();
    // The same rows run for both string kinds, so an encoding mistake in either one shows up on
    // the characters beyond ASCII.
    for (const Row& row : StringRows(HevKrParKindWString)) RunRow(row);
    for (const Row& row : StringRows(HevKrParKindString)) RunRow(row);
}

TEST(WidgetBindings, ListWidgetsStoreTheWholeList)
{
    WidgetsTestApp();
    for (const Row& row : ListRows()) RunRow(row);
}

TEST(WidgetBindings, NumberLabelsShowAnglesInDegreesAndLengthsWithThreeDecimals)
{
    WidgetsTestApp();
    struct Case {
        int magnitude;
        double value;
        QString text;
    };
    // Half a radian is 28.6478... degrees and must read 28.65 deg with two decimals. The length
    // 12.34567 is not converted, just rounded to three decimals.
    const Case cases[] = {{5, 0.5, QString::number(0.5 * 180.0 / kWidgetBindingsPi, 'f', 2) + " deg"},
                          {4, 12.34567, QStringLiteral("12.346 mm")}};
    for (const Case& c : cases) {
        Bench b(HevKrParKindDouble, u"Shown");
        b.value->SetMagnitude(c.magnitude);
        b.value->SetDouble(c.value);
        auto* label = b.add(new ZorUiQt::ZorLabel);
        ZorUiQt::bindLabelNumber(new ParUiValueQtProxy(b.value.Get(), &b.dialog), label);
        // The dialog is never shown and the value never changes after binding, so the text must
        // have been set by the binding itself.
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->helpAnchor(), QStringLiteral("Shown"));
    }
}

TEST(WidgetBindings, ClickToToggleInvertsOnEachClickAndStaysUncheckable)
{
    WidgetsTestApp();
    Bench b(HevKrParKindBool, u"DoIt");
    // A boolean starts true, and the expected sequence below starts from false.
    b.value->SetBool(false);
    auto* button = b.add(new ZorUiQt::ZorPushButton);
    button->setText("Do it");
    ZorUiQt::bindClickToToggle(b.value.Get(), &b.dialog, button);
    b.show();
    // The button keeps no checked state of its own, so each click has to invert what the parameter
    // holds at that moment.
    EXPECT_FALSE(button->isCheckable());
    EXPECT_EQ(button->helpTopic(), QStringLiteral("CmdDlgBindingTest"));
    EXPECT_EQ(button->helpAnchor(), QStringLiteral("DoIt"));
    // Three clicks in a row show that the result alternates, where a binding that always stored
    // true would fail at the second.
    for (bool expected : {true, false, true}) {
        b.reset();
        Click(button);
        EXPECT_EQ(b.value->GetBool(), expected);
        EXPECT_EQ(b.changes.count, 1);
        EXPECT_EQ(b.updates.count, 1);
    }
}

TEST(WidgetBindings, RangeArrivesBeforeTheValue)
{
    WidgetsTestApp();
    Bench b(HevKrParKindInt, u"Count");
    b.value->SetMinMax(0, 500, 5);
    b.value->SetInt(150);
    auto* spin = b.add(new ZorUiQt::ZorSpinBox);
    // The form's range would clamp 150.
    spin->setRange(0, 99);
    ZorUiQt::bindSpinBox(new ParUiValueQtProxy(b.value.Get(), &b.dialog), spin);
    EXPECT_EQ(spin->maximum(), 500);
    EXPECT_EQ(spin->value(), 150);
    EXPECT_EQ(spin->singleStep(), 5);
    // The parameter is checked too, as a clamped value could also have been written back to it.
    EXPECT_EQ(b.value->GetInt(), 150);
}

TEST(WidgetBindings, IntWidgetsTakeBoundsTruncatedTowardsZeroAndHeldWithinInt)
{
    WidgetsTestApp();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    struct Case {
        double value;
        int truncated;
    };
    // Truncation differs from rounding down for negative numbers: -2.7 gives -2, not -3.
    // Converting a double that does not fit into an int is undefined in C++, so huge and infinite
    // inputs are held at the limits and NaN becomes 0.
    const Case cases[] = {{9.9, 9}, {-2.7, -2}, {0.0, 0}, {1e300, hi}, {-1e300, lo}, {inf, hi}, {-inf, lo}, {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(ZorUiQt::truncatedToInt(c.value), c.truncated) << c.value;

    Bench b(HevKrParKindInt, u"Count");
    // All three numbers have fractions, so range and step go through the truncation: -2.7 to 9.9
    // in steps of 1.9 must arrive as -2 to 9 in steps of 1.
    b.value->SetMinMax(-2.7, 9.9, 1.9);
    auto* spin = b.add(new QSpinBox);
    auto* slider = b.add(new QSlider);
    // One proxy feeds both widgets, and both are plain Qt classes, so the bindings must not depend
    // on the kit's own types.
    auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
    ZorUiQt::bindSpinBox(p, spin);
    ZorUiQt::bindSlider(p, slider);
    EXPECT_EQ(spin->minimum(), -2);
    EXPECT_EQ(spin->maximum(), 9);
    EXPECT_EQ(spin->singleStep(), 1);
    EXPECT_EQ(slider->minimum(), -2);
    EXPECT_EQ(slider->maximum(), 9);
    // The slider's step is not bound.
    EXPECT_EQ(slider->singleStep(), 1);
}

TEST(WidgetBindings, KindsWithoutHelpGetNoTopic)
{
    WidgetsTestApp();
    Bench b(HevKrParKindDoubles, u"Vec");
    auto* vector = b.add(new ZorUiQt::ZorVectorEdit);
    auto* p = new ParUiValueQtProxy(b.value.Get(), &b.dialog);
    QObject::connect(p, qOverload<std::vector<double>>(&ParUiValueQtProxy::valueChanged), vector,
                     &ZorUiQt::ZorVectorEdit::setValue);
    // setupParameterHelp is left out here, and neither of these two calls may set a help topic in
    // its place.
    p->connectWidgetState(vector);
    p->updateWidget();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(vector->spinBox(i)->helpTopic().isEmpty());

    Bench c(HevKrParKindBool, u"Flag");
    auto* kit = c.add(new ZorUiQt::ZorCheckButton);
    ZorUiQt::bindPlainCheckBox(c.value.Get(), &c.dialog, kit);
    // Bound as a plain check box, even a kit button gets no help.
    EXPECT_TRUE(kit->helpTopic().isEmpty());
    auto* withHelp = c.add(new ZorUiQt::ZorCheckButton);
    // The same kind of widget on the same parameter, but bound by the function for kit buttons:
    // now the topic is the dialog's object name and the anchor the parameter's name.
    ZorUiQt::bindCheckButton(c.value.Get(), &c.dialog, withHelp);
    EXPECT_EQ(withHelp->helpTopic(), QStringLiteral("CmdDlgBindingTest"));
    EXPECT_EQ(withHelp->helpAnchor(), QStringLiteral("Flag"));
}

TEST(WidgetBindings, MissingParametersAreListedAndTheirWidgetsStayInert)
{
    WidgetsTestApp();
    Bench b(HevKrParKindInt, u"Count");
    b.value->SetMinMax(0, 100, 1);
    b.value->SetInt(5);
    auto* found = b.add(new ZorUiQt::ZorSpinBox);
    found->setObjectName("countSpin");
    ZorUiQt::bindSpinBox(new ParUiValueQtProxy(b.value.Get(), &b.dialog), found);
    // The list is empty while the one binding has its parameter, so what is listed further down
    // comes from the bindings made after this.
    EXPECT_TRUE(ZorUiQt::unboundBindings(&b.dialog).isEmpty());

    // A misspelt name finds nothing: the binding is made all the same.
    HevKrRefPtr<HevKrParUIValue> missing;
    b.group->FindUIValue(HevKrWString(u"Cuont"), missing);
    ASSERT_FALSE(missing);
    auto* typo = b.add(new ZorUiQt::ZorSpinBox);
    typo->setObjectName("typoSpin");
    // Range and value are set as a form would set them, to values that differ from Qt's defaults,
    // so any write by the binding would be noticed.
    typo->setRange(0, 50);
    typo->setValue(42);
    // The proxy is made with a null parameter. Binding has to accept that and record the widget by
    // its object name.
    ZorUiQt::bindSpinBox(new ParUiValueQtProxy(missing.Get(), &b.dialog), typo);
    auto* unnamed = b.add(new QCheckBox);
    ZorUiQt::bindPlainCheckBox(nullptr, &b.dialog, unnamed);
    // An action is not a widget but is listed as well. It has no object name, so its entry gives
    // the class name.
    ZorUiQt::bindCheckableAction(new ParUiValueQtProxy(nullptr, &b.dialog), new QAction(&b.dialog));

    QStringList listed = ZorUiQt::unboundBindings(&b.dialog);
    // Sorted so that the comparison does not depend on the order in which bindings are found; the
    // sign < sorts before letters.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"<unnamed QAction>", "<unnamed QCheckBox>", "typoSpin"}));
    // The inert widget keeps its form's values and its edits go nowhere.
    EXPECT_EQ(typo->value(), 42);
    EXPECT_EQ(typo->maximum(), 50);
    b.reset();
    // The value 7 is within the range and differs from 42, so the spin box does emit its change
    // signal; the parameter beside it must stay at 5.
    typo->setValue(7);
    EXPECT_EQ(b.value->GetInt(), 5);
    EXPECT_EQ(b.changes.count + b.updates.count, 0);
}

TEST(WidgetBindings, EditsAfterTheGroupIsGoneGoNowhere)
{
    WidgetsTestApp();
    // Declared outside the inner block so that widgets and proxies outlive the Bench. The dialog
    // inside the Bench plays no part in this test.
    QWidget dialog;
    auto* spin = new ZorUiQt::ZorSpinBox(&dialog);
    auto* check = new QCheckBox(&dialog);
    {
        Bench b(HevKrParKindInt, u"Count");
        b.value->SetMinMax(0, 100, 1);
        ZorUiQt::bindSpinBox(new ParUiValueQtProxy(b.value.Get(), &dialog), spin);
        // This parameter belongs to no group, so the local reference is what keeps it alive until
        // the block ends.
        HevKrRefPtr<HevKrParUIValue> flag = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Flag"), HevKrParKindBool);
        ZorUiQt::bindPlainCheckBox(flag.Get(), &dialog, check);
    }
    // Both parameters are destroyed; the widgets still take edits.
    spin->setValue(9);
    check->click();
    // Bindings that lost their parameter are reported just like those that never had one.
    EXPECT_EQ(ZorUiQt::unboundBindings(&dialog).size(), 2);
}

}  // namespace
