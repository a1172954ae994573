#include "city/city.h"

#include <gtest/gtest.h>

TEST(HashUnit, SpansZeroToOneOnTheLow24Bits) {
  EXPECT_EQ(hash_unit(0xFF000000u), 0.0f);
  EXPECT_EQ(hash_unit(0x00FFFFFFu), 1.0f);
  EXPECT_EQ(hash_unit(0xABFFFFFFu), 1.0f);
}
