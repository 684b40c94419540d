// The symmetry's Qt dialog, made by the full factory when the symmetry
// command starts, over the real controller and operator: its form as
// written out below, every bound name found in the controller's group, both
// ways over each binding, the plane type by value, the offset in
// millimetres, help and stored geometry under the class name, its German
// texts, its picture, and what it does with a group that lacks a name or
// holds one of another kind, with values outside what it offers, and when
// the dialog or the group goes first.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QPointer>
#include <QTest>

#include <map>

#include "interaction/dialogs/RynSymmetryCmd.h"
#include "qtui/dialogs/CmdDlgSymmetry.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/TrimSymmetryDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using SymKind = CmdDlgBindings::Kind;
using SymNeed = CmdDlgBindings::Need;
using SymRole = QFormLayout::ItemRole;

// The bindings in the order the dialog makes them.
const CmdDlgBindings::DialogTable& SymmetryTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgSymmetry",
        u"RynSymmetry",
        {
            {u"PlaneOffset", "planeOffsetSpinBox", SymNeed::Double, SymKind::Double},
            {u"PlaneType", "planeComboBox", SymNeed::Int, SymKind::Combo, 0, {{0, "X"}, {1, "Y"}, {2, "Z"}}},
            {u"Surface", "surfaceSelection", SymNeed::Selection, SymKind::Selection},
            {u"Plane", "planeSelection", SymNeed::Selection, SymKind::Selection},
        },
    };
    return table;
}

class SymmetryDialogTest : public TrimSymmetryDialogs::Fixture {
protected:
    CmdDlgSymmetry* OpenSymmetry() { return Open<RynSymmetryCmd, CmdDlgSymmetry>(u"RynSymmetry"); }
};

TEST_F(SymmetryDialogTest, TheFormIsTheSymmetrysForm)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr) << "the symmetry asks for \"CmdDlgSymmetry\" and the full registry makes it";
    // The form's own default name goes only to a widget without one.
    EXPECT_EQ(qt->objectName(), "CmdDlgSymmetry");
    auto* content = qt->findChild<QWidget*>("CmdDlgSymmetry");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Orvane Symmetry");
    EXPECT_EQ(qt->findChild<QWidget*>("SymmetryDlg"), nullptr);
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Input"},
        {"surfaceSelection", "ZorUiQt::ZorSelectionBox"},
        {"label_3", "ZorUiQt::ZorLabel", "Plane"},
        {"planeSelection", "ZorUiQt::ZorSelectionBox"},
        {"label_2", "ZorUiQt::ZorLabel", "Type"},
        {"planeComboBox", "ZorUiQt::ZorComboBoxPlane"},
        {"planeOffsetSpinBox", "ZorUiQt::ZorDoubleSpinBox"},
    });
    QtFormTable::ExpectOnlyCells(qt, {
        {"formLayout", "label", 0, SymRole::LabelRole},
        {"formLayout", "surfaceSelection", 0, SymRole::FieldRole},
        {"formLayout", "label_3", 1, SymRole::LabelRole},
        {"formLayout", "planeSelection", 1, SymRole::FieldRole},
        {"formLayout", "label_2", 2, SymRole::LabelRole},
        {"formLayout", "horizontalLayout", 2, SymRole::FieldRole},
    });
    QtFormTable::ExpectRowLayouts(qt, {{"horizontalLayout", {"planeComboBox", "planeOffsetSpinBox"}}});
    QtFormTable::ExpectPolicies(qt, {
        {"surfaceSelection", QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1},
        {"planeComboBox", QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0},
        {"planeOffsetSpinBox", QSizePolicy::Minimum, QSizePolicy::Fixed, 2, 0},
    });
    // The dialog adds no items to the box's own three.
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("planeComboBox");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(combo->itemData(i).toInt(), i);
    EXPECT_EQ(qt->size(), qt->sizeHint()) << "the dialog takes its size hint";
    QtDialogTableChecks::ExpectFocusOrder(qt, {"surfaceSelection", "planeSelection", "planeComboBox",
                                               "planeOffsetSpinBox"});
}

TEST_F(SymmetryDialogTest, EveryBoundNameResolvesAndMirrorsItsParameterBothWays)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, SymmetryTable());
}

TEST_F(SymmetryDialogTest, ThePlaneTypeGoesByValue)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("planeComboBox");
    HevKrParUIValue* type = Value(u"PlaneType");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(type, nullptr);
    qt->show();
    type->SetInt(0);
    combo->setFocus();
    QTest::keyClicks(combo, "Z");
    EXPECT_EQ(combo->currentText(), "Z");
    EXPECT_EQ(type->GetInt(), 2) << "\"Z\" writes 2";
    type->SetInt(1);
    EXPECT_EQ(combo->currentText(), "Y") << "1 shows \"Y\"";
}

TEST_F(SymmetryDialogTest, TheOffsetIsALengthInMillimetresWrittenAsTyped)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("planeOffsetSpinBox");
    HevKrParUIValue* offset = Value(u"PlaneOffset");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(spin->suffix(), " mm");
    qt->show();
    offset->SetDouble(12.5);
    EXPECT_DOUBLE_EQ(spin->value(), 12.5);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "60");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(offset->GetDouble(), 60.0);
}

TEST_F(SymmetryDialogTest, F1OpensTheClassNameAndTheGeometryIsStoredUnderIt)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgSymmetry");
}

TEST_F(SymmetryDialogTest, TheGermanCatalogueTranslatesTheLabelsNotTheAxes)
{
    QtGermanCatalogue::ShippedCatalogue german;
    ASSERT_TRUE(german.installed()) << "the build compiles the German catalogue";
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Eingabe"},
        {"label_3", "ZorUiQt::ZorLabel", "Ebene"},
        {"label_2", "ZorUiQt::ZorLabel", "Typ"},
    });
    EXPECT_EQ(qt->findChild<QWidget*>("CmdDlgSymmetry")->windowTitle(), "Orvane Symmetrie");
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("planeComboBox");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(2), "Z");
}

TEST_F(SymmetryDialogTest, WithoutACatalogueTheSourceTextsShow)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    QtFormTable::ExpectWidgets(qt, {{"label", "ZorUiQt::ZorLabel", "Input"}});
}

TEST_F(SymmetryDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgSymmetry* qt = OpenSymmetry();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgSymmetry", QSize(320, 240));
}

// Groups written by hand, for what the controller never gives.
class SymmetryHandGroupTest : public CmdDlgHand::HandGroupDialogFixture {};

// Each name missing in turn: only its widget is disabled, the name is
// reported once, and the other widgets still follow their parameters.
TEST_F(SymmetryHandGroupTest, AMissingNameDisablesOnlyItsWidgetAndIsReportedOnce)
{
    TrimSymmetryDialogs::ExpectEachNameMissingInTurn(SymmetryTable(), m_reports, [this](HevKrParUI* group) {
        return Open<CmdDlgSymmetry>("CmdDlgSymmetry", group);
    });
}

TEST_F(SymmetryHandGroupTest, AValueOfAnotherKindIsReportedAndItsWidgetDisabled)
{
    CmdDlgHand::HandGroup group(u"RynSymmetry");
    group.AddSelection(u"Surface");
    group.AddSelection(u"Plane");
    group.AddValue(u"PlaneType", HevKrParKindDouble);  // the box needs an integer
    group.AddValue(u"PlaneOffset", HevKrParKindDouble);
    auto* qt = Open<CmdDlgSymmetry>("CmdDlgSymmetry", group.Group());
    ASSERT_NE(qt, nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].name, "PlaneType");
    EXPECT_NE(m_reports[0].problem.find("kind"), std::string::npos) << m_reports[0].problem;
    EXPECT_FALSE(qt->findChild<QWidget*>("planeComboBox")->isEnabled());
    EXPECT_TRUE(qt->findChild<QWidget*>("planeOffsetSpinBox")->isEnabled());
}

// A type no item carries keeps the item shown; an offset outside the range
// the parameter publishes shows at the nearest end and is not written back.
TEST_F(SymmetryHandGroupTest, ValuesTheWidgetsDoNotOfferAreShownAsNearAsTheyCanAndNotWritten)
{
    CmdDlgHand::HandGroup group(u"RynSymmetry");
    CmdDlgAnalysisChecks::AddRows(group, SymmetryTable().rows);
    HevKrParUIValue* type = group.Value(u"PlaneType");
    HevKrParUIValue* offset = group.Value(u"PlaneOffset");
    offset->SetMinMax(-100.0, 100.0, 1.0);
    auto* qt = Open<CmdDlgSymmetry>("CmdDlgSymmetry", group.Group());
    ASSERT_NE(qt, nullptr);
    auto* combo = qt->findChild<QComboBox*>("planeComboBox");
    auto* spin = qt->findChild<QDoubleSpinBox*>("planeOffsetSpinBox");
    type->SetInt(1);
    type->SetInt(7);
    EXPECT_EQ(combo->currentText(), "Y");
    EXPECT_EQ(type->GetInt(), 7);
    offset->SetDouble(250.0);
    EXPECT_DOUBLE_EQ(spin->value(), 100.0);
    EXPECT_DOUBLE_EQ(offset->GetDouble(), 250.0) << "nobody edited the offset";
}

// The dialog released by a listener of the parameter its edit writes, and
// a dialog whose group is gone before it: no crash, the edits go nowhere.
TEST_F(SymmetryHandGroupTest, TheDialogOrItsGroupGoingFirstIsSafe)
{
    {
        CmdDlgHand::HandGroup group(u"RynSymmetry");
        CmdDlgAnalysisChecks::AddRows(group, SymmetryTable().rows);
        HevKrUiDlgHandle handle(nullptr, nullptr);
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
        HevKrUiDlgDescription description;
        description.dialog = model.Get();
        description.buttons = 0xE7;
        UiDlgFactoryQt factory;
        handle = factory.CreateDialog("CmdDlgSymmetry", &description, nullptr, nullptr);
        QPointer<QWidget> qt = dynamic_cast<QWidget*>(handle.get());
        ASSERT_FALSE(qt.isNull());
        HevKrParUIValue* type = group.Value(u"PlaneType");
        QObject::connect(qt->findChild<ZorUiQt::ZorComboBoxInt*>("planeComboBox"), &ZorUiQt::ZorComboBoxInt::valueChanged,
                         [&handle](int) { handle.reset(); });
        qt->findChild<QComboBox*>("planeComboBox")->setCurrentIndex(2);
        EXPECT_EQ(type->GetInt(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(qt.isNull()) << "the released dialog is gone";
        type->SetInt(1);
    }
    // The group and its model let go while the dialog lives.
    UiDlgFactoryQt factory;
    HevKrUiDlgDescription description;
    description.buttons = 0xE7;
    HevKrUiDlgHandle handle(nullptr, nullptr);
    {
        CmdDlgHand::HandGroup group(u"RynSymmetry");
        CmdDlgAnalysisChecks::AddRows(group, SymmetryTable().rows);
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
        description.dialog = model.Get();
        handle = factory.CreateDialog("CmdDlgSymmetry", &description, nullptr, nullptr);
        description.dialog = nullptr;
    }
    auto* qt = dynamic_cast<QWidget*>(handle.get());
    ASSERT_NE(qt, nullptr);
    qt->findChild<QComboBox*>("planeComboBox")->setCurrentIndex(1);
    qt->findChild<QDoubleSpinBox*>("planeOffsetSpinBox")->setValue(5.0);
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(SymmetryDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(SymmetryTable());
}

}  // namespace
