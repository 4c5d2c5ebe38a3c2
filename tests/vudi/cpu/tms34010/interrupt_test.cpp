/*
 * Checks how the processor takes, orders, latches and acknowledges interrupts, and how the host
 * interface, the display counters and a few I/O registers behave. Each test builds a fresh
 * interrupt_rig, seeds INTPEND, INTENB and ST directly, then single-steps or runs the machine and
 * checks PC, ST, the stacked words and the registers. Entry pushes PC at SP-32 and ST at SP-64, so
 * the tests read those slots from the stack pointer saved before the step.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

using cpu_t = tms34010_test_cpu;

// ST's interrupt-enable bit. Tests OR it with 0x10 so they can check that entry clears IE but
// keeps the other bits.
constexpr u32 IE = 0x00200000;

// Points every vector at its own handler holding a NOP, so a taken interrupt costs 16 cycles of
// entry plus 1, and PC lands at handler + 16.
struct interrupt_rig : tms34010_rig
{
	interrupt_rig()
	{
		// Pairs of vector address and handler address. The priority cases below tie the handlers
		// at 0x20000 through 0x24000 to HI, DI, WV, X1 and X2, and the NMI test ties 0x25000 to
		// NMI.
		const u32 vectors[][2] = {{0xfffffec0, 0x20000}, {0xfffffea0, 0x21000}, {0xfffffe80, 0x22000},
			{0xffffffc0, 0x23000}, {0xffffffa0, 0x24000}, {0xfffffee0, 0x25000}};
		for (const auto &v : vectors)
		{
			bus.poke32(v[0], v[1]);
			bus.poke(v[1], 0x0300); // each handler starts with a NOP
		}
		// Two NOPs at CODE, so a step that takes nothing costs 1 cycle and ends at CODE + 16.
		program({0x0300, 0x0300});
	}
};

struct priority_case
{
	const char *name;
	u16 pending;
	u32 handler;
};

TEST(tms34010_interrupts, priority_order)
{
	// Pending bits are HI 0x0200, DI 0x0400, WV 0x0800, X1 0x0002 and X2 0x0004; INTENB 0x0e06
	// enables all five. For example, 0x0c00 holds DI and WV, and DI's handler at 0x21000 wins.
	const priority_case cases[] = {
		{"HI before DI", 0x0600, 0x20000}, {"DI before WV", 0x0c00, 0x21000}, {"WV before X1", 0x0802, 0x22000},
		{"X1 before X2", 0x0006, 0x23000}, {"X2 alone", 0x0004, 0x24000},     {"DI before X1", 0x0402, 0x21000},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		interrupt_rig rig;
		rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = c.pending;
		rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0e06;
		rig.cpu.m_st = IE | 0x10;
		const u32 sp = rig.cpu.SP();
		// 16 cycles of entry, then the handler's NOP
		EXPECT_EQ(rig.cpu.step(), 17);
		EXPECT_EQ(rig.cpu.m_pc, c.handler + 16);
		EXPECT_EQ(rig.cpu.m_st, 0x10u);
		EXPECT_EQ(rig.bus.peek32(sp - 32), rig.CODE);
		EXPECT_EQ(rig.bus.peek32(sp - 64), IE | 0x10);
		// Taking an interrupt leaves its pending bit alone.
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], c.pending);
	}
}

TEST(tms34010_interrupts, entry_that_spends_the_budget_still_runs_one_instruction)
{
	interrupt_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0400;
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0400;
	rig.cpu.m_st = IE | 0x10;
	// With a budget of 5, the entry and the handler's NOP take the count to -12, so execute_run
	// does not stop between the entry and the first handler instruction.
	rig.cpu.m_icount = 5;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_icount, 5 - 16 - 1);
	EXPECT_EQ(rig.cpu.m_pc, 0x21010u);
}

TEST(tms34010_interrupts, nothing_is_taken_without_ie_or_enable)
{
	// One case has enables but no IE, the other has IE but no enables; either way the NOP at CODE
	// runs and nothing is stacked.
	for (const auto &[st, enable] : {std::pair<u32, u16>{0x10, 0x0402}, std::pair<u32, u16>{IE | 0x10, 0x0000}})
	{
		interrupt_rig rig;
		rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0402;
		rig.cpu.m_IOregs[cpu_t::REG_INTENB] = enable;
		rig.cpu.m_st = st;
		EXPECT_EQ(rig.cpu.step(), 1);
		EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16);
	}
}

TEST(tms34010_interrupts, eint_takes_a_pending_interrupt_at_once)
{
	interrupt_rig rig;
	rig.program({0x0d60, 0x0300}); // EINT
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0002;
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0002;
	// PC is the handler's start, so the step ends right after the entry. SP now sits 64 below the
	// frame, which puts the stacked PC at SP + 32.
	EXPECT_EQ(rig.cpu.step(), 16 + 3);
	EXPECT_EQ(rig.cpu.m_pc, 0x23000u);
	EXPECT_EQ(rig.bus.peek32(rig.cpu.SP() + 32), rig.CODE + 16); // returns behind the EINT
}

TEST(tms34010_interrupts, intenb_write_by_an_instruction_takes_it_with_the_next_address)
{
	interrupt_rig rig;
	rig.cpu.A(0) = 0x0400;
	// MOVE A0,@C0000110h,0 (INTENB)
	rig.program({0x0580, 0x0110, 0xc000, 0x0300});
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0400;
	rig.cpu.m_st = IE | 0x10;
	// The MOVE is three words long, so the stacked return address is CODE + 48, and the interrupt
	// is taken before the NOP runs.
	EXPECT_EQ(rig.cpu.step(), 16 + 3);
	EXPECT_EQ(rig.cpu.m_pc, 0x21000u);
	EXPECT_EQ(rig.bus.peek32(rig.cpu.SP() + 32), rig.CODE + 48);
}

TEST(tms34010_interrupts, intenb_write_outside_execution_takes_nothing)
{
	interrupt_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0400;
	rig.cpu.m_st = IE | 0x10;
	rig.io_w(cpu_t::REG_INTENB, 0x0400);
	// The direct register write changes INTENB but runs no entry, so PC stays at CODE.
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE);
}

TEST(tms34010_interrupts, reti_restores_and_retakes)
{
	interrupt_rig rig;
	rig.program({0x0940}); // RETI at CODE
	rig.cpu.SP() = 0x80000 - 64;
	rig.bus.poke32(0x80000 - 64, IE | 0x10);      // saved ST
	rig.bus.poke32(0x80000 - 32, 0x00030000);     // saved PC
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0002;
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0002;
	// RETI pops ST with IE set and PC 0x30000, then the pending X1 enters at once. SP ends where
	// it started, and the new frame's PC slot holds 0x30000.
	EXPECT_EQ(rig.cpu.step(), 11 + 16);
	EXPECT_EQ(rig.cpu.m_pc, 0x23000u);
	EXPECT_EQ(rig.cpu.SP(), 0x80000u - 64);
	EXPECT_EQ(rig.bus.peek32(0x80000 - 32), 0x00030000u); // the interrupt returns where RETI went
}

TEST(tms34010_interrupts, x1_follows_when_the_display_handler_returns)
{
	interrupt_rig rig;
	// DI handler: XOR A0,A0; MOVE A0,@C0000120h,0 (INTPEND); RETI
	rig.bus.load(0x21000, {0x5600, 0x0580, 0x0120, 0xc000, 0x0940});
	rig.cpu.set_input_line(0, ASSERT_LINE);
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] |= 0x0400;
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0402;
	rig.cpu.m_st = IE | 0x10;
	const u32 sp = rig.cpu.SP();
	// Three steps: entry plus XOR (16 + 1), the MOVE (3), then RETI plus X1's entry (11 + 16). The
	// DI frame is popped and the X1 frame pushed in its place, so SP is back at sp - 64 with CODE
	// stacked.
	EXPECT_EQ(rig.cpu.step(), 16 + 1);
	EXPECT_EQ(rig.cpu.step(), 3);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0002);
	EXPECT_EQ(rig.cpu.step(), 11 + 16);
	EXPECT_EQ(rig.cpu.m_pc, 0x23000u);
	EXPECT_EQ(rig.cpu.SP(), sp - 64);
	EXPECT_EQ(rig.bus.peek32(sp - 32), rig.CODE);
}

TEST(tms34010_interrupts, hold_line_is_cleared_when_taken)
{
	interrupt_rig rig;
	rig.cpu.set_input_line(0, HOLD_LINE);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0002);
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0002;
	rig.cpu.m_st = IE | 0x10;
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.m_pc, 0x23010u);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0);
}

TEST(tms34010_interrupts, input_lines_follow_their_level)
{
	interrupt_rig rig;
	rig.cpu.set_input_line(1, ASSERT_LINE);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0004);
	rig.cpu.set_input_line(0, ASSERT_LINE);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0006);
	rig.cpu.set_input_line(1, CLEAR_LINE);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0002);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE); // latching takes nothing
}

TEST(tms34010_interrupts, intpend_writes_only_acknowledge_di_and_wv)
{
	struct
	{
		u16 data, result;
	} cases[] = {{0xffff, 0x0e06}, {0x0000, 0x0206}, {0x0800, 0x0a06}, {0x0400, 0x0606}};
	for (const auto &c : cases)
	{
		interrupt_rig rig;
		rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0x0e06;
		rig.io_w(cpu_t::REG_INTPEND, c.data);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], c.result) << std::hex << c.data;
	}
}

TEST(tms34010_interrupts, nmi_from_the_host_is_taken_at_the_next_slice)
{
	for (bool no_save : {false, true})
	{
		SCOPED_TRACE(no_save ? "mode bit set" : "mode bit clear");
		interrupt_rig rig;
		rig.cpu.m_st = 0x4000001f; // NMI ignores IE
		// The upper byte's 0x0100 raises the NMI request; 0x0200 is the mode bit under which entry
		// pushes nothing.
		rig.cpu.host_w(3, no_save ? 0x0300 : 0x0100, 0xff00);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] & 0x0100, 0x0100);
		const u32 sp = rig.cpu.SP();
		EXPECT_EQ(rig.cpu.step(), 17);
		EXPECT_EQ(rig.cpu.m_pc, 0x25010u);
		EXPECT_EQ(rig.cpu.m_st, 0x10u);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] & 0x0100, 0);
		if (no_save)
			EXPECT_EQ(rig.cpu.SP(), sp);
		else
		{
			EXPECT_EQ(rig.cpu.SP(), sp - 64);
			EXPECT_EQ(rig.bus.peek32(sp - 32), rig.CODE);
			EXPECT_EQ(rig.bus.peek32(sp - 64), 0x4000001fu);
		}
	}
}

struct hstctll_case
{
	const char *name;
	bool host;
	u16 old, data, result;
};

TEST(tms34010_interrupts, hstctll_merges_by_writer)
{
	// Merge rules by field: 0x0070 and 0x0080 are written by the processor, 0x0007 by the host.
	// The processor can only raise 0x0080 and only clear 0x0008. The host can only set 0x0008 and
	// only drop 0x0080.
	const hstctll_case cases[] = {
		{"cpu writes message to host", false, 0x0000, 0x0070, 0x0070},
		{"cpu cannot write message from host", false, 0x0000, 0x0007, 0x0000},
		{"cpu raises host interrupt", false, 0x0000, 0x0080, 0x0080},
		{"cpu cannot drop host interrupt", false, 0x0080, 0x0000, 0x0080},
		{"cpu cannot set its request", false, 0x0000, 0x0008, 0x0000},
		{"cpu clears its request", false, 0x0008, 0x0000, 0x0000},
		{"cpu keeps its request with bit 3", false, 0x0008, 0x0008, 0x0008},
		{"host writes message", true, 0x0070, 0x0005, 0x0075},
		{"host sets the request", true, 0x0000, 0x0008, 0x0008},
		{"host cannot clear the request", true, 0x0008, 0x0000, 0x0008},
		{"host drops host interrupt", true, 0x0080, 0x0000, 0x0000},
		{"host cannot raise host interrupt", true, 0x0000, 0x0080, 0x0000},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		interrupt_rig rig;
		rig.cpu.m_IOregs[cpu_t::REG_HSTCTLL] = c.old;
		if (c.host)
			rig.cpu.host_w(3, c.data, 0x00ff);
		else
			rig.io_w(cpu_t::REG_HSTCTLL, c.data);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_HSTCTLL], c.result);
	}
}

TEST(tms34010_interrupts, host_request_becomes_pending_at_the_next_scheduling_point)
{
	interrupt_rig rig;
	int outputs = 0, last = -1;
	// Counts each change of the interrupt output towards the host, so the test can see the raise
	// on the processor's 0x0080 write and the drop on the host's clear.
	rig.cpu.output_int().set([&](int state) { outputs++; last = state; });
	rig.cpu.host_w(3, 0x0008, 0x00ff);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND] & 0x0200, 0);
	rig.machine.run_until(attotime::from_nsec(200));
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND] & 0x0200, 0x0200);

	rig.io_w(cpu_t::REG_HSTCTLL, 0x0000); // the processor acknowledges: HI clears at once
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND] & 0x0200, 0);

	rig.io_w(cpu_t::REG_HSTCTLL, 0x0080);
	EXPECT_EQ(outputs, 1);
	EXPECT_EQ(last, 1);
	rig.cpu.host_w(3, 0x0000, 0x00ff);
	EXPECT_EQ(outputs, 2);
	EXPECT_EQ(last, 0);
}

TEST(tms34010_interrupts, host_port_reads_and_writes_memory_with_increment)
{
	interrupt_rig rig;
	// The accessed word is 0x2000 although the address reads 0x2008, and each access with
	// increment enabled adds 16: the write moves it to 0x2018, and the read at 0x2010 moves it to
	// 0x2028.
	rig.cpu.host_w(0, 0x2008);
	rig.cpu.host_w(1, 0x0000);
	rig.cpu.host_w(3, 0x1800, 0xff00); // increment after writes and reads
	rig.cpu.host_w(2, 0xbeef);
	EXPECT_EQ(rig.bus.peek(0x2000), 0xbeef);
	EXPECT_EQ(rig.cpu.host_r(0), 0x2018);
	rig.bus.poke(0x2010, 0x1234);
	EXPECT_EQ(rig.cpu.host_r(2), 0x1234);
	EXPECT_EQ(rig.cpu.host_r(0), 0x2028);
	EXPECT_EQ(rig.cpu.host_r(3), 0x1800);
	EXPECT_EQ(rig.cpu.host_r(7), 0);
}

TEST(tms34010_interrupts, early_display_interrupt_window)
{
	interrupt_rig rig;
	u16 *regs = rig.cpu.m_IOregs;
	regs[cpu_t::REG_VCOUNT] = 99;
	regs[cpu_t::REG_DPYINT] = 100;
	// The scan timer is set early in the line before DPYINT. The read reports DI while the stored
	// INTPEND stays 0; late in the line (63.25 us) the read shows nothing.
	rig.cpu.m_scantimer->adjust(attotime(0, 500'000'000'000), 100);
	EXPECT_EQ(rig.io_r(cpu_t::REG_INTPEND) & 0x0400, 0x0400);
	EXPECT_EQ(regs[cpu_t::REG_INTPEND], 0);
	rig.cpu.m_scantimer->adjust(attotime(0, 63'250'000'000'000), 100);
	EXPECT_EQ(rig.io_r(cpu_t::REG_INTPEND) & 0x0400, 0);

	// DPYINT 0 never shows early on the last line.
	regs[cpu_t::REG_VCOUNT] = 288;
	regs[cpu_t::REG_DPYINT] = 0;
	rig.cpu.m_scantimer->adjust(attotime(0, 500'000'000'000), 0);
	EXPECT_EQ(rig.io_r(cpu_t::REG_INTPEND) & 0x0400, 0);
}

TEST(tms34010_interrupts, hcount_follows_the_beam)
{
	struct
	{
		int hpos;
		u16 hcount;
	} cases[] = {{0, 50}, {406, 253}, {500, 47}};
	for (const auto &c : cases)
	{
		interrupt_rig rig;
		rig.cpu.m_IOregs[cpu_t::REG_HTOTAL] = 252;
		rig.cpu.m_IOregs[cpu_t::REG_HEBLNK] = 50;
		rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] = 0x8000; // keep the processor out of the way
		rig.machine.run_until(attotime(0, c.hpos * 125'000'000'000LL));
		EXPECT_EQ(rig.machine.screen().hpos(), c.hpos);
		EXPECT_EQ(rig.io_r(cpu_t::REG_HCOUNT), c.hcount) << c.hpos;
	}
}

TEST(tms34010_interrupts, register_effects)
{
	interrupt_rig rig;
	rig.io_w(cpu_t::REG_CONVSP, 0x0014);
	rig.io_w(cpu_t::REG_CONVDP, 0x0013);
	// Each factor is 1 << (31 - value): 0x14 = 20 gives 1 << 11, and 19 gives 1 << 12.
	EXPECT_EQ(rig.cpu.m_convsp, 1u << 11);
	EXPECT_EQ(rig.cpu.m_convdp, 1u << 12);
	// The pixel shift is log2 of sizes 1 to 16; sizes 32 and 3 leave 0.
	for (const auto &[psize, shift] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{4, 2}, std::pair{8, 3}, std::pair{16, 4}, std::pair{32, 0}, std::pair{3, 0}})
	{
		rig.io_w(cpu_t::REG_PSIZE, u16(psize));
		EXPECT_EQ(rig.cpu.m_pixelshift, shift) << psize;
	}
	int pre = 0;
	// The pre-write hook sees the offset, data and mask before the register is stored.
	rig.cpu.ioreg_pre_write().set([&](offs_t offset, u16 data, u16 mask) {
		EXPECT_EQ(offset, offs_t(cpu_t::REG_DPYTAP));
		EXPECT_EQ(data, 0x1234);
		EXPECT_EQ(mask, 0x00ff);
		pre++;
	});
	rig.cpu.io_register_w(cpu_t::REG_DPYTAP, 0x1234, 0x00ff);
	EXPECT_EQ(pre, 1);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_DPYTAP], 0x1234); // stored whole whatever the mask
}

} // namespace
