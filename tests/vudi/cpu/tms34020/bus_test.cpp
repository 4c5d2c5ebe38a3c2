/*
 * Checks the TMS34020 memory accessors against the rig's recording bus. Each case reads or writes
 * a word or a long, then compares the returned value and the exact sequence of logged bus
 * accesses: address, lane mask, data and write flag. Writes are read back through the same
 * accessor. Further tests cover long immediates fetched from either lane, the cycle-to-clock
 * ratio, and a long write into the I/O window. Every case builds a fresh rig, so no state carries
 * over.
 */
#include "support/tms34020_rig.h"

#include <gtest/gtest.h>

namespace {

using access = tms34020_bus::access;

enum class kind { READ_WORD, READ_DWORD, WRITE_WORD, WRITE_DWORD };

struct accessor_case
{
	const char *name;
	kind op;
	offs_t address;
	u32 value; // written, or expected from a read
	// Expected bus accesses in order. Each address is the bit address rounded down to a 32-bit
	// boundary (0x1010 gives 0x1000), with the mask naming the 16-bit half that is used.
	std::vector<access> accesses;
};

// RAM around 0x1000 holds the words 0x1111, 0x2222, 0x3333, 0x4444 at 0x1000, 0x1010, 0x1020, 0x1030.
TEST(tms34020_bus, accessors_use_the_lane_of_the_word)
{
	// A long at 0x1010 straddles two bus longs: the high half of 0x1000 yields 0x2222 and the low
	// half of 0x1020 yields 0x3333, which join to give 0x33332222. Addresses with bits 0-3 set
	// (0x1008, 0x101c) must land on the same lane as their 16-bit boundary.
	const accessor_case cases[] = {
		{"word, low lane", kind::READ_WORD, 0x1000, 0x1111, {{0x1000, 0x0000ffff, 0x00001111, false}}},
		{"word, low lane, bits inside the word", kind::READ_WORD, 0x1008, 0x1111, {{0x1000, 0x0000ffff, 0x00001111, false}}},
		{"word, high lane", kind::READ_WORD, 0x1010, 0x2222, {{0x1000, 0xffff0000, 0x22220000, false}}},
		{"word, high lane, bits inside the word", kind::READ_WORD, 0x101c, 0x2222, {{0x1000, 0xffff0000, 0x22220000, false}}},
		{"long, aligned", kind::READ_DWORD, 0x1020, 0x44443333, {{0x1020, 0xffffffff, 0x44443333, false}}},
		{"long, from the high lane", kind::READ_DWORD, 0x1010, 0x33332222,
			{{0x1000, 0xffff0000, 0x22220000, false}, {0x1020, 0x0000ffff, 0x00003333, false}}},
		{"long, from the high lane, bits inside the word", kind::READ_DWORD, 0x1018, 0x33332222,
			{{0x1000, 0xffff0000, 0x22220000, false}, {0x1020, 0x0000ffff, 0x00003333, false}}},
		{"word write, low lane", kind::WRITE_WORD, 0x1000, 0xabcd5678, {{0x1000, 0x0000ffff, 0x00005678, true}}},
		{"word write, high lane", kind::WRITE_WORD, 0x1014, 0xabcd5678, {{0x1000, 0xffff0000, 0x56780000, true}}},
		{"long write, aligned", kind::WRITE_DWORD, 0x1000, 0xabcd5678, {{0x1000, 0xffffffff, 0xabcd5678, true}}},
		{"long write, from the high lane", kind::WRITE_DWORD, 0x1010, 0xabcd5678,
			{{0x1000, 0xffff0000, 0x56780000, true}, {0x1020, 0x0000ffff, 0x0000abcd, true}}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34020_rig rig;
		rig.bus.load(0x1000, {0x1111, 0x2222, 0x3333, 0x4444});
		// Emptied after loading, so the comparison below sees only the accesses made by the
		// accessor under test.
		rig.bus.log.clear();
		switch (c.op)
		{
		case kind::READ_WORD: EXPECT_EQ(rig.cpu.TMS34010_RDMEM_WORD(c.address), c.value); break;
		case kind::READ_DWORD: EXPECT_EQ(rig.cpu.TMS34010_RDMEM_DWORD(c.address), c.value); break;
		case kind::WRITE_WORD: rig.cpu.TMS34010_WRMEM_WORD(c.address, c.value); break;
		case kind::WRITE_DWORD: rig.cpu.TMS34010_WRMEM_DWORD(c.address, c.value); break;
		}
		EXPECT_EQ(rig.bus.log, c.accesses);
		// Reads back what was written. A word write keeps only the low 16 bits, so 0xabcd5678 must
		// read back as 0x5678.
		if (c.op == kind::WRITE_WORD)
		{
			EXPECT_EQ(rig.cpu.TMS34010_RDMEM_WORD(c.address), c.value & 0xffff);
		}
		if (c.op == kind::WRITE_DWORD)
		{
			EXPECT_EQ(rig.cpu.TMS34010_RDMEM_DWORD(c.address), c.value);
		}
	}
}

TEST(tms34020_bus, fetches_take_a_long_operand_from_either_lane)
{
	// At 0x10010 the opcode sits in the high lane, so the 32-bit operand spans the next bus long
	// in both its halves.
	for (const offs_t pc : {0x10000u, 0x10010u})
	{
		SCOPED_TRACE(pc);
		tms34020_rig rig;
		rig.bus.load(pc, {0x09e1, 0x5678, 0x1234}); // MOVI 12345678h,A1
		rig.cpu.m_pc = pc;
		EXPECT_EQ(rig.cpu.step(), 3);
		EXPECT_EQ(rig.cpu.A(1), 0x12345678u);
		// Three 16-bit words: opcode, low half and high half of the operand, so 48 bits.
		EXPECT_EQ(rig.cpu.m_pc, pc + 48);
	}
}

TEST(tms34020_bus, one_cycle_is_four_clocks)
{
	tms34020_rig rig;
	EXPECT_EQ(rig.cpu.execute_cycles_to_clocks(5), 20u);
	EXPECT_EQ(rig.cpu.execute_clocks_to_cycles(20), 5u);
	// A partial cycle rounds up: 21 clocks count as 6 cycles.
	EXPECT_EQ(rig.cpu.execute_clocks_to_cycles(21), 6u);
}

// The I/O registers stay 16-bit words: a long write into the window reaches two registers.
TEST(tms34020_bus, a_long_write_reaches_two_registers)
{
	tms34020_rig rig;
	// Registers lie 16 bits apart. The low half reaches DPYSTL and the high half the register
	// above it, DPYSTH.
	rig.cpu.TMS34010_WRMEM_DWORD(tms34020_bus::IO_BASE + 16 * tms34020_device::REG020_DPYSTL, 0x12345678);
	EXPECT_EQ(rig.io_r(tms34020_device::REG020_DPYSTL), 0x5678);
	EXPECT_EQ(rig.io_r(tms34020_device::REG020_DPYSTH), 0x1234);
}

} // namespace
