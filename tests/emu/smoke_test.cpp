/*
 * Checks that a new running_machine starts at emulated time zero.
 */
#include "emu/emu.h"
#include <gtest/gtest.h>
TEST(smoke, builds) { running_machine m; EXPECT_EQ(m.time(), attotime::zero); }
