#include "platform/host/algorithms/src/zh_border_mesh.h"

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IMeshTools_Parameters.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace zh {
namespace border {

namespace {

bool FinitePoint(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The brep's box when it is finite and within the border's coordinate range.
bool BorderBox(const ON_Brep& brep, ON_BoundingBox& box)
{
    if (!brep.GetBoundingBox(box) || !box.IsValid()) return false;
    for (const ON_3dPoint& p : {box.m_min, box.m_max})
        if (!FinitePoint(p) || std::fabs(p.x) > kBorderMaxCoordinate || std::fabs(p.y) > kBorderMaxCoordinate ||
            std::fabs(p.z) > kBorderMaxCoordinate)
            return false;
    return true;
}

double BoxDiagonal(const ON_BoundingBox& box)
{
    const double d = box.Diagonal().Length();
    return std::isfinite(d) ? d : 0.0;
}

double BoxDiagonal(const ON_Brep& brep)
{
    ON_BoundingBox box;
    return BorderBox(brep, box) ? BoxDiagonal(box) : 0.0;
}

// The surface normal at (u, v); at a pole or apex, where the partial derivatives
// degenerate, the normal a little way inside the domain.
ON_3dVector SurfaceNormal(const ON_Surface& srf, double u, double v)
{
    ON_3dPoint p;
    ON_3dVector n;
    if (srf.EvNormal(u, v, p, n) && n.IsValid() && n.Length() > 0.5) return n;
    const ON_Interval du = srf.Domain(0), dv = srf.Domain(1);
    const double cu = du.ParameterAt(0.5), cv = dv.ParameterAt(0.5);
    for (double step : {1e-7, 1e-5, 1e-3}) {
        const double uu = u + (cu - u) * step, vv = v + (cv - v) * step;
        if (srf.EvNormal(uu, vv, p, n) && n.IsValid() && n.Length() > 0.5) return n;
    }
    return ON_3dVector(0.0, 0.0, 0.0);
}

// One face's mesh from its triangulation; null when the mesher left it empty.
ON_Mesh* FaceMesh(const ON_BrepFace& face, const TopoDS_Face& occtFace)
{
    const ON_Surface* srf = face.SurfaceOf();
    if (!srf) return nullptr;
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(occtFace, loc);
    if (tri.IsNull() || tri->NbTriangles() <= 0 || tri->NbNodes() <= 0 || !tri->HasUVNodes()) return nullptr;
    const int nodeCount = tri->NbNodes();
    const int triCount = tri->NbTriangles();
    auto mesh = std::make_unique<ON_Mesh>(triCount, nodeCount, true, false);
    mesh->m_S.Reserve(nodeCount);
    const double sign = face.m_bRev ? -1.0 : 1.0;
    for (int i = 1; i <= nodeCount; ++i) {
        const gp_Pnt2d uv = tri->UVNode(i);
        const double u = uv.X(), v = uv.Y();
        const ON_3dPoint p = srf->PointAt(u, v);
        if (!FinitePoint(p)) return nullptr;
        mesh->SetVertex(i - 1, p);
        mesh->m_S.Append(ON_2dPoint(u, v));
        // A zero normal (none anywhere near) is filled from the triangles below.
        mesh->SetVertexNormal(i - 1, sign * SurfaceNormal(*srf, u, v));
    }
    for (int t = 1; t <= triCount; ++t) {
        int a = 0, b = 0, c = 0;
        tri->Triangle(t).Get(a, b, c);
        if (a < 1 || b < 1 || c < 1 || a > nodeCount || b > nodeCount || c > nodeCount) return nullptr;
        const ON_2dPoint& pa = mesh->m_S[a - 1];
        const ON_2dPoint& pb = mesh->m_S[b - 1];
        const ON_2dPoint& pc = mesh->m_S[c - 1];
        const double area2 = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        // Counter-clockwise in (u, v) turns about the surface normal; m_bRev turns it back.
        const bool ccw = area2 >= 0.0;
        if (ccw != face.m_bRev)
            mesh->SetTriangle(t - 1, a - 1, b - 1, c - 1);
        else
            mesh->SetTriangle(t - 1, a - 1, c - 1, b - 1);
    }
    if (!mesh->ComputeFaceNormals()) return nullptr;
    std::vector<ON_3dVector> sums;
    for (int i = 0; i < nodeCount; ++i) {
        if (mesh->m_N[i].Length() > 0.5f) continue;
        if (sums.empty()) {
            sums.assign(static_cast<std::size_t>(nodeCount), ON_3dVector(0.0, 0.0, 0.0));
            for (int t = 0; t < mesh->m_F.Count(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const ON_3fVector& fn = mesh->m_FN[t];
                    sums[static_cast<std::size_t>(mesh->m_F[t].vi[k])] += ON_3dVector(fn.x, fn.y, fn.z);
                }
        }
        ON_3dVector n = sums[static_cast<std::size_t>(i)];
        if (!n.Unitize()) return nullptr;
        mesh->SetVertexNormal(i, n);
    }
    return mesh.release();
}

}  // namespace

double MeshSag(const ON_Brep& brep, const ON_MeshParameters& parameters, double modelScale)
{
    const double sag = parameters.m_tolerance;
    const double rel = parameters.m_relative_tolerance;
    if (!std::isfinite(sag) || sag < 0.0 || !std::isfinite(rel) || rel < 0.0) return 0.0;
    if (sag > 0.0) return sag;
    const double size = modelScale > 0.0 && std::isfinite(modelScale) ? modelScale : BoxDiagonal(brep);
    return (rel > 0.0 ? rel : kDefaultRelativeSag) * size;
}

double ModelScale(const ON_Brep* const* breps, int count)
{
    ON_BoundingBox all;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        ON_BoundingBox box;
        if (!breps[i] || !BorderBox(*breps[i], box)) continue;
        if (!any) {
            all = box;
            any = true;
        } else {
            all.Union(box);
        }
    }
    return any ? BoxDiagonal(all) : 0.0;
}

bool MeshFaces(const ON_Brep& brep, const ON_MeshParameters& parameters, ON_SimpleArray<ON_Mesh*>& meshes,
               double modelScale)
{
    const double angle = parameters.m_refine_angle;
    if (!std::isfinite(angle) || angle <= 0.0 || angle > ON_PI) return false;
    if (brep.m_F.Count() == 0 || BoxDiagonal(brep) <= 0.0) return false;
    const double sag = MeshSag(brep, parameters, modelScale);
    if (!(sag > 0.0) || !std::isfinite(sag)) return false;
    if (!brep.IsValid()) return false;

    std::vector<std::unique_ptr<ON_Mesh>> made;
    try {
        BorderTestThrowPoint();
        // The conversion tolerance only bounds the edges' gaps; the mesh follows the
        // faces' own surfaces and trims.
        TopoDS_Shape shape;
        ShapeIndexMaps maps;
        if (!ToShape(brep, std::max(1.0e-3, std::min(sag, 1.0e-2)), shape, &maps)) return false;
        if (maps.faces.size() != static_cast<std::size_t>(brep.m_F.Count())) return false;
        // Serial and absolute sag. Left alone, the mesher widens a face's
        // deflection to twice the largest tolerance of its edges and vertices
        // (the conversion tolerance, which may reach the sag), so triangles next
        // to the trims could sit up to twice the sag off the surface: the faces
        // keep the sag asked for. The shape is meshed as a whole, so that two
        // faces sharing an edge take the same points along it and their meshes
        // meet without T-junctions.
        IMeshTools_Parameters params;
        params.Deflection = sag;
        params.DeflectionInterior = sag;
        params.Angle = angle;
        params.Relative = false;
        params.InParallel = false;
        params.ForceFaceDeflection = true;
        BRepMesh_IncrementalMesh mesher(shape, params);
        if (!mesher.IsDone()) return false;
        for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
            const TopoDS_Face& f = maps.faces[static_cast<std::size_t>(fi)];
            if (f.IsNull()) return false;
            std::unique_ptr<ON_Mesh> m(FaceMesh(brep.m_F[fi], f));
            if (!m) return false;
            made.push_back(std::move(m));
        }
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
    for (auto& m : made) meshes.Append(m.release());
    return true;
}

}  // namespace border
}  // namespace zh
