/*
 * Paints a recorded frame on the CPU with QPainter. Points go from world space through the clip
 * planes into homogeneous clip space, are cut there at the near side and at a smallest w, and are
 * then divided into pixels. With no depth buffer, order decides what covers what: background,
 * surfaces sorted far to near, lines and points in recorded order, and the texts last. Text
 * measuring and text painting build their fonts in one place, so a measured box fits the painted
 * text. The font and extent caches are unlocked function statics, so calls that reach them must
 * not overlap between threads.
 */
#include "zorhost/views/RasterReplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "platform/host/geometry/opennurbs_viewport.h"

namespace zorhost {

namespace {

using Vec4 = std::array<double, 4>;

class Projector {
public:
    Projector(const ON_Viewport& vp, int width, int height) : m_w(width), m_h(height)
    {
        // When this fails the matrix means nothing. Clip and Screen do not test for it, so callers
        // ask Ok() before projecting.
        m_ok = vp.GetXform(ON::world_cs, ON::clip_cs, m_x);
    }
    bool Ok() const { return m_ok; }
    Vec4 Clip(double x, double y, double z) const
    {
        Vec4 r;
        for (int i = 0; i < 4; ++i) r[i] = m_x[i][0] * x + m_x[i][1] * y + m_x[i][2] * z + m_x[i][3];
        return r;
    }
    // Inside the near side of the frustum: the half-space the clip keeps.
    static double NearValue(const Vec4& c) { return c[2] + c[3]; }
    // Divides by w, so the caller must first have rejected or cut away points with w near or below
    // zero. The y axis turns over because pixel rows count downward: at 800 x 600, a point with
    // x/w = 0.5 and y/w = 0.5 lands at (600, 150).
    QPointF Screen(const Vec4& c) const
    {
        const double w = c[3];
        return QPointF((c[0] / w + 1.0) * 0.5 * m_w, (1.0 - c[1] / w) * 0.5 * m_h);
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    ON_Xform m_x;
    int m_w, m_h;
    bool m_ok = false;
};

// The smallest w that is still divided by. At w = 0 a point lies level with the eye and has no
// pixel; with a negative w it would appear mirrored.
constexpr double kMinW = 1e-9;

// Interpolates w along with the rest, which is why cuts in clip space are made before the
// division: a straight segment stays straight there, and t is exact.
Vec4 Lerp(const Vec4& a, const Vec4& b, double t)
{
    return Vec4{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t};
}

// Cuts the segment to the part where f >= 0 (f linear along it); false when nothing is left.
template <typename P, typename F>
bool ClipSegment(P& a, P& b, F f)
{
    // Both values are taken before either end moves. The ends differ in sign wherever a cut is
    // made, so fa - fb is never zero there: fa = -1 and fb = 3 give t = -1 / -4 = 0.25, and a
    // moves a quarter of the way to b.
    const double fa = f(a), fb = f(b);
    if (fa < 0.0 && fb < 0.0) return false;
    if (fa < 0.0) a = Lerp(a, b, fa / (fa - fb));
    else if (fb < 0.0) b = Lerp(a, b, fa / (fa - fb));
    return true;
}

// Cuts a convex polygon by one half-space, walking its edges and adding a point where an edge
// crosses. A triangle with one corner outside comes back with four corners; one wholly outside, or
// an empty input, comes back empty. A corner exactly on the border counts as inside and may appear
// more than once.
template <typename F>
std::vector<Vec4> ClipPolygon(const std::vector<Vec4>& in, F f)
{
    std::vector<Vec4> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec4& a = in[i];
        const Vec4& b = in[(i + 1) % n];
        const double fa = f(a), fb = f(b);
        if (fa >= 0.0) out.push_back(a);
        if ((fa >= 0.0) != (fb >= 0.0)) out.push_back(Lerp(a, b, fa / (fa - fb)));
    }
    return out;
}

// Negated to suit the cutters, which keep f >= 0. For the plane x - 5 = 0, a point at x = 3 gives
// 2 and stays, and one at x = 7 gives -2 and goes. Takes world points with w = 1, not clip
// coordinates.
double PlaneValue(const ON_PlaneEquation& e, const Vec4& p)
{
    // Kept where the plane's value is not positive.
    return -(e.x * p[0] + e.y * p[1] + e.z * p[2] + e.d);
}

// ON_Color's alpha is transparency and QColor's is opacity, hence the reversal: 0 becomes 255,
// fully opaque.
QColor ToQColor(const ON_Color& c)
{
    return QColor(c.Red(), c.Green(), c.Blue(), 255 - c.Alpha());
}

// A vertex already holds opacity, so its alpha passes through unreversed, unlike the overload
// above.
QColor ToQColor(const ColorVertex& v)
{
    return QColor(v.r, v.g, v.b, v.a);
}

QPen LinePen(const QColor& color, const DrawRange& r, bool untransformed)
{
    QPen pen(color);
    pen.setWidthF(r.size);
    // Without a transform a one-pixel line is the same pixels drawn as a
    // cosmetic line, which the painter draws without stroking it.
    if (r.size == 1 && untransformed) pen.setCosmetic(true);
    // Flat caps keep each dash at its own length; square or round ones would reach into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::vector<int> dashes = PatternDashes(r.pattern);
    if (!dashes.empty()) {
        QVector<qreal> pattern;
        for (int d : dashes) pattern.push_back(static_cast<qreal>(d) / r.size);
        // QPen wants dash and gap in pairs, so an odd list repeats its last entry: 4, 2, 4 becomes
        // 4, 2, 4, 4.
        if (pattern.size() % 2) pattern.push_back(pattern.back());
        pen.setDashPattern(pattern);
    }
    return pen;
}

// One triangle after cutting, ready to paint: corners in pixels (possibly more than three), the
// mean z/w of those corners, greater being farther, and one flat colour.
struct Tri {
    QPolygonF polygon;
    double depth;
    QColor color;
};

void CollectTriangles(const Projector& pj, const FrameBatches& frame, const ON_Viewport& vp, std::vector<Tri>& out)
{
    ON_3dPoint cam;
    ON_3dVector cx, cy, cz;
    const bool frame_ok = vp.GetCameraFrame(cam, cx, cy, cz);
    const bool perspective = vp.IsPerspectiveProjection();
    for (const DrawRange& r : frame.ranges) {
        if (r.type != DrawRange::triangles) continue;
        // Steps by whole triangles; one or two vertices left over at the end of a range are
        // ignored.
        for (int i = r.first; i + 3 <= r.first + r.count; i += 3) {
            const MeshVertex* v = &frame.mesh_vertices[static_cast<size_t>(i)];
            std::vector<Vec4> world(3);
            for (int k = 0; k < 3; ++k) world[static_cast<size_t>(k)] = Vec4{v[k].x, v[k].y, v[k].z, 1.0};
            // The clip planes are given in world space, so they cut before projection.
            if (r.clipping) {
                for (const ON_PlaneEquation& e : frame.clip_planes) {
                    world = ClipPolygon(world, [&](const Vec4& p) { return PlaneValue(e, p); });
                }
                if (world.size() < 3) continue;
            }
            std::vector<Vec4> clip;
            for (const Vec4& p : world) clip.push_back(pj.Clip(p[0], p[1], p[2]));
            clip = ClipPolygon(clip, [](const Vec4& c) { return Projector::NearValue(c); });
            // The near cut alone does not promise a usable w, so this second cut comes before
            // Screen divides.
            clip = ClipPolygon(clip, [](const Vec4& c) { return c[3] - kMinW; });
            if (clip.size() < 3) continue;
            Tri t;
            double depth = 0.0;
            for (const Vec4& c : clip) {
                t.polygon << pj.Screen(c);
                depth += c[2] / c[3];
            }
            t.depth = depth / static_cast<double>(clip.size());
            if (!r.lit) {
                t.color = QColor(v[0].r, v[0].g, v[0].b, v[0].a);
            } else {
                // Shading uses the uncut triangle, so a clip plane moving through it does not
                // change its colour.
                const ON_3dPoint a(v[0].x, v[0].y, v[0].z), b(v[1].x, v[1].y, v[1].z), c(v[2].x, v[2].y, v[2].z);
                const ON_3dPoint centre((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0);
                ON_3dVector n(v[0].nx + v[1].nx + v[2].nx, v[0].ny + v[1].ny + v[2].ny, v[0].nz + v[1].nz + v[2].nz);
                ON_3dVector g = ON_CrossProduct(b - a, c - a);
                // Vertex normals that are missing or cancel out give way to the triangle's own
                // normal.
                if (!(n.Length() > 0.0)) n = g;
                if (n.Length() > 0.0) n = n * (1.0 / n.Length());
                // The direction toward the viewer: from the triangle's centre to the camera in
                // perspective, the same camera axis for all triangles in a parallel view.
                ON_3dVector e = frame_ok ? (perspective ? ON_3dVector(cam - centre) : cz) : ON_3dVector(0.0, 0.0, 1.0);
                if (e.Length() > 0.0) e = e * (1.0 / e.Length());
                // The winding, not the vertex normals, decides which side is seen. For the back
                // side the normal is turned to face the viewer before shading.
                const bool back = g * e < 0.0;
                if (back) n = n * -1.0;
                const CDisplayPipelineMaterial& m = frame.materials[static_cast<size_t>(r.material)];
                t.color = ToQColor(ShadeColor(frame, m, back, n, e, centre));
            }
            out.push_back(std::move(t));
        }
    }
}

}  // namespace

// On false, x and y are left as they were. True does not mean visible: neither the near side nor
// the image bounds are tested, so the pixel may lie outside the image.
bool ProjectToPixel(const ON_Viewport& viewport, int width, int height, const ON_3dPoint& world, double& x, double& y)
{
    const Projector pj(viewport, width, height);
    if (!pj.Ok()) return false;
    const Vec4 c = pj.Clip(world.x, world.y, world.z);
    if (c[3] <= kMinW) return false;
    const QPointF s = pj.Screen(c);
    x = s.x();
    y = s.y();
    return true;
}

namespace {

// Where and how large a text item is painted; false when it is not painted.
bool TextPaintPoint(const TextItem& t, const Projector& pj, QPointF& at, int& pixels)
{
    pixels = t.height;
    // Screen texts already hold pixels, so they are painted even when the viewport gives no
    // projection.
    if (t.screen) {
        at = QPointF(t.at.x, t.at.y);
    } else {
        if (!pj.Ok()) return false;
        const Vec4 c = pj.Clip(t.at.x, t.at.y, t.at.z);
        if (c[3] <= kMinW || Projector::NearValue(c) < 0.0) return false;
        at = pj.Screen(c);
        // A text with a world height takes its size from the projected distance between its anchor
        // and up_point: (100, 200) and (103, 196) give hypot(3, -4) = 5 pixels.
        if (t.world_height > 0.0) {
            const Vec4 u = pj.Clip(t.up_point.x, t.up_point.y, t.up_point.z);
            if (u[3] <= kMinW) return false;
            const QPointF up = pj.Screen(u);
            pixels = static_cast<int>(std::lround(std::hypot(up.x() - at.x(), up.y() - at.y())));
        }
    }
    // Text that shrinks to zero pixels in the distance is dropped here, which also keeps
    // setPixelSize to the positive sizes it accepts.
    return pixels >= 1 && pixels <= 4096 && !t.text.isEmpty();
}

QFont ViewFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The metrics of the view fonts used so far: a frame measures many texts in
// a few fonts.
const QFontMetricsF& ViewFontMetrics(const QString& family, int pixels)
{
    // Entries are never erased and a std::map does not move its nodes, so the returned reference
    // survives later calls.
    static std::map<std::pair<QString, int>, QFontMetricsF> kept;
    const auto key = std::make_pair(family, pixels);
    auto it = kept.find(key);
    if (it == kept.end()) it = kept.emplace(key, QFontMetricsF(ViewFont(family, pixels))).first;
    return it->second;
}

}  // namespace

// Returns a copy, since a later call may clear the cache. Ascent and descent belong to the font,
// so texts of one font and size share one height whatever their letters.
zh::TextExtent MeasureViewText(const QString& text, const QString& family, int pixels)
{
    // The views measure the same few labels frame after frame.
    static std::map<std::tuple<QString, QString, int>, zh::TextExtent> measured;
    const auto key = std::make_tuple(text, family, pixels);
    auto it = measured.find(key);
    if (it != measured.end()) return it->second;
    const QFontMetricsF& fm = ViewFontMetrics(family, pixels);
    const zh::TextExtent extent{fm.horizontalAdvance(text), fm.ascent(), fm.descent()};
    // Read-outs change as values are dragged: the cache is kept small.
    if (measured.size() > 4096) measured.clear();
    measured.emplace(key, extent);
    return extent;
}

void InstallViewTextMeasure()
{
    zh::SetTextMeasure([](const ON_wString& text, const ON_wString& font, int pixels) {
        return MeasureViewText(QString::fromUtf16(text.Array(), text.Length()), ViewFontFamily(font), pixels);
    });
}

// Goes through TextPaintPoint as the painting does, so a text that would not be painted has no
// rectangle. Bitmaps have none either, and rect is untouched on false.
bool PaintedTextRect(const TextItem& t, const ON_Viewport& viewport, int width, int height, zh::ScreenRect& rect)
{
    if (t.bitmap) return false;
    const Projector pj(viewport, width, height);
    QPointF at;
    int pixels = 0;
    if (!TextPaintPoint(t, pj, at, pixels)) return false;
    rect = zh::TextRectAt(MeasureViewText(t.text, t.family, pixels), at.x(), at.y(), t.middle, t.dot);
    return true;
}

void PaintFrameTexts(QPainter& painter, const FrameBatches& frame, const ON_Viewport& viewport, int width, int height)
{
    const Projector pj(viewport, width, height);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TextItem& t : frame.texts) {
        if (t.bitmap) {
            // Pixels as the bitmap holds them: alpha 0 is opaque there.
            const int w = t.bitmap->Width(), h = t.bitmap->Height();
            QImage image(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const ON_Color c = t.bitmap->GetPixel(x, y);
                    image.setPixel(x, y, qRgba(c.Red(), c.Green(), c.Blue(), 255 - c.Alpha()));
                }
            }
            painter.drawImage(QPointF(t.at.x, t.at.y), image);
            continue;
        }
        QPointF at;
        int pixels = 0;
        if (!TextPaintPoint(t, pj, at, pixels)) continue;
        painter.setFont(ViewFont(t.family, pixels));
        const QFontMetricsF& fm = ViewFontMetrics(t.family, pixels);
        QPointF origin = at;
        if (t.middle || t.dot) {
            // drawText takes the left end of the baseline, so centring shifts by half the width
            // and half of ascent minus descent. With ascent 12, descent 4 and y = 100, the
            // baseline is 104 and the box runs from 92 to 108.
            origin = QPointF(at.x() - fm.horizontalAdvance(t.text) / 2.0, at.y() + (fm.ascent() - fm.descent()) / 2.0);
        }
        if (t.dot) {
            const QRectF back(origin.x() - 4.0, origin.y() - fm.ascent() - 2.0, fm.horizontalAdvance(t.text) + 8.0,
                              fm.ascent() + fm.descent() + 4.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(t.dot_color));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawRoundedRect(back, 3.0, 3.0);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else if (t.backed) {
            // The text's own box, a pixel wider all round, so that the
            // layout, which keeps texts apart by their boxes, still does.
            const QRectF back(origin.x() - 1.0, origin.y() - fm.ascent() - 1.0, fm.horizontalAdvance(t.text) + 2.0,
                              fm.ascent() + fm.descent() + 2.0);
            painter.fillRect(back, ToQColor(t.dot_color));
        }
        // Set after the backing, because a dot leaves the painter with no pen and drawText would
        // then draw nothing.
        painter.setPen(ToQColor(t.color));
        painter.drawText(origin, t.text);
    }
    painter.restore();
}

void PaintFrameRaster(QPainter& painter, const FrameBatches& frame, const ON_Viewport& viewport, int width, int height)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, height), ToQColor(frame.background));
    const Projector pj(viewport, width, height);
    if (pj.Ok()) {
        // Surfaces first, far to near.
        std::vector<Tri> tris;
        CollectTriangles(pj, frame, viewport, tris);
        // Stable, so triangles of equal depth keep their recorded order and do not swap between
        // repaints.
        std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
        for (const Tri& t : tris) {
            // Width 0 is a one-pixel cosmetic outline. In the fill's colour, it lets a triangle
            // too thin to fill a pixel still leave a mark.
            painter.setPen(QPen(t.color, 0.0));
            painter.setBrush(t.color);
            painter.drawPolygon(t.polygon);
        }
        painter.setBrush(Qt::NoBrush);
        for (const DrawRange& r : frame.ranges) {
            if (r.type == DrawRange::lines) {
                QColor current;
                const bool untransformed = painter.deviceTransform().type() == QTransform::TxNone;
                // The segments of one colour go to the painter together: a
                // call per segment costs more than its pixels.
                std::vector<QLineF> run;
                // Must run before the pen changes, since drawLines paints the waiting segments
                // with whatever pen is set.
                const auto flush = [&] {
                    if (!run.empty()) painter.drawLines(run.data(), static_cast<int>(run.size()));
                    run.clear();
                };
                for (int i = r.first; i + 1 < r.first + r.count; i += 2) {
                    const ColorVertex& va = frame.line_vertices[static_cast<size_t>(i)];
                    const ColorVertex& vb = frame.line_vertices[static_cast<size_t>(i) + 1];
                    const QColor color = ToQColor(va);
                    // A segment takes the colour of its first vertex. The test for the first
                    // segment ensures that each range sets its own pen, even where the colour
                    // matches the last one.
                    if (color != current || i == r.first) {
                        flush();
                        current = color;
                        painter.setPen(LinePen(color, r, untransformed));
                    }
                    if (r.screen) {
                        run.emplace_back(QPointF(va.x, va.y), QPointF(vb.x, vb.y));
                        continue;
                    }
                    Vec4 a{va.x, va.y, va.z, 1.0}, b{vb.x, vb.y, vb.z, 1.0};
                    bool keep = true;
                    if (r.clipping) {
                        for (const ON_PlaneEquation& e : frame.clip_planes) {
                            // Each plane cuts what the one before left; once nothing is left, the
                            // remaining planes are skipped.
                            keep = keep && ClipSegment(a, b, [&](const Vec4& p) { return PlaneValue(e, p); });
                        }
                    }
                    if (!keep) continue;
                    Vec4 ca = pj.Clip(a[0], a[1], a[2]), cb = pj.Clip(b[0], b[1], b[2]);
                    if (!ClipSegment(ca, cb, [](const Vec4& c) { return Projector::NearValue(c); })) continue;
                    if (!ClipSegment(ca, cb, [](const Vec4& c) { return c[3] - kMinW; })) continue;
                    run.emplace_back(pj.Screen(ca), pj.Screen(cb));
                }
                // The last run has no colour change after it to send it out.
                flush();
            } else if (r.type == DrawRange::points) {
                painter.setPen(Qt::NoPen);
                for (int i = r.first; i < r.first + r.count; ++i) {
                    const ColorVertex& v = frame.point_vertices[static_cast<size_t>(i)];
                    if (r.clipping) {
                        bool cut = false;
                        // A point is kept or dropped whole by its centre, even if its square or
                        // disc would cross the plane.
                        for (const ON_PlaneEquation& e : frame.clip_planes) cut = cut || PlaneValue(e, Vec4{v.x, v.y, v.z, 1.0}) < 0.0;
                        if (cut) continue;
                    }
                    const Vec4 c = pj.Clip(v.x, v.y, v.z);
                    if (c[3] <= kMinW || Projector::NearValue(c) < 0.0) continue;
                    const QPointF s = pj.Screen(c);
                    const double h = r.size / 2.0;
                    painter.setBrush(ToQColor(v));
                    if (r.point_style == 0) {
                        painter.drawRect(QRectF(s.x() - h, s.y() - h, r.size, r.size));
                    } else {
                        painter.setRenderHint(QPainter::Antialiasing, true);
                        painter.drawEllipse(s, h, h);
                        painter.setRenderHint(QPainter::Antialiasing, false);
                    }
                }
                painter.setBrush(Qt::NoBrush);
            }
        }
    }
    // Restored first, so the texts start from the caller's painter state. They are called outside
    // the projection test because screen texts and bitmaps do not need it.
    painter.restore();
    PaintFrameTexts(painter, frame, viewport, width, height);
}

}  // namespace zorhost
