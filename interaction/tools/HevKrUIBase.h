// The element tree of the user interface: a dialog is a list of elements (3D
// tools, context menus, sub-lists), each of which may be bound to one
// parameter of the dialog's group. Events travel from an element towards the
// root of its tree (PostEvent, RequestAction); parameter changes travel from
// the group down to the elements bound to the changed parameter (the routings
// of HevKrUIList).
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "framework/HevKrUIElementTable.h"

class HevKrParBase;
class HevKrParUIValue;
class HevKrUIList;

// What a handle passes along with a value it has written.
struct HevKrUIEditState {
    int state = 0;  // 1 start, 2 drag, 3 end of an edit
    int modifiers = 0;
    bool suppress = false;  // the commit is skipped
    bool valueWritten = false;
    bool onObject = false;
};

// The parameter id of an element whose parameter is not looked up yet, and
// of one that has no parameter name.
constexpr int HevKrUIUnresolvedId = -627365;
constexpr int HevKrUINoParameterId = -1;

class HevKrUIBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIBase, HevKrEventSubscriber)
    // parameterName names the group's parameter the element binds to; empty
    // binds the element to the group itself.
    explicit HevKrUIBase(const HevKrString& name, const HevKrWString& parameterName = HevKrWString());
    // An element of a tree: with a parent it enters the parent's children at
    // once (under its name; see HevKrUIList::AddChild).
    HevKrUIBase(HevKrUIList* parent, const HevKrString& name, int kind);
    ~HevKrUIBase() override;
    HevKrUIBase(const HevKrUIBase&) = delete;
    HevKrUIBase& operator=(const HevKrUIBase&) = delete;

    // The event path towards the root. An element whose dispatching is off
    // notes the missed event and answers false; otherwise the event goes to
    // the parent (the root answers true and delivers nothing more).
    virtual bool PostEvent(HevKrEvent& event, int code);
    // An element asks the root to start an action; the base passes the
    // request to its parent. The root (the dialog) acts on it.
    virtual void RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object);
    // The visible flag takes the value; hiding suppresses the element's
    // drawables, showing restores them.
    virtual void Show(bool visible);
    virtual void Enable(bool enabled);
    // Drawables of a suppressed element leave the viewports while the element
    // stays; a list passes the state to its children.
    virtual void Suppress(bool suppressed);
    // The dialog is set up: binds the element (and a list its children) to
    // the group.
    virtual void Connect(HevKrParBase* group);
    virtual void EnableOK(bool enabled);
    virtual void EnablePreview(bool enabled);
    // Called once for each child when the dialog definition finishes.
    virtual void OnDialogSetup();
    // Ends the element's binding; a list also disconnects its children.
    virtual void Disconnect();
    // Binds the element to the group (null unbinds).
    virtual void Bind(HevKrParBase* group);
    // A copy of the element into out. The element classes that can be
    // copied override it; the base, like a dialog, is never copied: out is
    // released and left empty.
    virtual void Clone(HevKrRefPtr<HevKrUIBase>& out) const;

    // Hooks of the routings; each is called on an element bound to the
    // changed parameter. The base shows or hides the element by the
    // parameter's visible flag and enables it by its enabled flag (UI values
    // only) and keeps the variant number; modification and attribute
    // changes have nothing to do in the base.
    virtual void OnParModify(HevKrParBase* parameter);
    virtual void OnParVisibility(HevKrParBase* parameter);
    virtual void OnParVariant(HevKrParBase* parameter);
    virtual void OnParEnable(HevKrParBase* parameter);
    virtual void OnParAttributes(HevKrParBase* parameter);

    // ---- parameter lookup and the upward travel of UI changes ----
    // Looks the name up in the bound parameter, the owner array's parameter
    // and then the ancestors; out is left as given when the element is bound
    // to a plain value of another name.
    virtual void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index);
    // Posts a modification event (whole value) with the code.
    virtual bool NotifyParModify(int code);
    // A change made in the UI travels to the root, which publishes it.
    virtual void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex);
    // Sets the parent field and enters the new parent's children; the
    // element does not leave a previous parent.
    virtual void SetParent(HevKrUIList* parent);
    virtual bool HasSameName(const HevKrUIBase* other) const;
    // The broadcast form of the parameter notifications and the tree's
    // initialisation; elements and lists give them their meaning.
    virtual void OnParModify(HevKrParBase* parameter, bool force);
    virtual void OnChangeVisible(HevKrParBase* parameter, bool force);
    virtual void OnChangeEnable(HevKrParBase* parameter, bool force);
    virtual void OnChangeAttr(HevKrParBase* parameter, bool force);
    virtual void OnChangeDynAttr(HevKrParBase* parameter, bool force);
    virtual void OnChangeVariant(HevKrParBase* parameter, bool force);
    virtual void InitFromParameter();
    virtual void ResetParameterId();
    // Whether a routed change of the parameter is meant for this element.
    virtual bool IsRoutedTo(HevKrParBase* parameter);

    // The bound parameter becomes the argument (an equal pointer changes
    // nothing).
    void SetParameter(HevKrParBase* parameter);
    // Commits a value that the element has written: up to the root, then
    // the parameter's own publication and a modification notice. In
    // deferred mode only the last commit of a step is remembered for
    // FlushDeferredCommit.
    void CommitParChange(HevKrParBase* parameter, const HevKrUIEditState& edit, bool leaveBusyClear);
    static void SetDeferredCommitMode(bool on);
    static bool IsDeferredCommitMode();
    static void FlushDeferredCommit();
    // The named parameter as a UI value; null when absent or of another
    // class. The pointer lives as long as the parameter tree holds it.
    HevKrParUIValue* FindUIValue(const HevKrWString& name);
    bool IsInsideUIArray() const;

    int GetKind() const { return m_kind; }
    int GetRawParameterId() const { return m_parameterId; }
    HevKrUIBase* GetOwnerArray() const { return m_ownerArray; }
    int GetItemIndex() const { return m_itemIndex; }
    // Set by the array that owns the element as an item.
    void SetOwnerArray(HevKrUIBase* array, int itemIndex) {
        m_ownerArray = array;
        m_itemIndex = itemIndex;
    }
    bool IsBusy() const { return m_busy; }

    const HevKrString& GetName() const { return m_name; }
    const HevKrWString& GetParameterName() const { return m_parameterName; }
    HevKrParBase* GetBoundParameter() const { return m_parameter.Get(); }
    // Whether the element is bound to that parameter (same object or same id).
    bool IsBoundTo(const HevKrParBase* parameter) const;

    HevKrUIList* GetParent() const { return m_parent; }
    HevKrUIBase* GetRoot();

    bool IsDispatching() const { return m_dispatch; }
    void SetDispatching(bool on) { m_dispatch = on; }
    bool HasMissedEvent() const { return m_missedEvent; }
    void ClearMissedEvent() { m_missedEvent = false; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsSuppressed() const { return m_suppressed; }
    bool IsOKEnabled() const { return m_okEnabled; }
    bool IsPreviewEnabled() const { return m_previewEnabled; }
    bool IsConnected() const { return m_connected; }
    int GetVariant() const { return m_variant; }

protected:
    // The flags themselves, for subclasses that override the operations.
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    void SetEnabledFlag(bool enabled) { m_enabled = enabled; }
    void NoteMissedEvent() { m_missedEvent = true; }
    void SetParameterIdValue(int id) { m_parameterId = id; }
    void SetKindValue(int kind) { m_kind = kind; }
    void SetBusy(bool busy) { m_busy = busy; }
    // Leaves the tree: a list that refused this element for its name stops
    // watching it too (it would otherwise keep a pointer to it).
    void ClearTreeLinks();

private:
    friend class HevKrUIList;
    friend class HevKrUIArray;
    friend struct HevKrUIDeferredCommit;
    void RunCommit(HevKrParBase* parameter, const HevKrUIEditState& edit);

    HevKrString m_name;
    HevKrWString m_parameterName;
    HevKrRefPtr<HevKrParBase> m_parameter;
    HevKrUIList* m_parent = nullptr;  // the list holds the child, not the other way round
    bool m_dispatch = true;
    bool m_missedEvent = false;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_suppressed = false;
    bool m_okEnabled = true;
    bool m_previewEnabled = true;
    bool m_connected = false;
    int m_variant = 0;
    int m_kind = 0;
    int m_parameterId = HevKrUIUnresolvedId;
    HevKrUIBase* m_ownerArray = nullptr;  // not owning
    int m_itemIndex = -1;
    bool m_busy = false;
};

class HevKrUIList : public HevKrUIBase {
    HEVKR_DECLARE_CLASS(HevKrUIList, HevKrUIBase)
    explicit HevKrUIList(const HevKrString& name, const HevKrWString& parameterName = HevKrWString());
    ~HevKrUIList() override;

    // Takes a reference to the child and becomes its parent; a child that has
    // a parent already, or this list itself or one of its ancestors, is refused
    // (false).
    bool AddChild(HevKrUIBase* child);
    // Children are kept in the ascending byte order of their names, one per
    // name: a child named like one already there is not entered (false),
    // although its parent field points at this list; the list clears that
    // field when it goes, so the child never keeps a dangling parent.
    // Drops the child (its parent link cleared); false when it is not a child.
    bool RemoveChild(HevKrUIBase* child);
    // Removes the child of the element's name (not necessarily that
    // element); the former position, or -1 when no child has that name.
    int RemoveChildNamed(HevKrUIBase* element);
    int GetChildCount() const { return m_map->GetCount(); }
    HevKrUIBase* GetChildAt(int index) const;
    // Iteration with the list's own cursor (one at a time per list).
    void FirstChild(HevKrRefPtr<HevKrUIBase>& out);
    void NextChild(HevKrRefPtr<HevKrUIBase>& out);
    bool HasDynamicChildren() const { return m_dynamicChildren; }
    void SetDynamicChildren() { m_dynamicChildren = true; }

    void OnParModify(HevKrParBase* parameter, bool force) override;
    void OnChangeVisible(HevKrParBase* parameter, bool force) override;
    void OnChangeEnable(HevKrParBase* parameter, bool force) override;
    void OnChangeAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeDynAttr(HevKrParBase* parameter, bool force) override;
    void OnChangeVariant(HevKrParBase* parameter, bool force) override;
    void InitFromParameter() override;
    void ResetParameterId() override;
    using HevKrUIBase::OnParModify;

    void Show(bool visible) override;
    void Enable(bool enabled) override;
    void Suppress(bool suppressed) override;
    void Connect(HevKrParBase* group) override;
    void Bind(HevKrParBase* group) override;
    // The children disconnect and leave the list; then the list's own binding ends.
    void Disconnect() override;

    // Whether the other element is a list of the same name.
    bool HasSameListName(const HevKrUIBase* other) const;

    // The routings: the hook of every element of the tree (this list included,
    // depth first, in child order) that is bound to the parameter. A null
    // parameter reaches nobody.
    // A list that watches parameters of its own (the plane tool its
    // selection) overrides this, calling it first; child lists are reached
    // through it.
    virtual void RouteParModify(HevKrParBase* parameter);
    void RouteVisibility(HevKrParBase* parameter);
    void RouteVariant(HevKrParBase* parameter);
    void RouteEnable(HevKrParBase* parameter);
    void RouteAttributes(HevKrParBase* parameter);

private:
    friend class HevKrUIBase;
    // Child lists are routed to through descend.
    template <class Hook>
    void Route(HevKrParBase* parameter, Hook hook, void (HevKrUIList::*descend)(HevKrParBase*));
    std::vector<HevKrRefPtr<HevKrUIBase>> Children() const;
    int FindSlot(const HevKrString& name, bool& found) const;
    void ForgetOutside(HevKrUIBase* child);
    void DropAllChildren();

    std::unique_ptr<HevKrUIElementTable> m_map;
    int m_cursor = 0;
    bool m_dynamicChildren = false;
    // Children refused for their name whose parent field points here.
    std::vector<HevKrUIBase*> m_outside;
};
