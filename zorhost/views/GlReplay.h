// The OpenGL replay of a recorded frame: OpenGL 2.1 with GLSL 1.20 through
// QOpenGLFunctions. Each frame's batches go into three vertex buffers
// (segments, points, triangles) with one upload each, then every range is
// one draw call with its state: line width and stipple, point size and
// shape, depth bias, clipping planes (in the fragment shader), lighting of
// the material by up to eight lights, a texture. The texts are left to
// QPainter (PaintFrameTexts).
//
// The document objects' blocks of a grouped frame (see ObjectBlock) stay in
// buffers of their own, uploaded once when a block is built and drawn from
// there in later frames while its key comes again. The replays of contexts
// that share their objects (the views of one window) keep one copy of each
// block between them; a block that no replay drew in its last frame is freed.
//
// Use from a thread whose current context is the one Initialize ran in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include "zorhost/views/FrameBatches.h"

class QOpenGLTexture;

namespace zorhost {

class GlReplay : protected QOpenGLFunctions {
public:
    // Textures are drawn from their mip-maps with trilinear filtering, so
    // that stripes narrower than a pixel fade to their mean grey; without
    // mip-maps (comparison drawings) the base level alone is sampled.
    explicit GlReplay(bool mip_mapped = true);
    ~GlReplay();
    GlReplay(const GlReplay&) = delete;
    GlReplay& operator=(const GlReplay&) = delete;

    // Compiles the shaders; false (with the log in error) when the context
    // cannot run them.
    bool Initialize(QString* error = nullptr);
    // Clears to the background and draws the frame's geometry into the
    // current framebuffer of width x height pixels.
    void Draw(const FrameBatches& frame, const ON_Viewport& viewport, int width, int height);
    // The largest texture edge of the context.
    int MaxTextureSize();
    // Leaves the GL state as QPainter expects it.
    void Release();
    // Vertex buffer uploads by every replay of the process so far: of the
    // frames' own vertices, and of the kept blocks'.
    static long Uploads();
    static long BlockUploads();
    // The kept blocks leave out the repeats of a segment their ranges draw
    // where a repeat cannot change a pixel (on by default; off draws every
    // segment, for comparison). Segments so left out by every replay so far.
    static void SetDropRepeatedSegments(bool on);
    static long DroppedSegments();
    // Whether the replay holds the block of this key (for BuildFrameBatches).
    bool Keeps(std::uint64_t key) const;
    // Uploads a block just built (BuildFrameBatches' built) unless it is held.
    void Adopt(const FrameBatches& frame, const ObjectBlock& block) { Keep(frame, block); }
    // The blocks held for this replay's share group.
    size_t KeptBlocks() const;

private:
    struct Buffers {
        QOpenGLBuffer* lines;
        QOpenGLBuffer* points;
        QOpenGLBuffer* tris;
        const std::vector<CDisplayPipelineMaterial>* materials;
    };
    // A block's vertices on the GPU side, its ranges and their materials.
    struct KeptBlock {
        QOpenGLBuffer lines{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer points{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer tris{QOpenGLBuffer::VertexBuffer};
        std::vector<DrawRange> ranges;
        std::vector<CDisplayPipelineMaterial> materials;
        // The replays that drew it in their last frame, with that frame.
        std::vector<std::pair<const GlReplay*, unsigned long>> drawn_by;
        ~KeptBlock();
    };
    struct BlockStore;
    // Forgets the blocks this replay did not draw in its frame (all of them
    // with everything), freeing those no replay drew.
    void ForgetBlocks(bool everything);
    KeptBlock* Keep(const FrameBatches& frame, const ObjectBlock& block);
    void DrawRangeGl(const FrameBatches& frame, const DrawRange& r, const Buffers& buffers, const float* world_mvp,
                     const float* screen_mvp);
    void SetClipUniforms(QOpenGLShaderProgram& p, const FrameBatches& frame, bool on);
    QOpenGLTexture* Texture(const CRhinoDib* dib);

    bool m_mip_mapped = true;
    bool m_ready = false;
    bool m_perspective = false;
    QVector3D m_eye;   // camera location
    QVector3D m_back;  // toward the camera (parallel views)
    QOpenGLShaderProgram m_colour[4];  // by (clipping ? 1 : 0) | (round points ? 2 : 0)
    QOpenGLShaderProgram m_mesh[2];    // by clipping
    QOpenGLBuffer m_lines{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_points{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_tris{QOpenGLBuffer::VertexBuffer};
    int m_line_capacity = 0;
    int m_point_capacity = 0;
    int m_tri_capacity = 0;
    void (*m_lineStipple)(int, unsigned short) = nullptr;
    std::map<const CRhinoDib*, std::unique_ptr<QOpenGLTexture>> m_textures;
    std::shared_ptr<BlockStore> m_store;
    unsigned long m_frame = 0;
};

}  // namespace zorhost
