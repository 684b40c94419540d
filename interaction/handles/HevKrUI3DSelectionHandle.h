// The label of a selection tool: a fixed handle whose edit event (a click)
// goes to its tool, which asks the dialog to edit the selected object's
// feature.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DSelectionHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DSelectionHandle, HevKrUI3DHandle)
    HevKrUI3DSelectionHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                             const HevKrWString& parameterName);
    ~HevKrUI3DSelectionHandle() override;

    void SetTableAndLabel(const HevKrString& table, const HevKrString& label) { SetRepNameAndLabel(table, label); }
};
