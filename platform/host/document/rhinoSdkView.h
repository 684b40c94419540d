// Stands in for the host SDK: CRhinoView and CRhinoViewport as state. A view
// has a client area at a fixed place on the screen, a viewport with its camera
// (ON_Viewport), construction plane, display-mode id and clipping records, a
// hidden flag and a runtime serial number (process-wide counter from 1).
// Drawing is not here.
//
// Each viewport keeps a camera history (the host's _UndoView and
// _RedoView): SetVP keeps the camera it replaces, unless that is the same
// camera, unless a zh::CameraHistoryPause lives (the port fitted to a
// resized window, views set up or read with a document), and within a
// camera gesture (a mouse button held: between zh::BeginCameraGesture and
// zh::EndCameraGesture) only the camera from before the gesture's first
// change is kept. A new change empties the redo side. A document's views
// start without history.
#pragma once

#include <functional>
#include <vector>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/document/rhinoSdkClippingPlane.h"
#include "platform/host/geometry/opennurbs_3dm_settings.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "platform/win/win_types.h"

class CRhinoDoc;
class CRhinoView;

namespace zh {
void SetViewClientArea(CRhinoView& view, int screen_left, int screen_top, int width, int height);
// The display modes the stand-in knows (fixed ids); views start in wireframe.
struct DisplayModes {
    static const ON_UUID& Wireframe();
    static const ON_UUID& Shaded();
    static const ON_UUID& Rendered();
};
// The display module answers whether a mode that is not standard shades
// surfaces; an empty function: no other mode does.
void SetShadedModeQuery(std::function<bool(const ON_UUID&)> query);
// While one lives, SetVP keeps no camera in the history.
class CameraHistoryPause {
public:
    CameraHistoryPause();
    ~CameraHistoryPause();
    CameraHistoryPause(const CameraHistoryPause&) = delete;
    CameraHistoryPause& operator=(const CameraHistoryPause&) = delete;
};
// A mouse button went down (up): the camera changes until it goes up are one
// step of the history.
void BeginCameraGesture();
void EndCameraGesture();
// Whether the two viewports show the same: projection, camera, frustum.
bool SameCamera(const ON_Viewport& a, const ON_Viewport& b);
// Keeps the camera's direction, puts the box's centre on the view axis and
// widens the frustum so the box's bounding sphere fits. False (the view as it
// was) when the viewport has no frustum or direction.
bool FrameBox(CRhinoView& view, const ON_BoundingBox& box);
}  // namespace zh

class CRhinoViewport {
public:
    CRhinoViewport() = default;

    const ON_Viewport& VP() const { return m_vp; }
    // Refused (false) for an invalid viewport. Keeps the replaced camera in
    // the history (see above).
    bool SetVP(const ON_Viewport& vp, bool bMaintainFrustum = false);

    // The camera history: back to the camera before the last change (the
    // current one goes to the redo side), forward again; false, changing
    // nothing, when that side is empty. The screen port stays the current.
    bool UndoCamera();
    bool RedoCamera();
    int CameraUndoCount() const { return static_cast<int>(m_camera_undo.size()); }
    int CameraRedoCount() const { return static_cast<int>(m_camera_redo.size()); }
    void ClearCameraHistory();

    const ON_3dmConstructionPlane& ConstructionPlane() const { return m_cplane; }
    void SetConstructionPlane(const ON_3dmConstructionPlane& cplane) { m_cplane = cplane; }

    const ON_UUID& DisplayModeId() const { return m_display_mode_id; }
    // Whether the display mode shades surfaces: the shaded and rendered modes
    // of zh::DisplayModes, and any mode the display's query
    // (zh::SetShadedModeQuery) calls shaded; false for wireframe.
    bool DisplayModeIsShaded() const;
    // Another id tells the display-mode watchers (CRhinoDisplayModeChanged)
    // once; the same id tells nobody.
    void SetDisplayModeId(const ON_UUID& id);

    const ON_wString& Name() const { return m_name; }
    void SetName(const ON_wString& name) { m_name = name; }

    // The id of the viewport itself.
    const ON_UUID& ViewportId() const { return m_id; }

    // The viewport's clipping records, in the order added (empty for a new
    // view); callers append and remove records directly.
    ON_SimpleArray<ON_ClippingPlaneInfo>& ClippingPlanes() { return m_clipping_planes; }
    const ON_SimpleArray<ON_ClippingPlaneInfo>& ClippingPlanes() const { return m_clipping_planes; }

private:
    friend class CRhinoView;
    friend void zh::SetViewClientArea(CRhinoView&, int, int, int, int);
    CRhinoDoc* m_doc = nullptr;
    ON_Viewport m_vp;
    ON_3dmConstructionPlane m_cplane;
    ON_UUID m_display_mode_id;
    ON_wString m_name;
    ON_UUID m_id;
    ON_SimpleArray<ON_ClippingPlaneInfo> m_clipping_planes;
    std::vector<ON_Viewport> m_camera_undo;
    std::vector<ON_Viewport> m_camera_redo;
    // The gesture whose first change is kept already (0: none).
    unsigned int m_kept_gesture = 0;
};

class CRhinoView {
public:
    // A view of the document whose client area's top-left corner is at
    // (screen_left, screen_top) on the screen and whose size is width x
    // height pixels; its viewport's screen port is the client area.
    CRhinoView(CRhinoDoc* doc, int screen_left, int screen_top, int width, int height);
    CRhinoView(const CRhinoView&) = delete;
    CRhinoView& operator=(const CRhinoView&) = delete;

    CRhinoDoc* GetDocument() const { return m_doc; }
    unsigned int RuntimeSerialNumber() const { return m_serial; }

    CRhinoViewport& ActiveViewport() { return m_viewport; }
    const CRhinoViewport& ActiveViewport() const { return m_viewport; }
    CRhinoViewport& MainViewport() { return m_viewport; }
    const CRhinoViewport& MainViewport() const { return m_viewport; }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // Whether the view redraws; long work with a progress window switches
    // drawing off until it ends.
    void EnableDrawing(bool enable) { m_drawing_enabled = enable; }
    bool IsDrawingEnabled() const { return m_drawing_enabled; }

    // Screen to client coordinates of this view, in place (null is ignored).
    void ScreenToClient(LPPOINT point) const;
    void ClientToScreen(LPPOINT point) const;
    // The client area: left and top 0, right and bottom the size.
    void GetClientRect(LPRECT rect) const;

private:
    friend void zh::SetViewClientArea(CRhinoView&, int, int, int, int);
    CRhinoDoc* m_doc;
    unsigned int m_serial;
    int m_screen_left;
    int m_screen_top;
    int m_width;
    int m_height;
    bool m_hidden = false;
    bool m_drawing_enabled = true;
    CRhinoViewport m_viewport;
};
