/*
 * Drives the emulated core through the test rig to check opcode decoding. It covers how the opcode
 * table splits between illop slots, unimpl slots and other routines, and which reserved encodings
 * trap and which are skipped. It also checks that don't-care bits select the same routine and that
 * moves cross between the A and B register files, with B15 read back as SP.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

TEST(tms34010_decode, slot_counts)
{
	// The loop counts every entry, so the three counts sum to the table size: 624 + 154 + 3318 =
	// 4096.
	int illop = 0, unimpl = 0, other = 0;
	for (const auto &f : tms34010_test_cpu::s_opcode_table)
	{
		if (f == tms34010_test_cpu::illop_slot())
			illop++;
		else if (f == tms34010_test_cpu::unimpl_slot())
			unimpl++;
		else
			other++;
	}
	EXPECT_EQ(illop, 624);
	EXPECT_EQ(unimpl, 154);
	EXPECT_EQ(other, 3318);
}

struct reserved_case
{
	const char *name;
	u16 op;
	bool trap; // false: logged and skipped
};

TEST(tms34010_decode, reserved_encodings)
{
	const reserved_case cases[] = {
		{"0200h traps", 0x0200, true},     {"0400h traps", 0x04ff, true},   {"3400h traps", 0x3400, true},
		{"7000h traps", 0x7abc, true},     {"D800h traps", 0xd800, true},   {"FE00h traps", 0xffff, true},
		{"0000h skipped", 0x0000, false},  {"0310h skipped", 0x0310, false}, {"DF00h skipped", 0xdf00, false},
		{"D420h skipped", 0xd420, false},  {"0F10h skipped", 0x0f1f, false}, {"EA00h skipped", 0xebff, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		// Stores the value a trap loads into PC; the trapping cases expect PC to equal it exactly.
		rig.bus.poke32(0xfffffc20, 0x00020008);
		rig.program({c.op});
		// High bits set and low bits 0x3f make both the trap's new status of 0x10 and the pushed
		// old status visible.
		rig.cpu.m_st = 0x40200000 | 0x3f;
		const u32 sp = rig.cpu.SP();
		const int cycles = rig.cpu.step();
		if (c.trap)
		{
			EXPECT_EQ(cycles, 16);
			// The illegal-opcode vector is taken as stored, low bits included.
			EXPECT_EQ(rig.cpu.m_pc, 0x00020008u);
			EXPECT_EQ(rig.cpu.m_st, 0x10u);
			// A trap pushes two 32-bit words: the address after the opcode at SP - 32, then the
			// old status at SP - 64.
			EXPECT_EQ(rig.cpu.SP(), sp - 64);
			EXPECT_EQ(rig.bus.peek32(sp - 32), rig.CODE + 16);
			EXPECT_EQ(rig.bus.peek32(sp - 64), 0x4020003fu);
		}
		else
		{
			// A skipped encoding costs one cycle and only moves PC past its single 16-bit word.
			EXPECT_EQ(cycles, 1);
			EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16);
			EXPECT_EQ(rig.cpu.m_st, 0x4020003fu);
			EXPECT_EQ(rig.cpu.SP(), sp);
		}
	}
}

TEST(tms34010_decode, dont_care_bits_select_the_same_instruction)
{
	for (u16 op : {u16(0x0300), u16(0x030f)})
	{
		tms34010_rig rig;
		rig.program({op});
		EXPECT_EQ(rig.cpu.step(), 1);
		EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16);
	}
}

TEST(tms34010_decode, cross_file_moves)
{
	tms34010_rig rig;
	rig.cpu.A(1) = 0x1111;
	rig.cpu.B(1) = 0x2222;
	rig.program({0x4e23, 0x4e33, 0x4c23}); // MOVE A1,B3; MOVE B1,A3; MOVE A1,A3
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.B(3), 0x1111u);
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.A(3), 0x2222u);
	// A3 is cleared so the third move must write it, rather than leave the 0x2222 from the second
	// move.
	rig.cpu.A(3) = 0;
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.A(3), 0x1111u);
}

TEST(tms34010_decode, b15_is_the_stack_pointer)
{
	tms34010_rig rig;
	rig.cpu.SP() = 0x2000;
	rig.bus.poke(0x3000, 0x1234);
	rig.program({0xd41f, 0x3000, 0x0000}); // MOVE @3000h,*SP+,0 (file B, register 15)
	// Three words and five cycles; the word read from 3000h lands at the old SP, and SP then
	// advances by 16 bits.
	EXPECT_EQ(rig.cpu.step(), 5);
	EXPECT_EQ(rig.bus.peek(0x2000), 0x1234);
	EXPECT_EQ(rig.cpu.SP(), 0x2010u);
}

} // namespace
