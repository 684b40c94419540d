/*
 * Shows four views of the active document in a grid and lets the mouse, the wheel and the Home key
 * move their cameras. A widget's paint asks its ViewController to Record a frame: the document's
 * view is looked up, fitted to the widget, drawn into a list of calls and turned into batches,
 * which the widget replays through OpenGL or QPainter before adding the view's name. Input goes
 * the other way: the controller changes the viewport and the widget schedules a repaint. The
 * panels alive share one backend, through which the document's redraw requests reach RedrawViews.
 */
#include "zorhost/views/ViewPanel.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_view_backend.h"
#include "zorhost/views/RasterReplay.h"
#include "zorhost/views/ViewNavigation.h"

namespace zorhost {

namespace {

// Used both by the probe in OpenGlAvailable and by GlViewWidget, so the probe tests the very
// format the widgets will ask for.
QSurfaceFormat ViewFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(2, 1);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    f.setSamples(0);
    return f;
}

// The panels alive; the first one made installs the backend, the last one
// destroyed removes it.
std::vector<ViewPanel*>& Panels()
{
    static std::vector<ViewPanel*> panels;
    return panels;
}

// The three redraw requests end the same way: each live panel schedules repaints. No frame is
// recorded inside the call, since RedrawViews goes through QWidget::update().
class PanelBackend : public zh::ViewBackend {
public:
    void Redraw(const CRhinoDoc&) override { Update(); }
    void DeferredRedraw(const CRhinoDoc&) override { Update(); }
    void Regen(const CRhinoDoc&) override { Update(); }
    int MaxTextureSize() override
    {
        int size = 8192;
        for (ViewPanel* p : Panels()) size = p->MaxTextureSize();
        return size;
    }

private:
    static void Update()
    {
        for (ViewPanel* p : Panels()) p->RedrawViews();
    }
};

PanelBackend& Backend()
{
    static PanelBackend backend;
    return backend;
}

// Every visible live object of the document with a box.
ON_BoundingBox VisibleBox(const CRhinoDoc& doc)
{
    return doc.TightBoundingBox(true);
}

const char16_t* const kViewNames[4] = {u"Perspective", u"Top", u"Front", u"Right"};

}  // namespace

// The probe runs once and its answer is kept for the process, so the first call has to come after
// the application object exists: made earlier, it settles on false.
bool OpenGlAvailable()
{
    static const bool available = [] {
        if (!QGuiApplication::instance()) return false;
        // Windows of these platforms are composed in memory: a GL view could
        // not show its framebuffer even where a context can be made.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
        QOpenGLContext context;
        context.setFormat(ViewFormat());
        if (!context.create() || context.isOpenGLES()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        const QPair<int, int> v = context.format().version();
        context.doneCurrent();
        // Creation may succeed with less than was asked for, so the version obtained is checked:
        // 2.1 and 3.0 pass, 2.0 does not.
        return v.first > 2 || (v.first == 2 && v.second >= 1);
    }();
    return available;
}

// The view's name: its baseline's start and its pixel height.
constexpr double kViewLabelX = 6.0;
constexpr double kViewLabelY = 16.0;
constexpr int kViewLabelPixels = 12;

// ---------------------------------------------------------------- controller

CRhinoView* ViewController::View() const
{
    // Looked up afresh at each use, so no pointer to a closed view is kept. Null means no active
    // document, or fewer views than m_index needs.
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) return nullptr;
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    return m_index < views.Count() ? views[m_index] : nullptr;
}

// Gives the controller a new target when its view belongs to another document than last time;
// within one document the target left by panning or framing is kept. It has to run before m_target
// is used.
void ViewController::Sync(CRhinoView& view)
{
    const CRhinoDoc* doc = view.GetDocument();
    const unsigned int serial = doc ? doc->RuntimeSerialNumber() : 0;
    if (serial != m_doc_serial) {
        m_doc_serial = serial;
        m_target = DefaultTarget(view.ActiveViewport().VP());
    }
}

// Estimates how many calls to reserve for a full record. Suppose the last one had 1000 calls, 900
// of them made by 300 objects: that is 100 others and 3 per object. With 400 objects now, 1300 are
// expected and 1300 + 81 + 16 = 1397 are reserved.
size_t ViewController::ExpectedCalls(const CRhinoView& view) const
{
    // The calls of the last frame that no object made, and for each object
    // the document holds now the calls an object made then (two, a point and
    // its object call, before any object was drawn).
    size_t objects = 0;
    if (const CRhinoDoc* doc = view.GetDocument()) {
        for (const CRhinoObject* o : doc->ObjectTable()) objects += o != nullptr && !o->IsDeleted() ? 1 : 0;
    }
    const size_t others = m_last_calls > m_last_object_calls ? m_last_calls - m_last_object_calls : 0;
    const double perObject =
        m_objects_last > 0 ? static_cast<double>(m_last_object_calls) / static_cast<double>(m_objects_last) : 2.0;
    const size_t expected = others + static_cast<size_t>(perObject * static_cast<double>(objects));
    return std::max(m_last_calls, expected) + expected / 16 + 16;
}

// Records the view's current frame into m_batches and returns that member, so the contents hold
// only until the next Record. Through kept and built the caller says which object blocks it still
// has and receives the new ones; without them every frame is recorded in full. Without a view, or
// with an empty size, the frame is empty.
const FrameBatches& ViewController::Record(int screen_left, int screen_top, int width, int height,
                                           const std::function<bool(std::uint64_t)>& kept,
                                           const std::function<void(const FrameBatches&, const ObjectBlock&)>& built)
{
    m_objects.clear();
    std::vector<zh::DrawCall> calls;
    CRhinoView* view = View();
    if (!view || width < 1 || height < 1) {
        m_batches = FrameBatches();
        return m_batches;
    }
    Sync(*view);
    zh::SetViewClientArea(*view, screen_left, screen_top, width, height);
    CRhinoViewport& viewport = view->ActiveViewport();
    ON_Viewport vp = viewport.VP();
    {
        // The port follows the widget; the user's camera history does not.
        const zh::CameraHistoryPause fitting;
        // When the fit fails, the viewport keeps the frustum it had and the frame is still
        // recorded.
        if (FitViewToPort(vp, width, height)) viewport.SetVP(vp);
    }
    // The view's texts are laid out as they are painted here, clear of the
    // view's name.
    static const bool measured = (InstallViewTextMeasure(), true);
    (void)measured;
    const ON_wString& name = viewport.Name();
    if (name.Length() > 0) {
        const QString label = QString::fromUtf16(name.Array(), name.Length());
        const zh::TextExtent e = MeasureViewText(label, QStringLiteral("Liberation Sans"), kViewLabelPixels);
        zh::SetViewReservedTextRects(*view, {zh::TextRectAt(e, kViewLabelX, kViewLabelY, false, false)});
    } else {
        zh::SetViewReservedTextRects(*view, {});
    }
    // Into kept blocks the objects whose drawing has not changed are left out
    // of the record; a frame that must build a block holding one of them is
    // recorded again in full.
    if (!kept || m_memo.size() > 2 * m_objects_last + 1024) m_memo.clear();
    bool elided = false;
    const auto record = [&] {
        CRhinoDisplayPipeline pipeline(viewport);
        elided = kept && !m_memo.empty();
        const size_t reserved = elided ? m_objects_last + 64 : ExpectedCalls(*view);
        zh::ReserveDrawCalls(pipeline, reserved);
        // The memo signs every object drawn; objects it already holds are left out.
        zh::SetPipelineObjectMemo(pipeline, kept ? &m_memo : nullptr);
        zh::DrawViewFrame(*view, pipeline);
        zh::TakeDrawCalls(pipeline, calls);
        m_call_list = CallList{calls.size(), reserved, calls.capacity()};
    };
    record();
    ++m_frames;
    CDisplayPipelineAttributes attrs;
    if (const DisplayAttrsMgrListDesc* mode = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(viewport.DisplayModeId())) {
        attrs = *mode->m_pAttrs;
    }
    std::vector<ON_PlaneEquation> planes;
    for (int i = 0; i < viewport.ClippingPlanes().Count(); ++i) {
        const ON_ClippingPlaneInfo& c = viewport.ClippingPlanes()[i];
        if (!c.m_bEnabled) continue;
        ON_PlaneEquation e = c.m_plane_equation;
        const double len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        if (!(len > 0.0)) continue;
        // Dividing by the length turns d into a true distance, from which the clipping depth can
        // be taken: (0, 0, 2, -6) with depth 1 becomes (0, 0, 1, -4), which moves the plane from z
        // = 3 to z = 4.
        e = ON_PlaneEquation(e.x / len, e.y / len, e.z / len, e.d / len - c.m_depth);
        planes.push_back(e);
    }
    if (kept) {
        if (!BuildFrameBatches(calls, attrs, viewport.VP(), planes, m_batches, kept, built, &m_memo)) {
            // With the memo empty, record() leaves nothing out, so the second build has the calls
            // of every object drawn at hand.
            m_memo.clear();
            record();
            BuildFrameBatches(calls, attrs, viewport.VP(), planes, m_batches, kept, built, &m_memo);
        }
    } else {
        BuildFrameBatches(calls, attrs, viewport.VP(), planes, m_batches);
    }
    // Only full records update the call counts: a frame with objects left out is shorter and would
    // make ExpectedCalls reserve too little for the next full one.
    if (!elided) m_last_calls = calls.size();
    // The batches hold what is drawn: the calls (every point again, in
    // doubles, with each call's state) go now rather than stay for each view
    // until its next frame.
    for (const zh::DrawCall& c : calls) {
        if (c.kind == zh::DrawCall::object) m_objects.push_back(c.object_ptr);
    }
    m_objects_last = m_objects.size();
    if (!elided) {
        m_last_object_calls = 0;
        for (const zh::DrawCall& c : calls) m_last_object_calls += c.object_ptr != nullptr ? 1 : 0;
    }
    return m_batches;
}

// Swapping with an empty vector gives the memory back, which clear() would not. This is only for a
// caller that has taken the blocks over: GlViewWidget calls it after Draw, its replay having
// adopted each block as it was built.
void ViewController::DropBlockVertices()
{
    std::vector<ColorVertex>().swap(m_batches.block_line_vertices);
    std::vector<ColorVertex>().swap(m_batches.block_point_vertices);
    std::vector<MeshVertex>().swap(m_batches.block_mesh_vertices);
}

void ViewController::Wheel(double degrees)
{
    CRhinoView* view = View();
    if (!view || degrees == 0.0) return;
    Sync(*view);
    ON_Viewport vp = view->ActiveViewport().VP();
    // One notch (15 degrees) zooms in by a sixth.
    if (ZoomView(vp, m_target, std::pow(1.0 / 1.2, degrees / 15.0))) view->ActiveViewport().SetVP(vp);
}

void ViewController::Press(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers)
{
    // Moves are measured from here, so a drag starts at the pressed pixel whichever button went
    // down.
    m_last = at;
    CRhinoView* view = View();
    if (view && button == Qt::LeftButton) {
        if (CRhinoDoc* doc = view->GetDocument()) doc->SetActiveView(view);
    }
}

// A drag with the right button orbits, or pans while Shift is held. The answer tells the widget
// whether to repaint.
bool ViewController::Move(const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPoint d = at - m_last;
    // Stored even when the camera does not move, so a later drag does not jump by the distance
    // covered in between.
    m_last = at;
    CRhinoView* view = View();
    if (!view || !(buttons & Qt::RightButton) || d.isNull()) return false;
    Sync(*view);
    ON_Viewport vp = view->ActiveViewport().VP();
    bool moved = false;
    if (modifiers & Qt::ShiftModifier) {
        moved = PanView(vp, m_target, d.x(), d.y());
    } else {
        moved = OrbitView(vp, m_target, d.x(), d.y());
    }
    if (moved) view->ActiveViewport().SetVP(vp);
    return moved;
}

bool ViewController::ZoomExtents()
{
    CRhinoView* view = View();
    if (!view || !view->GetDocument()) return false;
    // This comes first, because a change of document noticed later would replace the target found
    // here with the default one.
    Sync(*view);
    ON_Viewport vp = view->ActiveViewport().VP();
    if (!zorhost::ZoomExtents(vp, VisibleBox(*view->GetDocument()), m_target)) return false;
    return view->ActiveViewport().SetVP(vp);
}

// ---------------------------------------------------------------- widgets

namespace {

QFont ViewLabelFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kViewLabelPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString ViewLabelText(const CRhinoView* view)
{
    if (!view) return QString();
    const ON_wString& name = view->ActiveViewport().Name();
    return QString::fromUtf16(name.Array(), name.Length());
}

}  // namespace

// Gives the name's rectangle in the widget's own coordinates, with the baseline at kViewLabelY.
// Empty text gets a rectangle of no width at the usual place.
QRect ViewLabelRect(const QWidget& viewWidget, const QString& text)
{
    const QFontMetrics metrics(ViewLabelFont());
    QRect label(int(kViewLabelX), int(kViewLabelY) - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
    if (text.isEmpty()) return label;
    // Floating tool windows over the view (a workbench's side bars) would
    // cover the name: it moves right, past each one it meets, as long as
    // it stays inside the view.
    std::vector<QRect> covers;
    const QWidget* own = viewWidget.window();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == own || !w->isVisible() || w->windowType() != Qt::Tool) continue;
        covers.emplace_back(viewWidget.mapFromGlobal(w->frameGeometry().topLeft()), w->frameGeometry().size());
    }
    // A shift can bring the label under a cover already tested, so the pass repeats until none is
    // hit. It ends because the label only moves right and leaves behind each cover it has passed.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& cover : covers) {
            if (!cover.intersects(label.adjusted(-2, -2, 2, 2))) continue;
            // The new left edge is cover.right() + 6: past a cover over x 0 to 39 the name starts
            // at 45. Six pixels exceed the 2 pixel margin of the test, so the same cover is not
            // met again.
            const QRect shifted = label.translated(cover.right() + 6 - label.left(), 0);
            // Out of room: the name stays where the last shift left it, even if it is partly
            // covered there.
            if (shifted.right() >= viewWidget.width()) return label;
            label = shifted;
            moved = true;
        }
    }
    return label;
}

void PaintViewLabel(QPainter& painter, const CRhinoView* view, const QWidget& viewWidget)
{
    const QString text = ViewLabelText(view);
    if (text.isEmpty()) return;
    const QRect place = ViewLabelRect(viewWidget, text);
    painter.save();
    painter.setFont(ViewLabelFont());
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(QPointF(place.left(), kViewLabelY), text);
    painter.restore();
}

namespace {

template <typename W>
void HandleWheel(W* w, ViewController& c, QWheelEvent* e)
{
    // angleDelta counts eighths of a degree, so the 120 of a usual notch is 15 degrees.
    c.Wheel(e->angleDelta().y() / 8.0);
    w->update();
    e->accept();
}

template <typename W>
void HandleMove(W* w, ViewController& c, QMouseEvent* e)
{
    if (c.Move(e->pos(), e->buttons(), e->modifiers())) w->update();
}

template <typename W>
void HandleKey(W* w, ViewController& c, QKeyEvent* e)
{
    if (e->key() == Qt::Key_Home) {
        if (c.ZoomExtents()) w->update();
        e->accept();
        return;
    }
    e->ignore();
}

}  // namespace

RasterViewWidget::RasterViewWidget(ViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent covers the whole widget with its image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
}

// Records and paints a fresh frame into an image. Both paintEvent and ViewPanel::GrabView use it,
// so a grab does not depend on what was last on screen. Sizes are raised to at least 1 because a
// QPainter cannot open on a null image.
QImage RasterViewWidget::Render()
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    QPainter painter(&image);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const FrameBatches& frame = m_controller.Record(origin.x(), origin.y(), image.width(), image.height());
    CRhinoView* view = m_controller.View();
    if (view) {
        PaintFrameRaster(painter, frame, view->ActiveViewport().VP(), image.width(), image.height());
    } else {
        painter.fillRect(image.rect(), QColor(160, 160, 160));
    }
    PaintViewLabel(painter, view, *this);
    return image;
}

void RasterViewWidget::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void RasterViewWidget::wheelEvent(QWheelEvent* e) { HandleWheel(this, m_controller, e); }
void RasterViewWidget::mousePressEvent(QMouseEvent* e) { m_controller.Press(e->pos(), e->button(), e->modifiers()); }
void RasterViewWidget::mouseMoveEvent(QMouseEvent* e) { HandleMove(this, m_controller, e); }
void RasterViewWidget::keyPressEvent(QKeyEvent* e) { HandleKey(this, m_controller, e); }

GlViewWidget::GlViewWidget(ViewController& controller, ViewPanel* panel, QWidget* parent)
    : QOpenGLWidget(parent), m_controller(controller), m_panel(panel)
{
    setFormat(ViewFormat());
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(40, 30);
}

GlViewWidget::~GlViewWidget()
{
    // The buffers and textures belong to this widget's context.
    if (m_replay) {
        makeCurrent();
        m_replay.reset();
        doneCurrent();
    }
}

// Qt calls this with the context current, before the first paintGL. If the replay cannot start,
// m_ok is false and paintGL takes the raster path.
void GlViewWidget::initializeGL()
{
    m_replay = std::make_unique<GlReplay>();
    m_ok = m_replay->Initialize(&m_error);
    if (m_ok && m_panel) m_panel->m_max_texture = m_replay->MaxTextureSize();
}

// Records the frame, replays it, then adds texts and name with QPainter. The order matters: new
// blocks are handed to the replay during Record, so Draw has them, and the painter opens only
// after Draw so that the texts lie on top.
void GlViewWidget::paintGL()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The replay keeps the objects' blocks it drew, each uploaded as soon as
    // it is built; a context without shaders paints the whole frame with the
    // raster replay.
    GlReplay* replay = m_ok ? m_replay.get() : nullptr;
    const FrameBatches& frame =
        replay ? m_controller.Record(
                     origin.x(), origin.y(), width(), height(), [replay](std::uint64_t key) { return replay->Keeps(key); },
                     [replay](const FrameBatches& f, const ObjectBlock& b) { replay->Adopt(f, b); })
               : m_controller.Record(origin.x(), origin.y(), width(), height());
    CRhinoView* view = m_controller.View();
    const qreal ratio = devicePixelRatioF();
    // The replay works in device pixels, QPainter in logical ones: a 400 x 300 widget at ratio 1.5
    // gives Draw 600 x 450, while the text painting gets 400 x 300 and the paint device does the
    // scaling.
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    // Whatever QPainter draws goes straight into the bound framebuffer: a
    // painter opened on the widget itself is redirected while the window is
    // grabbed as a whole, and what it paints ends under the framebuffer's
    // picture.
    QOpenGLPaintDevice device(pixels);
    device.setDevicePixelRatio(ratio);
    if (!view) {
        QPainter painter(&device);
        painter.fillRect(rect(), QColor(160, 160, 160));
        return;
    }
    const ON_Viewport& vp = view->ActiveViewport().VP();
    if (!m_ok) {
        // Shaders this context cannot run: the raster replay, on this widget.
        QPainter painter(&device);
        PaintFrameRaster(painter, frame, vp, width(), height());
        PaintViewLabel(painter, view, *this);
        return;
    }
    m_replay->Draw(frame, vp, pixels.width(), pixels.height());
    m_controller.DropBlockVertices();
    QPainter painter(&device);
    PaintFrameTexts(painter, frame, vp, width(), height());
    PaintViewLabel(painter, view, *this);
}

void GlViewWidget::wheelEvent(QWheelEvent* e) { HandleWheel(this, m_controller, e); }
void GlViewWidget::mousePressEvent(QMouseEvent* e) { m_controller.Press(e->pos(), e->button(), e->modifiers()); }
void GlViewWidget::mouseMoveEvent(QMouseEvent* e) { HandleMove(this, m_controller, e); }
void GlViewWidget::keyPressEvent(QKeyEvent* e) { HandleKey(this, m_controller, e); }

// ---------------------------------------------------------------- panel

ViewPanel::ViewPanel(QWidget* parent, ViewRendering rendering) : QWidget(parent)
{
    // Automatic takes OpenGL only if the probe succeeds; an explicit opengl is not probed and
    // relies on GlViewWidget's own fallback.
    m_gl = rendering == ViewRendering::opengl || (rendering == ViewRendering::automatic && OpenGlAvailable());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        // Widget i stays bound to controller i. With i / 2 as row and i % 2 as column, Perspective
        // and Top stand in the upper row, Front and Right in the lower.
        QWidget* w = m_gl ? static_cast<QWidget*>(new GlViewWidget(m_controllers[static_cast<size_t>(i)], this, this))
                          : static_cast<QWidget*>(new RasterViewWidget(m_controllers[static_cast<size_t>(i)], this));
        w->setObjectName(QString::fromUtf16(kViewNames[i]));
        m_views[static_cast<size_t>(i)] = w;
        grid->addWidget(w, i / 2, i % 2);
    }
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Tool windows are not laid out inside the panel, so their moves are caught by filtering the
    // whole application's events.
    qApp->installEventFilter(this);
    if (Panels().empty()) {
        zh::SetViewBackend(&Backend());
        zh::SetMaxTextureSizeQuery([] { return Backend().MaxTextureSize(); });
    }
    Panels().push_back(this);
}

ViewPanel::~ViewPanel()
{
    auto& panels = Panels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
    if (panels.empty()) {
        // A backend that someone else has installed meanwhile is left in place; only this one is
        // withdrawn.
        if (zh::GetViewBackend() == &Backend()) zh::SetViewBackend(nullptr);
        zh::SetMaxTextureSizeQuery(nullptr);
    }
}

QWidget* ViewPanel::ViewWidget(int i) const
{
    return i >= 0 && i < 4 ? m_views[static_cast<size_t>(i)] : nullptr;
}

// An index out of range gives a null image. The static_cast holds because the constructor makes
// only these two kinds of widget.
QImage ViewPanel::GrabView(int i)
{
    QWidget* w = ViewWidget(i);
    if (!w) return QImage();
    if (auto* gl = qobject_cast<GlViewWidget*>(w)) return gl->grabFramebuffer();
    return static_cast<RasterViewWidget*>(w)->Render();
}

QImage ViewPanel::GrabViews()
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i) {
        // isVisibleTo ignores whether the panel itself is on screen, so a panel that has not been
        // shown can still be grabbed.
        if (!m_views[static_cast<size_t>(i)]->isVisibleTo(this)) continue;
        const QImage view = GrabView(i);
        if (!view.isNull()) {
            painter.drawImage(QRect(m_views[static_cast<size_t>(i)]->geometry().topLeft(),
                                    m_views[static_cast<size_t>(i)]->size()),
                              view);
        }
    }
    return image;
}

void ViewPanel::ZoomExtents()
{
    for (ViewController& c : m_controllers) c.ZoomExtents();
    RedrawViews();
}

// Repaints the views when a tool window moves, resizes, appears or goes, because ViewLabelRect
// places the names around such windows. Showing or hiding the views in RedrawViews does not lead
// back here, as they are child widgets and not windows. The event itself is passed on.
bool ViewPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize) &&
        watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->windowType() == Qt::Tool) RedrawViews();
    }
    return QWidget::eventFilter(watched, event);
}

void ViewPanel::RedrawViews()
{
    // A view the document hides (the others while one is maximised) gives
    // its place to those shown; should every view be hidden, all are shown.
    std::array<bool, 4> hidden{};
    bool anyShown = false;
    for (size_t i = 0; i < 4; ++i) {
        const CRhinoView* view = m_controllers[i].View();
        // A controller without a view counts as not hidden, so its widget stays and is filled with
        // plain grey.
        hidden[i] = view && view->IsHidden();
        anyShown = anyShown || !hidden[i];
    }
    std::array<bool, 2> rowShown{}, columnShown{};
    for (size_t i = 0; i < 4; ++i) {
        QWidget* w = m_views[i];
        if (!w) continue;
        const bool show = !hidden[i] || !anyShown;
        if (w->isVisibleTo(this) != show) w->setVisible(show);
        rowShown[i / 2] = rowShown[i / 2] || show;
        columnShown[i % 2] = columnShown[i % 2] || show;
        w->update();
    }
    // A row or column left without a shown view takes no room.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        for (int k = 0; k < 2; ++k) {
            // With only view 1 shown, row 0 and column 1 keep stretch 1 and the others get 0, so
            // that view takes the space of all four.
            grid->setRowStretch(k, rowShown[static_cast<size_t>(k)] ? 1 : 0);
            grid->setColumnStretch(k, columnShown[static_cast<size_t>(k)] ? 1 : 0);
        }
    }
}

QWidget* CreateViewArea(QWidget* parent)
{
    return new ViewPanel(parent);
}

// A null area gives a null image; a widget that is not a ViewPanel is grabbed by Qt's own means.
QImage GrabViewArea(QWidget* area)
{
    if (!area) return QImage();
    if (auto* panel = qobject_cast<ViewPanel*>(area)) return panel->GrabViews();
    return area->grab().toImage();
}

}  // namespace zorhost
