// Which way the joined fillet result faces, and the scaling of the fitted
// surfaces around a repeated improvement of a small fillet.
#include <vector>

#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"

namespace {

// The side of the object's normal at the point's foot against the
// direction: -1 against, +1 along, 0 without an object.
int SideOf(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrRefPtr<HevKrTopObject>& object,
           HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return 0;
    return GetNormalSideOfBody(point, direction, body, journal);
}

// The body's representative point and normal; false without a body.
bool Representative(const HevKrRefPtr<HevKrTopObject>& object, Krx3DPoint& point, Krx3DVector& normal) {
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return false;
    normal = Krx3DVector();
    body->GetMidPoint(point, normal);
    // A zero normal gives no side to compare, so it counts as a failure even though point has been
    // written.
    return normal.Length() > 0.0;
}

}  // namespace

// The wanted side comes from the first source that applies: the first support for commandKind 1,
// the trimmed supports' own normals where they agree, else resultOrientation. It is compared with
// the side of assembledResult at the same point, and the body is flipped where the two differ; an
// unknown side, 0, causes no flip.
void HevKrTopFilletOperator::ReorientResult(ObjectHolder& trimmed1, ObjectHolder& trimmed2) {
    if (!assembledResult || !filletResult) return;
    bool flip = false;
    bool decided = false;
    if (commandKind == 1) {
        Krx3DPoint p;
        Krx3DVector n;
        if (!Representative(trimmed1, p, n) && !Representative(trimmed2, p, n)) return;
        const int s1 = SideOf(p, n, support1Input, journal.Get());
        const int s2 = SideOf(p, n, assembledResult, journal.Get());
        // Sides 1 and -1 flip the result; a 0 on either hand keeps it, and the fallback below is
        // skipped all the same.
        flip = s1 != 0 && s2 != 0 && s1 != s2;
        decided = true;
    } else if (trimmed1 && trimmed2 && !orientationReference) {
        Krx3DPoint p1, p2;
        Krx3DVector n1, n2;
        if (Representative(trimmed1, p1, n1) && Representative(trimmed2, p2, n2)) {
            const int s1 = SideOf(p1, n1, assembledResult, journal.Get());
            const int s2 = SideOf(p2, n2, assembledResult, journal.Get());
            // Both at -1 flip, both at 1 keep. Differing sides, such as 1 and -1, decide nothing
            // and leave the choice to the fillet's own normal below.
            if (s1 == s2) {
                flip = s1 == -1;
                decided = true;
            }
        }
    }
    if (!decided) {
        Krx3DPoint p;
        Krx3DVector n;
        if (!Representative(filletResult, p, n)) return;
        // 0 means not chosen yet. The side found is stored in the member, so a later call that
        // finds it still set does not ask orientationReference again.
        if (resultOrientation == 0) {
            if (orientationReference) {
                resultOrientation = SideOf(p, n, orientationReference, journal.Get());
                if (resultOrientation == 0) return;
            } else {
                resultOrientation = 1;
            }
        }
        const int s = SideOf(p, n, assembledResult, journal.Get());
        flip = s != 0 && s != resultOrientation;
    }
    if (!flip) return;
    HevKrRefPtr<HevKrTopBody> flipped;
    FlipBody(flipped, HevKrRefPtr<HevKrTopBody>(assembledResult));
    if (flipped) assembledResult = HevKrRefPtr<HevKrTopObject>(flipped);
}

// Control points are moved as Cartesian points: a rational surface keeps
// its weights (scaling the stored weighted values as plain triples would
// mix the weights into the coordinates).
void HevKrTopFilletOperator::ScaleObjects(int mode, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    // Mode 0 maps a point to (p - origin) * factor and other modes map it back, so both passes
    // need the same scaleFactor and scaleOrigin: with origin 10 and factor 4, 12 becomes 8, and 8
    // / 4 + 10 gives 12 again. A factor below 1 turns the scaling off here and in UnscalePoints
    // alike.
    if (scaleFactor < 1.0 || surfaces.empty()) return;
    if (mode == 0) {
        if (!surfaces.front()) return;
        Krx3DPoint centre;
        // The first surface's centre serves them all, so that the surfaces keep their places
        // relative to each other.
        surfaces.front()->ComputeBoundingBox().GetCenter(centre);
        scaleOrigin = centre;
    }
    for (auto& surface : surfaces) {
        if (!surface || surface->GetDimension() != 3) continue;
        const int nu = surface->GetNumberOfControlPointsU(), nv = surface->GetNumberOfControlPointsV();
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                Krx3DPoint p;
                surface->GetControlPoint(i, j, p);
                if (mode == 0) {
                    p = Krx3DPoint((p[0] - scaleOrigin[0]) * scaleFactor, (p[1] - scaleOrigin[1]) * scaleFactor,
                                   (p[2] - scaleOrigin[2]) * scaleFactor);
                } else {
                    p = Krx3DPoint(p[0] / scaleFactor + scaleOrigin[0], p[1] / scaleFactor + scaleOrigin[1],
                                   p[2] / scaleFactor + scaleOrigin[2]);
                }
                surface->SetControlPoint(i, j, p);
            }
        }
        // The control points have moved, so a box computed before no longer fits.
        surface->InvalidateBoundingBox();
    }
}

void HevKrTopFilletOperator::UnscalePoints(std::vector<Krx3DPoint>* points, std::vector<double>* values) {
    if (scaleFactor < 1.0) return;
    if (values != nullptr) {
        // Values are scaled as lengths and take no origin: at factor 4, 0.04 becomes 0.01.
        for (double& v : *values) v *= 1.0 / scaleFactor;
    }
    if (points != nullptr) {
        for (Krx3DPoint& p : *points) {
            p = Krx3DPoint(p[0] / scaleFactor + scaleOrigin[0], p[1] / scaleFactor + scaleOrigin[1],
                           p[2] / scaleFactor + scaleOrigin[2]);
        }
    }
}
