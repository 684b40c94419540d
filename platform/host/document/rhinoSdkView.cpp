// Stands in for the host SDK: CRhinoView and CRhinoViewport as state.
#include "platform/host/document/rhinoSdkView.h"

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/zh_document_internal.h"

namespace {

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

}  // namespace

bool CRhinoViewport::SetVP(const ON_Viewport& vp, bool)
{
    if (!vp.IsValid()) return false;
    m_vp = vp;
    return true;
}

void CRhinoViewport::SetDisplayModeId(const ON_UUID& id)
{
    if (id == m_display_mode_id) return;
    CRhinoDisplayModeChanged::CParameters params;
    params.m_rhino_doc_sn = m_doc ? m_doc->RuntimeSerialNumber() : 0;
    params.m_vp_id = m_id;
    params.m_old_display_mode_id = m_display_mode_id;
    params.m_changed_display_mode_id = id;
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

}  // namespace zh
