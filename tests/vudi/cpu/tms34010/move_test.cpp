/*
 * Runs single TMS34010 instructions on a fresh tms34010_rig and checks registers, status, memory
 * words, bus traffic and cycle counts for register, field, byte, multiple-register, XY, window and
 * pixel-transfer moves. Each case seeds registers, status and memory, puts the opcode words at
 * CODE, points the program counter there and calls step once. Table cases go through
 * run_tms34010_cases or run_field_moves; the rest drive the rig by hand. Memory addresses count
 * bits, so consecutive 16-bit words sit 0x10 apart and a 32-bit field at 0x1000 spans the words at
 * 0x1000 and 0x1010.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

using cpu_t = tms34010_test_cpu;
using access = tms34010_bus::access;

// Status bits N, C, Z and V, plus FS for the field-size bits. The cases show what ST's low bits
// mean: 0x05 gives 5-bit fields, 0x00 gives 32 bits, adding 0x20 makes field 0 sign-extend, and FS
// gives field 0 a 16-bit width.
constexpr u32 N = 0x80000000, C = 0x40000000, Z = 0x20000000, V = 0x10000000, FS = 0x10;
constexpr u32 CODE = tms34010_rig::CODE;

// A register MOVE sets N and Z from the value, clears V and keeps C. MOVI IW sign-extends its
// 16-bit immediate, so 0x8000 becomes 0xffff8000. MOVK with 0 loads 32 and leaves ST exactly as it
// was, even with Z and N set.
TEST(tms34010_moves, register_moves)
{
	run_tms34010_cases({
		{"MOVE A1,A2 sets N and clears V", {0x4c22}, {{1, 0x80000000}}, V | C | FS, {{2, 0x80000000}}, N | C | FS, 1},
		{"MOVE zero", {0x4c22}, {{1, 0}, {2, 5}}, N | FS, {{2, 0}}, Z | FS, 1},
		{"MOVI IW sign-extends", {0x09c0, 0x8000}, {}, FS, {{0, 0xffff8000}}, N | FS, 2},
		{"MOVI IL", {0x09f0, 0x5678, 0x1234}, {}, FS, {{tms34010_reg_b(0), 0x12345678}}, FS, 3},
		{"MOVK 0 loads 32 and leaves ST", {0x1800}, {}, Z | N | FS, {{0, 32}}, Z | N | FS, 1},
	});
}

// One single-step case. Register entries index m_regs directly. Memory entries pair a bit address
// with the 16-bit word there. cycles is the value step must return.
struct field_move_case
{
	const char *name;
	std::vector<u16> code;
	std::vector<std::pair<int, u32>> regs_in;
	u32 st_in;
	std::vector<std::pair<offs_t, u16>> mem_in;
	std::vector<std::pair<int, u32>> regs_out;
	u32 st_out;
	std::vector<std::pair<offs_t, u16>> mem_out;
	int cycles;
};

// Memory is seeded before the code is loaded, then PC and ST are set. Only the registers and words
// named in the outputs are checked, so anything left unlisted may change freely. ST is always
// compared in full.
void run_field_moves(const std::vector<field_move_case> &cases)
{
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		for (const auto &[reg, value] : c.regs_in)
			rig.cpu.m_regs[reg] = value;
		for (const auto &[a, w] : c.mem_in)
			rig.bus.poke(a, w);
		rig.bus.load(CODE, c.code);
		rig.cpu.m_pc = CODE;
		rig.cpu.m_st = c.st_in;
		EXPECT_EQ(rig.cpu.step(), c.cycles);
		for (const auto &[reg, value] : c.regs_out)
			EXPECT_EQ(rig.cpu.m_regs[reg], value) << "register entry " << reg;
		EXPECT_EQ(rig.cpu.m_st, c.st_out);
		for (const auto &[a, w] : c.mem_out)
			EXPECT_EQ(rig.bus.peek(a), w) << std::hex << "word at " << a;
	}
}

// Worked example from the first case: with ST 0 the field is 32 bits. A0+ reads 0x5678 at 0x1000
// and 0x9234 at 0x1010, giving 0x92345678 with N set, and A0 advances by 32 bits to 0x1020. With
// ST 0x05 only the low 5 bits of 0x0010 are taken and A0 moves to 0x1005. With 0x25 that bit 4 is
// sign-extended to 0xfffffff0.
TEST(tms34010_moves, field_moves)
{
	// Aliasing cases fix the order of steps. With *A1+,A1 the loaded value wins over the
	// increment. With *A1+,*A1+ the write lands one field past the read, and A1 ends two fields
	// on. With A1,-*A1 the register is decremented before it is stored, so 0x1010 is written at
	// 0x1010. For Rs,*Rd at bit 4, 0x1234 is split so that 0x1000 keeps its low nibble (0x234f)
	// and 0x1010 gets the top nibble (0xfff1).
	run_field_moves({
		{"MOVE *A0+,A1,0 32 bits", {0x9401}, {{0, 0x1000}}, 0x00, {{0x1000, 0x5678}, {0x1010, 0x9234}}, {{0, 0x1020}, {1, 0x92345678}}, N, {}, 3},
		{"MOVE *A0+,A1,0 5 bits", {0x9401}, {{0, 0x1000}}, 0x05, {{0x1000, 0x0010}}, {{0, 0x1005}, {1, 0x10}}, 0x05, {}, 3},
		{"MOVE *A0+,A1,0 5 bits sign-extended", {0x9401}, {{0, 0x1000}}, 0x25, {{0x1000, 0x0010}}, {{0, 0x1005}, {1, 0xfffffff0}}, N | 0x25, {}, 3},
		{"MOVE A2,-*A3,1 32 bits", {0xa243}, {{2, 0xcafef00d}, {3, 0x1040}}, FS, {}, {{3, 0x1020}}, FS, {{0x1020, 0xf00d}, {0x1030, 0xcafe}}, 2},
		{"MOVE *A1+,A1 keeps the value read", {0x9421}, {{1, 0x1000}}, FS, {{0x1000, 0x0777}}, {{1, 0x0777}}, FS, {}, 3},
		{"MOVE *A1+,*A1+ writes one field on", {0x9821}, {{1, 0x1000}}, FS, {{0x1000, 0xabcd}}, {{1, 0x1020}}, FS, {{0x1010, 0xabcd}}, 4},
		{"MOVE A1,-*A1 stores the decremented address", {0xa021}, {{1, 0x1020}}, FS, {}, {{1, 0x1010}}, FS, {{0x1010, 0x1010}}, 2},
		{"MOVE Rs,*Rd", {0x8022}, {{1, 0x1234}, {2, 0x1004}}, FS, {{0x1000, 0xffff}, {0x1010, 0xffff}}, {{2, 0x1004}}, FS, {{0x1000, 0x234f}, {0x1010, 0xfff1}}, 1},
		{"MOVE *Rs,Rd clears V", {0x8422}, {{1, 0x1000}}, V | FS, {{0x1000, 0}}, {{2, 0}}, Z | FS, {}, 3},
		{"MOVE *Rs,*Rd", {0x8822}, {{1, 0x1000}, {2, 0x2000}}, FS, {{0x1000, 0x4321}}, {}, FS, {{0x2000, 0x4321}}, 3},
		{"MOVE Rs,*Rd+", {0x9022}, {{1, 0x55}, {2, 0x2000}}, 0x08, {}, {{2, 0x2008}}, 0x08, {{0x2000, 0x55}}, 1},
		{"MOVE -*Rs,Rd", {0xa422}, {{1, 0x1010}}, FS, {{0x1000, 0x8001}}, {{1, 0x1000}, {2, 0x8001}}, FS, {}, 4},
		{"MOVE -*Rs,-*Rd", {0xa822}, {{1, 0x1010}, {2, 0x2010}}, FS, {{0x1000, 0x1111}}, {{1, 0x1000}, {2, 0x2000}}, FS, {{0x2000, 0x1111}}, 4},
		{"MOVE Rs,*Rd(Disp)", {0xb022, 0xfff0}, {{1, 0x9999}, {2, 0x2010}}, FS, {}, {{2, 0x2010}}, FS, {{0x2000, 0x9999}}, 3},
		{"MOVE *Rs(Disp),Rd", {0xb422, 0x0010}, {{1, 0x1000}}, FS, {{0x1010, 0x0042}}, {{1, 0x1000}, {2, 0x42}}, FS, {}, 5},
		{"MOVE *Rs(Disp),*Rd(Disp)", {0xb822, 0x0010, 0x0020}, {{1, 0x1000}, {2, 0x2000}}, FS, {{0x1010, 0x0042}}, {}, FS, {{0x2020, 0x42}}, 5},
		{"MOVE *Rs(Disp),*Rd+", {0xd022, 0x0010}, {{1, 0x1000}, {2, 0x2000}}, FS, {{0x1010, 0x0042}}, {{2, 0x2010}}, FS, {{0x2000, 0x42}}, 5},
		{"MOVE @SAddr,*Rd+", {0xd402, 0x1010, 0x0000}, {{2, 0x2000}}, FS, {{0x1010, 0x0043}}, {{2, 0x2010}}, FS, {{0x2000, 0x43}}, 5},
		{"MOVE Rs,@DAddr", {0x0582, 0x2000, 0x0000}, {{2, 0x7777}}, FS, {}, {}, FS, {{0x2000, 0x7777}}, 3},
		{"MOVE @SAddr,Rd", {0x05a2, 0x1000, 0x0000}, {}, V | FS, {{0x1000, 0x7777}}, {{2, 0x7777}}, FS, {}, 5},
		{"MOVE @SAddr,@DAddr,1", {0x07c0, 0x1000, 0x0000, 0x2000, 0x0000}, {}, FS, {{0x1000, 0x1}, {0x1010, 0x2}}, {}, FS, {{0x2000, 0x1}, {0x2010, 0x2}}, 7},
	});
}

// An absolute-to-absolute move fetches the opcode and both source address words, reads the source,
// and only then fetches both destination address words before the write. Each log entry holds the
// bit address, the mask, the data and a write flag.
TEST(tms34010_moves, absolute_move_fetches_and_accesses_in_order)
{
	tms34010_rig rig;
	rig.bus.poke(0x1000, 0x00aa);
	rig.program({0x05c0, 0x1000, 0x0000, 0x2000, 0x0000}); // MOVE @1000h,@2000h,0
	rig.cpu.step();
	const std::vector<access> expected = {
		{CODE, 0xffff, 0x05c0, false},      {CODE + 16, 0xffff, 0x1000, false}, {CODE + 32, 0xffff, 0x0000, false},
		{0x1000, 0xffff, 0x00aa, false},    {CODE + 48, 0xffff, 0x2000, false}, {CODE + 64, 0xffff, 0x0000, false},
		{0x2000, 0xffff, 0x00aa, true},
	};
	EXPECT_EQ(rig.bus.log, expected);
}

// Bytes are 8-bit fields at any bit address. At 0x100c the byte takes bits 12-15 of the word at
// 0x1000 (0) and bits 0-3 of the word at 0x1010 (8), which gives 0x80. The load sign-extends this
// to 0xffffff80, sets N and clears V. Stored at bit 9, 0xff becomes 0xfe00 in the first word and
// 0x0001 in the second.
TEST(tms34010_moves, byte_moves)
{
	// Byte loads into a register sign-extend: 0x00ff read through @SAddr becomes 0xffffffff with N
	// set. A memory-to-memory byte copy moves the 8 bits unchanged, so 0x80 at bit 0 lands as
	// 0x0800 at bit 4.
	run_field_moves({
		{"MOVB *A0,A1 spanning two words", {0x8e01}, {{0, 0x100c}}, V | FS, {{0x1000, 0x0000}, {0x1010, 0x0008}}, {{1, 0xffffff80}}, N | FS, {}, 3},
		{"MOVB A1,*A0 at bit 8", {0x8c20}, {{0, 0x1008}, {1, 0x1ab}}, FS, {{0x1000, 0x5555}, {0x1010, 0x5555}}, {}, FS, {{0x1000, 0xab55}, {0x1010, 0x5555}}, 1},
		{"MOVB A1,*A0 at bit 9", {0x8c20}, {{0, 0x1009}, {1, 0xff}}, FS, {{0x1000, 0x0000}, {0x1010, 0x0000}}, {}, FS, {{0x1000, 0xfe00}, {0x1010, 0x0001}}, 1},
		{"MOVB *Rs,*Rd copies unextended", {0x9c22}, {{1, 0x1000}, {2, 0x2004}}, FS, {{0x1000, 0x0080}}, {}, FS, {{0x2000, 0x0800}}, 3},
		{"MOVB Rs,*Rd(Disp)", {0xac22, 0x0008}, {{1, 0x12}, {2, 0x2000}}, FS, {}, {}, FS, {{0x2000, 0x1200}}, 3},
		{"MOVB *Rs(Disp),Rd", {0xae22, 0x0008}, {{1, 0x1000}}, FS, {{0x1000, 0x7f00}}, {{2, 0x7f}}, FS, {}, 5},
		{"MOVB *Rs(Disp),*Rd(Disp)", {0xbc22, 0x0008, 0x0010}, {{1, 0x1000}, {2, 0x2000}}, FS, {{0x1000, 0x3300}}, {}, FS, {{0x2010, 0x0033}}, 5},
		{"MOVB Rs,@DAddr", {0x05e2, 0x2000, 0x0000}, {{2, 0x44}}, FS, {}, {}, FS, {{0x2000, 0x44}}, 1},
		{"MOVB @SAddr,Rd", {0x07e2, 0x1000, 0x0000}, {}, FS, {{0x1000, 0x00ff}}, {{2, 0xffffffff}}, N | FS, {}, 5},
		{"MOVB @SAddr,@DAddr", {0x0340, 0x1008, 0x0000, 0x2000, 0x0000}, {}, FS, {{0x1000, 0x9900}}, {}, FS, {{0x2000, 0x0099}}, 6},
	});
}

// A byte inside one word (bit 8) must cost two data accesses past the opcode fetch. A byte
// straddling two words (bit 9) must cost four.
TEST(tms34010_moves, byte_access_widths)
{
	for (const auto &[address, words] : {std::pair<offs_t, size_t>{0x1008, 2}, std::pair<offs_t, size_t>{0x1009, 4}})
	{
		tms34010_rig rig;
		rig.cpu.A(0) = address;
		rig.program({0x8c20}); // MOVB A1,*A0
		rig.cpu.step();
		EXPECT_EQ(rig.data_accesses(CODE + 16).size(), words) << std::hex << address;
	}
}

// MMTM predecrements SP by 32 for each register in list order, so A0 sits at sp-32 and A1 at
// sp-64. MMFM pops them back and restores SP. The returned cycles grow by 8 for the two 32-bit
// transfers.
TEST(tms34010_moves, mmtm_and_mmfm_orders)
{
	tms34010_rig rig;
	const u32 sp = rig.cpu.SP();
	rig.cpu.A(0) = 0xaaaa0000;
	rig.cpu.A(1) = 0xbbbb1111;
	rig.program({0x098f, 0xc000}); // MMTM SP,A0,A1
	EXPECT_EQ(rig.cpu.step(), 2 + 8);
	EXPECT_EQ(rig.bus.peek32(sp - 32), 0xaaaa0000u);
	EXPECT_EQ(rig.bus.peek32(sp - 64), 0xbbbb1111u);
	EXPECT_EQ(rig.cpu.SP(), sp - 64);

	rig.cpu.A(0) = rig.cpu.A(1) = 0;
	rig.program({0x09af, 0x0003}); // MMFM SP,A0,A1
	EXPECT_EQ(rig.cpu.step(), 3 + 8);
	EXPECT_EQ(rig.cpu.A(0), 0xaaaa0000u);
	EXPECT_EQ(rig.cpu.A(1), 0xbbbb1111u);
	EXPECT_EQ(rig.cpu.SP(), sp);
}

// When the pointer is in its own MMTM list, the value stored for it is the already-decremented
// pointer (0x2000-64). MMFM into its own pointer loads 0x5000 and then still adds 32, ending at
// 0x5020.
TEST(tms34010_moves, mmtm_with_the_pointer_in_its_list)
{
	tms34010_rig rig;
	rig.cpu.A(2) = 0x2000;
	rig.cpu.A(1) = 0x11;
	rig.program({0x0982, 0x6000}); // MMTM A2,A1,A2
	rig.cpu.step();
	EXPECT_EQ(rig.bus.peek32(0x2000 - 32), 0x11u);
	EXPECT_EQ(rig.bus.peek32(0x2000 - 64), 0x2000u - 64);
	EXPECT_EQ(rig.cpu.A(2), 0x2000u - 64);

	rig.bus.poke32(0x3000, 0x5000);
	rig.cpu.A(2) = 0x3000;
	rig.program({0x09a2, 0x0004}); // MMFM A2,A2: loads, then raises the loaded value
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.A(2), 0x5020u);
}

// X is the low 16 bits and Y the high 16, and each half is added or subtracted on its own. In the
// first case 0x0001+0xffff wraps X to 0 with no carry into Y, and Y wraps the same way, giving 0
// with N and Z. CMPXY sets flags without changing the destination. MOVX and MOVY copy only one
// half.
TEST(tms34010_moves, xy_arithmetic)
{
	run_tms34010_cases({
		{"ADDXY no carry into y", {0xe022}, {{1, 0x00010001}, {2, 0xffffffff}}, FS, {{2, 0}}, N | Z | FS, 1},
		{"ADDXY signs", {0xe022}, {{1, 0x80008000}, {2, 0x00010001}}, FS, {{2, 0x80018001}}, C | V | FS, 1},
		{"SUBXY compares signed", {0xe222}, {{1, 0x8ad00005}, {2, 0x75300005}}, FS, {{2, 0xea600000}}, N | FS, 1},
		{"SUBXY smaller", {0xe222}, {{1, 0x00050007}, {2, 0x00030002}}, FS, {{2, 0xfffefffb}}, C | V | FS, 1},
		{"CMPXY takes the wrapped sign", {0xe422}, {{1, 0x8ad00005}, {2, 0x75300005}}, FS, {{2, 0x75300005}}, N | C | FS, 1},
		{"CMPXY equal", {0xe422}, {{1, 0x00030004}, {2, 0x00030004}}, FS, {}, N | Z | FS, 1},
		{"MOVX", {0xec22}, {{1, 0x11112222}, {2, 0x33334444}}, FS, {{2, 0x33332222}}, FS, 1},
		{"MOVY", {0xee22}, {{1, 0x11112222}, {2, 0x33334444}}, FS, {{2, 0x11114444}}, FS, 1},
	});
}

// The window runs from (10,20) to (100,200) and its edges count as inside, so (10,200) gives 0.
// The outcodes seen are 0x20 for x below the window, 0x40 for x above it, 0x80 for y below it and
// 0x100 for y above it, ORed together, so (9,19) gives 0xa0. V is set exactly when the code is
// non-zero, and N is kept.
TEST(tms34010_moves, cpw_outcodes)
{
	const u32 wstart = cpu_t::COMBINE_XY(10, 20), wend = cpu_t::COMBINE_XY(100, 200);
	struct
	{
		int x, y;
		u32 code;
	} cases[] = {{50, 50, 0}, {9, 19, 0xa0}, {101, 201, 0x140}, {10, 200, 0}, {-5, 50, 0x20}, {50, 300, 0x100}};
	for (const auto &c : cases)
	{
		tms34010_rig rig;
		rig.cpu.B(5) = wstart;
		rig.cpu.B(6) = wend;
		rig.cpu.A(1) = cpu_t::COMBINE_XY(c.x, c.y);
		rig.cpu.m_st = FS | N;
		rig.program({0xe622}); // CPW A1,A2
		EXPECT_EQ(rig.cpu.step(), 1);
		EXPECT_EQ(rig.cpu.A(2), c.code);
		EXPECT_EQ(rig.cpu.m_st, FS | N | (c.code ? V : 0));
	}
}

// The linear address is B4 plus y times the row pitch plus x times the pixel size. For (3,-1) that
// is 0x100000 - 4096 + 3*8.
TEST(tms34010_moves, cvxyl)
{
	tms34010_rig rig;
	rig.io_w(cpu_t::REG_CONVDP, 0x0013); // 4096 bits a row
	rig.io_w(cpu_t::REG_PSIZE, 8);
	rig.cpu.B(4) = 0x100000;
	rig.cpu.A(1) = cpu_t::COMBINE_XY(3, -1);
	rig.program({0xe822}); // CVXYL A1,A2
	EXPECT_EQ(rig.cpu.step(), 3);
	EXPECT_EQ(rig.cpu.A(2), 0x100000u - 4096 + 24);
}

struct window_case
{
	int mode;
	bool inside;
	bool written;
	u32 v;
};

// Window mode sits in CONTROL from bit 6. As the table shows, mode 0 always writes and leaves V
// set. Mode 1 never writes, clears V inside and keeps it outside. Modes 2 and 3 write only inside
// the window from (2,2) to (5,5), clearing V inside and setting it outside.
TEST(tms34010_moves, window_test_matrix)
{
	const window_case cases[] = {
		{0, true, true, V}, {0, false, true, V}, {1, true, false, 0}, {1, false, false, V},
		{2, true, true, 0}, {2, false, false, V}, {3, true, true, 0}, {3, false, false, V},
	};
	// PIXT A1,*A2.XY; PIXT *A1.XY,*A2.XY; DRAV A1,A2
	for (u16 op : {u16(0xf022), u16(0xf422), u16(0xf622)})
		for (const auto &c : cases)
		{
			SCOPED_TRACE(testing::Message() << std::hex << op << " mode " << c.mode << (c.inside ? " inside" : " outside"));
			tms34010_rig rig;
			rig.io_w(cpu_t::REG_PSIZE, 16);
			rig.io_w(cpu_t::REG_CONVDP, 0x0017); // 256 bits a row
			rig.io_w(cpu_t::REG_CONVSP, 0x0017);
			rig.io_w(cpu_t::REG_CONTROL, u16(c.mode << 6));
			rig.cpu.B(4) = 0x4000;
			rig.cpu.B(5) = cpu_t::COMBINE_XY(2, 2);
			rig.cpu.B(6) = cpu_t::COMBINE_XY(5, 5);
			rig.cpu.B(9) = 0x9999;
			const u32 point = c.inside ? cpu_t::COMBINE_XY(3, 4) : cpu_t::COMBINE_XY(6, 4);
			rig.cpu.A(2) = point;
			if (op == 0xf422)
			{
				rig.cpu.A(1) = cpu_t::COMBINE_XY(0, 0);
				rig.bus.poke(0x4000, 0x9999);
			}
			else if (op == 0xf622)
				rig.cpu.A(1) = cpu_t::COMBINE_XY(1, -1);
			else
				rig.cpu.A(1) = 0x9999;
			rig.cpu.m_st = FS | V;
			rig.program({op});
			const int cycles = rig.cpu.step();
			EXPECT_EQ(cycles, op == 0xf022 ? 4 : op == 0xf422 ? 7 : 4);
			// The destination pixel address is B4 + y*256 + x*16 for the 256-bit rows and 16-bit
			// pixels set above. For example (3,4) gives 0x4000 + 1024 + 48.
			const offs_t target = 0x4000 + 4 * 256 + (c.inside ? 3 : 6) * 16;
			EXPECT_EQ(rig.bus.peek(target), c.written ? 0x9999 : 0);
			EXPECT_EQ(rig.cpu.m_st, FS | c.v);
			if (op == 0xf622)
			{
				EXPECT_EQ(rig.cpu.A(2), cpu_t::COMBINE_XY(cpu_t::GET_X(point) + 1, cpu_t::GET_Y(point) - 1));
			}
			// A window-blocked PIXT between XY addresses must not even read its source.
			if (op == 0xf422 && !c.written)
			{
				EXPECT_EQ(rig.data_accesses(CODE + 16).size(), 0u);
			}
		}
}

// With 8-bit pixels, 0x1008 reads the high byte of 0x4200, which is 0x42. PIXT into a register
// sets V for a non-zero pixel and clears it for zero, leaving N, C and Z alone. The XY form
// reaches the same pixel as B4 0x1000 + 1*8 for (1,0).
TEST(tms34010_moves, pixel_transfers)
{
	tms34010_rig rig;
	rig.io_w(cpu_t::REG_PSIZE, 8);
	rig.bus.poke(0x1000, 0x4200);
	rig.cpu.A(0) = 0x1008;
	rig.cpu.m_st = FS | N | C | Z;
	rig.program({0xfa01}); // PIXT *A0,A1
	EXPECT_EQ(rig.cpu.step(), 4);
	EXPECT_EQ(rig.cpu.A(1), 0x42u);
	EXPECT_EQ(rig.cpu.m_st, FS | N | C | Z | V);
	rig.cpu.A(0) = 0x1000;
	rig.program({0xfa01});
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.A(1), 0u);
	EXPECT_EQ(rig.cpu.m_st, FS | N | C | Z);

	rig.cpu.A(0) = 0x1008;
	rig.cpu.A(2) = 0x2000;
	rig.program({0xfc02}); // PIXT *A0,*A2
	EXPECT_EQ(rig.cpu.step(), 4);
	EXPECT_EQ(rig.bus.peek(0x2000), 0x0042);

	rig.io_w(cpu_t::REG_CONVSP, 0x0017);
	rig.cpu.B(4) = 0x1000;
	rig.cpu.A(0) = cpu_t::COMBINE_XY(1, 0);
	rig.program({0xf201}); // PIXT *A0.XY,A1
	EXPECT_EQ(rig.cpu.step(), 6);
	EXPECT_EQ(rig.cpu.A(1), 0x42u);
}

} // namespace
