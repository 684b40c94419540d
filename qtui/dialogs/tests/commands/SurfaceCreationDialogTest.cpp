// The Qt dialog of the surface from four points, made by the full factory
// when the command starts, over the real controller's group: its form (the
// V row made before the U row above it), the orders taking the range their
// parameters publish, the repeat both ways, help and settings by the class
// name, its golden picture, and a group with a name missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QImage>
#include <QSpinBox>
#include <QPointer>
#include <QTest>

#include <string>

#include "interaction/dialogs/RynCreationCmd.h"
#include "qtui/dialogs/CmdDlgSurfaceCreation.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// Links each parameter name of the group to the object name of its widget and to the kind of value
// it needs. The group, focus, help and help collection tests share it, so a newly bound widget
// needs a row here. The table is built at the first call and lives until the program ends, so the
// reference stays valid.
const DialogTable& SurfaceCreationTable()
{
    static const DialogTable table{"CmdDlgSurfaceCreation",
                                   u"RynSurfaceCreationCmd",
                                   {
                                       {u"OrderU", "spinBoxOrderU", Need::Int, Kind::Integer},
                                       {u"OrderV", "spinBoxOrderV", Need::Int, Kind::Integer},
                                       {u"Repeat", "checkButtonRepeat", Need::Bool, Kind::Check},
                                   }};
    return table;
}

// Runs the real command for each test: Start() makes the command and finds its Qt dialog, Child()
// finds the widgets in it, and TearDown() ends the command by the same name it was started with.
class QtSurfaceCreationDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynSurfaceCreationCmd> {
protected:
    // Runs after a failed assertion too, and after the test that has already ended the command
    // itself. The command is ended and the idle work run while m_command still refers to it; only
    // then is the reference dropped and the base fixture taken down.
    void TearDown() override
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"SurfaceCreation"), true);
        zh::App::RunIdle();
        m_command.Reset();
        QtCommandDialogFixture::TearDown();
    }
    // Keeps the command in m_command, so that it outlives this call, and answers null if the
    // command did not start or its dialog is not of the expected class. Callers assert on the
    // result before they use it.
    CmdDlgSurfaceCreation* Start()
    {
        m_command = StartWith<RynSurfaceCreationCmd>(u"SurfaceCreation", m_factory);
        return m_command ? QtDialogOf<CmdDlgSurfaceCreation>(m_command->GetDialog()) : nullptr;
    }
    // Looks up a descendant by object name and type; a widget of that name but of another class
    // gives null as well. A miss fails the test but does not stop it, so a caller that goes on to
    // use the pointer asserts on it first, unless it may rely on the widget being there.
    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        W* found = qt->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(QtSurfaceCreationDialogTest, TheFormHoldsTheOrdersAndTheRepeatInItsRows)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgSurfaceCreation\" and the full registry makes it";
    EXPECT_EQ(qt->objectName(), "CmdDlgSurfaceCreation");
    // findChild() searches descendants and leaves out the object it is called on, so this is a
    // second widget inside the dialog, bearing the same name.
    auto* content = qt->findChild<QWidget*>("CmdDlgSurfaceCreation");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    EXPECT_EQ(content->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(content->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // A null text marks a widget whose text is not compared, here the two spin boxes.
    const struct {
        const char* name;
        const char* className;
        const char* text;
    } widgets[] = {
        {"label_3", "ZorUiQt::ZorLabel", "Order V"},
        {"spinBoxOrderV", "ZorUiQt::ZorSpinBox", nullptr},
        {"label_2", "ZorUiQt::ZorLabel", "Order U"},
        {"spinBoxOrderU", "ZorUiQt::ZorSpinBox", nullptr},
        {"checkButtonRepeat", "ZorUiQt::ZorCheckButton", "Repeat"},
    };
    for (const auto& row : widgets) {
        auto* widget = Child<QWidget>(qt, row.name);
        ASSERT_NE(widget, nullptr);
        // className() gives the exact class with its namespace, so a plain Qt widget, or one
        // derived further, fails here although a cast might accept it.
        EXPECT_STREQ(widget->metaObject()->className(), row.className) << row.name;
        if (row.text != nullptr) {
            // Read as a Qt property, so labels and the button are handled alike without a cast to
            // each class.
            EXPECT_EQ(widget->property("text").toString(), row.text) << row.name;
        }
    }
    // Row 0 stays empty; on screen U stands above V, the repeat below,
    // without a field.
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout")),
                               {{0, "", ""},
                                {1, "label_2", "spinBoxOrderU"},
                                {2, "label_3", "spinBoxOrderV"},
                                {3, "checkButtonRepeat", ""}},
                               4);
    EXPECT_NE(qt->okButton(), nullptr);
}

TEST_F(QtSurfaceCreationDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, SurfaceCreationTable());
    // The point selections have no widget here.
    EXPECT_EQ(qt->findChildren<ZorUiQt::ZorSelectionBox*>().size(), 0);
}

// Right after construction each order shows its parameter's range, step
// and value; a later range from the controller replaces it, and an edit
// writes the parameter.
TEST_F(QtSurfaceCreationDialogTest, TheOrdersTakeTheRangeTheirParametersPublish)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    // The first pair spells out its type, from which the type of the list is deduced; the bare
    // braces of the second could not supply it.
    for (const auto& [widget, name] : {std::pair<const char*, const char16_t*>{"spinBoxOrderU", u"OrderU"},
                                       {"spinBoxOrderV", u"OrderV"}}) {
        auto* box = Child<QSpinBox>(qt, widget);
        HevKrParUIValue* order = Value(name);
        ASSERT_TRUE(box && order) << widget;
        // The first four checks compare with what the parameter holds now, so they have to come
        // before SetMinMax() and SetInt() change it.
        EXPECT_EQ(box->minimum(), int(order->GetMinimum())) << widget;
        EXPECT_EQ(box->maximum(), int(order->GetMaximum())) << widget;
        EXPECT_EQ(box->singleStep(), int(order->GetStepSize())) << widget;
        EXPECT_EQ(box->value(), order->GetInt()) << widget;
        // Leaves the values 3, 5 and 7, so that a step of 2 can be told from the usual step of 1.
        order->SetMinMax(3.0, 7.0, 2.0);
        EXPECT_EQ(box->minimum(), 3) << widget;
        EXPECT_EQ(box->maximum(), 7) << widget;
        EXPECT_EQ(box->singleStep(), 2) << widget;
        order->SetInt(3);
        EXPECT_EQ(box->value(), 3) << widget;
        // A disabled widget ignores key events, so the parameter is enabled before the key is
        // sent. From 3, one step up gives 5; with a step of 1 it would give 4.
        order->SetEnabled(true, true);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(order->GetInt(), 5) << widget << " stepped by the published step";
        order->SetEnabled(false, true);
        EXPECT_FALSE(box->isEnabled()) << widget;
        order->SetEnabled(true, true);
        EXPECT_TRUE(box->isEnabled()) << widget;
    }
}

TEST_F(QtSurfaceCreationDialogTest, TheRepeatFollowsItsParameterBothWays)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* repeat = Child<QAbstractButton>(qt, "checkButtonRepeat");
    HevKrParUIValue* value = Value(u"Repeat");
    ASSERT_TRUE(repeat && value);
    EXPECT_TRUE(repeat->isCheckable());
    // Set to true and then to false, so at least one of the two is a real change whatever the
    // value was at the start.
    value->SetBool(true);
    EXPECT_TRUE(repeat->isChecked());
    value->SetBool(false);
    EXPECT_FALSE(repeat->isChecked());
    // The value is false at this point, so the first click has to write true and the second one
    // false again.
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_TRUE(value->GetBool());
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_FALSE(value->GetBool());
    qt->show();
    // isHidden() tells the button's own state, whereas isVisible() would also be false because of
    // a hidden parent.
    value->SetVisible(false);
    EXPECT_TRUE(repeat->isHidden());
    value->SetVisible(true);
    EXPECT_FALSE(repeat->isHidden());
}

// Although "Order U" is the upper row, the focus goes from V to U to the
// repeat: the order in which the form makes them.
TEST_F(QtSurfaceCreationDialogTest, TheFocusGoesFromOrderVToOrderUToRepeat)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    // A disabled widget is passed over when the focus moves on, so each bound parameter is enabled
    // first, whatever the controller has set.
    for (const CmdDlgBindings::Row& row : SurfaceCreationTable().rows) Value(row.name)->SetEnabled(true, true);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"spinBoxOrderV", "spinBoxOrderU", "checkButtonRepeat"});
}

TEST_F(QtSurfaceCreationDialogTest, HelpAndGeometryGoByTheClassNameAndEachWidgetByItsParameter)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgSurfaceCreation");
    for (const CmdDlgBindings::Row& row : SurfaceCreationTable().rows) {
        // Casts across from the widget to its help interface. A widget that was not found gives
        // null here too, so the assertion below covers both cases.
        auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(Child<QWidget>(qt, row.widget));
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgSurfaceCreation") << row.widget;
        // The topic is the same for the whole dialog and the anchor differs by widget:
        // spinBoxOrderU leads to OrderU.
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
}

TEST_F(QtSurfaceCreationDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgSurfaceCreation* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgSurfaceCreation", QSize(240, 160));
}

TEST_F(QtSurfaceCreationDialogTest, TheGermanCatalogueTurnsTheFormGerman)
{
    // The command is started inside the call, because the dialog has to be constructed while the
    // German texts are in force. The lambda captures the fixture, since Start() keeps the command
    // there.
    CmdDlgSurfaceCreation* qt = QtGermanCatalogue::MadeInGerman([this] { return Start(); });
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<QWidget>(qt, "label_2")->property("text").toString(), "Ordnung U");
    EXPECT_EQ(Child<QWidget>(qt, "label_3")->property("text").toString(), "Ordnung V");
    EXPECT_EQ(Child<QWidget>(qt, "checkButtonRepeat")->property("text").toString(), "Wiederholen");
}

// The command ends and its controller goes while the released dialog waits
// for the event loop to delete it: nothing reaches the dialog any more.
TEST_F(QtSurfaceCreationDialogTest, TheControllerMayGoBeforeTheDialog)
{
    // A QPointer becomes null by itself when its object is destroyed, so the last check can ask
    // about the dialog without touching freed memory.
    QPointer<CmdDlgSurfaceCreation> qt = Start();
    ASSERT_FALSE(qt.isNull());
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"SurfaceCreation"), true);
    zh::App::RunIdle();
    m_command.Reset();
    // Deferred deletes wait for an event loop, and the test body does not run one, so they are
    // delivered by hand; the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(qt.isNull());
}

// Opens the dialog over a group put together by hand instead of the command's own, so that a test
// can leave a parameter out.
class SurfaceCreationHandGroupTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        // The application comes first because no QWidget can be made without one, and the settings
        // folder is chosen before the base fixture sets itself up.
        QtDialogCommandTest::QtApp();
        UseProcessOwnSettingsFolder();
        HandGroupDialogFixture::SetUp();
    }
};

TEST_F(SurfaceCreationHandGroupTest, AMissingOrderDisablesItsBoxAndIsReportedOnce)
{
    // Bears the group name of the table above but gets no OrderU; the other two bound names are
    // added with their proper kinds.
    CmdDlgHand::HandGroup group(u"RynSurfaceCreationCmd");
    group.AddValue(u"OrderV", HevKrParKindInt);
    group.AddValue(u"Repeat", HevKrParKindBool);
    // Adds the values of the dialog frame, so that OrderU remains the only name to be reported.
    group.AddDialogFrameValues();
    auto* qt = Open<CmdDlgSurfaceCreation>("CmdDlgSurfaceCreation", group.Group());
    ASSERT_NE(qt, nullptr);
    // Asserted, since front() on an empty vector is undefined.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports.front().name, "OrderU");
    auto* orderU = Child<QSpinBox>(qt, "spinBoxOrderU");
    ASSERT_NE(orderU, nullptr);
    EXPECT_FALSE(orderU->isEnabled());
    // Unbound, the box keeps the form's own range.
    EXPECT_EQ(orderU->minimum(), 2);
    EXPECT_EQ(orderU->maximum(), 16);
    EXPECT_TRUE(Child<QWidget>(qt, "spinBoxOrderV")->isEnabled());
    // One missing name must not cut off the others: Repeat is still bound, so its change reaches
    // the button.
    group.Value(u"Repeat")->SetBool(true);
    EXPECT_TRUE(Child<QAbstractButton>(qt, "checkButtonRepeat")->isChecked());
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(SurfaceCreationDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This test has no fixture, so it calls for the application itself before the help collection
    // is used.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(SurfaceCreationTable());
}

}  // namespace
