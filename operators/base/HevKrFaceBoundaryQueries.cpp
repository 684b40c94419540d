/*
 * Answers questions about faces and edges by reducing them to a few distances or parameter ranges
 * compared with fixed tolerances. The functions do not call one another; what links two calls is
 * the caller's list of used sides, which GetNearestBoundaryCurve reads and extends, so that
 * passing it again yields the next nearest side. Distance queries signal failure by a negative
 * value, which is tested before the foot or the distance is used.
 */
#include "operators/base/HevKrFaceBoundaryQueries.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/profile/HevKrTopBoundaryOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

const int kIsoSamples = 5;
const double kIsoTolerance = 0.001;

struct Range {
    // The limits start inverted so that the first Add sets all four. A range without points has a
    // width of -2e300 and passes Iso, so at least one point must be added before asking.
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    void Add(double u, double v) {
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    bool Iso() const { return uMax - uMin < kIsoTolerance || vMax - vMin < kIsoTolerance; }
};

}  // namespace

void GetNearestBoundaryCurve(HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface, const Krx3DPoint& point,
                             HevKrRefPtr<HevKrTopBody>& out, std::vector<int>* usedSides) {
    if (!surface) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    double uv[2] = {surface->GetStartU(), surface->GetStartV()};
    if (PointSurfaceDistance(surface.Get(), point, uv, false) < 0.0) return;
    double us, ue, vs, ve;
    surface->GetDomain(us, ue, vs, ve);
    bool used[4] = {false, false, false, false};
    if (usedSides != nullptr)
        for (int s : *usedSides)
            if (s >= 0 && s < 4) used[s] = true;
    int side = 0;
    // The sides compete by distance in parameters, not in space, and a used side 0 starts at 1e30
    // so that it loses to an unused one. On a unit domain a foot at (0.9, 0.2) gives 0.9, 0.1, 0.8
    // and 0.2 for sides 0, 3, 2 and 1, so side 3 wins; with 3 used, side 1 does.
    double best = used[0] ? 1e30 : std::fabs(us - uv[0]);
    const double d3 = std::fabs(ue - uv[0]);
    if (d3 < best && !used[3]) {
        side = 3;
        best = d3;
    }
    const double d2 = std::fabs(ve - uv[1]);
    if (d2 < best && !used[2]) {
        side = 2;
        best = d2;
    }
    if (std::fabs(vs - uv[1]) < best && !used[1]) side = 1;
    HevKrRefPtr<KrxNurbsPCurve> boundary = HevKrRefPtr<KrxNurbsPCurve>::Adopt(surface->GetBoundaryPCurve(side));
    if (!boundary) return;
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromPCurve(config, boundary, false);
    if (!body) return;
    // The returns above leave out as the caller passed it and record no side.
    out = body;
    if (usedSides != nullptr) usedSides->push_back(side);
}

int ClassifyUVPolyline(int count, const double* uv, const HevKrRefPtr<HevKrTopFace>& face, bool& iso, int& side) {
    iso = false;
    side = -1;
    if (count < 2 || uv == nullptr || !face) return -1;
    double a0 = uv[0], a1 = uv[0], b0 = uv[1], b1 = uv[1];
    for (int i = 1; i < count; ++i) {
        a0 = std::min(a0, uv[2 * i]);
        a1 = std::max(a1, uv[2 * i]);
        b0 = std::min(b0, uv[2 * i + 1]);
        b1 = std::max(b1, uv[2 * i + 1]);
    }
    if (count > 3) {
        const double d1u = uv[2] - uv[0], d1v = uv[3] - uv[1];
        const double d2u = uv[2 * (count - 1)] - uv[2 * (count - 2)];
        const double d2v = uv[2 * (count - 1) + 1] - uv[2 * (count - 2) + 1];
        // Only the first and last segments are compared: for (0,0), (1,0), (1,1), (0,1) they are
        // (1,0) and (-1,0), whose product -1 gives -2, while a right angle gives 0 and goes on.
        if (d1u * d2u + d1v * d2v < 0.0) return -2;
    }
    Krx2DBox box;
    face->GetParameterBox(box);
    double us, ue, vs, ve;
    box.Get(us, ue, vs, ve);
    int isoFlag = 0;
    const int answer = ClassifyBoundarySide(us, vs, ue, ve, a0, b0, a1, b1, isoFlag, side, kIsoTolerance);
    iso = isoFlag != 0;
    return answer;
}

int IsEdgeAlongIsoLine(const HevKrRefPtr<HevKrTopBody>& edgeBody, const HevKrRefPtr<HevKrTopBody>& other) {
    if (!edgeBody) return 0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    edgeBody->GetEdgesWithSenses(edges, 0);
    if (edges.size() != 1 || !edges[0]) return 0;
    HevKrTopEdge& edge = *edges[0];
    double t0 = 0.0, t1 = 0.0;
    edge.GetDomain(t0, t1);
    Range range;
    if (other) {
        Krx3DPoint mid;
        edge.GetMidPointAndTangent(mid);
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> foot(0.0, 0.0);
        if (other->ClosestFace(mid, face, &foot) < 0.0 || !face) return 0;
        // All samples are projected onto the one face nearest the edge's middle, since parameters
        // of different faces could not share a range. The middle's foot goes in first, so the
        // range has a point even when every later projection fails.
        range.Add(foot.first, foot.second);
        for (int i = 0; i < kIsoSamples; ++i) {
            Krx3DPoint p;
            // With five samples the fractions are 0, 0.25, 0.5, 0.75 and 1, so both ends are
            // included.
            edge.Evaluate(t0 + (static_cast<double>(i) / (kIsoSamples - 1)) * (t1 - t0), p);
            double u = 0.0, v = 0.0;
            if (face->ClosestPoint(p, &u, &v) < 0.0) continue;
            range.Add(u, v);
        }
    } else {
        if (!edge.GetMarker()) return 1;
        HevKrRefPtr<KrxCurve> curve;
        edge.GetPCurveOnFaceHandle(curve, nullptr);
        auto* onSurface = dynamic_cast<KrxNurbsPCurve*>(curve.Get());
        if (onSurface == nullptr) return 0;
        for (int i = 0; i < kIsoSamples; ++i) {
            double uv[2];
            onSurface->EvaluateParameterCurve(t0 + (static_cast<double>(i) / (kIsoSamples - 1)) * (t1 - t0), false,
                                              uv);
            range.Add(uv[0], uv[1]);
        }
    }
    return range.Iso() ? 1 : 0;
}

bool IsFaceChanged(const HevKrRefPtr<HevKrTopFace>& face, const HevKrRefPtr<HevKrTopBody>& body) {
    if (!face || !body) return false;
    Krx3DPoint mid;
    face->GetMidPoint(mid, true);
    HevKrRefPtr<HevKrTopFace> found;
    if (body->ClosestFace(mid, found, nullptr) < 0.0 || !found) return false;
    Krx3DPoint otherMid;
    found->GetMidPoint(otherMid, true);
    const double a = mid.DistanceTo(otherMid);
    double b = 0.0;
    // Middles farther apart already settle the answer, so the edges are projected only when the
    // middles agree; b then keeps the largest distance of an edge middle from the found face.
    if (a < 0.001) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        face->GetOuterLoopEdges(edges);
        for (const auto& e : edges) {
            if (!e) continue;
            Krx3DPoint p;
            e->GetMidPointAndTangent(p);
            const double d = found->ClosestPoint(p);
            if (d >= 0.0) b = std::max(b, d);
        }
    }
    if (a > 0.001 || b > 0.001) return true;
    // A piece cut from the face that holds the face's middle and whose edges
    // all lie on it passes both tests: its area tells it from the face.
    const double area = face->GetArea(), otherArea = found->GetArea();
    // The floor of 1.0 makes the limit absolute for small faces: areas up to 1 may differ by 1e-6,
    // an area of 200 by 2e-4.
    return std::fabs(area - otherArea) > 1e-6 * std::max(1.0, std::max(std::fabs(area), std::fabs(otherArea)));
}

void GetInnerEdges(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopEdge>>& out) {
    out.clear();
    if (!body) return;
    GetBoundTopFactory(body.Get());
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    body->GetCellsOfDimension(1, cells);
    HevKrTopBoundaryOperator boundaryOperator(nullptr);
    boundaryOperator.SetInput(body.Get());
    if (!boundaryOperator.Execute()) return;
    std::vector<HevKrRefPtr<HevKrTopBody>> boundaries;
    boundaryOperator.GetBoundaries(boundaries);
    if (boundaries.empty()) return;
    for (const auto& cell : cells) {
        HevKrRefPtr<HevKrTopEdge> edge;
        edge = cell;
        if (!edge) continue;
        Krx3DPoint mid;
        edge->GetMidPointAndTangent(mid);
        // Here -1 means that no boundary has answered yet; if none does, it fails the test below
        // and the edge is left out.
        double nearest = -1.0;
        for (const auto& b : boundaries) {
            if (!b) continue;
            const double d = b->ClosestPoint(mid, nullptr, nullptr, 0.0);
            if (d >= 0.0 && (nearest < 0.0 || d < nearest)) nearest = d;
        }
        // Only the middle counts, so an edge whose ends touch the boundary is still an inner edge
        // when its middle lies far enough away.
        if (nearest > 0.01) out.push_back(edge);
    }
}
