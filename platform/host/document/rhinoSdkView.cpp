// Stands in for the host SDK: CRhinoView and CRhinoViewport as state.
#include "platform/host/document/rhinoSdkView.h"

namespace {

unsigned int& NextViewSerial()
{
    static unsigned int next = 1;
    return next;
}

}  // namespace

bool CRhinoViewport::SetVP(const ON_Viewport& vp, bool)
{
    if (!vp.IsValid()) return false;
    m_vp = vp;
    return true;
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
    return m_display_mode_id == zh::DisplayModes::Shaded() || m_display_mode_id == zh::DisplayModes::Rendered();
}

namespace zh {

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

}  // namespace zh
