// The explorer's bindings, written out by hand: every parameter the dialog
// finds by name in the group "RynFeatureManager", the widget or action it is
// bound to (null for the list roles of the views), what the binding needs of
// it, and the kind a group written by hand gives it (the controller's kind).
// And the check of a group against the table: one line per name that is
// missing or of a kind its binding cannot take.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"

namespace CmdDlgExplorerTable {

// Any: a change signal or a text taken as it comes; Text: a narrow or wide
// text; the lists as their columns store them.
enum class Need { Bool, Int, IntList, BoolList, TextList, Text, Any, IntOrIntList };

struct Row {
    const char16_t* name;
    const char* object;  // the widget or action bound; null for a view's role
    Need need;
    int handKind;  // the kind of the name in a group written by hand
};

inline const std::vector<Row>& Rows()
{
    using N = Need;
    static const std::vector<Row> rows = {
        // the object tree
        {u"ObjectNameList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"ObjectFeatureNameList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"ObjectEditPushList", nullptr, N::BoolList, HevKrParKindBools},
        {u"ObjectVisibilityList", nullptr, N::IntList, HevKrParKindInts},
        {u"ObjectUpdatePushList", nullptr, N::BoolList, HevKrParKindBools},
        {u"ObjectStatusList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"ListModification", nullptr, N::Any, HevKrParKindBool},
        {u"ListModificationRange", nullptr, N::IntOrIntList, HevKrParKindInts},
        {u"ActionObject", nullptr, N::Int, HevKrParKindInt},
        {u"ObjectSelectionList", nullptr, N::IntList, HevKrParKindInts},
        {u"ObjectListId", nullptr, N::Any, HevKrParKindString},
        {u"StartEditObjectName", nullptr, N::Int, HevKrParKindInt},
        // the layer tree
        {u"CurrentLayerIndex", nullptr, N::Int, HevKrParKindInt},
        {u"LayerNameIndentList", nullptr, N::IntList, HevKrParKindInts},
        {u"LayerNameList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"LayerColorList", nullptr, N::IntList, HevKrParKindInts},
        {u"LayerVisibilityList", nullptr, N::IntList, HevKrParKindInts},
        {u"LayerModification", nullptr, N::Any, HevKrParKindBool},
        {u"ShowHideActionLayer", nullptr, N::Int, HevKrParKindInt},
        {u"ExplicitLayer", nullptr, N::Int, HevKrParKindInt},
        {u"StartEditLayerName", nullptr, N::Int, HevKrParKindInt},
        {u"LayerMoveInputId", nullptr, N::Text, HevKrParKindString},
        {u"LayerMoveInputRow", nullptr, N::Int, HevKrParKindInt},
        // parents and children
        {u"ParentNameIndentList", nullptr, N::IntList, HevKrParKindInts},
        {u"ParentNameList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"ExplicitParent", nullptr, N::Int, HevKrParKindInt},
        {u"ChildrenNameIndentList", nullptr, N::IntList, HevKrParKindInts},
        {u"ChildrenNameList", nullptr, N::TextList, HevKrParKindWStrings},
        {u"ExplicitChild", nullptr, N::Int, HevKrParKindInt},
        // the triggers and toggles, in binding order
        {u"ShowLayerExclusive", "checkButtonShowLayerExclusive", N::Bool, HevKrParKindBool},
        {u"ShowGrandChildsAndParents", "toolButtonShowGrandChildsAndParents", N::Bool, HevKrParKindBool},
        {u"SelectObject", "pushButtonSelectObject", N::Bool, HevKrParKindBool},
        {u"IsolateFeature", "actionIsolateObjects", N::Bool, HevKrParKindBool},
        {u"IsolateAll", "actionIsolateAllObjects", N::Bool, HevKrParKindBool},
        {u"IsolateDisassemble", "actionDisassemble", N::Bool, HevKrParKindBool},
        {u"ReplaceInputFeature", "pushButtonReplaceFeature", N::Bool, HevKrParKindBool},
        {u"ZoomInObject", "pushButtonZoomInObject", N::Bool, HevKrParKindBool},
        {u"LayerGetObjectsToggle", "pushButtonGetObjects", N::Bool, HevKrParKindBool},
        {u"ShowAllObjects", "actionShowAllObjects", N::Bool, HevKrParKindBool},
        {u"HideAllObjects", "actionHideAllObjects", N::Bool, HevKrParKindBool},
        {u"InvertVisiblityOfAllObjects", "actionInvertObjectVisibility", N::Bool, HevKrParKindBool},
        {u"ShowSelectedObjects", "toolButtonShowObjects", N::Bool, HevKrParKindBool},
        {u"HideSelectedObjects", "toolButtonHideObjects", N::Bool, HevKrParKindBool},
        {u"ShowAllLayer", "actionShowAllLayer", N::Bool, HevKrParKindBool},
        {u"HideAllLayer", "actionHideAllLayer", N::Bool, HevKrParKindBool},
        {u"ShowSubLayer", "actionShowSubLayer", N::Bool, HevKrParKindBool},
        {u"HideSubLayer", "actionHideSubLayer", N::Bool, HevKrParKindBool},
        {u"InvertVisiblityOfSubLayers", "actionInvertSublayerVisibility", N::Bool, HevKrParKindBool},
        {u"NewSubLayer", "actionNew_Sublayer", N::Bool, HevKrParKindBool},
        {u"NewLayer", "actionNew_Root_Layer", N::Bool, HevKrParKindBool},
        {u"ActiveLayer", "actionSet_as_current_layer", N::Bool, HevKrParKindBool},
        {u"EditObjectName", "actionRenameObject", N::Bool, HevKrParKindBool},
        {u"EditLayerName", "actionRenameLayer", N::Bool, HevKrParKindBool},
        {u"DeleteObject", "actionDeleteObjects", N::Bool, HevKrParKindBool},
        {u"DeleteLayer", "actionDeleteLayer", N::Bool, HevKrParKindBool},
    };
    return rows;
}

inline std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

inline bool Fits(Need need, int kind)
{
    const int category = HevKrParCategoryOfKind(kind);
    switch (need) {
        case Need::Bool: return kind == HevKrParKindBool;
        case Need::Int: return kind == HevKrParKindInt;
        case Need::IntList: return category == HevKrParKindInts;
        case Need::BoolList: return kind == HevKrParKindBools;
        case Need::TextList: return kind == HevKrParKindWStrings;
        case Need::Text: return category == HevKrParKindWString || category == HevKrParKindString;
        case Need::Any: return true;
        case Need::IntOrIntList: return kind == HevKrParKindInt || category == HevKrParKindInts;
    }
    return false;
}

// What is wrong with the table's names in the group, one line each.
inline std::vector<std::string> Problems(HevKrParList& group)
{
    std::vector<std::string> problems;
    for (const Row& row : Rows()) {
        HevKrRefPtr<HevKrParUIValue> value;
        group.FindUIValue(HevKrWString(row.name), value);
        if (!value)
            problems.push_back(Utf8(row.name) + ": no dialog value of this name");
        else if (!Fits(row.need, value->GetKind()))
            problems.push_back(Utf8(row.name) + ": kind " + std::to_string(value->GetKind()) +
                               ", which its binding cannot take");
    }
    return problems;
}

}  // namespace CmdDlgExplorerTable
