// zorhost's view area: the four standard views of the active document
// (Perspective, Top, Front, Right) in a 2x2 grid; a view the document hides
// (MaxViewport) leaves its place to the others. Each view draws a frame
// of its document through the display conduits into a recording pipeline
// and replays the record: with OpenGL where a context of version 2.1 or
// later can be made, else with QPainter (Qt's offscreen platform has no GL
// without an X display), so a view is never black or missing.
//
// Navigation in a view: wheel zooms, right-drag orbits, Shift+right-drag
// pans, Home (or ZoomExtents) frames everything visible. A left click
// makes the view the document's active view.
//
// While a panel exists it is the document's view backend: redraw requests
// of the document schedule a repaint of the views.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>

#include "platform/host/base/opennurbs_point.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "zorhost/views/FrameBatches.h"
#include "zorhost/views/GlReplay.h"

class CRhinoView;
class QMouseEvent;
class QWheelEvent;
class QKeyEvent;

namespace zorhost {

enum class ViewRendering { automatic, opengl, raster };

// Whether an OpenGL 2.1 (or later, not ES) context can be made and made
// current here, on a platform that shows real windows (not "offscreen" or
// "minimal"); asked once per process.
bool OpenGlAvailable();

// What one view shows and how the mouse moves its camera; shared by both
// kinds of view widget.
class ViewController {
public:
    explicit ViewController(int index) : m_index(index) {}

    int Index() const { return m_index; }
    // The view of the active document at this place; null without a document.
    CRhinoView* View() const;
    // Sizes the view to the widget (its client area at screen_left,
    // screen_top; its frustum in the widget's aspect), runs one frame
    // through the conduits and sorts it into batches. The batches stay valid
    // until the next frame (their memory is reused); the frame's calls are
    // dropped once sorted.
    // With kept, the document objects are grouped into blocks and those of
    // the keys kept answers true for get no vertices (see BuildFrameBatches).
    // built takes each block as soon as it is built (see BuildFrameBatches).
    const FrameBatches& Record(int screen_left, int screen_top, int width, int height,
                               const std::function<bool(std::uint64_t)>& kept = {},
                               const std::function<void(const FrameBatches&, const ObjectBlock&)>& built = {});
    // Frees the vertices of the blocks the last frame built, once a replay
    // holds them.
    void DropBlockVertices();
    // The document objects the last frame drew, in the order drawn.
    const std::vector<const CRhinoObject*>& LastObjects() const { return m_objects; }
    // The last frame's batches, as the view painted them.
    const FrameBatches& LastBatches() const { return m_batches; }
    int Frames() const { return m_frames; }
    // The last frame's list of calls: how many it recorded, how many it was
    // made long enough for at once, and how many it could hold at the end
    // (more than reserved: it had to grow).
    struct CallList {
        size_t calls = 0;
        size_t reserved = 0;
        size_t capacity = 0;
    };
    const CallList& LastCallList() const { return m_call_list; }

    void Wheel(double degrees);
    void Press(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // True when the camera moved.
    bool Move(const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    bool ZoomExtents();

private:
    // The target follows the document: a new document starts from the
    // middle of the view's frustum.
    void Sync(CRhinoView& view);
    // The calls a full frame of the view's document is expected to make.
    size_t ExpectedCalls(const CRhinoView& view) const;

    int m_index;
    unsigned int m_doc_serial = 0;
    ON_3dPoint m_target;
    QPoint m_last;
    std::vector<const CRhinoObject*> m_objects;
    FrameBatches m_batches;
    int m_frames = 0;
    // The calls of the last frame: the next frame's list is made that long at
    // once instead of growing (and moving every call) step by step.
    size_t m_last_calls = 0;
    // Of those, the calls the document objects made: with the objects drawn
    // they give the calls an object makes, so that a frame after an import of
    // many objects is made long enough at once. A list that has to grow holds
    // its old and new arrays together for a moment, one and a half times the
    // list, and the peak jumps each time the count passes a power of two.
    size_t m_last_object_calls = 0;
    CallList m_call_list;
    // The objects' keys of the frames drawn into kept blocks: a frame leaves
    // out the calls of the objects whose drawing has not changed.
    zh::ObjectSpanMemo m_memo;
    size_t m_objects_last = 0;
};

class ViewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewPanel(QWidget* parent = nullptr, ViewRendering rendering = ViewRendering::automatic);
    ~ViewPanel() override;

    // Whether the views replay with OpenGL.
    bool UsesOpenGl() const { return m_gl; }
    // The widget of view i (0 Perspective, 1 Top, 2 Front, 3 Right).
    QWidget* ViewWidget(int i) const;
    ViewController& Controller(int i) { return m_controllers[static_cast<size_t>(i)]; }
    // The view's pixels as shown: the GL framebuffer, or the raster replay
    // painted into an image. Null image for an index out of range.
    QImage GrabView(int i);
    // The four views in their places, as one image of the panel's size.
    QImage GrabViews();
    // The largest texture edge of the GL views (8192 before one initialised,
    // and for raster views).
    int MaxTextureSize() const { return m_max_texture; }

public slots:
    void ZoomExtents();
    void RedrawViews();

protected:
    // A floating tool window that moves, shows or hides may uncover or
    // cover a view's name: the views are drawn again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GlViewWidget;
    std::array<ViewController, 4> m_controllers{ViewController(0), ViewController(1), ViewController(2),
                                                ViewController(3)};
    std::array<QWidget*, 4> m_views{};
    bool m_gl = false;
    int m_max_texture = 8192;
};

// The view area zorhost puts in its main window's centre.
QWidget* CreateViewArea(QWidget* parent);
// The pixels of a view area made by CreateViewArea (each GL view by
// grabFramebuffer), at the area's size; any other widget as it grabs itself.
QImage GrabViewArea(QWidget* area);

// The views' shared behaviour, one widget per kind.
class RasterViewWidget : public QWidget {
    Q_OBJECT
public:
    RasterViewWidget(ViewController& controller, QWidget* parent);
    // The view painted into an image of the widget's size.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ViewController& m_controller;
};

class GlViewWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    GlViewWidget(ViewController& controller, ViewPanel* panel, QWidget* parent);
    ~GlViewWidget() override;
    // Empty until the context ran; the reason when the shaders failed.
    const QString& GlError() const { return m_error; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ViewController& m_controller;
    ViewPanel* m_panel;
    std::unique_ptr<GlReplay> m_replay;  // lives in this widget's context
    bool m_ok = false;
    QString m_error;
};

// The view's name in its top-left corner, moved right past the floating
// tool windows that cover that corner (as far as the view reaches).
void PaintViewLabel(QPainter& painter, const CRhinoView* view, const QWidget& viewWidget);
// Where the view widget draws the name text.
QRect ViewLabelRect(const QWidget& viewWidget, const QString& text);

}  // namespace zorhost
