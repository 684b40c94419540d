/*
 * Chains the edges of a wire into one curve with a single parameter. LoadEdges fetches the edges,
 * BuildParametrisation joins their knot vectors and records the breaks between them, and
 * EvaluateSided uses the breaks to pick an edge and map the wire parameter onto its curve. Each
 * stage calls the one before it, so callers need no set order, but breaks passed to SetBreaks take
 * effect only at the next build. Edges whose curve runs reversed are turned round in every stage
 * that uses their curves, so that all follow the wire's direction.
 */
#include "topology/HevKrTopWire.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopWireImpl.h"

#include <algorithm>
#include <cmath>

namespace {

// The lowest order used for an edge that has no knot vector of its own; it rises with the orders
// met along the chain.
constexpr int kDefaultOrder = 4;
constexpr double kMinimalSpacing = 0.001;

// Copies as many values as the list holds, so the buffer must have room for the curve's dimension.
// An empty list, left by a derivative that was not evaluated, writes nothing.
void CopyOut(const std::vector<double>& values, double* out) {
    if (out != nullptr) {
        std::copy(values.begin(), values.end(), out);
    }
}

}  // namespace

HevKrTopWire::HevKrTopWire()
    : m_edges(new std::vector<HevKrRefPtr<HevKrTopEdge>>()), m_bodyCell(new HevKrRefPtr<HevKrTopBody>()) {}

HevKrTopWire::HevKrTopWire(HevKrTopWireImpl* impl)
    : HevKrTopDomain(impl),
      m_edges(new std::vector<HevKrRefPtr<HevKrTopEdge>>()),
      m_bodyCell(new HevKrRefPtr<HevKrTopBody>()) {}

// With the edges marked as loaded the implementation is not asked for them while no body is set.
// The senses stay empty until a load fills them.
HevKrTopWire::HevKrTopWire(HevKrTopWireImpl* impl, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges)
    : HevKrTopDomain(impl),
      m_edges(new std::vector<HevKrRefPtr<HevKrTopEdge>>(edges)),
      m_bodyCell(new HevKrRefPtr<HevKrTopBody>()),
      m_edgesLoaded(true) {}

HevKrTopWire::~HevKrTopWire() {
    delete m_edges;
    m_edges = nullptr;
    delete m_bodyCell;
    m_bodyCell = nullptr;
}

HevKrTopWireImpl* HevKrTopWire::GetWireImpl() const {
    HevKrTopDomainImpl* impl = GetDomainImpl();
    return impl != nullptr && HevKrIsA<HevKrTopWireImpl>(impl) ? static_cast<HevKrTopWireImpl*>(impl) : nullptr;
}

// ---------------------------------------------------------------- edges

void HevKrTopWire::LoadEdges() {
    // Edges loaded without a body are loaded once more when a body is present, because the
    // implementation can then answer for that body. Removing the body later does not cause a
    // reload.
    const bool hasBody = static_cast<bool>(*m_bodyCell);
    if (m_edgesLoaded && (!hasBody || m_loadedWithBody)) {
        return;
    }
    m_loadedWithBody = hasBody;
    HevKrTopWireImpl* impl = GetWireImpl();
    if (impl != nullptr) {
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
        if (factory) {
            std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> impls;
            HevKrTopBodyImpl* bodyImpl = hasBody ? (*m_bodyCell)->GetBodyImpl() : nullptr;
            if (bodyImpl != nullptr) {
                impl->GetEdges(bodyImpl, impls, m_senses);
            } else {
                impl->GetEdges(impls, m_senses);
            }
            std::vector<HevKrRefPtr<HevKrTopEdge>> wrapped;
            factory->WrapEdges(impls, wrapped);
            // The new handles are built in a separate list and swapped in, so the previous ones
            // are released when wrapped goes out of scope.
            m_edges->swap(wrapped);
        }
    }
    m_edgesLoaded = true;
}

void HevKrTopWire::GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    LoadEdges();
    edges = *m_edges;
}

void HevKrTopWire::GetEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, std::vector<int>& senses) {
    LoadEdges();
    edges = *m_edges;
    senses = m_senses;
}

void HevKrTopWire::GetEdgesInBody(HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    // The body has to be set before GetEdges, since LoadEdges reads the body cell to decide
    // whether and how to load.
    SetBody(body);
    GetEdges(edges);
}

void HevKrTopWire::SetBody(HevKrTopBody* body) { *m_bodyCell = body; }

// ---------------------------------------------------------------- breaks

bool HevKrTopWire::SetBreaks(const std::vector<double>& breaks) {
    // Breaks that cannot describe the chain are refused and the old ones
    // kept: one entry more than there are edges, finite, non-decreasing.
    LoadEdges();
    // Three edges need four breaks. Equal neighbours are accepted and give an edge an empty
    // interval, which EvaluateSided handles separately.
    if (breaks.size() != m_edges->size() + 1) {
        return false;
    }
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (!std::isfinite(breaks[i]) || (i > 0 && breaks[i] < breaks[i - 1])) {
            return false;
        }
    }
    m_breaks = breaks;
    m_parametrised = false;
    return true;
}

void HevKrTopWire::GetBreaks(std::vector<double>& breaks) const { breaks = m_breaks; }

void HevKrTopWire::BuildParametrisation() {
    LoadEdges();
    if (m_parametrised) {
        return;
    }
    int order = kDefaultOrder;
    std::vector<double> newBreaks;
    HevKrRefPtr<KrxKnotVector> joined;
    const std::size_t edgeCount = m_edges->size();
    // Read before m_breaks is replaced at the end. Stored breaks with a matching count fix each
    // edge's interval; otherwise each edge keeps its own curve's parameter range.
    const bool useStored = m_breaks.size() == edgeCount + 1;
    for (std::size_t i = 0; i < edgeCount; ++i) {
        HevKrRefPtr<HevKrCurve> curve;
        if ((*m_edges)[i]) {
            (*m_edges)[i]->GetCurve(curve);
        }
        const double s0 = curve ? curve->GetStartParameter() : 0.0;
        const double s1 = curve ? curve->GetEndParameter() : 0.0;
        const double e = useStored ? m_breaks[i] : s0;
        const double f = useStored ? m_breaks[i + 1] : s1;

        HevKrRefPtr<KrxKnotVector> kv;
        if (curve) {
            curve->GetKnotVector(kv, 1, true, true);
        }
        if (kv) {
            kv->SetDomainChecked(e, f);
            // Reversed only after mapping onto [e, f], so the knots run in wire direction within
            // the edge's interval. A knot vector exists here only if the curve does, so the curve
            // can be used without a test.
            if (curve->IsReversed()) {
                kv = HevKrMakeRef<KrxKnotVector>(*kv, true);
            }
            order = std::max(order, kv->GetOrder());
        } else {
            // An edge without a knot vector still gets one, so it keeps its place in the chain and
            // the breaks still match the edges one to one.
            kv = HevKrMakeRef<KrxKnotVector>(order, e, f, kMinimalSpacing);
        }

        if (!joined) {
            // A separate object, because SetOrder and Append change the joined vector as further
            // edges are added.
            joined = HevKrMakeRef<KrxKnotVector>(*kv);
            // The first break is where the joined vector starts (e itself
            // whenever the vector could be mapped onto [e, f]).
            newBreaks.push_back(joined->GetFirstKnot());
            continue;
        }
        // Both vectors must have the same order before they are joined, so the lower one is
        // raised: order 4 followed by order 6 continues at 6.
        if (joined->GetOrder() < kv->GetOrder()) {
            joined->SetOrder(kv->GetOrder());
        } else if (kv->GetOrder() < joined->GetOrder()) {
            kv->SetOrder(joined->GetOrder());
        }
        double joint = joined->GetLastKnot();
        if (joined->Append(*kv, joint, joined->GetOrder() - 1) != 0) {
            // A vector that cannot be joined (periodic, say) is replaced by a
            // Bezier vector as long as its own interval, so the wire
            // parameter stays continuous.
            const KrxKnotVector bezier(joined->GetOrder(), kv->GetFirstKnot(),
                                       kv->GetFirstKnot() + std::max(kv->GetLength(), kMinimalSpacing),
                                       kMinimalSpacing);
            joint = joined->GetLastKnot();
            joined->Append(bezier, joint, joined->GetOrder() - 1);
        }
        // The first edge adds its start, each later edge its joint, and the end is added after the
        // loop, which makes one break more than edges. Curve ranges [0, 2] and [5, 8] without
        // stored breaks give 0, then the joint 2, then the last knot of the joined vector.
        newBreaks.push_back(joint);
    }
    if (joined) {
        newBreaks.push_back(joined->GetLastKnot());
    }
    // Without edges this becomes null and the breaks empty, and EvaluateSided then returns without
    // writing.
    m_knotVector = joined;
    m_breaks = newBreaks;
    m_parametrised = true;
}

void HevKrTopWire::GetKnotVector(HevKrRefPtr<KrxKnotVector>& out) {
    BuildParametrisation();
    out = m_knotVector;
}

// ---------------------------------------------------------------- evaluation

void HevKrTopWire::EvaluateSided(double t, bool side, double* point, double* first, double* second,
                                 double* third) {
    BuildParametrisation();
    if (!m_knotVector) {
        return;
    }
    // A NaN fails both comparisons and counts as outside.
    if (!(t >= m_knotVector->GetFirstKnot() && t <= m_knotVector->GetLastKnot())) {
        return;
    }
    // Guards the indexing below: segment i needs breaks i and i + 1 as well as edge i.
    if (m_breaks.size() < 2 || m_breaks.size() != m_edges->size() + 1) {
        return;
    }
    const std::size_t n = m_breaks.size() - 1;
    std::size_t segment = n;
    for (std::size_t i = 0; i < n; ++i) {
        // A joint belongs to one edge only. With breaks 0, 2, 5 and t = 2, side set gives segment
        // 0 and side clear gives segment 1. The tests for i == 0 and i == n - 1 let the wire's two
        // ends be evaluated with either side flag, as no neighbour could answer there.
        const bool acceptsStart = t > m_breaks[i] || (t == m_breaks[i] && (!side || i == 0));
        const bool acceptsEnd = t < m_breaks[i + 1] || (t == m_breaks[i + 1] && (side || i == n - 1));
        if (acceptsStart && acceptsEnd) {
            segment = i;
            break;
        }
    }
    if (segment == n || !(*m_edges)[segment]) {
        return;
    }
    HevKrRefPtr<HevKrCurve> curve;
    (*m_edges)[segment]->GetCurve(curve);
    if (!curve) {
        return;
    }
    const double s0 = curve->GetStartParameter();
    const double s1 = curve->GetEndParameter();
    const double e = m_breaks[segment];
    const double f = m_breaks[segment + 1];
    const bool reversed = curve->IsReversed();
    double r;
    // The fraction of the way along the curve's own range. For the interval [2, 5], a curve range
    // of [0, 6] and t = 3, r is 1/3 and s is 2; for a reversed curve r is 2/3 and s is 4.
    if (f - e > 0.0) {
        r = reversed ? (f - t) / (f - e) : (t - e) / (f - e);
    } else {
        // An empty interval: the edge is evaluated where its segment starts
        // in the wire (the curve's start, or its end for a reversed edge).
        r = reversed ? 1.0 : 0.0;
    }
    double s = s0 + r * (s1 - s0);
    // Rounding can push s slightly past an end of the curve, so it is clamped; the inner min and
    // max keep this right for either order of s0 and s1.
    s = std::min(std::max(s, std::min(s0, s1)), std::max(s0, s1));

    HevKrDoubleList P;
    HevKrDoubleList D1;
    HevKrDoubleList D2;
    HevKrDoubleList D3;
    // The highest derivative asked for selects the call, which also delivers the lower ones.
    // Asking for third alone therefore works, and CopyOut skips the outputs that are null.
    if (third != nullptr) {
        curve->EvaluateUpToThird(s, P, D1, D2, D3);
    } else if (second != nullptr) {
        curve->EvaluateUpToSecond(s, P, D1, D2);
    } else if (first != nullptr) {
        curve->EvaluateFirst(s, P, D1);
    } else {
        curve->EvaluatePoint(s, P);
    }
    // Running the curve backwards changes the sign of the odd derivatives; the second derivative
    // keeps its sign.
    if (reversed) {
        for (double& v : D1) {
            v = -v;
        }
        for (double& v : D3) {
            v = -v;
        }
    }
    CopyOut(P, point);
    CopyOut(D1, first);
    CopyOut(D2, second);
    CopyOut(D3, third);
}

void HevKrTopWire::Evaluate(double t, double* point, double* first, double* second, double* third) {
    EvaluateSided(t, true, point, first, second, third);
}

void HevKrTopWire::EvaluatePointTo(double t, Krx3DPoint& point) {
    EvaluateSided(t, true, point.GetData(), nullptr, nullptr, nullptr);
}

void HevKrTopWire::EvaluateFirstTo(double t, Krx3DPoint& point, Krx3DVector& first) {
    EvaluateSided(t, true, point.GetData(), first.GetData(), nullptr, nullptr);
}

// ---------------------------------------------------------------- kernel wire

void HevKrTopWire::GetPCurveWire(HevKrRefPtr<KrxWire>& out, bool tryOnFace, bool flagB) {
    LoadEdges();
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : *m_edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<KrxCurve> curve;
        edge->GetPCurve(curve, false, tryOnFace, flagB, -1, 0.001);
        if (!curve) {
            continue;
        }
        KrxCurve* raw = nullptr;
        // A clone is reversed below, so the curve obtained from the edge keeps its direction.
        // Adopt takes over the reference that comes with the raw pointer.
        curve->Clone(raw);
        HevKrRefPtr<KrxCurve> copy = HevKrRefPtr<KrxCurve>::Adopt(raw);
        if (!copy) {
            continue;
        }
        HevKrRefPtr<HevKrCurve> frameworkCurve;
        edge->GetCurve(frameworkCurve);
        if (frameworkCurve && frameworkCurve->IsReversed()) {
            copy->Reverse();
        }
        curves.push_back(copy);
    }
    // A new wire is made even when no edge supplied a curve. Skipped edges leave no gap in the
    // list, so a curve's position can differ from its edge's position.
    out = HevKrMakeRef<KrxWire>(std::move(curves));
}

// Draws the edges held at the time of the call and does not load them, so they must have been
// loaded or given to the constructor before.
void HevKrTopWire::DisplayEdgesTmp(int colour, int first, int second) {
    for (const HevKrRefPtr<HevKrTopEdge>& edge : *m_edges) {
        if (edge) {
            edge->DisplayTmp(colour, first, -1, second);
        }
    }
}

bool HevKrTopWire::TestFlag() const {
    HevKrTopWireImpl* impl = GetWireImpl();
    return impl != nullptr && impl->ReservedFalseQuery();
}

bool HevKrTopWire::QueryFlag() const {
    HevKrTopWireImpl* impl = GetWireImpl();
    return impl != nullptr && impl->ReservedFalseQuery2();
}
