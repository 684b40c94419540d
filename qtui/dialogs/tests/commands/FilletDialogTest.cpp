// The Qt fillet dialog made by the full factory when the fillet command
// starts: its title and buttons, every name of its binding table found in
// the controller's group with the class and kind its binding needs, widgets
// of missing names disabled and reported once, and the widget behaviours
// the form promises (combo values, click toggles, the radius caption, the
// inverted length button), and the dialog's OK, Apply and Cancel reaching
// the command as the headless window's buttons do.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <map>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgFillet.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

using FilletDlgBinding = QtDialogCommandTest::DialogBinding;

// The dialog's binding table, written out by hand (a null widget: a label
// the form makes at binding time).
const std::vector<FilletDlgBinding>& FilletDlgBindingTable()
{
    using N = QtDialogCommandTest::BindingNeed;
    static const std::vector<FilletDlgBinding> table = QtDialogCommandTest::JoinBindings({
        {u"Surface1", "selectionSurface1", N::Selection},
        {u"Surface2", "selectionSurface2", N::Selection},
        {u"HoldCurve1", "selectionCurve1", N::Selection},
        {u"HoldCurve2", "selectionCurve2", N::Selection},
        {u"SpineCurve", "selectionSpineCurve", N::Selection},
        {u"BegBoundary", "selectionBoxBegBoundary", N::Selection},
        {u"EndBoundary", "selectionBoxEndBoundary", N::Selection},
        {u"Adapter", "selectionAdapter", N::Selection},
        {u"Surface3", "selectionSurface3", N::Selection},
        {u"TrimOption", "buttonTrimOption1", N::Bool},
        {u"TrimOption2", "buttonTrimOption2", N::Bool},
        {u"CreateFilletCurve1", "toolButtonCreateFilletCurve1", N::Bool},
        {u"CreateFilletCurve2", "toolButtonCreateFilletCurve2", N::Bool},
        {u"IndividualContinuity", "groupBoxContinuity2", N::Bool},
        {u"Continuity", "continuityButtons1", N::Int},
        {u"Continuity2", "continuityButtons2", N::Int},
        {u"ArcMode", "comboBoxArcMode", N::Int},
        {u"ChordalType", "comboBoxChordalType", N::Int},
        {u"ChordalMode", "checkButtonChordalMode", N::Bool},
        {u"BoundaryMode", "comboBoxBoundaryMode1", N::Int},
        {u"BoundaryMode2", "comboBoxBoundaryMode2", N::Int},
        {u"GeometricTrim", "checkButtonGeometricTrim1", N::Bool},
        {u"GeometricTrim2", "checkButtonGeometricTrim2", N::Bool},
        {u"RadiusText", "labelRadiusText2", N::Text},
        {u"Radius", "doubleSpinBoxLength1", N::Double},
        {u"Radius2", "doubleSpinBoxLength2", N::Double},
        {u"ChordalRadius", "doubleSpinBoxChordalRadius", N::Double},
        {u"VariableFillet", "checkButtonVariable", N::Bool},
        {u"FilletRadiusLawType", "comboBoxLawType", N::Int},
        {u"FormMode", "checkButtonFormfactor", N::Bool},
        {u"FormFactor", "doubleSpinBoxFormfactor", N::Double},
        {u"DisassembleResult", "checkButton_disasemble", N::Bool},
        {u"OrientSurface1", "checkButtonInvertOrient1", N::Bool},
        {u"OrientSurface2", "checkButtonInvertOrient2", N::Bool},
        {u"RipCollMode", "comboBoxRipCollMode", N::Int},
        {u"RipMode", "checkButtonRipModeCouple", N::Bool},
        {u"ArcOrientationMode", "checkButtonArcOrientationMode", N::Int},
        {u"OrthogonalMode", "comboBoxOrthogonalMode", N::Int},
        {u"ResultDeviation", nullptr, N::Double},
        {u"ResultNormalDeviation", nullptr, N::Double},
        {u"ResultCurvatureDeviation", nullptr, N::Double},
        {u"ResultMinimumRadius", nullptr, N::Double},
    }, QtDialogCommandTest::AdvancedPageBindings(true));
    return table;
}

std::string FilletDlgUtf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

class QtFilletDialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        QtDialogFixture::TearDown();
    }

    // Starts the fillet with the Qt factory; answers its Qt dialog.
    CmdDlgFillet* StartFillet()
    {
        m_command = StartWith<RynFilletCmd>(u"Fillet", m_factory);
        if (!m_command) return nullptr;
        return QtDialogOf<CmdDlgFillet>(m_command->GetDialog());
    }
    HevKrParUI* Group() const
    {
        auto* dialog = dynamic_cast<RynFilletDlg*>(m_command->GetDialog());
        return dialog != nullptr ? dialog->GetGroup() : nullptr;
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(HevKrWString(name)).Get());
    }

    HevKrRefPtr<RynFilletCmd> m_command;
};

TEST_F(QtFilletDialogTest, TheFilletCommandShowsTheQtFilletDialogUnderItsTitle)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr) << "the full factory made the fillet's Qt dialog";
    auto* definition = dynamic_cast<RynFilletDlg*>(m_command->GetDialog());
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->HasQtDialog());
    EXPECT_EQ(qt->objectName(), "CmdDlgFillet");
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFillet/");
    EXPECT_TRUE(qt->isVisible()) << "the presenter showed it";

    HevKrWString expected;
    ASSERT_TRUE(GetNlsText("ZorFilletDlgWnd", "Command", expected));
    EXPECT_EQ(qt->windowTitle(), QString::fromUtf16(expected.GetData(), int(expected.GetLength())));
    EXPECT_EQ(qt->windowTitle(),
              QString::fromUtf16(m_command->GetTitle().GetData(), int(m_command->GetTitle().GetLength())));
    // Buttons 0xE7: OK, Cancel, Apply, no Preview.
    EXPECT_NE(qt->okButton(), nullptr);
    EXPECT_NE(qt->cancelButton(), nullptr);
    EXPECT_NE(qt->applyButton(), nullptr);
    EXPECT_EQ(qt->previewButton(), nullptr);
    // The three pages in their order, the first one shown.
    auto* tabs = qt->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Fillet");
    EXPECT_EQ(tabs->tabText(1), "Options");
    EXPECT_EQ(tabs->tabText(2), "Advanced");
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// The third surface is the last row of the "Options" page, so every row
// before it keeps its number; its box is bound to "Surface3" as a selection.
TEST_F(QtFilletDialogTest, TheThirdSurfaceIsTheLastRowOfTheOptionsPage)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    auto* form = qt->findChild<QFormLayout*>("formLayout_2");
    ASSERT_NE(form, nullptr);
    const auto rowOf = [form](const char* name) {
        int row = -1;
        QFormLayout::ItemRole role;
        for (int i = 0; i < form->count(); ++i) {
            QLayoutItem* item = form->itemAt(i);
            if (item->widget() != nullptr && item->widget()->objectName() == name) {
                form->getItemPosition(i, &row, &role);
                return row;
            }
        }
        return row;
    };
    // The rows the page had before the third surface came.
    const std::pair<const char*, int> kept[] = {{"label_2", 0},  {"label_5", 1},  {"selectionAdapter", 2},
                                                {"groupBoxContinuity2", 3}, {"selectionSpineCurve", 4},
                                                {"checkButtonVariable", 5}, {"doubleSpinBoxChordalRadius", 6},
                                                {"comboBoxRipCollMode", 7}, {"comboBoxOrthogonalMode", 8},
                                                {"checkButtonInvertOrient1", 9}, {"checkButtonInvertOrient2", 10},
                                                {"checkButton_disasemble", 11}};
    for (const auto& [name, row] : kept) {
        EXPECT_EQ(rowOf(name), row) << name;
    }
    EXPECT_EQ(rowOf("selectionSurface3"), form->rowCount() - 1);
    EXPECT_EQ(rowOf("labelSurface3"), form->rowCount() - 1);
    auto* label = qt->findChild<QWidget*>("labelSurface3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), "Surface 3");
    auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionSurface3");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled()) << "bound to the controller's input";
}

// A macro presses the buttons of a command whose dialog is the Qt one, as
// it does on the headless window.
TEST_F(QtFilletDialogTest, AMacrosDialogItemReachesTheCommandBehindTheQtDialog)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "fillet"));
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
}

// A macro's "box Surface3" clicks the Qt dialog's box of the third surface:
// its page comes to the front, as a person opens it to reach the box, and
// the input's selection starts.
TEST_F(QtFilletDialogTest, AMacrosBoxItemClicksTheBoxBoundToTheInput)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    auto* tabs = qt->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->currentIndex(), 0);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"Surface3")).Get());
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->GetSelectionRequest(), nullptr);
    ASSERT_NE(input->GetSelectionRequest()->GetCurrentInput(), input);
    auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionSurface3");
    ASSERT_NE(box, nullptr);
    int clicks = 0;
    QObject::connect(box, &ZorUiQt::ZorSelectionBox::clicked, [&clicks](QModelIndex) { ++clicks; });
    EXPECT_TRUE(zh::RunMacro("box Surface3\n", "fillet"));
    EXPECT_EQ(clicks, 1) << "the item went through the box";
    EXPECT_EQ(tabs->currentWidget(), tabs->widget(1)) << "the Options page holds the box";
    EXPECT_EQ(input->GetSelectionRequest()->GetCurrentInput(), input) << "the third surface's selection runs";
}

TEST_F(QtFilletDialogTest, EditingAFilletTitlesTheQtDialogWithTheFeaturesName)
{
    HevKrRefPtr<RynFilletOperator220> stored = MakeFilletOperator220(0);
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Fillet 4"), HevKrWString(u"HevKrXFillet"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->windowTitle(), "Orvane Fillet 4");
}

TEST_F(QtFilletDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    for (const FilletDlgBinding& row : FilletDlgBindingTable()) {
        QtDialogCommandTest::ExpectBindingInGroup(*group, *qt, row);
        if (HasFatalFailure()) return;
    }
    for (const auto& report : MissingReports()) ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
}

// A group holding only a few of the names: the widgets of every other name
// are disabled and each missing name is reported exactly once; a value of
// the wrong kind counts as missing.
TEST_F(QtFilletDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    auto group = HevKrMakeRef<HevKrParUI>(u"RynFillet", 9);
    auto add = [&group](const char16_t* name, int kind) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
        group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    };
    add(u"Radius", HevKrParKindDouble);
    add(u"ResultDeviation", HevKrParKindDouble);
    add(u"ArcMode", HevKrParKindDouble);  // the combo box needs an integer
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 3;
    HevKrUiDlgHandle handle = m_factory->CreateDialog("CmdDlgFillet", &description, nullptr, nullptr);
    auto* qt = dynamic_cast<CmdDlgFillet*>(handle.get());
    ASSERT_NE(qt, nullptr);

    std::map<std::string, int> reported;
    for (const auto& report : MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgFillet");
        ++reported[report.name];
    }
    EXPECT_EQ(reported.size(), FilletDlgBindingTable().size() - 2);
    for (const FilletDlgBinding& row : FilletDlgBindingTable()) {
        const std::string name = FilletDlgUtf8(row.name);
        const bool present = name == "Radius" || name == "ResultDeviation";
        const auto it = reported.find(name);
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present ? 0 : 1) << name;
        if (row.widget == nullptr) continue;
        auto* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        EXPECT_EQ(widget->isEnabled(), present) << row.widget;
    }
    // The mismatch says what is wrong.
    const auto arc = std::find_if(MissingReports().begin(), MissingReports().end(),
                                  [](const QtDialogCommandTest::MissingReport& r) { return r.name == "ArcMode"; });
    ASSERT_NE(arc, MissingReports().end());
    EXPECT_NE(arc->problem.find("kind"), std::string::npos) << arc->problem;
}

// Combo boxes carry values, not positions: choosing an item writes its
// value, and a value selects the item that carries it.
TEST_F(QtFilletDialogTest, ACombosItemWritesItsValueAndAValueShowsItsItem)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    struct ComboCase {
        const char* combo;
        const char16_t* parameter;
        std::vector<std::pair<QString, int>> items;  // in list order
    };
    const std::vector<ComboCase> cases = {
        {"comboBoxLawType", u"FilletRadiusLawType",
         {{"Linear", 0}, {"Linear B", 2}, {"Linear E", 1}, {"S-Type", 3}, {"Parabola", 4}}},
        {"comboBoxRipCollMode", u"RipCollMode",
         {{"Both G0", 0}, {"Surface 1", 1}, {"Surface 2", 2}, {"Smart", -1}, {"Both G1", 3}}},
        {"comboBoxOrder_2", u"OrderDefMode",
         {{"Fix", 0}, {"Surface 1", 1}, {"Surface 2", 2}, {"Maximum", 3}, {"Minimum", -1}}},
        {"comboBoxBoundaryMode1", u"BoundaryMode", {{"Min", -1}, {"Max", 0}, {"G0", 1}, {"G1", 2}, {"G2", 3}}},
    };
    for (const ComboCase& c : cases) {
        auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>(c.combo);
        ASSERT_NE(combo, nullptr) << c.combo;
        ASSERT_EQ(combo->count(), int(c.items.size())) << c.combo;
        HevKrParUIValue* value = Value(c.parameter);
        ASSERT_NE(value, nullptr);
        // Parameter to widget, for every value in reverse order.
        for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
            value->SetInt(it->second);
            EXPECT_EQ(combo->currentText(), it->first) << c.combo << " shows the item of " << it->second;
        }
        // Widget to parameter, by position.
        for (int index = 0; index < combo->count(); ++index) {
            combo->setCurrentIndex(index);
            EXPECT_EQ(value->GetInt(), c.items[index].second) << c.combo << " item " << index;
        }
        // A value without an item keeps the item shown.
        const QString before = combo->currentText();
        value->SetInt(77);
        EXPECT_EQ(combo->currentText(), before) << c.combo;
    }
}

// Records the boolean a value holds at each of its value events.
class FilletDlgValueLog : public HevKrEventSubscriber {
public:
    explicit FilletDlgValueLog(HevKrParUIValue* value) : m_value(value)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &FilletDlgValueLog::OnValue, 0);
    }
    ~FilletDlgValueLog() override
    {
        if (m_value != nullptr) m_value->RemoveListener(this);
    }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { seen.push_back(m_value->GetBool()); }
    std::vector<bool> seen;

private:
    HevKrParUIValue* m_value;
};

// A button bound as a click toggle flips its boolean once per click and
// keeps no checked state of its own. The controller takes "GetTolerances"
// as a command and puts it back at once, so the flips are counted as the
// value's events.
TEST_F(QtFilletDialogTest, EachClickOnAClickToggleFlipsItsValueOnce)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    // Both buttons sit in groups of "Advanced": the page shown, the groups
    // opened through their values, as a user would before clicking.
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
    Value(u"TolerancesTab")->SetBool(true);
    Value(u"OvercrowningChecked")->SetBool(true);
    QCoreApplication::processEvents();
    for (const auto& [button, name] : {std::pair<const char*, const char16_t*>{"buttonOvercrowningSwtichLength",
                                                                               u"OvercrowningInvert"},
                                       {"pushButtonGetTolerances", u"GetTolerances"}}) {
        auto* widget = qt->findChild<QAbstractButton*>(button);
        ASSERT_NE(widget, nullptr) << button;
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        ASSERT_TRUE(widget->isVisible()) << button;
        EXPECT_FALSE(widget->isCheckable()) << button;
        for (int click = 1; click <= 3; ++click) {
            // The controller disables the reset once the tolerances are the
            // global ones; it is offered again here as a change would.
            value->SetEnabled(true);
            ASSERT_TRUE(widget->isEnabled()) << button << " follows its value's enabled state";
            const bool before = value->GetBool();
            auto log = HevKrMakeRef<FilletDlgValueLog>(value);
            QTest::mouseClick(widget, Qt::LeftButton);
            ASSERT_FALSE(log->seen.empty()) << button << " click " << click << " wrote nothing";
            EXPECT_EQ(log->seen.front(), !before) << button << " click " << click;
            // Whatever the controller does next, the click wrote once.
            EXPECT_LE(std::count(log->seen.begin(), log->seen.end(), !before), 1) << button << " click " << click;
            EXPECT_FALSE(widget->isChecked());
        }
    }
}

TEST_F(QtFilletDialogTest, TheRadiusTextRenamesTheThirdRowOfTheFirstPage)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    auto* form = qt->findChild<QFormLayout*>("formLayout");
    ASSERT_NE(form, nullptr);
    QLayoutItem* item = form->itemAt(3, QFormLayout::LabelRole);
    ASSERT_NE(item, nullptr);
    auto* label = qobject_cast<QLabel*>(item->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), "labelRadiusText2");
    // Right after construction it shows what the controller put there.
    const HevKrWString initial = Group()->GetWString(HevKrWString(u"RadiusText"));
    EXPECT_EQ(label->text(), QString::fromUtf16(initial.GetData(), int(initial.GetLength())));
    for (const char16_t* text : {u"Chord Length", u"Abstand (Sehne) 1.5 mm", u""}) {
        Group()->SetWString(HevKrWString(u"RadiusText"), HevKrWString(text));
        EXPECT_EQ(label->text(), QString::fromUtf16(text)) << "shown as it stands, no number formatting";
    }
}

// The two buttons that create a fillet curve show pictures of their own:
// both draw something, and not the same.
TEST_F(QtFilletDialogTest, TheTwoCreateCurveButtonsShowDifferentPictures)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    QImage pictures[2];
    int index = 0;
    for (const char* name : {"toolButtonCreateFilletCurve1", "toolButtonCreateFilletCurve2"}) {
        auto* button = qt->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_FALSE(button->icon().isNull()) << name;
        QImage picture = button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << name;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 100) << name << " draws almost nothing";
        pictures[index++] = picture;
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

// The individual-lengths button is inverted: checked while the two lengths
// are not equal. The overcrowning is switched on first, through its group's
// header, so that the controller offers the button.
TEST_F(QtFilletDialogTest, TheIndividualLengthsButtonShowsTheOppositeOfLengthEqual)
{
    CmdDlgFillet* qt = StartFillet();
    ASSERT_NE(qt, nullptr);
    auto* button = qt->findChild<ZorUiQt::ZorToolButton*>("buttonOvercrowningDifferentLength");
    ASSERT_NE(button, nullptr);
    HevKrParUIValue* equal = Value(u"OvercrowningLengthEqual");
    ASSERT_NE(equal, nullptr);
    equal->SetBool(true);
    EXPECT_FALSE(button->isChecked());
    equal->SetBool(false);
    EXPECT_TRUE(button->isChecked());
    equal->SetBool(true);
    EXPECT_FALSE(button->isChecked());
    for (const bool expectEqual : {false, true, false}) {
        equal->SetEnabled(true);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(equal->GetBool(), expectEqual);
        EXPECT_EQ(button->isChecked(), !expectEqual);
    }
}

// ---- the dialog's buttons against the headless window's

struct FilletButtonOutcome {
    bool running = false;
    int features = 0;
    int documentObjects = 0;
    // Of the two picked supports, those not shown after the button.
    int hiddenSupports = 0;
    bool operator==(const FilletButtonOutcome& o) const
    {
        return running == o.running && features == o.features && documentObjects == o.documentObjects &&
               hiddenSupports == o.hiddenSupports;
    }
};

std::ostream& operator<<(std::ostream& out, const FilletButtonOutcome& o)
{
    return out << "{running " << o.running << ", features " << o.features << ", objects " << o.documentObjects
               << ", hidden supports " << o.hiddenSupports << "}";
}

class QtFilletButtonTest : public QtFilletDialogTest {
protected:
    const CRhinoObject* AddFilletPlane(const ON_Plane& p)
    {
        ON_PlaneSurface surface(p);
        surface.SetExtents(0, ON_Interval(0, 40), true);
        surface.SetExtents(1, ON_Interval(0, 40), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }

    // The floor and the wall picked into the two surfaces, as a pick does.
    void PickSupports(const CRhinoObject* floor, const CRhinoObject* wall)
    {
        auto* s1 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"Surface1")).Get());
        auto* s2 = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"Surface2")).Get());
        ASSERT_NE(s1, nullptr);
        ASSERT_NE(s2, nullptr);
        s1->SetMultiplePick(false);
        for (auto [input, object, pick] : {std::make_tuple(s1, floor, Krx3DPoint(10, 10, 0)),
                                           std::make_tuple(s2, wall, Krx3DPoint(0, 10, 10))}) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
            input->AddBRepAccess(item.Get());
            input->SetItemPickPoint(pick, 0);
            HevKrRefPtr<HevKrParUI> hold(Group());
            hold->PostUIChange(input, 0, 0, 0, false);
        }
    }

    int DocumentObjects(CRhinoObjectIterator::object_state state = CRhinoObjectIterator::normal_objects) const
    {
        int count = 0;
        CRhinoObjectIterator it(*Doc(), state, CRhinoObjectIterator::active_objects);
        for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) ++count;
        return count;
    }

    // Starts the fillet (with the Qt factory or without any), picks the
    // supports, presses the button and answers what the command did.
    FilletButtonOutcome Press(HevKrUiDlgButton button, bool throughQt)
    {
        FilletButtonOutcome outcome;
        const CRhinoObject* floor = AddFilletPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        const CRhinoObject* wall = AddFilletPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)));
        const int before = DocumentObjects();
        const ON_UUID supports[] = {floor->ModelObjectId(), wall->ModelObjectId()};
        m_command = StartWith<RynFilletCmd>(u"Fillet", throughQt ? m_factory : nullptr);
        if (!m_command) {
            ADD_FAILURE() << "the fillet did not start";
            return outcome;
        }
        PickSupports(floor, wall);
        if (throughQt) {
            auto* qt = QtDialogOf<CmdDlgFillet>(m_command->GetDialog());
            if (qt == nullptr) {
                ADD_FAILURE() << "no Qt dialog";
                return outcome;
            }
            QAbstractButton* pressed = button == HevKrUiDlgButton::OK      ? qt->okButton()
                                       : button == HevKrUiDlgButton::Apply ? qt->applyButton()
                                                                           : qt->cancelButton();
            if (pressed == nullptr) {
                ADD_FAILURE() << "the dialog lacks the button";
                return outcome;
            }
            QTest::mouseClick(pressed, Qt::LeftButton);
        } else {
            const char* macro = button == HevKrUiDlgButton::OK      ? "dialog OK\n"
                                : button == HevKrUiDlgButton::Apply ? "dialog Apply\n"
                                                                    : "dialog Cancel\n";
            EXPECT_TRUE(zh::RunMacro(macro, "fillet"));
        }
        zh::App::RunIdle();
        outcome.running = static_cast<bool>(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
        outcome.features = HevKrFeatureManager::Instance().GetFeatureCount();
        outcome.documentObjects = DocumentObjects() - before;
        for (const ON_UUID& id : supports) {
            const CRhinoObject* now = CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), id);
            outcome.hiddenSupports += now == nullptr || !now->IsVisible() || now->IsHidden();
        }
        // A clean slate for the other run.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
        zh::App::RunIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        m_command = HevKrRefPtr<RynFilletCmd>();
        return outcome;
    }
};

TEST_F(QtFilletButtonTest, OkOfTheQtDialogDoesWhatTheHeadlessOkDoes)
{
    const FilletButtonOutcome headless = Press(HevKrUiDlgButton::OK, false);
    const FilletButtonOutcome qt = Press(HevKrUiDlgButton::OK, true);
    EXPECT_EQ(qt, headless);
    EXPECT_FALSE(qt.running) << "OK ends the command";
    EXPECT_GT(qt.documentObjects, 0) << "OK leaves the fillet in the document";
}

TEST_F(QtFilletButtonTest, ApplyOfTheQtDialogDoesWhatTheHeadlessApplyDoes)
{
    const FilletButtonOutcome headless = Press(HevKrUiDlgButton::Apply, false);
    const FilletButtonOutcome qt = Press(HevKrUiDlgButton::Apply, true);
    EXPECT_EQ(qt, headless);
    EXPECT_TRUE(qt.running) << "Apply keeps the command";
}

TEST_F(QtFilletButtonTest, CancelOfTheQtDialogDoesWhatTheHeadlessCancelDoes)
{
    const FilletButtonOutcome headless = Press(HevKrUiDlgButton::Cancel, false);
    const FilletButtonOutcome qt = Press(HevKrUiDlgButton::Cancel, true);
    EXPECT_EQ(qt, headless);
    EXPECT_FALSE(qt.running) << "Cancel ends the command";
    EXPECT_EQ(qt.features, 0);
    EXPECT_EQ(qt.hiddenSupports, 0) << "Cancel shows the supports again";
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(FilletDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor({"CmdDlgFillet", u"", FilletDlgBindingTable()});
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor({"CmdDlgFillet2", u"", FilletDlgBindingTable()});
}

}  // namespace

// F1 on any bound widget opens the dialog's help page at that parameter.
TEST(QtFilletDialogTestHelp, EveryBoundNameHasAnAnchorInTheDialogsHelpPage)
{
    for (const FilletDlgBinding& row : FilletDlgBindingTable()) {
        EXPECT_TRUE(QtDialogCommandTest::HelpPageHasAnchor("CmdDlgFillet", row.name)) << FilletDlgUtf8(row.name);
    }
}
