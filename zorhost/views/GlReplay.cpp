/*
 * Draws a frame's batches with OpenGL through GLSL 1.20 shaders. Initialize must succeed with a
 * context current before Draw can show more than the background. Draw writes the frame's own
 * vertices into three streaming buffers, has Keep find or upload the frame's object blocks, and
 * passes the ranges in drawing order to DrawRangeGl. Kept blocks live in a store shared by the
 * replays of one context share group, and carry marks saying which replay drew them in which of
 * its frames. After drawing, ForgetBlocks withdraws this replay's outdated marks, which frees
 * blocks nobody draws, and Release resets the GL state.
 */
#include "zorhost/views/GlReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLTexture>

#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace zorhost {

namespace {

// Compatibility-profile names that QOpenGLFunctions (an ES 2 subset) lacks.
constexpr GLenum kLineStipple = 0x0B24;
// In a compatibility context gl_PointSize takes effect only while this is enabled; otherwise
// glPointSize rules.
constexpr GLenum kProgramPointSize = 0x8642;
// The ROUND shader reads gl_PointCoord, which a compatibility context fills in only while point
// sprites are enabled.
constexpr GLenum kPointSprite = 0x8861;

// The bias is multiplied by w so that after the division by w it shifts the depth by the same
// amount at any distance; a positive bias brings the vertex nearer. v_world hands on the position
// untransformed because the clipping planes are in world coordinates.
const char* const kColourVertex = R"(#version 120
attribute vec3 a_pos;
attribute vec4 a_color;
uniform mat4 u_mvp;
uniform float u_bias;
uniform float u_size;
varying vec4 v_color;
varying vec3 v_world;
void main() {
    vec4 p = u_mvp * vec4(a_pos, 1.0);
    p.z -= u_bias * p.w;
    gl_Position = p;
    gl_PointSize = u_size;
    v_color = a_color;
    v_world = a_pos;
}
)";

// Compiled in four variants (CLIP, ROUND defined or not), so that the
// common case, an unclipped line, runs no loop and no branch per fragment.
const char* const kColourFragment = R"(
varying vec4 v_color;
varying vec3 v_world;
#ifdef CLIP
uniform int u_nclip;
uniform vec4 u_clip[8];
#endif
void main() {
#ifdef CLIP
    for (int i = 0; i < 8; ++i) {
        if (i >= u_nclip) break;
        if (dot(u_clip[i].xyz, v_world) + u_clip[i].w > 0.0) discard;
    }
#endif
#ifdef ROUND
    vec2 d = gl_PointCoord - vec2(0.5);
    if (dot(d, d) > 0.25) discard;
#endif
    gl_FragColor = v_color;
}
)";

// The normal goes through without a normal matrix, since positions and normals are already in
// world space and the lighting is worked out there.
const char* const kMeshVertex = R"(#version 120
attribute vec3 a_pos;
attribute vec3 a_normal;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_mvp;
uniform float u_bias;
varying vec3 v_world;
varying vec3 v_normal;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 p = u_mvp * vec4(a_pos, 1.0);
    p.z -= u_bias * p.w;
    gl_Position = p;
    v_world = a_pos;
    v_normal = a_normal;
    v_uv = a_uv;
    v_color = a_color;
}
)";

// The lighting repeats ShadeColor (FrameBatches.cpp) per fragment.
const char* const kMeshFragment = R"(
varying vec3 v_world;
varying vec3 v_normal;
varying vec2 v_uv;
varying vec4 v_color;
#ifdef CLIP
uniform int u_nclip;
uniform vec4 u_clip[8];
#endif
uniform int u_lit;
uniform int u_lighting;
uniform int u_nlights;
uniform vec4 u_light[8];
uniform vec3 u_lightDiffuse[8];
uniform vec3 u_lightSpecular[8];
uniform vec3 u_ambient;
uniform int u_perspective;
uniform vec3 u_eye;
uniform vec3 u_back;
uniform vec4 u_mat[10];
uniform float u_shine[2];
uniform int u_hasTexture;
uniform sampler2D u_texture;
void main() {
#ifdef CLIP
    for (int i = 0; i < 8; ++i) {
        if (i >= u_nclip) break;
        if (dot(u_clip[i].xyz, v_world) + u_clip[i].w > 0.0) discard;
    }
#endif
    if (u_lit == 0) { gl_FragColor = v_color; return; }
    vec3 e = u_perspective == 1 ? normalize(u_eye - v_world) : u_back;
    vec3 g = cross(dFdx(v_world), dFdy(v_world));
    bool back = !gl_FrontFacing;
    int m = back ? 5 : 0;
    vec3 n = normalize(v_normal);
    if (dot(n, n) < 0.5) n = normalize(g);
    if (back) n = -n;
    vec4 dif = u_mat[m + 1];
    if (u_hasTexture == 1) dif *= texture2D(u_texture, v_uv);
    if (u_lighting == 0) { gl_FragColor = vec4(dif.rgb, u_mat[m + 4].a); return; }
    vec3 c = u_mat[m + 3].rgb + u_ambient * u_mat[m].rgb;
    float shine = u_shine[back ? 1 : 0];
    for (int i = 0; i < 8; ++i) {
        if (i >= u_nlights) break;
        vec3 L = u_light[i].w == 0.0 ? -u_light[i].xyz : normalize(u_light[i].xyz - v_world);
        float d = max(0.0, dot(n, L));
        float s = 0.0;
        if (d > 0.0 && shine > 0.0) s = pow(max(0.0, dot(n, normalize(L + e))), shine);
        c += d * u_lightDiffuse[i] * dif.rgb + s * u_lightSpecular[i] * u_mat[m + 2].rgb;
    }
    gl_FragColor = vec4(clamp(c, 0.0, 1.0), u_mat[m + 4].a);
}
)";

// The source is indexed row first, so the translation x[0][3], x[1][3], x[2][3] lands in out[12],
// out[13], out[14].
void ToGl(const ON_Xform& x, float* out)
{
    // Column-major for glUniformMatrix4fv.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = static_cast<float>(x[r][c]);
}

// Scales the bytes to 0..1 and leaves out the colour's own alpha.
QVector3D Rgb(const ON_Color& c)
{
    return QVector3D(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f);
}

// The alpha comes from the caller, and the colour's own alpha is ignored: materials state their
// transparency separately.
QVector4D Rgba(const ON_Color& c, float alpha)
{
    return QVector4D(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, alpha);
}

// Depth bias of the modes in clip-space depth (a fraction of w).
float Bias(int mode)
{
    // Positive values pull toward the viewer, negative ones push away. Normalized depth spans -1
    // to 1, so with the default depth range 2e-4 moves the stored depth by 1e-4. Modes without a
    // case are drawn at their true depth.
    switch (mode) {
    case 7: return 2e-4f;
    case -1: return -2e-4f;
    case -3: return -6e-4f;
    default: return 0.0f;
    }
}

// Counts the non-empty writes into streaming buffers, at most three per Draw, summed over the
// replays of the process.
long g_uploads = 0;
// Counts the static buffers filled for kept blocks, at most three per block. A frame whose blocks
// are all held already leaves it unchanged.
long g_block_uploads = 0;

}  // namespace

long GlReplay::Uploads() { return g_uploads; }
long GlReplay::BlockUploads() { return g_block_uploads; }

// The kept blocks of one group of sharing contexts.
struct GlReplay::BlockStore {
    // Keyed by ObjectBlock::key, so equal content is stored once however many views draw it. The
    // blocks sit behind pointers, so their addresses stay put while others are added.
    std::unordered_map<std::uint64_t, std::unique_ptr<KeptBlock>> blocks;
};

namespace {

// The stores by share group, each alive while a replay of the group uses it.
std::map<QOpenGLContextGroup*, std::weak_ptr<void>>& Stores()
{
    // Allocated once and never deleted, so it stays usable while static objects are destroyed. An
    // entry outlives its store: its weak pointer then locks to null, and Initialize puts a new
    // store in the same cell.
    static auto* stores = new std::map<QOpenGLContextGroup*, std::weak_ptr<void>>();
    return *stores;
}

}  // namespace

// Keep creates no buffer for an empty array, hence the test before each destroy.
GlReplay::KeptBlock::~KeptBlock()
{
    // Deleted while a context of the group is current (the replay's).
    for (QOpenGLBuffer* b : {&lines, &points, &tris})
        if (b->isCreated()) b->destroy();
}

// False before Initialize has made the store. A block may be held because another replay of the
// group uploaded it. That replay's next Draw can drop it again, so an answer used to leave out
// vertices must be followed by this replay's Draw without another one between.
bool GlReplay::Keeps(std::uint64_t key) const
{
    return m_store && m_store->blocks.count(key) > 0;
}

// Counts the blocks of the whole share group, not just those this replay draws.
size_t GlReplay::KeptBlocks() const
{
    return m_store ? m_store->blocks.size() : 0;
}

// Withdraws this replay's marks, either all of them or those not from the current frame, and
// erases blocks left without a mark. If views A and B both drew a block and A's new frame lacks
// it, A's mark goes, B's stays and so does the block. Erasing destroys GL buffers, so a context of
// the group must be current.
void GlReplay::ForgetBlocks(bool everything)
{
    if (!m_store) return;
    for (auto it = m_store->blocks.begin(); it != m_store->blocks.end();) {
        auto& by = it->second->drawn_by;
        by.erase(std::remove_if(by.begin(), by.end(),
                                [&](const std::pair<const GlReplay*, unsigned long>& d) {
                                    // Each replay counts its own frames, so a frame number means
                                    // something only beside the replay it belongs to; marks of
                                    // others are left alone.
                                    return d.first == this && (everything || d.second != m_frame);
                                }),
                 by.end());
        if (by.empty()) it = m_store->blocks.erase(it);
        else ++it;
    }
}

GlReplay::GlReplay(bool mip_mapped) : m_mip_mapped(mip_mapped) {}

// Needs a context of the group current, because textures and buffers are deleted here. The marks
// must go before the store is released: other replays may keep the store alive, and it would go on
// holding blocks marked with the address of a destroyed replay.
GlReplay::~GlReplay()
{
    m_textures.clear();
    ForgetBlocks(true);
    m_store.reset();
    if (m_lines.isCreated()) m_lines.destroy();
    if (m_points.isCreated()) m_points.destroy();
    if (m_tris.isCreated()) m_tris.destroy();
}

bool GlReplay::Initialize(QString* error)
{
    initializeOpenGLFunctions();
    bool ok = true;
    QString log;
    // Bit 0 of v turns CLIP on and bit 1 ROUND, so v = 3 has both. DrawRangeGl picks its program
    // with the same bits, and the two places must agree.
    for (int v = 0; v < 4 && ok; ++v) {
        // The #version directive has to come before the defines, so it stands here and the
        // fragment sources carry none.
        const QByteArray head = QByteArray("#version 120\n") + ((v & 1) ? "#define CLIP\n" : "") +
                                ((v & 2) ? "#define ROUND\n" : "");
        QOpenGLShaderProgram& c = m_colour[v];
        ok = c.addShaderFromSourceCode(QOpenGLShader::Vertex, kColourVertex) &&
             c.addShaderFromSourceCode(QOpenGLShader::Fragment, head + kColourFragment);
        // Attribute locations take effect at the next link, so they are bound before it. Position
        // and colour have the same locations in both kinds of program, which lets DrawRangeGl
        // leave those two arrays enabled between ranges.
        c.bindAttributeLocation("a_pos", 0);
        c.bindAttributeLocation("a_color", 1);
        ok = ok && c.link();
        log += c.log();
        // ROUND concerns points alone, so the mesh program exists just for v = 0 and 1.
        if (v >= 2 || !ok) continue;
        QOpenGLShaderProgram& m = m_mesh[v];
        ok = m.addShaderFromSourceCode(QOpenGLShader::Vertex, kMeshVertex) &&
             m.addShaderFromSourceCode(QOpenGLShader::Fragment, head + kMeshFragment);
        m.bindAttributeLocation("a_pos", 0);
        m.bindAttributeLocation("a_color", 1);
        m.bindAttributeLocation("a_normal", 2);
        m.bindAttributeLocation("a_uv", 3);
        ok = ok && m.link();
        log += m.log();
    }
    if (!ok) {
        if (error) *error = log;
        return false;
    }
    ok = m_lines.create() && m_points.create() && m_tris.create();
    for (QOpenGLBuffer* b : {&m_lines, &m_points, &m_tris}) b->setUsagePattern(QOpenGLBuffer::StreamDraw);
    if (QOpenGLContext* ctx = QOpenGLContext::currentContext()) {
        // One store for the group: the first replay of a group makes it.
        std::weak_ptr<void>& cell = Stores()[ctx->shareGroup()];
        // The cell holds the store as void, so it is cast back. A null result means that no replay
        // of the group holds one now.
        m_store = std::static_pointer_cast<BlockStore>(cell.lock());
        if (!m_store) {
            m_store = std::make_shared<BlockStore>();
            cell = m_store;
        }
        // The pointer may come back null; DrawRangeGl then draws patterned lines solid.
        m_lineStipple = reinterpret_cast<void (*)(int, unsigned short)>(ctx->getProcAddress("glLineStipple"));
    }
    m_ready = ok;
    if (!ok && error) *error = QStringLiteral("vertex buffers cannot be made");
    return ok;
}

int GlReplay::MaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Returns null for a missing or empty bitmap, and the mesh is then drawn in its material colour
// alone. Otherwise the bitmap's address is the cache key: its pixels are read at the first use,
// and later ranges with the same bitmap get the stored texture. A context must be current.
QOpenGLTexture* GlReplay::Texture(const CRhinoDib* dib)
{
    if (!dib || dib->IsEmpty()) return nullptr;
    auto it = m_textures.find(dib);
    if (it != m_textures.end()) return it->second.get();
    // Texture coordinates count v up from the bitmap's bottom row, which
    // goes first into the texture.
    QImage image(dib->Width(), dib->Height(), QImage::Format_RGBA8888);
    for (int y = 0; y < dib->Height(); ++y)
        for (int x = 0; x < dib->Width(); ++x) {
            // With a height of 4, image row 0 takes bitmap row 3, the bottom one. ON_Color counts
            // alpha as transparency (0 is opaque) while Qt counts opacity, hence 255 minus it.
            const ON_Color c = dib->GetPixel(x, dib->Height() - 1 - y);
            image.setPixelColor(x, y, QColor(c.Red(), c.Green(), c.Blue(), 255 - c.Alpha()));
        }
    // Trilinear: where the surface squeezes many texels into a pixel (the
    // dense stripes of the highlight analyses at a grazing view) the pixel
    // shows their mean from the fitting mip-map level instead of one texel
    // picked from among them, which drew the stripes as moire.
    auto texture = std::make_unique<QOpenGLTexture>(
        image, m_mip_mapped ? QOpenGLTexture::GenerateMipMaps : QOpenGLTexture::DontGenerateMipMaps);
    texture->setMinificationFilter(m_mip_mapped ? QOpenGLTexture::LinearMipMapLinear : QOpenGLTexture::Linear);
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    // Mirrored at the edges: the analysis mappings write coordinates that run
    // on past a fold of their stripes (see HevKrComputeHighlightsMapping::
    // mirroredWrap), and the mirror shows them folded back.
    texture->setWrapMode(QOpenGLTexture::MirroredRepeat);
    // Taken before the move; the map owns the texture from here on and callers must not delete it.
    QOpenGLTexture* raw = texture.get();
    m_textures[dib] = std::move(texture);
    return raw;
}

// The program must be bound already, as uniforms go to the bound one.
void GlReplay::SetClipUniforms(QOpenGLShaderProgram& p, const FrameBatches& frame, bool on)
{
    if (!on) return;  // the variant without clipping has no such uniforms
    // Eight is the size of u_clip in the shaders. With no planes u_nclip is 0 and the shader's
    // loop ends at once.
    const int n = static_cast<int>(std::min<size_t>(8, frame.clip_planes.size()));
    p.setUniformValue("u_nclip", n);
    for (int i = 0; i < n; ++i) {
        const ON_PlaneEquation& e = frame.clip_planes[static_cast<size_t>(i)];
        p.setUniformValue(QStringLiteral("u_clip[%1]").arg(i).toLatin1().constData(),
                          QVector4D(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z),
                                    static_cast<float>(e.d)));
    }
}

void GlReplay::Draw(const FrameBatches& frame, const ON_Viewport& viewport, int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(frame.background.Red() / 255.0f, frame.background.Green() / 255.0f,
                 frame.background.Blue() / 255.0f, 1.0f);
    glClearDepthf(1.0f);
    // glClear leaves the depth buffer alone while depth writing is off, so writing is switched on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear comes before this test and the next, so a view that cannot be drawn still shows
    // its background. Both returns skip ForgetBlocks, so the kept blocks survive such a frame.
    if (!m_ready) return;
    ON_Xform w2c;
    if (!viewport.GetXform(ON::world_cs, ON::clip_cs, w2c)) return;
    float world[16], screen[16];
    ToGl(w2c, world);
    ON_3dPoint cam;
    ON_3dVector cx, cy, cz;
    if (viewport.GetCameraFrame(cam, cx, cy, cz)) {
        // The camera's z axis points back from the scene to the viewer, so in a parallel
        // projection m_back is the direction toward the eye for every fragment. A perspective view
        // uses m_eye instead and finds the direction per fragment.
        m_eye = QVector3D(static_cast<float>(cam.x), static_cast<float>(cam.y), static_cast<float>(cam.z));
        m_back = QVector3D(static_cast<float>(cz.x), static_cast<float>(cz.y), static_cast<float>(cz.z)).normalized();
    }
    m_perspective = viewport.IsPerspectiveProjection();
    // Pixels (x right, y down) to clip coordinates.
    ON_Xform s2c = ON_Xform::IdentityTransformation;
    // For a view 800 wide and 600 high, x = 0, 400, 800 become -1, 0, 1, and y = 0, 300, 600
    // become 1, 0, -1; the minus sign turns y downward.
    s2c[0][0] = 2.0 / width;
    s2c[0][3] = -1.0;
    s2c[1][1] = -2.0 / height;
    s2c[1][3] = 1.0;
    ToGl(s2c, screen);

    // The buffers keep their storage between frames and grow only when a
    // frame needs more: uploads then reuse the driver's memory.
    const auto upload = [](QOpenGLBuffer& buffer, int& capacity, const void* data, size_t bytes) {
        buffer.bind();
        const int size = static_cast<int>(bytes);
        // A frame smaller than the capacity overwrites just the front of the buffer. The rest
        // holds old vertices, which do no harm because the ranges count only vertices of this
        // frame.
        if (size > capacity) {
            buffer.allocate(size);
            capacity = size;
        }
        if (size > 0) {
            buffer.write(0, data, size);
            ++g_uploads;
        }
    };
    upload(m_lines, m_line_capacity, frame.line_vertices.data(), frame.line_vertices.size() * sizeof(ColorVertex));
    upload(m_points, m_point_capacity, frame.point_vertices.data(),
           frame.point_vertices.size() * sizeof(ColorVertex));
    upload(m_tris, m_tri_capacity, frame.mesh_vertices.data(), frame.mesh_vertices.size() * sizeof(MeshVertex));

    // Must come before the Keep calls, which stamp blocks with this number. ForgetBlocks(false) at
    // the end takes other numbers for blocks no longer drawn.
    ++m_frame;
    std::vector<KeptBlock*> blocks(frame.blocks.size(), nullptr);
    // Blocks are uploaded before the first draw. The pointers stay valid through the loop below,
    // since nothing is erased from the store until ForgetBlocks.
    for (size_t i = 0; i < frame.blocks.size(); ++i) blocks[i] = Keep(frame, frame.blocks[i]);

    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so of two things at the same depth the later one shows.
    // WithoutRepeatedSegments relies on this.
    glDepthFunc(GL_LEQUAL);
    // Back faces have to be drawn, because the mesh shader lights them with the back material.
    glDisable(GL_CULL_FACE);
    glEnable(kProgramPointSize);
    glEnable(kPointSprite);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Frame ranges index the frame's material list; kept blocks bring their own list along with
    // their buffers.
    const Buffers own{&m_lines, &m_points, &m_tris, &frame.materials};
    for (const DrawRange& r : frame.ranges) {
        if (r.type != DrawRange::block) {
            DrawRangeGl(frame, r, own, world, screen);
            continue;
        }
        // For a block range, first is an index into frame.blocks and not a vertex.
        KeptBlock* kept = r.first >= 0 && static_cast<size_t>(r.first) < blocks.size()
                              ? blocks[static_cast<size_t>(r.first)]
                              : nullptr;
        // Keep gave nothing: the block was neither held nor supplied, or its upload failed. The
        // rest of the frame is still drawn.
        if (!kept) continue;
        const Buffers theirs{&kept->lines, &kept->points, &kept->tris, &kept->materials};
        for (const DrawRange& k : kept->ranges) DrawRangeGl(frame, k, theirs, world, screen);
    }
    // What this frame did not draw is gone from the model or changed, for
    // this view at least.
    ForgetBlocks(false);
    Release();
}

namespace {

// The block's segments, range by range, without the repeats of a segment a
// range drew before where a repeat cannot change a pixel: the range is drawn
// in one colour without blending, so a repeat draws over what the first drew
// (the depth test passes equal depths) in the colour already there. The
// faces of a tiling share their edges, each drawn by both faces otherwise.
bool g_drop_repeats = true;
// Segments left out so far, summed over the blocks built in the process.
long g_dropped = 0;

// Returns the line vertices packed anew and rewrites first and count of the line ranges to match;
// other ranges stay as they are. Segments AB, BC, AB in one opaque colour become AB, BC, and the
// count goes from 6 to 4. Segments are compared byte by byte, so BA does not count as a repeat of
// AB.
std::vector<ColorVertex> WithoutRepeatedSegments(const ColorVertex* v, std::vector<DrawRange>& ranges)
{
    constexpr size_t kSegment = 2 * sizeof(ColorVertex);
    std::vector<ColorVertex> out;
    std::vector<std::int32_t> table;  // open addressing: indices of kept segments in out (pairs), -1 free
    for (DrawRange& r : ranges) {
        if (r.type != DrawRange::lines) continue;
        const ColorVertex* first = v + r.first;
        // With several colours in a range a repeat could change a pixel, so such a range is copied
        // whole, as is one that needs blending.
        bool one_colour = r.opaque && g_drop_repeats;
        for (int i = 1; i < r.count && one_colour; ++i)
            one_colour = std::memcmp(&first[i].r, &first[0].r, 4) == 0;
        const size_t start = out.size();
        size_t mask = 0;
        if (one_colour) {
            // A range of 100 vertices holds 50 segments and gets 128 slots. At least half the
            // table stays free, so the probing below is sure to meet a free slot and end. The
            // power of two lets a mask stand in for the modulo.
            size_t size = 16;
            while (size < static_cast<size_t>(r.count)) size *= 2;  // twice the segments
            // Emptied for each range: a segment of another range may be drawn in another state, so
            // it is no repeat here.
            table.assign(size, -1);
            mask = size - 1;
        }
        // Steps by whole segments; an odd vertex at the end would be left out.
        for (int i = 0; i + 1 < r.count; i += 2) {
            if (one_colour) {
                // A segment is two vertices of 16 bytes, which fill exactly four 64-bit words.
                // Copying them avoids reading floats through an integer pointer.
                std::uint64_t w[4];
                std::memcpy(w, first + i, kSegment);
                std::uint64_t h = 0x243F6A8885A308D3ull;
                for (std::uint64_t x : w) h = (h ^ x) * 0x9E3779B97F4A7C15ull;
                // The multiplications carry differences upward only, while the mask keeps the low
                // bits, so high bits are folded down first.
                size_t slot = static_cast<size_t>(h ^ (h >> 29)) & mask;
                bool repeat = false;
                while (table[slot] >= 0) {
                    // The hash merely picks where to look; the bytes decide, so two segments with
                    // the same hash are both kept.
                    if (std::memcmp(&out[static_cast<size_t>(table[slot])], first + i, kSegment) == 0) {
                        repeat = true;
                        break;
                    }
                    slot = (slot + 1) & mask;
                }
                if (repeat) {
                    ++g_dropped;
                    continue;
                }
                // Stores the place the segment is about to take in out. An index stays right when
                // out grows and moves, which a pointer would not.
                table[slot] = static_cast<std::int32_t>(out.size());
            }
            out.push_back(first[i]);
            out.push_back(first[i + 1]);
        }
        r.first = static_cast<int>(start);
        r.count = static_cast<int>(out.size() - start);
    }
    return out;
}

}  // namespace

void GlReplay::SetDropRepeatedSegments(bool on)
{
    // Takes effect for blocks uploaded from now on; those already kept stay as they were built.
    g_drop_repeats = on;
}

long GlReplay::DroppedSegments()
{
    return g_dropped;
}

// Returns the stored block for the key, or uploads it from the frame's block arrays, and marks it
// as drawn by this replay in the current frame. The pointer belongs to the store and holds until
// the block is erased. Needs a context of the group current.
GlReplay::KeptBlock* GlReplay::Keep(const FrameBatches& frame, const ObjectBlock& block)
{
    if (!m_store) return nullptr;
    // Keeps one mark per replay: a later frame renews the number instead of adding a second entry.
    const auto mark = [this](KeptBlock& k) {
        for (auto& d : k.drawn_by)
            if (d.first == this) {
                d.second = m_frame;
                return;
            }
        k.drawn_by.emplace_back(this, m_frame);
    };
    auto it = m_store->blocks.find(block.key);
    if (it != m_store->blocks.end()) {
        mark(*it->second);
        return it->second.get();
    }
    if (!block.built) return nullptr;  // not held, not given: nothing to draw
    auto kept = std::make_unique<KeptBlock>();
    mark(*kept);
    const auto upload = [](QOpenGLBuffer& buffer, const void* data, size_t bytes) {
        // An empty array counts as success and leaves its buffer uncreated.
        if (bytes == 0) return true;
        if (!buffer.create()) return false;
        // Written once and then drawn repeatedly: a changed object gets another key and thus
        // another block.
        buffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
        buffer.bind();
        buffer.allocate(data, static_cast<int>(bytes));
        ++g_block_uploads;
        return true;
    };
    // Copied first because the next call rewrites the line ranges. Point and triangle ranges need
    // no change: they already count from the block's own first vertex, which becomes vertex 0 of
    // its buffer.
    kept->ranges = block.ranges;
    const std::vector<ColorVertex> lines =
        WithoutRepeatedSegments(frame.block_line_vertices.data() + block.line_first, kept->ranges);
    const bool ok =
        upload(kept->lines, lines.data(), lines.size() * sizeof(ColorVertex)) &&
        upload(kept->points, frame.block_point_vertices.data() + block.point_first,
               block.point_count * sizeof(ColorVertex)) &&
        upload(kept->tris, frame.block_mesh_vertices.data() + block.mesh_first,
               block.mesh_count * sizeof(MeshVertex));
    // Dropping kept destroys the buffers made so far. Nothing enters the store, so Keeps goes on
    // answering false for this key.
    if (!ok) return nullptr;
    // The block's own materials: the frame's list is rebuilt every frame.
    for (DrawRange& r : kept->ranges) {
        if (r.material < 0 || static_cast<size_t>(r.material) >= frame.materials.size()) continue;
        const CDisplayPipelineMaterial& m = frame.materials[static_cast<size_t>(r.material)];
        // Equal materials share one entry: ranges using frame materials 7, 9 and 7 get 0, 1 and 0
        // if the two differ.
        size_t i = 0;
        while (i < kept->materials.size() && !(kept->materials[i] == m)) ++i;
        if (i == kept->materials.size()) kept->materials.push_back(m);
        r.material = static_cast<int>(i);
    }
    KeptBlock* raw = kept.get();
    m_store->blocks[block.key] = std::move(kept);
    return raw;
}

// Sets the depth, blending and program state anew for each range, so no range depends on the one
// before it. buffers says which vertices and materials the range's indices refer to, the frame's
// own or a kept block's.
void GlReplay::DrawRangeGl(const FrameBatches& frame, const DrawRange& r, const Buffers& buffers,
                           const float* world_mvp, const float* screen_mvp)
{
    if (r.count <= 0 || r.type == DrawRange::block) return;
    // Screen ranges skip the depth test whatever their flag says, so they cover what was drawn
    // before them. GL writes no depth either while the test is off.
    if (r.depth_test && !r.screen) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(r.depth_write ? GL_TRUE : GL_FALSE);
    const QMatrix4x4 mvp(r.screen ? screen_mvp : world_mvp);
    // QMatrix4x4(const float*) reads row-major: give it the transpose.
    const QMatrix4x4 m = mvp.transposed();
    if (r.type == DrawRange::triangles) {
        // Unlit triangles take their alpha from the vertices, so they are blended; lit ones are
        // blended only if the front or back material is transparent.
        bool blend = !r.lit;
        QOpenGLShaderProgram& p = m_mesh[r.clipping ? 1 : 0];
        p.bind();
        p.setUniformValue("u_mvp", m);
        p.setUniformValue("u_bias", Bias(r.depth_mode));
        SetClipUniforms(p, frame, r.clipping);
        p.setUniformValue("u_lit", r.lit ? 1 : 0);
        QOpenGLTexture* texture = nullptr;
        if (r.lit && r.material >= 0 && static_cast<size_t>(r.material) < buffers.materials->size()) {
            const CDisplayPipelineMaterial& mat = (*buffers.materials)[static_cast<size_t>(r.material)];
            QVector4D v[10];
            const CDisplayAttributeMaterial* sides[2] = {&mat.m_FrontMaterial, &mat.m_BackMaterial};
            float shine[2];
            for (int s = 0; s < 2; ++s) {
                const CDisplayAttributeMaterial& a = *sides[s];
                // Transparency 0.25 gives alpha 0.75; values outside 0..1 are clamped.
                const float alpha = 1.0f - static_cast<float>(std::min(1.0, std::max(0.0, a.m_transparency)));
                // Five vectors per side, front from 0 and back from 5: ambient, diffuse, specular,
                // emission, alpha. The shader adds m = 0 or 5 to the same offsets, so both must
                // change together.
                v[s * 5 + 0] = Rgba(a.m_ambient, 1.0f);
                v[s * 5 + 1] = Rgba(a.m_diffuse, 1.0f);
                v[s * 5 + 2] = Rgba(a.m_specular, 1.0f);
                v[s * 5 + 3] = Rgba(a.m_emission, 1.0f);
                v[s * 5 + 4] = QVector4D(0.0f, 0.0f, 0.0f, alpha);
                // A shine of 0 makes the shader skip the highlight.
                shine[s] = static_cast<float>(std::min(128.0, std::max(0.0, a.m_shine)));
                blend = blend || alpha < 1.0f;
            }
            p.setUniformValueArray("u_mat", v, 10);
            p.setUniformValueArray("u_shine", shine, 2, 1);
            p.setUniformValue("u_lighting", frame.lighting ? 1 : 0);
            const int nl = static_cast<int>(std::min<size_t>(8, frame.lights.size()));
            p.setUniformValue("u_nlights", nl);
            QVector4D lights[8];
            QVector3D dif[8], spe[8];
            for (int i = 0; i < nl; ++i) {
                const FrameLight& l = frame.lights[static_cast<size_t>(i)];
                lights[i] = QVector4D(static_cast<float>(l.x), static_cast<float>(l.y), static_cast<float>(l.z),
                                      static_cast<float>(l.w));
                dif[i] = Rgb(l.diffuse);
                spe[i] = Rgb(l.specular);
            }
            // Without lights u_nlights is 0, the shader's loop stops at once and emission plus
            // ambient light remain.
            if (nl > 0) {
                p.setUniformValueArray("u_light", lights, nl);
                p.setUniformValueArray("u_lightDiffuse", dif, nl);
                p.setUniformValueArray("u_lightSpecular", spe, nl);
            }
            p.setUniformValue("u_ambient", Rgb(frame.ambient));
            p.setUniformValue("u_perspective", m_perspective ? 1 : 0);
            p.setUniformValue("u_eye", m_eye);
            p.setUniformValue("u_back", m_back);
            texture = Texture(r.texture);
        }
        p.setUniformValue("u_hasTexture", texture ? 1 : 0);
        p.setUniformValue("u_texture", 0);
        if (texture) texture->bind(0);
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        // Attribute pointers refer to the buffer bound when they are set, so the bind has to come
        // first.
        buffers.tris->bind();
        p.enableAttributeArray(0);
        p.enableAttributeArray(1);
        p.enableAttributeArray(2);
        p.enableAttributeArray(3);
        p.setAttributeBuffer(0, GL_FLOAT, offsetof(MeshVertex, x), 3, sizeof(MeshVertex));
        p.setAttributeBuffer(2, GL_FLOAT, offsetof(MeshVertex, nx), 3, sizeof(MeshVertex));
        p.setAttributeBuffer(3, GL_FLOAT, offsetof(MeshVertex, u), 2, sizeof(MeshVertex));
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, r)));
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        if (texture) texture->release(0);
        // Lines and points use just locations 0 and 1. Left enabled, 2 and 3 would still read from
        // the mesh buffer during those draws.
        p.disableAttributeArray(2);
        p.disableAttributeArray(3);
        return;
    }
    const bool round = r.type == DrawRange::points && r.point_style != 0;
    // The same bits as in Initialize: a clipped round point uses variant 3.
    QOpenGLShaderProgram& p = m_colour[(r.clipping ? 1 : 0) | (round ? 2 : 0)];
    p.bind();
    p.setUniformValue("u_mvp", m);
    p.setUniformValue("u_bias", Bias(r.depth_mode));
    p.setUniformValue("u_size", static_cast<float>(r.size));
    SetClipUniforms(p, frame, r.clipping);
    // Blending an opaque colour gives the colour itself: a software renderer
    // draws such lines faster without it.
    if (r.opaque) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    QOpenGLBuffer& buffer = r.type == DrawRange::lines ? *buffers.lines : *buffers.points;
    buffer.bind();
    p.enableAttributeArray(0);
    p.enableAttributeArray(1);
    p.setAttributeBuffer(0, GL_FLOAT, offsetof(ColorVertex, x), 3, sizeof(ColorVertex));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColorVertex),
                          reinterpret_cast<const void*>(offsetof(ColorVertex, r)));
    if (r.type == DrawRange::lines) {
        glLineWidth(static_cast<float>(r.size));
        const bool stipple = r.pattern != 0xFFFFFFFFu && m_lineStipple;
        if (stipple) {
            // A 32-bit pattern at half resolution: every second bit, each two pixels long.
            unsigned short bits = 0;
            // Bit i of the result is bit 2i of the pattern. 0x0000FFFF becomes 0x00FF, and the
            // repeat factor 2 stretches that back to 16 pixels on and 16 off.
            for (int i = 0; i < 16; ++i) bits |= static_cast<unsigned short>(((r.pattern >> (2 * i)) & 1u) << i);
            glEnable(kLineStipple);
            m_lineStipple(2, bits);
        }
        glDrawArrays(GL_LINES, r.first, r.count);
        // Switched off at once, or the next solid line would be dashed too.
        if (stipple) glDisable(kLineStipple);
    } else {
        glDrawArrays(GL_POINTS, r.first, r.count);
    }
}

// Puts back the GL defaults for the state Draw changed, so that other code using this context does
// not inherit its buffer, program, vertex arrays or depth and blend settings. Does nothing without
// a current context.
void GlReplay::Release()
{
    if (QOpenGLContext::currentContext()) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(kProgramPointSize);
        glDisable(kPointSprite);
        glDepthMask(GL_TRUE);
        glLineWidth(1.0f);
    }
}

}  // namespace zorhost
