// What the joined-net tests share: surfaces given as grids of world points,
// one surface-bound control-net tool per surface (each under its own dialog
// root with its own "NurbsSurface" list), and the leaf knots over them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/cphandles/HevKrUI3DTreeExtrapolInfo.h"
#include "interaction/cphandles/HevKrUI3DTreeOrderInfo.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/tests/MeshToolTestSupport.h"
#include "testing/OrvaneMeshTools.h"

namespace joined_net_test {

using mesh_tool_test::NetSpec;

// A clamped net of nU x nV points and orders orderU x orderV on uniform
// knots; point (i, j) is at(i, j).
inline NetSpec GridNet(int nU, int nV, int orderU, int orderV, const std::function<Krx3DPoint(int, int)>& at) {
    auto knots = [](int n, int order, std::vector<double>& k, std::vector<int>& m) {
        const int spans = n - order + 1;
        for (int s = 0; s <= spans; ++s) {
            k.push_back(static_cast<double>(s) / spans);
            m.push_back(s == 0 || s == spans ? order : 1);
        }
    };
    NetSpec s{orderU, orderV, {}, {}, {}, {}, nU, nV, {}};
    knots(nU, orderU, s.uKnots, s.uMultis);
    knots(nV, orderV, s.vKnots, s.vMultis);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const Krx3DPoint p = at(i, j);
            s.points.insert(s.points.end(), {p[0], p[1], p[2]});
        }
    }
    return s;
}

// A single-span net (order = point count in both directions).
inline NetSpec SpanNet(int nU, int nV, const std::function<Krx3DPoint(int, int)>& at) {
    return GridNet(nU, nV, nU, nV, at);
}

// One surface with its own list, dialog root and bound tool; the stored
// points are shown as they are (modelling type 0).
class LeafSurface {
public:
    explicit LeafSurface(const NetSpec& net) {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(surface);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        mesh_tool_test::Store(surface, net, 0);
        tool = OrvaneMeshTool("Mesh", true, false);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
        tool->ReadSurface();
    }
    ~LeafSurface() {
        tool->Disconnect();
        root->Disconnect();
    }
    LeafSurface(const LeafSurface&) = delete;
    LeafSurface& operator=(const LeafSurface&) = delete;

    HevKrRefPtr<HevKrUI3DMeshTreeKnot> Knot(bool countAdaptation = false) const {
        return HevKrMakeRef<HevKrUI3DMeshTreeKnot>(tool.Get(), countAdaptation);
    }
    Krx3DPoint Point(int i, int j) const {
        Krx3DPoint p;
        tool->GetNetPoint(i, j, p);
        return p;
    }
    // The surface point at (u, v) of the stored surface's domain fractions.
    Krx3DPoint SurfacePoint(double a, double b) const {
        tool->ReadSurface();
        const HevKrRefPtr<KrxNurbsDiPar> s = tool->GetSurface();
        double uS = 0, uE = 0, vS = 0, vE = 0;
        s->GetDomain(uS, uE, vS, vE);
        const double uv[2] = {uS + a * (uE - uS), vS + b * (vE - vS)};
        std::vector<double> v;
        s->EvaluatePoint(uv, v);
        return Krx3DPoint(v[0], v[1], v[2]);
    }

    HevKrRefPtr<HevKrParList> surface;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
};

// What FindJoin reports of two knots: whether they join, the edges that
// meet, and how b lies along a's edge.
struct FoundJoin {
    bool found = false;
    int edgeA = -1;
    int edgeB = -1;
    bool reversed = false;
    bool transposed = false;
    bool reverseColumns = false;
    bool reverseRows = false;
};

inline FoundJoin FindJoinOf(HevKrUI3DMeshTreeKnot* a, HevKrUI3DMeshTreeKnot* b) {
    FoundJoin j;
    j.found = HevKrUI3DMeshTreeKnot::FindJoin(a, b, j.edgeA, j.edgeB, j.reversed, j.transposed, j.reverseColumns,
                                              j.reverseRows);
    return j;
}

// The inner knot over a and b laid as found.
inline HevKrRefPtr<HevKrUI3DMeshTreeKnot> JoinAs(HevKrUI3DMeshTreeKnot* a, HevKrUI3DMeshTreeKnot* b,
                                                 const FoundJoin& j) {
    return HevKrMakeRef<HevKrUI3DMeshTreeKnot>(a, b, j.edgeA, j.edgeB, j.reversed, j.transposed, j.reverseColumns,
                                               j.reverseRows);
}

// An inner knot over a and b as FindJoin reports them; null when they do not
// join.
inline HevKrRefPtr<HevKrUI3DMeshTreeKnot> Join(HevKrUI3DMeshTreeKnot* a, HevKrUI3DMeshTreeKnot* b) {
    const FoundJoin j = FindJoinOf(a, b);
    if (!j.found) {
        return {};
    }
    return JoinAs(a, b, j);
}

// An unbound tool as the array makes for a joined net.
inline HevKrRefPtr<HevKrUI3DMeshTool> JoinedTool() {
    return OrvaneMeshTool("Joined", false, true);
}

}  // namespace joined_net_test
