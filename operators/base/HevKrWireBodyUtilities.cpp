/*
 * Answers position queries on wire bodies and derives new bodies from existing ones or from
 * surfaces. The two relative-position functions are inverses that share one helper for the
 * parametrised wire, so both measure against the same end parameter. The functions that make
 * bodies take a factory, build or extract the geometry and let the factory turn it into a body
 * handle. Closest-point distances use a negative value for failure, which the callers here test
 * before using a result.
 */
#include "operators/base/HevKrWireBodyUtilities.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopWire.h"

namespace {

// The body's oriented edge wire with its full parametrisation; null when the
// body gives no wire or the wire cannot be parametrised.
HevKrRefPtr<KrxWire> ParametrisedWire(const HevKrRefPtr<HevKrTopBody>& body) {
    if (!body) return nullptr;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    // A wire without curves is reported as null, so callers need only one test.
    if (!wire || wire->GetCurveCount() == 0) return nullptr;
    if (!wire->BuildFullParametrisation(false, true)) return nullptr;
    return wire;
}

// Half a degree in radians: 0.5 * pi / 180.
const double kAngleTolerance = 0.00872664626;

}  // namespace

void GetRelativePositionOnWire(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, double& out) {
    out = 0.0;
    HevKrRefPtr<KrxWire> wire = ParametrisedWire(body);
    if (!wire) return;
    double w = 0.0;
    wire->ClosestParameter(point.GetData(), w);
    const double end = wire->GetEndParameter();
    // A foot at parameter 3 on a wire ending at 12 gives 0.25. The length test keeps the division
    // away from zero; since a failure leaves 0, that value can mean the wire's start or no answer.
    if (end > 1e-8 && std::isfinite(w)) out = w / end;
}

void EvaluateAtRelativePositionOnWire(const HevKrRefPtr<HevKrTopBody>& body, double s, Krx3DPoint& point,
                                      Krx3DVector* vector) {
    HevKrRefPtr<KrxWire> wire = ParametrisedWire(body);
    if (!wire || !std::isfinite(s)) return;
    double p[3], d[3];
    // Undoes the division above: s = 0.25 on a wire ending at 12 evaluates at 3. The value of s is
    // not clamped, so one outside 0 to 1 asks for a parameter beyond the wire's ends.
    wire->EvaluateSide(s * wire->GetEndParameter(), false, p, d);
    point = Krx3DPoint(p[0], p[1], p[2]);
    if (vector != nullptr) *vector = Krx3DVector(d[0], d[1], d[2]);
}

double ClosestPointOnBody(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, Krx3DPoint* foot,
                          Krx3DVector* vector) {
    if (!body) return -1.0;
    return body->ClosestPoint(point, foot, vector, 0.0);
}

int GetNormalSideOfBody(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrRefPtr<HevKrTopBody>& body,
                        HevKrJournal* journal) {
    if (!body) return 0;
    // The normal at the foot of the point on the body; it stays zero when
    // the run finds none.
    HevKrTopDistMinOperator distance(point, body, journal);
    distance.Execute();
    Krx3DVector normal(0.0, 0.0, 0.0);
    distance.GetNormal(normal);
    // A normal (0, 0, 1) and a direction (0, 0, -2) give -2 and so -1. A product of exactly 0
    // counts as +1, which covers both a perpendicular direction and a normal that stayed zero.
    return normal.Dot(direction) < 0.0 ? -1 : 1;
}

void FlipBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body) {
    // The output is emptied before the input is read, so the two must be different handles; with
    // the same one the body would be gone before the next test. The other functions here that
    // reset `out` first share this rule.
    out.Reset();
    if (!body) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    GeometryRef<ON_Brep> brep = GetONBrepOf(body.Get());
    if (!brep) return;
    // Flip changes the brep in place, so it is applied to a copy and the input body keeps its
    // orientation.
    ON_Brep* copy = new ON_Brep(*brep.Get());
    copy->Flip();
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    // Owning passes the new brep to the holder, so it must not be deleted here.
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Brep>::Owning(copy));
    if (impl) out = factory->WrapBody(impl.Get());
}

void MakeReversedWireBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body, double tolerance,
                          int /*unused*/, bool useAllEdges) {
    out.Reset();
    if (!body) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    HevKrRefPtr<KrxWire> wire;
    if (useAllEdges) body->GetEdgeWire(wire, 0);
    // Also reached with useAllEdges off, when the wire is still empty; the oriented edge wire thus
    // serves as both default and fallback.
    if (!wire || wire->GetCurveCount() == 0) {
        wire.Reset();
        body->GetOrientedEdgeWire(wire);
    }
    if (!wire || wire->GetCurveCount() == 0) return;
    wire->Reverse();
    if (tolerance < 0.0) {
        double gap = 0.0, angle = 0.0;
        wire->CheckJunctions(gap, angle, 0.01, kAngleTolerance, false, false, 0.0, 0.0, nullptr);
        // A largest gap of 0.05 gives 0.051, just enough to bridge it, while a gap of 0.005 gives
        // 0.006 and is raised to 0.02.
        tolerance = std::max(gap + 0.001, 0.02);
    }
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    out = factory->CreateBodyFromWire(config.Get(), wire, false, tolerance, 0.001);
}

void GetNearestWire(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point) {
    out.Reset();
    if (!body) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    const int count = body->GetNumberOfWires();
    // A negative value means that no wire has been accepted yet.
    double best = -1.0;
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<HevKrTopDomain> wire;
        body->GetWire(wire, i);
        if (!wire) continue;
        HevKrRefPtr<HevKrTopBody> wireBody = factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire));
        if (!wireBody) continue;
        const double d = wireBody->ClosestPoint(point, nullptr, nullptr, 0.0);
        // Without this test a failed query, being negative, would beat every real distance.
        // Distances 4, -1, 2, 2 select the third wire: the second is skipped and the fourth is not
        // strictly nearer.
        if (d < 0.0) continue;
        if (best < 0.0 || d < best) {
            best = d;
            out = wireBody;
        }
    }
}

int SplitIntoWireBodies(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopBody>>& out) {
    // `body` must not refer to an element of `out`, because clearing the list destroys that
    // element.
    out.clear();
    if (!body) return 0;
    const int count = body->GetNumberOfWires();
    if (count <= 0) return 0;
    if (count == 1) {
        // The entry is the caller's own handle, not a newly made body.
        out.push_back(body);
        return 1;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<HevKrTopDomain> wire;
        body->GetWire(wire, i);
        if (!wire) continue;
        HevKrRefPtr<HevKrTopBody> wireBody = factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire));
        if (wireBody) out.push_back(wireBody);
    }
    // Can be less than the wire count, since wires that give no body are skipped; a position in
    // `out` is then not the wire's index in the body.
    return static_cast<int>(out.size());
}

void GetLastBody(HevKrRefPtr<HevKrTopBody>& out, const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    // An empty list gives an empty output instead of reading before its start.
    if (bodies.empty()) {
        out.Reset();
        return;
    }
    out = bodies.back();
}

void MakeBodyFromSurfaces(HevKrRefPtr<HevKrTopBody>& out, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                          HevKrJournal* journal, double tolerance) {
    out.Reset();
    if (surfaces.empty()) return;
    // There is no input body to take the factory from, as the functions above do.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrConfig> config = GetCurrentConfig();
    if (surfaces.size() == 1) {
        out = factory->CreateBodyFromSurface(config.Get(), surfaces.front(), 1);
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const auto& s : surfaces) {
        HevKrRefPtr<HevKrTopBody> b = factory->CreateBodyFromSurface(config.Get(), s, 1);
        // A surface that gives no body is left out and the rest are still joined, so a filled
        // `out` does not prove that every surface is in it.
        if (b) bodies.emplace_back(b);
    }
    if (bodies.empty()) return;
    HevKrTopAssembleOperator assemble(bodies, journal);
    assemble.SetTolerances(tolerance, tolerance);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    out = result;
}

void LocatePointOnWireCurve(KrxWire* wire, double t, int index, Krx3DPoint& point, double& parameter,
                            double faceParameters[2], HevKrRefPtr<KrxCurve>& curve, HevKrRefPtr<HevKrTopFace>& face,
                            const HevKrRefPtr<HevKrTopBody>& body) {
    curve.Reset();
    face.Reset();
    parameter = t;
    // With a bad index only `parameter` has been set and the two holders emptied; the point and
    // the face parameters keep their old values.
    if (wire == nullptr || index < 0 || index >= wire->GetCurveCount()) return;
    wire->EvaluateCurveAt(t, index, point);
    wire->GetCurve(curve, index);
    if (!body) return;
    std::pair<double, double> uv(0.0, 0.0);
    // Face parameters are written only when the query succeeded and named a face, so callers
    // should test `face` before reading them.
    if (body->ClosestFace(point, face, &uv) >= 0.0 && face && faceParameters != nullptr) {
        faceParameters[0] = uv.first;
        faceParameters[1] = uv.second;
    }
}

void PrepareJournal(HevKrRefPtr<HevKrJournal>& /*journal*/) {}

void GetEmptyBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& /*body*/) { out.Reset(); }

// Neither the journal nor the body is read, so callers have to be ready for an empty body.
void ReassembleBodyFaces(const HevKrRefPtr<HevKrJournal>& /*journal*/, const HevKrRefPtr<HevKrTopBody>& /*body*/,
                         HevKrRefPtr<HevKrTopBody>& out) {
    out.Reset();
}
