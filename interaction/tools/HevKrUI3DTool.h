// The base of the interactive 3D tools: an element list whose children are
// its handles, with the tool's drawing container and the six input filters
// that every drag step of a handle runs through. Ctrl switches attenuation
// on for the rest of a drag, Ctrl or Shift geometry snapping; the dialog's
// filter settings reach the filters through the support operations.
#pragma once

#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIBase.h"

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

    virtual void OnSupportBool(const HevKrWString& name, bool value, int index);
    virtual void OnSupportInt(const HevKrWString& name, int value, int index);
    virtual void OnSupportDouble(const HevKrWString& name, double value, int index);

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
    void SetFixedSnapObjects(bool on) { m_fixedSnapObjects = on; }
    bool IsAttenuationByKeyOn() const { return m_attenuationByKeyOn; }
    bool IsSnappingByKeyOn() const { return m_snappingByKeyOn; }
    bool IsDirectionSnapped() const { return m_directionSnapped; }
    bool IsVertexSnapped() const { return m_vertexSnapped; }
    int GetSnappedIndex() const { return m_snappedIndex; }
    const Krx3DAxis& GetToolFrame() const { return m_toolFrame; }
    bool IsToolFrameChanged() const { return m_toolFrameChanged; }

private:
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
};
