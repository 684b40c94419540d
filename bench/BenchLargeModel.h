// The large models of the view benchmarks: tiles of untrimmed (or, with
// trimmed set, square-holed) bicubic faces, one brep each, 6 x 6 control
// points, over a square with a gentle swell, written to a .zh3dm file.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace bench {

// --trimmed: each face gets a square hole over the middle fifth of its domain in both
// directions, its trims straight in (u, v) and its edges the surface's iso curves.
inline void AddSquareHole(ON_Brep& brep)
{
    ON_BrepFace& face = brep.m_F[0];
    const ON_Surface& srf = *brep.m_S[face.m_si];
    const ON_Interval du = srf.Domain(0), dv = srf.Domain(1);
    const double u0 = du.ParameterAt(0.4), u1 = du.ParameterAt(0.6), v0 = dv.ParameterAt(0.4), v1 = dv.ParameterAt(0.6);
    // Corners clockwise in (u, v), as an inner loop runs.
    const ON_2dPoint c[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    ON_BrepVertex* vx[4];
    for (int k = 0; k < 4; ++k) vx[k] = &brep.NewVertex(srf.PointAt(c[k].x, c[k].y), 0.0);
    ON_BrepLoop& loop = brep.NewLoop(ON_BrepLoop::inner, face);
    for (int k = 0; k < 4; ++k) {
        const ON_2dPoint a = c[k], b = c[(k + 1) % 4];
        // Sides 0 and 2 run along v, 1 and 3 along u; sides 2 and 3 against the iso
        // curve's direction.
        const bool alongV = k % 2 == 0;
        const bool rev = k >= 2;
        ON_Curve* iso = srf.IsoCurve(alongV ? 1 : 0, alongV ? a.x : a.y);
        const ON_Interval sub = alongV ? ON_Interval(v0, v1) : ON_Interval(u0, u1);
        const int c3i = brep.AddEdgeCurve(iso);
        ON_BrepVertex& from = rev ? *vx[(k + 1) % 4] : *vx[k];
        ON_BrepVertex& to = rev ? *vx[k] : *vx[(k + 1) % 4];
        ON_BrepEdge& edge = brep.NewEdge(from, to, c3i, &sub);
        ON_LineCurve* c2 = new ON_LineCurve(ON_3dPoint(a.x, a.y, 0.0), ON_3dPoint(b.x, b.y, 0.0));
        c2->ChangeDimension(2);
        const int c2i = brep.AddTrimCurve(c2);
        brep.NewTrim(edge, rev, loop, c2i);
    }
    brep.SetTolerancesBoxesAndFlags();
}

// A bicubic face over [x, x + 1] x [y, y + 1], 6 x 6 control points, on a swell
// that spans the whole tiling (so faces differ and none is flat).
inline ON_Brep FaceBrep(int ix, int iy, int side, bool trimmed)
{
    ON_NurbsSurface srf(3, false, 4, 4, 6, 6);
    srf.MakeClampedUniformKnotVector(0);
    srf.MakeClampedUniformKnotVector(1);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const double x = ix + i / 5.0, y = iy + j / 5.0;
            const double z = 0.15 * std::sin(x * 1.7) * std::cos(y * 1.3) + 0.02 * side * std::sin(ON_PI * x / side);
            srf.SetCV(i, j, ON_3dPoint(x, y, z));
        }
    ON_Brep brep;
    brep.NewFace(srf);
    if (trimmed) AddSquareHole(brep);
    return brep;
}

inline bool WriteModel(int faces, const std::string& path, bool trimmed)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces))));
    for (int k = 0; k < faces; ++k) {
        const ON_Brep brep = FaceBrep(k % side, k / side, side, trimmed);
        if (trimmed && k == 0 && !brep.IsValid()) {
            ON_TextLog log;
            brep.IsValid(&log);
            std::fprintf(stderr, "the trimmed face is not valid: %s\n", log.Text().c_str());
            return false;
        }
        if (!doc->AddBrepObject(brep)) return false;
    }
    std::string error;
    const bool ok = zh::App::SaveDocumentFile(std::u16string(path.begin(), path.end()), &error);
    if (!ok) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
    zh::App::NewDocument();
    return ok;
}

}  // namespace bench
