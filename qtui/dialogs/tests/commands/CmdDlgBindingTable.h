// The binding table of a Qt command dialog, as the dialogs' tests write it
// out by hand: for each binding the parameter's name, the widget bound to
// it, what the binding needs of the name in the group and how the widget is
// bound (with a radio button's own value and a combo box's items as value
// and text); a table names the dialog and the controller's group it binds.
// And the one check of a table against a parameter group (the controller's
// or one written in a test): every bound name is in the group with the
// class and kind its binding needs. The check answers what is wrong, one
// line per problem; no line means every bound name resolves.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace CmdDlgBindings {

// What a binding needs of its name: a selection input, a value of a kind
// (IntVector: a vector of integers, such as the red, green and blue of a
// colour; Text: a text), or a direction (a geometric value with the group
// of the ways to give it, the name + "GeoCtl", and its pick input, the
// name + "_Sel").
enum class Need { Selection, Bool, Int, Double, IntVector, Text, Direction };

// How the widget is bound. Unstated: the table says only what the binding
// needs. Check and PlainCheck follow a boolean (the plain one is a Qt check
// box without parameter help); Radio checks its button while an integer
// holds the button's own value; Command and PlainCommand flip a boolean
// once per click and never stay down (the plain one without help);
// ToolCheck is a checkable tool button; Continuity the buttons of a
// continuity level; Result a number label the dialog adds as it binds;
// Switch a switch button whose actions carry the values (items: value and
// text of each action); Extend a collapsible container's header check.
enum class Kind {
    Unstated,
    Selection,
    Direction,
    Check,
    PlainCheck,
    Radio,
    Integer,
    Double,
    Combo,
    Colour,
    Command,
    PlainCommand,
    ToolCheck,
    Continuity,
    Result,
    Switch,
    Extend,
};

struct ComboItem {
    int value;
    const char* text;
};

struct Row {
    const char16_t* name;
    const char* widget;  // null: a widget the dialog adds at binding time
    Need need;
    Kind kind = Kind::Unstated;
    int ownValue = 0;                // a radio button's own value
    std::vector<ComboItem> items{};  // a combo box's items, in list order
};

struct DialogTable {
    const char* dialog;     // the registered name and the dialog's object name
    const char16_t* group;  // the controller's group
    std::vector<Row> rows;  // in the order the dialog binds them
};

inline std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

inline std::string Utf8(const HevKrWString& text)
{
    return QString::fromUtf16(text.GetData(), int(text.GetLength())).toStdString();
}

// Whether the widget carries the dialog's help topic and its name as anchor.
inline bool GivesHelp(Kind kind) { return kind != Kind::PlainCheck && kind != Kind::PlainCommand; }

// The parameter kind a group written for the need holds; HevKrParKindInts
// stands for every integer vector, HevKrParKindFeatureInput for a selection
// input, HevKrParKindFrame for a direction.
inline int KindOf(Need need)
{
    switch (need) {
        case Need::Selection: return HevKrParKindFeatureInput;
        case Need::Bool: return HevKrParKindBool;
        case Need::Int: return HevKrParKindInt;
        case Need::Double: return HevKrParKindDouble;
        case Need::IntVector: return HevKrParKindInts;
        case Need::Text: return HevKrParKindWString;
        case Need::Direction: return HevKrParKindFrame;
    }
    return HevKrParKindUntyped;
}

// The rows one after the other.
inline std::vector<Row> Join(std::vector<Row> first, const std::vector<Row>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The combo box rows of a table.
inline std::vector<Row> CombosOf(const std::vector<Row>& rows)
{
    std::vector<Row> combos;
    for (const Row& row : rows)
        if (row.kind == Kind::Combo) combos.push_back(row);
    return combos;
}

// The items of the table's combo box bound to the name.
inline std::vector<ComboItem> ItemsOf(const DialogTable& table, const char16_t* name)
{
    for (const Row& row : table.rows)
        if (row.kind == Kind::Combo && QString::fromUtf16(row.name) == QString::fromUtf16(name)) return row.items;
    return {};
}

// What is wrong with the row's name in the group ("<name>: <problem>"),
// nothing when it resolves.
inline std::vector<std::string> ProblemsOfRow(HevKrParList& group, const Row& row)
{
    std::vector<std::string> problems;
    const auto problem = [&problems](const HevKrWString& name, const char* what) {
        problems.push_back(Utf8(name) + ": " + what);
    };
    const auto isSelection = [&group](const HevKrWString& name) {
        HevKrRefPtr<HevKrParBase> found = group.FindParameter(name);
        return found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor());
    };
    const HevKrWString name(row.name);
    if (row.need == Need::Selection) {
        if (!isSelection(name)) problem(name, "no selection input of this name");
        return problems;
    }
    HevKrRefPtr<HevKrParUIValue> value;
    group.FindUIValue(name, value);
    if (!value) {
        problem(name, "no dialog value of this name");
        return problems;
    }
    const int kind = value->GetKind();
    const int category = HevKrParCategoryOfKind(kind);
    bool fits = false;
    switch (row.need) {
        case Need::Bool: fits = category == HevKrParKindBool; break;
        case Need::Int: fits = category == HevKrParKindInt; break;
        case Need::Double: fits = category == HevKrParKindDouble; break;
        case Need::IntVector: fits = category == HevKrParKindInts; break;
        case Need::Text: fits = category == HevKrParKindWString; break;
        case Need::Direction: fits = kind >= HevKrParKindPoint && kind <= HevKrParKindFrame; break;
        case Need::Selection: break;
    }
    if (!fits) problem(name, "a value of another kind than its binding needs");
    if (row.need != Need::Direction) return problems;
    if (dynamic_cast<HevKrParUI*>(group.FindParameter(name + u"GeoCtl").Get()) == nullptr)
        problem(name + u"GeoCtl", "no group of the ways to give the direction");
    if (!isSelection(name + u"_Sel")) problem(name + u"_Sel", "no pick input of the direction");
    return problems;
}

// Every problem of the table's rows in the group, each line starting with
// the dialog's name.
inline std::vector<std::string> ProblemsInGroup(HevKrParList& group, const DialogTable& table)
{
    std::vector<std::string> problems;
    for (const Row& row : table.rows)
        for (const std::string& problem : ProblemsOfRow(group, row))
            problems.push_back(std::string(table.dialog) + ": " + problem);
    return problems;
}

// The row's name resolves in the group and its widget, when it names one,
// is in the dialog (when one is given).
inline void ExpectRowInGroup(HevKrParList& group, const QWidget* dialog, const Row& row)
{
    if (dialog != nullptr && row.widget != nullptr) {
        EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr) << row.widget;
    }
    for (const std::string& problem : ProblemsOfRow(group, row)) ADD_FAILURE() << problem;
}

}  // namespace CmdDlgBindings
