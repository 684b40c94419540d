// The options dialog's "Colors", "Keyboard" and "Marking Menus" pages over
// the group "RynOptions" written by hand: the six colour tables in their
// order, a chosen colour written with 255 in the top byte, the 57 key
// frames in the German layout grid (against a listing written out here)
// each on its own parameter, drops of command paths on keys and radial
// slots, the radial editor bound both ways, the page values and the two
// column resizers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QSpacerItem>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/ZorRadialMenuConfigurator.h"
#include "qtui/dialogs/CmdDlgOptions.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/CmdDlgOptionsTables.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandDropFrame.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgHand::ExpectFormRows;
using CmdDlgHand::LayoutItems;
using CmdDlgHand::NamedLayout;

// A colour chooser that answers a fixed colour (invalid: cancelled) and
// notes the colour it was opened with.
class FixedColourDelegate : public ColumnDelegateColor {
public:
    using ColumnDelegateColor::ColumnDelegateColor;
    // To be set before each click; a default-made QColor is invalid, so an answer that was never
    // set acts as a cancelled choice.
    QColor answer;
    // Holds only the latest call's colour, so it has to be read before the next click.
    QColor openedWith;
    // Counts cancelled calls too, which tells a click that never reached the chooser from one that
    // chose nothing.
    int opened = 0;

protected:
    // Answers at once in place of a picker that a user would have to close, so a simulated click
    // runs through to its end.
    QColor pickColour(const QColor& initial) override
    {
        ++opened;
        openedWith = initial;
        return answer;
    }
};

// Fills the group "RynOptions", registers four commands and leaves opening the dialog to each
// test, so a test can set values either before or after the binding. The group is a member and not
// a local: it lives until the fixture is destroyed, which is after TearDown has deleted the
// dialogs bound to it.
class QtOptionsPagesTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the application and installs the recorder that has to be
        // in place before a dialog looks up its names.
        HandGroupDialogFixture::SetUp();
        CmdDlgOptionsTables::FillOptionsGroup(m_group);
        // The dialog's frame binds these two names besides those of the pages, and
        // ExpectEverythingBound covers the whole dialog.
        m_group.AddDialogFrameValues();
        // OptionsControllerNames and FillOptionsGroup have to agree: for a name the group lacks,
        // Value records a failure and gives null, and the calls on it here are not guarded.
        for (const auto& [name, kind] : CmdDlgOptionsTables::OptionsControllerNames()) {
            Value(name)->SetEnabled(true);
            Value(name)->SetVisible(true);
            if (kind == HevKrParKindDouble) Value(name)->SetMinMax(0, 1000, 0.5);
        }
        // The marking menus test writes 6 and 9 segments, both inside 4 to 12, so neither is cut
        // to a limit.
        Value(u"RadialMenuNumberElements")->SetMinMax(4, 12, 1);
        // Each command has a short caption and a longer path, for example "Fillet" and
        // "optionsPagesTest/Fillet". The tests need the two to differ, since drops carry the path
        // while tips show the caption.
        for (const char* caption : {"Fillet", "Blend", "Offset", "Trim"}) {
            const std::string path = std::string("optionsPagesTest/") + caption;
            // The command list is one instance for the whole process, so what is added here would
            // be seen by later tests if TearDown did not remove it.
            HevKrUiCommandList::GetInstance().AddCommand(path, HevKrMakeRef<HevKrUiCommand>(caption));
            m_paths.push_back(path);
        }
    }
    // The base deletes the dialogs first, so the commands are removed only when no key frame or
    // radial editor is left that could still refer to them.
    void TearDown() override
    {
        HandGroupDialogFixture::TearDown();
        for (const std::string& path : m_paths) HevKrUiCommandList::GetInstance().RemoveCommand(path);
    }
    // Gives null when the dialog made under this name is not a CmdDlgOptions, which is why each
    // test asserts the result before using it.
    CmdDlgOptions* OpenFull() { return Open<CmdDlgOptions>("ZorOptions", m_group.Group()); }
    // A missing name is recorded as a failure but null is still returned, so a caller that chains
    // a call on the result relies on the name being in the group.
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    // For names put together at run time, such as "FunctionKeyCommand" followed by a key's name.
    HevKrParUIValue* Value(const std::u16string& name) const { return Value(name.c_str()); }
    // The index follows the order of registration in SetUp: 0 is Fillet, 1 Blend, 2 Offset and 3
    // Trim.
    const std::string& P(int i) const { return m_paths[std::size_t(i)]; }
    // Enter, move and drop of a text on the widget at the position; the
    // answer: whether the drop was taken.
    static bool DropText(QWidget* target, const QString& text, const QPoint& at)
    {
        // One object on the stack serves all three events; sendEvent returns only after the event
        // has been handled, so no event outlives it.
        QMimeData mime;
        mime.setText(text);
        // The order is that of a real drag: Qt passes the move and the drop on to the widget that
        // accepted the enter, so a target that refuses here does not get the drop either.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // A drop event starts out ignored, so true means that a handler accepted it.
        return drop.isAccepted();
    }

    CmdDlgHand::HandGroup m_group{u"RynOptions"};
    // Filled in SetUp and read again in TearDown, so exactly the commands this fixture added are
    // removed.
    std::vector<std::string> m_paths;
};

// ---- bindings

// Every name of the pages is in the group with the kind the controller
// gives it; the help-bearing widgets carry the dialog's topic and their
// parameter as anchor, the key frames and the editor carry none.
TEST_F(QtOptionsPagesTest, EveryPageNameIsBoundAndTheHelpGoesToItsParameter)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    ExpectEverythingBound(qt);
    // Checks the kinds as well as the presence of the names: a value of the wrong kind could still
    // be found under its name.
    for (const CmdDlgOptionsTables::PageName& n : CmdDlgOptionsTables::PageNames()) {
        HevKrParUIValue* value = Value(n.name);
        ASSERT_NE(value, nullptr) << CmdDlgHand::Utf8(n.name);
        EXPECT_EQ(value->GetKind(), n.kind) << CmdDlgHand::Utf8(n.name);
    }
    // One table of rows drives the three checks that follow: the parameter in the group, the help
    // of the widget, and the items of those rows that are combo boxes.
    const std::vector<CmdDlgBindings::Row>& rows = CmdDlgOptionsTables::MarkingMenusAndKeyboardTable().rows;
    for (const CmdDlgBindings::Row& row : rows) CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), qt, row);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(qt, rows);
    for (const CmdDlgBindings::Row& c : CmdDlgBindings::CombosOf(rows)) CmdDlgAnalysisChecks::ExpectComboItems(qt, m_group, c);
    for (const std::string& frame : CmdDlgOptionsTables::KeyFrameNames()) {
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(Child<QWidget>(qt, frame.c_str()));
        // A frame passes either by not being a help widget at all or by having no anchor. A frame
        // that does not exist is already reported by Child, and the cast of its null pointer gives
        // null.
        EXPECT_TRUE(help == nullptr || help->helpAnchor().isEmpty()) << frame;
    }
}

// ---- pages

TEST_F(QtOptionsPagesTest, ThePageValueSelectsThePagesBothWays)
{
    // Set before opening and to a page other than the first tab, so a dialog that ignored the
    // value would be noticed.
    Value(u"OptionsCategory")->SetInt(2);
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* tabs = Child<ZorUiQt::ZorTabWidget>(qt, "optionsCatTabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tabRadialCustomize") << "opens on the page the value names";
    // The value is what the parameter holds and the index is the tab's position. They differ for
    // the last two pages, 3 at index 2 and 2 at index 3, so code that took one for the other would
    // fail.
    struct Page {
        int value;
        const char* page;
        int index;
    };
    // "Keyboard" is the third tab and stands for 3; "Marking Menus" for 2.
    const Page pages[] = {{0, "tabGeneral", 0}, {1, "tabColors", 1}, {3, "tabFunctionKeys", 2},
                          {2, "tabRadialCustomize", 3}};
    // From value to tab. Starting from 2, the values run 0, 1, 3, 2, so each step is a real change
    // of page.
    for (const Page& p : pages) {
        Value(u"OptionsCategory")->SetInt(p.value);
        EXPECT_EQ(tabs->currentWidget()->objectName(), p.page) << p.value;
    }
    // From tab to value. The loop above ends on index 3 and this one begins at 0, so each call
    // changes the current tab; QTabWidget signals only real changes.
    for (const Page& p : pages) {
        tabs->setCurrentIndex(p.index);
        EXPECT_EQ(Value(u"OptionsCategory")->GetInt(), p.value) << p.page;
    }
    // A value no page stands for leaves the page shown.
    tabs->setCurrentIndex(1);
    Value(u"OptionsCategory")->SetInt(7);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tabColors");
}

// ---- colours

TEST_F(QtOptionsPagesTest, TheSixColourTablesStandInTheirOrderWithThreeColumns)
{
    // The position in the array is the position expected in the tree; k is used below both for
    // these entries and for the model's top-level rows.
    struct Category {
        const char* title;
        const char16_t* names;
        const char16_t* values;
        const char16_t* resets;
    };
    const Category categories[] = {
        {"User Interface", u"UIColorNames", u"UIColorValues", u"UIColorResetList"},
        {"Selection", u"SelectionColorNames", u"SelectionColorValues", u"SelectionColorResetList"},
        {"Display", u"DisplayColorNames", u"DisplayColorValues", u"DisplayColorResetList"},
        {"Features", u"FeatureColorNames", u"FeatureColorValues", u"FeatureColorResetList"},
        {"Update", u"UpdateColorNames", u"UpdateColorValues", u"UpdateColorResetList"},
        {"Analyses", u"AnalysesColorNames", u"AnalysesColorValues", u"AnalysesColorResetList"},
    };
    // Category k holds k + 1 rows named after it, so a table bound to the
    // wrong lists shows.
    for (int k = 0; k < 6; ++k) {
        std::vector<std::string> names;
        std::vector<std::int32_t> values;
        std::vector<bool> resets;
        for (int r = 0; r <= k; ++r) {
            names.push_back(std::string(categories[k].title) + " " + std::to_string(r));
            // Gives each row in all six tables its own number, as r stays below 10. Row 2 of
            // "Features" (k = 3) gets 0x010101 * 32, which is 0x202020; the largest is 0x010101 *
            // 55, or 0x373737, so nothing carries from one byte into the next.
            values.push_back(0x010101 * (10 * k + r));
            resets.push_back(r % 2 == 0);
        }
        Value(categories[k].names)->SetStdStrings(names);
        Value(categories[k].values)->SetInts(values);
        Value(categories[k].resets)->SetBools(resets);
    }
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* tree = Child<QTreeView>(qt, "treeColors");
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    ASSERT_NE(dynamic_cast<ZorModelTableCollections*>(model), nullptr);
    ASSERT_EQ(model->rowCount(), 6);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Color");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Reset");
    for (int k = 0; k < 6; ++k) {
        const QModelIndex category = model->index(k, 0);
        EXPECT_EQ(category.data().toString(), categories[k].title) << k;
        EXPECT_TRUE(tree->isExpanded(category)) << k;
        ASSERT_EQ(model->rowCount(category), k + 1) << categories[k].title;
        // With k + 1 rows the last one has the index k. For "Features" that is row 3: the name
        // "Features 3", the value 0x010101 * 33 = 0x212121, and a false reset flag because 3 is
        // odd.
        const int last = k;
        EXPECT_EQ(model->index(last, 0, category).data().toString(),
                  QString("%1 %2").arg(categories[k].title).arg(last));
        EXPECT_EQ(model->index(last, 1, category).data().toInt(), 0x010101 * (10 * k + last));
        EXPECT_EQ(model->index(last, 2, category).data().toBool(), last % 2 == 0);
    }
    EXPECT_NE(qobject_cast<ColumnDelegateColor*>(tree->itemDelegateForColumn(1)), nullptr);
    auto* reset = qobject_cast<ColumnDelegateBoolIcon*>(tree->itemDelegateForColumn(2));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->iconOn.isNull()) << "a true reset cell shows nothing";
    EXPECT_FALSE(reset->iconOff.isNull()) << "a false one the reset icon";
    EXPECT_TRUE(reset->editable);
    EXPECT_TRUE(reset->toggle);
    QHeaderView* header = tree->header();
    // QHeaderView lets this property override the resize mode of the last section, so with it on,
    // "Reset" would not keep its fixed 50 pixels.
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    for (int section : {1, 2}) {
        EXPECT_EQ(header->sectionResizeMode(section), QHeaderView::Fixed) << section;
        EXPECT_EQ(header->sectionSize(section), 50) << section;
    }
}

// A colour chosen for row 1 of "Features" writes the row into
// "ActionObject" first, then red * 65536 + green * 256 + blue with 255 in
// the top byte; the chooser opens on the low 24 bits of the stored value;
// a cancelled chooser writes nothing. A click on a false reset cell of
// "Display" writes true.
TEST_F(QtOptionsPagesTest, AChosenColourIsWrittenWithTheTopByteSet)
{
    Value(u"FeatureColorNames")->SetStdStrings({"Edges", "Faces", "Points"});
    // Garbage in the top byte and a negative value: only the low 24 bits count.
    Value(u"FeatureColorValues")->SetInts({0x00102030, 0x7F0A0B0C, -1});
    Value(u"DisplayColorNames")->SetStdStrings({"Background", "Grid"});
    Value(u"DisplayColorValues")->SetInts({0, 0});
    Value(u"DisplayColorResetList")->SetBools({true, false});
    // No row has the number -1, so a row that was never written stands out.
    Value(u"ActionObject")->SetInt(-1);
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    // Brings the "Colors" page to the front; the clicks below need the tree to be visible and laid
    // out.
    Value(u"OptionsCategory")->SetInt(1);
    auto* tree = Child<QTreeView>(qt, "treeColors");
    // Takes the place of the dialog's own colour delegate for the column. A view does not take
    // ownership of a delegate, so the dialog is made its parent.
    auto* chooser = new FixedColourDelegate(qt);
    tree->setItemDelegateForColumn(1, chooser);
    qt->show();
    QCoreApplication::processEvents();

    // The row the controller sees when the colour arrives.
    int rowAtWrite = -2;
    // A second listener on the values beside the dialog's own. It reads "ActionObject" at the
    // moment the colours change, which checks the order of the two writes and not just their
    // results.
    auto* values = new ParUiValueQtProxy(Value(u"FeatureColorValues"), qt);
    QObject::connect(values, qOverload<std::vector<int>>(&ParUiValueQtProxy::valueChanged), qt,
                     [&rowAtWrite, this](std::vector<int>) { rowAtWrite = Value(u"ActionObject")->GetInt(); });
    QAbstractItemModel* model = tree->model();
    // Row 3 of the top level is "Features", in the order that the test of the six tables checks.
    const QModelIndex features = model->index(3, 0);
    // Scrolls first, because visualRect gives the place relative to the viewport: a row scrolled
    // out of sight would have its centre outside, and the click would miss it.
    const auto click = [tree](const QModelIndex& index) {
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    };

    struct Case {
        int row;
        QColor answer;
        QColor opensWith;
    };
    // For row 1 the stored 0x7F0A0B0C loses its top byte and opens the chooser on 10, 11, 12; the
    // answer 18, 52, 86 is 0x12, 0x34, 0x56 and is stored as 0xFF123456. Row 2 holds -1, all bits
    // set, and so opens on white.
    const Case cases[] = {
        {1, QColor(18, 52, 86), QColor(10, 11, 12)},
        {2, QColor(255, 0, 128), QColor(255, 255, 255)},
        {0, QColor(0, 0, 0), QColor(16, 32, 48)},
    };
    for (const Case& c : cases) {
        chooser->answer = c.answer;
        rowAtWrite = -2;
        click(model->index(c.row, 1, features));
        EXPECT_EQ(chooser->openedWith, c.opensWith) << c.row;
        // Worked out unsigned: with the top byte at 255 the stored 32-bit integer is negative, and
        // casting both sides to unsigned compares the bare bits.
        const std::uint32_t bits = 0xFF000000u | (std::uint32_t(c.answer.red()) << 16) |
                                   (std::uint32_t(c.answer.green()) << 8) | std::uint32_t(c.answer.blue());
        // Choosing one colour has to leave the list at its three entries; the check is fatal
        // because the next line indexes into it.
        ASSERT_EQ(Value(u"FeatureColorValues")->GetInts().size(), 3u);
        EXPECT_EQ(std::uint32_t(Value(u"FeatureColorValues")->GetInts()[std::size_t(c.row)]), bits) << c.row;
        EXPECT_EQ(rowAtWrite, c.row) << "the row goes first";
        EXPECT_EQ(Value(u"ActionObject")->GetInt(), c.row);
    }
    // One opening for each of the three clicks: none was missed, and none opened the chooser
    // twice.
    EXPECT_EQ(chooser->opened, 3);

    // Cancelled: nothing written.
    const std::vector<std::int32_t> before = Value(u"FeatureColorValues")->GetInts();
    chooser->answer = QColor();
    click(model->index(1, 1, features));
    EXPECT_EQ(Value(u"FeatureColorValues")->GetInts(), before);

    // The reset cells invert their flag.
    const QModelIndex display = model->index(2, 0);
    click(model->index(1, 2, display));
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), 1);
    EXPECT_EQ(Value(u"DisplayColorResetList")->GetBools(), (std::vector<bool>{true, true}));
    // Row 0 holds true, a state shown without an icon, yet a click there still flips it to false.
    // The cell is a toggle and not a button that only ever sets true.
    click(model->index(0, 2, display));
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), 0);
    EXPECT_EQ(Value(u"DisplayColorResetList")->GetBools(), (std::vector<bool>{false, true}));
}

// ---- keyboard

// The keyboard picture, written out from the layout: each key's label, its
// name where it differs, its grid cell.
struct HandKey {
    // The text drawn on the key, in UTF-8, so it has to be read with fromUtf8.
    const char* label;
    // The plain ASCII form that ends both the frame's object name and its parameter's name: "UE"
    // gives "commandDropFrameUE" and "FunctionKeyCommandUE".
    const char* name;
    int row;
    int column;
};

// Rows 0 to 2 hold 12 keys of the main block and 3 of the number block, and row 3 holds 11 and 1:
// 45 + 12 = 57. No key stands in column 12, which separates the blocks. The table is kept
// independent of the dialog's code, so a change to the layout has to be made here as well.
std::vector<HandKey> HandKeyboard()
{
    return {
        {"F1", "F1", 0, 0},        {"F2", "F2", 0, 1},     {"F3", "F3", 0, 2},        {"F4", "F4", 0, 3},
        {"F5", "F5", 0, 4},        {"F6", "F6", 0, 5},     {"F7", "F7", 0, 6},        {"F8", "F8", 0, 7},
        {"F9", "F9", 0, 8},        {"F10", "F10", 0, 9},   {"F11", "F11", 0, 10},     {"F12", "F12", 0, 11},
        {"7", "7", 0, 13},         {"8", "8", 0, 14},      {"9", "9", 0, 15},
        {"Q", "Q", 1, 0},          {"W", "W", 1, 1},       {"E", "E", 1, 2},          {"R", "R", 1, 3},
        {"T", "T", 1, 4},          {"Z", "Z", 1, 5},       {"U", "U", 1, 6},          {"I", "I", 1, 7},
        {"O", "O", 1, 8},          {"P", "P", 1, 9},       {"\xC3\x9C", "UE", 1, 10}, {"+", "Plus", 1, 11},
        {"4", "4", 1, 13},         {"5", "5", 1, 14},      {"6", "6", 1, 15},
        {"A", "A", 2, 0},          {"S", "S", 2, 1},       {"D", "D", 2, 2},          {"F", "F", 2, 3},
        {"G", "G", 2, 4},          {"H", "H", 2, 5},       {"J", "J", 2, 6},          {"K", "K", 2, 7},
        {"L", "L", 2, 8},          {"\xC3\x96", "OE", 2, 9}, {"\xC3\x84", "AE", 2, 10}, {"#", "Hashtag", 2, 11},
        {"1", "1", 2, 13},         {"2", "2", 2, 14},      {"3", "3", 2, 15},
        {"<", "SmallerBigger", 3, 0}, {"Y", "Y", 3, 1},    {"X", "X", 3, 2},          {"C", "C", 3, 3},
        {"V", "V", 3, 4},          {"B", "B", 3, 5},       {"N", "N", 3, 6},          {"M", "M", 3, 7},
        {",", "Comma", 3, 8},      {".", "Dot", 3, 9},     {"-", "Minus", 3, 10},
        {"0", "0", 3, 13},
    };
}

TEST_F(QtOptionsPagesTest, TheFiftySevenKeyFramesStandInTheGermanLayoutEachOnItsParameter)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(Child<QWidget>(qt, "widget")->layout());
    ASSERT_NE(grid, nullptr);
    const std::vector<HandKey> keys = HandKeyboard();
    ASSERT_EQ(keys.size(), 57u);
    // Counts the frames in the whole dialog. Together with the cell checks below, this rules out
    // an extra frame that stands in none of the listed cells.
    EXPECT_EQ(qt->findChildren<ZorUiQt::ZorCommandDropFrame*>().size(), 57);
    for (const HandKey& key : keys) {
        const QString name = QStringLiteral("commandDropFrame") + key.name;
        SCOPED_TRACE(name.toStdString());
        QLayoutItem* cell = grid->itemAtPosition(key.row, key.column);
        ASSERT_NE(cell, nullptr);
        // Also null when the cell holds a spacer or a layout, since the item then has no widget.
        auto* frame = qobject_cast<ZorUiQt::ZorCommandDropFrame*>(cell->widget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), name);
        // No command yet: the tip and the caption are the key's label.
        EXPECT_EQ(frame->toolTip(), QString::fromUtf8(key.label));
        EXPECT_EQ(frame->caption(), QString::fromUtf8(key.label));
        EXPECT_TRUE(frame->isEnabled());
    }
    // The spacer between the main block and the number block.
    QLayoutItem* gap = grid->itemAtPosition(0, 12);
    ASSERT_NE(gap, nullptr);
    ASSERT_NE(gap->spacerItem(), nullptr);
    EXPECT_EQ(gap->spacerItem()->sizeHint(), QSize(10, 40));
    // The width of a grid column is shared by its rows, so the single spacer in row 0 holds the
    // gap open for all four.
    for (int row = 1; row < 4; ++row) EXPECT_EQ(grid->itemAtPosition(row, 12), nullptr) << row;

    // Each frame shows its own parameter and no other: one key at a time
    // gets a command.
    for (const HandKey& key : keys) {
        const std::u16string parameter = u"FunctionKeyCommand" + QString::fromLatin1(key.name).toStdU16String();
        Value(parameter)->SetString(P(1).c_str());
        // All 57 frames are looked at for each of the 57 keys, so a frame bound to a neighbour's
        // parameter fails twice: once for showing nothing and once for showing the other key's
        // command.
        for (auto* frame : qt->findChildren<ZorUiQt::ZorCommandDropFrame*>()) {
            const bool own = frame->objectName() == QStringLiteral("commandDropFrame") + key.name;
            EXPECT_EQ(frame->commandPath(), own ? QString::fromStdString(P(1)) : QString())
                << key.name << " set, " << frame->objectName().toStdString() << " shows";
        }
        // Taken back before the next round, which expects all frames but its own to show no
        // command.
        Value(parameter)->SetString("");
    }
}

// A command path dropped on "F5" or "Ü" is written into its parameter; a
// text that names no command, and the key's own command, are refused and
// the old value stays.
TEST_F(QtOptionsPagesTest, ACommandPathDroppedOnAKeyIsWrittenIntoItsParameter)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    struct Case {
        const char* frame;
        const char16_t* parameter;
        const char* label;
    };
    // One key whose label equals its name and one whose label is not ASCII, so a mix-up of label
    // and name would be noticed in the second.
    for (const Case& c : {Case{"commandDropFrameF5", u"FunctionKeyCommandF5", "F5"},
                          Case{"commandDropFrameUE", u"FunctionKeyCommandUE", "\xC3\x9C"}}) {
        SCOPED_TRACE(c.frame);
        auto* frame = Child<ZorUiQt::ZorCommandDropFrame>(qt, c.frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(DropText(frame, QString::fromStdString(P(0)), QPoint(5, 5)));
        EXPECT_EQ(Value(c.parameter)->GetString().ToStdString(), P(0));
        EXPECT_EQ(frame->commandPath(), QString::fromStdString(P(0)));
        // The tip changes from the key's label to the caption of the command, not to its path.
        EXPECT_EQ(frame->toolTip(), "Fillet");
        EXPECT_EQ(frame->caption(), QString::fromUtf8(c.label)) << "the frame keeps drawing its key";
        // Among the refused texts are a path that is not registered, a caption without its path,
        // and the command the key already has. In the last case the value would look the same
        // either way, so only the answer of DropText shows the refusal.
        for (const QString& refused : {QStringLiteral("optionsPagesTest/Nothing"), QString(),
                                       QStringLiteral("Blend"), QString::fromStdString(P(0))}) {
            EXPECT_FALSE(DropText(frame, refused, QPoint(5, 5))) << refused.toStdString();
            EXPECT_EQ(Value(c.parameter)->GetString().ToStdString(), P(0));
        }
    }
    // The other keys stay empty.
    EXPECT_EQ(Value(u"FunctionKeyCommandF6")->GetString().ToStdString(), "");
}

TEST_F(QtOptionsPagesTest, TheModifierChoiceWritesTwoForCtrlAndOneForCtrlShift)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* modifier = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxIntFunctionKeyModifier");
    ASSERT_NE(modifier, nullptr);
    // The order of the items is not the order of the numbers: index 1 stands for 2 and index 2 for
    // 1. Writing the index in place of the item's number would therefore fail.
    const std::vector<std::pair<QString, int>> items = {{"None", 0}, {"Ctrl", 2}, {"Ctrl+Shift", 1}};
    ASSERT_EQ(modifier->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(modifier->itemText(i), items[std::size_t(i)].first);
        modifier->setCurrentIndex(i);
        EXPECT_EQ(Value(u"FunctionKeyModifier")->GetInt(), items[std::size_t(i)].second) << i;
    }
    EXPECT_EQ(modifier->sizePolicy().horizontalStretch(), 1);
    EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "label_61")->text(), "Modifier");
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayoutFunctionKeys")),
              QStringList({"horizontalLayoutFunctionKeyModifier", "treeViewUiCommandsFunctionKeys", "widget"}));

    // Both reset buttons: the reset icon, the tip "Reset", no text; each
    // click inverts its parameter.
    for (const auto& [button, parameter] :
         {std::make_pair("resetFunctionKeyItemsButton", u"ResetFunctionKeyItems"),
          std::make_pair("resetRadialMenuItemsButton", u"ResetRadialMenuItems")}) {
        auto* reset = Child<ZorUiQt::ZorToolButton>(qt, button);
        ASSERT_NE(reset, nullptr);
        EXPECT_FALSE(reset->icon().isNull()) << button;
        EXPECT_EQ(reset->toolTip(), "Reset") << button;
        EXPECT_TRUE(reset->text().isEmpty()) << button;
        // A click flips the flag and does not set it: starting from false, two clicks give true
        // and then false. Whoever listens has to react to the change, not to the value being true.
        const bool before = Value(parameter)->GetBool();
        reset->click();
        EXPECT_EQ(Value(parameter)->GetBool(), !before) << button;
        reset->click();
        EXPECT_EQ(Value(parameter)->GetBool(), before) << button;
    }
    // The whole page follows "OrvaneUiOptionsCtrl".
    Value(u"OrvaneUiOptionsCtrl")->SetEnabled(false);
    // Disabling a widget in Qt disables its children too, so the key frame checked next goes off
    // with the page although its own parameter is still enabled.
    EXPECT_FALSE(Child<QWidget>(qt, "tabFunctionKeys")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "commandDropFrameF1")->isEnabled());
    Value(u"OrvaneUiOptionsCtrl")->SetEnabled(true);
    EXPECT_TRUE(Child<QWidget>(qt, "tabFunctionKeys")->isEnabled());
}

// Both command trees show one model; a drag from either carries the
// command's element of "UiCommandIdList".
TEST_F(QtOptionsPagesTest, BothCommandTreesDragTheCommandsPath)
{
    // The two lists run in parallel: row i shows name i and drags id i, so they have to be of
    // equal length and in the same order.
    Value(u"UiCommandNameList")->SetStdStrings({"Fillet", "Blend"});
    Value(u"UiCommandIdList")->SetStdStrings({P(0), P(1)});
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* keys = Child<QTreeView>(qt, "treeViewUiCommandsFunctionKeys");
    auto* radial = Child<QTreeView>(qt, "treeViewUiCommandsRadialMenu");
    ASSERT_TRUE(keys && radial);
    ASSERT_NE(keys->model(), nullptr);
    // The pointers are compared, not the contents: a change to the command lists reaches both
    // pages through one model.
    EXPECT_EQ(keys->model(), radial->model());
    QAbstractItemModel* model = keys->model();
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Other Commands");
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 0).data().toString(), "Blend");
    for (QTreeView* view : {keys, radial}) {
        EXPECT_TRUE(view->dragEnabled());
        EXPECT_EQ(view->sizePolicy().verticalStretch(), 1);
        EXPECT_EQ(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
    EXPECT_TRUE(model->flags(model->index(1, 0)) & Qt::ItemIsDragEnabled);
    // mimeData hands a new object to its caller, which therefore has to delete it.
    std::unique_ptr<QMimeData> mime(model->mimeData({model->index(1, 0)}));
    ASSERT_NE(mime, nullptr);
    // The row shows "Blend" but the drag carries "optionsPagesTest/Blend". The key frames accept
    // that form and refuse the bare caption.
    EXPECT_EQ(mime->text(), QString::fromStdString(P(1)));
}

// ---- marking menus

TEST_F(QtOptionsPagesTest, TheMarkingMenusPageIsLaidOutInItsTwoGroups)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayoutRadialCustomize")), QStringList({"groupBox_5", "groupBox_6"}));
    // Rows 4 and 6 are single items across both columns. Their label and field are null and never
    // read, as ExpectFormRows goes on to the next row after the spanning check.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutRMCustomizing")),
                   {{0, "labelRadialMenuChoose", "horizontalLayoutRadialMenuChooser"},
                    {1, "label_8", "spinBoxRadialMenuNumberElement"},
                    {2, "", ""},
                    {3, "", ""},
                    {4, nullptr, nullptr, "treeViewUiCommandsRadialMenu"},
                    {5, "", ""},
                    {6, nullptr, nullptr, "radialMenuWidget"}},
                   7);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayoutRadialMenuChooser")),
              QStringList({"comboBoxRadialMenuChooser", "resetRadialMenuItemsButton"}));
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutRMOptions")),
                   {{0, nullptr, nullptr, "checkButtonOnFly"},
                    {1, "checkButtonRadialMenuHidden", "spinBoxRadialMenuDrawDelay"}},
                   2);
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBox_5")->title(), "Customizing");
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBox_6")->title(), "Options");
    EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "labelRadialMenuChoose")->text(), "Mouse");
    EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "label_8")->text(), "Segments");
    EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonOnFly")->text(), "Radial Menus on the fly");
    EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonRadialMenuHidden")->text(), "Blind");
    auto* editor = Child<ZorRadialMenuConfigurator>(qt, "radialMenuWidget");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(editor->sizePolicy().verticalStretch(), 1);

    // The mouse-button choice writes 1, 2 and 3 and has no item for 0.
    auto* mouse = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxRadialMenuChooser");
    ASSERT_EQ(mouse->count(), 3);
    // The items' numbers start at 1, so 3 selects index 2. It also leaves the box on its last
    // item, which makes the first step of the loop below a real change.
    Value(u"RadialMenuNumber")->SetInt(3);
    EXPECT_EQ(mouse->currentIndex(), 2);
    const std::vector<std::pair<QString, int>> items = {{"Left", 1}, {"Middle", 2}, {"Right", 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mouse->itemText(i), items[std::size_t(i)].first);
        mouse->setCurrentIndex(i);
        EXPECT_EQ(Value(u"RadialMenuNumber")->GetInt(), items[std::size_t(i)].second) << i;
    }
    Value(u"RadialMenuNumberElements")->SetInt(6);
    EXPECT_EQ(Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxRadialMenuNumberElement")->value(), 6);
    // The other direction: the line above went from the parameter to the box, this one goes from
    // the box to the parameter.
    Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxRadialMenuNumberElement")->setValue(9);
    EXPECT_EQ(Value(u"RadialMenuNumberElements")->GetInt(), 9);
}

// The editor shows the list and the centre command as soon as the dialog
// is made, writes each drop into "RadialMenuCommands" and shows what the
// controller answers.
TEST_F(QtOptionsPagesTest, TheRadialEditorIsBoundBothWaysAndShowsTheCentreAtOnce)
{
    // Four slots with commands only in 0 and 2. A position in the list is a slot number, so the
    // slots without a command have to keep their places, and the ring is expected to have four
    // items and not two.
    Value(u"RadialMenuCommands")->SetStdStrings({P(0), "", P(1), ""});
    Value(u"RadialMenuCenterCommand")->SetString(P(3).c_str());
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* editor = Child<ZorRadialMenuConfigurator>(qt, "radialMenuWidget");
    ASSERT_NE(editor, nullptr);
    // The first argument is the ring and the second the slot; ring 0 is the centre and ring 2
    // carries the command list. The command is asked for only if the action exists.
    ASSERT_TRUE(editor->actionAt(0, 0) && editor->actionAt(0, 0)->command());
    EXPECT_EQ(editor->actionAt(0, 0)->command()->GetPath(), P(3)) << "the centre at once";
    EXPECT_EQ(editor->value(), (std::vector<std::string>{P(0), "", P(1), ""}));
    ASSERT_EQ(editor->ringCount(), 3);
    ASSERT_EQ(editor->ringAt(2)->items.size(), 4u);

    // The controller's answer: another menu, another centre.
    Value(u"RadialMenuCommands")->SetStdStrings({P(2), P(3)});
    Value(u"RadialMenuCenterCommand")->SetString(P(0).c_str());
    ASSERT_EQ(editor->ringAt(2)->items.size(), 2u);
    EXPECT_EQ(editor->actionAt(2, 1)->command()->GetPath(), P(3));
    EXPECT_EQ(editor->actionAt(0, 0)->command()->GetPath(), P(0));

    // A drop on slot 1 (3 o'clock of two slots is slot 1) writes the list.
    editor->resize(356, 356);
    const QPoint slot1(editor->width() / 2 + 126, editor->height() / 2 + 10);
    EXPECT_TRUE(DropText(editor, QString::fromStdString(P(1)), slot1));
    // Only slot 1 changes, from Trim to Blend; the Offset in slot 0 is written back as it was.
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings(), (std::vector<std::string>{P(2), P(1)}));
    EXPECT_EQ(editor->actionAt(2, 1)->command()->GetPath(), P(1)) << "the value came back";
    // A text that names no command is refused, the old list kept.
    EXPECT_FALSE(DropText(editor, QStringLiteral("optionsPagesTest/Nothing"), slot1));
    EXPECT_EQ(Value(u"RadialMenuCommands")->GetStdStrings(), (std::vector<std::string>{P(2), P(1)}));
    // The centre is shown, never written.
    EXPECT_EQ(Value(u"RadialMenuCenterCommand")->GetString().ToStdString(), P(0));

    // The editor follows the list's enabled state.
    Value(u"RadialMenuCommands")->SetEnabled(false);
    EXPECT_FALSE(editor->isEnabled());
}

// ---- column resizers

// Each group of forms keeps its label columns at one width, even with a
// caption grown longer in one of them; "Navigation" keeps its own.
TEST_F(QtOptionsPagesTest, TheLabelColumnsOfEachResizerGroupEndAtOneWidth)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    // One caption in each of the two groups is made longer than the rest, so the shared width has
    // to grow to it and the other labels have to follow.
    Child<ZorUiQt::ZorLabel>(qt, "label_8")->setText("A much longer segments caption");
    Child<ZorUiQt::ZorLabel>(qt, "label_2")->setText("A much longer normal tolerance caption");
    qt->show();
    qt->resize(700, 900);
    struct Group {
        // The value for "OptionsCategory", not the tab's index: 2 brings up "Marking Menus".
        int page;
        std::vector<const char*> labels;
        const char* longest;
    };
    const Group groups[] = {
        {0,
         {"label", "label_2", "label_3", "label_4", "label_5", "checkButtonAutomaticUpdateAll", "checkButtonAlert",
          "checkButtonFading", "label_6"},
         "label_2"},
        {2, {"labelRadialMenuChoose", "label_8", "checkButtonRadialMenuHidden"}, "label_8"},
    };
    for (const Group& g : groups) {
        Value(u"OptionsCategory")->SetInt(g.page);
        // Setting one column's width can cause a further layout pass, whose events come only after
        // the first; several rounds let the widths settle before they are read.
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
        const int width = Child<QWidget>(qt, g.longest)->width();
        // Equal widths alone would also hold if all the labels were cut short; this makes sure
        // that the longest one has the room it asks for.
        EXPECT_GE(width, Child<QWidget>(qt, g.longest)->sizeHint().width()) << g.longest;
        for (const char* label : g.labels) EXPECT_EQ(Child<QWidget>(qt, label)->width(), width) << label;
    }
    // The navigation caption is not held to the longer general captions.
    Value(u"OptionsCategory")->SetInt(0);
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    // If "label_7" belonged to the general group it would be exactly as wide as "label_2", so
    // strictly narrower shows that it is kept apart.
    EXPECT_LT(Child<QWidget>(qt, "label_7")->width(), Child<QWidget>(qt, "label_2")->width());
}

}  // namespace
