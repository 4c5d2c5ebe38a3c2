// Interrupt lines, sensitivity, masks, priorities, nesting, IFC and the points where they are taken.
#include "support/adsp_bus.h"
#include "support/adsp_encoder.h"

#include <gtest/gtest.h>

using namespace adsp_asm;
using dev = adsp21xx_device;

namespace {

struct irq_case
{
	const char *name;
	int lines[2]; // asserted before the slice, -1 for none
	bool pulse;   // cleared again before the slice starts
	u32 icntl;
	u32 imask;
	bool taken;
	u32 vector;
	u32 imask_after;
};

const irq_case irq_cases[] = {
	{"IRQ2 level", {ADSP2105_IRQ2, -1}, false, 0x00, 0x20, true, 0x04, 0x00},
	{"IRQ2 masked", {ADSP2105_IRQ2, -1}, false, 0x00, 0x1F, false, 0, 0x1F},
	{"IRQ2 nested clears all", {ADSP2105_IRQ2, -1}, false, 0x10, 0x3F, true, 0x04, 0x00},
	{"SPORT0 transmit", {ADSP2101_SPORT0_TX, -1}, false, 0x10, 0x3F, true, 0x08, 0x20},
	{"SPORT0 receive", {ADSP2101_SPORT0_RX, -1}, false, 0x10, 0x3F, true, 0x0C, 0x30},
	{"IRQ1 nested keeps higher", {ADSP2105_IRQ1, -1}, false, 0x10, 0x3F, true, 0x10, 0x38},
	{"IRQ1 not nested clears all", {ADSP2105_IRQ1, -1}, false, 0x00, 0x3F, true, 0x10, 0x00},
	{"IRQ0 nested", {ADSP2105_IRQ0, -1}, false, 0x10, 0x3F, true, 0x14, 0x3C},
	{"timer nested", {ADSP2105_TIMER, -1}, false, 0x10, 0x3F, true, 0x18, 0x3E},
	{"timer pulse is latched", {ADSP2105_TIMER, -1}, true, 0x00, 0x01, true, 0x18, 0x00},
	{"IRQ1 level pulse is lost", {ADSP2105_IRQ1, -1}, true, 0x00, 0x04, false, 0, 0x04},
	{"IRQ1 edge pulse is kept", {ADSP2105_IRQ1, -1}, true, 0x02, 0x04, true, 0x10, 0x00},
	{"IRQ2 level pulse is lost", {ADSP2105_IRQ2, -1}, true, 0x00, 0x20, false, 0, 0x20},
	{"IRQ2 edge pulse is kept", {ADSP2105_IRQ2, -1}, true, 0x04, 0x20, true, 0x04, 0x00},
	{"IRQ0 edge pulse is kept", {ADSP2105_IRQ0, -1}, true, 0x01, 0x02, true, 0x14, 0x00},
	{"priority: IRQ1 before timer", {ADSP2105_TIMER, ADSP2105_IRQ1}, false, 0x10, 0x3F, true, 0x10, 0x38},
	{"priority: IRQ2 before IRQ0", {ADSP2105_IRQ0, ADSP2105_IRQ2}, false, 0x10, 0x3F, true, 0x04, 0x00},
	{"a masked higher one is passed over", {ADSP2105_IRQ2, ADSP2105_IRQ1}, false, 0x10, 0x1F, true, 0x10, 0x18},
};

} // namespace

// One slice of one cycle: the look at its start, then the first instruction of the vector (a NOP).
TEST(adsp_interrupts, line_sensitivity_mask_and_nesting)
{
	for (const irq_case &k : irq_cases)
	{
		SCOPED_TRACE(k.name);
		adsp_rig rig;
		dev &cpu = rig.cpu;
		rig.load(0, {nop(), nop(), jump(0x100)});
		rig.load(0x100, {nop()});
		rig.run_cycles(3);
		cpu.write_reg(3, 4, k.icntl);
		cpu.write_reg(3, 3, k.imask);
		for (int line : k.lines)
			if (line >= 0)
				cpu.set_input_line(line, ASSERT_LINE);
		if (k.pulse)
			for (int line : k.lines)
				if (line >= 0)
					cpu.set_input_line(line, CLEAR_LINE);
		const u32 astat = 0x5A;
		cpu.write_reg(3, 0, astat);
		rig.run_cycles(1);

		EXPECT_EQ(cpu.imask(), k.imask_after);
		if (k.taken)
		{
			EXPECT_EQ(cpu.pc(), k.vector + 1);
			EXPECT_EQ(cpu.pc_stack_depth(), 1);
			EXPECT_EQ(cpu.stat_stack_depth(), 1);
			EXPECT_EQ(cpu.read_reg(3, 15), 0x100u); // the pushed PC
		}
		else
		{
			EXPECT_EQ(cpu.pc(), 0x101u);
			EXPECT_EQ(cpu.pc_stack_depth(), 0);
		}
		EXPECT_EQ(cpu.astat(), astat);
	}
}

// The handler returns with RTI, which restores IMASK, MSTAT and ASTAT from the status stack.
TEST(adsp_interrupts, rti_restores_status)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.load(0, {load(ICNTL, 0x02), load(IMASK, 0x04), mode(dev::MSTAT_INTEGER), load(ASTAT, 0x11), nop(), nop()});
	rig.load(0x10, {load(ASTAT, 0), mode(0, dev::MSTAT_INTEGER), rti()});
	rig.run_cycles(4);
	cpu.set_input_line(ADSP2105_IRQ1, ASSERT_LINE);
	cpu.set_input_line(ADSP2105_IRQ1, CLEAR_LINE);
	rig.run_cycles(3);
	EXPECT_EQ(cpu.pc(), 4u);
	EXPECT_EQ(cpu.imask(), 0x04u);
	EXPECT_EQ(cpu.mstat(), dev::MSTAT_INTEGER);
	EXPECT_EQ(cpu.astat(), 0x11u);
	EXPECT_EQ(cpu.sstat(), 0x55u);
}

// IMASK, ICNTL and IFC writes look at once; the pushed PC is the one after the write.
TEST(adsp_interrupts, taken_inside_a_slice_after_mask_writes)
{
	struct
	{
		const char *name;
		u32 setup_icntl;
		u32 setup_imask;
		int line;
		bool pulse;
		u32 word; // the write at address 1
		u32 vector;
	} cases[] = {
		{"IMASK write", 0x00, 0x00, ADSP2105_IRQ2, false, load(IMASK, 0x20), 0x04},
		{"ICNTL write to edge mode", 0x00, 0x3F, ADSP2105_IRQ1, true, load(ICNTL, 0x02), 0x10},
		{"IFC forces a latch", 0x02, 0x3F, -1, false, load(IFC, 0x0100), 0x10},
		{"IFC forces IRQ2", 0x04, 0x3F, -1, false, load(IFC, 0x0800), 0x04},
	};
	for (const auto &k : cases)
	{
		SCOPED_TRACE(k.name);
		adsp_rig rig;
		dev &cpu = rig.cpu;
		rig.load(0, {nop(), k.word, nop(), nop()});
		cpu.write_reg(3, 4, k.setup_icntl);
		cpu.write_reg(3, 3, k.setup_imask);
		if (k.line >= 0)
		{
			cpu.set_input_line(k.line, ASSERT_LINE);
			if (k.pulse)
				cpu.set_input_line(k.line, CLEAR_LINE);
		}
		rig.run_cycles(1);
		ASSERT_EQ(cpu.pc(), 1u);
		rig.run_cycles(1);
		EXPECT_EQ(cpu.pc(), k.vector);
		EXPECT_EQ(cpu.read_reg(3, 15), 2u);
	}
}

TEST(adsp_interrupts, ifc_clears_before_it_forces)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	cpu.write_reg(3, 4, 0x07);
	cpu.set_input_line(ADSP2105_IRQ0, ASSERT_LINE);
	cpu.set_input_line(ADSP2101_SPORT0_RX, ASSERT_LINE);
	cpu.write_reg(3, 12, 0x0002 | 0x0008 | 0x0080); // clear IRQ0 and SPORT0 receive, force IRQ0
	EXPECT_TRUE(cpu.irq_latched(ADSP2105_IRQ0));
	EXPECT_FALSE(cpu.irq_latched(ADSP2101_SPORT0_RX));
	cpu.write_reg(3, 12, 0x0004 | 0x0020 | 0x0200 | 0x0400); // clear IRQ1, IRQ2; force SPORT0 both
	EXPECT_TRUE(cpu.irq_latched(ADSP2101_SPORT0_RX));
	EXPECT_TRUE(cpu.irq_latched(ADSP2101_SPORT0_TX));
	cpu.write_reg(3, 12, 0x003E);
	for (int line = 0; line < 5; ++line)
		EXPECT_FALSE(cpu.irq_latched(line)) << line;
}

// A forced latch of a level-sensitive line waits until the line is switched to edge mode.
TEST(adsp_interrupts, forced_latch_waits_for_edge_mode)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	cpu.write_reg(3, 3, 0x04);
	cpu.write_reg(3, 12, 0x0100);
	rig.run_cycles(2);
	EXPECT_EQ(cpu.pc(), 2u);
	cpu.write_reg(3, 4, 0x02);
	EXPECT_EQ(cpu.pc(), 0x10u);
}

// A line raised by the board during a slice is seen at the start of the next one.
TEST(adsp_interrupts, raised_from_a_bus_access_waits_for_the_next_look)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.dbus.set_on_read([&](offs_t a) {
		if (a == 0x3000)
			cpu.set_input_line(ADSP2105_TIMER, ASSERT_LINE), cpu.set_input_line(ADSP2105_TIMER, CLEAR_LINE);
	});
	rig.load(0, {load(IMASK, 0x01), read_dm(R(AX0), 0x3000), nop(), nop(), nop()});
	rig.run_cycles(4);
	EXPECT_EQ(cpu.pc(), 4u);
	EXPECT_TRUE(cpu.irq_latched(ADSP2105_TIMER));
	rig.run_cycles(1);
	EXPECT_EQ(cpu.pc(), 0x19u);
	EXPECT_EQ(cpu.read_reg(3, 15), 4u);
}

// A held line is released when it is taken.
TEST(adsp_interrupts, hold_line_is_acknowledged)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	cpu.write_reg(3, 3, 0x20);
	cpu.set_input_line(ADSP2105_IRQ2, HOLD_LINE);
	rig.run_cycles(1);
	EXPECT_EQ(cpu.pc(), 5u);
	EXPECT_EQ(cpu.input_line_state(ADSP2105_IRQ2), CLEAR_LINE);
	cpu.write_reg(3, 3, 0x20);
	rig.run_cycles(1);
	EXPECT_EQ(cpu.pc(), 6u);
}

TEST(adsp_interrupts, halt_line_stops_execution)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	cpu.set_input_line(INPUT_LINE_HALT, ASSERT_LINE);
	rig.run_cycles(10);
	EXPECT_EQ(cpu.pc(), 0u);
	cpu.set_input_line(INPUT_LINE_HALT, CLEAR_LINE);
	rig.run_cycles(10);
	EXPECT_EQ(cpu.pc(), 10u);
}

// The DCS sound programs' do-nothing timer handler, run as the timer vector.
TEST(adsp_interrupts, timer_handler_round_trip)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.load(0x18, {0x0C0030, 0x804828, 0x904828, 0x0C0020, 0x0A001F});
	rig.load(0, {load(IMASK, 0x01), load(R(SI), 0x1234), nop(), nop(), nop(), nop(), nop(), nop(), nop(), nop()});
	rig.dbus[0x482] = 0xBEEF;
	rig.run_cycles(2);
	cpu.set_input_line(ADSP2105_TIMER, ASSERT_LINE);
	cpu.set_input_line(ADSP2105_TIMER, CLEAR_LINE);
	rig.log.clear();
	rig.run_cycles(6);
	EXPECT_EQ(cpu.pc(), 3u);
	EXPECT_EQ(cpu.core().si.u, 0x1234); // the handler's SI lives in the secondary bank
	EXPECT_EQ(cpu.alt_core().si.u, 0xBEEF);
	EXPECT_EQ(cpu.mstat(), 0u);
	EXPECT_EQ(cpu.imask(), 0x01u);
	EXPECT_EQ(cpu.sstat(), 0x55u);
	EXPECT_EQ(rig.dbus[0x482], 0xBEEFu);
	EXPECT_EQ(rig.data_log(0x20), (std::vector<adsp_access>{{'D', false, 0x482, 0xBEEF, 0xFFFF}, {'D', true, 0x482, 0xBEEF, 0xFFFF}}));
}
