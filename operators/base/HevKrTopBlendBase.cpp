// The base blend between the rails: the first surface between the two edge
// chains that the blend approximation then improves. The curves of the two
// rail wires are paired, one to one when the rails have as many edges, or
// by splitting the rails at coupling points and at matching arc-length
// positions; each pair becomes a simple blend face and the faces are joined.
// The faces of the result are then made to follow the first rail.
#include "operators/base/HevKrTopBlendBase.h"

#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/blends/KrxSimpleBlendOperator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using ObjectHolder = HevKrTopBlendOperator::ObjectHolder;
using CurveList = HevKrTopBlendOperator::CurveList;
using CouplingList = HevKrTopBlendOperator::CouplingList;
using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

// Two junctions of the paired pieces closer than this (as fractions of
// their pieces' lengths) are the same position.
constexpr double kSamePosition = 0.001;
// The simple blend's smoothing weight in paired mode.
constexpr double kPairedSmoothing = 0.01;
// The finer join tolerance of the assembly.
constexpr double kSecondJoinTolerance = 0.001;
// No face found yet.
constexpr double kNoDistance = 1e59;

// The factory can create bodies.
bool IsReady(const HevKrTopFactory& factory) { return factory.IsBound() && factory.GetImpl() != nullptr; }

HevKrTopBody* BodyOf(const ObjectHolder& holder) { return dynamic_cast<HevKrTopBody*>(holder.Get()); }

// A fresh oriented edge wire of the chain; null for an empty chain or one
// without curves.
HevKrRefPtr<KrxWire> OrientedWireOf(const ObjectHolder& chain) {
    HevKrRefPtr<KrxWire> wire;
    if (HevKrTopBody* body = BodyOf(chain)) {
        body->GetOrientedEdgeWire(wire);
    }
    if (wire && wire->GetCurveCount() <= 0) {
        wire.Reset();
    }
    return wire;
}

// Curve i of the wire when it is a NURBS curve; null otherwise.
HevKrRefPtr<KrxNurbsMonoForm> MonoFormAt(const KrxWire& wire, int index) {
    if (index < 0 || index >= wire.GetCurveCount()) {
        return nullptr;
    }
    HevKrRefPtr<KrxCurve> curve;
    wire.GetCurve(curve, index);
    return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
}

// The face body of the simple blend between the two curves; null when the
// blend does not compute. `setOptions` hands the blend its knot sampling and
// smoothing weight first.
HevKrRefPtr<HevKrTopBody> SimpleBlendFace(HevKrTopFactory& factory, HevKrConfig* config, KrxNurbsMonoForm* first,
                                          KrxNurbsMonoForm* second, bool setOptions, int knotSampling) {
    HevKrRefPtr<KrxSimpleBlendOperator> blend;
    CreateSimpleBlendOperator(blend, first, second, config);
    if (!blend) {
        return nullptr;
    }
    if (setOptions) {
        blend->SetOptions(knotSampling, kPairedSmoothing);
    }
    if (!blend->Compute()) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    blend->GetResult(surface);
    if (!surface) {
        return nullptr;
    }
    return factory.CreateBodyFromSurface(config, surface, 1);
}

// One body is the result itself; several are joined, and only a join that
// succeeds gives a result.
ObjectHolder JoinFaces(const BodyList& bodies, HevKrJournal* journal, double tolerance) {
    if (bodies.empty()) {
        return nullptr;
    }
    if (bodies.size() == 1) {
        return ObjectHolder(bodies.front());
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(objects, journal);
    assemble.SetTolerances(tolerance, kSecondJoinTolerance);
    if (!assemble.Execute()) {
        return nullptr;
    }
    ObjectHolder joined;
    assemble.GetResult(joined);
    return joined;
}

// The position of junction k (after curve k - 1) as a fraction of the
// wire's length. A wire without length places its junctions evenly.
double RelativeJunction(KrxWire& wire, int k) {
    const int count = wire.GetCurveCount();
    wire.BuildFullParametrisation(false, true);
    const double total = wire.GetEndParameter();
    if (!(total > 0.0) || !std::isfinite(total)) {
        return count > 0 ? static_cast<double>(k) / count : 0.0;
    }
    return wire.GetJunctionParameter(k) / total;
}

// Splits curve `index` of the wire at the fraction of the wire's length
// when that position falls on that curve: the curve is replaced by its
// first part and the second part follows it. Nothing happens otherwise
// (the position lies on another curve, or too near the curve's ends for a
// split).
void SplitCurveAtFraction(KrxWire& wire, int index, double fraction) {
    wire.BuildFullParametrisation(false, true);
    const double w = fraction * wire.GetEndParameter();
    int located = -1;
    const double t = wire.WireToCurveParameter(w, located);
    if (located != index || !std::isfinite(t)) {
        return;
    }
    HevKrRefPtr<KrxCurve> curve;
    wire.GetCurve(curve, index);
    if (!curve) {
        return;
    }
    KrxCurve* copy = nullptr;
    curve->Clone(copy);
    HevKrRefPtr<KrxCurve> first = HevKrRefPtr<KrxCurve>::Adopt(copy);
    if (!first) {
        return;
    }
    KrxCurve* rest = nullptr;
    const int split = first->Split(t, false, rest);
    HevKrRefPtr<KrxCurve> second = HevKrRefPtr<KrxCurve>::Adopt(rest);
    if (split == 0 || !second) {
        return;
    }
    wire.SetCurve(first, index);
    wire.InsertCurveAfter(second, index);
}

// Pairs the curves of two pieces of the rails into the pair lists. Equal
// curve counts pair curve for curve; otherwise the junctions are walked in
// turn and the curve of the piece whose junction lies further on is split
// at the other's position, so that both pieces gain the same junctions.
void PairPieces(KrxWire& piece1, KrxWire& piece2, CurveList& pairs1, CurveList& pairs2) {
    if (piece1.GetCurveCount() == piece2.GetCurveCount()) {
        for (int i = 0; i < piece1.GetCurveCount(); ++i) {
            pairs1.push_back(MonoFormAt(piece1, i));
            pairs2.push_back(MonoFormAt(piece2, i));
        }
        return;
    }
    for (int k = 1; k <= piece1.GetCurveCount() && k <= piece2.GetCurveCount(); ++k) {
        const double position1 = RelativeJunction(piece1, k);
        const double position2 = RelativeJunction(piece2, k);
        if (std::fabs(position1 - position2) >= kSamePosition) {
            if (position1 < position2) {
                SplitCurveAtFraction(piece2, k - 1, position1);
            } else {
                SplitCurveAtFraction(piece1, k - 1, position2);
            }
        }
        pairs1.push_back(MonoFormAt(piece1, k - 1));
        pairs2.push_back(MonoFormAt(piece2, k - 1));
    }
}

// The coupling object whose rail-1 point lies first along rail 1 (smaller
// curve index, then smaller local parameter; the first found wins ties);
// -1 when the list holds none.
int FirstAlongRail1(const CouplingList& list) {
    int best = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HevKrBlendCoupling* object = list[i].Get();
        if (object == nullptr) {
            continue;
        }
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const HevKrBlendCoupling& held = *list[static_cast<std::size_t>(best)];
        if (object->curve1 < held.curve1 || (object->curve1 == held.curve1 && object->parameter1 < held.parameter1)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Walks the coupling objects along rail 1, cutting both rails at each
// object's points and pairing the pieces before the cut; the rest is paired
// after the last object. Every object taken leaves the list while two or
// more are left; the last one stays.
void PairAlongCouplings(HevKrRefPtr<KrxWire> rest1, HevKrRefPtr<KrxWire> rest2, CouplingList& coupling,
                        CurveList& pairs1, CurveList& pairs2) {
    while (!coupling.empty()) {
        const bool last = coupling.size() == 1;
        const int index = FirstAlongRail1(coupling);
        if (index < 0) {
            break;
        }
        HevKrRefPtr<HevKrBlendCoupling> object = coupling[static_cast<std::size_t>(index)];
        if (!last) {
            coupling.erase(coupling.begin() + index);
        }
        HevKrRefPtr<KrxWire> next1;
        HevKrRefPtr<KrxWire> next2;
        rest1->SplitAt(object->point1, next1, false);
        rest2->SplitAt(object->point2, next2, false);
        PairPieces(*rest1, *rest2, pairs1, pairs2);
        if (!next1 || !next2 || next1->GetCurveCount() <= 0 || next2->GetCurveCount() <= 0) {
            return;
        }
        rest1 = next1;
        rest2 = next2;
        if (last) {
            break;
        }
    }
    PairPieces(*rest1, *rest2, pairs1, pairs2);
}

}  // namespace

void GetChainRelativeOrientation(const HevKrRefPtr<HevKrTopObject>& edgeChain1,
                                 const HevKrRefPtr<HevKrTopObject>& edgeChain2, int& sign) {
    sign = 1;
    HevKrRefPtr<KrxWire> wire1 = OrientedWireOf(edgeChain1);
    HevKrRefPtr<KrxWire> wire2 = OrientedWireOf(edgeChain2);
    if (!wire1 || !wire2) {
        return;
    }
    HevKrRefPtr<KrxCurve> first;
    wire1->GetCurve(first, 0);
    if (!first) {
        return;
    }
    Krx3DPoint middle;
    Krx3DVector tangent;
    first->GetMidPointAndTangent(middle, tangent);
    double t = 0.0;
    int index = 0;
    if (!wire2->ProjectPoint(middle.GetData(), t, index, 0, -1)) {
        return;
    }
    Krx3DPoint foot;
    Krx3DVector tangent2;
    wire2->EvaluateCurveAt(t, index, foot, &tangent2);
    if (tangent.Dot(tangent2) < 0.0) {
        sign = -1;
    }
}

HevKrTopBlendOperator::ObjectHolder& HevKrTopBlendOperator::BuildBaseBlend(
    ObjectHolder& out, const ObjectHolder& edgeChain1, const HevKrRefPtr<KrxWire>& /*wire1*/, int vertexCount1,
    int /*closed1*/, int /*supportCount1*/, const ObjectHolder& edgeChain2, const HevKrRefPtr<KrxWire>& /*wire2*/,
    int vertexCount2, int /*closed2*/, int /*supportCount2*/, CouplingList& coupling, int& orientationEdge1,
    int& orientationEdge2, const CouplingList& /*spare*/) {
    out.Reset();
    // Fresh wires: the pairing splits and reverses them.
    HevKrRefPtr<KrxWire> rail1 = OrientedWireOf(edgeChain1);
    HevKrRefPtr<KrxWire> rail2 = OrientedWireOf(edgeChain2);
    int n1 = vertexCount1;
    int n2 = vertexCount2;
    if (const HevKrTopBody* body = BodyOf(edgeChain1)) {
        n1 = body->GetNumberOfVertices();
    }
    if (const HevKrTopBody* body = BodyOf(edgeChain2)) {
        n2 = body->GetNumberOfVertices();
    }
    if (!rail1 || !rail2) {
        return out;
    }
    // Closed rails start at their closing points; manual coupling points
    // become junctions.
    PrepareRails(rail1, rail2, edgeChain1, edgeChain2);
    const bool manual = automaticCoupling == 0 && !manualCouplingParameters1.empty();

    int relative = 1;
    GetChainRelativeOrientation(edgeChain1, edgeChain2, relative);
    const int orientation = relative * edgeInversion < 0 ? -1 : 1;

    if (couplingMode == 2 && n1 == n2 && !manual) {
        // Paired mode: edge i of one rail faces edge i of the other.
        if (orientation == -1) {
            rail2->Reverse();
        }
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(edgeChain1.Get());
        const int pairs = n1 - 1;
        if (rail1->GetCurveCount() == pairs && rail2->GetCurveCount() == pairs && factory && IsReady(*factory)) {
            BodyList faces;
            for (int i = 0; i < pairs; ++i) {
                HevKrRefPtr<KrxNurbsMonoForm> curve1 = MonoFormAt(*rail1, i);
                HevKrRefPtr<KrxNurbsMonoForm> curve2 = MonoFormAt(*rail2, i);
                if (!curve1 || !curve2) {
                    continue;
                }
                HevKrRefPtr<HevKrTopBody> face = SimpleBlendFace(*factory, configuration.Get(), curve1.Get(),
                                                                 curve2.Get(), true, parametrisation == 4 ? 1 : 0);
                if (face) {
                    faces.push_back(face);
                }
            }
            out = JoinFaces(faces, journal.Get(), assemblyTolerance);
        }
    } else if (couplingMode == 0 || couplingMode == 2) {
        // Coupling mode: the rails are cut at the coupling objects and their
        // pieces paired by arc length.
        ComputeCoupling(rail1, edgeChain1, 1, rail2, edgeChain2, orientation, couplingToleranceFactor, couplingMode,
                        coupling, 1);
        if (orientation == -1) {
            rail2->Reverse();
        }
        CurveList pairs1;
        CurveList pairs2;
        PairAlongCouplings(rail1, rail2, coupling, pairs1, pairs2);
        BuildBaseSurface(pairs1, pairs2, out);
    }
    orientationEdge1 = 1;
    orientationEdge2 = orientation;
    return out;
}

void HevKrTopBlendOperator::BuildBaseSurface(const CurveList& curves1, const CurveList& curves2, ObjectHolder& out) {
    out.Reset();
    if (curves1.empty() || curves1.size() != curves2.size()) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(edgeChain1.Get());
    if (!factory || !IsReady(*factory)) {
        return;
    }
    BodyList faces;
    for (std::size_t i = 0; i < curves1.size(); ++i) {
        if (!curves1[i] || !curves2[i]) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> face =
            SimpleBlendFace(*factory, configuration.Get(), curves1[i].Get(), curves2[i].Get(), false, 1);
        if (face) {
            faces.push_back(face);
        }
    }
    out = JoinFaces(faces, journal.Get(), assemblyTolerance);
}

int HevKrTopBlendOperator::OrientFacesAlongRail(const HevKrRefPtr<KrxCurve>& railCurve, int direction,
                                                FaceList& faces, SurfaceList& surfaces, std::vector<int>& senses,
                                                std::vector<int>& junctionCodes, std::vector<int>& directionFlags) {
    if (!railCurve) {
        return 1;
    }
    Krx3DPoint point;
    Krx3DVector tangent;
    railCurve->GetMidPointAndTangent(point, tangent);
    if (direction == -1) {
        tangent = tangent * -1.0;
    }
    // The face nearest to the rail's middle; a face that gives no distance
    // (-1) is not a candidate.
    std::size_t chosen = 0;
    double best = kNoDistance;
    bool found = false;
    double foot[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]) {
            continue;
        }
        double u = 0.0;
        double v = 0.0;
        const double distance = faces[i]->ClosestPoint(point, &u, &v);
        if (distance >= 0.0 && distance < best) {
            best = distance;
            chosen = i;
            foot[0] = u;
            foot[1] = v;
            found = true;
        }
    }
    if (chosen >= surfaces.size() || !surfaces[chosen] || chosen >= directionFlags.size() ||
        chosen >= senses.size()) {
        return 1;
    }
    const KrxNurbsDiPar& surface = *surfaces[chosen];
    if (!found) {
        // Nothing measured: the middle of the surface.
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface.GetDomain(u0, u1, v0, v1);
        foot[0] = 0.5 * (u0 + u1);
        foot[1] = 0.5 * (v0 + v1);
    }
    Krx3DVector su;
    Krx3DVector sv;
    surface.EvaluateFirstTo(foot, su, sv);
    Krx3DVector along = directionFlags[chosen] == 1 ? su : sv;
    if (senses[chosen] == -1) {
        along = along * -1.0;
    }
    if (tangent.Dot(along) >= 0.0) {
        return 1;
    }

    // The strip runs against the rail: turn it end for end.
    std::reverse(faces.begin(), faces.end());
    std::reverse(surfaces.begin(), surfaces.end());
    std::reverse(senses.begin(), senses.end());
    for (int& sense : senses) {
        sense = -sense;
    }
    std::reverse(directionFlags.begin(), directionFlags.end());
    // Junction i lies between faces i and i + 1. A ring has one junction
    // per face, the last one closing from the last face to the first; that
    // one stays last, since it joins the same two faces once they are
    // turned.
    if (!junctionCodes.empty() && junctionCodes.size() == surfaces.size()) {
        std::reverse(junctionCodes.begin(), junctionCodes.end() - 1);
    } else {
        std::reverse(junctionCodes.begin(), junctionCodes.end());
    }
    return -1;
}
