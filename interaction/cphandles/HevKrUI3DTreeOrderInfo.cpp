/*
 * Gathers the anchor positions and the U and V orders of all patches of a joined net into lists,
 * and sends an order change back to the leaf surfaces it concerns. A leaf reads one entry per list
 * from its tool; an inner object merges the lists of its two children. Merging also records the
 * split position and the reverse flags, and ChangeOrder uses them to turn a joined index back into
 * a child's index. The lists are copies, so Rebuild must run before they show a change made in the
 * tools.
 */
#include "interaction/cphandles/HevKrUI3DTreeOrderInfo.h"

#include <algorithm>

#include "interaction/cptools/HevKrUI3DMeshTool.h"

namespace {

template <class T>
std::vector<T> OrderListConcat(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The list is taken by value, so reversing it leaves the child's stored list untouched.
template <class T>
std::vector<T> OrderListReversedIf(std::vector<T> list, bool reverse) {
    if (reverse) {
        std::reverse(list.begin(), list.end());
    }
    return list;
}

}  // namespace

HevKrUI3DTreeOrderInfo::HevKrUI3DTreeOrderInfo(HevKrUI3DMeshTool* tool) : m_tool(tool) {
    m_leaf = true;
    ReadTool();
    // The visibility is read once here; Rebuild renews the lists but not this flag.
    m_orderHandlesVisible = m_tool && m_tool->IsOrderHandlesShown();
}

HevKrUI3DTreeOrderInfo::HevKrUI3DTreeOrderInfo(HevKrUI3DTreeOrderInfo* first, HevKrUI3DTreeOrderInfo* second,
                                               int firstEdge, bool transposed, bool reverseColumns,
                                               bool reverseRows)
    : m_first(first),
      m_second(second),
      m_firstEdge(firstEdge),
      m_reverseColumns(reverseColumns),
      m_reverseRows(reverseRows) {
    m_transposed = transposed;
    m_leaf = false;
    m_secondFirst = false;
    m_split = 0;
    Merge();
    // The first child alone decides the visibility for the join; the second child's flag is not
    // looked at.
    m_orderHandlesVisible = m_first && m_first->m_orderHandlesVisible;
}

HevKrUI3DTreeOrderInfo::~HevKrUI3DTreeOrderInfo() = default;

// The reference points to the live list, so its content changes with the next Rebuild. Another
// edge number gives a shared empty list.
const std::vector<Krx3DPoint>& HevKrUI3DTreeOrderInfo::GetEdgePositions(int edge) const {
    static const std::vector<Krx3DPoint> kNone;
    switch (edge) {
        case 0: return m_edge0;
        case 1: return m_edge1;
        case 2: return m_edge2;
        case 3: return m_edge3;
        default: return kNone;
    }
}

// Entries are appended, so the lists must be empty on entry, as they are in the constructor and
// after the clearing in Rebuild. A null tool leaves them empty.
void HevKrUI3DTreeOrderInfo::ReadTool() {
    if (!m_tool) {
        return;
    }
    std::vector<Krx3DPoint> anchors;
    m_tool->GetAnchorPoints(anchors);
    // Each list gets one entry per patch, so that positions and orders stay
    // in step even before the tool has placed its anchors.
    anchors.resize(4);
    m_edge0.push_back(anchors[0]);
    m_edge2.push_back(anchors[2]);
    m_edge3.push_back(anchors[3]);
    m_edge1.push_back(anchors[1]);
    m_ordersU.push_back(m_tool->GetOrderU());
    m_ordersV.push_back(m_tool->GetOrderV());
}

void HevKrUI3DTreeOrderInfo::Rebuild() {
    m_edge0.clear();
    m_edge2.clear();
    m_edge3.clear();
    m_edge1.clear();
    m_ordersU.clear();
    m_ordersV.clear();
    if (m_leaf) {
        ReadTool();
        return;
    }
    // Both children are rebuilt before Merge, which copies from their lists and would otherwise
    // pick up old positions and orders.
    if (m_first) {
        m_first->Rebuild();
    }
    if (m_second) {
        m_second->Rebuild();
    }
    Merge();
}

// Besides returning the list, this records whether the second child's entries run backwards: edges
// 0 and 2 set the flag for V, edges 1 and 3 the one for U. Merge and ChangeOrder depend on that
// side effect.
std::vector<Krx3DPoint> HevKrUI3DTreeOrderInfo::GetSecondSideList(int edge) {
    if (!m_second) {
        return {};
    }
    const HevKrUI3DTreeOrderInfo& s = *m_second;
    const std::vector<Krx3DPoint>* list = nullptr;
    bool reverse = false;
    switch (edge) {
        case 0:
            // For edge 0 an untransposed child supplies its edge 0, or its edge 2 with reversed
            // rows; a transposed one supplies edge 3, or edge 1 with reversed rows.
            list = m_transposed ? (m_reverseRows ? &s.m_edge1 : &s.m_edge3) : (m_reverseRows ? &s.m_edge2 : &s.m_edge0);
            reverse = m_reverseColumns;
            m_reverseVEntries = reverse;
            break;
        case 1:
            list = m_transposed ? (m_reverseColumns ? &s.m_edge0 : &s.m_edge2)
                                : (m_reverseColumns ? &s.m_edge3 : &s.m_edge1);
            reverse = m_reverseRows;
            m_reverseUEntries = reverse;
            break;
        case 2:
            list = m_transposed ? (m_reverseRows ? &s.m_edge3 : &s.m_edge1) : (m_reverseRows ? &s.m_edge0 : &s.m_edge2);
            reverse = m_reverseColumns;
            m_reverseVEntries = reverse;
            break;
        case 3:
            list = m_transposed ? (m_reverseColumns ? &s.m_edge2 : &s.m_edge0)
                                : (m_reverseColumns ? &s.m_edge1 : &s.m_edge3);
            reverse = m_reverseRows;
            m_reverseUEntries = reverse;
            break;
        default:
            return {};
    }
    return OrderListReversedIf(*list, reverse);
}

void HevKrUI3DTreeOrderInfo::CopyFirst() {
    if (!m_first) {
        return;
    }
    m_edge0 = m_first->m_edge0;
    m_edge2 = m_first->m_edge2;
    m_edge3 = m_first->m_edge3;
    m_edge1 = m_first->m_edge1;
    m_ordersU = m_first->m_ordersU;
    m_ordersV = m_first->m_ordersV;
}

void HevKrUI3DTreeOrderInfo::Merge() {
    if (m_leaf || !m_first || !m_second) {
        return;
    }
    const HevKrUI3DTreeOrderInfo& f = *m_first;
    const HevKrUI3DTreeOrderInfo& s = *m_second;
    // The second child's orders as the joined net sees them.
    const std::vector<int>& secondU = m_transposed ? s.m_ordersV : s.m_ordersU;
    const std::vector<int>& secondV = m_transposed ? s.m_ordersU : s.m_ordersV;
    switch (m_firstEdge) {
        case 0: {
            m_joinedAcrossRows = true;
            m_secondFirst = true;
            // Every second-side list of a direction sets the same reverse
            // flag, so the order entries below follow the lists.
            m_edge0 = GetSecondSideList(0);
            m_edge2 = f.m_edge2;
            const std::vector<Krx3DPoint> second3 = GetSecondSideList(3);
            m_edge3 = OrderListConcat(second3, f.m_edge3);
            m_edge1 = OrderListConcat(GetSecondSideList(1), f.m_edge1);
            m_ordersU = OrderListConcat(OrderListReversedIf(secondU, m_reverseUEntries), f.m_ordersU);
            // Across the other direction both children share the same entries, so one copy from
            // the first child is enough. ChangeOrder later reaches both children for such an
            // entry.
            m_ordersV = f.m_ordersV;
            // The split is the length of the leading part, here the second child's; indices from
            // it onwards belong to the first child.
            m_split = static_cast<int>(second3.size());
            break;
        }
        case 2: {
            m_joinedAcrossRows = true;
            m_secondFirst = false;
            m_edge0 = f.m_edge0;
            m_edge2 = GetSecondSideList(2);
            m_edge3 = OrderListConcat(f.m_edge3, GetSecondSideList(3));
            m_edge1 = OrderListConcat(f.m_edge1, GetSecondSideList(1));
            m_ordersU = OrderListConcat(f.m_ordersU, OrderListReversedIf(secondU, m_reverseUEntries));
            m_ordersV = f.m_ordersV;
            m_split = static_cast<int>(f.m_edge3.size());
            break;
        }
        case 3: {
            m_joinedAcrossRows = false;
            m_secondFirst = true;
            const std::vector<Krx3DPoint> second0 = GetSecondSideList(0);
            m_edge0 = OrderListConcat(second0, f.m_edge0);
            m_edge2 = OrderListConcat(GetSecondSideList(2), f.m_edge2);
            m_edge3 = GetSecondSideList(3);
            m_edge1 = f.m_edge1;
            m_ordersU = f.m_ordersU;
            m_ordersV = OrderListConcat(OrderListReversedIf(secondV, m_reverseVEntries), f.m_ordersV);
            m_split = static_cast<int>(second0.size());
            break;
        }
        case 1: {
            m_joinedAcrossRows = false;
            m_secondFirst = false;
            m_edge0 = OrderListConcat(f.m_edge0, GetSecondSideList(0));
            m_edge2 = OrderListConcat(f.m_edge2, GetSecondSideList(2));
            m_edge3 = f.m_edge3;
            m_edge1 = GetSecondSideList(1);
            m_ordersU = f.m_ordersU;
            m_ordersV = OrderListConcat(f.m_ordersV, OrderListReversedIf(secondV, m_reverseVEntries));
            m_split = static_cast<int>(f.m_edge0.size());
            break;
        }
        default:
            // Any other join edge shows the first child's lists alone.
            CopyFirst();
            break;
    }
}

// Descends from the joined entry to the leaves, translating direction and index at every knot. The
// number of entries does not change, so the splits stay valid; the stored orders are not updated
// here.
void HevKrUI3DTreeOrderInfo::ChangeOrder(int direction, int index, int order) {
    if (direction != kDirectionU && direction != kDirectionV) {
        return;
    }
    HevKrUI3DTreeOrderInfo* node = this;
    int d = direction;
    int b = index;
    while (node != nullptr && !node->m_leaf) {
        HevKrUI3DTreeOrderInfo& k = *node;
        const bool alongU = d == kDirectionU;
        // A join across rows lines up the U entries one after the other and shares the V entries;
        // a join across columns does the opposite.
        const bool concatenated = alongU == k.m_joinedAcrossRows;
        const bool reverse = alongU ? k.m_reverseUEntries : k.m_reverseVEntries;
        const int count = static_cast<int>(alongU ? k.m_ordersU.size() : k.m_ordersV.size());
        // The exchange for a transposed child relies on the two direction constants differing only
        // in their lowest bit.
        const int toSecond = d ^ (k.m_transposed ? 1 : 0);
        if (!concatenated) {
            // A shared list: both children have the entry.
            if (k.m_first) {
                // The first child is served by recursion, and the loop then goes on with the
                // second. The first child's entries are never turned, so d and b pass unchanged.
                k.m_first->ChangeOrder(d, b, order);
            }
            if (!k.m_second) {
                return;
            }
            // Mirrors the index for a child running backwards: with 3 entries, index 0 becomes 2.
            b = reverse ? count - b - 1 : b;
            d = toSecond;
            node = k.m_second.Get();
            continue;
        }
        const int e = k.m_split;
        bool first = false;
        int local = b;
        if (k.m_secondFirst) {
            if (b < e) {
                // With a split of 2 and reversed entries, index 0 is the second child's entry 1.
                // Index 3 lies past the split and is the first child's entry 1.
                local = reverse ? e - b - 1 : b;
            } else {
                first = true;
                local = b - e;
            }
        } else if (b < e) {
            first = true;
        } else {
            // With a split of 2 and 5 entries, index 4 is the second child's entry 2, or its entry
            // 0 when reversed.
            local = reverse ? count - b - 1 : b - e;
        }
        if (first) {
            node = k.m_first.Get();
        } else {
            node = k.m_second.Get();
            d = toSecond;
        }
        b = local;
    }
    // A leaf has one entry per list: its surface takes the order in the
    // direction the change arrived in.
    if (node != nullptr && node->m_tool) {
        node->m_tool->ChangeOrder(d == kDirectionU, order);
    }
}
