// Stands in for the host SDK: CRhinoView and CRhinoViewport as state.
#include "platform/host/document/rhinoSdkView.h"

#include <algorithm>
#include <cmath>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/zh_document_internal.h"

namespace {

// A function-local static is built on first use, so the query can be set or read during start-up
// whatever the initialization order. The reference lets SetShadedModeQuery replace the stored
// function.
std::function<bool(const ON_UUID&)>& ShadedQuery()
{
    static std::function<bool(const ON_UUID&)> query;
    return query;
}

unsigned int& NextViewSerial()
{
    static unsigned int next = 1;
    return next;
}

// One state serves every viewport in the process. Pauses are counted, so nested CameraHistoryPause
// objects work and recording resumes only when the last one is destroyed.
struct CameraHistoryState {
    int pauses = 0;
    bool gestureOpen = false;
    unsigned int gesture = 0;
};

CameraHistoryState& CameraHistory()
{
    static CameraHistoryState state;
    return state;
}

// Enough to step back through a session's navigation; the oldest go first.
constexpr std::size_t kCameraHistoryLength = 100;

// Copies only the screen port. If `from` has none to give, `into` keeps its own.
void PutPort(ON_Viewport& into, const ON_Viewport& from)
{
    int l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
    if (from.GetScreenPort(&l, &r, &b, &t, &n, &f)) into.SetScreenPort(l, r, b, t, n, f);
}

}  // namespace

namespace zh {

CameraHistoryPause::CameraHistoryPause() { ++CameraHistory().pauses; }
CameraHistoryPause::~CameraHistoryPause() { --CameraHistory().pauses; }

void BeginCameraGesture()
{
    CameraHistoryState& s = CameraHistory();
    s.gestureOpen = true;
    // A new number makes every viewport's m_kept_gesture out of date without visiting the
    // viewports. Each one can then keep one camera for this gesture.
    ++s.gesture;
}

void EndCameraGesture() { CameraHistory().gestureOpen = false; }

// Compares exactly, without tolerance, and leaves the screen port out, so a change of port alone
// adds no history step.
bool SameCamera(const ON_Viewport& a, const ON_Viewport& b)
{
    const auto same = [](const ON_3dVector& u, const ON_3dVector& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
    if (a.Projection() != b.Projection() || a.CameraLocation() != b.CameraLocation() ||
        !same(a.CameraDirection(), b.CameraDirection()) || !same(a.CameraUp(), b.CameraUp())) {
        return false;
    }
    double fa[6] = {0, 0, 0, 0, 0, 0}, fb[6] = {0, 0, 0, 0, 0, 0};
    a.GetFrustum(&fa[0], &fa[1], &fa[2], &fa[3], &fa[4], &fa[5]);
    b.GetFrustum(&fb[0], &fb[1], &fb[2], &fb[3], &fb[4], &fb[5]);
    for (int i = 0; i < 6; ++i) {
        if (fa[i] != fb[i]) return false;
    }
    return true;
}

}  // namespace zh

bool CRhinoViewport::SetVP(const ON_Viewport& vp, bool)
{
    if (!vp.IsValid()) return false;
    const CameraHistoryState& h = CameraHistory();
    // With gesture 5 open, the first changed camera is recorded and sets m_kept_gesture to 5.
    // Later calls in that gesture only replace m_vp, so one undo returns to the camera before the
    // drag.
    const bool continuing = h.gestureOpen && m_kept_gesture == h.gesture;
    if (h.pauses == 0 && !continuing && !zh::SameCamera(m_vp, vp)) {
        m_camera_undo.push_back(m_vp);
        if (m_camera_undo.size() > kCameraHistoryLength) m_camera_undo.erase(m_camera_undo.begin());
        m_camera_redo.clear();
        // Marked only when a camera was really kept. An unchanged or paused SetVP early in the
        // gesture leaves the step available for the first real change.
        if (h.gestureOpen) m_kept_gesture = h.gesture;
    }
    // Runs even when no history is kept, because the new viewport may still differ in its port.
    m_vp = vp;
    return true;
}

namespace {

// Takes the last camera of `from` (with the current port), the current one
// going onto `to`.
bool StepCamera(ON_Viewport& current, std::vector<ON_Viewport>& from, std::vector<ON_Viewport>& to)
{
    // Undo and redo share this code with the stacks swapped. With undo [A, B] and current C, an
    // undo leaves [A], current B and redo [C]. It assigns the camera directly, since SetVP would
    // record the step and clear the redo side.
    if (from.empty()) return false;
    ON_Viewport next = from.back();
    from.pop_back();
    PutPort(next, current);
    to.push_back(current);
    current = next;
    return true;
}

}  // namespace

bool CRhinoViewport::UndoCamera() { return StepCamera(m_vp, m_camera_undo, m_camera_redo); }

bool CRhinoViewport::RedoCamera() { return StepCamera(m_vp, m_camera_redo, m_camera_undo); }

void CRhinoViewport::ClearCameraHistory()
{
    m_camera_undo.clear();
    m_camera_redo.clear();
}

void CRhinoViewport::SetDisplayModeId(const ON_UUID& id)
{
    if (id == m_display_mode_id) return;
    CRhinoDisplayModeChanged::CParameters params;
    params.m_rhino_doc_sn = m_doc ? m_doc->RuntimeSerialNumber() : 0;
    params.m_vp_id = m_id;
    params.m_old_display_mode_id = m_display_mode_id;
    params.m_changed_display_mode_id = id;
    // Stored before the shading test below, which reads this member, and after the old id was
    // copied into params.
    m_display_mode_id = id;
    // A view turning shaded shows the visible breps' render meshes: made here, not
    // while drawing.
    if (m_doc != nullptr && DisplayModeIsShaded()) zh::CreateMissingRenderMeshes(*m_doc);
    zh::NotifyDisplayModeWatchers(params);
}

CRhinoView::CRhinoView(CRhinoDoc* doc, int screen_left, int screen_top, int width, int height)
    : m_doc(doc),
      m_serial(NextViewSerial()++),
      m_screen_left(screen_left),
      m_screen_top(screen_top),
      m_width(width > 0 ? width : 1),
      m_height(height > 0 ? height : 1)
{
    m_viewport.m_id = ON_CreateId();
    m_viewport.m_doc = doc;
    // Bottom is the height and top is 0 because client y grows downwards. The clamp to at least 1
    // above keeps the port from having zero size.
    m_viewport.m_vp.SetScreenPort(0, m_width, m_height, 0, 0, 1);
}

void CRhinoView::ScreenToClient(LPPOINT point) const
{
    if (!point) return;
    point->x -= m_screen_left;
    point->y -= m_screen_top;
}

void CRhinoView::ClientToScreen(LPPOINT point) const
{
    if (!point) return;
    point->x += m_screen_left;
    point->y += m_screen_top;
}

void CRhinoView::GetClientRect(LPRECT rect) const
{
    if (!rect) return;
    *rect = RECT{0, 0, m_width, m_height};
}

bool CRhinoViewport::DisplayModeIsShaded() const
{
    // The built-in modes are settled before the query is consulted, so an installed query can't
    // change their answer.
    if (m_display_mode_id == zh::DisplayModes::Shaded() || m_display_mode_id == zh::DisplayModes::Rendered()) {
        return true;
    }
    if (m_display_mode_id == zh::DisplayModes::Wireframe()) return false;
    const auto& query = ShadedQuery();
    return query ? query(m_display_mode_id) : false;
}

namespace zh {

void SetShadedModeQuery(std::function<bool(const ON_UUID&)> query)
{
    ShadedQuery() = std::move(query);
}

const ON_UUID& DisplayModes::Wireframe()
{
    static const ON_UUID id = ON_UuidFromString("1d1bd7e2-6c1b-4c55-9f8e-4f1b2f7d6a01");
    return id;
}

const ON_UUID& DisplayModes::Shaded()
{
    static const ON_UUID id = ON_UuidFromString("1d1bd7e2-6c1b-4c55-9f8e-4f1b2f7d6a02");
    return id;
}

const ON_UUID& DisplayModes::Rendered()
{
    static const ON_UUID id = ON_UuidFromString("1d1bd7e2-6c1b-4c55-9f8e-4f1b2f7d6a03");
    return id;
}

bool FrameBox(CRhinoView& view, const ON_BoundingBox& box)
{
    // Works on a copy, so each early return leaves the view's camera and history untouched.
    ON_Viewport vp = view.ActiveViewport().VP();
    const ON_3dPoint centre = box.Center();
    double radius = 0.5 * box.Diagonal().Length();
    // A single-point box has radius 0 and would give a zero distance or scale. The negated test
    // also catches NaN.
    if (!(radius > 0)) radius = 1.0;
    double l, r, b, t, n, f;
    if (!vp.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    ON_3dVector dir = vp.CameraDirection();
    if (!dir.Unitize()) return false;
    const double halfMin = std::min(r - l, t - b) / 2;
    if (vp.IsPerspectiveProjection()) {
        // The sphere touches the frustum sides at radius / sin(half angle), where tan(half angle)
        // = halfMin / n; the root is 1 / sin. With n = 1, halfMin = 1 and radius 10 the distance
        // is about 15.6, including the 10% margin.
        const double distance = radius * std::sqrt(1.0 + (n / halfMin) * (n / halfMin)) * 1.1;
        if (!vp.SetCameraLocation(centre - distance * dir)) return false;
        if (!vp.SetFrustum(l, r, b, t, n, std::max(f, distance + 2 * radius))) return false;
    } else {
        // Distance doesn't affect size in a parallel view, so the frustum is scaled instead:
        // radius 10 and halfMin 5 give 2.2, a half-width of 11. The distance only keeps the
        // sphere's front at or beyond the near plane.
        const double scale = 1.1 * radius / halfMin;
        const double distance = std::max(n + radius, 2 * radius);
        if (!vp.SetCameraLocation(centre - distance * dir)) return false;
        if (!vp.SetFrustum(l * scale, r * scale, b * scale, t * scale, n, std::max(f, distance + 2 * radius))) {
            return false;
        }
    }
    return view.ActiveViewport().SetVP(vp, true);
}

}  // namespace zh
