/*
 * Merges the host's view planes and the document's named planes into one indexed list and draws
 * the visible ones. ListPlanes caches the names and sizes the flags to them, while the geometry is
 * fetched from the host at each GetPlane, so list and document can differ until the next listing.
 * Operations such as Select, SetVisible and Remove end in Refresh, which rebuilds the conduit
 * through ForEachShownPlane and hands the current plane to the active view. SetState and
 * SetStoredState only set fields, so a Refresh has to follow before their effect is seen.
 */
#include "model/document/HevKrCPlanesManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/HevKrNumberText.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"

namespace {

// Calls visit(index, plane) for every listed plane that is flagged visible
// and still resolves to a plane, in index order.
template <class Visit>
void ForEachShownPlane(const HevKrCPlanesManagerImpl& manager, Visit visit) {
    // The flags are held by reference during the walk, so visit must not change the manager's
    // lists.
    const std::vector<bool>& visibility = manager.GetVisibilities();
    for (int i = 0; i < manager.GetPlaneCount(); ++i) {
        // The flag list can be shorter than the names, since AssignVisibilities stores its
        // argument unfitted; a plane without a flag counts as hidden.
        if (i >= static_cast<int>(visibility.size()) || !visibility[static_cast<size_t>(i)]) {
            continue;
        }
        ON_Plane plane;
        // A listed index may no longer name a plane, for instance after Remove, which leaves the
        // cached names alone.
        if (!manager.GetPlane(i, plane)) {
            continue;
        }
        visit(i, plane);
    }
}

// Named construction planes probed at most, and generated plane numbers.
constexpr int kMaxNamedPlanes = 1000;
constexpr int kMaxPlaneNumber = 999;

HevKrWString ToWString(const ON_wString& text) {
    return text.Length() > 0 ? HevKrWString(text.Array(), text.Length()) : HevKrWString();
}

ON_wString ToONString(const HevKrWString& text) {
    return ON_wString(text.ToStdWString());
}

// The shortest decimal text that reads back as the same number ("3", "0.5",
// "-2.25"); negative zero is written as "0".
HevKrWString FormatNumber(double value) {
    // Negative zero compares equal to 0.0, so this assignment drops its sign; otherwise the text
    // would be "-0".
    if (value == 0.0) {
        value = 0.0;
    }
    std::string text;
    // Digits are added until the text reads back exactly: 0.5 stops at one digit, -2.25 at three.
    // Seventeen significant digits are enough for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        text = HevKrFormatC("%.*g", precision, value);
        if (HevKrStrtodC(text.c_str(), nullptr) == value) {
            break;
        }
    }
    return HevKrWString(text.c_str());
}

Krx3DVector ToKrx(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }

// Covers the origin and both axes, the values the callers supply. One NaN or infinity is enough to
// refuse the plane.
bool IsFinitePlane(const ON_Plane& p) {
    const double values[] = {p.origin.x, p.origin.y, p.origin.z, p.xaxis.x, p.xaxis.y,
                             p.xaxis.z,  p.yaxis.x,  p.yaxis.y,  p.yaxis.z};
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

bool HasNamedPlane(const CRhinoDoc& doc, const ON_wString& name) {
    const CRhinoDocProperties& props = doc.Properties();
    for (int i = 0; i < props.NamedConstructionPlaneCount(); ++i) {
        const ON_3dmConstructionPlane* named = props.NamedConstructionPlane(i);
        if (named != nullptr && named->m_name == name) {
            return true;
        }
    }
    return false;
}

// Asks for the views with the same arguments as ListPlanes and GetPlane; a different count would
// shift the border between view and named indices.
int ViewCount(const CRhinoDoc& doc) {
    ON_SimpleArray<CRhinoView*> views;
    return doc.GetViewList(views, true, true);
}

}  // namespace

HevKrCPlanesManagerImpl& HevKrCPlanesManagerImpl::Instance() {
    // The static reference keeps the manager alive for the rest of the process, and the language
    // runs the initializer only once.
    static const HevKrRefPtr<HevKrCPlanesManagerImpl> instance = [] {
        HevKrRefPtr<HevKrCPlanesManagerImpl> made = HevKrMakeRef<HevKrCPlanesManagerImpl>();
        std::vector<bool> visibility;
        int viewPlanes = 0;
        made->ListPlanes(visibility, viewPlanes);
        // An empty list gives -1, which is the value for no current plane.
        made->m_current = static_cast<int>(made->m_names.size()) - 1;
        return made;
    }();
    return *instance;
}

// The conduit may be null, so each use of it in this class is guarded.
HevKrCPlanesManagerImpl::HevKrCPlanesManagerImpl() : m_display(HevKrDisplayRHN::Create()) {
    if (m_display) {
        m_display->SetDrawingMode(0);
    }
}

// Defined here because the unique_ptr member needs the complete HevKrDisplayRHN type to delete it,
// and the header only declares that type.
HevKrCPlanesManagerImpl::~HevKrCPlanesManagerImpl() = default;

int HevKrCPlanesManagerImpl::ViewPlaneCount(int viewCount) const {
    // With no views at all the difference is -1; the result is held at 0 so that named planes
    // still start at index 0.
    const int listed = viewCount - m_viewOffset;
    return listed > 0 ? listed : 0;
}

const std::vector<HevKrWString>& HevKrCPlanesManagerImpl::ListPlanes(std::vector<bool>& visibility,
                                                                      int& viewPlaneCount) {
    // Emptied before the document test, so without a document no names remain, while the flags are
    // kept and returned as they were.
    m_names.clear();
    viewPlaneCount = 0;
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        visibility = m_visibility;
        return m_names;
    }
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc->GetViewList(views, true, true);
    const int listed = n - m_viewOffset;
    // Four views with offset 1 arrive here. The fixed names fit only the reversed view order that
    // GetPlane uses for the same count, so the two tests must stay in step.
    if (listed == 3) {
        m_names.emplace_back(u"X = 0");
        m_names.emplace_back(u"Y = 0");
        m_names.emplace_back(u"Z = 0");
    } else {
        for (int i = m_viewOffset; i < n; ++i) {
            const CRhinoView* view = views[i];
            // A null view still takes a slot with an empty name, since skipping it would shift the
            // indices after it.
            m_names.push_back(view != nullptr ? ToWString(view->ActiveViewport().Name()) : HevKrWString());
        }
    }
    for (int i = 0; i < kMaxNamedPlanes; ++i) {
        const ON_3dmConstructionPlane* named = doc->Properties().NamedConstructionPlane(i);
        if (named == nullptr) {
            break;
        }
        m_names.push_back(ToWString(named->m_name));
    }
    // Flags belong to positions, not names: existing ones stay at their index when the list
    // changes, and new ones start hidden.
    m_visibility.resize(m_names.size(), false);
    // An emptied list brings the index down to -1; an index that is already -1 stays there.
    if (m_current >= static_cast<int>(m_names.size())) {
        m_current = static_cast<int>(m_names.size()) - 1;
    }
    visibility = m_visibility;
    viewPlaneCount = ViewPlaneCount(n);
    return m_names;
}

void HevKrCPlanesManagerImpl::Reload() {
    std::vector<bool> visibility;
    int viewPlanes = 0;
    ListPlanes(visibility, viewPlanes);
    Refresh(m_show);
}

bool HevKrCPlanesManagerImpl::GetPlane(int index, ON_3dmConstructionPlane& cplane) const {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || index < 0) {
        return false;
    }
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc->GetViewList(views, true, true);
    const int listed = n - m_viewOffset;
    if (index < listed) {
        // With 4 views, indices 0, 1, 2 give views 3, 2, 1. With 3 views only two are listed, and
        // indices 0, 1 give views 1, 2.
        const int viewIndex = listed == 3 ? n - (index + m_viewOffset) : index + m_viewOffset;
        const CRhinoView* view = viewIndex >= 0 && viewIndex < n ? views[viewIndex] : nullptr;
        if (view == nullptr) {
            return false;
        }
        cplane = view->ActiveViewport().ConstructionPlane();
        return true;
    }
    // Subtracts the view planes: with 4 views, index 5 is named plane 2. A negative view-plane
    // count is taken as 0, so it cannot push the named index up by one.
    const ON_3dmConstructionPlane* named =
        doc->Properties().NamedConstructionPlane(index - (listed > 0 ? listed : 0));
    if (named == nullptr) {
        return false;
    }
    cplane = *named;
    return true;
}

bool HevKrCPlanesManagerImpl::GetPlane(int index, ON_Plane& plane) const {
    ON_3dmConstructionPlane cplane;
    if (!GetPlane(index, cplane)) {
        return false;
    }
    plane = cplane.m_plane;
    return true;
}

bool HevKrCPlanesManagerImpl::GetPlane(int index, KrxMatPlane& plane) const {
    ON_Plane host;
    if (!GetPlane(index, host)) {
        return false;
    }
    // Converted into a local first, so a failed conversion leaves the caller's plane unchanged.
    KrxMatPlane read;
    if (!ONPlaneToMatPlane(host, read)) {
        return false;
    }
    plane = read;
    return true;
}

bool HevKrCPlanesManagerImpl::GetCurrentPlane(ON_Plane& plane) const {
    return m_current >= 0 && GetPlane(m_current, plane);
}

HevKrWString HevKrCPlanesManagerImpl::GetName(int index) const {
    if (index < 0 || index >= static_cast<int>(m_names.size())) {
        return HevKrWString();
    }
    return m_names[static_cast<size_t>(index)];
}

void HevKrCPlanesManagerImpl::SetShowPlanes(bool show) {
    m_show = show;
    Refresh(show);
}

bool HevKrCPlanesManagerImpl::SetVisible(int index, bool visible) {
    bool previous = false;
    if (index >= 0 && index < static_cast<int>(m_visibility.size())) {
        previous = m_visibility[static_cast<size_t>(index)];
        m_visibility[static_cast<size_t>(index)] = visible;
    }
    // Draws without touching m_show; with the switch off, the next Refresh(m_show) hides the
    // planes again.
    Refresh(true);
    return previous;
}

void HevKrCPlanesManagerImpl::SetVisibilities(const std::vector<bool>& visibility) {
    std::vector<bool> fitted = visibility;
    // Missing flags become visible here, whereas ListPlanes and the two state setters fill them
    // with false.
    fitted.resize(m_visibility.size(), true);
    m_visibility = fitted;
    Refresh(true);
}

void HevKrCPlanesManagerImpl::AssignVisibilities(const std::vector<bool>& visibility) {
    // The list is stored at whatever length it has; the next ListPlanes fits it to the names.
    m_visibility = visibility;
    Refresh(m_show);
}

void HevKrCPlanesManagerImpl::SetState(int current, const std::vector<bool>& visibility, bool show) {
    std::vector<bool> listedFlags;
    int viewPlanes = 0;
    // Called for its effect on m_names, which gives the sizes and limits below; the returned flags
    // are not used.
    ListPlanes(listedFlags, viewPlanes);
    const int count = static_cast<int>(m_names.size());
    m_visibility = visibility;
    m_visibility.resize(m_names.size(), false);
    m_current = current >= -1 && current < count ? current : -1;
    m_show = show;
}

HevKrCPlanesState HevKrCPlanesManagerImpl::GetStoredState() {
    std::vector<bool> flags;
    int viewPlanes = 0;
    ListPlanes(flags, viewPlanes);
    HevKrCPlanesState state;
    // Flags before the split belong to view planes, the rest to named ones: 5 flags with 3 view
    // planes split into 3 and 2. The limit keeps the iterators inside the list.
    const size_t split = static_cast<size_t>(viewPlanes) < flags.size() ? static_cast<size_t>(viewPlanes) : flags.size();
    state.viewVisibility.assign(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(split));
    state.namedVisibility.assign(flags.begin() + static_cast<std::ptrdiff_t>(split), flags.end());
    // With 3 view planes, current index 1 is stored as view 1 and index 4 as named 1. An index of
    // -1 matches neither branch and leaves the kind at none.
    if (m_current >= 0 && m_current < viewPlanes) {
        state.currentKind = HevKrCPlanesState::view;
        state.currentIndex = m_current;
    } else if (m_current >= viewPlanes) {
        state.currentKind = HevKrCPlanesState::named;
        state.currentIndex = m_current - viewPlanes;
    }
    state.show = m_show;
    return state;
}

void HevKrCPlanesManagerImpl::SetStoredState(const HevKrCPlanesState& state) {
    std::vector<bool> flags;
    int viewPlanes = 0;
    ListPlanes(flags, viewPlanes);
    const int count = static_cast<int>(m_names.size());
    const int namedCount = count - viewPlanes;
    // Starts all false, so planes the stored state has no flag for stay hidden.
    std::vector<bool> fitted(m_names.size(), false);
    for (int i = 0; i < viewPlanes && i < static_cast<int>(state.viewVisibility.size()); ++i) {
        fitted[static_cast<size_t>(i)] = state.viewVisibility[static_cast<size_t>(i)];
    }
    for (int i = 0; i < namedCount && i < static_cast<int>(state.namedVisibility.size()); ++i) {
        // Named flags are moved behind this document's own view planes: named flag 0 saved beside
        // 3 view planes goes to index 1 when there is only 1 now.
        fitted[static_cast<size_t>(viewPlanes + i)] = state.namedVisibility[static_cast<size_t>(i)];
    }
    m_visibility = fitted;
    // Cleared first, so a stored plane that is not found here leaves no current plane instead of
    // the previous one.
    m_current = -1;
    if (state.currentKind == HevKrCPlanesState::view && state.currentIndex >= 0 && state.currentIndex < viewPlanes) {
        m_current = state.currentIndex;
    } else if (state.currentKind == HevKrCPlanesState::named && state.currentIndex >= 0 &&
               state.currentIndex < namedCount) {
        m_current = viewPlanes + state.currentIndex;
    }
    m_show = state.show;
}

bool HevKrCPlanesManagerImpl::Select(int index, bool publish) {
    // Checked against the cached names, so the planes must have been listed before one can be
    // selected.
    if (index < 0 || index >= static_cast<int>(m_names.size())) {
        return false;
    }
    m_current = index;
    Refresh(m_show);
    // Published after Refresh, so subscribers find the index set and the plane already applied to
    // the active view.
    if (publish) {
        Publish(HevKrUIPlaneSelectedEvent(), 0);
    }
    return true;
}

int HevKrCPlanesManagerImpl::AddPlane(const ON_Plane& plane) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || !IsFinitePlane(plane)) {
        return -1;
    }
    ON_3dmConstructionPlane cplane(plane);
    // The normal is taken from the two axes and decides the kind of name: a plane at z = 2.5 whose
    // normal is the Z axis becomes "Z = 2.5".
    const Krx3DVector normal = ToKrx(ON_CrossProduct(plane.xaxis, plane.yaxis));
    HevKrWString name;
    if (normal.IsParallelTo(Krx3DVector(1.0, 0.0, 0.0))) {
        name = HevKrWString(u"X = ") + FormatNumber(plane.origin.x).GetData();
    } else if (normal.IsParallelTo(Krx3DVector(0.0, 1.0, 0.0))) {
        name = HevKrWString(u"Y = ") + FormatNumber(plane.origin.y).GetData();
    } else if (normal.IsParallelTo(Krx3DVector(0.0, 0.0, 1.0))) {
        name = HevKrWString(u"Z = ") + FormatNumber(plane.origin.z).GetData();
    } else {
        // The search starts at 1 each time, so gaps are reused: with Plane.1 and Plane.3 present,
        // the new plane is Plane.2. If every number up to the limit is taken, the counter keeps
        // its earlier value.
        for (int i = 1; i <= kMaxPlaneNumber; ++i) {
            const HevKrWString candidate = HevKrWString(u"Plane.") + IntToWString(i).GetData();
            if (!HasNamedPlane(*doc, ToONString(candidate))) {
                m_nextPlaneNumber = i;
                break;
            }
        }
        name = HevKrWString(u"Plane.") + IntToWString(m_nextPlaneNumber).GetData();
        ++m_nextPlaneNumber;
    }
    cplane.m_name = ToONString(name);
    const int hostIndex = doc->Properties().AddNamedConstructionPlane(cplane);
    // The lists are extended only after the host has accepted the plane, so a refusal leaves them
    // as they were.
    if (hostIndex < 0) {
        return -1;
    }
    // The new plane starts visible, and flag and name are added together ahead of the Refresh that
    // draws it. The current index does not move.
    m_visibility.push_back(true);
    m_names.push_back(name);
    Refresh(true);
    Publish(HevKrUIPlaneCreatedEvent(), 0);
    // The host counts named planes only, so the view planes are added: host index 2 with 4 views
    // gives 5.
    return hostIndex + ViewPlaneCount(ViewCount(*doc));
}

int HevKrCPlanesManagerImpl::AddPlane(const KrxMatPlane& plane) {
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const ON_Plane host(ON_3dPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                        ON_3dVector(x.GetX(), x.GetY(), x.GetZ()), ON_3dVector(y.GetX(), y.GetY(), y.GetZ()));
    // Goes through the other overload, so the finiteness test, naming and event are the same for
    // kernel planes.
    return AddPlane(host);
}

bool HevKrCPlanesManagerImpl::SetConstructionPlane(const KrxMatPlane& plane) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    CRhinoView* view = RhinoApp().ActiveView();
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const ON_Plane host(ON_3dPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                        ON_3dVector(x.GetX(), x.GetY(), x.GetZ()), ON_3dVector(y.GetX(), y.GetY(), y.GetZ()));
    if (doc == nullptr || view == nullptr || !IsFinitePlane(host)) {
        return false;
    }
    // Starting from the viewport's present construction plane and replacing only m_plane is what
    // preserves its other settings. The manager's lists and current index are not involved.
    ON_3dmConstructionPlane cplane = view->ActiveViewport().ConstructionPlane();
    cplane.m_plane = host;
    view->ActiveViewport().SetConstructionPlane(cplane);
    doc->DeferredRedraw();
    return true;
}

void HevKrCPlanesManagerImpl::SetPlane(int index, const KrxMatPlane& plane) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc != nullptr && index >= 0) {
        const int namedIndex = index - ViewPlaneCount(ViewCount(*doc));
        const ON_3dmConstructionPlane* named = doc->Properties().NamedConstructionPlane(namedIndex);
        if (namedIndex >= 0 && named != nullptr) {
            Krx3DPoint origin;
            Krx3DVector x, y;
            plane.GetOrigin(origin);
            plane.GetXAxis(x);
            plane.GetYAxis(y);
            // The host gives out a const pointer, so the edit is made on a copy and handed back;
            // name and other settings travel with the copy.
            ON_3dmConstructionPlane changed = *named;
            changed.m_plane = ON_Plane(ON_3dPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                                       ON_3dVector(x.GetX(), x.GetY(), x.GetZ()),
                                       ON_3dVector(y.GetX(), y.GetY(), y.GetZ()));
            doc->Properties().ModifyNamedConstructionPlane(namedIndex, changed);
        }
    }
    Refresh(m_show);
}

void HevKrCPlanesManagerImpl::Rename(int index, const HevKrWString& name) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || index < 0 || index >= static_cast<int>(m_names.size())) {
        return;
    }
    // Negative for a view plane, which ends the call below: with 4 views, index 2 gives -1 and
    // index 3 gives 0.
    const int namedIndex = index - ViewPlaneCount(ViewCount(*doc));
    if (namedIndex < 0 || doc->Properties().NamedConstructionPlane(namedIndex) == nullptr) {
        return;
    }
    // Kept in a local so that the pointer from c_str() stays valid during the host call.
    const std::u16string text = name.ToStdWString();
    // The cached name follows only when the host accepts the new one, so list and document do not
    // drift apart.
    if (doc->Properties().RenameNamedConstructionPlane(namedIndex, text.c_str())) {
        m_names[static_cast<size_t>(index)] = name;
    }
}

void HevKrCPlanesManagerImpl::Remove(int index) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || index < 0) {
        return;
    }
    const int namedIndex = index - ViewPlaneCount(ViewCount(*doc));
    if (namedIndex >= 0) {
        doc->Properties().RemoveNamedConstructionPlane(namedIndex);
    }
    // Named planes behind a removed one move down by an index, so the old number could now mean
    // another plane.
    m_current = -1;
    Refresh(m_show);
}

int HevKrCPlanesManagerImpl::PickPlane(const ON_3dPoint& point, const ON_3dVector& direction) const {
    double bestDistance = 1e59;
    double bestAngle = 1e59;
    int result = -1;
    // Works from the visibility flags alone, so planes can be picked while the drawing switch is
    // off. The return inside the lambda skips just one plane.
    ForEachShownPlane(*this, [&](int i, const ON_Plane& plane) {
        const HevKrDisplayRHN_WorkPlane drawable(plane);
        double t = 0.0;
        if (!drawable.HitTest(point, direction, t)) {
            return;
        }
        const double angle = ToKrx(ON_CrossProduct(plane.xaxis, plane.yaxis)).LineAngleTo(ToKrx(direction));
        // The angle matters only when two distances are exactly equal; if the angles match as
        // well, the lower index stays.
        if (t < bestDistance || (t == bestDistance && angle < bestAngle)) {
            result = i;
            bestDistance = t;
            bestAngle = angle;
        }
    });
    return result;
}

void HevKrCPlanesManagerImpl::Refresh(bool draw) {
    if (m_display) {
        // Clearing comes first in either case, so Refresh(false) leaves the conduit empty.
        m_display->Clear();
        if (draw) {
            ForEachShownPlane(*this, [this](int i, const ON_Plane& plane) {
                auto drawable = std::make_unique<HevKrDisplayRHN_WorkPlane>(plane);
                drawable->SetColor(200, 200, 200);
                drawable->SetLineWidth(1);
                // A current plane whose flag is off is not visited, so nothing is highlighted
                // then.
                drawable->SetHighlighted(i == m_current);
                drawable->SetDepthMode(0);
                m_display->Add(std::move(drawable));
            });
        }
    }
    ON_Plane current;
    const bool hasCurrent = GetCurrentPlane(current);
    // Runs whether or not anything is drawn: a hidden current plane still reaches the active view,
    // and null is passed when there is none.
    ApplyWorkPlaneToActiveView(hasCurrent ? &current : nullptr);
    DeferredRedrawActiveDoc();
}

// Requests a repaint only; the conduit keeps its drawables, so changed flags or planes need
// Refresh instead.
void HevKrCPlanesManagerImpl::Redraw() { DeferredRedrawActiveDoc(); }
