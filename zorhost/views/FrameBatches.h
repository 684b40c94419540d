// One recorded frame of a view, sorted into batches that both replays draw:
// the OpenGL one uploads the vertex arrays once and draws each range with
// one call; the raster one (no GL context) projects the same arrays and
// paints them with QPainter. Nothing here needs a display.
//
// Every coordinate is in world space after the model transform in force at
// the call, except the ranges marked screen (pixels, x right, y down).
// Consecutive calls of the same kind and state share a range, so a frame of
// ten thousand polylines of one colour is one range.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkDib.h"

class CRhinoDib;
class ON_Viewport;

namespace zorhost {

struct ColorVertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
};

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    std::uint8_t r, g, b, a;  // the colour of unlit triangles (filled polygons)
};

struct DrawRange {
    // block: the document objects of FrameBatches::blocks[first] (count 1).
    enum Type { lines, points, triangles, block };
    Type type = lines;
    int first = 0;  // into the type's vertex array
    int count = 0;
    int size = 1;   // line width or point size in pixels
    unsigned int pattern = 0xFFFFFFFFu;
    int point_style = 0;  // 0 square, else round
    int depth_mode = 0;
    bool clipping = false;
    bool depth_test = true;
    bool depth_write = true;
    bool screen = false;  // pixels of the view instead of world
    bool lit = false;     // triangles lit with their material
    bool opaque = false;  // lines and points known to have no transparent vertex: drawn without blending
    int material = -1;    // into FrameBatches::materials
    const CRhinoDib* texture = nullptr;
};

struct TextItem {
    QString text;
    QString family;       // "Arial" already mapped to "Liberation Sans"
    ON_3dPoint at;        // world, or screen pixels when screen is set
    bool screen = false;
    bool middle = false;  // centred on the point, else starting at it
    int height = 12;      // pixels
    ON_Color color;
    bool dot = false;     // text on a filled box of dot_color
    ON_Color dot_color;
    bool backed = false;  // text on a filled box of dot_color that just covers it
    double world_height = 0.0;  // laid-out texts: the world height of one text unit (0: use height)
    ON_3dPoint up_point;        // laid-out texts: the world point one text unit above `at`
    // A bitmap drawn unscaled with its top-left corner at the screen point
    // `at` instead of a text (the view compass's projection icon); it lives
    // as long as the frame's recorded calls.
    const CRhinoDib* bitmap = nullptr;
};

struct FrameLight {
    // w = 0: a directional light, xyz the direction the light travels;
    // w = 1: a point light at xyz.
    double x = 0.0, y = 0.0, z = -1.0, w = 0.0;
    ON_Color diffuse{255, 255, 255};
    ON_Color specular{255, 255, 255};
};

// A run of document objects whose calls a replay may keep on the GPU side
// from one frame to the next: their calls depend on the model and the display
// attributes, not on the camera. The key sums up every call of the run as
// drawn (geometry, colours, material, state): equal keys draw the same.
struct ObjectBlock {
    std::uint64_t key = 0;
    // Built in this frame: its vertices are in the frame's block arrays from
    // the firsts on, its ranges count from there. Else the replay keeps it and
    // the frame holds nothing of it.
    bool built = false;
    int line_first = 0, line_count = 0;
    int point_first = 0, point_count = 0;
    int mesh_first = 0, mesh_count = 0;
    std::vector<DrawRange> ranges;  // firsts from the block's own firsts
};

struct FrameBatches {
    std::vector<ColorVertex> line_vertices;   // pairs: one segment each
    std::vector<ColorVertex> point_vertices;
    std::vector<MeshVertex> mesh_vertices;    // triples: one triangle each
    std::vector<DrawRange> ranges;            // in drawing order
    std::vector<ObjectBlock> blocks;          // grouped frames only
    // The vertices of the blocks built in this frame, apart from the frame's
    // own so that a replay uploads them once into the blocks' buffers.
    std::vector<ColorVertex> block_line_vertices;
    std::vector<ColorVertex> block_point_vertices;
    std::vector<MeshVertex> block_mesh_vertices;
    std::vector<TextItem> texts;              // drawn last, in order
    std::vector<CDisplayPipelineMaterial> materials;

    ON_Color background{160, 160, 160};
    bool lighting = true;       // false: lit triangles show their diffuse colour
    ON_Color ambient{0, 0, 0};
    std::vector<FrameLight> lights;  // at most 8, world coordinates
    // Clipping planes in force while clipping is on: a point p is cut away
    // where a*x + b*y + c*z + d > 0 for one of them (the depth of a record
    // moves its plane along the normal).
    std::vector<ON_PlaneEquation> clip_planes;
};

// The family a recorded font name is painted in ("Arial", or none: its
// metric twin Liberation Sans).
QString ViewFontFamily(const ON_wString& font);

// Sorts the recorded calls into batches. attrs are the frame's display
// attributes (background, lights, the material of meshes drawn without
// one); viewport is the view's camera, used for lights tied to the camera.
FrameBatches BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                               const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes);
// The same into batches kept from an earlier frame: their arrays keep their
// memory, so a view drawing frame after frame allocates nothing new.
void BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                       const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes,
                       FrameBatches& out);
// The same with the document objects grouped into blocks (ranges of type
// block), for a replay that keeps them: kept says which keys it holds, and
// those blocks get no vertices. Within a block drawn with depth testing and
// writing and without transparency the triangles go before the lines and the
// points, so that a block of thousands of objects is a few draw calls.
// built, when given, takes each block built as soon as it is complete (a
// replay uploads it there); its vertices then leave the frame, which marks it
// no longer built, so that a frame of a large model never holds all of its
// objects' vertices at once.
// memo, when given, learns each object's key, and stands in for the calls of
// the objects the record left out (zh::ObjectSpanMemo). False, with out
// untouched, when a block to build holds such an object, or one the memo
// cannot account for: the frame is then to be recorded in full.
bool BuildFrameBatches(const std::vector<zh::DrawCall>& calls, const CDisplayPipelineAttributes& attrs,
                       const ON_Viewport& viewport, const std::vector<ON_PlaneEquation>& clip_planes,
                       FrameBatches& out, const std::function<bool(std::uint64_t)>& kept,
                       const std::function<void(const FrameBatches&, const ObjectBlock&)>& built = {},
                       zh::ObjectSpanMemo* memo = nullptr);

// The screen colour of a lit point: the material (front, or back for a back
// face) under the frame's lights and ambient colour, with the normal n and
// the direction toward the eye e (both unit, world). Both replays light
// with this formula (the GL shader repeats it).
ON_Color ShadeColor(const FrameBatches& frame, const CDisplayPipelineMaterial& material, bool back,
                    const ON_3dVector& n, const ON_3dVector& e, const ON_3dPoint& p);

// A 32-bit line pattern as dash lengths in pixels: on, off, on, off...
// starting with a run of set bits (lowest bit first); empty for a solid line
// or a pattern without any set bit.
std::vector<int> PatternDashes(unsigned int pattern);

}  // namespace zorhost
