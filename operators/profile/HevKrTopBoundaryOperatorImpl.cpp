/*
 * Gathers the naked edges of a body, chains them and picks the longest chain as the outer
 * boundary. Run clears the old state and calls ComputeChains, which makes one curve body per naked
 * edge, lets the assemble operator chain them and splits the outcome into one body per wire. The
 * getters read only m_chains and m_outerIndex; the two belong together, since the index is a
 * position in that list. The edge getters go one step further and trace a chain's edges back to
 * the input through the journal.
 */
#include "operators/profile/HevKrTopBoundaryOperatorImpl.h"

#include <cmath>

#include "operators/base/HevKrBodyMeasuring.h"
#include "operators/profile/HevKrTopAssembleOperatorImpl.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopWireImpl.h"

namespace {

// The joined edges are put together with this finer tolerance whatever the
// second tolerance says.
constexpr double kAssemblySecondTolerance = 0.001;

// The arc length of the chain's wire; 0 when it has none.
double ChainLength(const HevKrTopBodyImpl& chain) {
    // Only wire 0 is measured, as a chain is one wire.
    HevKrRefPtr<HevKrTopWireImpl> wire;
    chain.GetWire(wire, 0);
    if (!wire) return 0.0;
    double total = 0.0;
    for (const auto& curve : wire->GetCurves()) {
        double length = 0.0;
        // A curve that is null, fails to measure or gives a length that is not finite adds
        // nothing; one NaN in the sum would make every later comparison of the chain's length
        // false.
        if (curve && curve->GetLength(&length) && std::isfinite(length)) total += length;
    }
    return total;
}

}  // namespace

HevKrTopBoundaryOperatorImpl::HevKrTopBoundaryOperatorImpl(HevKrTopBodyImpl* input, HevKrJournalImpl* journal)
    : m_input(input), m_journal(journal) {}

HevKrTopBoundaryOperatorImpl::~HevKrTopBoundaryOperatorImpl() = default;

void HevKrTopBoundaryOperatorImpl::SetTolerances(double joinTolerance, double secondTolerance) {
    m_joinTolerance = joinTolerance;
    m_secondTolerance = secondTolerance;
}

bool HevKrTopBoundaryOperatorImpl::Run() {
    // The reset comes before the checks, so a run that fails leaves no chains of an earlier run
    // behind.
    m_outerIndex = 0;
    m_chains.clear();
    if (!m_input) return false;
    // ComputeChains uses its factory without a check and relies on this test.
    if (!CreateTopFactoryImpl(m_input.Get(), false)) return false;
    ComputeChains();
    return !m_chains.empty();
}

void HevKrTopBoundaryOperatorImpl::ComputeChains() {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_input.Get(), false);
    std::vector<HevKrRefPtr<HevKrTopCellImpl>> naked;
    m_input->GetBoundaryCells(1, naked);
    BodyList edgeBodies;
    for (const auto& cell : naked) {
        HevKrRefPtr<HevKrTopBodyImpl> body;
        CreateBodyImplFromCell(factory.Get(), body, cell.Get(), 1);
        if (body) edgeBodies.push_back(body);
    }
    if (edgeBodies.empty()) return;

    HevKrTopAssembleOperatorImpl assemble(edgeBodies, m_journal.Get());
    assemble.SetTolerances(m_joinTolerance, kAssemblySecondTolerance);
    // The answer of Run is not consulted: what decides is whether a result body exists, so pieces
    // that were combined but not joined still become chains.
    assemble.Run();
    HevKrRefPtr<HevKrTopBodyImpl> joined;
    int count = 0;
    int status = 0;
    bool flag = false;
    double tolerance = 0.0;
    assemble.GetResultInfo(joined, count, status, flag, tolerance);
    if (!joined) return;
    // With one piece the joined body already is the chain; with more, say 3, it is split into a
    // body per wire.
    if (count < 2) {
        m_chains.push_back(joined);
    } else {
        SplitBodyByWires(joined.Get(), m_chains);
    }

    // The longest chain is the outer one; ties keep the earlier chain. With
    // one chain, or when no chain has a length, that chain is the outer one
    // (a start value past the list would name no chain at all).
    int outer = 0;
    double longest = 0.0;
    for (std::size_t i = 0; i < m_chains.size(); ++i) {
        // An empty entry is passed over but still holds its place, so the index stays a position
        // in m_chains.
        if (!m_chains[i]) continue;
        const double length = ChainLength(*m_chains[i]);
        // Lengths of 4, 10 and 10 give index 1: the third chain is not longer than the second.
        if (length > longest) {
            longest = length;
            outer = static_cast<int>(i);
        }
    }
    m_outerIndex = outer;
}

void HevKrTopBoundaryOperatorImpl::GetChains(BodyList& out) const {
    if (&out == &m_chains) return;
    out = m_chains;
}

void HevKrTopBoundaryOperatorImpl::GetOuterChain(HevKrRefPtr<HevKrTopBodyImpl>& out) const {
    // After a run without chains the index is 0 and the size is 0, so the test fails and the
    // reference is left alone.
    if (m_outerIndex >= 0 && m_outerIndex < static_cast<int>(m_chains.size())) out = m_chains[m_outerIndex];
}

void HevKrTopBoundaryOperatorImpl::GetInnerChains(BodyList& out) const {
    out.clear();
    for (std::size_t i = 0; i < m_chains.size(); ++i) {
        if (static_cast<int>(i) != m_outerIndex) out.push_back(m_chains[i]);
    }
}

void HevKrTopBoundaryOperatorImpl::GetOuterBoundaryEdges(EdgeList& out) const {
    if (m_outerIndex >= 0 && m_outerIndex < static_cast<int>(m_chains.size())) {
        AppendInputEdgesOf(m_chains[m_outerIndex].Get(), out);
    }
}

void HevKrTopBoundaryOperatorImpl::GetInnerBoundaryEdges(int index, EdgeList& out) const {
    if (index < 0) return;
    // Skips the outer chain when counting. With three chains and the outer index 1, inner index 0
    // means chain 0 and inner index 1 means chain 2; inner index 2 would be chain 3, which does
    // not exist, and appends nothing.
    const int chain = index >= m_outerIndex ? index + 1 : index;
    if (chain < static_cast<int>(m_chains.size())) AppendInputEdgesOf(m_chains[chain].Get(), out);
}

// Asks the journal for the origin of each chain edge and appends the input edge that stands on the
// same geometry object. Without a journal, an input or a chain the list stays as it was.
void HevKrTopBoundaryOperatorImpl::AppendInputEdgesOf(const HevKrTopBodyImpl* chain, EdgeList& out) const {
    if (!m_journal || !m_input || chain == nullptr) return;
    EdgeList chainEdges;
    chain->GetEdges(chainEdges);
    EdgeList inputEdges;
    m_input->GetEdges(inputEdges);
    for (const auto& edge : chainEdges) {
        // Where the edge came from, as the journal recorded it.
        EdgeList origins;
        m_journal->GetRelatedEdges(edge.Get(), origins);
        // An edge with no origin or with several cannot be assigned to one input edge and is
        // skipped.
        if (origins.size() != 1 || !origins.front()) continue;
        const GeometryRef<ON_Object> origin = origins.front()->GetONObject();
        for (const auto& candidate : inputEdges) {
            // Compares the geometry objects and not the edge objects, since two different edge
            // objects may refer to the same geometry.
            if (!candidate || candidate->GetONObject().Get() != origin.Get()) continue;
            bool known = false;
            for (const auto& present : out) {
                // The list is not emptied first, so edges the caller already had in it also count
                // as known and are not added twice.
                known = known || present.Get() == candidate.Get() ||
                        (present && present->GetONObject().Get() == origin.Get());
            }
            if (!known) out.push_back(candidate);
        }
    }
}
