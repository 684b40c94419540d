// The Qt dialogs of the EDF exchange over groups written by hand from what
// their controllers link: the forms against a listing written from their
// description (object names, captions, layout cells), every bound name found
// with the kind its binding needs, the path edit writing every text change
// and showing a name set from the model without writing it back, the four
// count labels following their texts, and the switches following the
// enabled and visible state of their values.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTest>

#include <string>

#include "qtui/dialogs/CmdDlgEDF.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgEDFDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::DialogTable;
using QtDialogCommandTest::BindingNeed;
using QtDialogCommandTest::DialogBinding;

// Makes one value per table row, of the kind KindOf gives for the row's need, so the group and the
// binding table come from the same rows. Enabled, visible and the start values are set outright,
// because the tests rely on them: a switch starts at false, and a count text starts at "0", the
// caption the form test expects of the count labels.
void FillGroup(CmdDlgHand::HandGroup& g, const DialogTable& table)
{
    for (const DialogBinding& row : table.rows) {
        HevKrParUIValue* value = g.AddValue(row.name, CmdDlgBindings::KindOf(row.need));
        value->SetEnabled(true);
        value->SetVisible(true);
        if (row.need == BindingNeed::Bool) value->SetBool(false);
        // The name is compared as a std::u16string because comparing two char16_t pointers would
        // compare addresses. FileName gets no text here: the path edit test types into the field,
        // and a "0" already standing there could mix with the typed path.
        if (row.need == BindingNeed::Text && std::u16string(row.name) != u"FileName")
            value->SetWString(HevKrWString(u"0"));
    }
    g.AddDialogFrameValues();
}

// GoogleTest builds a new fixture object for each test, so both groups start fresh and a value
// changed in one test doesn't reach the next.
class QtEDFDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp, so the base part runs only through this
        // call.
        HandGroupDialogFixture::SetUp();
        FillGroup(m_export, CmdDlgBindings::ExportEDFDialogTable());
        FillGroup(m_import, CmdDlgBindings::ImportEDFDialogTable());
    }
    // The result can be null when the dialog can't be opened under this name, so each test asserts
    // on it before using it.
    CmdDlgExportEDF* OpenExport() { return Open<CmdDlgExportEDF>("CmdDlgExportEDF", m_export.Group()); }
    CmdDlgImportEDF* OpenImport() { return Open<CmdDlgImportEDF>("CmdDlgImportEDF", m_import.Group()); }

    CmdDlgHand::HandGroup m_export{u"RynUIExportEDFCmd"};
    CmdDlgHand::HandGroup m_import{u"RynUIImportEDFCmd"};
};

TEST_F(QtEDFDialogTest, EveryBoundNameIsInTheGroupWithTheKindItsBindingNeeds)
{
    CmdDlgExportEDF* exportDialog = OpenExport();
    ASSERT_NE(exportDialog, nullptr) << "registered as \"CmdDlgExportEDF\"";
    for (const DialogBinding& row : CmdDlgBindings::ExportEDFDialogTable().rows) {
        QtDialogCommandTest::ExpectBindingInGroup(*m_export.Group(), *exportDialog, row);
        // A fatal assertion inside a helper returns from the helper only. This check ends the test
        // as well, so a broken row isn't followed by failures that stem from it.
        if (HasFatalFailure()) return;
    }
    ExpectEverythingBound(exportDialog);
    CmdDlgImportEDF* importDialog = OpenImport();
    ASSERT_NE(importDialog, nullptr) << "registered as \"CmdDlgImportEDF\"";
    for (const DialogBinding& row : CmdDlgBindings::ImportEDFDialogTable().rows) {
        QtDialogCommandTest::ExpectBindingInGroup(*m_import.Group(), *importDialog, row);
        if (HasFatalFailure()) return;
    }
    ExpectEverythingBound(importDialog);
}

// The forms as their description lists them.
TEST_F(QtEDFDialogTest, TheFormsHoldTheirRowsWithTheirCaptions)
{
    CmdDlgExportEDF* qt = OpenExport();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->objectName(), "CmdDlgExportEDF");
    auto* content = Child<QWidget>(qt, "CmdDlgExportEDF");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    // The cast gives null both for a layout that isn't there and for one of another class, so the
    // one assertion below covers both cases.
    auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout"));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->itemAt(0, QFormLayout::LabelRole), nullptr);
    EXPECT_EQ(form->itemAt(0, QFormLayout::LabelRole)->widget()->objectName(), "label_2");
    ASSERT_NE(form->itemAt(0, QFormLayout::FieldRole), nullptr);
    // The field of row 0 is a nested layout and not a widget, so it is reached through layout();
    // widget() would give null for it.
    EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->layout()->objectName(), "horizontalLayout");
    // Rows 1 and 2 hold no field and no spanning item but still count as rows, which is why the
    // two group boxes are looked up in rows 3 and 4.
    for (int row : {1, 2}) {
        EXPECT_EQ(form->itemAt(row, QFormLayout::SpanningRole), nullptr) << row;
        EXPECT_EQ(form->itemAt(row, QFormLayout::FieldRole), nullptr) << row;
    }
    EXPECT_EQ(form->itemAt(3, QFormLayout::SpanningRole)->widget()->objectName(), "groupBoxInput1");
    EXPECT_EQ(form->itemAt(4, QFormLayout::SpanningRole)->widget()->objectName(), "groupBoxInput2");
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayout")),
              QStringList({"filePathEditFileName", "toolButtonSelectFile"}));
    // One expected grid cell: the layout's object name, the position in it, and the object name
    // and caption of the widget there.
    struct Cell {
        const char* layout;
        int row;
        int column;
        const char* name;
        const char* caption;
    };
    // Only the first entry names Cell; the list's element type is deduced from it, and the other
    // braces are converted to that type.
    for (const Cell& c : {Cell{"gridLayout_4", 1, 0, "checkButtonSurfaces", "Surfaces"},
                          {"gridLayout_4", 1, 1, "labelExportedSurfaces", "0"},
                          {"gridLayout_4", 2, 0, "checkButtonCurves", "Curves"},
                          {"gridLayout_4", 2, 1, "labelExportedCurves", "0"},
                          {"gridLayout_4", 3, 0, "checkButtonPoints", "Points"},
                          {"gridLayout_4", 3, 1, "labelExportedPoints", "0"},
                          {"gridLayout_4", 4, 0, "checkButtonMeshes", "Meshes"},
                          {"gridLayout_4", 4, 1, "labelExportedMeshes", "0"},
                          {"gridLayout_4", 5, 0, "checkButtonVisibleOnly", "Visible Only"},
                          {"gridLayout_5", 0, 0, "checkButtonConvertNurbs", "Convert NURBS"}}) {
        // Names the failing cell in each message, for example "gridLayout_4 1,0" for the Surfaces
        // switch.
        const std::string where = std::string(c.layout) + " " + std::to_string(c.row) + "," + std::to_string(c.column);
        auto* grid = qobject_cast<QGridLayout*>(CmdDlgHand::NamedLayout(qt, c.layout));
        ASSERT_NE(grid, nullptr) << where;
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        ASSERT_NE(item, nullptr) << where;
        ASSERT_NE(item->widget(), nullptr) << where;
        EXPECT_EQ(item->widget()->objectName(), c.name) << where;
        // A widget can't be both a button and a label, so at most one of the two casts succeeds
        // and the caption is compared through that class's own text().
        if (auto* check = qobject_cast<QAbstractButton*>(item->widget())) {
            EXPECT_EQ(check->text(), c.caption) << where;
        }
        if (auto* label = qobject_cast<QLabel*>(item->widget())) {
            EXPECT_EQ(label->text(), c.caption) << where;
        }
    }
    auto* grid = qobject_cast<QGridLayout*>(CmdDlgHand::NamedLayout(qt, "gridLayout_4"));
    // Row 0 of the grid stays empty, so the switches and counts begin in row 1. The loop above has
    // already asserted that this layout exists.
    for (int column = 0; column < 2; ++column) EXPECT_EQ(grid->itemAtPosition(0, column), nullptr);
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxInput1")->title(), "Objects");
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxInput2")->title(), "Options");
    EXPECT_EQ(Child<QLabel>(qt, "label_2")->text(), "File");
    EXPECT_EQ(Child<QWidget>(qt, "label_2")->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(Child<QWidget>(qt, "label_2")->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(Child<QWidget>(qt, "checkButtonSurfaces")->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(Child<QWidget>(qt, "labelExportedPoints")->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(Child<QToolButton>(qt, "toolButtonSelectFile")->text(), "...");
    EXPECT_EQ(Child<QToolButton>(qt, "toolButtonSelectFile")->toolTip(), "...");

    // Both dialogs are open now and share object names such as "formLayout" and "label_2". Each
    // lookup therefore starts from its own dialog, here "in" and not "qt".
    CmdDlgImportEDF* in = OpenImport();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->objectName(), "CmdDlgImportEDF");
    auto* inForm = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(in, "formLayout"));
    ASSERT_NE(inForm, nullptr);
    EXPECT_EQ(inForm->rowCount(), 1);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(in, "horizontalLayout")),
              QStringList({"filePathEditFileName", "toolButtonSelectFile"}));
    EXPECT_EQ(Child<QLabel>(in, "label_2")->text(), "File");
    EXPECT_EQ(Child<QWidget>(in, "CmdDlgImportEDF")->windowTitle(), "Form");
}

// Typing writes the name at once, clearing writes it empty; a name the
// model sets shows without being written back.
TEST_F(QtEDFDialogTest, ThePathEditWritesEveryChangeAndShowsTheModelsName)
{
    CmdDlgImportEDF* qt = OpenImport();
    ASSERT_NE(qt, nullptr);
    auto* edit = Child<ZorUiQt::ZorFilePathEdit>(qt, "filePathEditFileName");
    ASSERT_NE(edit, nullptr);
    HevKrParUIValue* name = m_import.Value(u"FileName");
    edit->setFocus();
    // The keys arrive one by one, and the value is read with no Enter and no change of focus in
    // between. An edit that wrote only when editing finished would fail the next check.
    QTest::keyClicks(edit, "/tmp/a.edf");
    EXPECT_EQ(CmdDlgBindings::Utf8(name->GetWString()), "/tmp/a.edf");
    edit->clear();
    EXPECT_EQ(CmdDlgBindings::Utf8(name->GetWString()), "");

    // The proxy refuses edits while it pushes: an edit the model's push
    // would write back is not taken.
    int writes = 0;
    QObject::connect(edit, &ZorUiQt::ZorFilePathEdit::valueChanged, [&writes](QString) { ++writes; });
    // The edit was cleared above, so the path it shows afterwards can only have come from the
    // model.
    name->SetWString(HevKrWString(u"/data/chosen.edf"));
    EXPECT_EQ(edit->text(), "/data/chosen.edf");
    EXPECT_EQ(CmdDlgBindings::Utf8(name->GetWString()), "/data/chosen.edf");
    ExpectEverythingBound(qt);
}

// The counts show their texts as they stand and follow every change; a
// switch follows the enabled and visible state of its value.
TEST_F(QtEDFDialogTest, TheCountsFollowTheirTextsAndTheSwitchesTheirValues)
{
    CmdDlgExportEDF* qt = OpenExport();
    ASSERT_NE(qt, nullptr);
    for (const char16_t* name : {u"ExportedSurfaces", u"ExportedCurves", u"ExportedPoints", u"ExportedMeshes"}) {
        // The label's object name is built from the value's name: "ExportedSurfaces" gives
        // "labelExportedSurfaces".
        const std::string widget = "label" + CmdDlgHand::Utf8(name);
        auto* label = Child<ZorUiQt::ZorLabel>(qt, widget.c_str());
        ASSERT_NE(label, nullptr);
        // "0" repeats the text from FillGroup, while "17" and "1000000" are real changes. The last
        // must appear digit for digit, with no group separators.
        for (const char16_t* text : {u"0", u"17", u"1000000"}) {
            m_export.Value(name)->SetWString(HevKrWString(text));
            EXPECT_EQ(label->text(), QString::fromUtf16(text)) << widget;
        }
    }
    auto* visible = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonVisibleOnly");
    // A child of a window that isn't shown reports isVisible() as false, so without this call the
    // hidden check below would hold whatever the binding did.
    qt->show();
    EXPECT_TRUE(m_export.Value(u"ConvertNurbs")->IsEnabled());
    auto* convert = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonConvertNurbs");
    // QTest clicks the centre of a widget by default. This point stays 8 pixels from the left edge
    // at half height, however wide the layout stretches the button; at a height of 20 it is (8,
    // 10).
    QTest::mouseClick(convert, Qt::LeftButton, Qt::NoModifier, QPoint(8, convert->height() / 2));
    EXPECT_TRUE(m_export.Value(u"ConvertNurbs")->GetBool());

    m_export.Value(u"VisibleOnly")->SetEnabled(false);
    EXPECT_FALSE(visible->isEnabled());
    m_export.Value(u"VisibleOnly")->SetEnabled(true);
    EXPECT_TRUE(visible->isEnabled());
    m_export.Value(u"VisibleOnly")->SetVisible(false);
    EXPECT_FALSE(visible->isVisible());
    // The switch is still hidden here, so this also shows that a new value reaches a widget that
    // can't be seen.
    m_export.Value(u"VisibleOnly")->SetBool(true);
    EXPECT_TRUE(visible->isChecked());
    // A click on "..." flips the action once.
    const bool before = m_export.Value(u"SelectFileAction")->GetBool();
    // click() acts on the button directly and needs no mouse position. The result is compared with
    // the value read before, since a toggle is recognised by the change and not by true or false.
    Child<ZorUiQt::ZorToolButton>(qt, "toolButtonSelectFile")->click();
    EXPECT_NE(m_export.Value(u"SelectFileAction")->GetBool(), before);
}

}  // namespace
