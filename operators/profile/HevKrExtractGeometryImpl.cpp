/*
 * Turns the face chain walked along a body's boundary into parallel lists of face handles and
 * per-face values, then derives a sign for each face from where its side corners lie.
 * CollectFaceChain lets WalkFaceChain do the walk on the host brep and keeps the pieces that yield
 * a face handle. It then calls EvaluateSide on neighbouring faces and compares corner distances,
 * so the signs rest on the orientations and side kinds gathered just before.
 */
#include "operators/profile/HevKrExtractGeometryImpl.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrWalkFaceChain.h"

#include <cmath>

namespace {

// The zero defaults matter: CollectFaceChain computes distances even after a failed evaluation and
// needs defined numbers there, although the outcome is then ignored.
struct SideCorners {
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
};

// The two corners of the face's side across the chain at its far end in
// chain direction; false when the face has no trimmed surface.
bool EvaluateSide(HevKrTopFace* face, int orientation, int sideKind, SideCorners& out) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face == nullptr || !face->GetTrimmedSurface(surface, false, false) || !surface) {
        return false;
    }
    double ua = 0.0, ub = 0.0, va = 0.0, vb = 0.0;
    surface->GetDomain(ua, ub, va, vb);
    double uvA[2];
    double uvB[2];
    if (sideKind != 0) {
        // With a domain of u 0 to 2 and v 0 to 5, a nonzero side kind and orientation 1 give the
        // parameter corners (2, 0) and (2, 5); an orientation other than 1 takes the start
        // instead, u = 0.
        const double u = orientation == 1 ? ub : ua;
        uvA[0] = u;
        uvA[1] = va;
        uvB[0] = u;
        uvB[1] = vb;
    } else {
        const double v = orientation == 1 ? vb : va;
        uvA[0] = ua;
        uvA[1] = v;
        uvB[0] = ub;
        uvB[1] = v;
    }
    std::vector<double> point;
    surface->EvaluatePoint(uvA, point);
    if (point.size() < 3) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        out.a[k] = point[k];
    }
    // By now out.a is written, so a failure at this second corner leaves `out` half filled; only
    // the return value tells whether it can be used.
    surface->EvaluatePoint(uvB, point);
    if (point.size() < 3) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        out.b[k] = point[k];
    }
    return true;
}

double Distance(const double* p, const double* q) {
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    const double dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool HevKrExtractGeometryImpl::UseWholeBoundary(const HevKrBaseUnknown*) { return true; }

void HevKrExtractGeometryImpl::CollectFaceChain(const HevKrTopBody* body,
                                                const std::vector<HevKrRefPtr<HevKrTopFace>>* listedFaces,
                                                std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                                std::vector<int>& orientations, std::vector<int>& indices,
                                                std::vector<int>& sideKinds, std::vector<int>& sequence,
                                                bool& closed, double tolerance, double angleTolerance,
                                                double gapTolerance) {
    faces.clear();
    sequence.clear();
    orientations.clear();
    indices.clear();
    sideKinds.clear();
    closed = false;
    if (body == nullptr) {
        return;
    }
    const GeometryRef<ON_Brep> brep = GetONBrepOf(body);
    if (!brep) {
        return;
    }
    std::vector<GeometryRef<ON_BrepFace>> hostList;
    if (listedFaces != nullptr) {
        for (const HevKrRefPtr<HevKrTopFace>& face : *listedFaces) {
            GeometryRef<ON_BrepFace> hostFace = face ? GetONBrepFaceOf(face.Get()) : GeometryRef<ON_BrepFace>();
            if (hostFace) {
                hostList.push_back(hostFace);
            }
        }
    }
    std::vector<GeometryRef<ON_BrepFace>> pieces;
    std::vector<int> pieceOrientations;
    std::vector<int> pieceIndices;
    std::vector<int> pieceSides;
    WalkFaceChain(brep, hostList, pieces, pieceOrientations, pieceIndices, pieceSides, closed, tolerance,
                  angleTolerance, gapTolerance);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        HevKrRefPtr<HevKrTopFace> face = MakeFaceFromBrepFace(pieces[i]);
        if (!face) {
            continue;
        }
        // The signs are worked out after this loop, so where a piece was dropped, its surviving
        // neighbours are compared with each other directly.
        faces.push_back(face);
        orientations.push_back(pieceOrientations[i]);
        indices.push_back(pieceIndices[i]);
        sideKinds.push_back(pieceSides[i]);
    }
    if (faces.empty()) {
        return;
    }
    sequence.push_back(1);
    for (std::size_t i = 0; i + 1 < faces.size(); ++i) {
        SideCorners here;
        SideCorners next;
        const bool measured = EvaluateSide(faces[i].Get(), orientations[i], sideKinds[i], here) &&
                              EvaluateSide(faces[i + 1].Get(), orientations[i + 1], sideKinds[i + 1], next);
        // Example: a side from (0,0,0) to (0,1,0) followed by one from (1,0,0) to (1,1,0) gives
        // straight = 2 and crossed of about 2.83, so the sign is kept. With the second side's
        // corners swapped, the two sums trade places and the sign flips.
        const double crossed = Distance(next.a, here.b) + Distance(next.b, here.a);
        const double straight = Distance(next.a, here.a) + Distance(next.b, here.b);
        // A face whose side cannot be evaluated counts as a tie.
        sequence.push_back(measured && crossed > straight ? sequence[i] : -sequence[i]);
    }
}
