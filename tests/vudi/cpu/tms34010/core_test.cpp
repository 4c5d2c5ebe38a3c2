/*
 * Checks reset, instruction fetch, stack access and slicing in the core. It covers the reset
 * vector, a misaligned PC, misaligned and aligned pushes seen in the bus log, and how execute_run
 * spends m_icount. It also covers the halt bit in HSTCTLH, its release through host_w, and the
 * cycle rate under the scheduler.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

using access = tms34010_bus::access;

TEST(tms34010_core, reset_vector_loses_its_low_bits_at_reset)
{
	tms34010_rig rig;
	rig.bus.poke32(0xffffffe0, 0x0001000c);
	rig.cpu.reset();
	EXPECT_EQ(rig.cpu.m_pc, 0x00010000u);
	EXPECT_EQ(rig.cpu.m_st, 0x10u);
	EXPECT_FALSE(rig.cpu.halted());
}

// A deferred reset keeps the vector's low bits. A NOP fetched from the aligned word 0x10000 then
// moves the PC from 0x1000c to 0x1001c.
TEST(tms34010_core, deferred_reset_fetches_the_vector_as_stored)
{
	tms34010_rig rig;
	rig.bus.poke32(0xffffffe0, 0x0001000c);
	rig.cpu.set_halt_on_reset(true);
	rig.cpu.reset();
	EXPECT_TRUE(rig.cpu.halted());
	EXPECT_EQ(rig.cpu.m_IOregs[tms34010_test_cpu::REG_HSTCTLH], 0x8000);

	// A zero written under the high-byte mask of host register 3 clears the halt.
	rig.cpu.host_w(3, 0x0000, 0xff00); // the host releases the halt
	EXPECT_FALSE(rig.cpu.halted());
	rig.bus.poke(0x10000, 0x0300);     // NOP at the aligned word
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.m_pc, 0x0001001cu);
}

// The PC starts 4 bits into a word, and the fetch still reads the word at CODE.
TEST(tms34010_core, misaligned_pc_fetches_the_aligned_word_and_keeps_its_low_bits)
{
	tms34010_rig rig;
	rig.program({0x0300, 0x0300});
	rig.cpu.m_pc = rig.CODE + 4;
	EXPECT_EQ(rig.cpu.step(), 1);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 20);
	EXPECT_EQ(rig.bus.log.front().address, rig.CODE);
}

// An SP of 0x1028 drops to 0x1008, so the value spans four words. Each word is read, then written
// back merged, keeping 0x5a in the bytes outside: 0x1000 becomes 0xdd5a.
TEST(tms34010_core, misaligned_push_and_pop_touch_four_words)
{
	tms34010_rig rig;
	for (offs_t a = 0x1000; a < 0x1040; a += 16)
		rig.bus.poke(a, 0x5a5a);
	rig.cpu.SP() = 0x1028;
	rig.cpu.PUSH(0xaabbccdd);
	EXPECT_EQ(rig.cpu.SP(), 0x1008u);
	EXPECT_EQ(rig.bus.peek32(0x1000), 0xbbccdd5au);
	EXPECT_EQ(rig.bus.peek32(0x1020), 0x5a5a5aaau);

	const std::vector<access> expected = {
		{0x1000, 0xffff, 0x5a5a, false}, {0x1010, 0xffff, 0x5a5a, false}, {0x1020, 0xffff, 0x5a5a, false},
		{0x1030, 0xffff, 0x5a5a, false}, {0x1000, 0xffff, 0xdd5a, true},  {0x1010, 0xffff, 0xbbcc, true},
		{0x1020, 0xffff, 0x5aaa, true},  {0x1030, 0xffff, 0x5a5a, true},
	};
	EXPECT_EQ(rig.bus.log, expected);

	rig.bus.log.clear();
	EXPECT_EQ(rig.cpu.POP(), 0xaabbccddu);
	EXPECT_EQ(rig.cpu.SP(), 0x1028u);
	EXPECT_EQ(rig.bus.log.size(), 4u);
}

// On an aligned SP there are no reads, only the low half at SP − 32 and the high half after it.
TEST(tms34010_core, aligned_push_is_one_pair_of_writes)
{
	tms34010_rig rig;
	rig.cpu.SP() = 0x1040;
	rig.cpu.PUSH(0x12345678);
	const std::vector<access> expected = {{0x1020, 0xffff, 0x5678, true}, {0x1030, 0xffff, 0x1234, true}};
	EXPECT_EQ(rig.bus.log, expected);
}

// m_icount ends at −2, which fits a one-cycle budget spent by a three-cycle instruction.
TEST(tms34010_core, a_slice_runs_at_least_one_instruction_and_may_overshoot)
{
	tms34010_rig rig;
	rig.program({0x09e0, 0x0001, 0x0000}); // MOVI 1,A0 (32-bit immediate, 3 cycles)
	EXPECT_EQ(rig.cpu.step(), 3);
	EXPECT_EQ(rig.cpu.m_icount, -2);
	EXPECT_EQ(rig.cpu.A(0), 1u);
}

// Three one-cycle NOPs spend a budget of 3 exactly, leaving the PC at CODE + 48.
TEST(tms34010_core, slice_runs_until_the_budget_is_spent)
{
	tms34010_rig rig;
	rig.program({0x0300, 0x0300, 0x0300, 0x0300, 0x0300});
	rig.cpu.m_icount = 3;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 48);
	EXPECT_EQ(rig.cpu.m_icount, 0);
}

// Writing the halt bit ends the slice after the MOVE, at CODE + 48, instead of running the NOPs.
// m_icount is left at −3.
TEST(tms34010_core, self_halt_ends_the_slice_and_the_host_resumes_it)
{
	tms34010_rig rig;
	rig.cpu.A(0) = 0x8000;
	// MOVE A0,@C0000100h,0 (HSTCTLH); NOP; NOP
	rig.program({0x0580, 0x0100, 0xc000, 0x0300, 0x0300});
	rig.cpu.m_icount = 100;
	rig.cpu.execute_run();
	EXPECT_TRUE(rig.cpu.halted());
	EXPECT_EQ(rig.cpu.m_icount, -3);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 48);

	// While halted the scheduler gives the processor no instructions.
	rig.machine.run_until(attotime::from_usec(100));
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 48);

	rig.cpu.host_w(3, 0x0000, 0xff00);
	EXPECT_FALSE(rig.cpu.halted());
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 64);
}

TEST(tms34010_core, halt_bit_alone_stops_execution)
{
	tms34010_rig rig;
	rig.program({0x0300});
	rig.cpu.m_IOregs[tms34010_test_cpu::REG_HSTCTLH] = 0x8000;
	rig.cpu.m_icount = 50;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_icount, 0);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE);
}

TEST(tms34010_core, reset_releases_a_self_halt_unless_halt_on_reset)
{
	tms34010_rig rig;
	rig.io_w(tms34010_test_cpu::REG_HSTCTLH, 0x8000);
	ASSERT_TRUE(rig.cpu.halted());
	rig.cpu.reset();
	EXPECT_FALSE(rig.cpu.halted());
	EXPECT_EQ(rig.cpu.m_IOregs[tms34010_test_cpu::REG_HSTCTLH], 0);

	rig.cpu.set_halt_on_reset(true);
	rig.cpu.reset();
	EXPECT_TRUE(rig.cpu.halted());
}

// With pixel size 1, A2 = 0x2003 addresses bit 3 of word 0x2000. Writing 1 therefore gives 0x0008,
// and reading it back returns 1.
TEST(tms34010_core, reset_selects_plain_one_bit_pixel_routines)
{
	tms34010_rig rig;
	ASSERT_NE(rig.cpu.m_pixel_write, nullptr);
	ASSERT_NE(rig.cpu.m_pixel_read, nullptr);
	EXPECT_EQ(rig.cpu.m_raster_op, nullptr);
	rig.cpu.A(1) = 1;
	rig.cpu.A(2) = 0x2003;
	rig.program({0xf822, 0xfa41}); // PIXT A1,*A2; PIXT *A2,A1
	EXPECT_EQ(rig.cpu.step(), 2);
	EXPECT_EQ(rig.bus.peek(0x2000), 0x0008);
	rig.cpu.A(1) = 0;
	EXPECT_EQ(rig.cpu.step(), 4);
	EXPECT_EQ(rig.cpu.A(1), 1u);
}

TEST(tms34010_core, reset_clears_state)
{
	tms34010_rig rig;
	rig.cpu.A(3) = 7;
	rig.cpu.B(3) = 7;
	rig.cpu.m_IOregs[tms34010_test_cpu::REG_PSIZE] = 8;
	rig.cpu.m_shiftreg[10] = 3;
	rig.cpu.reset();
	EXPECT_EQ(rig.cpu.A(3), 0u);
	EXPECT_EQ(rig.cpu.B(3), 0u);
	EXPECT_EQ(rig.cpu.m_IOregs[tms34010_test_cpu::REG_PSIZE], 0);
	EXPECT_EQ(rig.cpu.m_shiftreg[10], 0);
}

// 6250 cycles in 1 ms is 6.25 MHz. REFCNT is the count over 16 with two low bits cleared: 6250 →
// 390 → 388.
TEST(tms34010_core, runs_under_the_scheduler_in_cycles_of_eight_clocks)
{
	tms34010_rig rig;
	rig.program({0xc0ff}); // JRUC to itself, 2 cycles a pass
	rig.machine.run_until(attotime::from_msec(1));
	EXPECT_EQ(rig.cpu.total_cycles(), 6250u);
	EXPECT_EQ(rig.io_r(tms34010_test_cpu::REG_REFCNT), (6250 >> 4) & 0xfffc);
}

} // namespace
