// Shared set-up of the tests that run a blend operator: a fixture that
// starts and ends every test with a fresh factory and no messages, the
// floor-and-wall scene with a rail on each and the chamfer between its
// rails, and the approximation makers the tests hand to the operator.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"

namespace BlendRunTest {

// A fresh topology factory and an empty message list around every test.
class MessagesClearedTest : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        FreshFactoryTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        FreshFactoryTest::TearDown();
    }
};

// The floor z = 0 (x in [0, 20]) and the wall x = 0 (z in [0, 20]), both
// over y in [0, 10]; rail 1 runs along the floor at x = 10, rail 2 along the
// wall at z = 10.
struct FloorWallScene {
    HevKrRefPtr<HevKrTopObject> floor = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 20, 10));
    HevKrRefPtr<HevKrTopObject> wall = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(0, 1, 0), 20, 10));
    HevKrRefPtr<HevKrTopObject> rail1 = OperatorTest::LineBody(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0));
    HevKrRefPtr<HevKrTopObject> rail2 = OperatorTest::LineBody(ON_3dPoint(0, 0, 10), ON_3dPoint(0, 10, 10));
};

// The chamfer between the scene's rails for y0 <= y <= y1: order 4 along
// (five control points at the Greville abscissae, so that u = y) and order 4
// across (four control points, evenly from rail 1 to rail 2).
inline HevKrRefPtr<KrxNurbsDiPar> FloorWallChamfer(double y0 = 0.0, double y1 = 10.0) {
    const double h = y1 - y0;
    const double knotsU[3] = {y0, y0 + h / 2, y1};
    const int multiplicities[3] = {4, 1, 4};
    KrxKnotVector u(4, 3, knotsU, multiplicities);
    KrxKnotVector v(4, 0.0, 1.0, 0.001);
    const double greville[5] = {y0, y0 + h / 6, y0 + h / 2, y0 + 5 * h / 6, y1};
    std::vector<double> values;
    for (double y : greville) {
        for (int j = 0; j < 4; ++j) {
            const double s = j / 3.0;
            values.insert(values.end(), {10.0 - 10.0 * s, y, 10.0 * s});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, u, v, 3, false);
}

// The approximation a test makes from the patches, the senses and the
// configuration (the maker's other arguments are not read).
using PatchApproxFactory = std::function<HevKrBlendApprox*(const HevKrTopBlendOperator::SurfaceList& patches,
                                                           int sense1, int sense2,
                                                           const HevKrRefPtr<HevKrConfig>& config)>;

// A maker that adopts what the factory makes.
inline HevKrTopBlendOperator::ApproximationMaker PatchApproxMaker(PatchApproxFactory make) {
    return [make](HevKrRefPtr<HevKrBlendApprox>& out, const HevKrTopBlendOperator::SurfaceList& patches,
                  const std::vector<int>&, const std::vector<int>&, const std::vector<int>&, const std::vector<int>&,
                  const HevKrBlendSideData&, int sense1, const HevKrBlendSideData&, int sense2,
                  const HevKrRefPtr<HevKrConfig>& config) {
        out = HevKrRefPtr<HevKrBlendApprox>::Adopt(make(patches, sense1, sense2, config));
    };
}

// The default approximation (CreateBlendApprox) from the maker's arguments.
inline void CreateApproxFromSides(HevKrRefPtr<HevKrBlendApprox>& out,
                                  const HevKrTopBlendOperator::SurfaceList& patches,
                                  const std::vector<int>& directions, const std::vector<int>& junctions,
                                  const std::vector<int>& isoKinds, const std::vector<int>& sideOrder,
                                  const HevKrBlendSideData& side1, int sense1, const HevKrBlendSideData& side2,
                                  int sense2, const HevKrRefPtr<HevKrConfig>& config) {
    CreateBlendApprox(out, patches, directions, junctions, isoKinds, sideOrder, side1.curves, side1.parameters,
                      side1.curveSigns, side1.supportSurfaces, sense1, side1.supportCurveIndices, side2.curves,
                      side2.parameters, side2.curveSigns, side2.supportSurfaces, sense2, side2.supportCurveIndices,
                      config);
}

}  // namespace BlendRunTest
