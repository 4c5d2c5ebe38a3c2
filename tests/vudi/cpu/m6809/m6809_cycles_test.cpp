// Every opcode of the three pages against its data-sheet cycle count, and every indexed
// postbyte against its extra cycles.
#include "support/m6809_bus.h"

#include <gtest/gtest.h>

namespace {

constexpr u16 ORG = 0x1000;

// Operand bytes that keep every form simple: ,X for indexed, offset 0x10 for branches.
std::vector<u8> operands(const m6809_opcode &e)
{
	switch (e.mode)
	{
	case m6809_mode::IMMEDIATE8: return {0x01};
	case m6809_mode::IMMEDIATE16: return {0x01, 0x02};
	case m6809_mode::DIRECT: return {0x20};
	case m6809_mode::EXTENDED: return {0x20, 0x00};
	case m6809_mode::INDEXED: return {0x84};
	case m6809_mode::RELATIVE8: return {0x10};
	case m6809_mode::RELATIVE16: return {0x00, 0x10};
	default: break;
	}
	switch (e.op)
	{
	case m6809_op::EXG:
	case m6809_op::TFR: return {0x12};
	case m6809_op::PSH:
	case m6809_op::PUL:
	case m6809_op::ORCC:
	case m6809_op::ANDCC:
	case m6809_op::ANDCC_SLOW:
	case m6809_op::ST8_IMM: return {0x00};
	case m6809_op::ST16_IMM: return {0x00, 0x00};
	default: return {};
	}
}

struct sweep_result
{
	u64 cycles;
	u16 next_pc;
};

sweep_result run_one(int page, u8 opcode)
{
	m6809_rig rig;
	std::vector<u8> bytes;
	if (page)
		bytes.push_back(page == 1 ? 0x10 : 0x11);
	bytes.push_back(opcode);
	const auto &e = m6809_opcodes(page)[opcode];
	for (u8 b : operands(e))
		bytes.push_back(b);
	bytes.push_back(0x12); // NOP, the next instruction
	rig.bus.load(ORG, bytes);
	rig.bus.set_word(0x3000, 0x2000); // RTS/RTI frame: CC 0x20 (no E) is pulled by RTI first
	rig.bus.mem[0x3000] = 0x00;
	rig.bus.set_word(0x3001, 0x2000);
	rig.boot(ORG);
	rig.cpu.set_regs({ORG, 0x0000, 0x4000, 0x4000, 0x4000, 0x3000, 0x00, 0x00});
	const u64 cycles = rig.step_instruction();
	return {cycles, rig.cpu.m_ppc.w};
}

TEST(m6809_cycles, every_opcode_takes_its_listed_cycles)
{
	for (int page = 0; page < 3; page++)
		for (int op = 0; op < 256; op++)
		{
			const auto &e = m6809_opcodes(page)[op];
			switch (e.op)
			{
			case m6809_op::PAGE1:
			case m6809_op::PAGE2: // prefix chains are tested on their own
			case m6809_op::SYNC:
			case m6809_op::CWAI:  // the waits depend on the inputs
			case m6809_op::FREE_RUN:
				continue;
			default:
				break;
			}
			const sweep_result r = run_one(page, u8(op));
			u64 expected = e.cycles;
			// Conditional long branches spend a cycle more when taken (offset 0x10 shows it).
			if (e.op == m6809_op::LBRANCH && op != 0x20 && r.next_pc != u16(ORG + 4))
				expected++;
			EXPECT_EQ(r.cycles, expected) << "page " << page << " opcode 0x" << std::hex << op << " "
										  << m6809_op_name(e.op);
		}
}

// Extra cycles of an indexed postbyte over the base count.
int indexed_extra(u8 postbyte)
{
	if (!(postbyte & 0x80))
		return 1;
	static const int extra[16] = {2, 3, 2, 3, 0, 1, 1, -1, 1, 4, -1, 4, 1, 5, -1, 2};
	return extra[postbyte & 0x0F] + ((postbyte & 0x10) ? 3 : 0);
}

TEST(m6809_cycles, every_indexed_postbyte_adds_its_extra_cycles)
{
	for (int pb = 0; pb < 256; pb++)
	{
		m6809_rig rig;
		rig.bus.load(ORG, {0xA6, u8(pb), 0x00, 0x00, 0x12});
		rig.boot(ORG);
		rig.cpu.set_regs({ORG, 0, 0x4000, 0x4000, 0x4000, 0x3000, 0, 0});
		EXPECT_EQ(int(rig.step_instruction()), 4 + indexed_extra(u8(pb))) << "postbyte 0x" << std::hex << pb;
	}
}

TEST(m6809_cycles, prefix_chains_cost_one_cycle_per_extra_prefix)
{
	struct row
	{
		const char *name;
		std::vector<u8> bytes;
		u64 cycles;
		u16 next;
	};
	const row rows[] = {
			{"10 10 8E: LDY #", {0x10, 0x10, 0x8E, 0x12, 0x34}, 5, ORG + 5},
			{"11 10 83: CMPU #", {0x11, 0x10, 0x83, 0x12, 0x34}, 6, ORG + 5},
			{"10 11 11 8C: CMPY #", {0x10, 0x11, 0x11, 0x8C, 0x12, 0x34}, 7, ORG + 6},
			{"10 00: undefined byte skipped", {0x10, 0x00}, 2, ORG + 2},
			{"11 10 01: undefined on page 2 after a chain", {0x11, 0x10, 0x01}, 3, ORG + 3},
	};
	for (const row &r : rows)
	{
		m6809_rig rig;
		rig.bus.load(ORG, r.bytes);
		rig.boot(ORG);
		EXPECT_EQ(rig.step_instruction(), r.cycles) << r.name;
		// The next opcode has just been fetched (an undefined byte's successor runs without an
		// instruction start of its own, so PC is the witness).
		EXPECT_EQ(rig.cpu.m_pc.w, r.next + 1) << r.name;
	}
}

} // namespace
