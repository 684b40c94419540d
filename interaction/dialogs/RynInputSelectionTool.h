// The selection tool of a dialog that picks into one input: the label that
// stands at the picked object, made under the dialog's elements.
#pragma once

#include <string>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIElement.h"

// A selection tool named name for the input of that name, labelled with the
// key's text of the message table, added to the dialog's elements.
inline HevKrRefPtr<HevKrUI3DSelectionTool> RynAddInputSelectionTool(HevKrUIDialogModel& dialog, const char* name,
                                                                    const char16_t* input,
                                                                    const std::string& messageTable,
                                                                    const char* labelKey) {
    auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(name), HevKrWString(input));
    tool->SetTexts(HevKrString(messageTable.c_str()), HevKrString(labelKey));
    if (HevKrUIList* elements = dialog.GetElements()) {
        elements->AddChild(tool.Get());
    }
    return tool;
}

// The dialog's element of that name directly under its elements; null when
// none.
inline HevKrUIBase* RynFindDialogElement(const HevKrUIDialogModel& dialog, const std::string& name) {
    HevKrUIList* elements = dialog.GetElements();
    if (elements == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < elements->GetChildCount(); ++i) {
        HevKrUIBase* child = elements->GetChildAt(i);
        if (child != nullptr && name == child->GetName().GetData()) {
            return child;
        }
    }
    return nullptr;
}
