// The entries of a context-menu frame: a toggle for a bool (or 0/1 int)
// parameter, shown as a check entry or picked as a command, and a radio group
// for an int parameter whose choices each carry a value. Both show their
// parameter's state in the frame's items and commit what a pick writes.
#pragma once

#include <vector>

#include "interaction/tools/HevKrUIElement.h"

// What both entries share: the element's no-op updates, and the enabled
// state shown in the frame, which needs both the parameter's enable flag and
// the entry's availability.
class HevKrUIContextMenuEntryBase : public HevKrUIElement {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuEntryBase, HevKrUIElement)
    HevKrUIContextMenuEntryBase(HevKrUIList* frame, const HevKrString& name, int kind,
                                const HevKrWString& parameterName)
        : HevKrUIElement(frame, name, kind, nullptr, parameterName) {}

    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override { out.Reset(); }
    void UpdateVisible(HevKrParBase*) override {}
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateVariant(HevKrParBase*) override {}
    void OnEnableUpdated(HevKrParBase*) override {}

    void SetAvailable(bool available);
    bool IsAvailable() const { return m_available; }

private:
    void ShowEnabled();

    bool m_available = true;
    bool m_enabled = true;
};

class HevKrUIContextMenuToggle : public HevKrUIContextMenuEntryBase {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuToggle, HevKrUIContextMenuEntryBase)
    // kind 41 for a command entry, 43 for a check entry.
    HevKrUIContextMenuToggle(HevKrUIList* frame, const HevKrString& name, int kind, const HevKrWString& parameterName);

    void UpdateFromValue(HevKrParValue* value) override;
    void CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const override;

    // Switches the parameter and commits it; false when the parameter is
    // not to be found as a value.
    bool Flip();
};

class HevKrUIContextMenuRadio : public HevKrUIContextMenuEntryBase {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuRadio, HevKrUIContextMenuEntryBase)
    HevKrUIContextMenuRadio(HevKrUIList* frame, const HevKrString& name, const HevKrWString& parameterName);

    void UpdateFromValue(HevKrParValue* value) override;
    void CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const override;

    // -99999 stands for the position of the new value.
    void AddValue(int value);
    // Writes the value of the choice at the position when it differs from
    // the parameter's; false when nothing was written.
    bool SelectChoice(int position);
    const std::vector<int>& GetValues() const { return m_values; }

private:
    std::vector<int> m_values;
};
