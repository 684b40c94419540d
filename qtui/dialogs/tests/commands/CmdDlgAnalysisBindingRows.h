// The row of an analysis dialog's binding table: the parameter's name, the
// widget bound to it, what the binding needs of the name and how the widget
// is bound; the items of its combo boxes by value and text; and the check of
// a row against a parameter group (the controller's, or one written in a
// test) and the made dialog.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace CmdDlgCheckBindings {

// A selection input, or a value of a kind (IntVector: red, green, blue).
enum class Need { Selection, Bool, Int, Double, IntVector };

// How the widget is bound: Check and PlainCheck follow a boolean (the plain
// check box without parameter help), Radio checks its button when an
// integer holds the button's own value, Command flips a boolean once per
// click, ToolCheck is a checkable tool button, Result a number label.
enum class Kind { Selection, Check, PlainCheck, Radio, Integer, Double, Combo, Colour, Command, Continuity, ToolCheck, Result };

struct Row {
    const char16_t* name;
    const char* widget;  // null: a label the dialog adds at binding time
    Need need;
    Kind kind;
    int ownValue = 0;  // the radio button's own value
};

struct ComboItems {
    const char* widget;
    const char16_t* name;
    std::vector<std::pair<int, const char*>> items;  // value, text, in list order
};

inline std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// The kinds whose widgets carry no parameter help.
inline bool WithoutHelp(Kind kind) { return kind == Kind::PlainCheck; }

inline int KindOf(Need need)
{
    switch (need) {
        case Need::Bool: return HevKrParKindBool;
        case Need::Int: return HevKrParKindInt;
        case Need::Double: return HevKrParKindDouble;
        case Need::IntVector: return HevKrParKindInts;
        case Need::Selection: return HevKrParKindFeatureInput;
    }
    return HevKrParKindUntyped;
}

// The row's name is in the group with the class and kind its binding
// needs; its widget, when it names one, is in the dialog.
inline void ExpectRowInGroup(HevKrParUI& group, const QWidget* dialog, const Row& row)
{
    const std::string name = Utf8(row.name);
    if (dialog != nullptr && row.widget != nullptr) {
        EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr) << row.widget;
    }
    HevKrRefPtr<HevKrParBase> found = group.FindParameter(HevKrWString(row.name));
    ASSERT_TRUE(found) << name;
    if (row.need == Need::Selection) {
        EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
        return;
    }
    auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
    ASSERT_NE(value, nullptr) << name << " is no dialog value";
    EXPECT_EQ(HevKrParCategoryOfKind(value->GetKind()), KindOf(row.need)) << name;
}

}  // namespace CmdDlgCheckBindings
