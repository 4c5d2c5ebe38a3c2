/*
 * Checks jumps, condition codes, decrement-and-jump, register jumps, calls, traps and status
 * instructions. Each check loads code at CODE with program or bus.load, sets registers and status,
 * and takes one step. It then compares the PC, the stack memory, the status and the cycle count
 * that step returns.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

// IE is the status bit that DINT clears.
constexpr u32 N = 0x80000000, C = 0x40000000, Z = 0x20000000, V = 0x10000000, FS = 0x10, IE = 0x00200000;
// Addresses count bits, so the word after an instruction at CODE is at CODE + 16.
constexpr u32 CODE = tms34010_rig::CODE;

struct jump_case
{
	const char *name;
	std::vector<u16> code;
	u32 st;
	u32 pc;
	int cycles;
};

// A short displacement is the signed low byte in words from CODE + 16: 0x81 is −127. A zero low
// byte reads the next word instead, counted from CODE + 32, so 0xfffe returns to CODE. Absolute
// targets lose their low four bits. Branches not taken still skip their extra words.
TEST(tms34010_control, jump_forms_and_costs)
{
	const jump_case cases[] = {
		{"JRUC -1 loops on itself", {0xc0ff}, FS, CODE, 2},
		{"JRUC +1", {0xc001}, FS, CODE + 32, 2},
		{"JRUC back 127 words", {0xc081}, FS, CODE + 16 - 127 * 16, 2},
		{"JRUC forward 127 words", {0xc07f}, FS, CODE + 16 + 127 * 16, 2},
		{"JRUC 16-bit", {0xc000, 0x0005}, FS, CODE + 32 + 5 * 16, 3},
		{"JRUC 16-bit backwards", {0xc000, 0xfffe}, FS, CODE, 3},
		{"JAUC", {0xc080, 0x0000, 0x0003}, FS, 0x30000, 3},
		{"JAUC misaligned target", {0xc080, 0x0008, 0x0003}, FS, 0x30000, 3},
		{"JRNC short not taken", {0xc905}, C, CODE + 16, 1},
		{"JRNC 16-bit not taken skips the word", {0xc900, 0x0005}, C, CODE + 32, 2},
		{"JANC not taken skips the address", {0xc980, 0x0000, 0x0003}, C, CODE + 48, 4},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		rig.bus.load(CODE, c.code);
		rig.cpu.m_st = c.st;
		EXPECT_EQ(rig.cpu.step(), c.cycles);
		EXPECT_EQ(rig.cpu.m_pc, c.pc);
		EXPECT_EQ(rig.cpu.m_st, c.st);
	}
}

// Condition codes sit in bits 8-11. A taken jump lands 2 words past CODE + 16, at CODE + 48. Each
// row gives one status that must take the jump and one that must not, and code 0 has no failing
// status. For example code 4 is taken with N or V alone but not with both, so it tests N ≠ V.
TEST(tms34010_control, conditions)
{
	struct
	{
		int cc;
		u32 taken_st, not_taken_st;
	} cases[] = {
		{0, 0, 0},      {1, 0, Z},          {1, C | V, N},  {2, C, 0},      {2, Z, N},         {3, 0, C},
		{3, N | V, Z},  {4, N, N | V},      {4, V, 0},      {5, N | V, N},  {5, 0, V},         {6, Z, 0},
		{6, N, N | V},  {7, N | V, Z},      {7, 0, N},      {8, C, 0},      {9, 0, C},         {10, Z, 0},
		{11, 0, Z},     {12, V, 0},         {13, 0, V},     {14, N, 0},     {15, 0, N},
	};
	for (const auto &c : cases)
	{
		for (bool taken : {true, false})
		{
			if (c.cc == 0 && !taken)
				continue;
			tms34010_rig rig;
			rig.bus.load(CODE, {u16(0xc002 | (c.cc << 8))});
			rig.cpu.m_st = taken ? c.taken_st : c.not_taken_st;
			rig.cpu.step();
			EXPECT_EQ(rig.cpu.m_pc, taken ? CODE + 48 : CODE + 16) << "condition " << c.cc << (taken ? " taken" : " not taken");
		}
	}
}

// DSJ decrements first and jumps unless the result is 0, so 0 wraps to 0xffffffff and jumps. DSJEQ
// and DSJNE decrement only when Z matches. DSJS costs 2 taken and 3 falling through. Its 5-bit
// field counts words from CODE + 16, and bit 10 (0x3c40 against 0x3840) sends it backwards.
TEST(tms34010_control, decrement_and_jump)
{
	run_tms34010_cases({
		{"DSJ falls through at 0", {0x0d80, 0x0004}, {{0, 1}}, FS, {{0, 0}}, FS, 2},
		{"DSJ jumps from 0", {0x0d80, 0x0004}, {{0, 0}}, FS, {{0, 0xffffffff}}, FS, 3},
		{"DSJEQ without Z leaves Rd", {0x0da0, 0x0004}, {{0, 5}}, FS, {{0, 5}}, FS, 2},
		{"DSJEQ with Z", {0x0da0, 0x0004}, {{0, 5}}, Z | FS, {{0, 4}}, Z | FS, 3},
		{"DSJNE with Z leaves Rd", {0x0dc0, 0x0004}, {{0, 5}}, Z | FS, {{0, 5}}, Z | FS, 2},
		{"DSJNE without Z", {0x0dc0, 0x0004}, {{0, 5}}, FS, {{0, 4}}, FS, 3},
		{"DSJS falls through", {0x3c40}, {{0, 1}}, FS, {{0, 0}}, FS, 3},
		{"DSJS jumps", {0x3c40}, {{0, 2}}, FS, {{0, 1}}, FS, 2},
	});
	struct
	{
		std::vector<u16> code;
		u32 a0, pc;
	} targets[] = {
		{{0x0d80, 0x0004}, 2, CODE + 32 + 64},
		{{0x0d80, 0x0004}, 1, CODE + 32},
		{{0x3c40}, 2, CODE + 16 - 32},
		{{0x3840}, 2, CODE + 16 + 32},
		{{0x3840}, 1, CODE + 16},
	};
	for (const auto &t : targets)
	{
		tms34010_rig rig;
		rig.bus.load(CODE, t.code);
		rig.cpu.A(0) = t.a0;
		rig.cpu.step();
		EXPECT_EQ(rig.cpu.m_pc, t.pc);
	}
}

// program reloads at CODE and restarts there, so EXGPC hands A0 the next address, CODE + 16. JUMP
// and EXGPC clear the low four bits of the target.
TEST(tms34010_control, register_jumps)
{
	tms34010_rig rig;
	rig.cpu.A(1) = 0x30008;
	rig.program({0x0161}); // JUMP A1
	EXPECT_EQ(rig.cpu.step(), 2);
	EXPECT_EQ(rig.cpu.m_pc, 0x30000u);

	rig.cpu.A(0) = 0x2000c;
	rig.program({0x0120}); // EXGPC A0
	EXPECT_EQ(rig.cpu.step(), 2);
	EXPECT_EQ(rig.cpu.m_pc, 0x20000u);
	EXPECT_EQ(rig.cpu.A(0), CODE + 16);

	rig.program({0x0150}); // GETPC B0
	EXPECT_EQ(rig.cpu.step(), 1);
	EXPECT_EQ(rig.cpu.B(0), CODE + 16);
}

// CALL pushes the 32-bit return address. RETS 2 pops it and drops 2 more words, so SP ends at sp −
// 32 + 32 + 32 = sp + 32. CALL SP reads SP after the push. CALLR and CALLA return past their extra
// words.
TEST(tms34010_control, calls_and_returns)
{
	tms34010_rig rig;
	const u32 sp = rig.cpu.SP();
	rig.cpu.A(1) = 0x30000;
	rig.program({0x0921}); // CALL A1
	EXPECT_EQ(rig.cpu.step(), 3);
	EXPECT_EQ(rig.cpu.m_pc, 0x30000u);
	EXPECT_EQ(rig.cpu.SP(), sp - 32);
	EXPECT_EQ(rig.bus.peek32(sp - 32), CODE + 16);

	rig.bus.poke(0x30000, 0x0962); // RETS 2
	EXPECT_EQ(rig.cpu.step(), 7);
	EXPECT_EQ(rig.cpu.m_pc, CODE + 16);
	EXPECT_EQ(rig.cpu.SP(), sp + 32);

	rig.cpu.SP() = sp;
	rig.program({0x092f}); // CALL SP continues at the lowered SP
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.m_pc, sp - 32);

	rig.cpu.SP() = sp;
	rig.program({0x0d3f, 0xfffe}); // CALLR back 2 words from behind the displacement
	EXPECT_EQ(rig.cpu.step(), 3);
	EXPECT_EQ(rig.cpu.m_pc, CODE);
	EXPECT_EQ(rig.bus.peek32(sp - 32), CODE + 32);

	rig.cpu.SP() = sp;
	rig.program({0x0d5f, 0x0008, 0x0004}); // CALLA 40008h: cleared to 40000h
	EXPECT_EQ(rig.cpu.step(), 4);
	EXPECT_EQ(rig.cpu.m_pc, 0x40000u);
	EXPECT_EQ(rig.bus.peek32(sp - 32), CODE + 48);
}

// Vector n sits at 0xffffffe0 − 32n, so TRAP 5 reads 0xffffff40. The trap pushes the PC and then
// the status, and leaves only FS in the status.
TEST(tms34010_control, traps)
{
	tms34010_rig rig;
	const u32 sp = rig.cpu.SP();
	rig.bus.poke32(0xffffff40, 0x00050000); // TRAP 5
	rig.cpu.m_st = 0xc0200000 | 0x3f;
	rig.program({0x0905});
	EXPECT_EQ(rig.cpu.step(), 16);
	EXPECT_EQ(rig.cpu.m_pc, 0x50000u);
	EXPECT_EQ(rig.cpu.m_st, 0x10u);
	EXPECT_EQ(rig.bus.peek32(sp - 32), CODE + 16);
	EXPECT_EQ(rig.bus.peek32(sp - 64), 0xc020003fu);

	// TRAP 0 pushes nothing and continues at the reset vector.
	rig.cpu.SP() = sp;
	rig.cpu.m_st = 0xc000003f;
	rig.program({0x0900});
	EXPECT_EQ(rig.cpu.step(), 16);
	EXPECT_EQ(rig.cpu.m_pc, CODE);
	EXPECT_EQ(rig.cpu.SP(), sp);
	EXPECT_EQ(rig.cpu.m_st, 0x10u);
}

// SETF writes size and extension into a field's six bits, giving 0x25 in field 0 or 0x1ff with
// field 1. EXGF swaps a field with a register's low six bits. DINT clears only IE.
TEST(tms34010_control, status_instructions)
{
	run_tms34010_cases({
		{"GETST", {0x0180}, {}, 0xc0201234, {{0, 0xc0201234}}, 0xc0201234, 1},
		{"PUTST keeps every bit", {0x01a0}, {{0, 0x01fff000}}, FS, {}, 0x01fff000, 3},
		{"DINT", {0x0360}, {}, IE | N | FS, {}, N | FS, 3},
		{"SETF 5,1,0", {0x0565}, {}, 0xfffff000, {}, 0xfffff025, 1},
		{"SETF 7,0,1", {0x0747}, {}, 0x3f, {}, 0x1ff, 2},
		{"EXGF A0,0", {0xd500}, {{0, 0xffffffff}}, FS, {{0, 0x10}}, 0x3f, 1},
		{"EXGF B2,1", {0xd712}, {{tms34010_reg_b(2), 0x05}}, 0xfc0 | FS, {{tms34010_reg_b(2), 0x3f}}, (0x05 << 6) | FS, 1},
		{"SETC", {0x0de0}, {}, FS, {}, C | FS, 1},
		{"CLRC", {0x0320}, {}, C | Z | FS, {}, Z | FS, 1},
		{"NOP", {0x0300}, {}, 0xffffffff, {}, 0xffffffff, 1},
		{"EMU", {0x0100}, {}, FS, {}, FS, 6},
		{"REV B3", {0x0033}, {}, FS, {{tms34010_reg_b(3), 8}}, FS, 1},
	});
}

// Status is overwritten before POPST, so only the pop can restore 0xa0000123.
TEST(tms34010_control, pushst_and_popst)
{
	tms34010_rig rig;
	const u32 sp = rig.cpu.SP();
	rig.cpu.m_st = 0xa0000123;
	rig.program({0x01e0, 0x0300, 0x01c0}); // PUSHST; NOP; POPST
	EXPECT_EQ(rig.cpu.step(), 2);
	EXPECT_EQ(rig.bus.peek32(sp - 32), 0xa0000123u);
	rig.cpu.step();
	rig.cpu.m_st = FS;
	EXPECT_EQ(rig.cpu.step(), 8);
	EXPECT_EQ(rig.cpu.m_st, 0xa0000123u);
	EXPECT_EQ(rig.cpu.SP(), sp);
}

} // namespace
