// The host side of one 3D handle: owns the host drawables that listen to
// the mouse (one listens at a time), turns their reports into the framework
// events its handle subscribes to (hover, end of hover, drag begin/step/end,
// edit), keeps the points of the hover and the drag, snaps points to the
// geometry under the cursor through its geometry filters and forwards
// placement changes to its drawables.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "host/services/HevKrUI3DGeoFilterImpl.h"
#include "host/services/HevKrUI3DHandleRHN.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DToolContImpl;
class HevKrUI3DHandleRepImpl;
class HevKrUIContextMenuImpl;
class HevKrTopBody;
class HevKrTopObject;
class HevKrFeatureInfo;

class HevKrUI3DHandleImpl : public HevKrEventSubscriber, public HevKrUI3DHandleImplInterface {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleImpl, HevKrEventSubscriber)
    HevKrUI3DHandleImpl(HevKrUI3DToolContImpl* toolContainer, const HevKrString& name,
                        HevKrUI3DHandleRepImpl* representation, int primaryKind, int firstAlternateKind,
                        int secondAlternateKind);
    ~HevKrUI3DHandleImpl() override;

    // ---- called by the drawables and the mouse listener
    void BeginHover(const Krx3DPoint& point, const Krx3DPoint& second);
    void EndHover(const Krx3DPoint& point, const Krx3DPoint& second);
    void BeginDrag(const Krx3DPoint& anchor, const Krx3DPoint& current);
    void DragStep(const Krx3DPoint& anchor, const Krx3DPoint& current);
    void EndDrag();
    void NotifyEdit();
    Krx3DPoint ToDisplayPoint(const Krx3DPoint& point) const;
    bool HitTest(const Krx3DLine& pickLine, double tolerance, Krx3DPoint& point, double& distance) const;
    int ShowContextMenu(int screenX, int screenY);

    // ---- called by the handle
    const Krx3DPoint& GetHoverPoint() const { return m_hoverPoint; }
    const Krx3DPoint& GetDragAnchor() const { return m_dragAnchor; }
    const Krx3DPoint& GetDragPoint() const { return m_dragPoint; }
    void SetDragAnchor(const Krx3DPoint& point) { m_dragAnchor = point; }
    void GetFrame(Krx3DAxis& axis) const;
    void SetAxis(const Krx3DAxis& axis);
    void SetLine(const Krx3DLine& line);
    void SetPosition(const Krx3DPoint& point);
    void SetDirection(const Krx3DDirection& direction);
    void SetPlane(const KrxMatPlane& plane);
    void SetFirstAlternateActive(bool active);
    void SetSecondAlternateActive(bool active);
    void CreateFirstAlternate(int kind);
    void CreateSecondAlternate(int kind);
    void SetListening(bool listening);
    void SetPickMode(int mode);
    void SetPickTolerance(double tolerance);
    void SetDragProjection(bool on);
    void ResetHover();
    static void EndAllHover();
    void SetContextMenu(HevKrUIContextMenuImpl* menu);
    void CloseContextMenu();
    void GetGeometryFilter(HevKrRefPtr<HevKrUI3DGeoFilterImpl>& out) const { out = m_geoFilter; }
    void GetDirectionFilter(HevKrRefPtr<HevKrUI3DGeoDirFilterImpl>& out) const { out = m_dirFilter; }
    int GetGeometryFilterState() const;
    void ClearGeometryFilter();
    void SetSpecialPointMask(int mask);
    void SetSpecialPointSnapping(bool on);
    void SetRestrictingBody(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects);
    bool IsSnapActive() const { return m_snapActive; }
    void SetSnapActive(bool on) { m_snapActive = on; }
    bool WasObjectFound() const { return m_objectFound; }
    bool SnapPoint(const Krx3DPoint& point, bool curveMode);
    bool PickObject();
    bool HasCurveSnap() const;
    bool GetCurveSnapPoint(Krx3DPoint& point) const;
    bool GetSnappedObject(HevKrRefPtr<HevKrTopObject>& out) const;
    bool GetSpecialSnapKind(int& kind) const;
    bool GetSpecialSnapPoint(Krx3DPoint& point, int& kind) const;
    static int GetModifierState();
    static void EnableMouseListening(bool on);
    // The handle letting go: detaches; when this happens while EndDrag
    // publishes, the object stays alive until EndDrag has finished. (Not
    // named Release: that is the reference count's own operation.)
    void ReleaseFromHandle();
    void Detach();
    // Answer false whatever the object (the handle asks at fixed points).
    bool IsFeatureSelected(const HevKrFeatureInfo* feature) const;
    bool IsFeatureHighlighted(const HevKrFeatureInfo* feature) const;
    bool IsSelecting() const;
    // Prints a point to the host's command line.
    static void PrintPosition(const Krx3DPoint& point);

    char GetAxisKey() const { return m_axisKey; }
    void SetAxisKey(char key) { m_axisKey = key; }
    bool IsHovered() const { return m_hovered; }
    bool IsAlive() const { return m_alive; }
    unsigned int GetSerialLimit() const { return m_serialLimit; }
    HevKrTopObject* GetPickedObject() const { return m_pickedObject.Get(); }
    HevKrUI3DHandleRHN* GetPrimary() const { return m_primary.Get(); }
    HevKrUI3DHandleRHN* GetFirstAlternate() const { return m_firstAlternate.Get(); }
    HevKrUI3DHandleRHN* GetSecondAlternate() const { return m_secondAlternate.Get(); }
    // The drawable that listens: an active alternate that exists, else the
    // primary.
    HevKrUI3DHandleRHN* ActiveDrawable() const;

    // The number of hovered handle implementations, process-wide.
    static int GetHoveredCount();
    static void ResetHoveredCount();

    // What the drawables report (HevKrUI3DHandleImplInterface).
    bool Pick(const Krx3DLine& cursorLine, double tolerance, Krx3DPoint& hitPoint, double& score) override;
    void Preactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) override;
    void EndPreactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) override;
    void BeginEdit(const Krx3DPoint& a, const Krx3DPoint& b) override;
    void Drag(const Krx3DPoint& a, const Krx3DPoint& b) override;
    void EndEdit(const Krx3DPoint& a, const Krx3DPoint& b) override;
    void Edit() override;
    void ContextMenu(int x, int y) override;

private:
    HevKrRefPtr<HevKrUI3DHandleRHN> MakeDrawable(const HevKrString& name, int kind);
    void SetHovered(bool hovered);
    bool PickObjectAt(int mode, const Krx3DPoint* point);
    void SwitchAlternate(bool first, bool active);
    void ForEachDrawable(void (*apply)(HevKrUI3DHandleRHN&, const void*), const void* value);
    void DropDrawables();

    HevKrRefPtr<HevKrUI3DToolContImpl> m_toolContainer;
    HevKrRefPtr<HevKrUI3DHandleRHN> m_primary;
    HevKrRefPtr<HevKrUI3DHandleRHN> m_firstAlternate;
    HevKrRefPtr<HevKrUI3DHandleRHN> m_secondAlternate;
    HevKrRefPtr<HevKrUI3DHandleRepImpl> m_representation;
    HevKrRefPtr<HevKrUI3DGeoFilterImpl> m_geoFilter;
    HevKrRefPtr<HevKrUI3DGeoDirFilterImpl> m_dirFilter;
    HevKrRefPtr<HevKrUIContextMenuImpl> m_contextMenu;
    Krx3DPoint m_hoverPoint;
    Krx3DPoint m_dragAnchor;
    Krx3DPoint m_dragPoint;
    Krx3DPoint m_spare1;
    Krx3DPoint m_spare2;
    HevKrRefPtr<HevKrTopBody> m_restrictingBody;
    HevKrRefPtr<HevKrTopObject> m_pickedObject;
    char m_axisKey = '-';
    bool m_firstAlternateActive = false;
    bool m_secondAlternateActive = false;
    bool m_switching = false;
    bool m_hovered = false;
    bool m_objectFound = false;
    bool m_snapActive = false;
    bool m_releasePending = false;
    bool m_inEndOfDrag = false;
    int m_specialPointMask = 1;
    int m_pickMode = -1;
    unsigned int m_serialLimit = 0;
    bool m_alive = false;
    HevKrString m_name;
};

#include "interaction/handles/HevKrUI3DHandle.h"

// The host side a 3D handle sees: one host implementation whose drawables
// listen to the mouse; its hover, drag and edit events reach the handle as
// this object's own, and the handle's placement and constraint calls go to
// the implementation's drawables (the direction drawable is the first
// alternate, the rotation drawable the second). Snapping stays neutral here.
class HevKrUI3DHandleHostImpl : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleHostImpl, HevKrUI3DHandleHost)
    explicit HevKrUI3DHandleHostImpl(HevKrUI3DHandleImpl* impl);
    ~HevKrUI3DHandleHostImpl() override;

    // The maker the UI host services install for new handles (none without a
    // host tool container).
    static HevKrRefPtr<HevKrUI3DHandleHost> Make(HevKrUI3DToolContHost* container, const HevKrString& name,
                                                 HevKrUI3DHandleRepHost* rep, int first, int second, int third);

    HevKrUI3DHandleImpl* GetImpl() const { return m_impl.Get(); }

    void GetAxis(Krx3DAxis& frame) const override;
    void SetAxis(const Krx3DAxis& frame) override;
    void SetDragPlane(const KrxMatPlane& plane) override;
    void SetDragDirection(const Krx3DVector& direction) override;
    void SetDragLine(const Krx3DLine& line) override;
    void SetDragPoint(const Krx3DPoint& point) override;
    void SetDragStartPoint(const Krx3DPoint& point) override;
    void CreateDirectionDrawable(int hostKind) override;
    void CreateRotationDrawable(int hostKind) override;
    void ShowDirectionDrawable(bool on) override;
    void ShowRotationDrawable(bool on) override;
    void Show(bool visible) override;
    void ForgetHover() override;
    void Detach() override;
    void GetHoverPoint(Krx3DPoint& point) const override;
    void GetPointerPoint(Krx3DPoint& point) const override;
    void GetDragStartPoint(Krx3DPoint& point) const override;
    void PickObject() override;
    void SetPickMode(int mode) override;
    void SetConstraintEnabled(bool on) override;
    void SetSpecialVertexSnapping(bool on) override;
    // The menu's model, which a right click on the handle shows.
    void SetContextMenu(HevKrUIContextMenu* menu) override;

private:
    // The implementation's events, passed on as this object's.
    void Forward(HevKrEvent& event, HevKrEventSender& sender, int code);

    HevKrRefPtr<HevKrUI3DHandleImpl> m_impl;
};
