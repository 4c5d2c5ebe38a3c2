#include "app/wire.h"

#include <gtest/gtest.h>

TEST(wire, placeholder) { EXPECT_EQ(net_pack_input({}), 0); }
