/*
 * Exercises the proxy that links one parameter value to a Qt widget, in both directions. An edit
 * goes from the widget's signal to the proxy's setValue and on to the parameter; a change of the
 * parameter comes back as the proxy's valueChanged and is shown. Since the two paths form a loop,
 * the tests count events to show that an edit is written once and that a pushed value does not
 * return as an edit. Tests that count set up the parameter first, reset the counters, and then
 * act. The last ones run a proxy whose parameter is gone or was never there.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Counts the events of one class published on the subscribers it listens to.
class ParUiValueQtProxyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ProxyTestCounter, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
        publisher->AddListener(this, prototype, &ParUiValueQtProxyCounter::OnAny, 0);
    }
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// A dialog group holding one value of the given kind, with counters for the
// value's ValueChanged and the group's update from the user interface.
struct ParUiValueQtProxyGroup {
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUIValue> value;
    ParUiValueQtProxyCounter changes;
    ParUiValueQtProxyCounter updates;

    // The counters start listening after the value is in the dialog and the dialog is locked.
    // Whatever a test sets afterwards, such as a range or a start value, can still be counted,
    // which is why ResetCounts() comes before the step under test.
    explicit ParUiValueQtProxyGroup(int kind, const char16_t* name = u"Radius") {
        const HevKrWString dialogName(u"Dialog");
        dialog = HevKrMakeRef<HevKrParUI>(dialogName.GetData(), dialogName.GetLength());
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        dialog->AddParameter(value);
        dialog->Lock();
        changes.Listen(value.Get(), HevKrEventParUIValue::ValueChanged());
        updates.Listen(dialog.Get(), HevKrParUIUpdateDepFromUI());
    }
    void ResetCounts() { changes.count = updates.count = 0; }
};

// The arc tangent of 1 is a quarter of pi, so this needs no constant from a platform header.
const double kPi = 4.0 * std::atan(1.0);

// Replaces the whole content as a user would: Ctrl+A selects the old text, so the first key
// overwrites it, and Return commits. Without the selection the new digits would be mixed with the
// old ones.
void TypeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Return);
}

// Connects both directions and calls updateWidget() last, because a signal sent before its
// connection exists is lost and the widget would keep its own defaults. The spin box reports
// pushed values too, so the proxy has to tell these echoes from edits.
void Bind(ParUiValueQtProxy* proxy, QDoubleSpinBox* spin)
{
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, spin, &QDoubleSpinBox::setRange);
    QObject::connect(proxy, &ParUiValueQtProxy::stepSizeChanged, spin, &QDoubleSpinBox::setSingleStep);
    QObject::connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), spin, &QDoubleSpinBox::setValue);
    QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), proxy,
                     qOverload<double>(&ParUiValueQtProxy::setValue));
    proxy->connectWidgetState(spin);
    proxy->updateWidget();
}

void Bind(ParUiValueQtProxy* proxy, QSpinBox* spin)
{
    // The range arrives as doubles but QSpinBox takes ints, so the limits are cut towards zero:
    // 9.7 becomes 9. Both must fit into an int. The step size is not connected here, so the spin
    // box keeps its own.
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, spin,
                     [spin](double lo, double hi) { spin->setRange(int(lo), int(hi)); });
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), spin, &QSpinBox::setValue);
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    proxy->connectWidgetState(spin);
    proxy->updateWidget();
}

TEST(ParUiValueQtProxy, AngleIsShownInDegreesAndStoredInRadians)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindDouble, u"Angle");
    g.value->SetMagnitude(5);
    g.value->SetMinMax(0.0, kPi, 0.1);
    g.value->SetDouble(0.5);
    QWidget window;
    auto* spin = new QDoubleSpinBox(&window);
    // QDoubleSpinBox rounds its value to the decimals it shows. With the default of two,
    // 28.6478... would be held as 28.65 and miss the tolerance of 1e-12.
    spin->setDecimals(14);
    // With tracking on, typing "90" would send 9 and then 90, giving two changes where the test
    // expects one.
    spin->setKeyboardTracking(false);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    Bind(&proxy, spin);
    window.show();

    const double degrees = 180.0 / kPi;
    EXPECT_DOUBLE_EQ(proxy.displayFactor(), degrees);
    EXPECT_NEAR(spin->value(), 0.5 * degrees, 1e-12);
    EXPECT_NEAR(spin->value(), 28.64788975654116, 1e-12);
    EXPECT_NEAR(spin->maximum(), 180.0, 1e-12);
    EXPECT_NEAR(spin->singleStep(), 0.1 * degrees, 1e-12);

    g.ResetCounts();
    // The typed degrees are divided by the display factor: 90 / (180 / pi) is pi / 2, the value
    // stored.
    TypeInto(spin, "90");
    EXPECT_NEAR(g.value->GetDouble(), kPi / 2.0, 1e-15);
    EXPECT_EQ(g.changes.count, 1);
    EXPECT_EQ(g.updates.count, 1);

    // A change of the parameter reaches the widget, scaled.
    g.value->SetDouble(kPi / 4.0);
    EXPECT_NEAR(spin->value(), 45.0, 1e-12);
}

TEST(ParUiValueQtProxy, AClampByAPushedRangeWritesNothing)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindInt);
    g.value->SetMinMax(0, 100, 1);
    g.value->SetInt(50);
    QWidget window;
    auto* spin = new QSpinBox(&window);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    Bind(&proxy, spin);
    ASSERT_EQ(spin->value(), 50);

    g.ResetCounts();
    // The new maximum lies below the 50 shown, so the spin box moves itself to 10 and emits
    // valueChanged(10), which is connected to the proxy's setValue. Were that taken as an edit, a
    // mere change of range would overwrite the parameter with 10.
    g.value->SetMinMax(0, 10, 1);
    EXPECT_EQ(spin->value(), 10);        // the widget clamped and re-emitted
    EXPECT_EQ(g.value->GetInt(), 50);    // the echo was dropped
    EXPECT_EQ(g.changes.count, 0);
    EXPECT_EQ(g.updates.count, 0);
    // Edits must be accepted again once the push is over, or the widget would stay cut off from
    // the parameter.
    EXPECT_TRUE(proxy.acceptsEdits());
}

TEST(ParUiValueQtProxy, TypingTheHeldValueStillUpdatesDependencies)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindInt);
    g.value->SetMinMax(0, 100, 1);
    g.value->SetInt(7);
    QWidget window;
    auto* spin = new QSpinBox(&window);
    spin->setKeyboardTracking(false);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    Bind(&proxy, spin);
    window.show();

    // The widget does not re-emit an equal value, so drive the slot directly
    // as the widget would on a commit of the same text.
    g.ResetCounts();
    proxy.setValue(7);
    // The two events are independent: 7 is already held, so no change is published, but the commit
    // still asks the dialog to update what depends on it.
    EXPECT_EQ(g.changes.count, 0);
    EXPECT_EQ(g.updates.count, 1);

    g.ResetCounts();
    TypeInto(spin, "12");
    EXPECT_EQ(g.value->GetInt(), 12);
    EXPECT_EQ(g.changes.count, 1);
    EXPECT_EQ(g.updates.count, 1);
}

TEST(ParUiValueQtProxy, StringsOfBothCategoriesRoundTrip)
{
    WidgetsTestApp();
    for (int kind : {int(HevKrParKindWString), int(HevKrParKindString)}) {
        SCOPED_TRACE(kind);
        ParUiValueQtProxyGroup g(kind, u"Name");
        QWidget window;
        auto* edit = new QLineEdit(&window);
        ParUiValueQtProxy proxy(g.value.Get(), &window);
        QObject::connect(&proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), edit, &QLineEdit::setText);
        // editingFinished carries no text, so the slot reads it from the edit. It comes on Return
        // and not for every key, so the five letters typed below make one write and one change.
        QObject::connect(edit, &QLineEdit::editingFinished, &proxy, [&] { proxy.setValue(edit->text()); });
        proxy.updateWidget();
        window.show();

        g.ResetCounts();
        // QTest types ASCII only: the umlaut goes in as a key carrying its text.
        edit->setFocus();
        QTest::keyClicks(edit, "L");
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Adiaeresis, QStringLiteral("\u00e4"), Qt::NoModifier);
        QTest::keyClicks(edit, "nge");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(g.changes.count, 1);
        EXPECT_EQ(g.updates.count, 1);
        const QString expected = QStringLiteral("L\u00e4nge");
        if (kind == HevKrParKindWString) {
            const HevKrWString& w = g.value->GetWString();
            EXPECT_EQ(QString::fromUtf16(w.GetData(), w.GetLength()), expected);
        } else {
            // Stored as UTF-8: "ä" is the two bytes C3 A4.
            const HevKrString& s = g.value->GetString();
            // Six bytes for five letters. The escape \xA4 ends at the "n" because that is no hex
            // digit; a following letter from a to f would be read as part of it.
            EXPECT_EQ(std::string(s.GetData(), s.GetLength()), std::string("L\xC3\xA4nge"));
        }

        if (kind == HevKrParKindWString) g.value->SetWString(HevKrWString(u"Breite"));
        else g.value->SetString(HevKrString("Breite"));
        EXPECT_EQ(edit->text(), QStringLiteral("Breite"));
    }
}

TEST(ParUiValueQtProxy, AStringSentToAValueOfAnotherCategoryIsIgnored)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindInt);
    g.value->SetInt(3);
    ParUiValueQtProxy proxy(g.value.Get(), nullptr);
    g.ResetCounts();
    // The text would parse as a number, yet it is not converted: the value stays 3. Unlike an
    // equal value of the right kind, it does not trigger an update of the dependencies either.
    proxy.setValue(QStringLiteral("4"));
    EXPECT_EQ(g.value->GetInt(), 3);
    EXPECT_EQ(g.updates.count, 0);
}

TEST(ParUiValueQtProxy, VectorsAreWrittenAndComparedByContent)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup ints(HevKrParKindInts);
    ParUiValueQtProxyGroup doubles(HevKrParKindDoubles);
    ParUiValueQtProxyGroup strings(HevKrParKindStdStrings);
    ParUiValueQtProxy pi(ints.value.Get(), nullptr);
    ParUiValueQtProxy pd(doubles.value.Get(), nullptr);
    ParUiValueQtProxy ps(strings.value.Get(), nullptr);
    std::vector<double> shownDoubles;
    QObject::connect(&pd, qOverload<std::vector<double>>(&ParUiValueQtProxy::valueChanged),
                     [&](std::vector<double> v) { shownDoubles = v; });
    for (ParUiValueQtProxyGroup* g : {&ints, &doubles, &strings}) g->ResetCounts();

    pi.setValue(std::vector<int>{1, 2, 3});
    pd.setValue(std::vector<double>{0.5, -2.0});
    ps.setValue(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(ints.value->GetInts(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(doubles.value->GetDoubles(), (std::vector<double>{0.5, -2.0}));
    EXPECT_EQ(strings.value->GetStdStrings(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(shownDoubles, (std::vector<double>{0.5, -2.0}));   // came back, no factor
    // The same content again publishes nothing, yet updates dependencies.
    pi.setValue(std::vector<int>{1, 2, 3});
    pd.setValue(std::vector<double>{0.5, -2.0});
    // The string vector was written once and the other two twice with equal content, so one change
    // is right for all three. Comparing anything but the content would count 2 for the repeated
    // ones.
    for (ParUiValueQtProxyGroup* g : {&ints, &doubles, &strings}) {
        EXPECT_EQ(g->changes.count, 1);
    }
    EXPECT_EQ(ints.updates.count, 2);
    EXPECT_EQ(doubles.updates.count, 2);

    // Empty and long vectors are stored as they come.
    pd.setValue(std::vector<double>{});
    EXPECT_TRUE(doubles.value->GetDoubles().empty());
    pd.setValue(std::vector<double>(100000, 1.25));
    EXPECT_EQ(doubles.value->GetDoubles().size(), 100000u);
}

TEST(ParUiValueQtProxy, NonFiniteDoublesAreStoredAndShown)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindDouble);
    // The limits are finite so that the infinities and 1e308 below lie outside them and the spin
    // box has to clamp.
    g.value->SetMinMax(-1e300, 1e300, 1.0);
    QWidget window;
    auto* spin = new QDoubleSpinBox(&window);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    Bind(&proxy, spin);
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {inf, -inf, 1e308, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        proxy.setValue(v);
        // The parameter keeps what was written; the widget's clamp of the
        // pushed value is an echo and does not overwrite it.
        if (std::isnan(v)) EXPECT_TRUE(std::isnan(g.value->GetDouble()));
        else EXPECT_EQ(g.value->GetDouble(), v);
        // Comparisons with NaN are false, so these two checks would also fail if the widget itself
        // held a NaN.
        EXPECT_LE(spin->value(), spin->maximum());
        EXPECT_GE(spin->value(), spin->minimum());
    }
}

TEST(ParUiValueQtProxy, ToggleFlipsABoolThroughAnAction)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindBool, u"Flip");
    g.value->SetBool(true);
    QWidget window;
    // Window and action are both on the stack, so the window has to be declared first. The action
    // is then destroyed before it and leaves its list of children; in the other order the window
    // would delete the action itself.
    QAction action(&window);
    action.setCheckable(true);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    QObject::connect(&proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), &action, &QAction::setChecked);
    proxy.bindToggleAction(&action);
    EXPECT_TRUE(action.isChecked());

    g.ResetCounts();
    // The flip comes back through valueChanged to setChecked. If that echo toggled the parameter
    // again, the value would return to true and the counts below would exceed 2.
    action.trigger();
    EXPECT_FALSE(g.value->GetBool());
    action.trigger();
    EXPECT_TRUE(g.value->GetBool());
    EXPECT_EQ(g.changes.count, 2);
    EXPECT_EQ(g.updates.count, 2);

    g.value->SetEnabled(false);
    EXPECT_FALSE(action.isEnabled());
    g.value->SetVisible(false);
    EXPECT_FALSE(action.isVisible());
}

TEST(ParUiValueQtProxy, EnabledAndVisibleFollowTheParameter)
{
    WidgetsTestApp();
    ParUiValueQtProxyGroup g(HevKrParKindBool, u"Check");
    QWidget window;
    auto* box = new QCheckBox(&window);
    ParUiValueQtProxy proxy(g.value.Get(), &window);
    g.value->SetVisible(false);
    // Not shown yet: binding the state does not push the visibility...
    proxy.connectWidgetState(box);
    // A child of a hidden window reports isVisible() as false whatever its own state, so the
    // window must be shown before the checks mean anything.
    window.show();
    EXPECT_TRUE(box->isVisible());
    // ...the complete binding does.
    proxy.updateWidget();
    EXPECT_FALSE(box->isVisible());
    g.value->SetVisible(true);
    EXPECT_TRUE(box->isVisible());
    g.value->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    g.value->SetEnabled(true);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(g.value->IsBoundToUI());
}

TEST(ParUiValueQtProxy, EditsAfterTheGroupIsGoneGoNowhere)
{
    WidgetsTestApp();
    QWidget window;
    auto* spin = new QDoubleSpinBox(&window);
    spin->setRange(0, 100);
    ParUiValueQtProxy* proxy = nullptr;
    {
        // The inner scope destroys the group while the window, the spin box and the proxy live on,
        // as when a dialog's parameters go before its widgets.
        ParUiValueQtProxyGroup g(HevKrParKindDouble);
        g.value->SetMinMax(0, 100, 1);
        proxy = new ParUiValueQtProxy(g.value.Get(), &window);
        Bind(proxy, spin);
        ASSERT_NE(proxy->parameter(), nullptr);
        g.dialog->Invalidate();
    }
    // The group and its value are destroyed: the proxy is detached.
    EXPECT_EQ(proxy->parameter(), nullptr);
    // The spin box is still connected, so this also sends 42 into the detached proxy. The later
    // updateWidget() must push nothing, which the unchanged 42 proves.
    spin->setValue(42.0);
    proxy->setValue(3.0);
    proxy->toggleValue();
    proxy->updateWidget();
    EXPECT_DOUBLE_EQ(spin->value(), 42.0);
}

TEST(ParUiValueQtProxy, AMissingParameterGivesADetachedProxy)
{
    WidgetsTestApp();
    QSpinBox spin;
    spin.setRange(0, 9);
    spin.setValue(4);
    ParUiValueQtProxy proxy(nullptr, nullptr);
    // Binding ends with updateWidget(), which must emit neither range nor value here; otherwise
    // the spin box would lose its own 0 to 9 and its 4.
    Bind(&proxy, &spin);
    proxy.setValue(2);
    EXPECT_EQ(spin.value(), 4);
    EXPECT_EQ(spin.maximum(), 9);
}

}  // namespace
