// The binding table of the section dialog, written out by hand: each row
// names a parameter of the group "RynSection", the widget bound to it and
// the binding (which tells what the parameter must be); the radio buttons of
// "SectionType" with their own values, the combo boxes with their items as
// value and text, and the check of a row against a group and a made
// dialog. The tests over groups written by hand and the check over the real
// controller's group both read these tables; the dynamic section's table
// (CmdDlgDynSectionBindings.h) uses the same rows.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace SectionDialogTables {

// How a widget is bound, and so what its parameter must be.
enum class Binding {
    Selection,     // a selection input shown by a selection box
    Check,         // a checkable button on a boolean, with parameter help
    PlainCheck,    // the same on a plain Qt check box, without help
    Radio,         // one of the radio buttons of an integer, own value given
    Integer,       // an integer spin box
    Double,        // a number spin box
    Combo,         // an integer combo box, items by value
    Colour,        // a colour button on {red, green, blue}
    Command,       // each click flips a boolean, with parameter help
    PlainCommand,  // the same on a plain Qt button, without help
};

struct Row {
    const char16_t* name;
    const char* widget;
    Binding binding;
    int ownValue = -1;  // a radio button's value
};

struct ComboItems {
    const char16_t* name;
    const char* widget;
    std::vector<std::pair<int, const char*>> items;  // in list order
};

inline std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// The parameter kind a binding needs; HevKrParKindInts stands for every
// integer vector, HevKrParKindFeatureInput for a selection input.
inline int KindOf(Binding binding)
{
    switch (binding) {
        case Binding::Selection: return HevKrParKindFeatureInput;
        case Binding::Check:
        case Binding::PlainCheck:
        case Binding::Command:
        case Binding::PlainCommand: return HevKrParKindBool;
        case Binding::Radio:
        case Binding::Integer:
        case Binding::Combo: return HevKrParKindInt;
        case Binding::Double: return HevKrParKindDouble;
        case Binding::Colour: return HevKrParKindInts;
    }
    return HevKrParKindUntyped;
}

// Whether the binding gives its widget the dialog's help topic and the
// parameter's name as anchor.
inline bool GivesHelp(Binding binding) { return binding != Binding::PlainCheck && binding != Binding::PlainCommand; }

// The section dialog's bindings in the order the dialog makes them.
inline std::vector<Row> SectionDialogRows()
{
    using B = Binding;
    return {
        {u"SectionColor", "colorButton", B::Colour},
        {u"InputAll", "checkButtonInputAll", B::PlainCheck},
        {u"Hidden", "checkButtonHidden", B::Check},
        {u"Input", "selectionBoxInput", B::Selection},
        {u"XType", "checkButtonSectionX", B::Check},
        {u"YType", "checkButtonSectionY", B::Check},
        {u"ZType", "checkButtonSectionZ", B::Check},
        {u"SectionType", "radioButtonSectionNumber", B::Radio, 0},
        {u"SectionType", "radioButtonSectionDistance", B::Radio, 1},
        {u"SectionType", "radioButtonSectionPosition", B::Radio, 2},
        {u"SectionType", "radioButtonSectionPlane", B::Radio, 3},
        {u"Number", "spinBoxSectionNumber", B::Integer},
        {u"Distance", "spinBoxSectionDistance", B::Double},
        {u"Position", "spinBoxSectionPosition", B::Double},
        {u"SelectPosition", "selectionBoxPosition", B::Selection},
        {u"CreateCurves", "toolButtonCreateCurves", B::PlainCommand},
        {u"CreatePlane", "toolButtonCreatePlane", B::Command},
        {u"ShowAddOn", "checkButtonOptionsShow", B::Check},
        {u"IndColor", "checkButtonColorIndividual", B::PlainCheck},
        {u"Invert", "checkButtonOptionsInvert", B::Check},
        {u"Clipping", "checkButtonOptionsClipping", B::Check},
        {u"ScalingFactor", "spinBoxOptionsScale", B::Double},
        {u"SuggestScale", "toolButtonOptionsAutoScale", B::Command},
        {u"AddOnMode", "comboBoxOptionsShow", B::Combo},
        {u"DisplayMode", "comboBoxOptionsDisplay", B::Combo},
        {u"SelectScanReference", "selectionBoxOptionsReference", B::Selection},
        {u"Position1", "selectionBoxPlane", B::Selection},
        {u"TrueSection", "checkButtonTrue", B::Check},
    };
}

// The add-on modes and the display modes, as both section dialogs list them.
inline std::vector<std::pair<int, const char*>> AddOnModeItems()
{
    return {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}};
}
inline std::vector<std::pair<int, const char*>> DisplayModeItems()
{
    return {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}};
}

inline std::vector<ComboItems> SectionDialogCombos()
{
    return {{u"AddOnMode", "comboBoxOptionsShow", AddOnModeItems()},
            {u"DisplayMode", "comboBoxOptionsDisplay", DisplayModeItems()}};
}

// The row's name is in the group with the class and kind its binding needs,
// and its widget is in the dialog.
inline void ExpectRowInGroup(HevKrParUI& group, const QWidget& dialog, const Row& row)
{
    const std::string name = Utf8(row.name);
    EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr) << row.widget;
    HevKrRefPtr<HevKrParBase> found = group.FindParameter(HevKrWString(row.name));
    ASSERT_TRUE(found) << name;
    if (row.binding == Binding::Selection) {
        EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name << " is no selection input";
        return;
    }
    auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
    ASSERT_NE(value, nullptr) << name << " is no dialog value";
    if (row.binding == Binding::Colour)
        EXPECT_EQ(HevKrParCategoryOfKind(value->GetKind()), HevKrParKindInts) << name;
    else
        EXPECT_EQ(value->GetKind(), KindOf(row.binding)) << name;
}

}  // namespace SectionDialogTables
