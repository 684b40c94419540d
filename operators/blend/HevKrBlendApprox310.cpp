/*
 * Holds the support set-up and the junction row alignment of the blend approximation. The
 * constructor passes its creation values on to the base. SetSupports stores the two support bodies
 * and has FindSupportFaces build a face list that runs parallel to each side's support surfaces.
 * AlignSurfaceRows is independent of that state: it edits the two surfaces it is given, undoes the
 * edit if a control net suffers, and reports the remaining angle through MeasureJunction.
 */
#include "operators/blend/HevKrBlendApprox310.h"

#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

// Defined here because the header only forward-declares Krx3DDirection, and unique_ptr needs the
// complete type to delete it.
HevKrBlendApprox310::LateralEndData::LateralEndData() = default;
HevKrBlendApprox310::LateralEndData::~LateralEndData() = default;

void HevKrBlendApprox310::LateralEndData::Clear() {
    direction1.reset();
    innerPoint1.reset();
    direction2.reset();
    innerPoint2.reset();
}

HevKrBlendApprox310::HevKrBlendApprox310(
    const SurfaceList& patchesIn, const std::vector<int>& directionsIn, const std::vector<int>& junctionsIn,
    const std::vector<int>& isoKindsIn, const std::vector<int>& sideOrderIn, const CurveList& curves1,
    const std::vector<double>& ranges1, const std::vector<int>& senses1, const SurfaceList& supports1, int sense1In,
    const std::vector<int>& indices1, const CurveList& curves2, const std::vector<double>& ranges2,
    const std::vector<int>& senses2, const SurfaceList& supports2, int sense2In, const std::vector<int>& indices2,
    const HevKrRefPtr<HevKrConfig>& configIn)
    : HevKrBlendApprox(patchesIn, directionsIn, junctionsIn, isoKindsIn, sideOrderIn, curves1, ranges1, senses1,
                       supports1, sense1In, indices1, curves2, ranges2, senses2, supports2, sense2In, indices2,
                       configIn) {}

HevKrBlendApprox310::~HevKrBlendApprox310() = default;

void HevKrBlendApprox310::SetSupports(const HevKrRefPtr<HevKrTopObject>& body1,
                                      const HevKrRefPtr<HevKrTopObject>& body2) {
    // Both members are set before the look-ups, since FindSupportFaces reads the body from them
    // and not from an argument.
    support1 = body1;
    support2 = body2;
    if (support1) {
        FindSupportFaces(1);
    }
    if (support2) {
        FindSupportFaces(2);
    }
}

void HevKrBlendApprox310::AddSupportSurfaces(int side, const SurfaceList& surfaces) {
    SurfaceList& target = side == 1 ? side1Supports : side2Supports;
    // The face list is not extended here, so FindSupportFaces has to run again before faces and
    // surfaces can be paired by index.
    target.insert(target.end(), surfaces.begin(), surfaces.end());
}

void HevKrBlendApprox310::FindSupportFaces(int side) {
    // Unlike AddSupportSurfaces, which takes any other value as side 2, this leaves both face
    // lists alone.
    if (side != 1 && side != 2) {
        return;
    }
    const HevKrRefPtr<HevKrTopObject>& support = side == 1 ? support1 : support2;
    if (!support) {
        return;
    }
    const SurfaceList& surfaces = side == 1 ? side1Supports : side2Supports;
    FaceList& faces = side == 1 ? side1SupportFaces : side2SupportFaces;
    // One face per support surface: a second look-up replaces the first
    // rather than doubling the list, which the discretisation pairs with the
    // surfaces by index.
    faces.clear();
    HevKrRefPtr<HevKrTopBody> body = support;
    for (const auto& surface : surfaces) {
        HevKrRefPtr<HevKrTopFace> face;
        if (surface && body) {
            Krx3DPoint middle;
            // The surface's mid point stands for the whole surface: the face closest to it is
            // taken.
            surface->GetMidPoint(middle);
            body->ClosestFace(middle, face);
        }
        // Pushed even when empty to keep the indices in step: with a null second surface out of
        // three, the list is face, empty, face.
        faces.push_back(face);
    }
}

namespace {

// The control-net test the row alignment keeps: no backward step in any
// control polygon of either direction.
bool BlendApproxAlignNetIsSound(const KrxNurbsDiPar& surface) {
    return surface.CheckControlPolygons(0, nullptr, true, false, nullptr, nullptr, 8) &&
           surface.CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8);
}

}  // namespace

bool HevKrBlendApprox310::AlignSurfaceRows(KrxNurbsDiPar& a, KrxNurbsDiPar& b, int mode, double& angle) {
    bool kept = true;
    const int nV = a.GetNumberOfControlPointsV();
    // With differing V counts the rows cannot be paired, so nothing moves; the result stays true
    // and the angle is still measured.
    if (nV == b.GetNumberOfControlPointsV() && a.GetNumberOfControlPointsU() > 0 &&
        b.GetNumberOfControlPointsU() > 0) {
        const KrxNurbsDiPar copyA(a);
        const KrxNurbsDiPar copyB(b);
        // Soundness is recorded before the edit, so a net that already failed the test cannot
        // cause a rollback by itself.
        const bool soundA = BlendApproxAlignNetIsSound(a);
        const bool soundB = BlendApproxAlignNetIsSound(b);
        const int lastU = a.GetNumberOfControlPointsU() - 1;
        const bool rational = a.IsRational() && b.IsRational();
        std::vector<double> pa;
        std::vector<double> pb;
        for (int i = 0; i < nV; ++i) {
            // The mode counts only in the other branch, which also handles a pair with just one
            // rational surface.
            if (rational) {
                a.GetControlPoint(lastU, i, pa);
                b.GetControlPoint(0, i, pb);
                const std::size_t n = std::min(pa.size(), pb.size());
                for (std::size_t k = 0; k < n; ++k) {
                    pa[k] = 0.5 * (pa[k] + pb[k]);
                }
                a.SetControlPoint(lastU, i, pa);
                b.SetControlPoint(0, i, pa);
            } else {
                Krx3DPoint qa;
                Krx3DPoint qb;
                a.GetControlPoint(lastU, i, qa);
                b.GetControlPoint(0, i, qb);
                // For qa = (0, 0, 0) and qb = (0, 0, 2), mode 0 gives (0, 0, 1), mode 1 gives qb
                // and mode 2 gives qa.
                Krx3DPoint common = mode == 1 ? qb : mode == 2 ? qa : Krx3DPoint((qa + qb) * 0.5);
                a.SetControlPoint(lastU, i, common);
                b.SetControlPoint(0, i, common);
            }
        }
        // One spoilt net restores both surfaces, because putting back only one would part the
        // shared row again.
        if ((soundA && !BlendApproxAlignNetIsSound(a)) || (soundB && !BlendApproxAlignNetIsSound(b))) {
            a.CopyFrom(copyA);
            b.CopyFrom(copyB);
            kept = false;
        }
    }
    double gap = 0.0;
    angle = 0.0;
    // Measured after any rollback, so the angle describes the surfaces as the caller receives
    // them; the gap is dropped.
    MeasureJunction(a, b, gap, angle);
    return kept;
}
