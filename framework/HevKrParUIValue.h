// The parameter value that a dialog widget or a 3D tool shows and edits: on
// top of the value, a range and step for numbers, visible and enabled states,
// a variant number, a display text and pending-change flags. Value, range,
// step, magnitude, enabled and visible changes are published at once on the
// UI value itself; attribute changes wait in flags for
// PublishAttributeChanges.
#pragma once

#include <cstdint>

#include "framework/HevKrParUIAttrInterface.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"

// The 3D tools' attribute records; their classes live in the model layer and
// the value reaches them through HevKrParUIAttrInterface.
class HevKrParUIToolAttr;
class HevKrParUITopoAttr;

class HevKrParUIValue : public HevKrParValue {
    HEVKR_DECLARE_CLASS(HevKrParUIValue, HevKrParValue)

    // Transient value (persistence mode 0, magnitude 0, free) with minimum 0,
    // maximum 1.0e6, step 1.0, visible, enabled, display hint 1, text equal
    // to the name, no stored default. withToolAttr and withTopoAttr ask for
    // fresh attribute records (made by the installed maker).
    HevKrParUIValue(const char16_t* name, int nameLength, int kind, bool withIds = true, bool withToolAttr = false,
                    bool withTopoAttr = false, int geometryType = 0);
    HevKrParUIValue(const HevKrWString& name, int kind, bool withIds = true, bool withToolAttr = false,
                    bool withTopoAttr = false, int geometryType = 0);
    HevKrParUIValue(const HevKrParUIValue& other);
    ~HevKrParUIValue() override;

    // ---- slots ----
    void PublishAttributeChanges() override;
    void PublishDynamicAttributeChanges() override;
    bool HasDynamicAttributes() const override;
    bool HasAttributeChanges() const override;
    bool HasDynamicAttributeChanges() const override;
    void ClearAttributeChanges() override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    void AssignFrom(const HevKrParBase* other) override;
    // Publishes HevKrEventParUIValue::ValueChanged with this value and the tag.
    void OnValueChanged(std::uint8_t tag) override;
    void OnMagnitudeChanged() override;
    // Value, range, step, states, display hint, text and attribute objects;
    // no event, the parent is not told, the flags wait for publication.
    virtual HevKrParUIValue* AssignUIValueFrom(const HevKrParUIValue* other);

    // ---- attributes ----
    void SetEnabled(bool enabled, bool force = false);
    void SetVisible(bool visible);
    void SetMinimum(double minimum);
    void SetMaximum(double maximum);
    void SetStepSize(double step);
    // Changes what differs, then publishes MinMaxChanged and StepSizeChanged
    // once more in every case.
    void SetMinMax(double minimum, double maximum, double step);
    void SetVariant(int variant);
    // A text sets the label flag; null clears the flag and keeps the text.
    void SetText(const HevKrWString* text);
    void UseNameAsText(bool flag);
    // Replace the record by a fresh default one and delete the old one.
    // Without an installed maker the present record stays.
    void CreateToolAttr();
    void CreateTopoAttr();
    bool HasPendingAttrChange() const;
    void ClearEnableChange() { m_enableChanged = false; }
    void ClearVariantChange() { m_variantChanged = false; }
    void ClearAttrChange();
    // Tells the parent, when there is one, without changing anything.
    void NotifyParent();

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStepSize() const { return m_stepSize; }
    bool IsDynamic() const { return m_dynamic; }
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    int GetVariant() const { return m_variant; }
    int GetDisplayHint() const { return m_displayHint; }
    void SetDisplayHint(int hint) { m_displayHint = hint; }
    bool HasLabel() const { return m_label; }
    const HevKrWString& GetText() const { return m_text; }
    // The records in their own class, for callers that include the class
    // (HevKrParUIToolAttr.h, HevKrParUITopoAttr.h); null when there is none.
    template <class T = HevKrParUIToolAttr>
    T* GetToolAttr() const {
        return static_cast<T*>(m_toolAttr);
    }
    template <class T = HevKrParUITopoAttr>
    T* GetTopoAttr() const {
        return static_cast<T*>(m_topoAttr);
    }
    HevKrParUIAttrInterface* GetToolAttrInterface() const { return m_toolAttr; }
    HevKrParUIAttrInterface* GetTopoAttrInterface() const { return m_topoAttr; }
    bool IsEnableChanged() const { return m_enableChanged; }
    bool IsVisibilityChanged() const { return m_visibilityChanged; }
    bool IsVariantChanged() const { return m_variantChanged; }
    bool IsAttrChanged() const { return m_attrChanged; }

    // The global options' view of the same fields: the option marker is the
    // display hint (2 on every option), the option link name is the text
    // (the name of the option a dialog value is bound to) and the option
    // link flag is the label flag.
    int GetOptionMarker() const { return m_displayHint; }
    void SetOptionMarker(int marker) { m_displayHint = marker; }
    const HevKrWString& GetOptionLinkName() const { return m_text; }
    void SetOptionLinkName(const HevKrWString& name) { m_text = name; }
    bool GetOptionLinkFlag() const { return m_label; }
    void SetOptionLinkFlag(bool flag) { m_label = flag; }

private:
    void InitUIFields();
    void TellParent();
    bool ToolChanged() const;
    bool TopoChanged() const;

    double m_minimum = 0.0;
    double m_maximum = 1.0e6;
    double m_stepSize = 1.0;
    bool m_dynamic = false;
    bool m_visible = true;
    bool m_enabled = true;
    std::int32_t m_variant = 0;
    std::int32_t m_displayHint = 1;
    bool m_label = false;
    HevKrWString m_text;
    HevKrParUIAttrInterface* m_toolAttr = nullptr;  // owned, may be null
    HevKrParUIAttrInterface* m_topoAttr = nullptr;  // owned, may be null
    bool m_attrChanged = false;
    bool m_enableChanged = false;
    bool m_visibilityChanged = false;
    bool m_variantChanged = false;
};
