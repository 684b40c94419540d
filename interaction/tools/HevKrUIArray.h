// A row of UI elements mirroring a parameter array: one copy of a prototype
// element per element of the array, each finding its parameters in the
// element list at its own index. Items are children of the array's parent
// list too, named after the array with their index in five digits. Another
// parameter array's changes (a dialog passes every change to all its UI
// arrays) neither add nor remove items nor reach them.
#pragma once

#include <vector>

#include "interaction/tools/HevKrUIBase.h"

class HevKrParArray;
class HevKrParModifyEvent;

class HevKrUIArray : public HevKrUIBase {
    HEVKR_DECLARE_CLASS(HevKrUIArray, HevKrUIBase)
    // Takes its name and kind from the prototype and enters the parent's
    // children under that name.
    HevKrUIArray(HevKrUIBase* prototype, HevKrUIList* parent, const HevKrWString& arrayParameterName);
    ~HevKrUIArray() override;

    // Binds the array parameter of the array's name in the list and listens
    // to its changes; the items are not connected.
    void Connect(HevKrParBase* group) override;
    void Suppress(bool suppressed) override;
    void Disconnect() override;
    void InitFromParameter() override;
    void ResetParameterId() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;

    // Element-wise distribution: for the array parameter, element i goes to
    // item i (items are added for new elements); a parameter outside any
    // array goes to every item as it is.
    void OnParModify(HevKrParBase* parameter, bool force) override;
    void OnChangeVisible(HevKrParBase* parameter, bool force) override;
    void OnChangeEnable(HevKrParBase* parameter, bool force) override;
    void OnChangeAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeDynAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeVariant(HevKrParBase* parameter, bool force) override;
    using HevKrUIBase::OnParModify;

    // A list routes every change to its arrays, which pass it on element by
    // element.
    bool IsRoutedTo(HevKrParBase* parameter) override { return parameter != nullptr; }
    void OnParModify(HevKrParBase* parameter) override;
    void OnParVisibility(HevKrParBase* parameter) override { OnArrayVisible(parameter); }
    void OnParVariant(HevKrParBase* parameter) override { OnChangeVariant(parameter, false); }
    void OnParEnable(HevKrParBase* parameter) override { OnChangeEnable(parameter, false); }
    void OnParAttributes(HevKrParBase* parameter) override { OnChangeAttr(parameter, false); }

    virtual bool HasSameArrayName(const HevKrUIBase* other) const { return HasSameName(other); }
    // Values changed (items added for new elements) or elements removed.
    virtual void OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event);
    virtual void OnArrayVisible(HevKrParBase* parameter);

    // Whether the parameter is the array this one mirrors: the bound array or
    // a parameter array of the bound name. A dialog routes every array's
    // changes to all its UI arrays; only the own array's elements make,
    // remove or reach items.
    bool IsOwnArray(const HevKrParBase* parameter) const;

    // Appends the item for element index i; false when the prototype gives
    // no copy.
    bool AddItem(int elementIndex);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    HevKrUIBase* GetItem(int index) const;
    HevKrUIBase* GetPrototype() const { return m_prototype.Get(); }
    HevKrParArray* GetArrayParameter() const { return m_arrayParameter.Get(); }

    // Handlers of the array parameter's events.
    void OnModifyEvent(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);
    void OnVisibleEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnEnableEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnAttrEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnDynAttrEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnVariantEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

private:
    enum class Notice { Modify, Visible, Enable, Attr, DynAttr, Variant };
    void Distribute(HevKrParBase* parameter, Notice notice);
    static void Notify(HevKrUIBase* item, HevKrParBase* parameter, Notice notice);
    HevKrString ItemName(int index) const;
    void DropParameter();

    std::vector<HevKrRefPtr<HevKrUIBase>> m_items;
    HevKrRefPtr<HevKrUIBase> m_prototype;
    HevKrRefPtr<HevKrParArray> m_arrayParameter;
    HevKrWString m_arrayParameterName;
};
