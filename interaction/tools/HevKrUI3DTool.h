// The base of the interactive 3D tools: an element list whose children are
// its handles, with the tool's drawing container and the six input filters
// that every drag step of a handle runs through. Ctrl switches attenuation
// on for the rest of a drag, Ctrl or Shift geometry snapping; the dialog's
// filter settings reach the filters through the support operations.
#pragma once

#include <functional>
#include <vector>

#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIBase.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DHandle;
class HevKrUIContextMenu;
class HevKrParUIToolAttr;
class HevKrParUITopoAttr;
struct HevKrUIEditState;

class HevKrUI3DTool : public HevKrUIList {
    HEVKR_DECLARE_CLASS(HevKrUI3DTool, HevKrUIList)
    // Support indices of the filter settings.
    enum Setting {
        kAttenuationSwitch = 0,
        kAttenuationFactor = 1,
        kStaticSwitch = 2,
        kStaticValue = 3,
        kStaticDirection = 4,
        kDiscreteSwitch = 5,
        kSpecialVertexSnapping = 6,
        kVertexSnapRadius = 7
    };

    HevKrUI3DTool(const HevKrString& name, int kind, int fixedSizeMode);
    ~HevKrUI3DTool() override;

    void GetContainer(HevKrRefPtr<HevKrUI3DToolCont>& out) const { out = m_container; }
    HevKrUI3DFilter* GetFilter(int position) const;

    // One drag step of a handle (state 1 start, 2 move, 3 end, 0 no drag;
    // modifier bits 1 Ctrl, 2 Shift); the frame and state come back filtered.
    virtual bool HandleDrag(HevKrUI3DFilterHandle* handle, Krx3DAxis& frame, int& state, int modifiers);
    virtual void ApplyFilters(HevKrUI3DFilterHandle* handle, Krx3DAxis& frame, int& state, int modifiers);
    virtual void StartFilters(const Krx3DAxis& frame);

    // The drag step of one of the tool's handles: the filters with the
    // handle's view of them, then the handle moves to the filtered frame
    // (answers whether it moved). A null handle only filters.
    virtual bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers);
    virtual void UpdateHandleLayout(HevKrUI3DHandle* handle, int state, int modifiers);
    virtual void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit);
    virtual void OnHandleClick(HevKrUI3DHandle* handle);
    virtual void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle);
    virtual void ApplyTopoAttr(HevKrParUITopoAttr* attributes, HevKrUI3DHandle* handle);
    virtual void SetToolEnabled(bool enabled, HevKrUI3DHandle* handle);
    virtual void PlaceAuxHandles(bool drawableOnly);
    // Asks the host to redraw the tool's container.
    virtual void Redraw();
    // The input of the command the tool's texts belong to (one edge with its
    // support, one curve, ...; 0: none): the views keep the texts of one
    // input together, by their own anchors.
    virtual void SetTextGroup(int group);
    // The eight filter settings bound by parameter name: each binding makes
    // a support handle of the setting (replacing an earlier one), through
    // which the parameter's value reaches the filter.
    virtual void BindAttenuationSwitch(const HevKrWString& parameterName) { BindSetting(kAttenuationSwitch, parameterName); }
    virtual void BindAttenuationFactor(const HevKrWString& parameterName) { BindSetting(kAttenuationFactor, parameterName); }
    virtual void BindStaticSwitch(const HevKrWString& parameterName) { BindSetting(kStaticSwitch, parameterName); }
    virtual void BindDiscreteSwitch(const HevKrWString& parameterName) { BindSetting(kDiscreteSwitch, parameterName); }
    virtual void BindStaticValue(const HevKrWString& parameterName) { BindSetting(kStaticValue, parameterName); }
    virtual void BindStaticDirection(const HevKrWString& parameterName) { BindSetting(kStaticDirection, parameterName); }
    virtual void BindVertexSnapRadius(const HevKrWString& parameterName) { BindSetting(kVertexSnapRadius, parameterName); }
    virtual void BindSpecialVertexSnapping(const HevKrWString& parameterName) {
        BindSetting(kSpecialVertexSnapping, parameterName);
    }
    // The support handle of a setting index (null until bound).
    HevKrUI3DHandle* GetSettingHandle(int index) const;
    const HevKrWString& GetSettingName(int index) const;

    // The move mode (0 to 13) the tool's handles constrain their drags by.
    // Normal, Mesh and Align (3, 5, 7) draw the handles in their other look:
    // crossing into or out of that group tells the handles that follow the
    // move mode.
    virtual int GetMoveMode() const { return m_moveMode; }
    virtual void SetMoveMode(int mode);
    // Every child handle's drawable takes the colour.
    virtual void SetHandleColor(int red, int green, int blue);

    // ---- context menu
    // The tool's menu, made on first use with this tool as parent and the
    // given name (the tool's name followed by "ContextMenu" when empty); a
    // later call returns the same menu whatever name it passes.
    void GetContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name);
    // Takes the menu (the tool becomes its parent) and passes it on.
    void SetContextMenu(HevKrUIContextMenu* menu);
    // Releases a held menu and passes the change on; nothing without one.
    void DropContextMenu();
    bool HasContextMenu() const { return m_contextMenu.Get() != nullptr; }
    // Every child handle gives the tool's menu (or none) to its host side,
    // so that a right click on it opens the menu.
    virtual void PassContextMenu();

    // ---- cursor
    // The cursor type read at construction from the options group
    // "UI3DToolConfig" ("UI3DToolCursorType"; 0 when the group is missing).
    int GetCursorType() const { return m_cursorType; }
    // The last step of every concrete tool's constructor: the handles take
    // the cursor type, once.
    void ApplyCursorType();

    // ---- attached and visible
    // A tool shows its handles only while it is visible and attached: it was
    // given a parent (SetParent, or a list took it as a child), or its
    // stored visibility was applied without one (ApplyStoredVisibility).
    bool IsAttached() const { return m_attached || GetParent() != nullptr; }
    // The element's parent link, then the tool counts as attached and shows
    // what its stored visible state says.
    void SetParent(HevKrUIList* parent) override;
    // For a tool that lives without a parent (the view controller's light
    // tool): attached from now on, shown by its stored visible state.
    void ApplyStoredVisibility();

    // ---- copies (every tool's Clone)
    // The target gets the setting names, copies of the support handles, the
    // filters' common state and, when this tool has a menu, its frames.
    void CopyStateTo(HevKrUI3DTool* target) const;
    // Each filter takes the whole state of the other tool's filter.
    void CopyFiltersFrom(const HevKrUI3DTool* other);

    // ---- tool frame (tools that edit a frame)
    // Kept frames only: the frame kind is the geometry kind of the edited
    // value (0 none, which keeps no frame).
    void SetFrameKind(int kind) {
        m_frameKind = kind;
        m_toolFrameKept = kind != 0;
    }
    int GetFrameKind() const { return m_frameKind; }
    bool IsToolFrameKept() const { return m_toolFrameKept; }
    void SetToolFrame(const Krx3DAxis& frame);
    // Whether the frame differs from the kept one since the last change (at
    // most once per change): kinds 4, 5, 6 by the Z axis, kind 8 by origin,
    // Z and X axes unless the geometry is fixed.
    bool HasToolFrameChanged(const Krx3DAxis& frame);
    // The fixed-geometry flag of the geometry feature the object is.
    void TakeFixedGeometry(HevKrBaseUnknown* geometry);
    bool IsFixedGeometry() const { return m_fixedGeometry; }

    // The mean of the points and 1.1 times the largest distance from it.
    static void ComputeBoundingSphere(const std::vector<Krx3DPoint>& points, Krx3DPoint& centre, double& radius);
    // The process-wide count of mouse-input users: the host's mouse listener
    // is on while it is above 0. The host installs the switch.
    static void EnableMouseInput(bool on);
    static int GetMouseInputUserCount();
    static void SetMouseInputSwitch(std::function<void(bool)> listenerSwitch);
    static void SetSpecialVertexSnappingMode(int mode);
    static int GetSpecialVertexSnappingMode();
    // Set by default: a Shift+Ctrl drag start does not switch a handle's
    // plane to its normal; the control-point tools clear it.
    bool IsNormalSwitchForbidden() const { return m_normalSwitchForbidden; }
    void SetNormalSwitchForbidden(bool on) { m_normalSwitchForbidden = on; }
    // Set by a handle while its drag step commits.
    bool IsBusyMarked() const { return m_busyMark; }
    void SetBusyMark(bool on) { m_busyMark = on; }

    virtual void OnSupportBool(const HevKrWString& name, bool value, int index);
    virtual void OnSupportInt(const HevKrWString& name, int value, int index);
    virtual void OnSupportDouble(const HevKrWString& name, double value, int index);
    virtual void OnSupportText(const HevKrWString& name, const HevKrWString& value, int index);
    virtual void OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index);
    virtual void OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                               int index);
    virtual void OnSupportPlane(const HevKrWString& name, const KrxMatPlane& plane, int index);

    virtual void SetDiscreteSwitch(bool on) { m_filters[0]->SetEnabled(on); }
    virtual void SetStaticSwitch(bool on) { m_filters[1]->SetEnabled(on); }
    virtual bool IsStaticSwitchOn() const;
    // The static filter moves by -v; the discrete filter steps by |v|.
    virtual void SetStaticValue(double value);
    virtual void SetStaticDirection(int index);
    virtual void SetAttenuationSwitch(bool on) { m_filters[4]->SetEnabled(on); }
    virtual void SetAttenuationFactor(double factor);
    virtual void SetSpecialVertexSnapping(bool) {}
    virtual void SetVertexSnapRadius(double radius);
    virtual void SetGeoSnap(bool on);
    virtual void SetAttenuationByKey(bool allowed) { m_attenuationByKeyAllowed = allowed; }
    virtual void HideSnapMarkers() {}
    virtual void HideRepSnapMarkers() {}

    void SetFollowDrags(bool on) { m_followDrags = on; }
    void SetSnappingByKeyOnlyWhileDragging(bool on) { m_snapByKeyOnlyWhileDragging = on; }
    void SetSnappingByShiftAllowed(bool on) { m_snapByShiftAllowed = on; }
    // Whether Ctrl or Shift may switch the geometry snap on during a drag.
    void SetSnappingByKeyAllowed(bool on) { m_snappingByKeyAllowed = on; }
    bool IsSnappingByKeyAllowed() const { return m_snappingByKeyAllowed; }
    void SetFixedSnapObjects(bool on) { m_fixedSnapObjects = on; }
    bool IsAttenuationByKeyOn() const { return m_attenuationByKeyOn; }
    bool IsSnappingByKeyOn() const { return m_snappingByKeyOn; }
    bool IsDirectionSnapped() const { return m_directionSnapped; }
    bool IsVertexSnapped() const { return m_vertexSnapped; }
    // A tool that has used the snapped point of a step clears the mark.
    void ClearVertexSnapped() { m_vertexSnapped = false; }
    int GetSnappedIndex() const { return m_snappedIndex; }
    const Krx3DAxis& GetToolFrame() const { return m_toolFrame; }
    bool IsToolFrameChanged() const { return m_toolFrameChanged; }

private:
    void BindSetting(int index, const HevKrWString& parameterName);

    HevKrWString m_settingNames[8];
    HevKrRefPtr<HevKrUI3DHandle> m_settingHandles[8];
    HevKrRefPtr<HevKrUI3DToolCont> m_container;
    HevKrRefPtr<HevKrUI3DFilter> m_filters[6];
    bool m_followDrags = false;
    bool m_attenuationByKeyOn = false;
    bool m_attenuationByKeyAllowed = true;
    bool m_snappingByKeyOn = false;
    bool m_snappingByKeyAllowed = true;
    bool m_snapByShiftAllowed = true;
    bool m_fixedSnapObjects = false;
    bool m_snapByKeyOnlyWhileDragging = false;
    bool m_toolFrameChanged = false;
    bool m_directionSnapped = false;
    bool m_vertexSnapped = false;
    Krx3DAxis m_toolFrame;
    int m_snappedIndex = -1;
    int m_moveMode = 0;
    HevKrRefPtr<HevKrUIContextMenu> m_contextMenu;
    int m_cursorType = 0;
    bool m_cursorApplied = false;
    int m_frameKind = 0;
    bool m_toolFrameKept = false;
    bool m_fixedGeometry = false;
    bool m_normalSwitchForbidden = true;
    bool m_busyMark = false;
    bool m_attached = false;
};
