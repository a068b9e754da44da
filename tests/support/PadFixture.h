// Test support for the pad shapes: a fixture that starts every test with no shapes and frees the
// shapes a test made when it ends, so that one test's shapes never meet the next.
#pragma once

#include "parts/PadType.h"

#include <gtest/gtest.h>

class PadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over"; }
    void TearDown() override {
        PadType::DumpPads();
        EXPECT_TRUE(PadType::padTypeList.empty());
    }
};
