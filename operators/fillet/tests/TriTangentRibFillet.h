// The full round of a rib as the fillet build makes it, shared by its tests
// and its benchmark: the fillet settings of a rib, the tri-tangent step's
// inputs, and the ordinary fillet between the walls held to the hold curve
// the step gave.
#pragma once

#include "framework/HevKrConfig.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/profile/tests/TriTangentRibs.h"

namespace tri_tangent_ribs {

// Radius 5 on both walls, tangent continuity, the walls' sides as the
// orientations.
inline fillet_feature::Settings RibFilletSettings(const RibModel& m) {
    fillet_feature::Settings settings;
    settings.commandKind = 0;
    settings.radius = settings.radius2 = 5.0;
    settings.lawParameters = {0.0, 1.0};
    settings.lawValues = {5.0, 5.0};
    settings.continuity = settings.continuity2 = 1;
    settings.orientation1 = m.sides[0];
    settings.orientation2 = m.sides[1];
    settings.approxTolerance = 0.01;
    return settings;
}

// The tri-tangent step's inputs: the two walls and the third support on
// the given side.
inline HevKrTriTangentFilletInputs RibTriTangentInputs(const RibModel& m, HevKrTopObject* third, int thirdSide,
                                                       double approxTolerance) {
    HevKrTriTangentFilletInputs inputs;
    inputs.surface1 = m.wallA.Get();
    inputs.surface2 = m.wallB.Get();
    inputs.surface3 = third;
    inputs.orientSurface1 = m.sides[0] < 0;
    inputs.orientSurface2 = m.sides[1] < 0;
    inputs.orientSurface3 = thirdSide < 0;
    inputs.approxTolerance = approxTolerance;
    return inputs;
}

// A fresh fillet operator; null when the factory gives another kind.
inline HevKrRefPtr<HevKrTopFilletOperator310> RibFilletOperator(const HevKrRefPtr<HevKrConfig>& config) {
    return HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(config).Get()));
}

// The driver's settings on the operator, then the walls held to `hold`
// (kind 4); the run is the caller's.
inline void SetUpHeldRibFillet(HevKrTopFilletOperator310& op, fillet_feature::Driver& driver, const RibModel& m,
                               const HevKrRefPtr<HevKrTopObject>& hold) {
    using Holder = HevKrTopFilletOperator::ObjectHolder;
    const Holder wallA(m.wallA), wallB(m.wallB);
    driver.SetUp(op, wallA, wallB, Holder(), true);
    op.SetSupportSurfaces(0, wallA, Holder(hold), 0, wallB, Holder(), true, nullptr);
    op.SetSupports(Holder(hold), Holder());
    op.SetOrientationsAndKind(m.sides[0], m.sides[1], 4, driver.s.arcOrientationMode, driver.s.orthogonalMode, 2);
}

}  // namespace tri_tangent_ribs
