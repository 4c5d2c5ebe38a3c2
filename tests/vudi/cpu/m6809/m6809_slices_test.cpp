// Where a timeslice ends must not matter: the same program with the same input-line changes gives
// the same bus traffic, cycle for cycle, and the same final state, whatever the slice budget.
#include "support/m6809_bus.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct outcome
{
	std::vector<m6809_access> trace;
	m6809_regs regs;
	u32 state;
	u64 cycles;
};

using memory_image = std::array<u8, 65536>;

outcome run(const memory_image &memory, u64 cycles, u64 budget, const std::vector<m6809_line_event> &events,
		bool hooked = false)
{
	m6809_rig rig(hooked);
	rig.bus.mem = memory;
	rig.cpu.start();
	rig.cpu.reset();
	m6809_run_sliced(rig.cpu, cycles, budget, events);
	return {rig.bus.trace, rig.cpu.regs(), rig.cpu.m_state, rig.cpu.total_cycles()};
}

void expect_slice_invariant(const memory_image &memory, u64 cycles, const std::vector<m6809_line_event> &events)
{
	const outcome reference = run(memory, cycles, 0, events);
	ASSERT_GT(reference.trace.size(), cycles / 8); // mostly running, not waiting
	for (u64 budget : {1, 2, 3, 7})
	{
		const outcome o = run(memory, cycles, budget, events);
		ASSERT_EQ(o.trace.size(), reference.trace.size()) << "budget " << budget;
		for (size_t i = 0; i < o.trace.size(); i++)
			ASSERT_EQ(o.trace[i], reference.trace[i]) << "budget " << budget << ", access " << i;
		EXPECT_EQ(o.regs, reference.regs) << "budget " << budget;
		EXPECT_EQ(o.state, reference.state) << "budget " << budget;
		EXPECT_EQ(o.cycles, reference.cycles) << "budget " << budget;
	}
	// The instruction start with the LIC output bound is a second path; it must not differ.
	const outcome hooked = run(memory, cycles, 3, events, true);
	EXPECT_EQ(hooked.trace, reference.trace);
	EXPECT_EQ(hooked.regs, reference.regs);
}

// IRQ, FIRQ and NMI pulses at fixed cycles, spread so that they land inside instructions, inside
// each other's entries and inside the waits.
std::vector<m6809_line_event> pulses(u64 cycles)
{
	std::vector<m6809_line_event> events;
	for (u64 t = 300; t < cycles; t += 713)
	{
		events.push_back({t, m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE});
		events.push_back({t + 61, m6809_base_device::M6809_IRQ_LINE, CLEAR_LINE});
		events.push_back({t + 250, m6809_base_device::M6809_FIRQ_LINE, ASSERT_LINE});
		events.push_back({t + 289, m6809_base_device::M6809_FIRQ_LINE, CLEAR_LINE});
		events.push_back({t + 400, INPUT_LINE_NMI, ASSERT_LINE});
		events.push_back({t + 405, INPUT_LINE_NMI, CLEAR_LINE});
		events.push_back({t + 555, m6809_base_device::M6809_IRQ_LINE, HOLD_LINE});
	}
	return events;
}

// A loop through every addressing mode, the stack, calls, CWAI and SYNC, with handlers for all
// interrupts and software interrupts.
memory_image structured_program()
{
	memory_image m{};
	auto put = [&m](u16 at, std::initializer_list<u8> bytes) {
		for (u8 b : bytes)
			m[at++] = b;
	};
	put(0xFFF2, {0x30, 0x00, 0x30, 0x00, 0x30, 0x10, 0x30, 0x20, 0x30, 0x00, 0x30, 0x30, 0x10, 0x00});
	put(0x3000, {0x3B});                         // SWI3, SWI2, SWI: RTI
	put(0x3010, {0x0C, 0x41, 0x3B});             // FIRQ: INC <$41; RTI
	put(0x3020, {0x0C, 0x42, 0x3B});             // IRQ: INC <$42; RTI
	put(0x3030, {0x0C, 0x43, 0x3B});             // NMI: INC <$43; RTI
	put(0x1100, {0x34, 0x06, 0x35, 0x06, 0x39}); // PSHS D; PULS D; RTS
	put(0x2030, {0x40, 0x00, 0x50, 0x00});
	put(0x6000, {0x20, 0x40});
	put(0x1000, {
			0x10, 0xCE, 0x70, 0x00, // LDS #$7000 (arms NMI)
			0xCE, 0x60, 0x00,       // LDU #$6000
			0x86, 0x00, 0x1F, 0x8B, // LDA #0; TFR A,DP
			0x1C, 0xAF,             // ANDCC #$AF
			// loop at 0x100D
			0x8E, 0x40, 0x00,       // LDX #$4000
			0x10, 0x8E, 0x50, 0x00, // LDY #$5000
			0x86, 0x12,             // LDA #$12
			0x97, 0x30,             // STA <$30
			0xBB, 0x20, 0x31,       // ADDA $2031
			0xA7, 0x80,             // STA ,X+
			0xE6, 0xA1,             // LDB ,Y++
			0xE7, 0xD4,             // STB [,U]
			0xEC, 0x05,             // LDD 5,X
			0xE3, 0x3E,             // ADDD -2,Y
			0xED, 0xC9, 0x01, 0x00, // STD $100,U
			0xA6, 0x86,             // LDA A,X
			0xE6, 0x8C, 0x10,       // LDB $10,PCR
			0x10, 0xAE, 0x9F, 0x20, 0x30, // LDY [$2030]
			0xAE, 0x8B,             // LDX D,X
			0x1E, 0x12,             // EXG X,Y
			0x3D,                   // MUL
			0x19,                   // DAA
			0x0C, 0x31,             // INC <$31
			0x76, 0x20, 0x32,       // ROR $2032
			0x6A, 0xE2,             // DEC ,-S
			0x32, 0x61,             // LEAS 1,S
			0xBD, 0x11, 0x00,       // JSR $1100
			0x8D, 0x02,             // BSR +2
			0x20, 0x03,             // BRA +3
			0x39,                   // RTS (the BSR target is here)
			0x12, 0x12,             // padding
			0x17, 0x00, 0x04,       // LBSR +4 (to the RTS below)
			0x16, 0x00, 0x01,       // LBRA +1
			0x39,                   // RTS
			0x3F,                   // SWI
			0x10, 0x3F,             // SWI2
			0x11, 0x3F,             // SWI3
			0x36, 0x7F,             // PSHU CC,A,B,DP,X,Y,S
			0x37, 0x7F,             // PULU the same
			0x1C, 0xAF,             // ANDCC #$AF
			0x3C, 0xEF,             // CWAI #$EF: wait for an interrupt
			0x13,                   // SYNC
			0x10, 0x83, 0x12, 0x34, // CMPD #$1234
			0x10, 0x26, 0xFF, 0x73, // LBNE loop
			0x7E, 0x10, 0x0D,       // JMP loop
	});
	// Point the LBNE back at the loop.
	u16 lbne = 0x1000;
	while (!(m[lbne] == 0x10 && m[lbne + 1] == 0x26 && m[lbne + 2] == 0xFF))
		lbne++;
	const u16 target = 0x100D;
	const u16 offset = u16(target - (lbne + 4));
	m[lbne + 2] = u8(offset >> 8);
	m[lbne + 3] = u8(offset);
	m[0xFFFE] = 0x10;
	m[0xFFFF] = 0x00;
	return m;
}

TEST(m6809_slices, a_program_through_every_mode_and_entry_runs_the_same_in_any_slices)
{
	const memory_image m = structured_program();
	expect_slice_invariant(m, 20000, pulses(20000));
}

// Random memory reaches every opcode, postbyte and undefined byte; free-run opcodes are left out
// except in the last images, where the walk through memory after them is compared too.
TEST(m6809_slices, random_memory_runs_the_same_in_any_slices)
{
	for (u32 seed = 1; seed <= 24; seed++)
	{
		SCOPED_TRACE(seed);
		std::mt19937 rng(seed);
		memory_image m;
		for (auto &b : m)
		{
			b = u8(rng());
			if (seed <= 20 && (b == 0x14 || b == 0x15 || b == 0xCD))
				b = 0x12;
		}
		expect_slice_invariant(m, 6000, pulses(6000));
	}
}

} // namespace
