// The Qt dialog of the edge fillet, made by the full factory when the edge
// fillet command starts, on the fillet controller's own group: its form as
// written out here by hand, every bound name found with the kind its
// binding needs, the values the fillet controller holds but this dialog does
// not bind left alone, combo values rather than positions, the tolerance
// group that cannot be collapsed, help, geometry and the bad input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgEdgeFillet.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// The binding table, in the order the dialog binds (a null widget: a value
// label the result frame gets at binding time).
const DialogTable& EdgeFilletTable()
{
    static const DialogTable table = {
        "CmdDlgEdgeFillet",
        u"RynFillet",
        {
            {u"Surface1", "selectionSurface", Need::Selection, Kind::Selection},
            {u"HoldCurve1", "selectionCurve1", Need::Selection, Kind::Selection},
            {u"HoldCurve2", "selectionCurve2", Need::Selection, Kind::Selection},
            {u"SpineCurve", "selectionSpineCurve", Need::Selection, Kind::Selection},
            {u"TrimOption", "buttonTrimOption", Need::Bool, Kind::PlainCheck},
            {u"Continuity", "continuityButtons", Need::Int, Kind::Continuity},
            {u"ArcMode", "comboBoxArcMode", Need::Int, Kind::Combo, 0, {{0, "Blend"}, {1, "Approx"}, {2, "Exact"}}},
            {u"ChordalType",
             "comboBoxChordalType",
             Need::Int,
             Kind::Combo,
             0,
             {{0, "Length"}, {1, "Radius"}, {2, "Radius Constant"}, {3, "Length Constant"}}},
            {u"ChordalMode", "checkButtonChordalMode", Need::Bool, Kind::Check},
            // An integer whose lowest bit the check button shows.
            {u"ArcOrientationMode", "checkButtonArcOrientationMode", Need::Int},
            {u"RadiusText", "labelRadiusText", Need::Text},
            {u"Radius", "doubleSpinBoxLength", Need::Double, Kind::Double},
            {u"ChordalRadius", "doubleSpinBoxChordalRadius", Need::Double, Kind::Double},
            {u"EdgeFilletRunAll", "checkButtonAllEgdes", Need::Bool, Kind::Check},
            {u"OrientSurface1", "checkButtonInvertOrient1", Need::Bool, Kind::Check},
            {u"OrientSurface2", "checkButtonInvertOrient2", Need::Bool, Kind::Check},
            {u"RipCollMode",
             "comboBoxRipCollMode",
             Need::Int,
             Kind::Combo,
             0,
             {{0, "Both G0"}, {1, "Surface 1"}, {2, "Surface 2"}, {-1, "Smart"}, {3, "Both G1"}}},
            {u"RipMode", "checkButtonRipModeCouple", Need::Bool, Kind::Check},
            {u"ResultDeviation", nullptr, Need::Double, Kind::Result},
            {u"ResultNormalDeviation", nullptr, Need::Double, Kind::Result},
            {u"ResultCurvatureDeviation", nullptr, Need::Double, Kind::Result},
            {u"ResultMinimumRadius", nullptr, Need::Double, Kind::Result},
            {u"ApproxTolerance", "spinBoxPointTolerance", Need::Double, Kind::Double},
            {u"NewNormalTolerance", "spinBoxNormalTolerance", Need::Double, Kind::Double},
            {u"SegmentTolerance", "spinBoxSegmentTolerance", Need::Double, Kind::Double},
            {u"GetTolerances", "pushButtonGetTolerances", Need::Bool, Kind::Command},
        },
    };
    return table;
}

bool EdgeFilletBinds(const HevKrWString& name)
{
    for (const CmdDlgBindings::Row& row : EdgeFilletTable().rows)
        if (HevKrWString(row.name) == name) return true;
    return false;
}

// A group of the fillet's name holding a copy of each parameter of the
// controller's group but the skipped ones; no controller watches it.
HevKrRefPtr<HevKrParUI> EdgeFilletCopyOf(HevKrParUI& group, const std::set<std::u16string>& skipped = {})
{
    return QtDialogCommandTest::CopyOfGroup(group, u"RynFillet", 9, skipped);
}

// What a plain value holds, as text ("" for the other kinds, whose writes
// the events tell).
std::string EdgeFilletValueText(HevKrParUIValue* value)
{
    switch (HevKrParCategoryOfKind(value->GetKind())) {
        case HevKrParKindBool: return value->GetBool() ? "true" : "false";
        case HevKrParKindInt: return std::to_string(value->GetInt());
        case HevKrParKindDouble: return std::to_string(value->GetDouble());
        case HevKrParKindWString: return CmdDlgBindings::Utf8(value->GetWString());
        default: return std::string();
    }
}

// Counts the value events of a parameter.
class EdgeFilletEventCount : public HevKrEventSubscriber {
public:
    explicit EdgeFilletEventCount(HevKrParUIValue* value) : m_value(value)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &EdgeFilletEventCount::OnValue, 0);
    }
    ~EdgeFilletEventCount() override { m_value->RemoveListener(this); }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { ++events; }
    int events = 0;

private:
    HevKrParUIValue* m_value;
};

// Records the boolean a value holds at each of its value events.
class EdgeFilletValueLog : public HevKrEventSubscriber {
public:
    EdgeFilletValueLog(HevKrParUIValue* value, std::vector<bool>& seen) : m_value(value), m_seen(seen)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &EdgeFilletValueLog::OnValue, 0);
    }
    ~EdgeFilletValueLog() override { m_value->RemoveListener(this); }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { m_seen.push_back(m_value->GetBool()); }

private:
    HevKrParUIValue* m_value;
    std::vector<bool>& m_seen;
};

// The help service of these tests: every plain anchor exists; records what
// it is asked to show.
class EdgeFilletHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    bool hasAnchor(const QString&, const QString& anchor) const override { return !anchor.contains('_'); }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

class QtEdgeFilletDialogTest : public QtDialogCommandTest::QtOneDialogFixture<RynEdgeFilletCmd, CmdDlgEdgeFillet> {
protected:
    QtEdgeFilletDialogTest() : QtOneDialogFixture(u"EdgeFillet", "CmdDlgEdgeFillet", 3) {}
};

TEST_F(QtEdgeFilletDialogTest, TheEdgeFilletCommandShowsItsQtDialogWithThreePages)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr) << "the full factory made the edge fillet's Qt dialog";
    EXPECT_EQ(qt->objectName(), "CmdDlgEdgeFillet");
    EXPECT_TRUE(qt->isVisible()) << "the presenter showed it";
    auto* tabs = qt->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    const char* pages[][2] = {{"tab", "Fillet"}, {"tab_3", "Options"}, {"tab_2", "Advanced"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), pages[i][0]);
        EXPECT_EQ(tabs->tabText(i), pages[i][1]);
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(qt->findChild<QWidget*>("CmdDlgEdgeFillet")->windowTitle(), "Form");
}

// The form, written out from its design: classes, captions, tool tips,
// the cells of its form layouts and the size policies it gives.
TEST_F(QtEdgeFilletDialogTest, TheFormIsTheDesignedOne)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtFormTable::ExpectWidgets(
        qt, {
                {"tabWidget", "ZorUiQt::ZorTabWidget"},
                {"label", "ZorUiQt::ZorLabel", "Surface"},
                {"widget", "QWidget"},
                {"selectionSurface", "ZorUiQt::ZorSelectionBox"},
                {"buttonTrimOption", "QToolButton", "...", "Trim Support"},
                {"label_3", "ZorUiQt::ZorLabel", "Continuity"},
                {"continuityButtons", "ZorUiQt::ZorContinuityButtons"},
                {"comboBoxArcMode", "ZorUiQt::ZorComboBoxInt", nullptr, ""},
                {"labelRadiusText", "ZorUiQt::ZorLabel"},
                {"doubleSpinBoxLength", "ZorUiQt::ZorDoubleSpinBox"},
                {"checkButtonChordalMode", "ZorUiQt::ZorCheckButton", "Chordal"},
                {"comboBoxChordalType", "ZorUiQt::ZorComboBoxInt"},
                {"checkButtonAllEgdes", "ZorUiQt::ZorCheckButton", "All Edges"},
                {"resultFrame", "ZorUiQt::ZorToleranceFrame"},
                {"label_2", "ZorUiQt::ZorLabel", "Curve 1"},
                {"selectionCurve1", "ZorUiQt::ZorSelectionBox"},
                {"label_5", "ZorUiQt::ZorLabel", "Curve 2"},
                {"selectionCurve2", "ZorUiQt::ZorSelectionBox"},
                {"label_19", "ZorUiQt::ZorLabel", "Spine"},
                {"selectionSpineCurve", "ZorUiQt::ZorSelectionBox"},
                {"labelRadiusText2_2", "ZorUiQt::ZorLabel", "Chordal Radius"},
                {"doubleSpinBoxChordalRadius", "ZorUiQt::ZorDoubleSpinBox"},
                {"checkButtonRipModeCouple", "ZorUiQt::ZorCheckButton", "Couple"},
                {"comboBoxRipCollMode", "ZorUiQt::ZorComboBoxInt"},
                {"checkButtonArcOrientationMode", "ZorUiQt::ZorCheckButton", "Align"},
                {"checkButtonInvertOrient1", "ZorUiQt::ZorCheckButton", "Invert 1"},
                {"checkButtonInvertOrient2", "ZorUiQt::ZorCheckButton", "Invert 2"},
                {"groupBoxTolerances", "QGroupBox", "Tolerances"},
                {"label_13", "ZorUiQt::ZorLabel", "Point"},
                {"spinBoxPointTolerance", "ZorUiQt::ZorDoubleSpinBox"},
                {"label_14", "ZorUiQt::ZorLabel", "Normal"},
                {"spinBoxNormalTolerance", "ZorUiQt::ZorDoubleSpinBox"},
                {"label_17", "ZorUiQt::ZorLabel", "Width"},
                {"spinBoxSegmentTolerance", "ZorUiQt::ZorDoubleSpinBox"},
                {"pushButtonGetTolerances", "ZorUiQt::ZorResetButton"},
            });
    const auto L = QFormLayout::LabelRole;
    const auto F = QFormLayout::FieldRole;
    const auto S = QFormLayout::SpanningRole;
    QtFormTable::ExpectOnlyCells(qt, {
                                    {"formLayout", "label", 0, L},
                                    {"formLayout", "widget", 0, F},
                                    {"formLayout", "label_3", 1, L},
                                    {"formLayout", "horizontalLayout_2", 1, F},
                                    {"formLayout", "labelRadiusText", 2, L},
                                    {"formLayout", "doubleSpinBoxLength", 2, F},
                                    {"formLayout", "checkButtonChordalMode", 3, L},
                                    {"formLayout", "comboBoxChordalType", 3, F},
                                    {"formLayout", "checkButtonAllEgdes", 4, L},
                                    {"formLayout", "resultFrame", 5, S},
                                    {"formLayout_2", "label_2", 1, L},
                                    {"formLayout_2", "selectionCurve1", 1, F},
                                    {"formLayout_2", "label_5", 2, L},
                                    {"formLayout_2", "selectionCurve2", 2, F},
                                    {"formLayout_2", "label_19", 3, L},
                                    {"formLayout_2", "selectionSpineCurve", 3, F},
                                    {"formLayout_2", "labelRadiusText2_2", 4, L},
                                    {"formLayout_2", "doubleSpinBoxChordalRadius", 4, F},
                                    {"formLayout_2", "checkButtonRipModeCouple", 5, L},
                                    {"formLayout_2", "comboBoxRipCollMode", 5, F},
                                    {"formLayout_2", "checkButtonArcOrientationMode", 6, L},
                                    {"formLayout_2", "checkButtonInvertOrient1", 7, L},
                                    {"formLayout_2", "checkButtonInvertOrient2", 8, L},
                                    {"formLayout_2", "<spacer>", 9, S},
                                    {"layoutTolerances", "label_13", 0, L},
                                    {"layoutTolerances", "spinBoxPointTolerance", 0, F},
                                    {"layoutTolerances", "label_14", 1, L},
                                    {"layoutTolerances", "spinBoxNormalTolerance", 1, F},
                                    {"layoutTolerances", "label_17", 2, L},
                                    {"layoutTolerances", "spinBoxSegmentTolerance", 2, F},
                                    {"layoutTolerances", "pushButtonGetTolerances", 3, F},
                                });
    // Row 0 of "Options" holds nothing.
    auto* options = qt->findChild<QFormLayout*>("formLayout_2");
    EXPECT_EQ(options->itemAt(0, L), nullptr);
    EXPECT_EQ(options->itemAt(0, F), nullptr);
    using P = QSizePolicy;
    QtFormTable::ExpectPolicies(qt, {
                                       {"widget", P::Preferred, P::Preferred, 0, 1},
                                       {"selectionSurface", P::Preferred, P::Preferred},
                                       {"comboBoxArcMode", P::MinimumExpanding, P::Fixed},
                                       {"checkButtonChordalMode", P::Minimum, P::Expanding},
                                       {"comboBoxChordalType", P::Preferred, P::Fixed, 1},
                                       {"selectionCurve1", P::Preferred, P::Preferred},
                                       {"selectionCurve2", P::Preferred, P::Preferred},
                                       {"selectionSpineCurve", P::Preferred, P::Fixed},
                                       {"checkButtonRipModeCouple", P::Minimum, P::Expanding},
                                   });
    // The surface row: the box, then the trim button, without margins.
    auto* row = qt->findChild<QHBoxLayout*>("horizontalLayout");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(0)->widget()->objectName(), "selectionSurface");
    EXPECT_EQ(row->itemAt(1)->widget()->objectName(), "buttonTrimOption");
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    auto* continuity = qt->findChild<QHBoxLayout*>("horizontalLayout_2");
    ASSERT_NE(continuity, nullptr);
    ASSERT_EQ(continuity->count(), 2);
    EXPECT_EQ(continuity->itemAt(0)->widget()->objectName(), "continuityButtons");
    EXPECT_EQ(continuity->itemAt(1)->widget()->objectName(), "comboBoxArcMode");
    // "Advanced": the tolerance group, then a spacer.
    auto* advanced = qt->findChild<QVBoxLayout*>("verticalLayout_2");
    ASSERT_NE(advanced, nullptr);
    ASSERT_EQ(advanced->count(), 2);
    EXPECT_EQ(advanced->itemAt(0)->widget()->objectName(), "groupBoxTolerances");
    EXPECT_NE(advanced->itemAt(1)->spacerItem(), nullptr);
    EXPECT_FALSE(qt->findChild<ZorUiQt::ZorCheckButton*>("checkButtonAllEgdes")->isTristate());
    // The spin boxes keep the kit's three decimals.
    for (const char* name : {"doubleSpinBoxLength", "doubleSpinBoxChordalRadius", "spinBoxPointTolerance",
                             "spinBoxNormalTolerance", "spinBoxSegmentTolerance"})
        EXPECT_EQ(qt->findChild<ZorUiQt::ZorDoubleSpinBox*>(name)->decimals(), 3) << name;
    // Nothing of the surface fillet's form that this one leaves out.
    for (const char* name : {"selectionSurface2", "buttonTrimOption2", "selectionBoxBegBoundary", "selectionAdapter",
                             "groupBoxContinuity2", "checkButtonVariable", "checkButtonFormfactor",
                             "groupBoxApproximation", "groupBoxOvercrowning", "checkButton_disasemble"})
        EXPECT_EQ(qt->findChild<QWidget*>(name), nullptr) << name;
}

// The form as its design sizes it: a dialog not yet shown keeps it.
TEST_F(QtEdgeFilletDialogTest, TheFormStartsAtItsDesignedSize)
{
    ASSERT_NE(Start(), nullptr);
    CmdDlgEdgeFillet* second = MakeOn(Group());
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->isVisible());
    auto* form = second->findChild<QWidget*>("CmdDlgEdgeFillet");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->size(), QSize(347, 321));
}

TEST_F(QtEdgeFilletDialogTest, EveryBoundNameIsInTheFilletControllersGroupWithItsKind)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(HevKrWString(u"RynFillet"), group->GetName());
    QtDialogTableChecks::ExpectRowsInGroup(*group, qt, EdgeFilletTable());
    // The result frame got its four value labels.
    auto* frame = qt->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChildren<ZorUiQt::ZorLabel*>().size(), 4);
}

// The fillet controller's group holds more than this dialog shows (the
// second surface, the boundaries, the overcrowning ...). On a copy of that
// group that no controller watches, building the dialog and every edit in
// it write none of those values.
TEST_F(QtEdgeFilletDialogTest, ValuesTheDialogDoesNotBindAreNeitherShownNorWritten)
{
    ASSERT_NE(Start(), nullptr);
    HevKrRefPtr<HevKrParUI> copy = EdgeFilletCopyOf(*Group());
    HevKrParUI* group = copy.Get();

    // Every value of the copy the dialog does not bind, with its events
    // counted and its value kept.
    struct Watched {
        std::string name;
        HevKrParUIValue* value;
        HevKrRefPtr<EdgeFilletEventCount> count;
        std::string before;
    };
    std::vector<Watched> watched;
    std::set<std::string> expectedAmongThem = {"Surface2", "BegBoundary", "OvercrowningChecked", "Radius2",
                                               "TrimOption2", "TolerancesTab"};
    for (int i = 0; i < group->GetChildCount(); ++i) {
        HevKrParBase* child = group->GetChildAt(i);
        if (EdgeFilletBinds(child->GetName())) continue;
        expectedAmongThem.erase(CmdDlgBindings::Utf8(child->GetName()));
        auto* value = dynamic_cast<HevKrParUIValue*>(child);
        if (value == nullptr) continue;
        watched.push_back({CmdDlgBindings::Utf8(child->GetName()), value, HevKrMakeRef<EdgeFilletEventCount>(value),
                           EdgeFilletValueText(value)});
    }
    EXPECT_TRUE(expectedAmongThem.empty()) << "the group holds the surface fillet's names too";
    ASSERT_GT(watched.size(), 10u);

    const auto expectUntouched = [&watched](const std::string& when) {
        for (const Watched& w : watched) {
            EXPECT_EQ(w.count->events, 0) << w.name << " written " << when;
            EXPECT_EQ(EdgeFilletValueText(w.value), w.before) << w.name << " changed " << when;
        }
    };
    CmdDlgEdgeFillet* qt = MakeOn(group);
    ASSERT_NE(qt, nullptr);
    for (const auto& report : MissingReports()) ADD_FAILURE() << report.name << ": " << report.problem;
    expectUntouched("while the dialog was built");

    // Not shown: no widget carries the help of a name it does not bind.
    for (const QWidget* widget : qt->findChildren<QWidget*>()) {
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (help == nullptr || help->helpAnchor().isEmpty()) continue;
        EXPECT_TRUE(EdgeFilletBinds(HevKrWString(reinterpret_cast<const char16_t*>(help->helpAnchor().utf16()))))
            << widget->objectName().toStdString() << " shows " << help->helpAnchor().toStdString();
    }

    // Every edit a person can make in it.
    qt->show();
    auto* tabs = qt->findChild<QTabWidget*>("tabWidget");
    for (const CmdDlgBindings::Row& row : EdgeFilletTable().rows) {
        if (row.widget == nullptr || row.need == Need::Selection || row.need == Need::Text) continue;
        QWidget* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        auto* bound = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(row.name)).Get());
        ASSERT_NE(bound, nullptr) << row.widget;
        // Offered, as the controller would in some state.
        bound->SetEnabled(true);
        bound->SetVisible(true);
        auto written = HevKrMakeRef<EdgeFilletEventCount>(bound);
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(widget)) tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        if (auto* combo = qobject_cast<ZorUiQt::ZorComboBoxInt*>(widget)) {
            for (int index = 0; index < combo->count(); ++index) combo->setCurrentIndex(index);
        } else if (auto* spin = qobject_cast<ZorUiQt::ZorDoubleSpinBox*>(widget)) {
            spin->setFocus();
            spin->stepUp();
            QTest::keyClick(spin, Qt::Key_Enter);
        } else if (auto* buttons = qobject_cast<ZorUiQt::ZorContinuityButtons*>(widget)) {
            for (QAbstractButton* button : buttons->findChildren<QAbstractButton*>())
                if (button->isVisible()) QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_GT(written->events, 0) << "the edit of " << row.widget << " wrote its own value";
        expectUntouched(std::string("by an edit of ") + row.widget);
    }
}

// Values, not positions: "Smart" is the fourth item and carries -1.
TEST_F(QtEdgeFilletDialogTest, RipCollModeMinusOneShowsSmartAndEveryItemWritesItsValue)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    for (const CmdDlgBindings::Row& row : CmdDlgBindings::CombosOf(EdgeFilletTable().rows)) {
        auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>(row.widget);
        ASSERT_NE(combo, nullptr) << row.widget;
        ASSERT_EQ(combo->count(), int(row.items.size())) << row.widget;
        HevKrParUIValue* value = Value(row.name);
        ASSERT_NE(value, nullptr);
        for (int index = 0; index < combo->count(); ++index) {
            EXPECT_EQ(combo->itemText(index), row.items[index].text) << row.widget << " item " << index;
            EXPECT_EQ(combo->itemData(index).toInt(), row.items[index].value) << row.widget << " item " << index;
        }
        for (auto it = row.items.rbegin(); it != row.items.rend(); ++it) {
            value->SetInt(it->value);
            EXPECT_EQ(combo->currentText(), it->text) << row.widget << " shows the item of " << it->value;
        }
    }
    HevKrParUIValue* rip = Value(u"RipCollMode");
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxRipCollMode");
    // The controller offers the choice only while coupling is on.
    Value(u"RipMode")->SetBool(true);
    rip->SetEnabled(true);
    rip->SetInt(-1);
    EXPECT_EQ(combo->currentText(), "Smart");
    EXPECT_EQ(combo->currentIndex(), 3);
    // A person choosing "Both G1", the last item, writes 3, not 4.
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(combo->isEnabled());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(rip->GetInt(), 3);
    // A value no item carries keeps the item shown.
    rip->SetInt(42);
    EXPECT_EQ(combo->currentText(), "Both G1");
    EXPECT_EQ(rip->GetInt(), 42) << "the combo box wrote nothing back";
}

// The tolerances stand in a plain group: no header check, no arrow, always
// open while the page is shown; nothing is bound to the group itself.
TEST_F(QtEdgeFilletDialogTest, TheToleranceGroupCannotBeCollapsed)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* group = qt->findChild<QGroupBox*>("groupBoxTolerances");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->metaObject()->className(), "QGroupBox");
    EXPECT_FALSE(group->isCheckable());
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // A click on the title changes nothing.
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(10, 5));
    for (const char* name : {"spinBoxPointTolerance", "spinBoxNormalTolerance", "spinBoxSegmentTolerance",
                             "pushButtonGetTolerances"})
        EXPECT_TRUE(qt->findChild<QWidget*>(name)->isVisible()) << name;
    // Whatever the fillet controller's own tab switch holds.
    if (HevKrParUIValue* tab = Value(u"TolerancesTab")) {
        tab->SetBool(false);
        tab->SetBool(true);
        tab->SetBool(false);
        EXPECT_TRUE(qt->findChild<QWidget*>("spinBoxPointTolerance")->isVisible());
    }
    // The reset button carries its text: "Reset Tolerances" while enabled.
    auto* reset = qt->findChild<ZorUiQt::ZorResetButton*>("pushButtonGetTolerances");
    Value(u"GetTolerances")->SetEnabled(true);
    EXPECT_EQ(reset->text(), "Reset Tolerances");
    Value(u"GetTolerances")->SetEnabled(false);
    EXPECT_EQ(reset->text(), "Tolerances not changed");
}

// What's-This on each bound widget opens the dialog's topic at its
// parameter's name; the trim button, a plain tool button, has none. F1
// opens the dialog's topic, and the geometry is kept under its name.
TEST_F(QtEdgeFilletDialogTest, HelpGoesByTheClassNameAndEachParametersNameButTheTrimButtons)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    EdgeFilletHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    for (const CmdDlgBindings::Row& row : EdgeFilletTable().rows) {
        if (row.widget == nullptr) continue;
        QWidget* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        help.shown.clear();
        QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
        if (row.kind == Kind::PlainCheck) {
            EXPECT_TRUE(help.shown.isEmpty()) << row.widget << " has no What's-This help";
            EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(widget), nullptr) << row.widget;
            continue;
        }
        EXPECT_EQ(help.shown, QStringList{"CmdDlgEdgeFillet#" + QString::fromUtf16(row.name)}) << row.widget;
    }
    // F1.
    QSettings().remove("dialogs/CmdDlgEdgeFillet");
    help.shown.clear();
    qt->activateWindow();
    QTest::keyClick(qt, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{"CmdDlgEdgeFillet#"});
    ZorUiQt::ParameterHelpService::install(previous);
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgEdgeFillet/");
    qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains("dialogs/CmdDlgEdgeFillet/geometry"));
}

// The radius row's caption is the controller's text; the align check box
// shows the lowest bit of its integer and writes 1 or 0.
TEST_F(QtEdgeFilletDialogTest, TheRadiusCaptionAndTheAlignBitFollowTheirValues)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* label = qt->findChild<QLabel*>("labelRadiusText");
    const HevKrWString initial = Group()->GetWString(HevKrWString(u"RadiusText"));
    EXPECT_EQ(label->text(), QString::fromUtf16(initial.GetData(), int(initial.GetLength())));
    Value(u"RadiusText")->SetWString(HevKrWString(u"Chord 3.5"));
    EXPECT_EQ(label->text(), "Chord 3.5");
    // The radius is a length.
    EXPECT_EQ(qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength")->suffix(), " mm");

    auto* align = qt->findChild<ZorUiQt::ZorCheckButton*>("checkButtonArcOrientationMode");
    HevKrParUIValue* mode = Value(u"ArcOrientationMode");
    mode->SetInt(3);
    EXPECT_TRUE(align->isChecked());
    mode->SetInt(2);
    EXPECT_FALSE(align->isChecked());
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    mode->SetInt(0);
    QTest::mouseClick(align, Qt::LeftButton);
    EXPECT_EQ(mode->GetInt(), 1);
    QTest::mouseClick(align, Qt::LeftButton);
    EXPECT_EQ(mode->GetInt(), 0);
}

// A group without "EdgeFilletRunAll" and with "ArcMode" a double: those
// widgets disabled, each name reported once, the others bound.
TEST_F(QtEdgeFilletDialogTest, AMissingNameDisablesItsWidgetOnlyAndIsReportedOnce)
{
    ASSERT_NE(Start(), nullptr);
    HevKrRefPtr<HevKrParUI> copy = EdgeFilletCopyOf(*Group(), {u"EdgeFilletRunAll", u"ArcMode"});
    HevKrParUI* group = copy.Get();
    auto arc = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"ArcMode"), HevKrParKindDouble, true);
    group->AddParameter(HevKrRefPtr<HevKrParBase>(arc.Get()));
    MissingReports().clear();
    CmdDlgEdgeFillet* qt = MakeOn(group);
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(QtDialogCommandTest::ReportedNames("CmdDlgEdgeFillet"),
              (std::map<std::string, int>{{"ArcMode", 1}, {"EdgeFilletRunAll", 1}}));
    for (const CmdDlgBindings::Row& row : EdgeFilletTable().rows) {
        if (row.widget == nullptr) continue;
        const std::string name = CmdDlgBindings::Utf8(row.name);
        const bool missing = name == "ArcMode" || name == "EdgeFilletRunAll";
        QWidget* widget = qt->findChild<QWidget*>(row.widget);
        if (missing) {
            EXPECT_FALSE(widget->isEnabled()) << row.widget;
            continue;
        }
        // The others follow their own values' states.
        if (row.need == Need::Selection) continue;
        auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(row.name)).Get());
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(widget->testAttribute(Qt::WA_ForceDisabled), !value->IsEnabled()) << row.widget;
    }
    // The others still work.
    auto* radius = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
    HevKrParUIValue* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"Radius")).Get());
    ASSERT_NE(value, nullptr);
    value->SetDouble(7.25);
    EXPECT_DOUBLE_EQ(radius->value(), 7.25);
    EXPECT_DOUBLE_EQ(arc->GetDouble(), 0.0) << "the mismatched value is not written";
}

// A value outside the range its parameter publishes: the spin box shows
// the nearest value it can, and writes nothing back that nobody typed.
TEST_F(QtEdgeFilletDialogTest, ARadiusOutsideItsRangeIsShownClampedAndNotWrittenBack)
{
    ASSERT_NE(Start(), nullptr);
    HevKrRefPtr<HevKrParUI> copy = EdgeFilletCopyOf(*Group());
    auto* radius = dynamic_cast<HevKrParUIValue*>(copy->FindParameter(HevKrWString(u"Radius")).Get());
    ASSERT_NE(radius, nullptr);
    radius->SetMinMax(0.5, 50.0, 1.0);
    radius->SetDouble(10.0);
    CmdDlgEdgeFillet* qt = MakeOn(copy.Get());
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
    EXPECT_DOUBLE_EQ(spin->maximum(), 50.0);
    auto count = HevKrMakeRef<EdgeFilletEventCount>(radius);
    radius->SetDouble(500.0);
    EXPECT_DOUBLE_EQ(spin->value(), 50.0);
    radius->SetDouble(-3.0);
    EXPECT_DOUBLE_EQ(spin->value(), 0.5);
    EXPECT_DOUBLE_EQ(radius->GetDouble(), -3.0) << "the clamped value is not written back";
    EXPECT_EQ(count->events, 2) << "only the two writes of the test";
}

// A listener that releases the dialog while a value change is being
// published to it: the dialog goes on the next turn of the event loop.
class EdgeFilletReleaseOnChange : public HevKrEventSubscriber {
public:
    EdgeFilletReleaseOnChange(HevKrParUIValue* value, std::vector<HevKrUiDlgHandle>& handles)
        : m_value(value), m_handles(handles)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &EdgeFilletReleaseOnChange::OnValue, 0);
    }
    ~EdgeFilletReleaseOnChange() override { m_value->RemoveListener(this); }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { m_handles.clear(); }

private:
    HevKrParUIValue* m_value;
    std::vector<HevKrUiDlgHandle>& m_handles;
};

TEST_F(QtEdgeFilletDialogTest, ADialogReleasedWhileAValueIsPublishedGoesCleanly)
{
    ASSERT_NE(Start(), nullptr);
    HevKrRefPtr<HevKrParUI> copy = EdgeFilletCopyOf(*Group());
    QPointer<CmdDlgEdgeFillet> qt = MakeOn(copy.Get());
    ASSERT_FALSE(qt.isNull());
    auto* radius = dynamic_cast<HevKrParUIValue*>(copy->FindParameter(HevKrWString(u"Radius")).Get());
    ASSERT_NE(radius, nullptr);
    {
        auto release = HevKrMakeRef<EdgeFilletReleaseOnChange>(radius, m_hand.handles);
        radius->SetDouble(6.5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(qt.isNull());
    radius->SetDouble(7.5);
    EXPECT_DOUBLE_EQ(radius->GetDouble(), 7.5);
}

// The controller's group released before its dialog: the dialog goes
// without touching it.
TEST_F(QtEdgeFilletDialogTest, TheGroupReleasedBeforeTheDialogLeavesNothingBehind)
{
    ASSERT_NE(Start(), nullptr);
    HevKrRefPtr<HevKrParUI> copy = EdgeFilletCopyOf(*Group());
    HevKrParUI* group = copy.Get();
    QPointer<CmdDlgEdgeFillet> qt = MakeOn(group);
    ASSERT_FALSE(qt.isNull());
    // A value written while the dialog's bindings publish it.
    HevKrParUIValue* radius = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"Radius")).Get());
    radius->SetDouble(3.0);
    m_hand.models.clear();
    copy = nullptr;
    m_hand.descriptions.clear();
    m_hand.handles.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(qt.isNull());
}

// The shared checks over the binding table, on the controller's own
// group: every row resolves, shows its parameter's state at once and
// mirrors it both ways.
TEST_F(QtEdgeFilletDialogTest, EveryRowResolvesShowsItsStateAndMirrorsItsParameterBothWays)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    // The fetch of the tolerances is a command the controller puts back at
    // once: checked apart, by its events.
    QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, EdgeFilletTable(), {"pushButtonGetTolerances"});
}

// Each click on the reset button writes the negation of "GetTolerances"
// once, whatever the controller does with it next; the button never stays
// down.
TEST_F(QtEdgeFilletDialogTest, EachClickOnTheResetButtonFlipsGetTolerancesOnce)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    auto* button = qt->findChild<QAbstractButton*>("pushButtonGetTolerances");
    HevKrParUIValue* value = Value(u"GetTolerances");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isCheckable());
    for (int click = 1; click <= 3; ++click) {
        value->SetEnabled(true);
        ASSERT_TRUE(button->isEnabled());
        const bool before = value->GetBool();
        std::vector<bool> seen;
        auto log = HevKrMakeRef<EdgeFilletValueLog>(value, seen);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(seen.empty()) << "click " << click << " wrote nothing";
        EXPECT_EQ(seen.front(), !before) << "click " << click;
        EXPECT_LE(std::count(seen.begin(), seen.end(), !before), 1) << "click " << click;
        EXPECT_FALSE(button->isDown());
    }
}

// Keyboard focus follows the order in which the form makes its widgets.
TEST_F(QtEdgeFilletDialogTest, TabWalksTheWidgetsInTheOrderTheFormMakesThem)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    // The controller offers the arc mode and the chordal type only in some
    // states; offered here, so that the walk reaches them.
    Value(u"ArcMode")->SetEnabled(true);
    Value(u"ChordalType")->SetEnabled(true);
    // Each continuity level shown is a stop of its own.
    QtDialogTableChecks::ExpectFocusOrder(
        qt, QtDialogTableChecks::StopsAroundContinuity(qt, {"selectionSurface", "buttonTrimOption"},
                                                       {"comboBoxArcMode", "doubleSpinBoxLength", "checkButtonChordalMode",
                                                        "comboBoxChordalType", "checkButtonAllEgdes"}));
}

TEST_F(QtEdgeFilletDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgEdgeFillet* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgEdgeFillet", QSize(360, 420));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(EdgeFilletDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(EdgeFilletTable());
}

}  // namespace
