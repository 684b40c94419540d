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
// Stored state: a work-plane index means different planes in documents with
// different numbers of views, so the state kept with the document
// (HevKrCPlanesState) gives the view planes' and the named planes' flags
// apart and the current plane by kind and index within its kind.
//
// User-interface thread only; every operation works on the host's active
// document at the time of the call.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

#include <memory>
#include <vector>

class HevKrDisplayRHN;
class KrxMatPlane;
class ON_3dmConstructionPlane;
class ON_3dPoint;
class ON_3dVector;
class ON_Plane;

// Publishes HevKrUIPlaneCreatedEvent (AddPlane) and HevKrUIPlaneSelectedEvent
// (Select with publishing asked), declared with the command events.

// The manager's state in a form that does not depend on the number of views.
struct HevKrCPlanesState {
    // Flags of the view planes in work-plane order, and of the named planes
    // by their index among the document's named planes.
    std::vector<bool> viewVisibility;
    std::vector<bool> namedVisibility;
    // The current plane: a view plane (its index among the view planes), a
    // named plane (its named index), or none.
    enum CurrentKind { none = 0, view = 1, named = 2 };
    int currentKind = none;
    int currentIndex = -1;
    bool show = true;
};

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
    // ListPlanes, then Refresh with the show switch.
    void Reload();

    // The plane of a work-plane index; false when there is no active
    // document, the index is negative or names no plane.
    bool GetPlane(int index, ON_3dmConstructionPlane& cplane) const;
    bool GetPlane(int index, ON_Plane& plane) const;
    // The same as a kernel plane (origin, X axis, Y axis).
    bool GetPlane(int index, KrxMatPlane& plane) const;
    bool GetPlaneAsKrx(int index, KrxMatPlane& plane) const { return GetPlane(index, plane); }
    // The plane of the current index; false when there is none.
    bool GetCurrentPlane(ON_Plane& plane) const;
    // The listed name; empty for an index outside the list.
    HevKrWString GetName(int index) const;

    int GetCurrentIndex() const { return m_current; }
    bool GetShowPlanes() const { return m_show; }
    int GetPlaneCount() const { return static_cast<int>(m_names.size()); }
    int GetNextPlaneNumber() const { return m_nextPlaneNumber; }
    const std::vector<bool>& GetVisibilities() const { return m_visibility; }
    HevKrDisplayRHN* GetDisplay() const { return m_display.get(); }

    // Sets the switch and refreshes with it.
    void SetShowPlanes(bool show);
    // Sets the flag of an index inside the list and answers the previous one
    // (false outside); then draws the visible planes, whatever the switch.
    bool SetVisible(int index, bool visible);
    // The list padded with true (or cut) to the current number of flags
    // becomes the flags; then draws the visible planes.
    void SetVisibilities(const std::vector<bool>& visibility);
    // A copy of the list becomes the flags; Refresh with the switch.
    void AssignVisibilities(const std::vector<bool>& visibility);

    // Sets the current index, the flags and the switch without drawing, as
    // read with a document. The planes are listed from the active document
    // first; the flags are fitted to them (missing ones false, surplus
    // dropped) and a current index outside -1 .. count - 1 becomes -1.
    void SetState(int current, const std::vector<bool>& visibility, bool show);
    // The state to keep with the document (lists the planes first), and the
    // same state applied to the active document's planes: view flags to
    // view planes and named flags to named planes by position (missing ones
    // false, surplus dropped), the current plane when it still exists.
    HevKrCPlanesState GetStoredState();
    void SetStoredState(const HevKrCPlanesState& state);

    // False for an index outside the names list; else it becomes current,
    // Refresh with the switch, and HevKrUIPlaneSelectedEvent when asked.
    bool Select(int index, bool publish);

    // Adds a named construction plane named after its normal ("X = ",
    // "Y = ", "Z = " and the origin's coordinate) or "Plane." and the next
    // free number; answers its work-plane index, or -1 (no active document,
    // a plane that is not valid).
    int AddPlane(const ON_Plane& plane);
    int AddPlane(const KrxMatPlane& plane);
    // The kernel plane (origin, X and Y axes) becomes the construction plane
    // of the active view; its grid is kept. False without an active document
    // or view, or for a plane that is not finite.
    bool SetConstructionPlane(const KrxMatPlane& plane);
    // A named plane that exists gets the kernel plane's origin and axes
    // (name and grid kept); view planes stay. Then Refresh with the switch.
    void SetPlane(int index, const KrxMatPlane& plane);
    // A named plane that exists, at an index inside the names list, gets the
    // name in the document and the list; view planes keep theirs.
    void Rename(int index, const HevKrWString& name);
    // With an active document and an index of 0 or more: a named plane is
    // removed from the document, view planes stay; the current index becomes
    // -1 and Refresh runs with the switch. The lists are rebuilt only by the
    // next ListPlanes.
    void Remove(int index);
    void RemoveCurrent() { Remove(m_current); }

    // The index of the visible plane the ray hits first (ties: the plane
    // whose normal is closer to the ray's line), or -1.
    int PickPlane(const ON_3dPoint& point, const ON_3dVector& direction) const;

    // Empties the conduit; with draw, one work-plane drawable per visible
    // plane (grey, width 1, the current one highlighted); then the current
    // plane goes to the active view and the document is redrawn.
    void Refresh(bool draw);
    void Redraw();

private:
    int ViewPlaneCount(int viewCount) const;

    int m_current = -1;
    int m_viewOffset = 1;
    std::vector<HevKrWString> m_names;
    std::vector<bool> m_visibility;
    bool m_show = true;
    int m_nextPlaneNumber = 1;
    std::unique_ptr<HevKrDisplayRHN> m_display;
};
