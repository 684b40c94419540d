#include "operators/profile/HevKrTopTrimOperator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrFaceBoundaryQueries.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "operators/profile/HevKrTopTrimBodyAtBRep.h"
#include "operators/profile/HevKrTopTrimBodyAtPlane.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

// Tolerances of the four-sided fill of a face that could not be rebuilt:
// position, angle (half a degree), curvature, scale, curvature slope, weight.
constexpr double kFillTolerances[6] = {0.01, 0.00872664626, 0.05, 1.0, 0.2, 1.0};
constexpr double kOnBoundaryTolerance = 0.001;
// Below this area (the square of the host cut's tolerance, under which the
// cut drops a piece as a sliver) nothing was cut off.
constexpr double kLeastCutOffArea = 1e-4;

// The record's plane as a cutting patch. A patch of +-1e6 along the axes
// would reach beyond the coordinates the host cuts with (it refuses them), so
// the patch spans the shadow of the body's box on the plane, grown on every
// side by the box's diagonal (at least 1): for the body it cuts exactly as
// the unbounded plane. Empty for a plane without a normal or an empty box.
HevKrRefPtr<HevKrTopBody> PlaneCutter(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopBody>& body,
                                      HevKrConfig* config) {
    Krx3DVector normal;
    plane.GetNormal(normal);
    const double length = normal.Length();
    if (!std::isfinite(length) || !(length > 0.0) || !body) return {};
    Krx3DBox box;
    body->GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    const double diagonal = lo.DistanceTo(hi);
    if (!std::isfinite(diagonal)) return {};
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (int i = 0; i < 8; ++i) {
        const Krx3DPoint corner(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
        double u = 0.0, v = 0.0;
        plane.GetPlaneCoordinates(corner, u, v);
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    const double margin = std::max(1.0, diagonal);
    uMin -= margin;
    uMax += margin;
    vMin -= margin;
    vMax += margin;
    HevKrRefPtr<KrxNurbsDiPar> surface = MakePlanePatch(plane, uMin, uMax, vMin, vMax);
    return GetBoundTopFactory(body.Get())->CreateBodyFromSurface(config, surface, 1);
}

// Whether the edge runs along the boundary of its face's surface domain: its
// start, middle and end have feet on one side of the domain.
bool IsEdgeOnSurfaceBoundary(const HevKrRefPtr<HevKrTopFace>& face, const HevKrRefPtr<HevKrTopEdge>& edge) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    face->GetSurface(surface, true);
    if (!surface || !edge) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    Krx3DPoint start, end, mid;
    edge->GetEndPoints(start, end);
    edge->GetMidPointAndTangent(mid);
    bool sides[4] = {true, true, true, true};
    for (const Krx3DPoint& p : {start, mid, end}) {
        double u = 0.0, v = 0.0;
        if (face->ClosestPoint(p, &u, &v) < 0.0) return false;
        sides[0] = sides[0] && std::fabs(u - u0) <= kOnBoundaryTolerance;
        sides[1] = sides[1] && std::fabs(u - u1) <= kOnBoundaryTolerance;
        sides[2] = sides[2] && std::fabs(v - v0) <= kOnBoundaryTolerance;
        sides[3] = sides[3] && std::fabs(v - v1) <= kOnBoundaryTolerance;
    }
    return sides[0] || sides[1] || sides[2] || sides[3];
}

// A four-sided patch over the face's outer loop, when the loop has four
// edges and the fill succeeds; empty otherwise.
HevKrRefPtr<HevKrTopBody> FillFourSided(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(face.Get());
    HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), 1);
    if (!copy) return {};
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    copy->GetOuterLoopEdges(edges);
    if (edges.size() != 4) return {};
    // The outer loop's edges come in loop order: their curves chain.
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    bool onBoundary[4] = {false, false, false, false};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        HevKrRefPtr<HevKrTopBody> edgeBody = CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(edges[i].Get()));
        HevKrRefPtr<KrxWire> wire;
        if (edgeBody) edgeBody->GetOrientedEdgeWire(wire);
        if (!wire || wire->GetCurveCount() != 1) return {};
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, 0);
        if (!curve) return {};
        curves.push_back(curve);
        onBoundary[i] = IsEdgeOnSurfaceBoundary(face, edges[i]);
    }
    // The blend's sides are the loop's edges in the order 0, 2, 1, 3, and
    // each must run in its side's own direction, which an edge's curve
    // (running as its edge does, not as the loop) need not: side 0 is edge 0
    // as it runs; side 2 the one of edges 1 and 3 that starts or ends where
    // edge 0 starts, turned to start there; side 3 the other, turned to
    // start where edge 0 ends; side 1 edge 2, turned to start where side 2
    // ends.
    auto ends = [](const HevKrRefPtr<KrxCurve>& c, Krx3DPoint& start, Krx3DPoint& end) {
        c->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    };
    auto turned = [](const HevKrRefPtr<KrxCurve>& c) {
        KrxCurve* copy = nullptr;
        c->Clone(copy);
        HevKrRefPtr<KrxCurve> out = HevKrRefPtr<KrxCurve>::Adopt(copy);
        if (out) out->Reverse();
        return out;
    };
    // The curve c, turned when its end lies nearer to `from` than its start.
    auto startingAt = [&](const HevKrRefPtr<KrxCurve>& c, const Krx3DPoint& from) {
        Krx3DPoint s0, s1;
        ends(c, s0, s1);
        return s1.DistanceTo(from) < s0.DistanceTo(from) ? turned(c) : c;
    };
    Krx3DPoint p0, p1, a0, a1, b0, b1;
    ends(curves[0], p0, p1);
    ends(curves[1], a0, a1);
    ends(curves[3], b0, b1);
    const bool firstAtStart = std::min(a0.DistanceTo(p0), a1.DistanceTo(p0)) <= std::min(b0.DistanceTo(p0), b1.DistanceTo(p0));
    const int second = firstAtStart ? 1 : 3, third = firstAtStart ? 3 : 1;
    HevKrRefPtr<KrxCurve> side2 = startingAt(curves[second], p0);
    HevKrRefPtr<KrxCurve> side3 = startingAt(curves[third], p1);
    Krx3DPoint c0, c1;
    if (side2) ends(side2, c0, c1);
    HevKrRefPtr<KrxCurve> side1 = startingAt(curves[2], c1);
    if (!side1 || !side2 || !side3) return {};
    const bool keep[4] = {onBoundary[0], onBoundary[2], onBoundary[second], onBoundary[third]};
    Krx4SideBlend blend(curves[0].Get(), side1.Get(), side2.Get(), side3.Get(), config);
    blend.SetKeepExact(keep[0], keep[1], keep[2], keep[3], false, false);
    blend.SetTolerances(kFillTolerances[0], kFillTolerances[1], kFillTolerances[2], kFillTolerances[3],
                        kFillTolerances[4], kFillTolerances[5]);
    auto patch = HevKrMakeRef<KrxNurbsDiPar>();
    int detail = 0;
    if (blend.Compute(*patch, &detail) != 1) return {};
    return factory->CreateBodyFromSurface(config, patch, 1);
}

// Rebuilds every face of the piece the cut changed; the piece becomes the
// joined rebuilt faces when every face has a replacement. Answers whether it
// did; `deviation` grows to the largest deviation of a rebuilt face.
bool RebuildPiece(HevKrRefPtr<HevKrTopBody>& piece, const HevKrRefPtr<HevKrTopBody>& body, HevKrConfig* config,
                  double& deviation) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(piece.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    piece->GetFaces(faces, &senses);
    std::vector<HevKrRefPtr<HevKrTopObject>> replacements;
    bool every = !faces.empty();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const HevKrRefPtr<HevKrTopFace>& face = faces[i];
        const int sense = i < senses.size() && senses[i] < 0 ? -1 : 1;
        HevKrRefPtr<HevKrTopBody> replacement;
        if (IsFaceChanged(face, body)) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            const double d = RebuildTrimmedFace(face, config, surface);
            if (surface) {
                if (std::isfinite(d) && d > deviation) deviation = d;
                replacement = factory->CreateBodyFromSurface(config, surface, sense);
            }
            if (!replacement) replacement = FillFourSided(face, config);
        } else {
            replacement = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), sense);
        }
        if (replacement) {
            replacements.emplace_back(replacement);
        } else {
            every = false;
        }
    }
    if (!every) return false;
    HevKrTopAssembleOperator assemble(replacements, nullptr);
    HevKrRefPtr<HevKrTopObject> joined;
    if (assemble.Execute()) assemble.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> joinedBody;
    joinedBody = joined;
    if (joinedBody) piece = joinedBody;
    return true;
}

double BodyArea(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    double area = 0.0;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        if (face) area += face->GetArea();
    }
    return area;
}

// Adds bounds of the body's area taken from its faces' trims (cheap beside
// the full measure) to `low` and `high`; false when a face has none.
bool AddAreaBounds(const HevKrRefPtr<HevKrTopBody>& body, double& low, double& high) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    if (faces.empty()) return false;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        const HevKrTopFaceImpl* impl = face ? face->GetFaceImpl() : nullptr;
        double l = 0.0, h = 0.0;
        if (impl == nullptr || !TrimPieceAreaBounds(*impl, l, h)) return false;
        low += l;
        high += h;
    }
    return std::isfinite(low) && std::isfinite(high);
}

// Whether the pieces kept by a one-sided trim hold less than the body: a
// cutter that ends inside a face only slits it, and the host hands back the
// whole face, which is no trim. Told by the bounds from the trims where they
// settle it, by the full measure otherwise.
bool CutsSomethingOff(const BodyList& pieces, const HevKrRefPtr<HevKrTopBody>& body) {
    auto margin = [](double whole) { return std::max(1e-6 * whole, kLeastCutOffArea); };
    double wholeLow = 0.0, wholeHigh = 0.0, keptLow = 0.0, keptHigh = 0.0;
    bool bounded = AddAreaBounds(body, wholeLow, wholeHigh);
    for (const HevKrRefPtr<HevKrTopBody>& piece : pieces) bounded = bounded && AddAreaBounds(piece, keptLow, keptHigh);
    if (bounded && keptHigh < wholeLow - margin(wholeHigh)) return true;
    if (bounded && keptLow >= wholeHigh - margin(wholeLow)) return false;
    const double whole = BodyArea(body);
    double kept = 0.0;
    for (const HevKrRefPtr<HevKrTopBody>& piece : pieces) kept += BodyArea(piece);
    if (!std::isfinite(whole) || !std::isfinite(kept)) return false;
    return kept < whole - margin(whole);
}

}  // namespace

double RebuildTrimmedFace(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config,
                          HevKrRefPtr<KrxNurbsDiPar>& surface) {
    return GetBasicSurfaceOfFace(face, surface, config);
}

int HevKrTopTrimOperator::Execute(HevKrTopTrimParameter& record) {
    auto config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopBody> body;
    body = record.m_body;
    HevKrRefPtr<HevKrTopBody> cutter;
    cutter = record.m_trimmingObject;
    record.m_firstResult.Reset();
    record.m_secondResult.Reset();
    const int side = record.m_side;

    // Without a trimming object the record's plane cuts; a plane without a
    // normal cuts nothing.
    if (!record.m_trimmingObject) cutter = PlaneCutter(record.m_plane, body, config.Get());

    BodyList pieces;
    if (body && cutter) {
        if (cutter->GetDimensionKind() == 2) {
            HevKrTopTrimBodyAtBRep trim(body, cutter);
            trim.SetSide(side);
            if (trim.Execute()) {
                std::vector<HevKrRefPtr<HevKrTopObject>> objects;
                trim.GetResults(objects);
                for (const auto& object : objects) {
                    HevKrRefPtr<HevKrTopBody> piece;
                    piece = object;
                    if (piece) pieces.push_back(piece);
                }
            }
        } else {
            Krx3DPoint point;
            Krx3DVector along;
            cutter->GetMidPoint(point, along);
            Krx3DPoint foot;
            Krx3DVector normal;
            body->ClosestPoint(point, &foot, &normal, 0.0);
            Krx3DVector direction = normal;
            const int type = record.m_projectionType;
            const bool axisType = type == 1 || type == 2 || type == 3;
            if (record.m_projectCurve != 0 && axisType) {
                direction = Krx3DVector(type == 1 ? 1.0 : 0.0, type == 2 ? 1.0 : 0.0, type == 3 ? 1.0 : 0.0);
            }
            if (direction.Dot(normal) < 0.0) direction = -direction;
            const bool preProject = record.m_projectCurve != 0 && !axisType;
            HevKrTopTrimBodyAtWire trim(body, cutter, nullptr, config.Get(), preProject, preProject, true);
            trim.SetSidePoint(point, direction, 0);
            trim.SetSide(side);
            if (trim.Execute()) trim.GetResults(pieces);
        }
    }

    // A cut that separates nothing is no trim, and nothing of it is kept: a
    // split must give two pieces, a one-sided trim must cut something off.
    // A split into more pieces is refused too: the record holds two, and the
    // pieces do not say which side each lies on.
    const bool separated = side == 0 ? pieces.size() == 2 : !pieces.empty() && CutsSomethingOff(pieces, body);
    if (!separated) pieces.clear();

    if (record.m_reapproximation != 0) {
        double deviation = record.m_deviation;
        for (HevKrRefPtr<HevKrTopBody>& piece : pieces) {
            if (piece && !RebuildPiece(piece, body, config.Get(), deviation)) {
                record.m_errorKey = HevKrString("ApproximationFailed");
            }
        }
        record.m_deviation = deviation;
    }

    // A one-sided trim whose kept side falls apart (the teeth of a comb cut
    // off a face) keeps every piece, as the record's one result: the pieces
    // are combined into one body (joined where they meet, side by side
    // where they do not, which the assembly answers as not joined).
    if (side != 0 && pieces.size() > 1) {
        std::vector<HevKrRefPtr<HevKrTopObject>> objects(pieces.begin(), pieces.end());
        HevKrTopAssembleOperator assemble(objects, nullptr);
        assemble.SetTolerances(0.01, 0.001);
        assemble.Execute();
        HevKrRefPtr<HevKrTopObject> combined;
        int count = 0;
        assemble.GetResultInfo(combined, count);
        HevKrRefPtr<HevKrTopBody> kept;
        kept = combined;
        pieces.clear();
        if (count == 1 && kept) pieces.push_back(kept);
    }

    if (!pieces.empty()) record.m_firstResult = pieces[0];
    if (side == 0 && pieces.size() >= 2) record.m_secondResult = pieces[1];
    const bool succeeded = record.m_firstResult && (side != 0 || record.m_secondResult);
    if (!succeeded) {
        record.m_firstResult.Reset();
        record.m_secondResult.Reset();
        record.m_errorKey = HevKrString("TrimOperationFailed");
    }
    if (!std::isfinite(record.m_deviation) && succeeded) record.m_deviation = 0.0;
    return succeeded ? kSucceeded : kFailed;
}
