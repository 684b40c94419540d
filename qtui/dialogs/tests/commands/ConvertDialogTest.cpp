// The conversion's Qt dialog made by the full factory when the conversion
// command starts, over the real controller: its form as designed, every
// bound name found in the controller's group with the kind its binding
// needs, each binding both ways, the three modes as one choice through
// "Type", help and settings by the dialog's name, its picture, and what a
// group lacking a name or holding one of another kind does to the form.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <map>

#include "interaction/dialogs/RynConvertCmd.h"
#include "qtui/dialogs/CmdDlgConvert.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtSurfaceCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/SurfaceDialogFormChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;
using QtFormTable::Column;

const CmdDlgBindings::DialogTable& ConvertTable()
{
    static const CmdDlgBindings::DialogTable table{
        "CmdDlgConvert",
        u"RynConvert",
        {
            {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
            {u"Type", "radioButtonOrder", Need::Int, Kind::Radio, 0},
            {u"Type", "radioButtonTolerance", Need::Int, Kind::Radio, 1},
            {u"Type", "radioButtonExact", Need::Int, Kind::Radio, 2},
            {u"OrderU", "spinBoxOrderU", Need::Int, Kind::Integer},
            {u"OrderV", "spinBoxOrderV", Need::Int, Kind::Integer},
            {u"Tolerance", "doubleSpinBoxTolerance", Need::Double, Kind::Double},
            {u"MaxOrder", "spinBoxMaxOrder", Need::Int, Kind::Integer},
            {u"Smoothing", "checkButtonSmoothing", Need::Bool, Kind::PlainCheck},
            {u"SmoothingFactor", "doubleSpinBoxSmoothing", Need::Double, Kind::Double},
            {u"Chordal", "checkButtonChordal", Need::Bool, Kind::Check},
            {u"Deviation", nullptr, Need::Double, Kind::Result},
        },
    };
    return table;
}

// The form as designed, in the order the form makes it.
const std::vector<QtFormTable::FormItem>& ConvertForm()
{
    static const std::vector<QtFormTable::FormItem> items = {
        {"label", "ZorUiQt::ZorLabel", {"formLayout", 0, Column::Label}, "Input"},
        {"radioButtonOrder", "ZorUiQt::ZorRadioButton", {"formLayout", 1, Column::Label}, "Order"},
        {"horizontalLayout_2", "QHBoxLayout", {"formLayout", 1, Column::Field}},
        {"spinBoxOrderU", "ZorUiQt::ZorSpinBox", {"horizontalLayout_2", 0, Column::Box}},
        {"spinBoxOrderV", "ZorUiQt::ZorSpinBox", {"horizontalLayout_2", 1, Column::Box}},
        {"radioButtonTolerance", "ZorUiQt::ZorRadioButton", {"formLayout", 2, Column::Label}, "Tolerance"},
        {"horizontalLayout_3", "QHBoxLayout", {"formLayout", 2, Column::Field}},
        {"doubleSpinBoxTolerance", "ZorUiQt::ZorDoubleSpinBox", {"horizontalLayout_3", 0, Column::Box}, nullptr,
         "End"},
        {"spinBoxMaxOrder", "ZorUiQt::ZorSpinBox", {"horizontalLayout_3", 1, Column::Box}},
        {"radioButtonExact", "ZorUiQt::ZorRadioButton", {"formLayout", 3, Column::Label}, "Exact"},
        {"checkButtonSmoothing", "QCheckBox", {"formLayout", 4, Column::Label}, "Smoothing"},
        {"horizontalLayout_4", "QHBoxLayout", {"formLayout", 4, Column::Field}},
        {"doubleSpinBoxSmoothing", "ZorUiQt::ZorDoubleSpinBox", {"horizontalLayout_4", 0, Column::Box}},
        {"checkButtonChordal", "ZorUiQt::ZorCheckButton", {"formLayout", 5, Column::Label}, "Chordal"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", {"formLayout", 6, Column::Spanning}, "Deviation"},
        {"selectionBoxInput", "ZorUiQt::ZorSelectionBox", {"formLayout", 0, Column::Field}},
    };
    return items;
}

class ConvertDialogTest : public QtSurfaceCommandTest::Fixture<RynConvertCmd> {
protected:
    ConvertDialogTest() : Fixture(u"Convert") {}
    CmdDlgConvert* Start() { return Fixture::Start<CmdDlgConvert>(); }
};

TEST_F(ConvertDialogTest, TheConvertCommandShowsTheFormAsDesigned)
{
    CmdDlgConvert* qt = nullptr;
    QSize initial;
    {
        SurfaceDialogForm::SizeAtLayout watch("CmdDlgConvert");
        qt = Start();
        initial = watch.size;
    }
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgConvert\" and the full registry makes it";
    EXPECT_EQ(initial, QSize(231, 264));
    EXPECT_EQ(qt->objectName(), "CmdDlgConvert");
    QWidget* form = QtFormTable::FormOf(qt);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Form");
    QtFormTable::ExpectForm(qt, ConvertForm());
    auto* rows = Child<QFormLayout>(qt, "formLayout");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->rowCount(), 7);
    EXPECT_EQ(rows->itemAt(3, QFormLayout::FieldRole), nullptr) << "nothing beside \"Exact\"";
    EXPECT_EQ(rows->itemAt(5, QFormLayout::FieldRole), nullptr) << "nothing beside \"Chordal\"";
    QtFormTable::ExpectPolicies(
        qt, {{"radioButtonOrder", QSizePolicy::Minimum, QSizePolicy::Expanding},
             {"radioButtonTolerance", QSizePolicy::Minimum, QSizePolicy::Expanding},
             {"checkButtonSmoothing", QSizePolicy::Minimum, QSizePolicy::Expanding},
             {"selectionBoxInput", QSizePolicy::Preferred, QSizePolicy::Preferred}});
    // The kit's radio buttons are one choice only through their parameter.
    for (const char* name : {"radioButtonOrder", "radioButtonTolerance", "radioButtonExact"})
        EXPECT_FALSE(Child<QRadioButton>(qt, name)->autoExclusive()) << name;
    // The box of the first row is made last, and so focused last.
    for (const CmdDlgBindings::Row& row : ConvertTable().rows)
        if (row.need != Need::Selection) Value(row.name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"radioButtonOrder", "spinBoxOrderU", "spinBoxOrderV", "radioButtonTolerance", "doubleSpinBoxTolerance",
             "spinBoxMaxOrder", "radioButtonExact", "checkButtonSmoothing", "doubleSpinBoxSmoothing",
             "checkButtonChordal", "selectionBoxInput"});
    // One value label in the result frame, under its title.
    auto* frame = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->groupBox()->findChildren<ZorUiQt::ZorLabel*>().size(), 1);
    EXPECT_EQ(frame->groupBox()->title(), "Deviation");
}

TEST_F(ConvertDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgConvert* qt = Start();
    ASSERT_NE(qt, nullptr);
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(CmdDlgBindings::Utf8(Group()->GetName()), "RynConvert");
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*Group(), qt, ConvertTable());
    QtDialogTableChecks::ExpectTableResolves(*Group(), qt, ConvertTable());
}

// Each binding both ways; the deviation's label, which the dialog adds as it
// binds, shows the number the controller gives.
TEST_F(ConvertDialogTest, EveryBindingWorksBothWays)
{
    CmdDlgConvert* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, ConvertTable());
    // The deviation label shows the number the controller gives.
    HevKrParUIValue* deviation = Value(u"Deviation");
    ASSERT_NE(deviation, nullptr);
    auto* label = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame")->groupBox()->findChild<ZorUiQt::ZorLabel*>();
    ASSERT_NE(label, nullptr);
    deviation->SetDouble(0.25);
    EXPECT_EQ(label->text().toStdString(), "0.25");
    deviation->SetVisible(false);
    EXPECT_FALSE(label->isVisible());
    deviation->SetVisible(true);
    EXPECT_TRUE(label->isVisible());
}

// The three radio buttons are one choice through "Type": a value checks
// exactly the button carrying it, a click writes the button's own value.
TEST_F(ConvertDialogTest, TheModesAreOneChoiceThroughTheirValue)
{
    CmdDlgConvert* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    HevKrParUIValue* type = Value(u"Type");
    ASSERT_NE(type, nullptr);
    auto* order = Child<ZorUiQt::ZorRadioButton>(qt, "radioButtonOrder");
    auto* tolerance = Child<ZorUiQt::ZorRadioButton>(qt, "radioButtonTolerance");
    auto* exact = Child<ZorUiQt::ZorRadioButton>(qt, "radioButtonExact");
    const auto checked = [&] { return std::vector<bool>{order->isChecked(), tolerance->isChecked(), exact->isChecked()}; };

    type->SetInt(1);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    QTest::mouseClick(exact, Qt::LeftButton, Qt::NoModifier, QPoint(4, exact->height() / 2));
    EXPECT_EQ(type->GetInt(), 2);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true})) << "\"Exact\" unchecked \"Tolerance\"";
    QTest::mouseClick(order, Qt::LeftButton, Qt::NoModifier, QPoint(4, order->height() / 2));
    EXPECT_EQ(type->GetInt(), 0);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
    // A click on the checked button leaves it checked and the value as it was.
    QTest::mouseClick(order, Qt::LeftButton, Qt::NoModifier, QPoint(4, order->height() / 2));
    EXPECT_EQ(type->GetInt(), 0);
    EXPECT_TRUE(order->isChecked());
    // A value no button carries checks none.
    type->SetInt(5);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));
    // The controller's enabling follows the mode: the orders for "Order",
    // tolerance and maximum order for "Tolerance", none for "Exact".
    struct Enabling {
        int type;
        bool orders, tolerance;
    };
    for (const Enabling& e : {Enabling{1, false, true}, Enabling{0, true, false}, Enabling{2, false, false}}) {
        auto* button = std::vector<QAbstractButton*>{order, tolerance, exact}[std::size_t(e.type)];
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        zh::App::RunIdle();
        ASSERT_EQ(type->GetInt(), e.type);
        EXPECT_EQ(Child<QWidget>(qt, "spinBoxOrderU")->isEnabled(), e.orders) << e.type;
        EXPECT_EQ(Child<QWidget>(qt, "spinBoxOrderV")->isEnabled(), e.orders) << e.type;
        EXPECT_EQ(Child<QWidget>(qt, "doubleSpinBoxTolerance")->isEnabled(), e.tolerance) << e.type;
        EXPECT_EQ(Child<QWidget>(qt, "spinBoxMaxOrder")->isEnabled(), e.tolerance) << e.type;
    }
    // And the smoothing factor follows the smoothing check box.
    auto* smoothing = Child<QCheckBox>(qt, "checkButtonSmoothing");
    Value(u"Smoothing")->SetBool(false);
    EXPECT_FALSE(Child<QWidget>(qt, "doubleSpinBoxSmoothing")->isEnabled());
    QTest::mouseClick(smoothing, Qt::LeftButton, Qt::NoModifier, QPoint(4, smoothing->height() / 2));
    EXPECT_TRUE(Value(u"Smoothing")->GetBool());
    EXPECT_TRUE(Child<QWidget>(qt, "doubleSpinBoxSmoothing")->isEnabled());
}

// What's-This on a bound widget opens the dialog's page at the parameter's
// name; the smoothing check box is a plain Qt check box and opens nothing.
// F1 opens the dialog's page and the geometry is kept under its name.
TEST_F(ConvertDialogTest, HelpGoesByTheDialogsNameAndTheParametersNames)
{
    QSet<QString> anchors;
    for (const CmdDlgBindings::Row& row : ConvertTable().rows) anchors.insert(QString::fromUtf16(row.name));
    SurfaceDialogForm::AnchorHelp help(anchors);
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    CmdDlgConvert* qt = Start();
    if (qt != nullptr) {
        for (const CmdDlgBindings::Row& row : ConvertTable().rows) {
            if (row.widget == nullptr) continue;
            SCOPED_TRACE(row.widget);
            auto* widget = Child<QWidget>(qt, row.widget);
            ASSERT_NE(widget, nullptr);
            const QStringList shown = SurfaceDialogForm::WhatsThis(widget, help);
            if (row.kind == Kind::PlainCheck)
                EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
            else
                EXPECT_EQ(shown.join(", ").toStdString(), "CmdDlgConvert#" + CmdDlgBindings::Utf8(row.name));
        }
    }
    ZorUiQt::ParameterHelpService::install(previous);
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgConvert");
}

// A group without "OrderV" and with "Tolerance" as an integer: those two
// widgets are disabled and each name reported once; the other widgets work.
TEST_F(ConvertDialogTest, AMissingOrMismatchedNameDisablesOnlyItsWidget)
{
    CmdDlgHand::HandGroup hand(u"RynConvert");
    for (const CmdDlgBindings::Row& row : ConvertTable().rows) {
        const std::u16string name = row.name;
        if (name == u"OrderV" || hand.Group()->FindParameter(HevKrWString(row.name))) continue;
        if (row.need == Need::Selection)
            hand.AddSelection(row.name);
        else
            hand.AddValue(row.name, name == u"Tolerance" ? HevKrParKindInt : CmdDlgBindings::KindOf(row.need));
    }
    hand.Value(u"OrderU")->SetMinMax(2, 16, 1);
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(hand.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 3;
    HevKrUiDlgHandle handle = m_factory->CreateDialog("CmdDlgConvert", &description, nullptr, nullptr);
    auto* qt = dynamic_cast<CmdDlgConvert*>(handle.get());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(QtDialogCommandTest::ReportedNames("CmdDlgConvert"),
              (std::map<std::string, int>{{"OrderV", 1}, {"Tolerance", 1}}));
    EXPECT_FALSE(Child<QWidget>(qt, "spinBoxOrderV")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "doubleSpinBoxTolerance")->isEnabled());
    auto* orderU = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxOrderU");
    EXPECT_TRUE(orderU->isEnabled());
    hand.Value(u"OrderU")->SetInt(4);
    EXPECT_EQ(orderU->value(), 4);
    hand.Value(u"Type")->SetInt(2);
    EXPECT_TRUE(Child<QAbstractButton>(qt, "radioButtonExact")->isChecked());
    // A value outside the published range shows clamped, and nothing is
    // written back that the user did not type.
    hand.Value(u"OrderU")->SetInt(40);
    EXPECT_EQ(orderU->value(), 16);
    EXPECT_EQ(hand.Value(u"OrderU")->GetInt(), 40);
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The controller's group goes before the dialog: the dialog is let go after
// it without a crash; and a dialog let go while its binding publishes.
TEST_F(ConvertDialogTest, TheDialogOutlivesItsGroupAndGoesWhilePublishing)
{
    HevKrUiDlgHandle handle(nullptr, [](HevKrUiDlgInterface*) {});
    {
        CmdDlgHand::HandGroup hand(u"RynConvert");
        CmdDlgAnalysisChecks::AddRows(hand, ConvertTable().rows);
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(hand.Group()));
        HevKrUiDlgDescription description;
        description.dialog = model.Get();
        handle = m_factory->CreateDialog("CmdDlgConvert", &description, nullptr, nullptr);
        ASSERT_NE(dynamic_cast<CmdDlgConvert*>(handle.get()), nullptr);
    }
    // Shown and hidden without its group: the bindings hold nothing.
    handle->SetVisible(true);
    QCoreApplication::processEvents();
    handle->SetVisible(false);
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CmdDlgHand::HandGroup hand(u"RynConvert");
    CmdDlgAnalysisChecks::AddRows(hand, ConvertTable().rows);
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(hand.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    handle = m_factory->CreateDialog("CmdDlgConvert", &description, nullptr, nullptr);
    auto* qt = dynamic_cast<CmdDlgConvert*>(handle.get());
    ASSERT_NE(qt, nullptr);
    // The release comes while the proxy of "Chordal" tells its widget.
    ParUiValueQtProxy* proxy = nullptr;
    for (auto* p : qt->findChildren<ParUiValueQtProxy*>())
        if (p->parameter() == hand.Value(u"Chordal")) proxy = p;
    ASSERT_NE(proxy, nullptr);
    QPointer<QWidget> alive(qt);
    bool released = false;
    QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), [&handle, &released] {
        if (released) return;
        released = true;
        handle.reset();
    });
    HevKrParUIValue* chordal = hand.Value(u"Chordal");
    chordal->SetBool(!chordal->GetBool());
    EXPECT_TRUE(released);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the released dialog went with the event loop";
    chordal->SetBool(!chordal->GetBool());
}

TEST_F(ConvertDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgConvert* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgConvert", QSize(260, 320));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(ConvertDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ConvertTable());
}

}  // namespace
