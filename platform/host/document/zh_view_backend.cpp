// Stand-in only: the installed view backend.
#include "platform/host/document/zh_view_backend.h"

#include "platform/host/document/rhinoSdkView.h"

namespace zh {

namespace {
// Keeps one process-wide pointer to the installed drawing backend, never owning it, and applies a
// new client area to a view and its viewport together.
ViewBackend* g_backend = nullptr;
}  // namespace

ViewBackend::~ViewBackend()
{
    // Compares first, so destroying a backend that was already replaced leaves its successor
    // installed.
    if (g_backend == this) g_backend = nullptr;
}

void SetViewBackend(ViewBackend* backend)
{
    g_backend = backend;
}

ViewBackend* GetViewBackend()
{
    return g_backend;
}

void SetViewClientArea(CRhinoView& view, int screen_left, int screen_top, int width, int height)
{
    view.m_screen_left = screen_left;
    view.m_screen_top = screen_top;
    view.m_width = width > 0 ? width : 1;
    view.m_height = height > 0 ? height : 1;
    view.m_viewport.m_vp.SetScreenPort(0, view.m_width, view.m_height, 0, 0, 1);
}

}  // namespace zh
