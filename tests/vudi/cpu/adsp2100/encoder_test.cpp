// The test assembler against known instruction words, and the decode table's coverage.
#include "support/adsp_bus.h"
#include "support/adsp_encoder.h"

#include <gtest/gtest.h>

#include <map>

using namespace adsp_asm;

// The DCS board's do-nothing timer handler, as its sound programs hold it.
TEST(adsp_encoder, matches_the_timer_handler_words)
{
	EXPECT_EQ(mode(0x01), 0x0C0030u);            // ENA SEC_REG
	EXPECT_EQ(read_dm(R(SI), 0x482), 0x804828u); // SI = DM(0x0482)
	EXPECT_EQ(write_dm(0x482, R(SI)), 0x904828u); // DM(0x0482) = SI
	EXPECT_EQ(mode(0, 0x01), 0x0C0020u);         // DIS SEC_REG
	EXPECT_EQ(rti(), 0x0A001Fu);                 // RTI
}

TEST(adsp_decode, every_group_has_exactly_one_row)
{
	const auto census = adsp21xx_device::opcode_census();
	std::map<std::string, int> slots(census.begin(), census.end());
	int total = 0;
	for (const auto &[name, n] : census)
		total += n;
	EXPECT_EQ(total, 256);
	EXPECT_EQ(slots["DO UNTIL"], 4);
	EXPECT_EQ(slots["JUMP"], 4);
	EXPECT_EQ(slots["CALL"], 4);
	EXPECT_EQ(slots["conditional ALU/MAC"], 8);
	EXPECT_EQ(slots["ALU/MAC with move"], 8);
	EXPECT_EQ(slots["load register"], 16);
	EXPECT_EQ(slots["load data register"], 16);
	EXPECT_EQ(slots["ALU/MAC with two reads"], 64);
	EXPECT_EQ(slots["NOP"], 1);
}
