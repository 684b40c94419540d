// The curve trim's and the untrim's Qt dialogs, made by the full factory
// when their commands start, over the real controllers and operators: each
// form as written out below, every bound name found in the controller's
// group, both ways over each binding, the two side switches of the curve
// trim (one icon, one tool tip, each its own parameter), the minimum
// distance as the one widget without help, the untrim's list that keeps
// four rows, the deviation, help and stored geometry under the class
// names, the German texts, their pictures, and groups lacking a name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QHelpEvent>
#include <QTest>

#include <limits>

#include "interaction/dialogs/RynTrimCrvCmd.h"
#include "interaction/dialogs/RynUntrimCmd.h"
#include "qtui/dialogs/CmdDlgTrimCrv.h"
#include "qtui/dialogs/CmdDlgUntrim.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/TrimSymmetryDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using TrimCrvKind = CmdDlgBindings::Kind;
using TrimCrvNeed = CmdDlgBindings::Need;
using TrimCrvRole = QFormLayout::ItemRole;

// Each row ties a parameter name of the controller's group to a widget's object name, the value
// type the binding needs and the sort of widget it drives. The binding, help, missing-name and
// help-collection tests below all read this one table, so a binding added to the dialog needs its
// row here to be covered by them. The static local is built on the first call, and the returned
// reference stays valid for the whole run.
const CmdDlgBindings::DialogTable& TrimCrvTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgTrimCrv",
        u"RynTrimCrv",
        {
            {u"TrimCrvInputCrv", "selectionBoxCurve1", TrimCrvNeed::Selection, TrimCrvKind::Selection},
            {u"TrimCrvReference", "selectionBoxCurve2", TrimCrvNeed::Selection, TrimCrvKind::Selection},
            {u"TrimCrvInvertInput", "toolButtonInvertInput", TrimCrvNeed::Bool, TrimCrvKind::ToolCheck},
            {u"TrimCrvInvertReference", "toolButtonInvertReference", TrimCrvNeed::Bool, TrimCrvKind::ToolCheck},
            {u"TrimCrvTrimReference", "checkButtonBoth", TrimCrvNeed::Bool, TrimCrvKind::Check},
            {u"TrimCrvSplit", "checkButtonSplit", TrimCrvNeed::Bool, TrimCrvKind::Check},
            {u"TrimCrvExtrapolate", "checkButtonExtrapolate", TrimCrvNeed::Bool, TrimCrvKind::Check},
            {u"TrimCrvMinimumDistance", "checkBoxMinDistance", TrimCrvNeed::Bool, TrimCrvKind::PlainCheck},
        },
    };
    return table;
}

// "Deviation" has a null widget name because its number appears in a label the dialog adds to the
// result frame, not in a named widget. Code that walks these rows must check for null before using
// the name: a null QString given to findChild matches a child of any name, and building a
// std::string from null is undefined.
const CmdDlgBindings::DialogTable& UntrimTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgUntrim",
        u"RynUntrim",
        {
            {u"Input", "selectionBoxSurface", TrimCrvNeed::Selection, TrimCrvKind::Selection},
            {u"Geometric", "checkButtonConvert", TrimCrvNeed::Bool, TrimCrvKind::Check},
            {u"KeepInput", "checkButtonKeepInput", TrimCrvNeed::Bool, TrimCrvKind::Check},
            {u"Deviation", nullptr, TrimCrvNeed::Double, TrimCrvKind::Result},
        },
    };
    return table;
}

// A help window whose pages have every anchor; records what it opens.
class TrimCrvEveryAnchorHelp : public ZorUiQt::ParameterHelpService {
public:
    // Says yes to any topic and anchor, so whether something is shown depends on the widget asking
    // for it and not on the contents of the help pages.
    bool hasAnchor(const QString&, const QString&) const override { return true; }
    QString anchorText(const QString&, const QString& anchor) const override { return anchor; }
    // Keeps topic and anchor in one string, in call order: topic "CmdDlgTrimCrv" with anchor
    // "TrimCrvSplit" is stored as "CmdDlgTrimCrv#TrimCrvSplit".
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
    QStringList shown;
};

// Each helper pairs a command class with the dialog class expected from it. The tests check the
// returned pointer before using it, and a test that needs both dialogs ends the curve trim by the
// same name, "TrimCrv", before it opens the untrim.
class TrimCrvUntrimDialogTest : public TrimSymmetryDialogs::Fixture {
protected:
    CmdDlgTrimCrv* OpenTrimCrv() { return Open<RynTrimCrvCmd, CmdDlgTrimCrv>(u"TrimCrv"); }
    CmdDlgUntrim* OpenUntrim() { return Open<RynUntrimCmd, CmdDlgUntrim>(u"Untrim"); }
};

TEST_F(TrimCrvUntrimDialogTest, TheTrimCurveFormIsTheCurveTrimsForm)
{
    CmdDlgTrimCrv* qt = OpenTrimCrv();
    ASSERT_NE(qt, nullptr) << "the curve trim asks for \"CmdDlgTrimCrv\" and the full registry makes it";
    EXPECT_EQ(qt->objectName(), "CmdDlgTrimCrv");
    ASSERT_NE(qt->findChild<QWidget*>("CmdDlgTrimCrv"), nullptr);
    // A row gives object name, class, caption and tool tip; a null caption keeps the place free
    // where only the tool tip matters. "widget" and "widget_2" are plain holders that let a
    // selection box and its side switch share one cell of the form.
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Curve"},
        {"widget", "QWidget"},
        {"selectionBoxCurve1", "ZorUiQt::ZorSelectionBox"},
        {"toolButtonInvertInput", "ZorUiQt::ZorToolButton", nullptr, "Other Side"},
        {"checkButtonBoth", "ZorUiQt::ZorCheckButton", "Reference"},
        {"widget_2", "QWidget"},
        {"selectionBoxCurve2", "ZorUiQt::ZorSelectionBox"},
        {"toolButtonInvertReference", "ZorUiQt::ZorToolButton", nullptr, "Other Side"},
        {"checkButtonSplit", "ZorUiQt::ZorCheckButton", "Split"},
        {"checkButtonExtrapolate", "ZorUiQt::ZorCheckButton", "Extrapolate"},
        {"checkBoxMinDistance", "QCheckBox", "Min Distance"},
    });
    // In row 1 the check button "Reference" takes the label's place, so the switch for trimming
    // the reference also names the field beside it. "Extrapolate" sits in the label column of its
    // row, while "Split" and "Min Distance" span both columns.
    QtFormTable::ExpectOnlyCells(qt, {
        {"formLayout", "label", 0, TrimCrvRole::LabelRole},
        {"formLayout", "widget", 0, TrimCrvRole::FieldRole},
        {"formLayout", "checkButtonBoth", 1, TrimCrvRole::LabelRole},
        {"formLayout", "widget_2", 1, TrimCrvRole::FieldRole},
        {"formLayout", "checkButtonSplit", 2, TrimCrvRole::SpanningRole},
        {"formLayout", "checkButtonExtrapolate", 3, TrimCrvRole::LabelRole},
        {"formLayout", "checkBoxMinDistance", 4, TrimCrvRole::SpanningRole},
    });
    QtFormTable::ExpectRowLayouts(qt, {{"horizontalLayout", {"selectionBoxCurve1", "toolButtonInvertInput"}},
                                       {"horizontalLayout_2", {"selectionBoxCurve2", "toolButtonInvertReference"}}});
    // A layout set on a widget takes its margins from the style unless told otherwise, which would
    // indent these two fields against the rest of the form. A default QMargins is zero on all four
    // sides.
    for (const char* holder : {"widget", "widget_2"})
        EXPECT_EQ(qt->findChild<QWidget*>(holder)->layout()->contentsMargins(), QMargins()) << holder;
    QtFormTable::ExpectPolicies(qt, {
        {"selectionBoxCurve1", QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0},
        {"selectionBoxCurve2", QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0},
        {"checkButtonBoth", QSizePolicy::Minimum, QSizePolicy::Expanding, 0, 0},
    });
    auto* input = qt->findChild<QAbstractButton*>("toolButtonInvertInput");
    auto* reference = qt->findChild<QAbstractButton*>("toolButtonInvertReference");
    // Checked before the keys are compared, because two null icons have equal cache keys and would
    // pass as "one icon".
    EXPECT_FALSE(input->icon().isNull());
    // Equal cache keys mean that both buttons hold copies of the same QIcon. Two icons that merely
    // look alike do not satisfy this.
    EXPECT_EQ(input->icon().cacheKey(), reference->icon().cacheKey()) << "one icon on both";
    EXPECT_EQ(qt->size(), qt->sizeHint()) << "the dialog takes its size hint";
    // The keyboard goes row by row, label cell before field, so "Reference" comes between the side
    // switch of the first curve and the selection box of the second.
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxCurve1", "toolButtonInvertInput", "checkButtonBoth",
                                               "selectionBoxCurve2", "toolButtonInvertReference", "checkButtonSplit",
                                               "checkButtonExtrapolate", "checkBoxMinDistance"});
}

TEST_F(TrimCrvUntrimDialogTest, TheUntrimFormIsTheUntrimsForm)
{
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr) << "the untrim asks for \"CmdDlgUntrim\" and the full registry makes it";
    EXPECT_EQ(qt->objectName(), "CmdDlgUntrim");
    ASSERT_NE(qt->findChild<QWidget*>("CmdDlgUntrim"), nullptr);
    QtFormTable::ExpectWidgets(qt, {
        {"selectionBoxSurface", "ZorUiQt::ZorSelectionBox"},
        {"checkButtonConvert", "ZorUiQt::ZorCheckButton", "Convert"},
        {"checkButtonKeepInput", "ZorUiQt::ZorCheckButton", "Keep Input"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", "Deviation"},
    });
    QtFormTable::ExpectRowLayouts(
        qt, {{"verticalLayout", {"selectionBoxSurface", "checkButtonConvert", "checkButtonKeepInput", "resultFrame"}}});
    // Unlike the curve trim's two boxes, whose vertical policy is Fixed, this list may grow in
    // height.
    QtFormTable::ExpectPolicies(
        qt, {{"selectionBoxSurface", QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1}});
    auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxSurface");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minVisibleItems(), 4);
    // The deviation test takes the first label it finds in this frame, so a second label would
    // make that choice ambiguous.
    EXPECT_EQ(qt->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame")->findChildren<ZorUiQt::ZorLabel*>().size(), 1)
        << "the dialog adds one label to the result frame";
    EXPECT_EQ(qt->size(), qt->sizeHint()) << "the dialog takes its size hint";
    // The result frame is left out: it only displays a number and is no stop for the keyboard.
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxSurface", "checkButtonConvert", "checkButtonKeepInput"});
}

TEST_F(TrimCrvUntrimDialogTest, EveryBoundNameResolvesAndMirrorsItsParameterBothWays)
{
    {
        CmdDlgTrimCrv* qt = OpenTrimCrv();
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, TrimCrvTable());
        // The curve trim is ended and idle work run before the untrim starts. Group() takes no
        // command name, so it must be asked again after the second dialog is open, and the inner
        // scope keeps the first dialog's pointer from being used beyond this point.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"TrimCrv"), false);
        zh::App::RunIdle();
    }
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, UntrimTable());
}

// Each side switch writes its own parameter and is down exactly while it
// is true; the minimum distance is the one bound widget without help.
TEST_F(TrimCrvUntrimDialogTest, TheCurveTrimsSwitchesWriteTheirOwnParametersAndOnlyMinDistanceHasNoHelp)
{
    CmdDlgTrimCrv* qt = OpenTrimCrv();
    ASSERT_NE(qt, nullptr);
    // The clicks below land on the centre of each button, so the form is shown and laid out first.
    qt->show();
    QCoreApplication::processEvents();
    HevKrParUIValue* input = Value(u"TrimCrvInvertInput");
    HevKrParUIValue* reference = Value(u"TrimCrvInvertReference");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(reference, nullptr);
    // Both start false so that each click has one known outcome. As (input, reference) the values
    // go from (false, false) to (false, true) after the first click and to (true, true) after the
    // second. Swapped bindings would give (true, false) after the first click, and a shared
    // parameter would change both at once.
    input->SetBool(false);
    reference->SetBool(false);
    QTest::mouseClick(qt->findChild<QAbstractButton*>("toolButtonInvertReference"), Qt::LeftButton);
    EXPECT_FALSE(input->GetBool());
    EXPECT_TRUE(reference->GetBool());
    EXPECT_TRUE(qt->findChild<QAbstractButton*>("toolButtonInvertReference")->isChecked());
    QTest::mouseClick(qt->findChild<QAbstractButton*>("toolButtonInvertInput"), Qt::LeftButton);
    EXPECT_TRUE(input->GetBool());
    // Still true after the other button's click: the two switches do not exclude each other.
    EXPECT_TRUE(reference->GetBool());

    for (const CmdDlgBindings::Row& row : TrimCrvTable().rows) {
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr) << row.widget;
        // The cast goes from the widget to its help interface at run time; null means that the
        // widget's class does not implement it.
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        // The name is a plain character pointer, so it is wrapped in a std::string to compare the
        // text and not the addresses.
        if (std::string(row.widget) == "checkBoxMinDistance") {
            EXPECT_EQ(help, nullptr) << "a plain check box carries no help";
            continue;
        }
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgTrimCrv") << row.widget;
        // The anchor is the parameter's name, not the widget's: "checkButtonBoth" must give
        // "TrimCrvTrimReference".
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
}

// What's This on a bound widget asks for the parameter's anchor; on the
// minimum distance it asks for nothing.
TEST_F(TrimCrvUntrimDialogTest, WhatsThisOpensTheAnchorExceptOnTheMinimumDistance)
{
    CmdDlgTrimCrv* qt = OpenTrimCrv();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    TrimCrvEveryAnchorHelp help;
    // Installing returns the service that was active until now; it is kept so that it can be put
    // back after the loop.
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    for (const char* name : {"checkButtonSplit", "toolButtonInvertReference", "checkBoxMinDistance"}) {
        QWidget* widget = qt->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        // The event carries the same point twice, in the widget's and in screen coordinates.
        // sendEvent delivers it before returning and does not take ownership, so a local event is
        // enough and the record is complete when the loop ends.
        QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    }
    ZorUiQt::ParameterHelpService::install(previous);
    // The exact list checks the order and also that the third widget added nothing. As the service
    // above claims to have every anchor, that silence must come from the check box itself.
    EXPECT_EQ(help.shown,
              (QStringList{"CmdDlgTrimCrv#TrimCrvSplit", "CmdDlgTrimCrv#TrimCrvInvertReference"}));
}

TEST_F(TrimCrvUntrimDialogTest, TheUntrimsDeviationShowsItsNumberOrNoValue)
{
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr);
    const QList<ZorUiQt::ZorLabel*> labels =
        qt->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame")->findChildren<ZorUiQt::ZorLabel*>();
    // Stops the test before front() is called on a list that might be empty.
    ASSERT_EQ(labels.size(), 1);
    HevKrParUIValue* deviation = Value(u"Deviation");
    ASSERT_NE(deviation, nullptr);
    // NaN stands for "no value" here: the label shows a dash and explains it in the tool tip.
    // Setting 0.5 afterwards also shows that the label leaves this state again.
    deviation->SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(labels.front()->text(), "-");
    EXPECT_EQ(labels.front()->toolTip(), "No value");
    deviation->SetDouble(0.5);
    // Only the beginning and the end of the text are checked, so the number of decimals stays
    // open: "0.5 mm" and "0.500 mm" would both pass.
    EXPECT_TRUE(labels.front()->text().startsWith("0.5")) << labels.front()->text().toStdString();
    EXPECT_TRUE(labels.front()->text().endsWith(" mm")) << "a length";
}

TEST_F(TrimCrvUntrimDialogTest, F1OpensTheClassNamesAndTheGeometryIsStoredUnderThem)
{
    {
        CmdDlgTrimCrv* qt = OpenTrimCrv();
        ASSERT_NE(qt, nullptr);
        CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgTrimCrv");
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"TrimCrv"), false);
        zh::App::RunIdle();
    }
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgUntrim");
}

TEST_F(TrimCrvUntrimDialogTest, TheGermanCatalogueTranslatesBothForms)
{
    // Declared before the first dialog is opened and alive until the test ends, so both forms are
    // made while the catalogue is installed.
    QtGermanCatalogue::ShippedCatalogue german;
    ASSERT_TRUE(german.installed());
    {
        CmdDlgTrimCrv* qt = OpenTrimCrv();
        ASSERT_NE(qt, nullptr);
        // A sample of the form: a caption, a tool tip and the plain check box, the three ways a
        // text reaches the user here.
        QtFormTable::ExpectWidgets(qt, {
            {"label", "ZorUiQt::ZorLabel", "Kurve"},
            {"toolButtonInvertInput", "ZorUiQt::ZorToolButton", nullptr, "Andere Seite"},
            {"checkBoxMinDistance", "QCheckBox", "Min. Abstand"},
        });
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"TrimCrv"), false);
        zh::App::RunIdle();
    }
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr);
    QtFormTable::ExpectWidgets(qt, {
        {"checkButtonConvert", "ZorUiQt::ZorCheckButton", "Konvertieren"},
        {"checkButtonKeepInput", "ZorUiQt::ZorCheckButton", "Eingabe behalten"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", "Abweichung"},
    });
}

TEST_F(TrimCrvUntrimDialogTest, BothDialogsLookAsTheirGoldenPictures)
{
    {
        CmdDlgTrimCrv* qt = OpenTrimCrv();
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgTrimCrv", QSize(280, 240));
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"TrimCrv"), false);
        zh::App::RunIdle();
    }
    CmdDlgUntrim* qt = OpenUntrim();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgUntrim", QSize(260, 280));
}

// These tests start no command: the dialog is made from its name and a group filled by hand, which
// lets a test leave out names that the real controller would supply.
class TrimCrvUntrimHandGroupTest : public CmdDlgHand::HandGroupDialogFixture {};

TEST_F(TrimCrvUntrimHandGroupTest, AMissingNameDisablesOnlyItsWidgetAndIsReportedOnce)
{
    // The lambda supplies the dialog class, so one routine can run through either table, opening
    // the dialog anew for each group it prepares.
    TrimSymmetryDialogs::ExpectEachNameMissingInTurn(TrimCrvTable(), m_reports, [this](HevKrParUI* group) {
        return Open<CmdDlgTrimCrv>("CmdDlgTrimCrv", group);
    });
    TrimSymmetryDialogs::ExpectEachNameMissingInTurn(UntrimTable(), m_reports, [this](HevKrParUI* group) {
        return Open<CmdDlgUntrim>("CmdDlgUntrim", group);
    });
}

// A list of many surfaces keeps the box usable; none keeps it at its four
// rows.
TEST_F(TrimCrvUntrimHandGroupTest, TheUntrimListNeverShrinksBelowFourRows)
{
    CmdDlgHand::HandGroup group(u"RynUntrim");
    // Every name of the table is put into the group, so the box under test is bound as usual; no
    // surface is added to its list.
    CmdDlgAnalysisChecks::AddRows(group, UntrimTable().rows);
    auto* qt = Open<CmdDlgUntrim>("CmdDlgUntrim", group.Group());
    ASSERT_NE(qt, nullptr);
    auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxSurface");
    ASSERT_NE(box, nullptr);
    qt->show();
    // Asks for a height of 10, far less than four rows need, to press the box against its lower
    // limit.
    qt->resize(qt->minimumSizeHint().width(), 10);
    QCoreApplication::processEvents();
    // The two checks need each other. The first says the box is never laid out below its own
    // minimum, the second that this minimum is at least four text lines, so a font height of 16
    // demands 64 pixels or more. Alone, the first would pass with a tiny minimum and the second
    // would say nothing about the height really given.
    EXPECT_GE(box->height(), box->minimumSizeHint().height());
    EXPECT_GE(box->minimumSizeHint().height(), 4 * box->fontMetrics().height());
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(TrimCrvUntrimDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // A plain TEST has no fixture to set up Qt, so the application object is requested here before
    // the help collection is used.
    QtDialogCommandTest::QtApp();
    // The whole table is passed, so the minimum distance needs its paragraph too, although its
    // check box offers no What's This. The same holds for the untrim's deviation, which has no
    // widget name.
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(TrimCrvTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(UntrimTable());
}

}  // namespace
