// The fixture of the trim tests: a clean factory and host result cache
// around every test, and the plate they cut.
#pragma once

#include <gtest/gtest.h>

#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "topology/HevKrTopFactory.h"

class TrimPlateTest : public UtilityTest::FreshHostResultsTest {
protected:
    // The plate x in [0, 4], y in [0, 3], z = 0.
    static HevKrRefPtr<HevKrTopBody> Plate() {
        return UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    }
};
