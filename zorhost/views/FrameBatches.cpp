/*
 * Turns a frame's recorded draw calls into vertex arrays, draw ranges in drawing order, text
 * items, materials and lights. Runs of calls that belong to document objects are first grouped
 * into keyed blocks, so that a caller still holding a block can have it skipped. The main loop
 * then walks the calls, carrying clipping, depth and projection state from one to the next, and
 * appends vertices through a builder that merges ranges of equal state. A finished block has its
 * ranges moved out of the frame's list, which keeps one marker range in their place. The shading
 * function at the end computes the colour which those lights and materials give at one point.
 */
#include "zorhost/views/FrameBatches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/display/zh_key_hash.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace zorhost {

namespace {

// State a call is drawn with; consecutive calls with equal state share a range.
struct Pending {
    DrawRange range;
    bool open = false;
};

// The position of the ranges and their opaque flag are not compared: callers test adjacency
// themselves, and opaque is set on a whole block before its ranges are joined. A new field that
// changes the drawing must be added here, or ranges that differ in it would merge under the first
// one's value.
bool SameState(const DrawRange& a, const DrawRange& b)
{
    return a.type == b.type && a.size == b.size && a.pattern == b.pattern && a.point_style == b.point_style &&
           a.depth_mode == b.depth_mode && a.clipping == b.clipping && a.depth_test == b.depth_test &&
           a.depth_write == b.depth_write && a.screen == b.screen && a.lit == b.lit && a.material == b.material &&
           a.texture == b.texture;
}

// Appends vertices and keeps the last range in step with them. The order is Use, then Line, Point
// or Triangle matching the type given to Use, then Close: the adding methods raise the count of
// the last range without looking at its type. The output is held by reference, and pointers into
// it are kept, so it must outlive the builder.
class Builder {
public:
    explicit Builder(FrameBatches& out) : m_out(out) {}

    // Vertices go to the blocks' arrays (on) or the frame's own (off).
    void InBlock(bool on)
    {
        // The three pointers switch together. An open range would afterwards refer to the wrong
        // array, so the main loop switches only between calls, when a block opens or closes.
        m_lines = on ? &m_out.block_line_vertices : &m_out.line_vertices;
        m_points = on ? &m_out.block_point_vertices : &m_out.point_vertices;
        m_mesh = on ? &m_out.block_mesh_vertices : &m_out.mesh_vertices;
    }
    // Opens (or continues) a range of the given state; vertices appended
    // afterwards belong to it.
    void Use(const DrawRange& state)
    {
        if (!m_out.ranges.empty()) {
            DrawRange& last = m_out.ranges.back();
            // A range goes on only if it ends where the next vertex will land: first 10 and count
            // 4 continue at array size 14. A block's marker range has a type of its own and never
            // matches, so drawing after it starts a new range.
            if (SameState(last, state) && last.first + last.count == Count(state.type)) return;
        }
        DrawRange r = state;
        r.first = Count(state.type);
        r.count = 0;
        m_out.ranges.push_back(r);
    }
    // Counts are in vertices, not primitives. Segments share no vertices: a polyline of 4 points
    // becomes 3 segments and 6 vertices.
    void Line(const ON_3dPoint& a, const ON_3dPoint& b, const ON_Color& c)
    {
        m_lines->push_back(Vertex(a, c));
        m_lines->push_back(Vertex(b, c));
        m_out.ranges.back().count += 2;
    }
    void Point(const ON_3dPoint& a, const ON_Color& c)
    {
        m_points->push_back(Vertex(a, c));
        m_out.ranges.back().count += 1;
    }
    void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c)
    {
        m_mesh->push_back(a);
        m_mesh->push_back(b);
        m_mesh->push_back(c);
        m_out.ranges.back().count += 3;
    }
    // Drops a range that received nothing.
    void Close()
    {
        // A range stays empty when every point offered to it was rejected as not finite. A
        // continued range already holds vertices and a block marker has count 1, so neither is
        // dropped here.
        if (!m_out.ranges.empty() && m_out.ranges.back().count == 0) m_out.ranges.pop_back();
    }

private:
    // Index of the next vertex in the array selected by InBlock. A range's first is therefore
    // relative to the frame's own array or to the blocks' array, depending on where it was opened.
    int Count(DrawRange::Type t) const
    {
        switch (t) {
        case DrawRange::lines: return static_cast<int>(m_lines->size());
        case DrawRange::points: return static_cast<int>(m_points->size());
        default: return static_cast<int>(m_mesh->size());
        }
    }
    static ColorVertex Vertex(const ON_3dPoint& p, const ON_Color& c)
    {
        // ON_Color's alpha is transparency while the vertex carries opacity: alpha 0 becomes 255,
        // alpha 64 becomes 191. Reorderable relies on 255 meaning opaque.
        return ColorVertex{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                           static_cast<std::uint8_t>(c.Red()), static_cast<std::uint8_t>(c.Green()),
                           static_cast<std::uint8_t>(c.Blue()), static_cast<std::uint8_t>(255 - c.Alpha())};
    }
    FrameBatches& m_out;
    std::vector<ColorVertex>* m_lines = &m_out.line_vertices;
    std::vector<ColorVertex>* m_points = &m_out.point_vertices;
    std::vector<MeshVertex>* m_mesh = &m_out.mesh_vertices;
};

// One NaN or infinite coordinate is enough to fail. The callers then leave out the primitive or
// text concerned and go on with the rest of the call.
bool Finite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The model transform of a call, asked once whether it is the identity (as
// most are), not again for every point of a frame of many thousand
// polylines.
struct Placement {
    explicit Placement(const ON_Xform& xform) : x(xform), identity(xform.IsIdentity()) {}
    ON_Xform x;
    bool identity;
};

ON_3dPoint Apply(const Placement& m, const ON_3dPoint& p)
{
    // The identity case returns the point bit for bit, with no multiplication and no rounding.
    return m.identity ? p : m.x * p;
}

// The length is passed along, so the conversion does not depend on a terminating zero.
QString ToQString(const ON_wString& s)
{
    return QString::fromUtf16(s.Array(), s.Length());
}

// Equal materials get one index, so SameState can compare indices in place of whole materials.
// Entries are only appended during a frame, which keeps earlier indices valid; the search is
// linear in the number of distinct materials.
int MaterialIndex(FrameBatches& out, const CDisplayPipelineMaterial& m)
{
    for (size_t i = 0; i < out.materials.size(); ++i) {
        if (out.materials[i] == m) return static_cast<int>(i);
    }
    out.materials.push_back(m);
    return static_cast<int>(out.materials.size()) - 1;
}

// The camera the frame is seen from: its position, its axes (z pointing
// back at the viewer) and whether the view is in perspective.
struct FrameCamera {
    // False when the viewport gives no camera frame; meshes with an environment map then fall back
    // to their own texture coordinates.
    bool ok = false;
    bool perspective = false;
    ON_3dPoint position;
    ON_3dVector x, y, z;
};

// The sphere-map coordinates of a unit normal: 0.5 + 0.5 times its x and y in
// the camera's axes, turned to the viewer first when the triangle shows its
// back (as the lighting turns it), so the side in view reflects.
ON_2dPoint SphereMapCoordinates(const FrameCamera& camera, ON_3dVector n, bool back)
{
    if (back) n = n * -1.0;
    // A normal pointing straight at the viewer gives (0.5, 0.5), one along the camera's x axis
    // gives (1, 0.5), and the same one seen from the back gives (0, 0.5).
    return ON_2dPoint(0.5 + 0.5 * (n * camera.x), 0.5 + 0.5 * (n * camera.y));
}

// Works in three passes: faces are checked and split into triangles, normals are summed and scaled
// to unit length, then vertices are written. Points are transformed first, so the normals come out
// in the same space as the positions and need no transform of their own.
void AddMesh(Builder& b, FrameBatches& out, const zh::DrawCall& call, const Placement& mx, DrawRange state,
             const FrameCamera& camera)
{
    const size_t n = call.points.size();
    std::vector<ON_3dPoint> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = Apply(mx, call.points[i]);
    // Vertex normals: the area-weighted normals of the faces around each vertex.
    std::vector<ON_3dVector> normal(n, ON_3dVector(0.0, 0.0, 0.0));
    std::vector<int> tri;
    for (size_t f = 0; f + 4 <= call.faces.size(); f += 4) {
        const int* v = &call.faces[f];
        bool ok = true;
        // All four indices are tested, also for a triangle, whose fourth repeats its third. One
        // bad index drops the face from the normals as well as from the drawing.
        for (int k = 0; k < 4; ++k) ok = ok && v[k] >= 0 && static_cast<size_t>(v[k]) < n;
        if (!ok) continue;
        tri.insert(tri.end(), {v[0], v[1], v[2]});
        // A quad 0, 1, 2, 3 is split along the diagonal from 0 to 2, into 0, 1, 2 and 0, 2, 3.
        if (v[3] != v[2]) tri.insert(tri.end(), {v[0], v[2], v[3]});
    }
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const ON_3dPoint& a = p[static_cast<size_t>(tri[t])];
        const ON_3dPoint& c1 = p[static_cast<size_t>(tri[t + 1])];
        const ON_3dPoint& c2 = p[static_cast<size_t>(tri[t + 2])];
        // The cross product is as long as twice the triangle's area. Adding it unscaled is what
        // gives larger faces more weight.
        const ON_3dVector fn = ON_CrossProduct(c1 - a, c2 - a);
        for (int k = 0; k < 3; ++k) normal[static_cast<size_t>(tri[t + static_cast<size_t>(k)])] += fn;
    }
    for (ON_3dVector& v : normal) {
        const double len = v.Length();
        // A vertex that no face uses, or whose face normals cancel out, keeps a zero normal; the
        // test avoids dividing by zero.
        if (len > 0.0) v = v * (1.0 / len);
    }
    // There must be exactly one coordinate for each point. With another count the mesh is drawn
    // without its texture, and no index can run past the coordinates.
    const bool uv = call.texture_coordinates.size() == n;
    // An environment map ignores the mesh's coordinates: each vertex samples
    // it by its normal in the view.
    const CDisplayAttributeMaterial& front = call.Material().m_FrontMaterial;
    // Matching coordinates are required here too, although their values go unused, because the
    // texture is put into the state only when they match.
    const bool environment = uv && call.texture != nullptr && front.m_bHasTexture && front.m_bEnvironmentMap &&
                             camera.ok;
    state.material = MaterialIndex(out, call.Material());
    state.texture = uv ? call.texture : nullptr;
    b.Use(state);
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        MeshVertex v[3];
        bool ok = true;
        bool back = false;
        if (environment) {
            const ON_3dPoint& a = p[static_cast<size_t>(tri[t])];
            const ON_3dVector g = ON_CrossProduct(p[static_cast<size_t>(tri[t + 1])] - a,
                                                  p[static_cast<size_t>(tri[t + 2])] - a);
            const ON_3dVector e = camera.perspective ? ON_3dVector(camera.position - a) : camera.z;
            // The side is judged once for the triangle, from its first corner, and used for all
            // three, so the corners never mix front and back reflections. In a parallel view the
            // direction to the viewer is the same everywhere, which is why the camera's z axis
            // serves.
            back = g * e < 0.0;
        }
        for (int k = 0; k < 3; ++k) {
            const size_t i = static_cast<size_t>(tri[t + static_cast<size_t>(k)]);
            ok = ok && Finite(p[i]);
            const ON_2dPoint st = environment ? SphereMapCoordinates(camera, normal[i], back)
                                  : uv        ? call.texture_coordinates[i]
                                              : ON_2dPoint(0.0, 0.0);
            v[k] = MeshVertex{static_cast<float>(p[i].x), static_cast<float>(p[i].y), static_cast<float>(p[i].z),
                              static_cast<float>(normal[i].x), static_cast<float>(normal[i].y),
                              static_cast<float>(normal[i].z),
                              static_cast<float>(st.x), static_cast<float>(st.y),
                              255, 255, 255, 255};
        }
        // One corner that is not finite drops the whole triangle, since a range of triangles must
        // keep a multiple of three vertices.
        if (ok) b.Triangle(v[0], v[1], v[2]);
    }
    b.Close();
}


using zh::KeyHash;

// These calls draw nothing but change how later ones are drawn, so the main loop follows them even
// inside a block it skips.
bool IsState(zh::DrawCall::Kind k)
{
    return k == zh::DrawCall::clipping || k == zh::DrawCall::depth_testing || k == zh::DrawCall::depth_writing;
}

// Calls whose batches depend on the model and the attributes alone: no
// texts, nothing in pixels, no texture (an environment map follows the
// camera), no pushed projection.
bool Keepable(const zh::DrawCall& c)
{
    // A kind may return true only if HashCall covers everything its vertices and ranges are made
    // from; otherwise a changed object would keep its old key and be drawn from stale vertices.
    // Kinds not listed fall to false and are built anew in each frame.
    switch (c.kind) {
    case zh::DrawCall::point:
    case zh::DrawCall::mesh_vertices:
    case zh::DrawCall::line:
    case zh::DrawCall::polyline:
    case zh::DrawCall::curve:
    case zh::DrawCall::wire_mesh:
    case zh::DrawCall::object:
    case zh::DrawCall::push_model_transform:
    case zh::DrawCall::pop_model_transform:
    case zh::DrawCall::clipping:
    case zh::DrawCall::depth_testing:
    case zh::DrawCall::depth_writing: return true;
    // The flag marks a filled polygon; only the outline is kept.
    case zh::DrawCall::polygon: return !c.flag;
    case zh::DrawCall::shaded_mesh: return c.texture == nullptr;
    default: return false;
    }
}

// Everything of a call its batches are made of, with the state in force.
void HashCall(KeyHash& k, const zh::DrawCall& c, bool clipping, bool depth_test, bool depth_write)
{
    // The kind takes the low eight bits and the flags bits 8 to 11, so a kind's value must stay
    // below 256 to keep the fields apart.
    k.Word(static_cast<std::uint64_t>(c.kind) | (clipping ? 1u << 8 : 0u) | (depth_test ? 1u << 9 : 0u) |
           (depth_write ? 1u << 10 : 0u) | (c.flag ? 1u << 11 : 0u));
    k.Bytes(c.points.data(), c.points.size() * sizeof(ON_3dPoint));
    k.Color(c.color);
    // Going through the unsigned 32-bit type stops a negative size from spreading its sign into
    // the upper half, where the style is stored: size -1 fills only the low 32 bits.
    k.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.size)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.style)) << 32);
    k.Word(static_cast<std::uint64_t>(c.pattern) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.depth_mode)) << 32);
    // Block vertices are stored already transformed, so moving an object must change its key.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) k.Double(c.model_transform[r][col]);
    if (c.kind == zh::DrawCall::shaded_mesh || c.kind == zh::DrawCall::wire_mesh) {
        k.Bytes(c.faces.data(), c.faces.size() * sizeof(int));
        zh::HashMaterial(k, c.Material().m_FrontMaterial);
        zh::HashMaterial(k, c.Material().m_BackMaterial);
    }
}

// Consecutive calls [first, end) of document objects drawn as one block.
struct PlannedBlock {
    size_t first = 0, end = 0;
    std::uint64_t key = 0;
    bool elided = false;  // an object's calls were left out of the record (see zh::ObjectSpanMemo)
};

// A block ends after an object whose own key ends in seven zero bits (so
// that deleting or adding an object changes its block alone, not every block
// after it), or at 512 objects or a million points.
constexpr std::uint64_t kBlockEndMask = 127;
// If keys are evenly spread, about one object in 128 ends a block by its key. This cap bounds a
// long run in which none does.
constexpr int kBlockObjects = 512;
constexpr size_t kBlockPoints = 1u << 20;

// The blocks of the frame's objects. An object call standing for calls left
// out takes its key and points from the memo; the memo learns the key of
// each object recorded in full. False when a left-out object cannot be
// accounted for (the frame must be recorded in full).
bool PlanBlocks(const std::vector<zh::DrawCall>& calls, bool clip_planes, zh::ObjectSpanMemo* memo,
                std::vector<PlannedBlock>& out)
{
    out.clear();
    // These start as they do in BuildFrameBatches and change at the same calls, because a key must
    // describe the state the object will really be drawn with.
    bool clipping = true, depth_test = true, depth_write = true;
    int projections = 0;
    PlannedBlock open;
    bool is_open = false;
    int objects = 0;
    size_t points = 0;
    KeyHash block;
    // Ends the open block before the given call index and does nothing if none is open. The object
    // count is hashed last, after the objects' own keys.
    const auto close = [&](size_t end) {
        if (!is_open) return;
        open.end = end;
        block.Word(static_cast<std::uint64_t>(objects));
        open.key = block.Value();
        out.push_back(open);
        is_open = false;
    };
    size_t i = 0;
    while (i < calls.size()) {
        const CRhinoObject* object = calls[i].object_ptr;
        size_t end = i + 1;
        // A span is the unbroken run of calls of one object. A call without an object forms a span
        // of its own, which is not keepable and so also ends the open block.
        if (object) {
            while (end < calls.size() && calls[end].object_ptr == object) ++end;
        }
        bool keepable = object != nullptr && projections == 0;
        // Clipping counts only when the frame has clip planes, so switching it without any planes
        // leaves the keys unchanged.
        const bool clipped = clipping && clip_planes;
        KeyHash span;
        std::uint64_t span_key = 0;
        size_t span_points = 0;
        int object_calls = 0;
        bool elided = false;
        for (size_t j = i; j < end; ++j) {
            const zh::DrawCall& c = calls[j];
            if (c.kind == zh::DrawCall::object) {
                ++object_calls;
                elided = elided || c.flag;
            }
        }
        // Calls of an object drawn apart from its object call (its
        // silhouettes, which follow the camera): drawn in the frame, neither
        // kept nor learnt.
        const bool apart = object != nullptr && object_calls == 0;
        if (apart) keepable = false;
        if (elided) {
            // The object's calls were left out: its span must be that call
            // alone, drawn as when the memo learnt it.
            const auto found = memo && object ? memo->find(object) : zh::ObjectSpanMemo::iterator();
            // The null test on the memo comes first, so the placeholder iterator used without a
            // memo is never compared or followed. A changed signature or clipping state means the
            // remembered key describes other vertices, and the object has to be recorded again.
            if (!memo || !object || end != i + 1 || !keepable || found == memo->end() ||
                found->second.signature != calls[i].signature || found->second.clipped != clipped)
                return false;
            span_key = found->second.key;
            span_points = found->second.points;
        } else {
            for (size_t j = i; j < end; ++j) {
                const zh::DrawCall& c = calls[j];
                keepable = keepable && Keepable(c);
                // Hashed before the switch below applies the call, so each call is keyed with the
                // state left by those before it. The switch runs for spans that are not keepable
                // as well, since their state changes reach later objects.
                if (keepable) HashCall(span, c, clipped, depth_test, depth_write);
                span_points += c.points.size();
                switch (c.kind) {
                case zh::DrawCall::clipping: clipping = c.flag; break;
                case zh::DrawCall::depth_testing: depth_test = c.flag; break;
                case zh::DrawCall::depth_writing: depth_write = c.flag; break;
                case zh::DrawCall::push_projection: ++projections; break;
                // A pop without a push leaves the depth at 0, so it cannot hide a later push.
                case zh::DrawCall::pop_projection: projections = std::max(0, projections - 1); break;
                default: break;
                }
            }
            span_key = span.Value();
            // An object that is drawn more than once, has no signature or cannot be kept loses its
            // entry, so an old key cannot stand in for it in a later frame.
            if (memo && object && !apart) {
                // One drawing of the object, signed and keepable: the next
                // frame may leave its calls out.
                if (keepable && object_calls == 1 && calls[i].kind == zh::DrawCall::object && calls[i].signature != 0)
                    (*memo)[object] = zh::ObjectSpan{calls[i].signature, span_key, span_points, clipped};
                else
                    memo->erase(object);
            }
        }
        points += span_points;
        // The block ends before this span, whose calls are then drawn straight into the frame,
        // between the blocks on either side.
        if (!keepable) {
            close(i);
        } else {
            if (!is_open) {
                open = PlannedBlock();
                open.first = i;
                is_open = true;
                objects = 0;
                points = 0;
                block = KeyHash();
            }
            ++objects;
            open.elided = open.elided || elided;
            block.Word(span_key);
            // The cut depends on the object's own key, not on its position. If an object is
            // removed from one block, the next still begins after the same ending object and keeps
            // its key, unless the object cap moved the cut.
            if ((span_key & kBlockEndMask) == 0 || objects >= kBlockObjects || points >= kBlockPoints) close(end);
        }
        i = end;
    }
    // A block still open here was not interrupted, so it reaches to the last call.
    close(calls.size());
    return true;
}

int TypeOrder(DrawRange::Type t)
{
    return t == DrawRange::triangles ? 0 : t == DrawRange::lines ? 1 : 2;
}

// Whether the block's ranges may be drawn type by type: every one tested and
// written into the depth buffer, opaque.
bool Reorderable(const FrameBatches& out, const ObjectBlock& b)
{
    for (const DrawRange& r : b.ranges) {
        if (!r.depth_test || !r.depth_write || r.screen) return false;
        if (r.type == DrawRange::triangles) {
            // Opacity of triangles is read from the material, on both of its sides. Unlit
            // triangles take their colour from the vertices, which are not examined here, so they
            // count as not reorderable.
            if (!r.lit || r.material < 0) return false;
            const CDisplayPipelineMaterial& m = out.materials[static_cast<size_t>(r.material)];
            if (m.m_FrontMaterial.m_transparency > 0.0 || m.m_BackMaterial.m_transparency > 0.0) return false;
            continue;
        }
        const std::vector<ColorVertex>& v =
            r.type == DrawRange::lines ? out.block_line_vertices : out.block_point_vertices;
        // The ranges are already relative to the block, so its base is added back: base 100 and
        // first 40 mean vertex 140 of the shared array.
        const int base = r.type == DrawRange::lines ? b.line_first : b.point_first;
        for (int i = base + r.first; i < base + r.first + r.count; ++i)
            if (v[static_cast<size_t>(i)].a != 255) return false;
    }
    return true;
}

// Moves the ranges of the block opened at marker out of the frame's list into
// the block, counted from its firsts; triangles first where allowed, with
// ranges of one state that meet joined.
void CloseBlock(FrameBatches& out, size_t marker,
                const std::function<void(const FrameBatches&, const ObjectBlock&)>& built)
{
    ObjectBlock& b = out.blocks[static_cast<size_t>(out.ranges[marker].first)];
    // A kept block has no ranges or vertices from this frame; only its key and its place in the
    // order matter.
    if (b.built) {
        b.line_count = static_cast<int>(out.block_line_vertices.size()) - b.line_first;
        b.point_count = static_cast<int>(out.block_point_vertices.size()) - b.point_first;
        b.mesh_count = static_cast<int>(out.block_mesh_vertices.size()) - b.mesh_first;
        b.ranges.assign(out.ranges.begin() + static_cast<std::ptrdiff_t>(marker) + 1, out.ranges.end());
        for (DrawRange& r : b.ranges) {
            // Makes the block independent of where it lay in the shared array: with line_first
            // 100, a range starting at 140 is stored as 40. Reorderable expects this to be done
            // already.
            r.first -= r.type == DrawRange::lines ? b.line_first : r.type == DrawRange::points ? b.point_first
                                                                                              : b.mesh_first;
        }
        if (Reorderable(out, b)) {
            for (DrawRange& r : b.ranges) r.opaque = true;
            // The sort must be stable, so that ranges of one type stay in the order of their
            // vertices. Otherwise neighbours would no longer meet and the joining below would miss
            // them.
            std::stable_sort(b.ranges.begin(), b.ranges.end(), [](const DrawRange& x, const DrawRange& y) {
                return TypeOrder(x.type) < TypeOrder(y.type);
            });
            // Lines at 0 to 4, a mesh, then lines of the same state at 4 to 6 become the mesh and
            // a single line range of 6 vertices.
            std::vector<DrawRange> joined;
            for (const DrawRange& r : b.ranges) {
                if (!joined.empty() && SameState(joined.back(), r) && joined.back().first + joined.back().count == r.first) {
                    joined.back().count += r.count;
                } else {
                    joined.push_back(r);
                }
            }
            b.ranges = std::move(joined);
        }
        // The callback must take what it needs before returning, because the vertices and ranges
        // are dropped straight after. The next block then starts at 0 in each array. Materials
        // stay, as their indices are shared by the whole frame.
        if (built) {
            built(out, b);
            b.built = false;
            b.ranges.clear();
            out.block_line_vertices.clear();
            out.block_point_vertices.clear();
            out.block_mesh_vertices.clear();
        }
    }
    // Only the marker remains, so the frame's list never holds ranges that point into the blocks'
    // arrays.
    out.ranges.resize(marker + 1);
}

}  // namespace

// An empty name gets the same family as Arial in either case of letters; other names are returned
// unchanged.
QString ViewFontFamily(const ON_wString& font)
{
    const QString f = ToQString(font);
    // Arial's metric twin is what the machines have.
    if (f.isEmpty() || f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    return f;
}

// Run lengths of a 32-bit line pattern read from the lowest bit up, alternately drawn and blank,
// starting with a drawn run and adding up to 32. For example 0xF000000F starts at bit 28 and gives
// 8, 24: the two groups of four join across the wrap.
std::vector<int> PatternDashes(unsigned int pattern)
{
    std::vector<int> out;
    // Solid and blank patterns have no edge between a clear and a set bit, so the search below
    // would never end. Both return an empty list, and the caller has to tell them apart.
    if (pattern == 0xFFFFFFFFu || pattern == 0u) return out;
    // Rotate so that the pattern starts with the first set bit after a clear one.
    int start = 0;
    while (!((pattern >> start) & 1u) || ((pattern >> ((start + 31) % 32)) & 1u)) start = (start + 1) % 32;
    bool on = true;
    int run = 0;
    for (int i = 0; i < 32; ++i) {
        const bool bit = (pattern >> ((start + i) % 32)) & 1u;
        if (bit == on) {
            ++run;
        } else {
            out.push_back(run);
            on = bit;
            run = 1;
        }
    }
    out.push_back(run);
    return out;
}

FrameBatches BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                               const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes)
{
    FrameBatches out;
    BuildFrameBatches(calls, attrs, viewport, clip_planes, out);
    return out;
}

// Without a kept callback no blocks are planned, so the call below cannot return false and its
// result can be dropped. Passing the same output again lets its vectors reuse their memory.
void BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                       const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes,
                       FrameBatches& out)
{
    BuildFrameBatches(calls, attrs, viewport, clip_planes, out, nullptr);
}

// The kept callback says whether the caller still holds the block with that key; built receives
// each new block as it closes. A false result asks for a frame recorded in full: the output is
// then untouched, though the memo may already have changed and kept may have been asked about some
// blocks.
bool BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                       const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes,
                       FrameBatches& out, const std::function<bool(std::uint64_t)>& kept,
                       const std::function<void(const FrameBatches&, const ObjectBlock&)>& built,
                       zh::ObjectSpanMemo* memo)
{
    std::vector<PlannedBlock> planned;
    if (kept && !PlanBlocks(calls, !clip_planes.empty(), memo, planned)) return false;
    std::vector<bool> skipped(planned.size(), false);
    for (size_t k = 0; k < planned.size(); ++k) {
        skipped[k] = kept(planned[k].key);
        // A block to build needs every call of its objects.
        if (!skipped[k] && planned[k].elided) return false;
    }
    // Clearing starts only after the last early return, so a refused frame leaves the previous
    // batches intact.
    out.blocks.clear();
    out.block_line_vertices.clear();
    out.block_point_vertices.clear();
    out.block_mesh_vertices.clear();
    out.line_vertices.clear();
    out.point_vertices.clear();
    out.mesh_vertices.clear();
    out.ranges.clear();
    out.texts.clear();
    out.materials.clear();
    out.lights.clear();
    out.background = attrs.m_SolidColor;
    out.ambient = attrs.m_AmbientColor;
    out.lighting = attrs.m_nLightingScheme != CDisplayPipelineAttributes::lighting_none;
    out.clip_planes = clip_planes;
    ON_3dPoint cam;
    ON_3dVector cx, cy, cz;
    const bool frame = viewport.GetCameraFrame(cam, cx, cy, cz);
    FrameCamera camera;
    camera.ok = frame;
    camera.perspective = viewport.IsPerspectiveProjection();
    camera.position = cam;
    camera.x = cx;
    camera.y = cy;
    camera.z = cz;
    // The limit of 8 counts lights actually stored: disabled lights, ambient lights and lights
    // without a direction use up no place.
    for (int i = 0; i < attrs.LightCount() && out.lights.size() < 8; ++i) {
        const ON_Light& l = attrs.Light(i);
        if (!l.IsEnabled()) continue;
        FrameLight f;
        f.diffuse = l.Diffuse();
        f.specular = l.Specular();
        ON_3dVector d = l.Direction();
        ON_3dPoint at = l.Location();
        const int style = l.Style();
        const bool camera = style == ON_Light::camera_directional_light || style == ON_Light::camera_point_light ||
                            style == ON_Light::camera_spot_light;
        if (camera && frame) {
            // Camera lights are given in the camera frame (z pointing back).
            d = cx * d.x + cy * d.y + cz * d.z;
            at = cam + cx * at.x + cy * at.y + cz * at.z;
        }
        if (style == ON_Light::ambient_light) {
            // Ambient lights join the frame's ambient colour and are not listed. Each channel is
            // capped, so 200 plus 100 gives 255.
            out.ambient = ON_Color(std::min(255, out.ambient.Red() + l.Ambient().Red()),
                                   std::min(255, out.ambient.Green() + l.Ambient().Green()),
                                   std::min(255, out.ambient.Blue() + l.Ambient().Blue()));
            continue;
        }
        const bool point = style == ON_Light::camera_point_light || style == ON_Light::camera_spot_light ||
                           style == ON_Light::world_point_light || style == ON_Light::world_spot_light;
        if (point) {
            // The w of 1 marks a position and 0 a direction, which ShadeColor tells apart. Spot
            // lights are stored as point lights, without their cone.
            f.x = at.x, f.y = at.y, f.z = at.z, f.w = 1.0;
        } else {
            // A camera light's direction (0, 0, 1) in the camera frame points
            // back at the camera: the light travels the other way.
            const double len = d.Length();
            if (!(len > 0.0)) continue;
            // The stored direction is the way the light travels. A camera light given as (0, 0, 1)
            // becomes the camera's z axis above and is negated here; ShadeColor negates it again
            // and gets the direction toward the viewer. The check before it also turns away a NaN
            // length.
            const double s = camera ? -1.0 / len : 1.0 / len;
            f.x = d.x * s, f.y = d.y * s, f.z = d.z * s, f.w = 0.0;
        }
        out.lights.push_back(f);
    }

    // One allocation per array: large frames would otherwise copy their
    // vertices again at each growth.
    // The blocks built in this frame have arrays of their own (index 1).
    size_t segment_vertices[2] = {0, 0}, point_vertices[2] = {0, 0};
    size_t in_plan = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        while (in_plan < planned.size() && planned[in_plan].end <= i) ++in_plan;
        const bool planned_here = in_plan < planned.size() && planned[in_plan].first <= i;
        // Skipped blocks add no vertices and so are not counted. Outlined polygons and wire meshes
        // are not counted either; their vertices simply make the arrays grow.
        if (planned_here && skipped[in_plan]) continue;
        const zh::DrawCall& call = calls[i];
        const int to = planned_here ? 1 : 0;
        switch (call.kind) {
        case zh::DrawCall::line:
        case zh::DrawCall::polyline:
        case zh::DrawCall::curve:
        case zh::DrawCall::line_2d:
            // The empty case is separate because size minus one would wrap around on an unsigned
            // zero. Five points give 4 segments, so 8 vertices.
            segment_vertices[to] += call.points.empty() ? 0 : 2 * (call.points.size() - 1);
            break;
        case zh::DrawCall::point:
        case zh::DrawCall::mesh_vertices: point_vertices[to] += call.points.size(); break;
        default: break;
        }
    }
    out.line_vertices.reserve(segment_vertices[0]);
    out.point_vertices.reserve(point_vertices[0]);
    // With a built callback the block arrays are emptied after each block, so room for all the
    // blocks together would be wasted.
    if (!built) {
        out.block_line_vertices.reserve(segment_vertices[1]);
        out.block_point_vertices.reserve(point_vertices[1]);
    }

    Builder b(out);
    bool clipping = true;
    bool depth_test = true;
    bool depth_write = true;
    // A pushed projection (a parallel copy of a perspective view, say) takes
    // world points to clip space in place of the view's own. The renderers
    // know one projection per frame, so what is drawn under a pushed one is
    // carried back through the view's inverse: the view then takes it to the
    // clip point the pushed projection gives.
    ON_Xform clip_to_view = ON_Xform::IdentityTransformation;
    // The product of the view's transform must have an inverse for pushed projections to be used.
    // If not, pushes are ignored and the calls are placed by their model transform alone.
    const bool invertible = viewport.GetXform(ON::world_cs, ON::clip_cs, clip_to_view) && clip_to_view.Invert();
    // Each pushed projection, carried back through the view's inverse.
    std::vector<ON_Xform> projections;
    size_t next_block = 0;
    size_t marker = 0;  // the block range of the open block
    bool in_block = false, in_kept = false;
    // The order matters: the block is closed while its ranges are still the last in the list, then
    // the builder returns to the frame's arrays before the next call is drawn.
    const auto close = [&] {
        if (!in_block) return;
        CloseBlock(out, marker, built);
        b.InBlock(false);
        in_block = in_kept = false;
        ++next_block;
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const zh::DrawCall& call = calls[i];
        // Closing comes before opening, because one block may start at the very call where the
        // previous one ended.
        if (in_block && i == planned[next_block].end) close();
        if (!in_block && next_block < planned.size() && i == planned[next_block].first) {
            ObjectBlock blk;
            blk.key = planned[next_block].key;
            // Kept blocks get an entry and a marker too, so that the frame still says where among
            // its other ranges they are to be drawn.
            blk.built = !skipped[next_block];
            blk.line_first = static_cast<int>(out.block_line_vertices.size());
            blk.point_first = static_cast<int>(out.block_point_vertices.size());
            blk.mesh_first = static_cast<int>(out.block_mesh_vertices.size());
            out.blocks.push_back(std::move(blk));
            DrawRange r;
            r.type = DrawRange::block;
            r.first = static_cast<int>(out.blocks.size()) - 1;
            r.count = 1;
            out.ranges.push_back(r);
            marker = out.ranges.size() - 1;
            in_block = true;
            in_kept = skipped[next_block];
            b.InBlock(true);
        }
        // State calls inside a kept block must still take effect, or what follows it would be
        // drawn with the wrong clipping or depth settings.
        if (in_kept && !IsState(call.kind)) continue;
        DrawRange state;
        state.depth_mode = call.depth_mode;
        state.clipping = clipping && !clip_planes.empty();
        state.depth_test = depth_test;
        state.depth_write = depth_write;
        const ON_Xform& model = call.model_transform;
        // The model transform is applied first, then the pushed projection. Only the latest push
        // counts; nested ones replace each other and are not multiplied together.
        const Placement mx(projections.empty() ? model : projections.back() * model);
        switch (call.kind) {
        case zh::DrawCall::push_projection:
            if (invertible) projections.push_back(clip_to_view * call.xform);
            break;
        case zh::DrawCall::pop_projection:
            // The check also covers pops whose push was ignored because the view has no inverse.
            if (!projections.empty()) projections.pop_back();
            break;
        case zh::DrawCall::clipping: clipping = call.flag; break;
        case zh::DrawCall::depth_testing: depth_test = call.flag; break;
        case zh::DrawCall::depth_writing: depth_write = call.flag; break;
        case zh::DrawCall::point:
        case zh::DrawCall::mesh_vertices: {
            state.type = DrawRange::points;
            // A size of zero or less stands for the default of 3 pixels.
            state.size = std::max(1, call.size > 0 ? call.size : 3);
            state.point_style = call.style == 0 ? 0 : 1;
            b.Use(state);
            for (const ON_3dPoint& p : call.points) {
                const ON_3dPoint q = Apply(mx, p);
                if (Finite(q)) b.Point(q, call.color);
            }
            b.Close();
            break;
        }
        case zh::DrawCall::line:
        case zh::DrawCall::polyline:
        case zh::DrawCall::curve:
        case zh::DrawCall::line_2d: {
            if (call.pattern == 0u) break;  // nothing set: nothing drawn
            state.type = DrawRange::lines;
            state.size = std::max(1, call.size);
            state.pattern = call.pattern;
            state.screen = call.kind == zh::DrawCall::line_2d;
            // Pixel coordinates skip the transform, and clip planes, which lie in the world, have
            // no meaning for them.
            if (state.screen) state.clipping = false;
            b.Use(state);
            // The finite test is made for each segment, so one bad point removes the two segments
            // that touch it and leaves the rest of the polyline.
            for (size_t i = 1; i < call.points.size(); ++i) {
                const ON_3dPoint a = state.screen ? call.points[i - 1] : Apply(mx, call.points[i - 1]);
                const ON_3dPoint c = state.screen ? call.points[i] : Apply(mx, call.points[i]);
                if (Finite(a) && Finite(c)) b.Line(a, c, call.color);
            }
            b.Close();
            break;
        }
        case zh::DrawCall::polygon: {
            if (call.points.size() < 2) break;
            if (!call.flag) {
                state.type = DrawRange::lines;
                b.Use(state);
                for (size_t i = 0; i < call.points.size(); ++i) {
                    const ON_3dPoint a = Apply(mx, call.points[i]);
                    // The remainder leads the last point back to the first, closing the outline: 4
                    // points give 4 segments.
                    const ON_3dPoint c = Apply(mx, call.points[(i + 1) % call.points.size()]);
                    if (Finite(a) && Finite(c)) b.Line(a, c, call.color);
                }
                b.Close();
                break;
            }
            state.type = DrawRange::triangles;
            state.lit = false;
            b.Use(state);
            const auto mv = [&](const ON_3dPoint& p) {
                const ON_3dPoint q = Apply(mx, p);
                return MeshVertex{static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                                  0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                  static_cast<std::uint8_t>(call.color.Red()),
                                  static_cast<std::uint8_t>(call.color.Green()),
                                  static_cast<std::uint8_t>(call.color.Blue()),
                                  static_cast<std::uint8_t>(255 - call.color.Alpha())};
            };
            // Fills as a fan around the first point: 5 points give the triangles 0, 1, 2, then 0,
            // 2, 3, then 0, 3, 4. Two points give none, and Close drops the empty range.
            for (size_t i = 2; i < call.points.size(); ++i) {
                if (Finite(call.points[0]) && Finite(call.points[i - 1]) && Finite(call.points[i])) {
                    b.Triangle(mv(call.points[0]), mv(call.points[i - 1]), mv(call.points[i]));
                }
            }
            b.Close();
            break;
        }
        case zh::DrawCall::wire_mesh: {
            state.type = DrawRange::lines;
            b.Use(state);
            const size_t n = call.points.size();
            for (size_t f = 0; f + 4 <= call.faces.size(); f += 4) {
                const int* v = &call.faces[f];
                // A repeated last index marks a triangle, whose edge from the third corner to
                // itself would have no length. Edges shared by two faces are drawn once for each
                // face.
                const int corners = v[3] == v[2] ? 3 : 4;
                for (int k = 0; k < corners; ++k) {
                    const int i0 = v[k], i1 = v[(k + 1) % corners];
                    // Only the edge with the bad index is left out, whereas AddMesh drops the
                    // whole face.
                    if (i0 < 0 || i1 < 0 || static_cast<size_t>(i0) >= n || static_cast<size_t>(i1) >= n) continue;
                    const ON_3dPoint a = Apply(mx, call.points[static_cast<size_t>(i0)]);
                    const ON_3dPoint c = Apply(mx, call.points[static_cast<size_t>(i1)]);
                    if (Finite(a) && Finite(c)) b.Line(a, c, call.color);
                }
            }
            b.Close();
            break;
        }
        case zh::DrawCall::shaded_mesh:
            state.type = DrawRange::triangles;
            state.lit = true;
            AddMesh(b, out, call, mx, state, camera);
            break;
        case zh::DrawCall::string:
        case zh::DrawCall::string_2d:
        case zh::DrawCall::dot:
        case zh::DrawCall::dot_2d:
        case zh::DrawCall::text_content: {
            // Text content is placed by its own transform and needs no point; the other kinds are
            // anchored at their first point.
            if (call.points.empty() && call.kind != zh::DrawCall::text_content) break;
            TextItem t;
            t.text = ToQString(call.text);
            t.family = ViewFontFamily(call.font);
            t.color = call.color;
            t.height = call.size > 0 ? call.size : 12;
            t.middle = call.flag;
            t.screen = call.kind == zh::DrawCall::string_2d || call.kind == zh::DrawCall::dot_2d;
            if (call.kind == zh::DrawCall::text_content) {
                const ON_Xform x = mx.x * call.xform;
                t.at = x * ON_3dPoint(0.0, 0.0, 0.0);
                t.up_point = x * ON_3dPoint(0.0, 1.0, 0.0);
                // The distance between the images of (0, 0) and (0, 1) is the scale of the text's
                // y axis: a transform that enlarges three times gives 3.
                t.world_height = (t.up_point - t.at).Length();
                t.family = QStringLiteral("Liberation Sans");
            } else {
                t.at = t.screen ? call.points[0] : Apply(mx, call.points[0]);
            }
            if (call.kind == zh::DrawCall::string_2d && call.backed) {
                t.backed = true;
                t.dot_color = call.second_color;
            }
            if (call.kind == zh::DrawCall::dot || call.kind == zh::DrawCall::dot_2d) {
                t.dot = true;
                t.middle = true;
                // A dot's main colour fills its background and the second colour is used for the
                // letters, so the colour set above is replaced.
                t.dot_color = call.color;
                t.color = call.second_color;
            }
            if (Finite(t.at)) out.texts.push_back(t);
            break;
        }
        case zh::DrawCall::screen_bitmap: {
            if (call.points.empty() || !call.texture || call.texture->IsEmpty()) break;
            TextItem t;
            t.screen = true;
            t.at = call.points[0];
            // Bitmaps travel in the list of texts, which keeps their order relative to the texts.
            t.bitmap = call.texture;
            if (Finite(t.at)) out.texts.push_back(t);
            break;
        }
        default: break;
        }
    }
    // The last block may end at the end of the calls, which the test at the top of the loop never
    // reaches.
    close();
    return true;
}

// Sums emission, ambient, diffuse and highlight for each light at point p. The normal n and the
// direction e toward the viewer are used as given, so both must be unit vectors, and n must
// already face the side in view: back only selects the material.
ON_Color ShadeColor(const FrameBatches& frame, const CDisplayPipelineMaterial& material, bool back,
                    const ON_3dVector& n, const ON_3dVector& e, const ON_3dPoint& p)
{
    const CDisplayAttributeMaterial& m = back ? material.m_BackMaterial : material.m_FrontMaterial;
    const double alpha = 1.0 - std::clamp(m.m_transparency, 0.0, 1.0);
    if (!frame.lighting) {
        // Without lighting the diffuse colour is returned as it is. The alpha is converted back to
        // ON_Color's transparency: a material transparency of 0.25 gives 64.
        return ON_Color(m.m_diffuse.Red(), m.m_diffuse.Green(), m.m_diffuse.Blue(),
                        static_cast<int>(std::lround(255.0 * (1.0 - alpha))));
    }
    double c[3];
    const int amb[3] = {frame.ambient.Red(), frame.ambient.Green(), frame.ambient.Blue()};
    const int mam[3] = {m.m_ambient.Red(), m.m_ambient.Green(), m.m_ambient.Blue()};
    const int mem[3] = {m.m_emission.Red(), m.m_emission.Green(), m.m_emission.Blue()};
    for (int k = 0; k < 3; ++k) c[k] = mem[k] / 255.0 + (amb[k] / 255.0) * (mam[k] / 255.0);
    const int mdi[3] = {m.m_diffuse.Red(), m.m_diffuse.Green(), m.m_diffuse.Blue()};
    const int msp[3] = {m.m_specular.Red(), m.m_specular.Green(), m.m_specular.Blue()};
    const double shine = std::clamp(m.m_shine, 0.0, 128.0);
    for (const FrameLight& l : frame.lights) {
        ON_3dVector L;  // toward the light
        if (l.w == 0.0) {
            // Stored directions follow the light's travel, so they are negated to point toward the
            // light. They already have unit length.
            L = ON_3dVector(-l.x, -l.y, -l.z);
        } else {
            L = ON_3dPoint(l.x, l.y, l.z) - p;
            const double len = L.Length();
            // A point lying exactly at the light has no direction to it, so that light adds
            // nothing.
            if (!(len > 0.0)) continue;
            L = L * (1.0 / len);
        }
        const double d = std::max(0.0, n * L);
        const int ld[3] = {l.diffuse.Red(), l.diffuse.Green(), l.diffuse.Blue()};
        const int ls[3] = {l.specular.Red(), l.specular.Green(), l.specular.Blue()};
        double s = 0.0;
        // A surface turned away from the light gets no highlight, and a shine of 0 switches the
        // highlight off; otherwise an exponent of 0 would light the whole surface evenly.
        if (d > 0.0 && shine > 0.0) {
            ON_3dVector h = L + e;
            const double hl = h.Length();
            if (hl > 0.0) s = std::pow(std::max(0.0, n * (h * (1.0 / hl))), shine);
        }
        for (int k = 0; k < 3; ++k) c[k] += d * (ld[k] / 255.0) * (mdi[k] / 255.0) + s * (ls[k] / 255.0) * (msp[k] / 255.0);
    }
    // Clamping waits until all lights are added: a channel that reaches 1.4 ends as 255. Clamping
    // also keeps the result within a byte.
    const auto to8 = [](double v) { return static_cast<int>(std::lround(255.0 * std::clamp(v, 0.0, 1.0))); };
    return ON_Color(to8(c[0]), to8(c[1]), to8(c[2]), static_cast<int>(std::lround(255.0 * (1.0 - alpha))));
}

}  // namespace zorhost
