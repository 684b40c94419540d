/*
 * Turns a plane into a finite cutter and leaves the cut itself to the body trim. Execute projects
 * the corners of the body's bounding box onto the plane, builds a patch over the rectangle they
 * span, makes a cutter body of it and stores the trimmed body for GetResult.
 */
#include "operators/profile/HevKrTopTrimBodyAtPlane.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/HevKrTopTrimBodyAtBRep.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

HevKrRefPtr<KrxNurbsDiPar> MakePlanePatch(const KrxMatPlane& plane, double uMin, double uMax, double vMin,
                                          double vMax) {
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    auto patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(knots, knots, 3, false));
    // The first control point index follows u and the second v, so (uMax, vMin) lands at (1, 0).
    // Swapping them would turn the patch's normal round, and with it the sense of the cutter.
    Krx3DPoint corner;
    plane.PointAt(uMin, vMin, corner);
    patch->SetControlPoint(0, 0, corner);
    plane.PointAt(uMax, vMin, corner);
    patch->SetControlPoint(1, 0, corner);
    plane.PointAt(uMax, vMax, corner);
    patch->SetControlPoint(1, 1, corner);
    plane.PointAt(uMin, vMax, corner);
    patch->SetControlPoint(0, 1, corner);
    return patch;
}

HevKrTopTrimBodyAtPlane::HevKrTopTrimBodyAtPlane(HevKrTopObject* body, const KrxMatPlane& plane)
    : m_input(body), m_plane(plane) {}

HevKrTopTrimBodyAtPlane::~HevKrTopTrimBodyAtPlane() = default;

bool HevKrTopTrimBodyAtPlane::Execute() {
    m_result.Reset();
    m_cutter.Reset();
    if (!m_input) return false;
    // A plane without a normal (parallel or zero axes) or off the finite
    // numbers cuts nothing.
    Krx3DVector normal;
    m_plane.GetNormal(normal);
    Krx3DPoint origin;
    m_plane.GetOrigin(origin);
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!(normal.Length() > 1e-12) || !std::isfinite(normal.Length()) || !std::isfinite(origin[0]) ||
        !std::isfinite(origin[1]) || !std::isfinite(origin[2]))
        return false;
    Krx3DBox box;
    m_input->GetBoundingBox(box);
    if (box.IsEmpty()) return false;
    double lo[3];
    double hi[3];
    box.GetCorners(lo, hi);
    double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
    // Each bit of the counter picks the low or high end of one axis: corner 5 (binary 101) is high
    // x, low y, high z. For a box from (0, 0, 0) to (2, 3, 4) on the xy plane with unit axes, the
    // eight corners give u 0 to 2 and v 0 to 3.
    for (int corner = 0; corner < 8; ++corner) {
        const Krx3DPoint p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]);
        double u = 0.0;
        double v = 0.0;
        m_plane.GetPlaneCoordinates(p, u, v);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    if (!std::isfinite(umin) || !std::isfinite(umax) || !std::isfinite(vmin) || !std::isfinite(vmax)) return false;

    // The patch covers exactly the shadow of the box: no margin.
    HevKrRefPtr<KrxNurbsDiPar> patch = MakePlanePatch(m_plane, umin, umax, vmin, vmax);

    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    HevKrRefPtr<HevKrTopBody> cutter = HevKrTopFactory::Instance()->CreateBodyFromSurface(config.Get(), patch, 1);
    // Kept before the trim, so GetCutter shows the patch even when the trim fails.
    m_cutter = cutter;
    if (cutter && HevKrIsA<HevKrTopBody>(m_input.Get())) {
        HevKrRefPtr<HevKrTopBody> body(static_cast<HevKrTopBody*>(m_input.Get()));
        // Neither side nor tolerance is set, so the trim runs with its defaults, side 1 and 0.01.
        HevKrTopTrimBodyAtBRep trim(body, cutter);
        if (trim.Execute()) trim.GetResult(m_result);
    }
    return static_cast<bool>(m_result);
}

void HevKrTopTrimBodyAtPlane::GetResult(HevKrRefPtr<HevKrTopObject>& result) {
    if (m_result) result = m_result;
}
