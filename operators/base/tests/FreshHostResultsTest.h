// A test fixture whose every test starts and ends without a topology factory
// and without results prepared for the host's algorithms, so that neither a
// body nor a prepared answer of one test reaches another.
#pragma once

#include <gtest/gtest.h>

#include "platform/host/algorithms/rhino_algorithms.h"
#include "topology/HevKrTopFactory.h"

namespace UtilityTest {

class FreshHostResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        zh::ClearPreparedResults();
    }
    void TearDown() override {
        zh::ClearPreparedResults();
        HevKrTopFactory::ReleaseInstance();
    }
};

}  // namespace UtilityTest
