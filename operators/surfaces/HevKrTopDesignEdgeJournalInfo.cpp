/*
 * Reduces an edge or a surface side to two normalised end points, then answers distance, direction
 * and sense questions from those points. An info is filled through SetTopologyEdge, which reads an
 * edge's trim on a face, or through setEdge, which takes a boundary curve of a surface; both
 * unlink the info first, because links found from older end points no longer hold. EvaluatedCurve
 * decides which curve counts, and ComputeEndPoints and PointAt both go through it, so they agree
 * on the geometry. Relations and neighbours are plain stored references that the owner sets and
 * clears; the geometry methods never change them.
 */
#include "operators/surfaces/HevKrTopDesignEdgeJournalInfo.h"

#include <cmath>
#include <limits>
#include <utility>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// The ids of the infos made since load (or since a journal was last given
// new edges).
int g_designEdgeInfoNextId = 0;

// Below this a parameter span is not scaled, and a chord difference counts
// as zero.
constexpr double kDesignEdgeSmall = 1e-8;

// Whether the edge is a trim of that face: the face's own trim answers a
// (u, v) point, an edge of another face (or a free curve) answers none.
bool DesignEdgeIsTrimOfFace(const HevKrTopEdge* edge, const HevKrTopFace* face, double t) {
    // Seeding with NaN makes an evaluation that writes nothing recognisable; a seed of 0 would
    // pass for a real point at (0, 0).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Krx2DPoint uv(nan, nan);
    edge->EvaluateOnFace(t, face, uv);
    return std::isfinite(uv.GetX()) && std::isfinite(uv.GetY());
}

}  // namespace

double SquaredDistance2D(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() < 2 || b.size() < 2) {
        return std::numeric_limits<double>::infinity();
    }
    const double du = a[0] - b[0];
    const double dv = a[1] - b[1];
    const double d = du * du + dv * dv;
    // NaN compares false with everything, so it is turned into infinity, which loses every search
    // for the smallest distance.
    return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

// The holders are allocated here once and not replaced afterwards, so the methods dereference them
// without a test; only the reference inside a holder can be empty.
HevKrTopDesignEdgeJournalInfo::HevKrTopDesignEdgeJournalInfo()
    : id(g_designEdgeInfoNextId++),
      curve(new HevKrRefPtr<HevKrCurve>()),
      trimCurve(new HevKrRefPtr<KrxNurbsPCurve>()),
      pCurve(new HevKrRefPtr<KrxNurbsPCurve>()),
      surface(new HevKrRefPtr<KrxNurbsDiPar>()),
      previous(new InfoRef()),
      next(new InfoRef()),
      relations(new InfoList()) {}

HevKrTopDesignEdgeJournalInfo::~HevKrTopDesignEdgeJournalInfo() = default;

int HevKrTopDesignEdgeJournalInfo::GetNextId() { return g_designEdgeInfoNextId; }

void HevKrTopDesignEdgeJournalInfo::ResetIdCounter() { g_designEdgeInfoNextId = 0; }

// ---------------------------------------------------------------- set-up

void HevKrTopDesignEdgeJournalInfo::SetTopologyEdge(HevKrTopEdge* edgeIn, HevKrTopFace* face,
                                                    KrxNurbsDiPar* surfaceIn, bool compute) {
    ClearLinks();
    edge = edgeIn;
    *surface = surfaceIn;
    // Without compute the old curves, end points and side number stay in place until RefreshCurve
    // is called.
    if (compute) {
        ComputeFromEdge(face);
    }
}

void HevKrTopDesignEdgeJournalInfo::setEdge(KrxNurbsDiPar* surfaceIn, int side) {
    ClearLinks();
    edge.Reset();
    DropCurves();
    // Everything is emptied before the surface is tested, so a null surface or a missing side
    // leaves an info without end points instead of the previous geometry.
    pCurve->Reset();
    startUV.clear();
    endUV.clear();
    inverted = false;
    edgeNb = -1;
    *surface = surfaceIn;
    if (surfaceIn == nullptr) {
        return;
    }
    // The surface hands out a new curve with one reference: taken over.
    *pCurve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(surfaceIn->GetBoundaryPCurve(side));
    if (!*pCurve) {
        return;
    }
    edgeNb = side;
    ComputeEndPoints();
    // Must follow ComputeEndPoints, which clears the inversion. On a unit domain the sides then
    // run (0,1) to (0,0), (0,0) to (1,0), (1,0) to (1,1) and (1,1) to (0,1) in the order 0, 1, 3,
    // 2, each starting where the one before ends.
    if (side == 0 || side == 2) {
        Invert();
    }
}

// Meant for infos that hold an edge: one filled by setEdge has none, so it would lose its end
// points and side number here.
void HevKrTopDesignEdgeJournalInfo::RefreshCurve(HevKrTopFace* face) { ComputeFromEdge(face); }

void HevKrTopDesignEdgeJournalInfo::DropCurves() {
    curve->Reset();
    trimCurve->Reset();
}

void HevKrTopDesignEdgeJournalInfo::ComputeFromEdge(HevKrTopFace* face) {
    DropCurves();
    inverted = false;
    edgeNb = -1;
    startUV.clear();
    endUV.clear();
    if (!edge) {
        return;
    }
    edge->GetCurve(*curve);
    if (!*curve) {
        return;
    }
    // The end points are those of the edge's trim on the face, in the
    // parameter plane of the face's surface.
    HevKrRefPtr<KrxCurve> onFace;
    if (face != nullptr && edge->GetPCurveOnFaceHandle(onFace, face)) {
        HevKrRefPtr<KrxNurbsPCurve> trim = onFace;
        if (trim && DesignEdgeIsTrimOfFace(edge.Get(), face, trim->GetStartParameter())) {
            *trimCurve = trim;
        }
    }
    ComputeEndPoints();
}

// ---------------------------------------------------------------- geometry

KrxNurbsPCurve* HevKrTopDesignEdgeJournalInfo::EvaluatedCurve() const {
    // A space curve marks an edge info, whose trim is returned even when null. Falling through to
    // the side curve would be wrong, since SetTopologyEdge does not reset a pCurve left by an
    // earlier setEdge.
    if (*curve) {
        return trimCurve->Get();
    }
    return pCurve->Get();
}

void HevKrTopDesignEdgeJournalInfo::Normalise(std::vector<double>& uv) const {
    const KrxNurbsDiPar* s = surface->Get();
    if (s == nullptr || uv.size() < 2) {
        return;
    }
    const double su = s->GetStartU();
    const double sv = s->GetStartV();
    double spanU = s->GetEndU() - su;
    double spanV = s->GetEndV() - sv;
    if (spanU < kDesignEdgeSmall) spanU = 1.0;
    if (spanV < kDesignEdgeSmall) spanV = 1.0;
    // For a u domain of 2 to 6, u = 3 becomes (3 - 2) / 4 = 0.25. The replaced span of 1 avoids
    // dividing by zero or nearly zero.
    uv[0] = (uv[0] - su) / spanU;
    uv[1] = (uv[1] - sv) / spanV;
}

void HevKrTopDesignEdgeJournalInfo::ComputeEndPoints() {
    startUV.clear();
    endUV.clear();
    if (const KrxNurbsPCurve* c = EvaluatedCurve()) {
        startUV.assign(2, 0.0);
        endUV.assign(2, 0.0);
        c->EvaluateParameterCurve(c->GetStartParameter(), true, startUV.data());
        c->EvaluateParameterCurve(c->GetEndParameter(), true, endUV.data());
        Normalise(startUV);
        Normalise(endUV);
    }
    // The points were just read in the curve's own direction, so an earlier inversion no longer
    // applies.
    inverted = false;
}

void HevKrTopDesignEdgeJournalInfo::Invert() {
    std::swap(startUV, endUV);
    inverted = !inverted;
}

bool HevKrTopDesignEdgeJournalInfo::PointAt(double s, std::vector<double>& uv) const {
    const KrxNurbsPCurve* c = EvaluatedCurve();
    if (c == nullptr) {
        uv.clear();
        return false;
    }
    const double ts = c->GetStartParameter();
    const double te = c->GetEndParameter();
    const double from = inverted ? te : ts;
    const double to = inverted ? ts : te;
    // The ends use the exact parameters ComputeEndPoints used, free of rounding. In between, s is
    // a fraction of the parameter range, not of length: an inverted curve over 2 to 6 gives t = 6
    // + 0.25 * (2 - 6) = 5 for s = 0.25.
    const double t = s <= 0.0 ? from : (s >= 1.0 ? to : from + s * (to - from));
    uv.assign(2, 0.0);
    c->EvaluateParameterCurve(t, true, uv.data());
    Normalise(uv);
    return true;
}

double HevKrTopDesignEdgeJournalInfo::DistanceSquaredAt(double s, const std::vector<double>& uv) const {
    std::vector<double> point;
    // The result can be ignored because a failure empties the point, which makes the distance
    // infinite.
    PointAt(s, point);
    return SquaredDistance2D(point, uv);
}

double HevKrTopDesignEdgeJournalInfo::ChordSquared() const { return SquaredDistance2D(startUV, endUV); }

double HevKrTopDesignEdgeJournalInfo::StartDistanceSquared(const std::vector<double>& uv) const {
    return SquaredDistance2D(startUV, uv);
}

double HevKrTopDesignEdgeJournalInfo::EndDistanceSquared(const std::vector<double>& uv) const {
    return SquaredDistance2D(endUV, uv);
}

bool HevKrTopDesignEdgeJournalInfo::GetIsoDirection(bool& onU, bool& positive) const {
    if (!HasEndPoints()) {
        onU = false;
        positive = false;
        return false;
    }
    const double dU = endUV[0] - startUV[0];
    const double dV = endUV[1] - startUV[1];
    // dV is tested first, so a chord below the limit in both directions counts as running along u;
    // GetUVDeltas tests dU first and reports onU false for the same chord.
    onU = std::fabs(dV) < kDesignEdgeSmall;
    if (onU) {
        positive = dU > 0.0;
        return true;
    }
    // Also set for an oblique chord, where the method returns false and the value is merely the
    // sign of dV.
    positive = dV > 0.0;
    return std::fabs(dU) < kDesignEdgeSmall;
}

bool HevKrTopDesignEdgeJournalInfo::GetUVDeltas(bool& onU, double& dV, double& dU) const {
    if (!HasEndPoints()) {
        onU = false;
        dV = 0.0;
        dU = 0.0;
        return false;
    }
    dU = endUV[0] - startUV[0];
    dV = endUV[1] - startUV[1];
    if (std::fabs(dU) < kDesignEdgeSmall) {
        onU = false;
        return true;
    }
    if (std::fabs(dV) < kDesignEdgeSmall) {
        onU = true;
        return true;
    }
    // An oblique chord gets its deltas, but onU keeps whatever the caller had in it.
    return false;
}

bool HevKrTopDesignEdgeJournalInfo::IsLoopSynced(bool& synced) const {
    if (relations->empty()) {
        return false;
    }
    // The first and last relation stand for the whole run of related infos, so their order in the
    // list matters. An input from (0,0) to (1,0) related only with an info from (1,0) to (0,0)
    // gives same = 1 + 1 = 2 and opposite = 0, hence not synced; a tie also counts as not synced.
    const HevKrTopDesignEdgeJournalInfo* r = relations->front().Get();
    const HevKrTopDesignEdgeJournalInfo* s = relations->back().Get();
    const double same = SquaredDistance2D(startUV, r->startUV) + SquaredDistance2D(endUV, s->endUV);
    const double opposite = SquaredDistance2D(startUV, s->endUV) + SquaredDistance2D(endUV, r->startUV);
    synced = opposite > same;
    return true;
}

// ---------------------------------------------------------------- relations and links

void HevKrTopDesignEdgeJournalInfo::setRelation(HevKrTopDesignEdgeJournalInfo* other) {
    // Changes this info only; the relation back from the other one has to be set by a separate
    // call.
    relations->push_back(InfoRef(other));
    relationsChecked = true;
}

void HevKrTopDesignEdgeJournalInfo::setRelationsChecked(bool flag) {
    if (flag) {
        relationsChecked = true;
    } else {
        relations->clear();
    }
}

void HevKrTopDesignEdgeJournalInfo::GetRelations(InfoList& out) const { out = *relations; }

void HevKrTopDesignEdgeJournalInfo::SetRelations(const InfoList& infos) {
    *relations = infos;
    // An empty list marks the info checked as well, so checked does not imply that a relation
    // exists.
    relationsChecked = true;
}

void HevKrTopDesignEdgeJournalInfo::GetRelation(bool first, InfoRef& out) const {
    if (relations->empty()) {
        return;
    }
    out = first ? relations->front() : relations->back();
}

void HevKrTopDesignEdgeJournalInfo::GetNext(InfoRef& out) const { out = *next; }

void HevKrTopDesignEdgeJournalInfo::GetPrevious(InfoRef& out) const { out = *previous; }

// One-sided, like SetPrevious: the neighbour's link back is not touched, so a caller linking two
// infos sets both.
void HevKrTopDesignEdgeJournalInfo::SetNext(HevKrTopDesignEdgeJournalInfo* info) { *next = info; }

void HevKrTopDesignEdgeJournalInfo::SetPrevious(HevKrTopDesignEdgeJournalInfo* info) { *previous = info; }

// The edge, curves and end points stay, so the info can be linked and related again without being
// recomputed.
void HevKrTopDesignEdgeJournalInfo::ClearLinks() {
    previous->Reset();
    next->Reset();
    relations->clear();
    loop = -1;
    relationsChecked = false;
}

HevKrRefPtr<HevKrTopEdge> HevKrTopDesignEdgeJournalInfo::GetEdge() const { return edge; }

// Ids restart after ResetIdCounter, so infos made before and after a reset can compare as the
// same. Null never matches, which makes HasOtherId true for it.
bool HevKrTopDesignEdgeJournalInfo::HasSameId(const HevKrTopDesignEdgeJournalInfo* other) const {
    return other != nullptr && (other == this || other->id == id);
}
