#include "operators/surfaces/HevKr4SideMatchOperator.h"

#include <algorithm>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "operators/base/HevKrFaceBoundaryQueries.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr const char* kFourSideMessageGroup = "ZorMatchingDlgWnd";

// One side of the run: what it is matched to and what the run found out
// about it so far.
struct FourSideEntry {
    HevKrRefPtr<HevKrTopObject> matchedEdge;  // on the working surface of the side's last match
    HevKrRefPtr<HevKrTopObject> referenceEdge;
    HevKrRefPtr<HevKrTopObject> referenceBody;
    int continuity = 0;
    int sideIndex = -1;  // the boundary of the working surface (0 U start, 1 V start, 2 V end, 3 U end)
    int isoFlag = 0;     // 1 when the reference edge runs along an iso-line of the reference face
};

// A point standing for the object: the middle of an edge or of a body.
bool FourSideMiddleOf(const HevKrTopObject* object, Krx3DPoint& point) {
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object)) {
        Krx3DVector unused;
        body->GetMidPoint(point, unused);
        return true;
    }
    if (const auto* edge = dynamic_cast<const HevKrTopEdge*>(object)) {
        edge->GetMidPointAndTangent(point);
        return true;
    }
    return false;
}

// Distance from the point to the object (an edge or a body); -1 when it
// cannot be measured.
double FourSideDistanceTo(const HevKrTopObject* object, const Krx3DPoint& point) {
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object)) {
        return body->ClosestPoint(point, nullptr, nullptr, 0.0);
    }
    if (const auto* edge = dynamic_cast<const HevKrTopEdge*>(object)) {
        return edge->ClosestPoint(point);
    }
    return -1.0;
}

// 1 when the side's reference edge lies on an iso-line of the nearest face
// of its reference body, 0 otherwise.
int FourSideIsoFlag(const HevKrRefPtr<HevKrTopObject>& edge, const HevKrRefPtr<HevKrTopObject>& body) {
    HevKrRefPtr<HevKrTopBody> edgeBody(edge);
    if (!edgeBody) return 0;
    HevKrRefPtr<HevKrTopBody> referenceBody(body);
    return IsEdgeAlongIsoLine(edgeBody, referenceBody);
}

// The edge of the surface body found from a point of the side's reference:
// the boundary of the surface nearest to it.
HevKrRefPtr<HevKrTopObject> FourSideEdgeNearReference(HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                      const FourSideEntry& side) {
    Krx3DPoint point;
    const HevKrTopObject* from = side.referenceEdge ? side.referenceEdge.Get() : side.referenceBody.Get();
    if (!FourSideMiddleOf(from, point)) return HevKrRefPtr<HevKrTopObject>();
    HevKrRefPtr<HevKrTopBody> edge;
    GetNearestBoundaryCurve(config, surface, point, edge, nullptr);
    return HevKrRefPtr<HevKrTopObject>(edge);
}

// The side's matched edge on the current working surface. The side is found
// once, at its first match, from a point of its reference; from then on the
// same boundary is taken of whatever surface the other sides' matches left,
// so that the edge handed to the matching always lies on the surface it
// changes (an edge of an earlier surface would describe a boundary that has
// moved since).
void FourSideUpdateMatchedEdge(HevKrTopFactory& factory, HevKrConfig* config, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                               FourSideEntry& side, const HevKrMatchingOperator& op) {
    if (side.sideIndex < 0) {
        side.matchedEdge = FourSideEdgeNearReference(config, surface, side);
        if (side.matchedEdge) side.sideIndex = op.GetNearestBoundarySide(surface.Get(), side.matchedEdge.Get());
        return;
    }
    HevKrRefPtr<KrxNurbsPCurve> boundary = HevKrRefPtr<KrxNurbsPCurve>::Adopt(surface->GetBoundaryPCurve(side.sideIndex));
    HevKrRefPtr<HevKrTopBody> edge;
    if (boundary) edge = factory.CreateBodyFromPCurve(config, boundary, false);
    if (edge) side.matchedEdge = HevKrRefPtr<HevKrTopObject>(edge);
}

}  // namespace

HevKr4SideMatchOperator::HevKr4SideMatchOperator(const HevKrRefPtr<HevKrConfig>& config,
                                                 const HevKrRefPtr<HevKrJournal>& journalIn)
    : configuration(config), journal(journalIn) {}

HevKr4SideMatchOperator::~HevKr4SideMatchOperator() = default;

HevKrRefPtr<HevKr4SideMatchOperator> CreateFourSideMatchOperator(const HevKrRefPtr<HevKrConfig>& configuration,
                                                                 const HevKrRefPtr<HevKrJournal>& journal) {
    if (!configuration) return HevKrRefPtr<HevKr4SideMatchOperator>();
    return HevKrMakeRef<HevKr4SideMatchOperator>(configuration, journal);
}

void HevKr4SideMatchOperator::SetInputBody(const HevKrRefPtr<HevKrTopObject>& body) { inputBody = body; }

void HevKr4SideMatchOperator::SetSides(const HevKrRefPtr<HevKrTopObject>& edge1,
                                       const HevKrRefPtr<HevKrTopObject>& body1,
                                       const HevKrRefPtr<HevKrTopObject>& edge2,
                                       const HevKrRefPtr<HevKrTopObject>& body2,
                                       const HevKrRefPtr<HevKrTopObject>& edge3,
                                       const HevKrRefPtr<HevKrTopObject>& body3,
                                       const HevKrRefPtr<HevKrTopObject>& edge4,
                                       const HevKrRefPtr<HevKrTopObject>& body4) {
    referenceEdge[0] = edge1;
    referenceBody[0] = body1;
    referenceEdge[1] = edge2;
    referenceBody[1] = body2;
    referenceEdge[2] = edge3;
    referenceBody[2] = body3;
    referenceEdge[3] = edge4;
    referenceBody[3] = body4;
}

void HevKr4SideMatchOperator::SetContinuities(int c1, int c2, int c3, int c4) {
    continuity[0] = c1;
    continuity[1] = c2;
    continuity[2] = c3;
    continuity[3] = c4;
}

void HevKr4SideMatchOperator::SetEdgeContinuities(int start, int end) {
    startEdgeContinuity = start;
    endEdgeContinuity = end;
}

void HevKr4SideMatchOperator::SetTolerances(double distance, double angle, double curvature, double g3) {
    distanceTolerance = distance;
    angleTolerance = angle;
    curvatureTolerance = curvature;
    g3Tolerance = g3;
}

HevKrRefPtr<HevKrTopBody> HevKr4SideMatchOperator::GetResult() const { return result; }

HevKrRefPtr<HevKrMatchingOperator> HevKr4SideMatchOperator::CreateSideMatching() {
    return CreateMatchingOperator(configuration.Get());
}

bool HevKr4SideMatchOperator::Execute() {
    result.Reset();
    HevKrRefPtr<HevKrTopBody> body(inputBody);
    if (!body) return false;

    // The first face's surface is the working surface.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    body->GetFaces(faces, &senses);
    HevKrRefPtr<KrxNurbsDiPar> working;
    if (!faces.empty() && faces[0]) faces[0]->GetTrimmedSurface(working, true);
    if (faces.size() > 1) PostErrorMessage("MultipleInputIgnored", kFourSideMessageGroup, HevKrMessageWarning);

    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory || !factory->Bind(body.Get(), true)) factory.Reset();
    if (!working || !factory) return false;
    HevKrConfig* config = configuration.Get();

    std::vector<FourSideEntry> sides;
    for (int k = 0; k < 4; ++k) {
        if (!referenceEdge[k] && !referenceBody[k]) continue;
        FourSideEntry side;
        side.referenceEdge = referenceEdge[k];
        side.referenceBody = referenceBody[k];
        side.continuity = continuity[k];
        side.isoFlag = FourSideIsoFlag(side.referenceEdge, side.referenceBody);
        sides.push_back(side);
    }

    // One match of one side at one level; the working surface is replaced
    // by the result when there is one.
    auto matchSide = [&](FourSideEntry& side, int level, int blendOption) {
        HevKrRefPtr<HevKrTopBody> surfaceBody = factory->CreateBodyFromSurface(config, working, 1);
        if (!surfaceBody) return;
        HevKrRefPtr<HevKrMatchingOperator> op = CreateSideMatching();
        if (!op) return;
        FourSideUpdateMatchedEdge(*factory, config, working, side, *op);
        op->SetInput(side.matchedEdge.Get(), surfaceBody.Get(), side.referenceEdge.Get(), side.referenceBody.Get());
        op->Continuity = level;
        op->MatchMaxContinuity = false;
        if (startEdgeContinuity != 0 || endEdgeContinuity != 0) op->SetEdgeModes(startEdgeContinuity, endEdgeContinuity);
        op->SetTolerances(distanceTolerance, angleTolerance, curvatureTolerance, g3Tolerance);
        op->BlendOption = blendOption;
        if (inside != 0) op->SetInside(true, 0, op->InsideExtrapolate, op->InsideRefine, nullptr);
        double d = -1.0, a = -1.0, c = -1.0, g = -1.0;
        op->MeasureDeviations(d, a, c, g, -1, false);
        bool needed = false;
        if (level == 0) {
            needed = d > distanceTolerance;
        } else {
            op->KeepPosition = d >= 0.0 && d <= distanceTolerance;
            if (level == 1) {
                needed = a > angleTolerance;
            } else {
                op->KeepTangent = a >= 0.0 && a <= angleTolerance;
                needed = level == 2 ? c > curvatureTolerance : g > g3Tolerance;
            }
        }
        if (!needed || !op->Run()) return;
        HevKrRefPtr<KrxNurbsDiPar> matched = op->GetResult();
        if (matched) working = matched;
    };

    // Level 0 twice (blend option 1, then -1), then levels 1 to 3; at each
    // level first the sides off the reference's iso-lines, then those on
    // them, each group from the last side to the first.
    const int levels[5][2] = {{0, 1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
    for (const auto& pass : levels) {
        const int level = pass[0];
        for (int iso = 0; iso < 2; ++iso) {
            for (auto side = sides.rbegin(); side != sides.rend(); ++side) {
                if (side->continuity < level || (side->isoFlag == 1) != (iso == 1)) continue;
                matchSide(*side, level, pass[1]);
            }
        }
    }

    // Every side measured on the final surface.
    distanceDeviations.clear();
    angleDeviations.clear();
    curvatureDeviations.clear();
    g3Deviations.clear();
    HevKrRefPtr<HevKrTopBody> finalBody = factory->CreateBodyFromSurface(config, working, 1);
    for (FourSideEntry& side : sides) {
        double d = -1.0, a = -1.0, c = -1.0, g = -1.0;
        HevKrRefPtr<HevKrMatchingOperator> op;
        if (side.referenceEdge && finalBody) op = CreateSideMatching();
        if (op) {
            FourSideUpdateMatchedEdge(*factory, config, working, side, *op);
            op->SetInput(side.matchedEdge.Get(), finalBody.Get(), side.referenceEdge.Get(), side.referenceBody.Get());
            op->Continuity = std::max(0, std::min(side.continuity, 3));
            op->SetTolerances(distanceTolerance, angleTolerance, curvatureTolerance, g3Tolerance);
            op->MeasureDeviations(d, a, c, g, -1, false);
            if (side.continuity < 3) g = 0.0;
            if (side.continuity < 2) c = 0.0;
            if (side.continuity < 1) a = 0.0;
        }
        distanceDeviations.push_back(d);
        angleDeviations.push_back(a);
        curvatureDeviations.push_back(c);
        g3Deviations.push_back(g);
    }

    // The result: a face on the final surface modelled on the input face.
    HevKrRefPtr<HevKrTopFace> face = factory->CreateFaceOnSurface(config, faces[0].Get(), working, 1);
    if (!face) return false;
    HevKrRefPtr<HevKrTopBody> made =
        factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), senses.empty() ? 1 : senses[0]);
    if (!made) return false;
    result = made;

    if (journal) {
        std::vector<HevKrRefPtr<HevKrTopFace>> resultFaces;
        result->GetFaces(resultFaces);
        if (!resultFaces.empty())
            journal->RecordOne(false, HevKrRefPtr<HevKrTopObject>(faces[0]), HevKrRefPtr<HevKrTopObject>(resultFaces[0]),
                               0);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        result->GetEdges(edges);
        for (size_t e = 0; e < edges.size(); ++e) {
            if (!edges[e]) continue;
            Krx3DPoint middle;
            edges[e]->GetMidPointAndTangent(middle);
            HevKrRefPtr<HevKrTopObject> nearest;
            double best = 0.0;
            for (const FourSideEntry& side : sides) {
                if (!side.referenceEdge) continue;
                const double distance = FourSideDistanceTo(side.referenceEdge.Get(), middle);
                if (distance < 0.0) continue;
                if (!nearest || distance < best) {
                    nearest = side.referenceEdge;
                    best = distance;
                }
            }
            if (!nearest) continue;
            journal->RecordOne(false, nearest, HevKrRefPtr<HevKrTopObject>(edges[e]), static_cast<int>(e) + 1);
        }
    }
    return true;
}

void HevKr4SideMatchOperator::GetMaxDeviations(double& distance, double& angle, double& curvature,
                                               double& g3) const {
    auto largest = [](const std::vector<double>& values) {
        double m = 0.0;
        for (double v : values) m = std::max(m, v);
        return m;
    };
    distance = largest(distanceDeviations);
    angle = largest(angleDeviations);
    curvature = largest(curvatureDeviations);
    g3 = largest(g3Deviations);
}

void HevKr4SideMatchOperator::GetDeviationLists(std::vector<double>& distances, std::vector<double>& angles,
                                                std::vector<double>& curvatures, std::vector<double>& g3s) const {
    distances = distanceDeviations;
    angles = angleDeviations;
    curvatures = curvatureDeviations;
    g3s = g3Deviations;
}
