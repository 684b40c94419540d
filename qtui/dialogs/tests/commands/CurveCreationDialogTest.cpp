// The Qt dialogs of the curve through picked points and of the curve from
// picked control points, each made by the full factory when its command
// starts, over the one controller group "RynCurveCreationCmd": the two
// forms as designed (the second without the order row), every bound name
// found with the kind its binding needs, each widget mirroring its
// parameter both ways, the order taking the range "Order" publishes, the
// toggles pressed while their parameters are true, the units, help and
// settings by the class name, the goldens, the German texts, and the bad
// input of a group that lacks a name or holds one of another kind, a
// dialog released while it is being updated and a controller gone first.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <set>
#include <string>

#include "interaction/dialogs/RynCreationCmd.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/CmdDlgCurveCreation.h"
#include "qtui/dialogs/tests/commands/QtCreationDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;
using QtDialogCommandTest::MissingReports;
// Named for this file: the test files are compiled in batches.
using CurveFormTable = QtFormTable::FormRowsTable;
using CurveFormWidget = QtFormTable::FormRowWidget;

constexpr QFormLayout::ItemRole kCurveLabel = QFormLayout::LabelRole;
constexpr QFormLayout::ItemRole kCurveField = QFormLayout::FieldRole;

// The bindings below the order, in the order both dialogs make them.
std::vector<Row> CurveRowsBelowOrder()
{
    return {
        {u"Extrude", "checkButtonExtrude", Need::Bool, Kind::Check},
        {u"Length", "doubleSpinBoxLength", Need::Double, Kind::Double},
        {u"Repeat", "checkButtonRepeat", Need::Bool, Kind::Check},
        {u"Connect", "checkButtonConnect", Need::Bool, Kind::ToolCheck},
        {u"Lines", "checkButtonLines", Need::Bool, Kind::ToolCheck},
    };
}

const DialogTable& CurveTable()
{
    static const DialogTable table{
        "CmdDlgCurveCreation", u"RynCurveCreationCmd",
        CmdDlgBindings::Join({{u"Order", "spinBoxOrder", Need::Int, Kind::Integer}}, CurveRowsBelowOrder())};
    return table;
}

const DialogTable& CurveCvTable()
{
    static const DialogTable table{"CmdDlgCurveCreationCv", u"RynCurveCreationCmd", CurveRowsBelowOrder()};
    return table;
}

// The rows of the extrusion, repeat and the two toggles, from the first
// row r on, in the toggles' layout of the name.
std::vector<CurveFormWidget> CurveFormBelowOrder(int r, const char* toggles)
{
    return {
        {"checkButtonExtrude", "ZorUiQt::ZorCheckButton", r, kCurveLabel, nullptr, "Extrude", "", true},
        {"doubleSpinBoxLength", "ZorUiQt::ZorDoubleSpinBox", r, kCurveField, nullptr, nullptr, ""},
        {"checkButtonRepeat", "ZorUiQt::ZorCheckButton", r + 1, kCurveLabel, nullptr, "Repeat", "", true},
        {"checkButtonConnect", "ZorUiQt::ZorToolButton", r + 1, kCurveField, toggles, "...", "Connect Curves", false,
         true},
        {"checkButtonLines", "ZorUiQt::ZorToolButton", r + 1, kCurveField, toggles, "...", "Create Lines", false, true},
    };
}

const CurveFormTable& CurveForm()
{
    static const CurveFormTable table{
        "CmdDlgCurveCreation", 4,
        [] {
            std::vector<CurveFormWidget> widgets{
                {"label_17", "ZorUiQt::ZorLabel", 0, kCurveLabel, nullptr, "Order", ""},
                {"spinBoxOrder", "ZorUiQt::ZorSpinBox", 0, kCurveField, nullptr, nullptr, ""},
            };
            for (const CurveFormWidget& w : CurveFormBelowOrder(1, "horizontalLayout_5")) widgets.push_back(w);
            return widgets;
        }(),
        {{"horizontalLayout_5", 2, kCurveField}},
        3};
    return table;
}

const CurveFormTable& CurveCvForm()
{
    static const CurveFormTable table{"CmdDlgCurveCreationCv", 3, CurveFormBelowOrder(0, "horizontalLayout"),
                                 {{"horizontalLayout", 1, kCurveField}}, 2};
    return table;
}

class QtCurveCreationDialogTest : public QtCreationDialogTest::QtCreationDialogFixture {
protected:
    CmdDlgCurveCreation* StartCurve()
    {
        return Start<RynCurveCreationCmd, CmdDlgCurveCreation>(u"CurveCreation");
    }
    CmdDlgCurveCreationCv* StartCurveCv()
    {
        return Start<RynCurveCreationCvCmd, CmdDlgCurveCreationCv>(u"CurveCreationCv");
    }
    // The dialog of the table's name, started through its command.
    ZorUiQt::UiDialog* StartOf(const DialogTable& table)
    {
        if (std::string(table.dialog) == "CmdDlgCurveCreation") return StartCurve();
        return StartCurveCv();
    }
    // A group written by hand with every name of the table but the one
    // left out, each of the kind its row needs.
    static void AddRowsBut(CmdDlgHand::HandGroup& group, const DialogTable& table, const char16_t* leftOut)
    {
        std::vector<Row> rows;
        for (const Row& row : table.rows)
            if (leftOut == nullptr || std::u16string(row.name) != leftOut) rows.push_back(row);
        CmdDlgAnalysisChecks::AddRows(group, rows);
    }
};

TEST_F(QtCurveCreationDialogTest, EachCommandShowsItsFormAsDesigned)
{
    CmdDlgCurveCreation* curve = StartCurve();
    ASSERT_NE(curve, nullptr) << "the full factory made the curve's Qt dialog";
    EXPECT_EQ(curve->objectName(), "CmdDlgCurveCreation");
    // Plain geometry: OK and Cancel, no Apply.
    EXPECT_NE(curve->okButton(), nullptr);
    EXPECT_NE(curve->cancelButton(), nullptr);
    EXPECT_EQ(curve->applyButton(), nullptr);
    QtFormTable::ExpectFormRows(curve, CurveForm());
    EndRunning();

    CmdDlgCurveCreationCv* cv = StartCurveCv();
    ASSERT_NE(cv, nullptr) << "the full factory made the control-point curve's Qt dialog";
    EXPECT_EQ(cv->objectName(), "CmdDlgCurveCreationCv");
    EXPECT_EQ(cv->applyButton(), nullptr);
    QtFormTable::ExpectFormRows(cv, CurveCvForm());
}

TEST_F(QtCurveCreationDialogTest, KeyboardFocusFollowsTheOrderTheFormMakesItsWidgets)
{
    CmdDlgCurveCreation* curve = StartCurve();
    ASSERT_NE(curve, nullptr);
    // The controller keeps the length and the toggles off until extrusion
    // and repeat are on; a disabled widget takes no focus.
    for (const char16_t* name : {u"Length", u"Connect", u"Lines"}) Value(name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(curve, {"spinBoxOrder", "checkButtonExtrude", "doubleSpinBoxLength",
                                                  "checkButtonRepeat", "checkButtonConnect", "checkButtonLines"});
    EndRunning();

    CmdDlgCurveCreationCv* cv = StartCurveCv();
    ASSERT_NE(cv, nullptr);
    for (const char16_t* name : {u"Length", u"Connect", u"Lines"}) Value(name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(cv, {"checkButtonExtrude", "doubleSpinBoxLength", "checkButtonRepeat",
                                               "checkButtonConnect", "checkButtonLines"});
}

TEST_F(QtCurveCreationDialogTest, EveryBoundNameIsInTheControllersGroupAndShowsAtOnce)
{
    ForEachStarted({&CurveTable(), &CurveCvTable()}, [this](const DialogTable& table) { return StartOf(table); },
                   [this](const DialogTable& table, ZorUiQt::UiDialog* qt) {
                       QtDialogTableChecks::ExpectGroupOfTable(Group(), qt, table);
                   });
}

TEST_F(QtCurveCreationDialogTest, EveryWidgetMirrorsItsParameterBothWays)
{
    // The rows run in the order the dialogs bind them: the extrusion and
    // the repeat end switched on, so the controller keeps the length and
    // the toggles on for their own rows.
    ForEachStarted({&CurveTable(), &CurveCvTable()}, [this](const DialogTable& table) { return StartOf(table); },
                   [this](const DialogTable& table, ZorUiQt::UiDialog* qt) {
                       QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, table);
                   });
}

// The spin box has no range of its own: it shows the range "Order"
// publishes, at once when the controller changes it, and a value outside it
// is shown at the nearest end without being written back.
TEST_F(QtCurveCreationDialogTest, TheOrderTakesTheRangeItsParameterPublishes)
{
    CmdDlgCurveCreation* qt = StartCurve();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorSpinBox*>("spinBoxOrder");
    ASSERT_NE(spin, nullptr);
    HevKrParUIValue* order = Value(u"Order");
    ASSERT_NE(order, nullptr);
    // The controller's range of a curve order.
    EXPECT_EQ(spin->minimum(), 2);
    EXPECT_EQ(spin->maximum(), 16);
    EXPECT_EQ(spin->value(), order->GetInt());

    QtDialogTableChecks::ReportCounter reports(order);
    order->SetMinMax(3.0, 9.0, 1.0);
    EXPECT_EQ(spin->minimum(), 3);
    EXPECT_EQ(spin->maximum(), 9);
    order->SetInt(40);
    EXPECT_EQ(spin->value(), 9) << "shown at the end of the range";
    EXPECT_EQ(order->GetInt(), 40) << "the clamped value is not written back";
    order->SetInt(1);
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(order->GetInt(), 1);
    EXPECT_EQ(reports.count, 0) << "nothing the person did not edit is reported";

    // A typed order inside the range is written; one past its end is
    // refused as it is typed and leaves the order as it was.
    qt->show();
    QtDialogTableChecks::TypeInto(spin, QStringLiteral("8"));
    EXPECT_EQ(order->GetInt(), 8);
    QtDialogTableChecks::TypeInto(spin, QStringLiteral("12"));
    EXPECT_EQ(spin->value(), 8);
    EXPECT_EQ(order->GetInt(), 8);

    // Over a group of its own the same form shows that group's range.
    CmdDlgHand::HandGroup hand(u"RynCurveCreationCmd");
    AddRowsBut(hand, CurveTable(), nullptr);
    hand.Value(u"Order")->SetMinMax(5.0, 7.0, 1.0);
    auto* other = OpenOver<CmdDlgCurveCreation>("CmdDlgCurveCreation", hand.Group());
    ASSERT_NE(other, nullptr);
    auto* otherSpin = other->findChild<ZorUiQt::ZorSpinBox*>("spinBoxOrder");
    ASSERT_NE(otherSpin, nullptr);
    EXPECT_EQ(otherSpin->minimum(), 5);
    EXPECT_EQ(otherSpin->maximum(), 7);
}

TEST_F(QtCurveCreationDialogTest, TheControlPointCurveShowsNoOrder)
{
    CmdDlgCurveCreationCv* qt = StartCurveCv();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->findChild<QWidget*>("spinBoxOrder"), nullptr);
    EXPECT_EQ(qt->findChild<QWidget*>("label_17"), nullptr);
    EXPECT_TRUE(qt->findChildren<QSpinBox*>().isEmpty()) << "no integer field at all";
    HevKrParUIValue* order = Value(u"Order");
    ASSERT_NE(order, nullptr) << "the shared controller has the order";
    EXPECT_EQ(QtDialogTableChecks::ProxyOf(qt, order), nullptr) << "nothing is bound to it";
    qt->show();
    QCoreApplication::processEvents();
    const QImage before = qt->grab().toImage();
    order->SetInt(order->GetInt() == 7 ? 8 : 7);
    QCoreApplication::processEvents();
    EXPECT_EQ(qt->grab().toImage(), before) << "a change of the order changes nothing in the dialog";
}

// "Connect" and "Lines" (on while "Repeat" is): true shows the button
// pressed, a click writes false; the buttons keep their tool tips although
// their caption is "...".
TEST_F(QtCurveCreationDialogTest, AToggleIsPressedWhileItsParameterIsTrueAndAClickWritesFalse)
{
    for (const DialogTable* table : {&CurveTable(), &CurveCvTable()}) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = StartOf(*table);
        ASSERT_NE(qt, nullptr);
        qt->show();
        QCoreApplication::processEvents();
        auto* repeat = qt->findChild<QAbstractButton*>("checkButtonRepeat");
        ASSERT_NE(repeat, nullptr);
        QtDialogTableChecks::ClickButton(repeat);
        ASSERT_TRUE(Value(u"Repeat")->GetBool());
        for (const auto& [name, widget, tip] : {std::make_tuple(u"Connect", "checkButtonConnect", "Connect Curves"),
                                                 std::make_tuple(u"Lines", "checkButtonLines", "Create Lines")}) {
            auto* button = qt->findChild<ZorUiQt::ZorToolButton*>(widget);
            ASSERT_NE(button, nullptr) << widget;
            EXPECT_TRUE(button->isEnabled()) << widget << ": on with repeat";
            HevKrParUIValue* value = Value(name);
            value->SetBool(true);
            EXPECT_TRUE(button->isChecked()) << widget;
            QtDialogTableChecks::ClickButton(button);
            EXPECT_FALSE(value->GetBool()) << widget;
            EXPECT_FALSE(button->isChecked()) << widget;
            EXPECT_EQ(button->text(), "...") << widget;
            EXPECT_EQ(button->toolTip().toStdString(), std::string(tip)) << widget;
        }
        // Without repeat the controller takes both toggles away.
        QtDialogTableChecks::ClickButton(repeat);
        EXPECT_FALSE(qt->findChild<QWidget*>("checkButtonConnect")->isEnabled());
        EXPECT_FALSE(qt->findChild<QWidget*>("checkButtonLines")->isEnabled());
        EndRunning();
    }
}

TEST_F(QtCurveCreationDialogTest, TheLengthIsShownInMillimetres)
{
    CmdDlgCurveCreation* qt = StartCurve();
    ASSERT_NE(qt, nullptr);
    auto* length = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->suffix(), " mm");
    Value(u"Length")->SetDouble(12.5);
    EXPECT_DOUBLE_EQ(length->value(), 12.5) << "a length is shown as it is stored";
}

TEST_F(QtCurveCreationDialogTest, HelpAndSettingsGoByTheClassName)
{
    ExpectHelpByClassName({&CurveTable(), &CurveCvTable()}, [this](const DialogTable& table) { return StartOf(table); });
}

TEST_F(QtCurveCreationDialogTest, BothDialogsLookAsTheirGoldenPictures)
{
    CmdDlgCurveCreation* curve = StartCurve();
    ASSERT_NE(curve, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(curve, "CmdDlgCurveCreation", QSize(302, 170));
    EndRunning();
    CmdDlgCurveCreationCv* cv = StartCurveCv();
    ASSERT_NE(cv, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(cv, "CmdDlgCurveCreationCv", QSize(302, 150));
}

// A group without "Length": its field is disabled and the name reported
// once; the other widgets work.
TEST_F(QtCurveCreationDialogTest, ANameMissingFromTheGroupDisablesItsWidgetOnly)
{
    for (const DialogTable* table : {&CurveTable(), &CurveCvTable()}) {
        SCOPED_TRACE(table->dialog);
        MissingReports().clear();
        CmdDlgHand::HandGroup hand(u"RynCurveCreationCmd");
        AddRowsBut(hand, *table, u"Length");
        auto* qt = dynamic_cast<ZorUiQt::UiDialog*>(
            std::string(table->dialog) == "CmdDlgCurveCreation"
                ? static_cast<QWidget*>(OpenOver<CmdDlgCurveCreation>(table->dialog, hand.Group()))
                : static_cast<QWidget*>(OpenOver<CmdDlgCurveCreationCv>(table->dialog, hand.Group())));
        ASSERT_NE(qt, nullptr);
        ASSERT_EQ(MissingReports().size(), 1u);
        EXPECT_EQ(MissingReports()[0].dialog, table->dialog);
        EXPECT_EQ(MissingReports()[0].name, "Length");
        auto* length = qt->findChild<QWidget*>("doubleSpinBoxLength");
        ASSERT_NE(length, nullptr);
        EXPECT_FALSE(length->isEnabled());
        for (const Row& row : table->rows) {
            if (std::u16string(row.name) == u"Length") continue;
            QtDialogTableChecks::ExpectRowBothWays(*hand.Group(), qt, *table, row);
        }
        EXPECT_EQ(MissingReports().size(), 1u) << "reported once";
    }
}

// "Order" held as a double (a kind the integer field cannot show) and
// "Repeat" as an integer: both fields disabled and reported, nothing
// written to either.
TEST_F(QtCurveCreationDialogTest, ANameOfAnotherKindDisablesItsWidgetAndIsReported)
{
    CmdDlgHand::HandGroup hand(u"RynCurveCreationCmd");
    hand.AddValue(u"Order", HevKrParKindDouble)->SetDouble(5.0);
    hand.AddValue(u"Repeat", HevKrParKindInt)->SetInt(1);
    for (const Row& row : CurveTable().rows) {
        const std::u16string name(row.name);
        if (name != u"Order" && name != u"Repeat") hand.AddValue(row.name, CmdDlgBindings::KindOf(row.need));
    }
    auto* qt = OpenOver<CmdDlgCurveCreation>("CmdDlgCurveCreation", hand.Group());
    ASSERT_NE(qt, nullptr);
    std::set<std::string> reported;
    for (const auto& report : MissingReports()) reported.insert(report.name);
    EXPECT_EQ(reported, (std::set<std::string>{"Order", "Repeat"}));
    EXPECT_EQ(MissingReports().size(), 2u);
    auto* spin = qt->findChild<QSpinBox*>("spinBoxOrder");
    auto* repeat = qt->findChild<QAbstractButton*>("checkButtonRepeat");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(repeat, nullptr);
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_FALSE(repeat->isEnabled());
    spin->setValue(spin->value() + 1);
    repeat->setChecked(!repeat->isChecked());
    EXPECT_DOUBLE_EQ(hand.Value(u"Order")->GetDouble(), 5.0);
    EXPECT_EQ(hand.Value(u"Repeat")->GetInt(), 1);
}

// The dialog released (hidden, then deleted by the event loop) from inside
// a change it is showing, and a dialog whose command and controller went first: no
// crash, and nothing written afterwards.
TEST_F(QtCurveCreationDialogTest, ADialogReleasedWhileShowingAChangeOrOutlivingItsControllerIsSafe)
{
    {
        CmdDlgHand::HandGroup hand(u"RynCurveCreationCmd");
        AddRowsBut(hand, CurveTable(), nullptr);
        QPointer<CmdDlgCurveCreation> qt = OpenOver<CmdDlgCurveCreation>("CmdDlgCurveCreation", hand.Group());
        ASSERT_FALSE(qt.isNull());
        auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
        ASSERT_NE(spin, nullptr);
        QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), qt.data(),
                         [this, &qt] { Release(qt.data()); });
        hand.Value(u"Length")->SetDouble(33.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(qt.isNull()) << "released";
        hand.Value(u"Length")->SetDouble(44.0);
        hand.Value(u"Extrude")->SetBool(true);
        hand.Value(u"Order")->SetEnabled(false);
        EXPECT_DOUBLE_EQ(hand.Value(u"Length")->GetDouble(), 44.0);
    }
    {
        CmdDlgCurveCreation* started = StartCurve();
        ASSERT_NE(started, nullptr);
        QPointer<CmdDlgCurveCreation> qt(started);
        std::vector<QPointer<ParUiValueQtProxy>> proxies;
        for (const Row& row : CurveTable().rows) {
            proxies.emplace_back(QtDialogTableChecks::ProxyOf(qt, Value(row.name)));
            ASSERT_FALSE(proxies.back().isNull()) << row.widget;
        }
        EndRunning();
        // The command's dialog definition goes on the next idle turn, with
        // its controller and group; the Qt dialog waits for the event loop.
        zh::App::RunIdle();
        ASSERT_FALSE(qt.isNull());
        for (const QPointer<ParUiValueQtProxy>& proxy : proxies) {
            ASSERT_FALSE(proxy.isNull());
            EXPECT_EQ(proxy->parameter(), nullptr) << "the group is gone";
        }
        // The widgets still take edits; the proxies have nothing to write.
        auto* spin = qt->findChild<ZorUiQt::ZorSpinBox*>("spinBoxOrder");
        auto* repeat = qt->findChild<QAbstractButton*>("checkButtonRepeat");
        ASSERT_NE(spin, nullptr);
        ASSERT_NE(repeat, nullptr);
        spin->setValue(spin->value() + 1);
        repeat->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(qt.isNull());
    }
}

// The shipped German catalogue turns both forms German; without it the
// source texts show.
TEST_F(QtCurveCreationDialogTest, TheGermanCatalogueTranslatesTheFormsAndWithoutItTheSourceTextsShow)
{
    CmdDlgHand::HandGroup hand(u"RynCurveCreationCmd");
    AddRowsBut(hand, CurveTable(), nullptr);
    {
        QTranslator missing;
        EXPECT_FALSE(missing.load(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_xx.qm")));
        auto* qt = OpenOver<CmdDlgCurveCreation>("CmdDlgCurveCreation", hand.Group());
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(qt->findChild<QLabel*>("label_17")->text(), "Order");
        EXPECT_EQ(qt->findChild<QAbstractButton*>("checkButtonExtrude")->text(), "Extrude");
    }
    auto* curve = QtGermanCatalogue::MadeInGerman(
        [&] { return OpenOver<CmdDlgCurveCreation>("CmdDlgCurveCreation", hand.Group()); });
    auto* cv = QtGermanCatalogue::MadeInGerman(
        [&] { return OpenOver<CmdDlgCurveCreationCv>("CmdDlgCurveCreationCv", hand.Group()); });
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(curve->findChild<QLabel*>("label_17")->text(), "Ordnung");
    for (QWidget* qt : {static_cast<QWidget*>(curve), static_cast<QWidget*>(cv)}) {
        EXPECT_EQ(qt->findChild<QAbstractButton*>("checkButtonExtrude")->text(), "Extrudieren");
        EXPECT_EQ(qt->findChild<QAbstractButton*>("checkButtonRepeat")->text(), "Wiederholen");
        EXPECT_EQ(qt->findChild<QWidget*>("checkButtonConnect")->toolTip(), "Kurven verbinden");
        EXPECT_EQ(qt->findChild<QWidget*>("checkButtonLines")->toolTip(), "Linien erzeugen");
    }
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(CurveCreationDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(CurveTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(CurveCvTable());
}

}  // namespace
