/*
 * Passes a drag on one side of a joined control net on to the leaf surfaces along that side, and
 * collects the frames at which the side handles stand. A leaf starts with four chains of one edge
 * each; a join derives its own four by mapping, reversing and concatenating those of its two
 * children. That merge runs in the constructor, so both children must have their chains before the
 * parent is made. Dragging and frame reading then use the merged chains alone and reach the leaf
 * tools directly, without descending the tree.
 */
#include "interaction/cphandles/HevKrUI3DTreeExtrapolInfo.h"

#include <algorithm>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"

HevKrUI3DExtrapolEdgeListInfo::~HevKrUI3DExtrapolEdgeListInfo() = default;

// With a null tool the four chains still exist, but their middle has no tool, so
// ApplyExtrapolation and GetHandleFrames pass over them.
HevKrUI3DTreeExtrapolInfo::HevKrUI3DTreeExtrapolInfo(HevKrUI3DMeshTool* tool) : m_tool(tool) {
    m_leaf = 1;
    m_firstEdge = -1;
    m_chains.resize(4);
    for (int k = 0; k < 4; ++k) {
        auto chain = HevKrMakeRef<HevKrUI3DExtrapolEdgeListInfo>();
        chain->middle.tool = m_tool;
        chain->middle.edge = k;
        chain->middle.reversed = false;
        m_chains[static_cast<size_t>(k)] = chain;
    }
}

HevKrUI3DTreeExtrapolInfo::HevKrUI3DTreeExtrapolInfo(HevKrUI3DTreeExtrapolInfo* first,
                                                     HevKrUI3DTreeExtrapolInfo* second, int firstEdge,
                                                     bool transposed, bool reverseColumns, bool reverseRows)
    : m_first(first),
      m_second(second),
      m_leaf(0),
      m_firstEdge(firstEdge),
      m_reverseColumns(reverseColumns),
      m_reverseRows(reverseRows),
      m_transposed(transposed) {
    m_chains.resize(4);
    MergeChains();
}

HevKrUI3DTreeExtrapolInfo::~HevKrUI3DTreeExtrapolInfo() = default;

// The pointer is borrowed from m_chains. MergeChains drops the references held there, so a caller
// that needs the chain for longer must hold its own.
HevKrUI3DExtrapolEdgeListInfo* HevKrUI3DTreeExtrapolInfo::GetChain(int edge) const {
    return edge >= 0 && edge < static_cast<int>(m_chains.size()) ? m_chains[static_cast<size_t>(edge)].Get()
                                                                  : nullptr;
}

HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> HevKrUI3DTreeExtrapolInfo::ReverseChain(
    const HevKrUI3DExtrapolEdgeListInfo* chain) {
    if (chain == nullptr) {
        return {};
    }
    // The result is a new object because the source chain still belongs to the child, whose own
    // side must keep its direction.
    auto out = HevKrMakeRef<HevKrUI3DExtrapolEdgeListInfo>();
    auto inverted = [](HevKrExtrapolEdgeRef ref) {
        ref.reversed = !ref.reversed;
        return ref;
    };
    out->middle = inverted(chain->middle);
    // Walking backwards keeps the neighbours of the middle edge next to it: before [a], middle m,
    // after [b, c] becomes before [c, b], middle m, after [a], with every flag flipped.
    for (auto it = chain->after.rbegin(); it != chain->after.rend(); ++it) {
        out->before.push_back(inverted(*it));
    }
    for (auto it = chain->before.rbegin(); it != chain->before.rend(); ++it) {
        out->after.push_back(inverted(*it));
    }
    return out;
}

HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> HevKrUI3DTreeExtrapolInfo::ConcatenateChains(
    const HevKrUI3DExtrapolEdgeListInfo* a, const HevKrUI3DExtrapolEdgeListInfo* b) {
    // One missing part voids the whole side: the joined edge then has no chain, hence no handle
    // and no drag.
    if (a == nullptr || b == nullptr) {
        return {};
    }
    std::vector<HevKrExtrapolEdgeRef> flat;
    for (const HevKrUI3DExtrapolEdgeListInfo* chain : {a, b}) {
        flat.insert(flat.end(), chain->before.begin(), chain->before.end());
        flat.push_back(chain->middle);
        flat.insert(flat.end(), chain->after.begin(), chain->after.end());
    }
    // Two single edges give m = 1, so the edge of b becomes the middle and a's edge goes before
    // it. With three edges m = 1 again, leaving one on each side.
    const size_t m = flat.size() / 2;
    auto out = HevKrMakeRef<HevKrUI3DExtrapolEdgeListInfo>();
    out->before.assign(flat.begin(), flat.begin() + static_cast<std::ptrdiff_t>(m));
    out->middle = flat[m];
    out->after.assign(flat.begin() + static_cast<std::ptrdiff_t>(m) + 1, flat.end());
    return out;
}

HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> HevKrUI3DTreeExtrapolInfo::GetSecondSideChain(int edge) const {
    if (!m_second) {
        return {};
    }
    const HevKrUI3DTreeExtrapolInfo& s = *m_second;
    int own = 3;
    bool reverse = false;
    // Reversed rows exchange edges 0 and 2, reversed columns exchange 1 and 3, and a transposed
    // child swaps the two pairs. For example, joined edge 0 is the child's edge 3 when transposed,
    // and its edge 1 when the rows are reversed as well.
    switch (edge) {
        case 0:
            own = m_transposed ? (m_reverseRows ? 1 : 3) : (m_reverseRows ? 2 : 0);
            // Edges 0 and 2 run along the columns, so reversed columns turn their direction; edges
            // 1 and 3 run along the rows and follow m_reverseRows instead.
            reverse = m_reverseColumns;
            break;
        case 1:
            own = m_transposed ? (m_reverseColumns ? 0 : 2) : (m_reverseColumns ? 3 : 1);
            reverse = m_reverseRows;
            break;
        case 2:
            own = m_transposed ? (m_reverseRows ? 3 : 1) : (m_reverseRows ? 0 : 2);
            reverse = m_reverseColumns;
            break;
        case 3:
            own = m_transposed ? (m_reverseColumns ? 2 : 0) : (m_reverseColumns ? 1 : 3);
            reverse = m_reverseRows;
            break;
        default:
            return HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>(s.GetChain(3));
    }
    HevKrUI3DExtrapolEdgeListInfo* chain = s.GetChain(own);
    return reverse ? ReverseChain(chain) : HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>(chain);
}

void HevKrUI3DTreeExtrapolInfo::MergeChains() {
    // The old chains go first, so an inner object that lacks a child ends with four null entries
    // and GetChain stays valid for 0 to 3.
    m_chains.assign(4, HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>());
    if (m_leaf != 0 || !m_first || !m_second) {
        return;
    }
    auto first = [this](int edge) { return HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>(m_first->GetChain(edge)); };
    auto second = [this](int edge) { return GetSecondSideChain(edge); };
    auto join = [](const HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>& a,
                   const HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>& b) { return ConcatenateChains(a.Get(), b.Get()); };
    // The first child's join edge and the second child's edge facing it become interior and appear
    // in no chain. The two sides crossing the seam are concatenated, with the second child leading
    // for join edges 0 and 3, where it lies at the lower parameters.
    switch (m_firstEdge) {
        case 0:
            m_chains[0] = second(0);
            m_chains[1] = join(second(1), first(1));
            // A side taken over whole is the child's own chain object, shared and not copied;
            // changing it here would change the child too.
            m_chains[2] = first(2);
            m_chains[3] = join(second(3), first(3));
            break;
        case 1:
            m_chains[0] = join(first(0), second(0));
            m_chains[1] = second(1);
            m_chains[2] = join(first(2), second(2));
            m_chains[3] = first(3);
            break;
        case 2:
            m_chains[0] = first(0);
            m_chains[1] = join(first(1), second(1));
            m_chains[2] = second(2);
            m_chains[3] = join(first(3), second(3));
            break;
        case 3:
            m_chains[0] = join(second(0), first(0));
            m_chains[1] = first(1);
            m_chains[2] = join(second(2), first(2));
            m_chains[3] = second(3);
            break;
        default:
            break;
    }
}

void HevKrUI3DTreeExtrapolInfo::ApplyExtrapolation(const HevKrMeshExtrapolateEvent& event, int edge,
                                                   const Krx3DPoint& point) {
    // The reference keeps the chain alive through the tool calls below, even if the chains are
    // merged again meanwhile.
    const HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> chain(GetChain(edge));
    if (!chain || !chain->middle.tool) {
        return;
    }
    const int state = event.state;
    // Every leaf edge extends its own surface from the surface it read when
    // the drag began; a continuation follows the corner its predecessor
    // reached. The tools' topology hand-over between the calls of one chain
    // is not kept: each leaf surface is written through its own list.
    auto extend = [state](const HevKrExtrapolEdgeRef& ref, const Krx3DPoint& target) {
        ref.tool->ExtrapolateToPoint(state, target, ref.edge, true, false, false);
    };
    // The corner at the end of higher parameter (atHigh) or lower parameter.
    auto corner = [](const HevKrExtrapolEdgeRef& ref, bool atHigh, Krx3DPoint& c) {
        ref.tool->GetEdgeCornerPoint(ref.edge, !atHigh, c);
    };
    const HevKrExtrapolEdgeRef middle = chain->middle;
    extend(middle, point);
    Krx3DPoint c = point;
    // The far end in chain direction is the high parameter of an edge running with the chain and
    // the low one of a reversed edge. The corner is read after the extension, so it is the one
    // just reached.
    corner(middle, !middle.reversed, c);
    for (const HevKrExtrapolEdgeRef& ref : chain->after) {
        // Without a tool there is no new corner to hand on, so the rest of this half is left as it
        // is.
        if (!ref.tool) {
            break;
        }
        extend(ref, c);
        corner(ref, !ref.reversed, c);
    }
    // The second walk starts again at the middle edge, from its other corner, and not where the
    // first walk ended.
    c = point;
    corner(middle, middle.reversed, c);
    // The last entry of before is the one touching the middle, so this half is walked from back to
    // front.
    for (auto it = chain->before.rbegin(); it != chain->before.rend(); ++it) {
        if (!it->tool) {
            break;
        }
        extend(*it, c);
        corner(*it, it->reversed, c);
    }
}

void HevKrUI3DTreeExtrapolInfo::GetHandleFrames(std::vector<Krx3DPoint>& positions,
                                                std::vector<Krx3DVector>& firstDirections,
                                                std::vector<Krx3DVector>& secondDirections) const {
    positions.clear();
    firstDirections.clear();
    secondDirections.clear();
    for (int k = 0; k < 4; ++k) {
        const HevKrUI3DExtrapolEdgeListInfo* chain = GetChain(k);
        // Skipped edges leave no gap in the lists: if only edge 1 has no chain, entry 1 belongs to
        // edge 2. The three lists stay in step with one another.
        if (chain == nullptr || !chain->middle.tool) {
            continue;
        }
        Krx3DPoint position;
        Krx3DVector first;
        Krx3DVector second;
        chain->middle.tool->GetBoundaryFrame(chain->middle.edge, position, first, second);
        positions.push_back(position);
        firstDirections.push_back(first);
        secondDirections.push_back(second);
    }
}
