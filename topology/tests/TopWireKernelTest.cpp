// The wire handle's kernel wire: the edges' curves in wire order, turned
// round where an edge runs reversed; and the point query that the handle
// does not provide.
#include <gtest/gtest.h>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include <cmath>
#include <vector>

namespace {

HevKrRefPtr<HevKrTopWire> WireOf(const std::vector<std::pair<ON_3dPoint, ON_3dPoint>>& lines,
                                 const std::vector<int>& senses, HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<GeometryRef<ON_Curve>> curves;
    for (const auto& l : lines) {
        curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(l.first, l.second)));
    }
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires{
        HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), senses, 0.001)};
    body = HevKrMakeRef<HevKrTopBody>(HevKrMakeRef<HevKrTopBodyImpl>(wires).Get());
    HevKrRefPtr<HevKrTopDomain> domain;
    body->GetWire(domain, 0);
    return HevKrRefPtr<HevKrTopWire>(dynamic_cast<HevKrTopWire*>(domain.Get()));
}

TEST(HevKrTopWireKernel, ChainsTheEdgeCurvesInWireOrder) {
    HevKrRefPtr<HevKrTopBody> body;
    // The second line is stored from its far end back: its sense turns it.
    HevKrRefPtr<HevKrTopWire> wire = WireOf({{ON_3dPoint(0, 0, 0), ON_3dPoint(3, 0, 0)},
                                             {ON_3dPoint(3, 4, 0), ON_3dPoint(3, 0, 0)}},
                                            {1, -1}, body);
    ASSERT_TRUE(wire);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    wire->GetEdgesAndSenses(edges, senses);
    ASSERT_EQ(edges.size(), 2u);
    HevKrRefPtr<KrxWire> kernel;
    wire->GetKernelWire(kernel, true, 0);
    ASSERT_TRUE(kernel);
    ASSERT_EQ(kernel->GetCurveCount(), 2);
    ASSERT_TRUE(kernel->BuildFullParametrisation(false, true));
    // Arc length over the chain: 3 + 4.
    EXPECT_NEAR(kernel->GetEndParameter(), 7.0, 1e-9);
    double p[3];
    kernel->Evaluate(0.0, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 0.0, 1e-9);
    kernel->Evaluate(5.0, p);
    EXPECT_NEAR(p[0], 3.0, 1e-9);
    EXPECT_NEAR(p[1], 2.0, 1e-9);
    kernel->Evaluate(7.0, p);
    ASSERT_EQ(senses[1], -1);
    EXPECT_NEAR(p[0], 3.0, 1e-9);
    EXPECT_NEAR(p[1], 4.0, 1e-9);
    // The edges' own curves are not turned by the wire.
    HevKrRefPtr<KrxCurve> own;
    edges[1]->GetKernelCurve(own, true);
    ASSERT_TRUE(own);
    own->Evaluate(own->GetStartParameter(), p);
    EXPECT_NEAR(p[1], 4.0, 1e-9);
}

TEST(HevKrTopWireKernel, PointQueryAndEmptyWire) {
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopWire> wire = WireOf({{ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)}}, {1}, body);
    ASSERT_TRUE(wire);
    Krx3DPoint point(5, 6, 7);
    EXPECT_FALSE(wire->EvaluateAt(0.5, point));
    EXPECT_EQ(point, Krx3DPoint(5, 6, 7));
    HevKrTopWire empty;
    HevKrRefPtr<KrxWire> kernel = HevKrMakeRef<KrxWire>();
    empty.GetKernelWire(kernel, true, 0);
    EXPECT_FALSE(kernel);
}

}  // namespace
