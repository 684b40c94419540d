// The entries of a context-menu frame: a toggle for a bool (or 0/1 int)
// parameter, shown as a check entry or picked as a command, and a radio group
// for an int parameter whose choices each carry a value. Both show their
// parameter's state in the frame's items and commit what a pick writes.
#pragma once

#include <vector>

#include "interaction/tools/HevKrUIElement.h"

class HevKrUIContextMenuToggle : public HevKrUIElement {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuToggle, HevKrUIElement)
    // kind 41 for a command entry, 43 for a check entry.
    HevKrUIContextMenuToggle(HevKrUIList* frame, const HevKrString& name, int kind, const HevKrWString& parameterName);

    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override { out.Reset(); }
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateVisible(HevKrParBase*) override {}
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateVariant(HevKrParBase*) override {}
    void OnEnableUpdated(HevKrParBase*) override {}
    void CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const override;

    void SetAvailable(bool available);
    // Switches the parameter and commits it; false when the parameter is
    // not to be found as a value.
    bool Flip();
    bool IsAvailable() const { return m_available; }

private:
    bool m_available = true;
    bool m_enabled = true;
};

class HevKrUIContextMenuRadio : public HevKrUIElement {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuRadio, HevKrUIElement)
    HevKrUIContextMenuRadio(HevKrUIList* frame, const HevKrString& name, const HevKrWString& parameterName);

    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override { out.Reset(); }
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateVisible(HevKrParBase*) override {}
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateVariant(HevKrParBase*) override {}
    void OnEnableUpdated(HevKrParBase*) override {}
    void CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const override;

    // -99999 stands for the position of the new value.
    void AddValue(int value);
    void SetAvailable(bool available);
    // Writes the value of the choice at the position when it differs from
    // the parameter's; false when nothing was written.
    bool SelectChoice(int position);
    const std::vector<int>& GetValues() const { return m_values; }

private:
    bool m_available = true;
    bool m_enabled = true;
    std::vector<int> m_values;
};
