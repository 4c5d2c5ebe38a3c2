// Reset, the three interrupt entries, CWAI, SYNC, free run, NMI arming and how slices end.
#include "support/m6809_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace m6809_flags;

constexpr u16 NMI_HANDLER = 0x3000, FIRQ_HANDLER = 0x3100, IRQ_HANDLER = 0x3200;

// A rig with handlers that each end in RTI and a stack at 0x7000.
struct m6809_irq_rig : m6809_rig
{
	explicit m6809_irq_rig(std::vector<u8> program)
	{
		bus.load(0x1000, program);
		bus.set_word(0xFFFC, NMI_HANDLER);
		bus.set_word(0xFFF6, FIRQ_HANDLER);
		bus.set_word(0xFFF8, IRQ_HANDLER);
		bus.mem[NMI_HANDLER] = bus.mem[FIRQ_HANDLER] = bus.mem[IRQ_HANDLER] = 0x3B;
		boot(0x1000);
		cpu.m_s.w = 0x7000;
		cpu.m_u.w = 0x6000;
	}

	// Runs n cycles and returns the addresses they accessed.
	std::vector<u16> run(u64 n)
	{
		const size_t from = bus.trace.size();
		m6809_run_slice(cpu, n);
		std::vector<u16> out;
		for (size_t i = from; i < bus.trace.size(); i++)
			out.push_back(bus.trace[i].address);
		return out;
	}
};

const std::vector<u16> full_frame_pushes = {0x6FFF, 0x6FFE, 0x6FFD, 0x6FFC, 0x6FFB, 0x6FFA, 0x6FF9, 0x6FF8, 0x6FF7,
		0x6FF6, 0x6FF5, 0x6FF4};

std::vector<u16> cat(std::initializer_list<std::vector<u16>> parts)
{
	std::vector<u16> out;
	for (const auto &p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

TEST(m6809_interrupts, reset_fetches_the_vector_in_four_cycles)
{
	m6809_rig rig;
	rig.bus.set_word(0xFFFE, 0x1234);
	rig.cpu.start();
	rig.cpu.m_cc = 0x05;
	rig.cpu.m_dp = 0x12;
	rig.cpu.reset();
	m6809_run_slice(rig.cpu, 4);
	EXPECT_EQ(rig.bus.addresses(), (std::vector<u16>{0xFFFF, 0xFFFE, 0xFFFF, 0xFFFF}));
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1234);
	EXPECT_EQ(rig.cpu.m_cc, 0x05 | I | F);
	EXPECT_EQ(rig.cpu.m_dp, 0);
	EXPECT_EQ(rig.cpu.total_cycles(), 4u);
}

TEST(m6809_interrupts, an_nmi_edge_counts_only_after_s_is_loaded)
{
	m6809_irq_rig rig({0x10, 0xCE, 0x70, 0x00, 0x12, 0x12, 0x12});
	rig.cpu.m_cc = 0x00;
	rig.cpu.set_input_line(INPUT_LINE_NMI, ASSERT_LINE); // lost: no stack yet
	rig.run(4 + 2);                                      // LDS #$7000, NOP
	EXPECT_TRUE(rig.cpu.m_lds_encountered);
	EXPECT_FALSE(rig.cpu.m_nmi_asserted);
	rig.cpu.set_input_line(INPUT_LINE_NMI, ASSERT_LINE); // still high: no new edge
	EXPECT_FALSE(rig.cpu.m_nmi_asserted);
	rig.cpu.set_input_line(INPUT_LINE_NMI, CLEAR_LINE);
	rig.cpu.set_input_line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(rig.run(19), cat({{0x1005, 0x1005, 0xFFFF}, full_frame_pushes, {0xFFFF, 0xFFFC, 0xFFFD, 0xFFFF}}));
	EXPECT_EQ(rig.cpu.m_pc.w, NMI_HANDLER);
	EXPECT_EQ(rig.cpu.m_cc, E | F | I);
	EXPECT_EQ(rig.bus.mem[0x6FF4], E); // the stacked CC
	EXPECT_EQ(rig.bus.word(0x6FFE), 0x1005);
	// Held high: the handler and the code after it run without a second NMI.
	rig.run(15); // RTI of the full frame
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1005);
	rig.run(2);
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1006);
}

TEST(m6809_interrupts, firq_stacks_pc_and_cc_with_e_clear)
{
	m6809_irq_rig rig({0x12, 0x12});
	rig.cpu.m_cc = E | C;
	rig.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(rig.run(10), (std::vector<u16>{0x1000, 0x1000, 0xFFFF, 0x6FFF, 0x6FFE, 0x6FFD, 0xFFFF, 0xFFF6, 0xFFF7, 0xFFFF}));
	EXPECT_EQ(rig.bus.mem[0x6FFD], C);
	EXPECT_EQ(rig.cpu.m_cc, F | I | C);
	EXPECT_EQ(rig.cpu.m_s.w, 0x6FFD);
	rig.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, CLEAR_LINE);
	EXPECT_EQ(rig.run(6), (std::vector<u16>{FIRQ_HANDLER, FIRQ_HANDLER + 1, 0x6FFD, 0x6FFE, 0x6FFF, 0x7000}));
	EXPECT_EQ(rig.cpu.m_cc, C);
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1000);
}

TEST(m6809_interrupts, a_level_irq_is_taken_again_after_rti_and_hold_clears_itself)
{
	m6809_irq_rig rig({0x12, 0x12, 0x12});
	rig.cpu.m_cc = 0;
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(rig.run(19), cat({{0x1000, 0x1000, 0xFFFF}, full_frame_pushes, {0xFFFF, 0xFFF8, 0xFFF9, 0xFFFF}}));
	EXPECT_EQ(rig.cpu.m_cc, E | I);
	rig.run(15); // RTI unmasks, the line is still asserted
	EXPECT_EQ(rig.run(3), (std::vector<u16>{0x1000, 0x1000, 0xFFFF}));
	rig.run(16 + 15);
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1000);

	m6809_irq_rig hold({0x12, 0x12, 0x12});
	hold.cpu.m_cc = 0;
	hold.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, HOLD_LINE);
	hold.run(19 + 15);
	EXPECT_EQ(hold.cpu.input_line_state(m6809_base_device::M6809_IRQ_LINE), CLEAR_LINE);
	EXPECT_EQ(hold.run(2), (std::vector<u16>{0x1000, 0x1001})); // the NOP runs this time
}

TEST(m6809_interrupts, masked_irq_is_ignored_but_ends_sync)
{
	m6809_irq_rig rig({0x12, 0x13, 0x12, 0x12});
	rig.cpu.m_cc = I;
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(rig.run(2), (std::vector<u16>{0x1000, 0x1001})); // NOP, not the entry
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, CLEAR_LINE);
	EXPECT_EQ(rig.run(2), (std::vector<u16>{0x1001, 0x1002})); // SYNC: OP, PC
	EXPECT_TRUE(rig.run(50).empty());                         // waiting, no bus activity
	EXPECT_EQ(rig.cpu.total_cycles(), 4u + 54u);
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(rig.run(3), (std::vector<u16>{0x1002, 0x1003})); // silent cycle, then the next NOP
	EXPECT_EQ(rig.cpu.m_cc, I);
}

TEST(m6809_interrupts, sync_with_an_input_already_active_takes_three_cycles_then_the_interrupt)
{
	m6809_irq_rig rig({0x13, 0x12});
	rig.cpu.m_cc = F | I; // masked: SYNC ends at once and execution goes on
	rig.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(rig.step_instruction(), 3u);

	// Unmasked and raised during SYNC: the entry follows the silent cycle.
	m6809_irq_rig open({0x13, 0x12});
	open.cpu.m_cc = 0;
	EXPECT_EQ(open.run(1), (std::vector<u16>{0x1000}));
	open.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(open.run(2), (std::vector<u16>{0x1001}));
	EXPECT_EQ(open.run(10), (std::vector<u16>{0x1001, 0x1001, 0xFFFF, 0x6FFF, 0x6FFE, 0x6FFD, 0xFFFF, 0xFFF6, 0xFFF7, 0xFFFF}));
}

TEST(m6809_interrupts, cwai_stacks_the_full_frame_and_wakes_in_four_cycles)
{
	m6809_irq_rig rig({0x3C, 0xEF, 0x12});
	rig.cpu.m_cc = F | I | C;
	EXPECT_EQ(rig.run(16), cat({{0x1000, 0x1001, 0x1002, 0xFFFF}, full_frame_pushes}));
	EXPECT_EQ(rig.bus.mem[0x6FF4], E | F | C); // CC after the AND, with E
	EXPECT_TRUE(rig.run(100).empty());
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
	rig.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE); // masked by F
	EXPECT_EQ(rig.run(4), (std::vector<u16>{0xFFFF, 0xFFF8, 0xFFF9, 0xFFFF}));
	EXPECT_EQ(rig.cpu.m_pc.w, IRQ_HANDLER);
	EXPECT_EQ(rig.cpu.m_cc, E | F | I | C);

	m6809_irq_rig firq({0x3C, 0xAF, 0x12});
	firq.cpu.m_cc = F | I;
	firq.run(16 + 7);
	firq.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE);
	EXPECT_EQ(firq.run(4), (std::vector<u16>{0xFFFF, 0xFFF6, 0xFFF7, 0xFFFF}));
	EXPECT_EQ(firq.cpu.m_cc, E | F | I);
	firq.cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, CLEAR_LINE);
	firq.run(15); // RTI pulls the whole frame back, E being set in it
	EXPECT_EQ(firq.cpu.m_pc.w, 0x1002);
	EXPECT_EQ(firq.cpu.m_s.w, 0x7000);
	EXPECT_EQ(firq.cpu.m_cc, E);
}

TEST(m6809_interrupts, swi_masks_and_the_frames_of_the_undocumented_traps)
{
	struct row
	{
		const char *name;
		std::vector<u8> bytes;
		u16 vector;
		u8 cc_after;
		u8 stacked_cc;
	};
	const row rows[] = {
			{"SWI", {0x3F}, 0xFFFA, E | F | I, E},
			{"SWI2", {0x10, 0x3F}, 0xFFF4, E, E},
			{"SWI3", {0x11, 0x3F}, 0xFFF2, E, E},
			{"3E", {0x3E}, 0xFFFE, 0, 0},
			{"10 3E", {0x10, 0x3E}, 0xFFF4, 0, 0},
			{"11 3E", {0x11, 0x3E}, 0xFFF6, 0, 0},
	};
	for (const row &r : rows)
	{
		m6809_irq_rig rig(r.bytes);
		rig.bus.set_word(r.vector, 0x2000);
		rig.bus.mem[0x2000] = 0x3B; // RTI
		rig.cpu.m_cc = 0;
		rig.step_instruction();
		EXPECT_EQ(rig.cpu.m_cc, r.cc_after) << r.name;
		EXPECT_EQ(rig.bus.mem[0x6FF4], r.stacked_cc) << r.name;
		EXPECT_EQ(rig.cpu.m_pc.w, 0x2001) << r.name;
		// Without E in the frame RTI unstacks only CC and PC, leaving S 10 bytes low.
		EXPECT_EQ(rig.step_instruction(), r.stacked_cc ? 15u : 6u) << r.name;
		EXPECT_EQ(rig.cpu.m_s.w, r.stacked_cc ? 0x7000 : 0x6FF7) << r.name;
	}
}

TEST(m6809_interrupts, free_run_walks_memory_and_still_takes_interrupts)
{
	for (u8 op : {0x14, 0x15, 0xCD})
	{
		m6809_irq_rig rig({op});
		rig.cpu.m_cc = 0;
		rig.cpu.m_lds_encountered = true;
		EXPECT_EQ(rig.run(6), (std::vector<u16>{0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005}));
		EXPECT_TRUE(rig.cpu.m_free_run);
		rig.cpu.set_input_line(INPUT_LINE_NMI, ASSERT_LINE);
		EXPECT_EQ(rig.run(19 + 3),
				cat({{0x1006, 0x1006, 0xFFFF}, full_frame_pushes, {0xFFFF, 0xFFFC, 0xFFFD, 0xFFFF},
						{NMI_HANDLER, NMI_HANDLER + 1, NMI_HANDLER + 2}}));
		rig.cpu.reset();
		EXPECT_FALSE(rig.cpu.m_free_run);
		EXPECT_FALSE(rig.cpu.m_lds_encountered);
	}
}

// The byte after an undefined prefixed byte runs before any interrupt is looked at.
TEST(m6809_interrupts, no_interrupt_between_an_undefined_byte_and_the_next)
{
	m6809_irq_rig rig({0x10, 0x00, 0x86, 0x12, 0x12});
	rig.cpu.m_cc = 0;
	rig.bus.on_access = [&](const m6809_access &a) {
		if (a.address == 0x1001)
			rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
	};
	EXPECT_EQ(rig.run(4 + 3), (std::vector<u16>{0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1004, 0xFFFF}));
	EXPECT_EQ(rig.cpu.a(), 0x12);
}

TEST(m6809_interrupts, pc_wraps_from_ffff_to_0000)
{
	m6809_rig rig;
	rig.bus.set_word(0xFFFE, 0xFFFF); // the opcode is the vector's low byte: STU extended
	rig.cpu.start();
	rig.cpu.reset();
	m6809_run_slice(rig.cpu, 4);
	rig.bus.trace.clear();
	m6809_run_slice(rig.cpu, 6);
	EXPECT_EQ(rig.bus.addresses(), (std::vector<u16>{0xFFFF, 0x0000, 0x0001, 0xFFFF, 0x0000, 0x0001}));
	EXPECT_EQ(rig.cpu.m_pc.w, 0x0002);
}

TEST(m6809_interrupts, an_empty_budget_still_runs_one_step)
{
	m6809_irq_rig rig({0x12});
	rig.cpu.m_icount = 0;
	rig.cpu.execute_run(); // the end of the reset sequence: no cycle left to spend
	EXPECT_EQ(rig.cpu.m_icount, 0);
	EXPECT_EQ(rig.cpu.m_state, 0u);
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_icount, -1);
	EXPECT_EQ(rig.cpu.m_pc.w, 0x1001);
	EXPECT_EQ(rig.bus.addresses(), (std::vector<u16>{0x1000}));
}

TEST(m6809_interrupts, a_corrupt_resume_point_is_a_fatal_error)
{
	m6809_irq_rig rig({0x12});
	rig.cpu.m_state = 0xFFF0;
	EXPECT_THROW(rig.run(1), std::runtime_error);
}

// Steps that run several cycles without a budget check: a one-cycle slice that reaches one runs
// all of it. Everything else stops after each cycle.
TEST(m6809_interrupts, multi_cycle_steps_overshoot_by_their_length)
{
	struct row
	{
		const char *name;
		std::vector<u8> bytes;
		int before; // cycles run before the step
		u64 step;
	};
	const row rows[] = {
			{"EXG", {0x1E, 0x12}, 1, 7},
			{"TFR", {0x1F, 0x12}, 1, 5},
			{"MUL", {0x3D}, 2, 9},
			{"ORCC", {0x1A, 0x00}, 1, 2},
			{"ANDCC", {0x1C, 0xFF}, 1, 2},
			{"0x38", {0x38, 0xFF}, 2, 2},
			{"PSHS", {0x34, 0x00}, 2, 2},
			{"PULU", {0x37, 0x00}, 2, 2},
			{"BSR", {0x8D, 0x00}, 2, 3},
			{"LBSR", {0x17, 0x00, 0x00}, 3, 4},
			{"STX immediate", {0x8F, 0x00, 0x00}, 1, 2},
			{"10 CF: STS immediate", {0x10, 0xCF, 0x00, 0x00}, 2, 2},
			{"LDA extended, a control", {0xB6, 0x20, 0x00}, 2, 1},
	};
	for (const row &r : rows)
	{
		m6809_irq_rig rig(r.bytes);
		for (int i = 0; i < r.before; i++)
			m6809_run_slice(rig.cpu, 1);
		const u64 t = rig.cpu.total_cycles();
		m6809_run_slice(rig.cpu, 1);
		EXPECT_EQ(rig.cpu.total_cycles() - t, r.step) << r.name;
		const u64 t2 = rig.cpu.total_cycles();
		m6809_run_slice(rig.cpu, 1);
		EXPECT_EQ(rig.cpu.total_cycles() - t2, 1u) << r.name << ": the following cycle";
	}
}

TEST(m6809_interrupts, the_scheduler_runs_the_core_to_the_cycle)
{
	running_machine machine;
	m6809_bus bus;
	mc6809e_device cpu(machine_config(), "adpcm:cpu", nullptr, 2'000'000);
	bus.cpu = &cpu;
	machine.add_cpu(cpu);
	cpu.set_bus(AS_PROGRAM, &bus);
	bus.set_word(0xFFFE, 0x1000);
	bus.set_word(0xFFF8, 0x2000);
	bus.load(0x1000, {0x1C, 0x00, 0x20, 0xFE}); // ANDCC #0; BRA *
	bus.load(0x2000, {0x20, 0xFE});             // BRA *
	cpu.start();
	cpu.reset();
	attotime seen;
	// A write-free program: the IRQ timer fires at 100 us = cycle 200.
	machine.timer_set(attotime::from_ticks(200, 2'000'000), [&](s32) { cpu.set_input_line(0, ASSERT_LINE); });
	bus.on_access = [&](const m6809_access &a) {
		if (a.address == 0xFFF8)
			seen = machine.time();
	};
	machine.run_until(attotime::from_ticks(1000, 2'000'000));
	EXPECT_EQ(cpu.total_cycles(), 1000u);
	// The timer stops the slice at cycle 200, inside a BRA (7 + 3n); the entry starts when it ends
	// (202) and reads the vector in its 17th cycle.
	EXPECT_EQ(seen, attotime::from_ticks(202 + 17, 2'000'000));
	EXPECT_EQ(cpu.execute_clocks_to_cycles(7), 7u);
	mc6809_device slow(machine_config(), "slow", nullptr, 8'000'000);
	EXPECT_EQ(slow.execute_clocks_to_cycles(5), 2u);
	EXPECT_EQ(slow.execute_cycles_to_clocks(2), 8u);
}

} // namespace
