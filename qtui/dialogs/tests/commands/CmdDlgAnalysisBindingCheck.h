// The check of an analysis dialog's binding table against a parameter
// group, such as its controller's: every row's name is in the group with
// the class and kind its binding needs (a direction with the group of the
// ways to give it and its pick input). The answer lists what is wrong, one
// line per problem; an empty list means every bound name resolves.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisLinesBindings.h"

namespace CmdDlgAnalysisBindings {

inline std::vector<std::string> ProblemsInGroup(HevKrParList& group, const DialogTable& table)
{
    std::vector<std::string> problems;
    const auto problem = [&problems, &table](const HevKrWString& name, const char* what) {
        problems.push_back(std::string(table.dialog) + ": " +
                           QString::fromUtf16(name.GetData(), int(name.GetLength())).toStdString() + ": " + what);
    };
    const auto isSelection = [&group](const HevKrWString& name) {
        HevKrRefPtr<HevKrParBase> found = group.FindParameter(name);
        return found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor());
    };
    for (const Row& row : table.rows) {
        const HevKrWString name(row.name);
        if (row.need == Need::Selection) {
            if (!isSelection(name)) problem(name, "no selection input of this name");
            continue;
        }
        HevKrRefPtr<HevKrParUIValue> value;
        group.FindUIValue(name, value);
        if (!value) {
            problem(name, "no dialog value of this name");
            continue;
        }
        const int kind = value->GetKind();
        bool fits = false;
        switch (row.need) {
            case Need::Bool: fits = kind == HevKrParKindBool; break;
            case Need::Int: fits = kind == HevKrParKindInt; break;
            case Need::Double: fits = kind == HevKrParKindDouble; break;
            case Need::IntVector: fits = HevKrParCategoryOfKind(kind) == HevKrParKindInts; break;
            case Need::Direction: fits = kind >= HevKrParKindPoint && kind <= HevKrParKindFrame; break;
            case Need::Selection: break;
        }
        if (!fits) problem(name, "a value of another kind than its binding needs");
        if (row.need != Need::Direction) continue;
        if (dynamic_cast<HevKrParUI*>(group.FindParameter(name + u"GeoCtl").Get()) == nullptr)
            problem(name + u"GeoCtl", "no group of the ways to give the direction");
        if (!isSelection(name + u"_Sel")) problem(name + u"_Sel", "no pick input of the direction");
    }
    return problems;
}

}  // namespace CmdDlgAnalysisBindings
