// A parameter without a value of its own (kind 28): it takes part in a
// parameter list only through its name, its attributes and its modified flag.
// The base feature template carries one as "BRepFeatures".
#pragma once

#include <cstdint>

#include "framework/HevKrParBase.h"
#include "framework/HevKrString.h"

class HevKrSpecInput : public HevKrParBase {
    HEVKR_DECLARE_CLASS(HevKrSpecInput, HevKrParBase)

    // Kind 28 with the persist mode; withIds draws both ids.
    HevKrSpecInput(const HevKrWString& name, int persistMode, bool withIds);
    // The other parameter's name, then its attributes.
    explicit HevKrSpecInput(const HevKrParBase& other);
    HevKrSpecInput(const HevKrSpecInput& other) : HevKrSpecInput(static_cast<const HevKrParBase&>(other)) {}
    ~HevKrSpecInput() override;

    // ---- slots of the parameter base ----
    // Drops every subscription to this parameter.
    void Invalidate() override;
    // One modify event when the modified flag is set; the flag is cleared.
    void PublishModify() override;
    void PublishAttributeChanges() override {}
    void PublishDynamicAttributeChanges() override {}
    // One sync event when the modified flag is set; the flag stays.
    void PublishSyncModified() override;
    bool IsModified() const override { return GetModifiedFlag(); }
    bool HasAttributeChanges() const override { return false; }
    bool HasDynamicAttributeChanges() const override { return false; }
    // Assigns the other when it is modified or when forced.
    void CopyValueFrom(const HevKrParBase* other, bool force) override;
    void ClearModified() override { SetModifiedFlag(false); }
    void ClearAttributeChanges() override {}
    void ClearChanged() override {}
    bool IsChanged() const override { return false; }
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    // Copies the attributes of another special input; anything else changes
    // nothing.
    void AssignFrom(const HevKrParBase* other) override;
};
