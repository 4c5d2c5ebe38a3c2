/*
 * Checks the shape of the three opcode tables that m6809_opcodes returns. census walks one page
 * and counts its defined, documented and undefined entries, and tallies how often each operation
 * appears. The tests compare those totals, and a sample of register and mode fields, against fixed
 * numbers.
 */
#include "vudi/cpu/m6809/m6809_optable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct page_census
{
	int defined = 0, documented = 0, undefined = 0;
	std::map<m6809_op, int> per_op;
};

page_census census(int page)
{
	page_census c;
	for (const auto &e : m6809_opcodes(page))
	{
		c.per_op[e.op]++;
		// An entry counts as undefined only when its op is UNDEFINED or START; every other entry
		// counts as defined, prefixes included.
		if (e.op == m6809_op::UNDEFINED || e.op == m6809_op::START)
			c.undefined++;
		else
			c.defined++;
		// The documented flag is summed apart from the defined test, so the two counts are
		// independent tallies.
		c.documented += e.documented;
	}
	return c;
}

TEST(m6809_optable, page0_defines_every_byte_33_of_them_undocumented)
{
	const auto c = census(0);
	EXPECT_EQ(c.defined, 256);
	EXPECT_EQ(c.documented, 256 - 33);
	EXPECT_EQ(c.per_op.count(m6809_op::START), 0u);
	const std::pair<m6809_op, int> totals[] = {{m6809_op::NEG, 10}, {m6809_op::NEG_OR_COM, 5}, {m6809_op::LSR, 10},
			{m6809_op::DEC_C, 5}, {m6809_op::CLR, 5}, {m6809_op::CLR_KEEP_C, 2}, {m6809_op::JMP, 3}, {m6809_op::TST, 5},
			{m6809_op::BRANCH, 16}, {m6809_op::LD8, 8}, {m6809_op::ST8, 6}, {m6809_op::ST8_IMM, 2}, {m6809_op::LD16, 12},
			{m6809_op::ST16, 9}, {m6809_op::ST16_IMM, 2}, {m6809_op::JSR, 3}, {m6809_op::FREE_RUN, 3},
			{m6809_op::NOP, 2}, {m6809_op::PSH, 2}, {m6809_op::PUL, 2}, {m6809_op::TRAP, 1}};
	// per_op.at throws for an op that never appears, so a missing operation fails with an
	// exception rather than a count mismatch.
	for (const auto &[op, n] : totals)
		EXPECT_EQ(c.per_op.at(op), n) << m6809_op_name(op);
}

TEST(m6809_optable, prefixed_pages_define_what_the_chip_decodes)
{
	const auto p1 = census(1), p2 = census(2);
	// The other 206 bytes of page 1 (256 - 50) and 236 of page 2 (256 - 20) are UNDEFINED or
	// START.
	EXPECT_EQ(p1.defined, 50);
	EXPECT_EQ(p1.documented, 50 - 10);
	EXPECT_EQ(p1.per_op.at(m6809_op::LBRANCH), 16);
	EXPECT_EQ(p1.per_op.at(m6809_op::PAGE1), 2);
	EXPECT_EQ(p2.defined, 20);
	EXPECT_EQ(p2.documented, 20 - 9);
	EXPECT_EQ(p2.per_op.at(m6809_op::PAGE2), 2);
	EXPECT_EQ(p2.per_op.at(m6809_op::CMP16), 8);
}

TEST(m6809_optable, registers_follow_the_accumulator_and_index_columns)
{
	const auto &p0 = m6809_opcodes(0);
	EXPECT_EQ(p0[0xA6].reg, M6809_A);
	EXPECT_EQ(p0[0xE6].reg, M6809_B);
	EXPECT_EQ(p0[0xEC].reg, M6809_D);
	EXPECT_EQ(p0[0xBE].reg, M6809_X);
	EXPECT_EQ(p0[0xFE].reg, M6809_U);
	EXPECT_EQ(p0[0x32].op, m6809_op::LEA_S);
	EXPECT_EQ(m6809_opcodes(1)[0xCE].reg, M6809_S);
	EXPECT_EQ(m6809_opcodes(1)[0xAC].reg, M6809_Y);
	EXPECT_EQ(m6809_opcodes(2)[0xBC].reg, M6809_S);
	EXPECT_EQ(m6809_opcodes(2)[0x83].reg, M6809_U);
	EXPECT_EQ(p0[0x8E].mode, m6809_mode::IMMEDIATE16);
	EXPECT_EQ(p0[0x86].mode, m6809_mode::IMMEDIATE8);
	EXPECT_EQ(p0[0x5A].mode, m6809_mode::ACCUMULATOR);
}

} // namespace
