// The element tree of the user interface: a dialog is a list of elements (3D
// tools, context menus, sub-lists), each of which may be bound to one
// parameter of the dialog's group. Events travel from an element towards the
// root of its tree (PostEvent, RequestAction); parameter changes travel from
// the group down to the elements bound to the changed parameter (the routings
// of HevKrUIList).
#pragma once

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrParBase;
class HevKrUIList;

class HevKrUIBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIBase, HevKrEventSubscriber)
    // parameterName names the group's parameter the element binds to; empty
    // binds the element to the group itself.
    explicit HevKrUIBase(const HevKrString& name, const HevKrWString& parameterName = HevKrWString());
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

private:
    friend class HevKrUIList;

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
};

class HevKrUIList : public HevKrUIBase {
    HEVKR_DECLARE_CLASS(HevKrUIList, HevKrUIBase)
    explicit HevKrUIList(const HevKrString& name, const HevKrWString& parameterName = HevKrWString());
    ~HevKrUIList() override;

    // Takes a reference to the child and becomes its parent; a child that has
    // a parent already, or this list itself or one of its ancestors, is refused
    // (false).
    bool AddChild(HevKrUIBase* child);
    // Drops the child (its parent link cleared); false when it is not a child.
    bool RemoveChild(HevKrUIBase* child);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    HevKrUIBase* GetChildAt(int index) const;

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
    void RouteParModify(HevKrParBase* parameter);
    void RouteVisibility(HevKrParBase* parameter);
    void RouteVariant(HevKrParBase* parameter);
    void RouteEnable(HevKrParBase* parameter);
    void RouteAttributes(HevKrParBase* parameter);

private:
    template <class Hook>
    void Route(HevKrParBase* parameter, Hook hook);

    std::vector<HevKrRefPtr<HevKrUIBase>> m_children;
};
