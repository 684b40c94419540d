// Stand-in only (namespace zh): the drawing side of the views. The document
// knows its views as state; a program that shows them (zorhost) installs a
// ViewBackend, which the document's redraw requests reach after they are
// recorded (zh::App::RedrawRequests). Headless nothing is installed and the
// requests are only recorded.
#pragma once

class CRhinoDoc;
class CRhinoView;

namespace zh {

class ViewBackend {
public:
    virtual ~ViewBackend();
    // The document's views should be drawn again soon (each request
    // schedules a repaint; several requests before it give one frame).
    virtual void Redraw(const CRhinoDoc& doc) = 0;
    virtual void DeferredRedraw(const CRhinoDoc& doc) = 0;
    // The display caches of the document are stale: rebuilt, then drawn.
    virtual void Regen(const CRhinoDoc& doc) = 0;
    // The largest texture edge the backend can draw, in pixels.
    virtual int MaxTextureSize() = 0;
};

// Installs the backend (null removes it); it stays the caller's.
void SetViewBackend(ViewBackend* backend);
ViewBackend* GetViewBackend();

// Places the view's client area on the screen and sizes it (a size below 1
// becomes 1); the viewport's screen port follows the new size. The frustum
// is left alone: the caller keeps it in the port's aspect.
void SetViewClientArea(CRhinoView& view, int screen_left, int screen_top, int width, int height);

}  // namespace zh
