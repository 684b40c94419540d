/*
 * Holds a grid of points, parameters, normals and one number per sample over the trimmed surface
 * of a face. Update fetches the surface, derives the steps from its domain and fills the arrays,
 * which share one index with u running fastest. Evaluate answers for free parameters through the
 * same helper as the grid, so both follow the same rule for normals at collapsed places. The
 * accessors depend on a sampled surface or on the sample count and leave their outputs alone when
 * that is lacking.
 */
#include "analysis/computations/HevKrTopFaceTesselation.h"

#include "kernel/surfaces/KrxCurvatureLimit.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"

#include <cmath>
#include "topology/HevKrTopFace.h"

namespace {

// The point and unit normal at uv. Where the tangent plane collapses (a pole,
// a collapsed side) Su x Sv gives no normal: the normal is its limit from
// inside, approached across the collapsed side (along the parameter whose
// derivative survives), so that the functionals read the surface's true
// tangent plane there, as they do everywhere else.
void TesselationPointNormal(const KrxNurbsDiPar& surface, const double* uv, Krx3DPoint& point, Krx3DVector& normal) {
    // This first evaluation also delivers the point, which stays valid at a pole; the steps below
    // are concerned with the normal alone.
    double su[3] = {0.0, 0.0, 0.0}, sv[3] = {0.0, 0.0, 0.0};
    surface.EvaluateRaw(uv, true, true, point.GetData(), su, sv);
    if (!KrxTangentPlaneCollapses(su, sv)) {
        UnitCrossProduct(Krx3DVector(su), Krx3DVector(sv), normal);
        return;
    }
    // The approach aims at the middle of the domain, which lies inside whichever side uv is on.
    // With a domain of 0 to 1 each way, uv = (0, 0.3), Su of length 2 and Sv zero, the target is
    // (0.5, 0.3).
    const double uMid = 0.5 * (surface.GetStartU() + surface.GetEndU());
    const double vMid = 0.5 * (surface.GetStartV() + surface.GetEndV());
    const double lu = Krx3DVector(su).Length(), lv = Krx3DVector(sv).Length();
    // Across the side that collapses: a side at constant u loses Sv.
    double target[2] = {lu >= lv ? uMid : uv[0], lu >= lv ? uv[1] : vMid};
    // With both derivatives gone neither direction is preferable, so the path leads to the centre
    // of the domain. The negated comparisons also hold for NaN lengths.
    if (!(lu > 0.0) && !(lv > 0.0)) {
        target[0] = uMid;
        target[1] = vMid;
    }
    double limit[3];
    const bool found = KrxLimitFromInside<3>(uv[0], uv[1], target[0], target[1], limit, [&](double u, double v,
                                                                                             double* out) {
        const double at[2] = {u, v};
        double p[3], du[3], dv[3];
        surface.EvaluateRaw(at, true, true, p, du, dv);
        Krx3DVector n = Krx3DVector(du).Cross(Krx3DVector(dv));
        const double length = n.Length();
        // Returns 0 where no direction can be formed; the negated test catches NaN as well as
        // zero. Otherwise the callback returns 1 for a regular tangent plane and 2 for one that
        // still collapses.
        if (!(length > 0.0) || !std::isfinite(length)) {
            return 0;
        }
        n = n * (1.0 / length);
        out[0] = n[0];
        out[1] = n[1];
        out[2] = n[2];
        return KrxTangentPlaneCollapses(du, dv) ? 2 : 1;
    });
    const Krx3DVector n(limit[0], limit[1], limit[2]);
    // Unit normals should approach a vector of length near 1. A limit of (0, 0, 0.98) is accepted
    // and rescaled, while (0.1, 0, 0.2), with length about 0.22, shows no clear direction and is
    // refused.
    if (found && n.Length() > 0.5) {
        normal = n * (1.0 / n.Length());
        return;
    }
    // As a last resort the surface's own normal is taken; its point is discarded because `point`
    // is already set.
    Krx3DPoint unused;
    surface.EvaluatePointNormalTo(uv, unused, normal);
}

}  // namespace

HevKrTopFaceTesselation::HevKrTopFaceTesselation(HevKrTopFace* face, int nu, int nv, int initialValue,
                                                 int orientation)
    : m_orientation(orientation), m_nu(nu), m_nv(nv), m_initialValue(initialValue) {
    // Without a face or with a count below 1 nothing is sampled, and HasSurface returns false.
    if (face != nullptr && nu >= 1 && nv >= 1) {
        Update(face);
    }
}

HevKrTopFaceTesselation::~HevKrTopFaceTesselation() = default;

void HevKrTopFaceTesselation::SetGrid(int nu, int nv, int orientation) {
    m_nu = nu;
    m_nv = nv;
    m_orientation = orientation;
}

void HevKrTopFaceTesselation::Resample(HevKrTopFace* face, int nu, int nv, int orientation) {
    SetGrid(nu, nv, orientation);
    Update(face);
}

bool HevKrTopFaceTesselation::HasSurface() const { return static_cast<bool>(m_surface); }

void HevKrTopFaceTesselation::Update(HevKrTopFace* face) {
    // Two face objects may share one implementation; they count as the same face, so the samples
    // and the numbers stored by SetValue are kept.
    const bool sameFace = face == m_face.Get() || (face != nullptr && m_face && m_face->HasSameImpl(face));
    if (sameFace && m_surface) {
        return;
    }
    // A grid needs two samples each way (the steps divide by n - 1).
    if (face == nullptr || m_nu < 2 || m_nv < 2) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    m_surfaceOrientation = 1;
    int orientation = 1;
    face->GetTrimmedSurface(surface, false, false, &orientation, false);
    // The evaluation buffers hold three coordinates, so a surface of another dimension cannot be
    // sampled here.
    if (!surface || surface->GetDimension() != 3) {
        return;
    }
    m_face = face;
    m_surface = surface;
    m_surfaceOrientation = orientation;
    m_uMin = m_surface->GetStartU();
    m_vMin = m_surface->GetStartV();
    m_uMax = m_surface->GetEndU();
    m_vMax = m_surface->GetEndV();
    // The steps span the intervals between samples: 5 samples over 0 to 1 give 4 intervals of
    // 0.25.
    m_du = (m_uMax - m_uMin) / (m_nu - 1);
    m_dv = (m_vMax - m_vMin) / (m_nv - 1);

    // Both factors are widened before multiplying, so the product is not formed in int.
    const std::size_t count = static_cast<std::size_t>(m_nu) * static_cast<std::size_t>(m_nv);
    m_points.assign(count, Krx3DPoint());
    m_uvPoints.assign(count, Krx2DPoint());
    m_normals.assign(count, Krx3DVector());
    m_values.assign(count, m_initialValue);
    // The side of the surface and the side asked for multiply: 1 and -1 turn the normals, -1 and
    // -1 leave them as they are.
    const double factor = static_cast<double>(m_surfaceOrientation * m_orientation);
    // The running index equals j * m_nu + i; with m_nu = 5, the sample i = 2, j = 3 has index 17.
    std::size_t index = 0;
    for (int j = 0; j < m_nv; ++j) {
        // The last row and column take the exact end of the domain, so the boundary is hit despite
        // rounding in the steps.
        const double v = j == m_nv - 1 ? m_vMax : m_vMin + j * m_dv;
        for (int i = 0; i < m_nu; ++i, ++index) {
            const double u = i == m_nu - 1 ? m_uMax : m_uMin + i * m_du;
            const double uv[2] = {u, v};
            Krx3DVector normal;
            TesselationPointNormal(*m_surface, uv, m_points[index], normal);
            m_normals[index] = normal * factor;
            m_uvPoints[index].Set(u, v);
        }
    }
    m_sampleCount = static_cast<int>(count);
}

// The normal gets the same two orientation factors as the stored ones, so results can be compared
// with GetSample. The parameters are not checked against the domain.
bool HevKrTopFaceTesselation::Evaluate(const Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal) const {
    if (!m_face || !m_surface) {
        return false;
    }
    const double at[2] = {uv.GetX(), uv.GetY()};
    Krx3DVector n;
    TesselationPointNormal(*m_surface, at, point, n);
    normal = n * static_cast<double>(m_surfaceOrientation * m_orientation);
    return true;
}

bool HevKrTopFaceTesselation::GetSample(int index, Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal) const {
    if (index < 0 || index >= m_sampleCount) {
        return false;
    }
    const std::size_t k = static_cast<std::size_t>(index);
    uv = m_uvPoints[k];
    point = m_points[k];
    normal = m_normals[k];
    return true;
}

bool HevKrTopFaceTesselation::GetValue(int index, double& value) const {
    if (index < 0 || index >= m_sampleCount) {
        return false;
    }
    value = m_values[static_cast<std::size_t>(index)];
    return true;
}

// The number stays with its sample until Update fills the arrays anew, which sets all of them back
// to the initial value.
bool HevKrTopFaceTesselation::SetValue(int index, double value) {
    if (index < 0 || index >= m_sampleCount) {
        return false;
    }
    m_values[static_cast<std::size_t>(index)] = value;
    return true;
}

// Reports the counts as set, and returns true even when nothing has been sampled.
bool HevKrTopFaceTesselation::GetGridSize(int& nu, int& nv) const {
    nu = m_nu;
    nv = m_nv;
    return true;
}

// Sample i, j lies at uMin + i * du and vMin + j * dv. Without a surface the arguments keep their
// values, so callers should initialise them.
void HevKrTopFaceTesselation::GetGrid(double& uMin, double& vMin, double& du, double& dv) const {
    if (!m_surface) {
        return;
    }
    uMin = m_uMin;
    vMin = m_vMin;
    du = m_du;
    dv = m_dv;
}

void HevKrTopFaceTesselation::GetDomainBox(Krx2DBox& box) const {
    if (!m_surface) {
        return;
    }
    // The box takes both u limits before the v limits, unlike GetGrid, which returns the two
    // minima first.
    box.Set(m_uMin, m_uMax, m_vMin, m_vMax);
}
