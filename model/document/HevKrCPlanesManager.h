// The work planes: the construction planes of the host's views (all but the
// first view) followed by the named construction planes of the document.
// The manager keeps one name and one visibility flag per work plane (a
// snapshot taken by ListPlanes), the current work-plane index and a drawing
// switch, and owns the display conduit that draws the visible planes.
//
// Index space for a document with N views and the view offset V (1): indices
// 0 to N - V - 1 are view planes, in reverse view order when N - V is 3 (the
// standard Top, Front and Right views give "X = 0", "Y = 0", "Z = 0"), else in
// view order under the viewports' names; from N - V on, index i is the named
// construction plane i + V - N. An index is always resolved again against the
// active document.
//
// User-interface thread only; every operation works on the host's active
// document at the time of the call.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

#include <memory>
#include <vector>

class HevKrDisplayRHN;
class KrxMatPlane;
class ON_Plane;

class HevKrCPlanesManagerImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCPlanesManagerImpl, HevKrEventSubscriber)

    // The process-wide manager, made on the first call: empty lists, no
    // current plane, view offset 1, drawing on, a display conduit in drawing
    // mode 0; then the planes of the active document are listed and the last
    // one becomes current.
    static HevKrCPlanesManagerImpl& Instance();

    HevKrCPlanesManagerImpl();
    ~HevKrCPlanesManagerImpl() override;
    HevKrCPlanesManagerImpl(const HevKrCPlanesManagerImpl&) = delete;
    HevKrCPlanesManagerImpl& operator=(const HevKrCPlanesManagerImpl&) = delete;

    // Rebuilds the names from the active document, sizes the visibility list
    // to them (new flags false), limits the current index to the last one;
    // gives the visibility list and the number of view planes. Without an
    // active document the names list is only emptied.
    const std::vector<HevKrWString>& ListPlanes(std::vector<bool>& visibility, int& viewPlaneCount);

    // The plane of a work-plane index; false when there is no active
    // document, the index is negative or names no plane.
    bool GetPlane(int index, ON_Plane& plane) const;
    // The same as a kernel plane (origin, X axis, Y axis).
    bool GetPlane(int index, KrxMatPlane& plane) const;
    // The listed name; empty for an index outside the list.
    HevKrWString GetName(int index) const;

    int GetCurrentIndex() const { return m_current; }
    bool GetShowPlanes() const { return m_show; }
    int GetPlaneCount() const { return static_cast<int>(m_names.size()); }
    HevKrDisplayRHN* GetDisplay() const { return m_display.get(); }

private:
    int m_current = -1;
    int m_viewOffset = 1;
    std::vector<HevKrWString> m_names;
    std::vector<bool> m_visibility;
    bool m_show = true;
    std::unique_ptr<HevKrDisplayRHN> m_display;
};
