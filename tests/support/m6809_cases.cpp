/*
 * Runs each table case on a fresh rig. It loads the bytes and memory, boots at the origin, and
 * edits the base registers. It then steps one instruction and compares registers, cycles, bus
 * addresses and written bytes.
 */
#include "support/m6809_cases.h"

#include <gtest/gtest.h>

m6809_regs m6809_case_regs()
{
	return {M6809_CASE_ORG, 0x0000, 0x4000, 0x5000, 0x6000, 0x7000, 0x20, 0x00};
}

void m6809_run_cases(const std::vector<m6809_case> &cases)
{
	for (const m6809_case &r : cases)
	{
		SCOPED_TRACE(r.name);
		m6809_rig rig;
		rig.bus.load(M6809_CASE_ORG, r.bytes);
		for (auto [a, v] : r.memory)
			rig.bus.mem[a] = v;
		rig.boot(M6809_CASE_ORG);
		m6809_regs before = m6809_case_regs();
		r.before(before);
		// Set after boot, because boot's reset would otherwise replace them.
		rig.cpu.set_regs(before);
		const u64 cycles = rig.step_instruction();
		m6809_regs expected = before;
		expected.pc = r.next_pc;
		r.after(expected);
		EXPECT_EQ(rig.after(), expected);
		EXPECT_EQ(cycles, r.cycles);
		std::vector<u16> bus;
		for (const auto &a : rig.instruction_trace())
			bus.push_back(a.address);
		EXPECT_EQ(bus, r.bus);
		for (auto [a, v] : r.written)
			EXPECT_EQ(rig.bus.mem[a], v) << "at " << std::hex << a;
	}
}
