// A test fixture whose every test starts and ends without a topology factory,
// so that no body made by one test is answered from another test's factory.
#pragma once

#include <gtest/gtest.h>

#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopFactory.h"

namespace UtilityTest {

class FreshFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace UtilityTest
