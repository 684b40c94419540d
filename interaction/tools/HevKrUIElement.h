// A leaf of the UI element tree bound to one parameter by its wide name. It
// finds the parameter lazily, keeps its first id, and turns the parameter's
// notifications into calls of its update hooks, which handles and menu
// entries implement.
#pragma once

#include "interaction/tools/HevKrUIBase.h"

class HevKrParList;
class HevKrParValue;
class HevKrParUIValue;

class HevKrUIElement : public HevKrUIBase {
    HEVKR_DECLARE_CLASS(HevKrUIElement, HevKrUIBase)
    // An empty parameter name gives the id -1 (no parameter).
    HevKrUIElement(HevKrUIList* parent, const HevKrString& name, int kind, HevKrParBase* parameter,
                   const HevKrWString& parameterName);
    ~HevKrUIElement() override;

    // The first id of the element's parameter, looked up on first use; still
    // unresolved (-627365) when nothing was found, and tried again next time.
    int GetParameterId();
    const HevKrWString& GetElementParameterName() const { return m_elementParameterName; }
    bool HasDynamicAttributes() const { return m_dynamicAttributes; }

    // An element is found by its parameter, not bound to the dialog's group.
    void Connect(HevKrParBase* group) override;
    void Bind(HevKrParBase* group) override;
    // Leaves the tree; an element inside its own commit keeps itself alive.
    void Disconnect() override;
    void InitFromParameter() override;
    void ResetParameterId() override;
    bool IsRoutedTo(HevKrParBase* parameter) override;

    // The broadcast form: the element picks its own parameter out of the one
    // that changed.
    void OnParModify(HevKrParBase* parameter, bool force) override;
    void OnChangeVisible(HevKrParBase* parameter, bool force) override;
    void OnChangeEnable(HevKrParBase* parameter, bool force) override;
    void OnChangeAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeDynAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeVariant(HevKrParBase* parameter, bool force) override;

    // The routed form, reached when the list routes a change of the
    // element's own parameter.
    void OnParModify(HevKrParBase* parameter) override;
    void OnParVisibility(HevKrParBase* parameter) override;
    void OnParVariant(HevKrParBase* parameter) override;
    void OnParEnable(HevKrParBase* parameter) override;
    void OnParAttributes(HevKrParBase* parameter) override;

    // ---- update hooks ----
    virtual void UpdateFromValue(HevKrParValue* value) = 0;
    virtual void UpdateFromList(HevKrParList* list);
    virtual void UpdateFromPar(HevKrParBase* parameter);
    virtual void UpdateUIAttr(HevKrParUIValue* value);
    virtual void UpdateToolAttr(HevKrParUIValue* value);
    virtual void UpdateTopoAttr(HevKrParUIValue* value);
    virtual void UpdateParAttr(HevKrParBase* parameter);
    virtual void UpdateVisible(HevKrParBase* parameter) = 0;
    virtual void UpdateEnable(HevKrParBase* parameter) = 0;
    virtual void UpdateVariant(HevKrParBase* parameter) = 0;
    virtual void OnEnableUpdated(HevKrParBase* parameter) = 0;
    virtual void CloneTo(HevKrUIList* newParent, HevKrRefPtr<HevKrUIBase>& out) const;

private:
    // The element's parameter F inside the changed parameter P.
    HevKrRefPtr<HevKrParBase> PickOwnParameter(HevKrParBase* parameter) const;

    HevKrWString m_elementParameterName;
    bool m_dynamicAttributes = false;
};
