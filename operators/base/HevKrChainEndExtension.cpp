/*
 * Handles the two ends of an open chain independently, so one may get an extension while the other
 * stays empty. An end is projected onto the face, the face is cut by a plane through that foot,
 * the section is split there and the piece leading away from the chain is kept. A straight line
 * stands in when the section gives nothing and the end lies on the face or along its normal. Both
 * ways give a body oriented with the chain. The shared topology factory is rebound along the way.
 */
#include "operators/base/HevKrChainEndExtension.h"

#include <cmath>
#include <utility>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopWire.h"

namespace {

const double kClosedChain = 0.02;
const double kOnBoundary = 0.001;
const double kFallbackDistance = 0.001;
const double kFallbackAngle = 0.00872664626;

// Compares lines without sense, so opposite vectors give 0. A zero vector gives 10, above any
// angle acos can return here, and so fails the caller's threshold; the clamp keeps rounding above
// 1 out of acos.
double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return 10.0;
    const double c = std::fabs(a.Dot(b)) / (la * lb);
    return std::acos(c > 1.0 ? 1.0 : c);
}

HevKrRefPtr<HevKrTopBody> LineBody(HevKrConfig* config, const Krx3DPoint& a, const Krx3DPoint& b) {
    if (a.DistanceTo(b) <= 0.0) return nullptr;
    std::vector<double> values{a[0], a[1], a[2], b[0], b[1], b[2]};
    HevKrRefPtr<KrxCurve> line(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(config, line, false);
}

// One end of the chain: its section extension, or the fallback line from the
// nearest boundary point when the chain end lies on the face or straight
// above it.
void ExtendEnd(HevKrConfig* config, HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& face,
               const Krx3DPoint& end, const Krx3DVector& tangent, bool atStart, double trimTolerance,
               HevKrRefPtr<HevKrTopBody>& out) {
    Krx3DPoint foot;
    Krx3DVector normal(0.0, 0.0, 0.0);
    if (face->ClosestPoint(end, &foot, &normal, 0.0) < 0.0) return;
    Krx3DPoint boundary;
    const double d = GetNearestPointOnEdges(face, foot, boundary);
    // The distance is taken from the foot, not from the chain end itself. The negated test also
    // stops on the -1 that means no edge answered.
    if (!(d > kOnBoundary)) return;
    // The cross product is perpendicular to both vectors, so the cutting plane contains the face
    // normal and the chain tangent. When these are parallel it is zero, no section is made and the
    // fallback below decides.
    MakeSectionExtension(config, journal, foot, normal.Cross(tangent), face, out, trimTolerance, atStart, tangent);
    if (out) return;
    HevKrRefPtr<HevKrTopFace> nearest;
    std::pair<double, double> uv(0.0, 0.0);
    const double distance = face->ClosestFace(end, nearest, &uv);
    if (!nearest) return;
    bool use = distance >= 0.0 && distance < kFallbackDistance;
    if (!use && distance >= 0.0) {
        Krx3DPoint p;
        Krx3DVector n;
        nearest->EvaluatePointAndNormal(uv.first, uv.second, p, n);
        use = LineAngle(end - p, n) < kFallbackAngle;
    }
    if (!use) return;
    out = atStart ? LineBody(config, boundary, end) : LineBody(config, end, boundary);
}

}  // namespace

double GetNearestPointOnEdges(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point, Krx3DPoint& foot) {
    if (!body) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    body->GetCellsOfDimension(1, cells);
    double best = -1.0;
    for (const auto& cell : cells) {
        HevKrRefPtr<HevKrTopEdge> edge;
        edge = cell;
        if (!edge) continue;
        Krx3DPoint f;
        const double d = edge->ClosestPoint(point, &f);
        if (d < 0.0) continue;
        // The strict comparison keeps the first of equally near edges; `foot` is written along
        // with `best`, so it stays untouched when -1 is returned.
        if (best < 0.0 || d < best) {
            best = d;
            foot = f;
        }
    }
    return best;
}

void MakeSectionExtension(HevKrConfig* config, HevKrJournal* journal, const Krx3DPoint& foot,
                          const Krx3DVector& planeNormal, const HevKrRefPtr<HevKrTopBody>& face,
                          HevKrRefPtr<HevKrTopBody>& out, double /*trimTolerance*/, bool atStart,
                          const Krx3DVector& chainTangent) {
    out.Reset();
    if (!face || !(planeNormal.Length() > 0.0)) return;
    HevKrTopSectionOperator section(KrxMatPlane(foot, planeNormal), HevKrRefPtr<HevKrTopObject>(face), journal);
    if (!section.Execute()) return;
    HevKrRefPtr<HevKrTopObject> result;
    section.GetResult(result);
    HevKrRefPtr<HevKrTopBody> sectionBody;
    sectionBody = result;
    if (!sectionBody) return;
    // The section body replaces the chain as the factory's binding, because its wires are turned
    // into bodies below.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(sectionBody.Get());
    // The wire nearest to the foot (the first on ties).
    if (sectionBody->GetNumberOfWires() > 1) {
        double best = -1.0;
        HevKrRefPtr<HevKrTopBody> nearest;
        for (int i = 0; i < sectionBody->GetNumberOfWires(); ++i) {
            HevKrRefPtr<HevKrTopDomain> wire;
            sectionBody->GetWire(wire, i);
            HevKrRefPtr<HevKrTopBody> b = wire ? factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire)) : nullptr;
            const double d = b ? b->ClosestPoint(foot, nullptr, nullptr, 0.0) : -1.0;
            if (d >= 0.0 && (best < 0.0 || d < best)) {
                best = d;
                nearest = b;
            }
        }
        if (!nearest) return;
        sectionBody = nearest;
    }
    // The two pieces on either side of the foot.
    HevKrRefPtr<KrxWire> first;
    sectionBody->GetOrientedEdgeWire(first);
    if (!first || first->GetCurveCount() == 0) return;
    HevKrRefPtr<KrxWire> second;
    first->SplitAt(foot, second, true);
    if (!second || second->GetCurveCount() == 0 || first->GetCurveCount() == 0) return;
    Krx3DVector d;
    first->GetEndPointAndTangent(&d);
    const bool along = d.Dot(chainTangent) > 0.0;
    // The start needs the piece behind the chain, the end the piece ahead. With tangent (1,0,0),
    // foot x = 4 and a section from x = 0 to 10, the start takes 0..4 and the end 4..10; if the
    // section runs from 10 to 0, `along` is false and the choice is swapped.
    HevKrRefPtr<KrxWire> chosen = atStart ? (along ? first : second) : (along ? second : first);
    const Krx3DPoint s = chosen->GetStartPointAndTangent(nullptr);
    const Krx3DPoint e = chosen->GetEndPointAndTangent(nullptr);
    // In the second case the start's piece runs from 4 to 0, so its first point is nearer the foot
    // and it is reversed to arrive at the chain.
    const bool oriented = atStart ? !(s.DistanceTo(foot) < e.DistanceTo(foot)) : s.DistanceTo(foot) < e.DistanceTo(foot);
    if (!oriented) chosen->Reverse();
    out = factory->CreateBodyFromWire(config, chosen, false, 0.02, 0.001);
}

void ExtendChainToFaceBoundary(HevKrConfig* config, HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& chain,
                               const HevKrRefPtr<HevKrTopBody>& face, const Krx3DPoint& /*referencePoint*/,
                               const Krx3DVector& /*referenceDirection*/, HevKrRefPtr<HevKrTopBody>& startExtension,
                               HevKrRefPtr<HevKrTopBody>& endExtension, double trimTolerance) {
    startExtension.Reset();
    endExtension.Reset();
    if (!chain || !face || config == nullptr || journal == nullptr) return;
    // Called for the binding alone: a later call with a null object keeps a usable binding instead
    // of setting its own.
    GetBoundTopFactory(chain.Get());
    HevKrRefPtr<KrxWire> wire;
    chain->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0) return;
    Krx3DVector t0, t1;
    const Krx3DPoint s0 = wire->GetStartPointAndTangent(&t0);
    const Krx3DPoint s1 = wire->GetEndPointAndTangent(&t1);
    if (s0.DistanceTo(s1) < kClosedChain) return;
    ExtendEnd(config, journal, face, s0, t0, true, trimTolerance, startExtension);
    ExtendEnd(config, journal, face, s1, t1, false, trimTolerance, endExtension);
}
