// The value pop-up, the vector pop-up and the gumball window, driven with
// real keys and clicks on Qt's offscreen platform.
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/app/HevKrUiServiceAdapters.h"
#include "qtui/app/ZorEditWindows.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

// Counts the modification events a parameter publishes.
class ModifyCounter : public HevKrEventSubscriber {
public:
    // Counting begins with this subscription, so a test builds the counter after its set-up
    // changes and then sees nothing but what follows.
    explicit ModifyCounter(HevKrEventSubscriber* publisher) {
        publisher->AddListenerEvent(this, HevKrParModifyEvent());
    }
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { ++count; }
    int count = 0;
};

// Counts the two answers separately, so a test can show that a way out gave one of them and not
// the other. It closes nothing and writes nothing itself. Tests declare it before the window that
// is given its address, so it is destroyed after that window.
class RecordingPresenter : public HevKrEditPresenterInterface {
public:
    void Accept() override { ++accepts; }
    void Cancel() override { ++cancels; }
    int accepts = 0;
    int cancels = 0;
};

HevKrRefPtr<HevKrParUIValue> DoubleValue(const char16_t* name, double value) {
    auto p = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindDouble);
    p->SetMinMax(-1000.0, 1000.0, 0.5);
    p->SetDouble(value);
    return p;
}

// QAbstractSpinBox keeps its lineEdit() protected, so the field is found as a child widget. The
// answer is null if there is none, which the caller checks before use.
QLineEdit* LineEditOf(QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

// Types a new number into the pop-up's field, replacing the selected text.
void TypeNumber(ZorEditValueWidget& w, const QString& text) {
    // Nothing is selected here. The replacing relies on the selection made when the pop-up opened,
    // so call this right after showAtCursor; otherwise the digits join the old number.
    QTest::keyClicks(w.spinBox(), text);
}

// Widgets need a running QApplication before they are built, so the application is ensured ahead
// of each test body.
class EditWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
};

TEST_F(EditWindowsTest, OpeningSelectsTheWholeNumberSoTypingReplacesIt) {
    auto value = DoubleValue(u"Radius", 12.5);
    ZorEditValueWidget w;
    w.edit(value.Get());
    w.showAtCursor(true);
    ASSERT_TRUE(w.isVisible());
    QLineEdit* line = LineEditOf(w.spinBox());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->selectedText(), line->text());
    // Without this check the comparison above would also pass for an empty field, where the
    // selected text and the whole text are both empty.
    EXPECT_FALSE(line->text().isEmpty());
    EXPECT_EQ(w.pos(), QCursor::pos());
    // The first key replaces the number; Return commits it.
    TypeNumber(w, QStringLiteral("7"));
    // Checked before Return, so a key that was added to 12.5 instead of replacing it shows up here
    // and not as a wrong committed number.
    EXPECT_EQ(line->text(), QStringLiteral("7"));
    QTest::keyClick(w.spinBox(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 7.0);
}

TEST_F(EditWindowsTest, EscapeRestoresTheValueHeldAtEditAndPublishes) {
    auto value = DoubleValue(u"Radius", 12.5);
    ZorEditValueWidget w;
    w.edit(value.Get());
    w.showAtCursor(true);
    // A step of the field reaches the parameter at once.
    QTest::keyClick(w.spinBox(), Qt::Key_Up);
    QTest::keyClick(w.spinBox(), Qt::Key_Up);
    // Two steps of 0.5 from 12.5. The assertion makes sure there is a change for Escape to undo.
    ASSERT_DOUBLE_EQ(value->GetDouble(), 13.5);
    // Created after the two steps, so the count holds only what Escape publishes.
    ModifyCounter modified(value.Get());
    QTest::keyClick(w.spinBox(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 12.5);
    // At least one event is asked for, not exactly one: listeners have to hear of the restored
    // value, however many events that takes.
    EXPECT_GE(modified.count, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.editedValue(), nullptr);
    // Unbound: a later change of the parameter no longer reaches the field.
    const double shown = w.spinBox()->value();
    // 99 lies inside the range of -1000 to 1000 and differs from both 12.5 and 13.5, so a field
    // that was still bound would visibly change.
    value->SetDouble(99.0);
    EXPECT_DOUBLE_EQ(w.spinBox()->value(), shown);
}

TEST_F(EditWindowsTest, EveryWayOutButEscapeKeepsTheEdit) {
    // One row per way out: the name labels a failure, and the function gets the pop-up as an
    // argument because each round builds a new one.
    struct Way {
        const char* name;
        std::function<void(ZorEditValueWidget&)> leave;
    };
    // The last row sends its click to the pop-up itself, at a point 20 pixels left of it and 30
    // below its bottom edge, so the widget has to treat a press outside its own area as leaving.
    const Way ways[] = {
        {"Return", [](ZorEditValueWidget& w) { QTest::keyClick(w.spinBox(), Qt::Key_Return); }},
        {"Enter", [](ZorEditValueWidget& w) { QTest::keyClick(w.spinBox(), Qt::Key_Enter); }},
        {"check", [](ZorEditValueWidget& w) { QTest::mouseClick(w.okButton(), Qt::LeftButton); }},
        {"close", [](ZorEditValueWidget& w) { w.close(); }},
        {"click outside",
         [](ZorEditValueWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(-20, w.height() + 30)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto value = DoubleValue(u"Radius", 3.0);
        ZorEditValueWidget w;
        w.edit(value.Get());
        w.showAtCursor(true);
        // The 8 is typed without a confirming key. Finding 8.0 at the end shows the edit survived
        // the way out; 3.0 would mean it was dropped.
        TypeNumber(w, QStringLiteral("8"));
        way.leave(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_DOUBLE_EQ(value->GetDouble(), 8.0);
        EXPECT_EQ(w.editedValue(), nullptr);
    }
}

TEST_F(EditWindowsTest, TheCrossRestoresLikeEscape) {
    auto value = DoubleValue(u"Radius", 3.0);
    ZorEditValueWidget w;
    w.edit(value.Get());
    w.showAtCursor(true);
    TypeNumber(w, QStringLiteral("9"));
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 3.0);
    EXPECT_FALSE(w.isVisible());
}

// The parameter's reference lives in the inner block while the pop-up lives outside it, so the
// pop-up is still open when the parameter goes. Were the pop-up holding a reference of its own,
// editedValue() would not be null afterwards.
TEST_F(EditWindowsTest, EscapeAfterTheParameterIsDestroyedTouchesNothing) {
    ZorEditValueWidget w;
    {
        auto value = DoubleValue(u"Radius", 3.0);
        w.edit(value.Get());
        w.showAtCursor(true);
        TypeNumber(w, QStringLiteral("5"));
    }
    EXPECT_EQ(w.editedValue(), nullptr);
    // Escape normally writes the old value back. With the parameter gone there is nothing to write
    // to, and the key just closes the window.
    QTest::keyClick(w.spinBox(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EditWindowsTest, TheAdapterDrivesItsPopupAndDeletesItLater) {
    auto value = DoubleValue(u"Radius", 4.0);
    auto adapter = std::make_unique<HevKrEditValueWidget>();
    // A QPointer turns null when its widget is deleted, which lets the test tell a hidden widget
    // from a deleted one.
    QPointer<ZorEditValueWidget> widget = adapter->widget();
    ASSERT_TRUE(widget);
    adapter->SetValue(value.Get());
    adapter->Show(true);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->editedValue(), value.Get());
    // Destroying the adapter hides the pop-up at once but leaves the object alive, so code of the
    // widget still on the call stack would not lose it.
    adapter.reset();
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->isVisible());
    // A deleteLater() waits for a DeferredDelete event. Sending that event type explicitly carries
    // out the deletion here, without returning to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widget);
}

TEST_F(EditWindowsTest, VectorPopupWritesComponentsAndReportsToItsPresenter) {
    auto vector = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Direction"), HevKrParKindVector);
    vector->SetMinMax(-100.0, 100.0, 1.0);
    vector->SetDoubles({1.0, 2.0, 3.0});
    RecordingPresenter presenter;
    HevKrEditVectorWidget adapter(&presenter);
    ZorEditVectorWidget* w = adapter.widget();
    adapter.SetValue(vector.Get());
    // Checked before Show: binding the parameter is enough to fill the three fields.
    EXPECT_EQ(w->vectorEdit()->value(), (std::vector<double>{1.0, 2.0, 3.0}));
    adapter.Show(true);
    EXPECT_TRUE(adapter.IsVisible());
    // Index 1 is the middle component. Its change must reach the parameter at once and leave the
    // neighbours at 1 and 3.
    w->vectorEdit()->spinBox(1)->setValue(-4.0);
    EXPECT_EQ(vector->GetDoubles(), (std::vector<double>{1.0, -4.0, 3.0}));

    // The key goes to component 0, not to the one edited, so the whole window has to react to
    // Escape from any field tried here.
    QTest::keyClick(w->vectorEdit()->spinBox(0), Qt::Key_Escape);
    EXPECT_EQ(presenter.cancels, 1);
    EXPECT_EQ(presenter.accepts, 0);
    EXPECT_FALSE(adapter.IsVisible());

    adapter.Show(true);
    QTest::keyClick(w->vectorEdit()->spinBox(0), Qt::Key_Return);
    EXPECT_EQ(presenter.accepts, 1);
    adapter.Show(true);
    // Closing the window counts as accepting. The counters are not reset in this test: one cancel
    // from Escape, one accept from Return, and this is the second accept.
    w->close();
    EXPECT_EQ(presenter.accepts, 2);
    EXPECT_EQ(presenter.cancels, 1);
}

// The gumball's parameter list as the edit-plane presenter holds it.
struct PlaneList {
    // Initialised before the constructor body runs, which then adds the children to it.
    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"EditPlane"));
    PlaneList() {
        for (const char16_t* name : {u"XPosValue", u"YPosValue", u"ZPosValue", u"XRotValue", u"YRotValue",
                                     u"ZRotValue", u"PosIncrementValue", u"RotIncrementValue"}) {
            list->AddChild(DoubleValue(name, 1.0));
        }
        // One pair of switches for each of the six axes, twelve in all, the same number as the
        // window's tool buttons.
        for (const char16_t* name : {u"XPosIncr", u"XPosDecr", u"YPosIncr", u"YPosDecr", u"ZPosIncr", u"ZPosDecr",
                                     u"XRotIncr", u"XRotDecr", u"YRotIncr", u"YRotDecr", u"ZRotIncr", u"ZRotDecr"}) {
            auto p = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindBool);
            p->SetBool(false);
            list->AddChild(p);
        }
    }
    // Gives null for an unknown name or a child of another type. The callers use the result
    // unchecked, so the name has to be one of those added above. The list keeps the parameter
    // alive.
    HevKrParUIValue* value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(list->GetValue(HevKrWString(name)).Get());
    }
};

TEST_F(EditWindowsTest, GumballReturnCommitsWithoutClosingAndButtonsReachThePresenter) {
    PlaneList planes;
    RecordingPresenter presenter;
    HevKrEditPlaneWidget adapter(&presenter);
    ZorEditPlaneWidget* w = adapter.widget();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvane Gumball"));
    adapter.SetParameters(planes.list.Get());
    adapter.Show(true);
    ASSERT_TRUE(adapter.IsVisible());

    auto* posX = w->findChild<ZorUiQt::ZorDoubleSpinBox*>(QStringLiteral("spinBoxPosX"));
    ASSERT_NE(posX, nullptr);
    posX->setFocus();
    posX->selectAll();
    QTest::keyClicks(posX, QStringLiteral("6"));
    QTest::keyClick(posX, Qt::Key_Return);
    EXPECT_TRUE(adapter.IsVisible());
    EXPECT_DOUBLE_EQ(planes.value(u"XPosValue")->GetDouble(), 6.0);
    // Neither count can go below zero, so a sum of zero rules out both answers in one check.
    EXPECT_EQ(presenter.accepts + presenter.cancels, 0);

    // Besides the action, each row carries the counts it must produce.
    struct Way {
        const char* name;
        std::function<void()> leave;
        int accepts;
        int cancels;
    };
    const Way ways[] = {
        {"Cancel", [&] { QTest::mouseClick(w->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton); }, 0,
         1},
        {"Escape", [&] { QTest::keyClick(posX, Qt::Key_Escape); }, 0, 1},
        {"OK", [&] { QTest::mouseClick(w->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton); }, 1, 0},
        {"close", [&] { w->close(); }, 1, 0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Starting again from zero lets each row state its own counts instead of running totals.
        presenter.accepts = presenter.cancels = 0;
        // Each way out hides the window, so it has to be shown again before the next one.
        adapter.Show(true);
        way.leave();
        EXPECT_EQ(presenter.accepts, way.accepts);
        EXPECT_EQ(presenter.cancels, way.cancels);
        EXPECT_FALSE(adapter.IsVisible());
    }
}

TEST_F(EditWindowsTest, GumballButtonsToggleTheirParameterOncePerClickAndRepeatWhileHeld) {
    PlaneList planes;
    RecordingPresenter presenter;
    ZorEditPlaneWidget w(&presenter);
    // Bound twice: the second list replaces the first binding.
    w.bindParameters(planes.list.Get());
    // If the first binding stayed as well, one click would flip the parameter twice, and it would
    // be false again where true is expected below.
    w.bindParameters(planes.list.Get());
    w.showAtCursor(true);
    auto* plus = w.findChild<ZorUiQt::ZorToolButton*>(QStringLiteral("buttonRotYIncrement"));
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->autoRepeat());
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_TRUE(planes.value(u"YRotIncr")->GetBool());
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_FALSE(planes.value(u"YRotIncr")->GetBool());

    // Held: the button repeats its click at the auto-repeat rate.
    int flips = 0;
    // The parameter is false at this point, so an odd number of clicks leaves it true: after 3 it
    // is true, after 4 false.
    QObject::connect(plus, &QAbstractButton::clicked, [&] { ++flips; });
    plus->setAutoRepeatDelay(20);
    plus->setAutoRepeatInterval(20);
    // A press alone emits no click. While the button is held, auto-repeat emits one per interval,
    // and the release adds a last one. With 20 ms for delay and interval, 200 ms leave ample room
    // for three.
    QTest::mousePress(plus, Qt::LeftButton);
    QTest::qWait(200);
    QTest::mouseRelease(plus, Qt::LeftButton);
    EXPECT_GE(flips, 3);
    EXPECT_EQ(planes.value(u"YRotIncr")->GetBool(), flips % 2 == 1);
    w.showAtCursor(false);
}

TEST_F(EditWindowsTest, GumballFieldsSitInTheirGridCells) {
    RecordingPresenter presenter;
    ZorEditPlaneWidget w(&presenter);
    // The Greek capital delta is given by its code point, so the test does not depend on the
    // encoding of the source.
    const QString delta = QString(QChar(0x0394));
    auto* label = w.findChild<ZorUiQt::ZorLabel*>(QStringLiteral("label_7"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), delta);
    for (const char* name : {"spinBoxPosX", "spinBoxPosY", "spinBoxPosZ", "spinBoxPosDelta", "spinBoxRotX",
                             "spinBoxRotY", "spinBoxRotZ", "spinBoxRotDelta"}) {
        EXPECT_NE(w.findChild<ZorUiQt::ZorDoubleSpinBox*>(QString::fromLatin1(name)), nullptr) << name;
    }
    // Six axes with a plus and a minus button each.
    EXPECT_EQ(w.findChildren<ZorUiQt::ZorToolButton*>().size(), 12);
}

}  // namespace
