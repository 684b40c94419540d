// The label of a selection tool: a fixed handle whose edit event (a click)
// goes to its tool, which asks the dialog to edit the selected object's
// feature. It places the tool at the one selected object (hiding it for none
// or several), and a drag started on it clears the selection and asks for a
// new one.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DSelectionTool;

class HevKrUI3DSelectionHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DSelectionHandle, HevKrUI3DHandle)
    HevKrUI3DSelectionHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                             const HevKrWString& parameterName);
    ~HevKrUI3DSelectionHandle() override;

    void Disconnect() override;
    // A selection of exactly one object with a reference shows the tool at a
    // point of that object; any other selection hides it.
    void UpdateFromPar(HevKrParBase* parameter) override;
    // The tool follows the selection parameter's visible flag.
    void UpdateVisible(HevKrParBase* parameter) override;
    // At a drag start a selection holding objects is cleared and a new one
    // requested; then the base handling.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;

    void SetTableAndLabel(const HevKrString& table, const HevKrString& label) { SetRepNameAndLabel(table, label); }
    const Krx3DPoint& GetObjectPoint() const { return m_objectPoint; }

private:
    HevKrRefPtr<HevKrUI3DSelectionTool> m_selectionTool;
    Krx3DPoint m_objectPoint;
};
