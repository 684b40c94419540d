/*
 * Lengthens or shortens faces and open curve chains past their ends by factors of their parameter
 * ranges. Execute checks the factors, brings the inputs down to one working body, and sends it
 * either to ExtendChain, when the inputs have edges but no faces, or to ExtendFaces. Both append
 * new bodies to the shared result list. GetResults hands out that list as it is, while GetResult
 * joins it into one object on request. Inputs and factors therefore have to be set before Execute,
 * and results read after it.
 */
#include "operators/base/HevKrTopExtrapolOperator.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The finite test is needed for infinity, which would pass the comparison with zero; NaN fails
// either way.
bool IsFactor(double value) { return std::isfinite(value) && value > 0.0; }

// The curve extended to [start, end]; null when the extension gives none.
HevKrRefPtr<KrxCurve> Extended(KrxCurve* curve, double start, double end) {
    // The type test has to come before the static_cast below, so a curve of another kind gives
    // null instead of being misread.
    if (curve == nullptr || !curve->IsA(KrxNurbsMonoForm::StaticTypeDescriptor())) {
        return nullptr;
    }
    KrxMonoFormExtrapolation extension(static_cast<KrxNurbsMonoForm*>(curve), start, end, 0, 1);
    extension.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    extension.GetResult(result);
    return HevKrRefPtr<KrxCurve>(result);
}

// The wire body run backwards: its oriented wire reversed, built again with
// the gap tolerance.
HevKrRefPtr<HevKrTopBody> ReversedWireBody(HevKrTopFactory& factory, HevKrConfig* configuration,
                                           const HevKrTopBody& body, double gapTolerance) {
    HevKrRefPtr<KrxWire> wire;
    body.GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    // Both the order of the curves and each curve's own direction must turn, or the ends would no
    // longer meet: A from 0 to 1 and B from 1 to 2 become B from 2 to 1, then A from 1 to 0.
    for (int i = wire->GetCurveCount() - 1; i >= 0; --i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (!curve) {
            continue;
        }
        // Clone hands back a raw pointer that Adopt takes over. Reverse then acts on the clone,
        // not on the curve taken from the wire.
        KrxCurve* copy = nullptr;
        curve->Clone(copy);
        HevKrRefPtr<KrxCurve> reversed = HevKrRefPtr<KrxCurve>::Adopt(copy);
        reversed->Reverse();
        curves.push_back(reversed);
    }
    auto backwards = HevKrMakeRef<KrxWire>(curves);
    return factory.CreateBodyFromWire(configuration, backwards, false, gapTolerance, 0.001);
}

}  // namespace

HevKrTopExtrapolOperator::HevKrTopExtrapolOperator() = default;

HevKrTopExtrapolOperator::~HevKrTopExtrapolOperator() = default;

void CreateTopExtrapolOperator(HevKrRefPtr<HevKrTopExtrapolOperator>& result, HevKrConfig* configuration) {
    result = HevKrMakeRef<HevKrTopExtrapolOperator>();
    result->m_configuration = configuration;
}

void HevKrTopExtrapolOperator::SetInput(const ObjectList& inputs) {
    if (&inputs != &m_inputs) {
        m_inputs = inputs;
    }
}

// Both minima come before both maxima, so the order is not by direction. Values are only stored
// here; Execute rejects bad ones, and only when factorsSet is true.
void HevKrTopExtrapolOperator::SetFactors(double minimumU, double minimumV, double maximumU, double maximumV,
                                          bool factorsSet, int mode) {
    m_minimumU = minimumU;
    m_minimumV = minimumV;
    m_maximumU = maximumU;
    m_maximumV = maximumV;
    m_factorsSet = factorsSet;
    m_extensionMode = mode;
}

void HevKrTopExtrapolOperator::SetJournal(HevKrJournal* journal) { m_journal = journal; }

void HevKrTopExtrapolOperator::GetResults(ObjectList& out) const {
    if (&out != &m_results) {
        out = m_results;
    }
}

// Leaves out untouched when there are no results or the joining fails, so a caller should pass in
// an empty reference to tell failure from success. The assembly runs anew on each call.
void HevKrTopExtrapolOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) const {
    if (m_results.empty()) {
        return;
    }
    HevKrTopAssembleOperator assemble(m_results, m_journal.Get());
    assemble.SetTolerances(m_joinTolerance, 0.001);
    // Unlike the joining of the inputs in Execute, faces are not merged here.
    assemble.SetMergeFaces(false);
    if (!assemble.Execute()) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> joined;
    int pieces = 0;
    assemble.GetResultInfo(joined, pieces);
    if (joined) {
        out = joined;
    }
}

// Returns false for bad factors, for inputs with neither faces nor edges, and when no working body
// or factory is available; otherwise the extending method decides.
bool HevKrTopExtrapolOperator::Execute() {
    // Factors that are not positive numbers would turn a side inside out.
    if (m_factorsSet &&
        !(IsFactor(m_minimumU) && IsFactor(m_maximumU) && IsFactor(m_minimumV) && IsFactor(m_maximumV))) {
        return false;
    }
    int faces = 0, edges = 0, inputs = 0;
    for (const auto& input : m_inputs) {
        HevKrRefPtr<HevKrTopBody> body = input;
        if (body) {
            faces += body->GetNumberOfFaces();
            edges += body->GetNumberOfEdges();
        }
        // Counts every entry, also one that is not a body, so the single-input case below really
        // means a list of one.
        ++inputs;
    }
    HevKrRefPtr<HevKrTopBody> work;
    if (faces == 1) {
        work = m_inputs.front();
    } else if (faces == 0 && edges == 0) {
        return false;
    } else if (faces == 0 && inputs == 1) {
        // A lone input made of edges only is used directly, without an assembly.
        work = m_inputs.front();
    } else {
        HevKrTopAssembleOperator assemble(m_inputs, m_journal.Get());
        assemble.SetTolerances(m_joinTolerance, 0.001);
        assemble.SetMergeFaces(true);
        if (assemble.Execute()) {
            HevKrRefPtr<HevKrTopObject> joined;
            int pieces = 0;
            assemble.GetResultInfo(joined, pieces);
            work = joined;
        }
    }
    // A failed assembly arrives here as a null body. The factory is tested as well because
    // ExtendFaces and ExtendChain use it without a check of their own.
    if (!work || !HevKrTopFactory::Instance()) {
        return false;
    }
    if (faces == 0 && edges > 0) {
        HevKrRefPtr<KrxWire> wire;
        work->GetOrientedEdgeWire(wire);
        if (wire) {
            return ExtendChain(wire);
        }
    }
    return ExtendFaces(work);
}

// Tells whether a side may be moved without running into a neighbouring face. Only the middle
// point of the side is examined and stands for its whole length. Sides count as 0 u start, 1 v
// start, 2 v end, 3 u end, which is not the numbering SidePoint uses in the extend operator.
bool HevKrTopExtrapolOperator::IsSideFree(const HevKrTopBody& work, const KrxNurbsDiPar& surface, int side,
                                          double tolerance) {
    double ua, ub, va, vb;
    surface.GetDomain(ua, ub, va, vb);
    double uv[2] = {0.0, 0.0};
    switch (side) {
        case 0: uv[0] = ua; uv[1] = 0.5 * (va + vb); break;
        case 1: uv[0] = 0.5 * (ua + ub); uv[1] = va; break;
        case 2: uv[0] = 0.5 * (ua + ub); uv[1] = vb; break;
        default: uv[0] = ub; uv[1] = 0.5 * (va + vb); break;
    }
    std::vector<double> S;
    surface.EvaluatePoint(uv, S);
    const Krx3DPoint middle(S[0], S[1], S[2]);

    // Exactly one face near the point.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    work.GetFaces(faces);
    std::vector<double> distances;
    double nearest = -1.0;
    for (const auto& face : faces) {
        const double d = face ? face->ClosestPoint(middle) : -1.0;
        distances.push_back(d);
        // A negative distance means no distance was found. It is kept out of the minimum here and
        // out of the count below; if no face gives one, the count is 0 and the side is not free.
        if (d >= 0.0 && (nearest < 0.0 || d < nearest)) {
            nearest = d;
        }
    }
    // With a tolerance of 0.01, distances 0 and 0.005 count as two faces at the point, so the side
    // is shared; 0 and 0.5 count as one.
    const auto near = std::count_if(distances.begin(), distances.end(),
                                    [&](double d) { return d >= 0.0 && d <= nearest + tolerance; });
    if (near != 1) {
        return false;
    }
    // The nearest edge borders one face only (or there is no edge).
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    work.GetClosestEdges(middle, edges, tolerance);
    if (edges.empty() || !edges.front()) {
        return true;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> bordering;
    work.GetFacesOfEdge(edges.front().Get(), bordering);
    return bordering.size() == 1;
}

// Each face is extended on its own and gives its own body. Faces without a surface or body are
// skipped, and the return is true even if nothing was added.
bool HevKrTopExtrapolOperator::ExtendFaces(const HevKrRefPtr<HevKrTopBody>& work) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    work->GetFaces(faces);
    for (const auto& face : faces) {
        if (!face) {
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> trimmed;
        face->GetTrimmedSurface(trimmed, true);
        if (!trimmed) {
            continue;
        }
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(*trimmed);
        double ua, ub, va, vb;
        surface->GetDomain(ua, ub, va, vb);
        double startU = ua, endU = ub, startV = va, endV = vb;
        // Without the factors-set flag the values are not factors, and no
        // side is extended.
        if (m_factorsSet) {
            for (int side : {0, 1, 2, 3}) {
                if (!IsSideFree(*work, *surface, side, m_joinTolerance)) {
                    continue;
                }
                // Each limit is measured from the opposite end, so a factor scales the whole
                // range. For u from 0 to 10 and a factor of 1.2, the start becomes 10 - 12 = -2
                // and the end 0 + 12 = 12. A factor of 1 keeps the limit, and one below 1 moves it
                // inward. With both u sides free the two moves add up.
                switch (side) {
                    case 0: startU = ub - (ub - ua) * m_minimumU; break;
                    case 1: startV = vb - (vb - va) * m_minimumV; break;
                    case 2: endV = va + (vb - va) * m_maximumV; break;
                    default: endU = ua + (ub - ua) * m_maximumU; break;
                }
            }
        }
        KrxNurbsDiParExtrapolation extension(surface.Get(), startU, endU, startV, endV, false, m_extensionMode);
        extension.Compute();
        HevKrRefPtr<KrxNurbsDiPar> extended;
        extension.GetResult(extended);
        // A face whose extension gives nothing still appears in the results, with its unextended
        // surface.
        if (!extended) {
            extended = surface;
        }
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_configuration.Get(), extended, 1);
        if (body) {
            m_results.emplace_back(body);
        }
    }
    return true;
}

// Extends the two outer ends of an open chain using the u factors alone; the v factors play no
// part. A closed wire has no free end and is refused.
bool HevKrTopExtrapolOperator::ExtendChain(const HevKrRefPtr<KrxWire>& wire) {
    if (wire->UpdateClosed(m_joinTolerance, kTwoPi) || wire->IsClosed()) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    Krx3DPoint representative;
    Krx3DVector direction;
    // The direction at the middle of the first input is noted before anything is rebuilt, as the
    // reference for the orientation test at the end.
    HevKrRefPtr<HevKrTopBody> first = m_inputs.front();
    if (first) {
        first->GetMidPoint(representative, direction);
    }
    // A factor of 1 gives back the curve's own limits, as tb - (tb - ta) * 1 = ta.
    const double startFactor = m_factorsSet ? m_minimumU : 1.0;
    const double endFactor = m_factorsSet ? m_maximumU : 1.0;
    const int count = wire->GetCurveCount();
    HevKrRefPtr<HevKrTopBody> body;
    if (count == 1) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, 0);
        if (!curve) {
            return false;
        }
        const double ta = curve->GetStartParameter(), tb = curve->GetEndParameter();
        // A single curve gets both ends moved in one extension, and failure here ends the run,
        // whereas a longer chain keeps the old end curve and goes on.
        HevKrRefPtr<KrxCurve> extended = Extended(curve.Get(), tb - (tb - ta) * startFactor, ta + (tb - ta) * endFactor);
        if (!extended) {
            return false;
        }
        body = factory->CreateBodyFromCurve(m_configuration.Get(), extended, false);
    } else if (count > 1) {
        HevKrRefPtr<KrxCurve> head, tail;
        wire->GetCurve(head, 0);
        wire->GetCurve(tail, count - 1);
        if (head) {
            const double ta = head->GetStartParameter(), tb = head->GetEndParameter();
            // Only the outer end moves: the head keeps its end tb and the tail below keeps its
            // start ta, so both still meet their inner neighbours. The new curves replace the old
            // ones in the wire passed in.
            HevKrRefPtr<KrxCurve> extended = Extended(head.Get(), tb - (tb - ta) * startFactor, tb);
            if (extended) {
                wire->SetCurve(extended, 0);
            }
        }
        if (tail) {
            const double ta = tail->GetStartParameter(), tb = tail->GetEndParameter();
            HevKrRefPtr<KrxCurve> extended = Extended(tail.Get(), ta, ta + (tb - ta) * endFactor);
            if (extended) {
                wire->SetCurve(extended, count - 1);
            }
        }
        body = factory->CreateBodyFromWire(m_configuration.Get(), wire, false, m_joinTolerance, 0.001);
    }
    if (!body) {
        return false;
    }
    Krx3DPoint foot;
    Krx3DVector tangent;
    // A negative dot product means the new body runs against the first input at that point, so it
    // is rebuilt backwards. If that fails, or the first input is no body, the result keeps the
    // direction it has.
    if (first && body->ClosestPoint(representative, &foot, &tangent, 0.0) >= 0.0 && tangent.Dot(direction) < 0.0) {
        HevKrRefPtr<HevKrTopBody> reversed = ReversedWireBody(*factory, m_configuration.Get(), *body, m_joinTolerance);
        if (reversed) {
            body = reversed;
        }
    }
    m_results.emplace_back(body);
    return true;
}
