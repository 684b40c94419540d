// Patch nets joined with positional continuity only, and measures of the
// seams taken with OpenCASCADE (an independent peer): the net is rebuilt as a
// Geom_BSplineSurface, cut at each inner knot with Segment, and the normals
// and curvatures of the two pieces are compared along the cut.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/OrvaneOcctTwins.h"

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace PatchNets {

// Knots of `patches` spans on [0, patches], inner knots of multiplicity
// order - 1 (C0 joints).
inline KrxKnotVector C0Knots(int order, int patches) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= patches; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == patches ? order : order - 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// A saddle z = 0.1 + 0.2 x - 0.1 y + 0.08 x y over [0, 3] x [0, 2]: the
// control points at the Greville positions (regular for these knots)
// reproduce it exactly, so the border curves are smooth across the joints.
// Interior points next to each inner joint are then lifted so that the
// normals jump across the joint lines (the jump fades to 0 towards the
// border).
inline KrxNurbsDiPar MakeNet(int orderU, int orderV, int patchesU, int patchesV, double kink) {
    const KrxKnotVector ku = C0Knots(orderU, patchesU);
    const KrxKnotVector kv = C0Knots(orderV, patchesV);
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double x = 3.0 * i / (nU - 1);
            const double y = 2.0 * j / (nV - 1);
            double z = 0.1 + 0.2 * x - 0.1 * y + 0.08 * x * y;
            // Lift the row before each U joint and the column before each V
            // joint, away from the first two rows and columns at the border
            // (which carry the border's normals): the tangent across the
            // joint turns on one side only.
            const bool interior = i > 1 && i < nU - 2 && j > 1 && j < nV - 2;
            if (interior && patchesU > 1 && (i % (orderU - 1)) == orderU - 2) {
                z += kink * (1.0 + 0.3 * std::sin(2.0 * j));
            }
            if (interior && patchesV > 1 && (j % (orderV - 1)) == orderV - 2) {
                z -= 0.8 * kink * (1.0 + 0.2 * std::cos(3.0 * i));
            }
            values.insert(values.end(), {x, y, z});
        }
    }
    return KrxNurbsDiPar(values, ku, kv, 3, false);
}

struct SeamMeasure {
    double angle = 0.0;           // largest angle between the normals (rad)
    double curvatureJump = 0.0;   // largest jump of a normal curvature
};

// Normal curvature of the surface at the props' point in the unit
// direction d (a tangent vector).
inline double NormalCurvature(GeomLProp_SLProps& p, const gp_Vec& d) {
    const gp_Vec Su = p.D1U(), Sv = p.D1V();
    const gp_Dir n = p.Normal();
    // Parameter direction (a, b) with a Su + b Sv = d in the tangent plane.
    const double E = Su.Dot(Su), F = Su.Dot(Sv), G = Sv.Dot(Sv);
    const double du = d.Dot(Su), dv = d.Dot(Sv);
    const double det = E * G - F * F;
    const double a = (G * du - F * dv) / det;
    const double b = (E * dv - F * du) / det;
    const gp_Vec nv(n);
    const double II = a * a * p.D2U().Dot(nv) + 2.0 * a * b * p.DUV().Dot(nv) + b * b * p.D2V().Dot(nv);
    const gp_Vec t = a * Su + b * Sv;
    return II / t.SquareMagnitude();
}

// Both pieces of the surface cut at u = t (direction 0) or v = t
// (direction 1), compared at `samples` points along the cut.
inline SeamMeasure MeasureSeam(const KrxNurbsDiPar& s, int direction, double t, int samples = 41) {
    Handle(Geom_BSplineSurface) left = OrvaneOcctTwins::SurfaceTwin(s);
    Handle(Geom_BSplineSurface) right = OrvaneOcctTwins::SurfaceTwin(s);
    const double u0 = s.GetStartU(), u1 = s.GetEndU(), v0 = s.GetStartV(), v1 = s.GetEndV();
    if (direction == 0) {
        left->Segment(u0, t, v0, v1);
        right->Segment(t, u1, v0, v1);
    } else {
        left->Segment(u0, u1, v0, t);
        right->Segment(u0, u1, t, v1);
    }
    SeamMeasure m;
    for (int k = 0; k < samples; ++k) {
        const double a = direction == 0 ? v0 + (v1 - v0) * k / (samples - 1) : u0 + (u1 - u0) * k / (samples - 1);
        const double u = direction == 0 ? t : a;
        const double v = direction == 0 ? a : t;
        GeomLProp_SLProps pl(left, u, v, 2, 1e-12);
        GeomLProp_SLProps pr(right, u, v, 2, 1e-12);
        if (!pl.IsNormalDefined() || !pr.IsNormalDefined()) {
            continue;
        }
        const double dot = std::clamp(pl.Normal().Dot(pr.Normal()), -1.0, 1.0);
        m.angle = std::max(m.angle, std::acos(dot));
        // Normal curvatures along the seam and across it (the direction in
        // the left tangent plane perpendicular to the seam).
        const gp_Vec along = direction == 0 ? pl.D1V() : pl.D1U();
        gp_Vec across = gp_Vec(pl.Normal()).Crossed(along);
        const gp_Vec alongUnit = along.Normalized();
        across.Normalize();
        for (const gp_Vec& d : {alongUnit, across}) {
            m.curvatureJump = std::max(m.curvatureJump, std::fabs(NormalCurvature(pl, d) - NormalCurvature(pr, d)));
        }
    }
    return m;
}

// The worst seam over every inner C0 knot of both directions.
inline SeamMeasure MeasureAllSeams(const KrxNurbsDiPar& s) {
    SeamMeasure worst;
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& k = direction == 0 ? s.GetKnotVectorU() : s.GetKnotVectorV();
        for (int i = 1; i + 1 < k.GetNumberOfKnots(); ++i) {
            if (k.GetMultiplicity(i) != k.GetOrder() - 1) {
                continue;
            }
            const SeamMeasure m = MeasureSeam(s, direction, k.GetKnot(i));
            worst.angle = std::max(worst.angle, m.angle);
            worst.curvatureJump = std::max(worst.curvatureJump, m.curvatureJump);
        }
    }
    return worst;
}

} // namespace PatchNets
