// One coupling between two boundaries: two position handles, each bound to a
// point setting, and a line between their stored positions that carries an
// action handle. Each position handle may carry a context menu of its own;
// a copy made for an element array gets menus of the same names and items.
#pragma once

#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"

class HevKrUI3DActionHandle;
class HevKrUI3DMoveAbsHandleRep;
class HevKrUIContextMenu;

class HevKrUI3DCouplingTool : public HevKrUI3DTool, public HevKrUI3DPositionStoredListener {
    HEVKR_DECLARE_CLASS(HevKrUI3DCouplingTool, HevKrUI3DTool)
    // The parent may be null (the prototype of an element array).
    HevKrUI3DCouplingTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& firstSetting,
                          const HevKrWString& secondSetting, const HevKrWString& actionSetting);
    ~HevKrUI3DCouplingTool() override;

    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    void SetHandleColor(int red, int green, int blue) override;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    // The process-wide special-vertex-snapping mode to both position
    // handles; the argument is not used.
    void SetSpecialVertexSnapping(bool on) override;

    // The stored point of one of the position handles becomes that end of
    // the action line.
    void OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) override;

    // The menu of the first (second) position handle, made on first use
    // under this tool: named `name`, or the tool's name followed by
    // "FirstContextMenu" ("SecondContextMenu") when `name` is empty. A later
    // call returns the same menu whatever name it passes.
    void GetFirstContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name);
    void GetSecondContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name);
    // Keeps the menu and gives it to the first (second) position handle; a
    // null menu changes nothing.
    void SetFirstContextMenu(HevKrUIContextMenu* menu);
    void SetSecondContextMenu(HevKrUIContextMenu* menu);

    HevKrUI3DCouplingSupportHandle* GetFirstHandle() const { return m_first.Get(); }
    HevKrUI3DCouplingSupportHandle* GetSecondHandle() const { return m_second.Get(); }
    HevKrUI3DActionHandle* GetActionHandle() const { return m_action.Get(); }
    const Krx3DPoint& GetFirstPoint() const { return m_firstPoint; }
    const Krx3DPoint& GetSecondPoint() const { return m_secondPoint; }
    HevKrUIContextMenu* GetFirstMenu() const { return m_firstMenu.Get(); }
    HevKrUIContextMenu* GetSecondMenu() const { return m_secondMenu.Get(); }

private:
    void ShowHandles();
    // A marker is drawn (and found by the cursor) where it is placed, not
    // where its handle's frame stands: each goes to its handle's point.
    void FollowPositionHandles();
    void MakeMenu(HevKrRefPtr<HevKrUIContextMenu>& menu, HevKrUI3DCouplingSupportHandle* handle,
                  const HevKrString& name, const char* suffix);

    HevKrRefPtr<HevKrUI3DActionHandle> m_action;
    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> m_first;
    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> m_second;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_firstMarker;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_secondMarker;
    HevKrWString m_firstSetting;
    HevKrWString m_secondSetting;
    HevKrWString m_actionSetting;
    Krx3DPoint m_firstPoint;
    Krx3DPoint m_secondPoint;
    HevKrRefPtr<HevKrUIContextMenu> m_firstMenu;
    HevKrRefPtr<HevKrUIContextMenu> m_secondMenu;
};
