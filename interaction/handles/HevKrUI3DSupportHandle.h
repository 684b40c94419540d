// An invisible handle that binds one setting of a 3D tool (a tool attribute
// whose name begins with "A") to a dialog parameter, both ways: every shown
// value reaches the tool through its support operation of the setting's
// kind, and the tool writes a setting back through the write operations,
// which commit like any handle edit.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DSupportHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DSupportHandle, HevKrUI3DHandle)
    // Kinds of the bound setting.
    enum Kind { kBool = 0, kInt = 1, kDouble = 2, kText = 3, kPoint = 4, kAxis = 5, kPlane = 6 };

    HevKrUI3DSupportHandle(HevKrUI3DTool* parent, const HevKrString& name, const HevKrWString& parameterName,
                           int kind, int index, bool followVisibility);
    ~HevKrUI3DSupportHandle() override;

    // A handle of the same binding for another tool (forwardToolAttr clear).
    HevKrRefPtr<HevKrUI3DSupportHandle> CloneForTool(HevKrUI3DTool* tool) const;

    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    void SetEnabledState(bool enabled, bool greyWhenDisabled) override;
    void SetToolAttr(HevKrParUIToolAttr* attributes) override;

    // Store, notify the edit state and commit (also for an unchanged value);
    // a parameter that is missing or not a value is left alone.
    virtual void WriteBool(bool value, int state, int modifiers);
    virtual void WriteInt(int value, int state, int modifiers);
    virtual void WriteDouble(double value, int state, int modifiers);
    virtual void WritePoint(const Krx3DPoint& point, int state, int modifiers);

    int GetSupportKind() const { return m_kind; }
    int GetSupportIndex() const { return m_index; }
    bool forwardToolAttr = false;

private:
    template <class Store>
    void Write(int state, int modifiers, Store store);

    HevKrRefPtr<HevKrUI3DTool> m_tool;
    int m_kind;
    int m_index;
    bool m_followVisibility;
};
