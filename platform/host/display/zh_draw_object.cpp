// Stands in for the host SDK: how the display draws a document object,
// expanded into recorded primitives (CRhinoDisplayPipeline::DrawObject).
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"
#include "platform/host/display/zh_key_hash.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// The bitmap of an analysis texture, read once per texture id. A bitmap
// stays for the process: a frame replay may keep a bitmap's address as the
// key of what it uploaded, so an address is never handed out twice.
const CRhinoDib* AnalysisTextureBitmap(const ON_Texture& texture)
{
    static auto* bitmaps = new std::map<std::pair<std::string, std::string>, std::unique_ptr<CRhinoDib>>();
    if (!texture.m_image_file_reference.IsSet()) return nullptr;
    const std::string path = ON_wString(texture.m_image_file_reference.FullPath()).ToUtf8();
    char id[64];
    const ON_UUID& u = texture.m_texture_id;
    std::snprintf(id, sizeof id, "%08x-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x", u.Data1, u.Data2, u.Data3,
                  u.Data4[0], u.Data4[1], u.Data4[2], u.Data4[3], u.Data4[4], u.Data4[5], u.Data4[6], u.Data4[7]);
    auto& cell = (*bitmaps)[{path, id}];
    if (!cell) {
        auto dib = std::make_unique<CRhinoDib>();
        if (!dib->ReadFromFile(path)) return nullptr;
        cell = std::move(dib);
    }
    return cell.get();
}

// The analysis meshes of the first analysis mode the object is in (none
// outside every mode), and the bitmap of the texture the mode set up for
// them in the attributes' material.
const CRhinoDib* AnalysisMeshes(const CRhinoObject& object, const CDisplayPipelineAttributes& attrs,
                                ON_SimpleArray<const ON_Mesh*>& meshes)
{
    for (int m = 0; m < CRhinoVisualAnalysisMode::ModeCount() && meshes.Count() == 0; ++m) {
        const CRhinoVisualAnalysisMode* mode = CRhinoVisualAnalysisMode::ModeAt(m);
        if (mode && object.InAnalysisMode(mode->AnalysisModeId())) object.GetMeshes(ON::analysis_mesh, meshes);
    }
    if (meshes.Count() > 0 && attrs.m_pMaterial && attrs.m_pMaterial->m_FrontMaterial.m_bHasTexture) {
        return AnalysisTextureBitmap(attrs.m_pMaterial->m_FrontMaterial.m_texture);
    }
    return nullptr;
}

// Samples along each isocurve before it is clipped to the trimmed face.
constexpr int kIsoSamples = 33;
// Tolerance of the point-on-face test used for clipping (model units).
constexpr double kClipTolerance = 0.001;

bool Finite(const ON_3dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

ON_Polyline SampleCurve(const ON_Curve& curve, int samples)
{
    ON_Polyline pl;
    const ON_Interval d = curve.Domain();
    if (!d.IsIncreasing()) return pl;
    for (int i = 0; i < samples; ++i) {
        const ON_3dPoint p = curve.PointAt(d.ParameterAt(static_cast<double>(i) / (samples - 1)));
        if (Finite(p)) pl.Append(p);
    }
    return pl;
}

// Parameters of the isocurves of one surface direction: density lines inside
// every span at equal steps, and the span boundaries inside the domain.
std::vector<double> IsoParameters(const ON_Surface& srf, int dir, int density)
{
    std::vector<double> out;
    if (density < 1) return out;
    const int spans = srf.SpanCount(dir);
    if (spans < 1 || spans > 100000) return out;
    std::vector<double> knots(static_cast<size_t>(spans) + 1);
    if (!srf.GetSpanVector(dir, knots.data())) return out;
    const int per_span = density > 64 ? 64 : density;
    for (int s = 0; s < spans; ++s) {
        const double a = knots[static_cast<size_t>(s)];
        const double b = knots[static_cast<size_t>(s) + 1];
        if (s > 0) out.push_back(a);
        for (int j = 1; j <= per_span; ++j) out.push_back(a + (b - a) * j / (per_span + 1));
    }
    return out;
}

// The isocurve at c of direction dir (0: u varies, v = c; 1: v varies,
// u = c), cut into the runs whose samples lie on the trimmed face. A face that
// is its whole surface (whole) keeps every sample: the point-on-face test
// would accept them all, and it costs a trim region per face every frame.
std::vector<ON_Polyline> ClippedIso(const ON_BrepFace& face, const ON_Surface& srf, int dir, double c, bool whole)
{
    std::vector<ON_Polyline> runs;
    const ON_Interval along = srf.Domain(dir == 0 ? 0 : 1);
    ON_Polyline current;
    for (int i = 0; i < kIsoSamples; ++i) {
        const double t = along.ParameterAt(static_cast<double>(i) / (kIsoSamples - 1));
        const double u = dir == 0 ? t : c;
        const double v = dir == 0 ? c : t;
        const ON_3dPoint p = srf.PointAt(u, v);
        if (Finite(p) && (whole || RhinoIsPointOnFace(face, kClipTolerance, true, u, v))) {
            current.Append(p);
        } else {
            if (current.Count() >= 2) runs.push_back(current);
            current = ON_Polyline();
        }
    }
    if (current.Count() >= 2) runs.push_back(current);
    return runs;
}

// The isocurve runs of a brep, sampled (and clipped to trimmed faces) once
// and kept: evaluating the surfaces again, and the point-on-face test of
// every sample, costs far more than drawing them, and the same runs come back
// in every view and every frame. An object's geometry never changes (a
// replacement is a new object with a new serial), so an entry holds while the
// object's serial, geometry and the density agree. The runs are kept in
// floats, as the display draws them, one array for the whole brep, within a
// budget of points: past it the cache starts empty again.
struct BrepIsos {
    const ON_Geometry* geometry = nullptr;
    int density = 0;
    std::vector<float> xyz;             // the runs' points one after the other
    std::vector<std::uint32_t> ends;    // each run's end in points
    std::vector<std::uint8_t> dirs;     // each run's direction, 0: along u at constant v
};
constexpr std::size_t kMaxCachedIsoPoints = std::size_t(16) << 20;

std::map<unsigned int, BrepIsos>& IsoCache()
{
    static auto* cache = new std::map<unsigned int, BrepIsos>();
    return *cache;
}
// The edges of a brep sampled once and kept, as its isocurves are:
// evaluating every edge again in every frame costs more than drawing it. The
// same serial, geometry and budget rules hold.
struct BrepEdges {
    const ON_Geometry* geometry = nullptr;
    std::vector<std::vector<float>> xyz;  // one polyline per edge
};

std::map<unsigned int, BrepEdges>& EdgeCache()
{
    static auto* cache = new std::map<unsigned int, BrepEdges>();
    return *cache;
}

std::size_t g_cachedIsoPoints = 0;
long g_samplings = 0;

const BrepIsos& IsosOfBrep(const CRhinoObject& object, const ON_Brep& brep, int density)
{
    std::map<unsigned int, BrepIsos>& cache = IsoCache();
    auto found = cache.find(object.RuntimeSerialNumber());
    if (found != cache.end() && found->second.geometry == &brep && found->second.density == density)
        return found->second;
    ++g_samplings;
    BrepIsos made;
    made.geometry = &brep;
    made.density = density;
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace* face = brep.Face(fi);
        const ON_Surface* srf = face ? face->SurfaceOf() : nullptr;
        if (!srf) continue;
        const bool whole = brep.FaceIsSurface(fi);
        for (int dir = 0; dir < 2; ++dir) {
            // dir 0: curves along u at constant v (the v parameters).
            for (double c : IsoParameters(*srf, dir == 0 ? 1 : 0, density)) {
                for (const ON_Polyline& run : ClippedIso(*face, *srf, dir, c, whole)) {
                    for (int k = 0; k < run.Count(); ++k) {
                        made.xyz.push_back(static_cast<float>(run[k].x));
                        made.xyz.push_back(static_cast<float>(run[k].y));
                        made.xyz.push_back(static_cast<float>(run[k].z));
                    }
                    made.ends.push_back(static_cast<std::uint32_t>(made.xyz.size() / 3));
                    made.dirs.push_back(static_cast<std::uint8_t>(dir));
                }
            }
        }
    }
    made.xyz.shrink_to_fit();
    const std::size_t points = made.xyz.size() / 3;
    if (g_cachedIsoPoints + points > kMaxCachedIsoPoints) {
        cache.clear();
        EdgeCache().clear();
        g_cachedIsoPoints = 0;
    }
    g_cachedIsoPoints += points;
    BrepIsos& cell = cache[object.RuntimeSerialNumber()];
    cell = std::move(made);
    return cell;
}

const BrepEdges& EdgesOfBrep(const CRhinoObject& object, const ON_Brep& brep)
{
    std::map<unsigned int, BrepEdges>& cache = EdgeCache();
    auto found = cache.find(object.RuntimeSerialNumber());
    if (found != cache.end() && found->second.geometry == &brep) return found->second;
    ++g_samplings;
    BrepEdges made;
    made.geometry = &brep;
    std::size_t points = 0;
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge* e = brep.Edge(ei);
        if (!e) continue;
        const ON_Polyline pl = SampleCurve(*e, zh::DrawCall::kCurveSamples);
        std::vector<float> xyz;
        xyz.reserve(3 * static_cast<std::size_t>(pl.Count()));
        for (int k = 0; k < pl.Count(); ++k) {
            xyz.push_back(static_cast<float>(pl[k].x));
            xyz.push_back(static_cast<float>(pl[k].y));
            xyz.push_back(static_cast<float>(pl[k].z));
        }
        points += static_cast<std::size_t>(pl.Count());
        made.xyz.push_back(std::move(xyz));
    }
    if (g_cachedIsoPoints + points > kMaxCachedIsoPoints) {
        IsoCache().clear();
        cache.clear();
        g_cachedIsoPoints = 0;
    }
    g_cachedIsoPoints += points;
    BrepEdges& cell = cache[object.RuntimeSerialNumber()];
    cell = std::move(made);
    return cell;
}

void HashMesh(zh::KeyHash& k, const ON_Mesh& mesh)
{
    k.Bytes(mesh.m_V.Array(), static_cast<size_t>(mesh.m_V.Count()) * sizeof(ON_3fPoint));
    k.Bytes(mesh.m_F.Array(), static_cast<size_t>(mesh.m_F.Count()) * sizeof(ON_MeshFace));
}

}  // namespace

namespace zh {

void HashMaterial(KeyHash& k, const CDisplayAttributeMaterial& m)
{
    k.Color(m.m_ambient);
    k.Color(m.m_diffuse);
    k.Color(m.m_emission);
    k.Color(m.m_specular);
    k.Double(m.m_reflectivity);
    k.Double(m.m_shine);
    k.Double(m.m_transparency);
    k.Word(static_cast<std::uint64_t>(m.m_bTwoSided) | static_cast<std::uint64_t>(m.m_bCustom) << 1 |
           static_cast<std::uint64_t>(m.m_bHasTexture) << 2 | static_cast<std::uint64_t>(m.m_bEnvironmentMap) << 3 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.m_nSides)) << 32);
}

// Everything DrawObject reads to draw the object: the object and its geometry
// (a replaced object is a new object with a new serial; the sampled edges,
// isocurves and curves follow from the geometry, the density and the model
// tolerance), the contents of the meshes it draws, the attributes it draws
// with and the pipeline state its calls carry. 0 where the object cannot be
// told apart this way: one in an analysis mode (its meshes and textures
// follow the mode).
static std::uint64_t DrawSignature(const CRhinoObject& object, const CDisplayPipelineAttributes& attrs, bool clipping,
                                   bool depth_testing, bool depth_writing, unsigned int channel, int depth_mode,
                                   const ON_Xform& model)
{
    const ON_Geometry* geometry = object.Geometry();
    if (!geometry) return 0;
    for (int m = 0; m < CRhinoVisualAnalysisMode::ModeCount(); ++m) {
        const CRhinoVisualAnalysisMode* mode = CRhinoVisualAnalysisMode::ModeAt(m);
        if (mode && object.InAnalysisMode(mode->AnalysisModeId())) return 0;
    }
    KeyHash k;
    k.Word(reinterpret_cast<std::uintptr_t>(&object));
    k.Word(object.RuntimeSerialNumber());
    k.Word(reinterpret_cast<std::uintptr_t>(geometry));
    k.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(object.Attributes().m_wire_density)));
    k.Double(object.Document() ? object.Document()->ModelAbsoluteTolerance() : 0.0);
    k.Color(attrs.m_ObjectColor);
    k.Color(attrs.m_WireColor);
    k.Color(attrs.m_EdgeColor);
    k.Color(attrs.m_IsoColor);
    k.Color(attrs.m_IsoUColor);
    k.Color(attrs.m_IsoVColor);
    for (int v : {attrs.m_nCurveThickness, attrs.m_nPointSize, attrs.m_nPointStyle, attrs.m_nEdgeColorUsage,
                  attrs.m_nIsoColorUsage, attrs.m_nEdgeThickness, attrs.m_IsoThickness, depth_mode})
        k.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
    k.Word(static_cast<std::uint64_t>(attrs.m_bShadeSurface) | static_cast<std::uint64_t>(attrs.m_bShowSurfaceEdges) << 1 |
           static_cast<std::uint64_t>(attrs.m_bShowIsocurves) << 2 | static_cast<std::uint64_t>(clipping) << 3 |
           static_cast<std::uint64_t>(depth_testing) << 4 | static_cast<std::uint64_t>(depth_writing) << 5 |
           static_cast<std::uint64_t>(channel) << 8);
    k.Word(attrs.m_pMaterial ? 1 : 0);
    if (attrs.m_pMaterial) {
        HashMaterial(k, attrs.m_pMaterial->m_FrontMaterial);
        HashMaterial(k, attrs.m_pMaterial->m_BackMaterial);
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) k.Double(model[r][c]);
    if (const ON_Mesh* mesh = ON_Mesh::Cast(geometry)) HashMesh(k, *mesh);
    if (const ON_PointCloud* cloud = ON_PointCloud::Cast(geometry)) {
        k.Bytes(cloud->m_P.Array(), static_cast<size_t>(cloud->m_P.Count()) * sizeof(ON_3dPoint));
    }
    if (ON_Brep::Cast(geometry) && attrs.m_bShadeSurface) {
        ON_SimpleArray<const ON_Mesh*> meshes;
        object.GetMeshes(ON::render_mesh, meshes);
        k.Word(static_cast<std::uint64_t>(meshes.Count()));
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) HashMesh(k, *meshes[i]);
        }
    }
    const std::uint64_t v = k.Value();
    return v == 0 ? 1 : v;
}

void DrawFrameObject(CRhinoDisplayPipeline& pipeline, const CRhinoObject* object,
                     const CDisplayPipelineAttributes& attrs)
{
    if (!object || !pipeline.m_memo) {
        pipeline.DrawObject(object, attrs);
        return;
    }
    const std::uint64_t signature =
        DrawSignature(*object, attrs, pipeline.m_clipping, pipeline.m_depth_testing, pipeline.m_depth_writing,
                      pipeline.m_channel, pipeline.m_depth_mode, pipeline.m_model.back());
    const auto found = signature != 0 ? pipeline.m_memo->find(object) : pipeline.m_memo->end();
    if (found != pipeline.m_memo->end() && found->second.signature == signature) {
        DrawCall& c = pipeline.Record(DrawCall::object);
        c.object_ptr = object;
        c.signature = signature;
        c.flag = true;
        return;
    }
    const size_t first = pipeline.m_calls.size();
    pipeline.DrawObject(object, attrs);
    if (first < pipeline.m_calls.size()) pipeline.m_calls[first].signature = signature;
}

}  // namespace zh

long zh::BrepCurveSamplings()
{
    return g_samplings;
}

void CRhinoDisplayPipeline::DrawObject(const CRhinoObject* object, const CDisplayPipelineAttributes& attrs)
{
    if (!object) return;
    Record(zh::DrawCall::object).object_ptr = object;
    const ON_Geometry* geometry = object->Geometry();
    if (!geometry) return;
    const size_t first = m_calls.size();

    if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
        // A chain whose segments leave gaps wider than the model's tolerance
        // is drawn run by run: nothing is drawn across a gap.
        const ON_PolyCurve* chain = ON_PolyCurve::Cast(curve);
        const double tolerance = object->Document() ? object->Document()->ModelAbsoluteTolerance() : 0.0;
        if (chain && chain->HasGap(tolerance)) {
            ON_Polyline run;
            for (int i = 0; i < chain->Count(); ++i) {
                if (const ON_Curve* segment = chain->SegmentCurve(i)) {
                    const ON_Polyline part = SampleCurve(*segment, zh::DrawCall::kCurveSamples);
                    for (int k = run.Count() > 0 ? 1 : 0; k < part.Count(); ++k) run.Append(part[k]);
                }
                if (i + 1 < chain->Count() && !chain->HasGapAt(i, tolerance)) continue;
                DrawPolyline(run, attrs.m_ObjectColor, attrs.m_nCurveThickness);
                run = ON_Polyline();
            }
        } else {
            const ON_Polyline pl = SampleCurve(*curve, zh::DrawCall::kCurveSamples);
            DrawPolyline(pl, attrs.m_ObjectColor, attrs.m_nCurveThickness);
        }
    } else if (const ON_Point* point = ON_Point::Cast(geometry)) {
        DrawPoint(point->point, attrs.m_nPointSize, attrs.m_nPointStyle, attrs.m_ObjectColor);
    } else if (const ON_PointCloud* cloud = ON_PointCloud::Cast(geometry)) {
        if (cloud->m_P.Count() > 0) {
            DrawPoints(cloud->m_P.Count(), cloud->m_P.Array(), attrs.m_nPointSize, attrs.m_nPointStyle,
                       attrs.m_ObjectColor);
        }
    } else if (const ON_Mesh* mesh = ON_Mesh::Cast(geometry)) {
        // In an analysis mode a mesh shows its analysis mesh, its own
        // triangles with the analysis's texture coordinates.
        ON_SimpleArray<const ON_Mesh*> meshes;
        const CRhinoDib* texture = AnalysisMeshes(*object, attrs, meshes);
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) DrawShadedMesh(*meshes[i], attrs.m_pMaterial, texture);
        }
        // Shaded, a mesh shows its faces alone: its wires would bury the
        // curves lying on it (a projection onto a scan) under its own lines.
        if (meshes.Count() > 0) {
        } else if (attrs.m_bShadeSurface) DrawShadedMesh(*mesh, attrs.m_pMaterial);
        else DrawWireframeMesh(*mesh, attrs.m_WireColor);
    } else if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        const ON_Color edge = attrs.m_nEdgeColorUsage >= 1 ? attrs.m_EdgeColor : attrs.m_ObjectColor;
        const ON_Color iso = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoColor : attrs.m_ObjectColor;
        const ON_Color isoU = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoUColor : attrs.m_ObjectColor;
        const ON_Color isoV = attrs.m_nIsoColorUsage >= 1 ? attrs.m_IsoVColor : attrs.m_ObjectColor;
        (void)iso;
        // Shaded: the analysis meshes of an analysis mode the object is in,
        // else, when the attributes shade, its render meshes.
        ON_SimpleArray<const ON_Mesh*> meshes;
        const CRhinoDib* texture = AnalysisMeshes(*object, attrs, meshes);
        if (meshes.Count() == 0 && attrs.m_bShadeSurface) object->GetMeshes(ON::render_mesh, meshes);
        for (int i = 0; i < meshes.Count(); ++i) {
            if (meshes[i]) DrawShadedMesh(*meshes[i], attrs.m_pMaterial, texture);
        }
        if (attrs.m_bShowSurfaceEdges) {
            for (const std::vector<float>& xyz : EdgesOfBrep(*object, *brep).xyz)
                RecordPolyline(xyz.data(), xyz.size() / 3, edge, attrs.m_nEdgeThickness);
        }
        const int density = object->Attributes().m_wire_density;
        if (attrs.m_bShowIsocurves && attrs.m_IsoThickness > 0 && density > 0) {
            const BrepIsos& isos = IsosOfBrep(*object, *brep, density);
            std::uint32_t from = 0;
            for (std::size_t r = 0; r < isos.ends.size(); ++r) {
                RecordPolyline(isos.xyz.data() + 3 * std::size_t(from), isos.ends[r] - from,
                               isos.dirs[r] == 0 ? isoU : isoV, attrs.m_IsoThickness);
                from = isos.ends[r];
            }
        }
    }
    for (size_t i = first; i < m_calls.size(); ++i) m_calls[i].object_ptr = object;
}
