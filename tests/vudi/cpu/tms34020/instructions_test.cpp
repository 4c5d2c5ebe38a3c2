/*
 * Runs single TMS34020-only instructions, assembled with the tms34010_asm helpers, on fresh rigs.
 * Each test checks registers, the whole status word, PC, memory and the cycle count returned by
 * step or run_slice. Register-only instructions go through reg_case and run_cases. The other tests
 * set pitch registers, memory or interrupts themselves. blmove_rig prepares one block copy, and
 * three tests run it in one slice, across slices and around an interrupt; all must end with the
 * same copied data.
 */
#include "support/tms34010_asm.h"
#include "support/tms34020_rig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace as = tms34010_asm;
using d = tms34020_device;

constexpr u32 N = tms340x0_device::STBIT_N;
constexpr u32 C = tms340x0_device::STBIT_C;
constexpr u32 Z = tms340x0_device::STBIT_Z;
constexpr u32 V = tms340x0_device::STBIT_V;
// All four flags at once. An input status of 0x10 | FLAGS shows which flags an instruction clears.
constexpr u32 FLAGS = N | C | Z | V;

// A register-only instruction: registers in (by entry: 0-14 A, 15 SP, 30 - n for Bn), flags out.
struct reg_case
{
	const char *name;
	as::words code;
	std::vector<std::pair<int, u32>> regs_in;
	u32 st_in;
	std::vector<std::pair<int, u32>> regs_out;
	// Compared with all of m_st, so non-flag bits such as 0x10 must come through unchanged.
	u32 st_out;
	int cycles;
};

constexpr int b(int n) { return 30 - n; }

// psize is written before anything else, so pixel-size-dependent instructions see it. The final PC
// check assumes straight-line code, 16 bits per word, so no case may branch.
void run_cases(const std::vector<reg_case> &cases, u16 psize = 16)
{
	for (const reg_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34020_rig rig;
		rig.io_w(d::REG020_PSIZE, psize);
		for (const auto &[reg, value] : c.regs_in)
			rig.cpu.m_regs[reg] = value;
		rig.program(c.code);
		rig.cpu.m_st = c.st_in;
		EXPECT_EQ(rig.cpu.step(), c.cycles);
		for (const auto &[reg, value] : c.regs_out)
			EXPECT_EQ(rig.cpu.m_regs[reg], value) << "register entry " << reg;
		EXPECT_EQ(rig.cpu.m_st, c.st_out);
		EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16 * c.code.size());
	}
}

TEST(tms34020_instructions, rmo_finds_the_rightmost_one)
{
	// With no bit set the destination becomes 0 (77 is overwritten) and Z is set. Any bit found
	// clears Z, and N, C and V pass through untouched.
	run_cases({
		{"zero", as::rmo(as::A1, as::A2), {{1, 0}, {2, 77}}, 0x10, {{2, 0}}, 0x10 | Z, 1},
		{"bit 31", as::rmo(as::A1, as::A2), {{1, 0x80000000}}, 0x10 | Z, {{2, 31}}, 0x10, 1},
		{"lowest of several", as::rmo(as::A1, as::A2), {{1, 0x00f00c00}}, 0x10 | N | C | V, {{2, 10}}, 0x10 | N | C | V, 1},
		{"bit 0", as::rmo(as::B3, as::B4), {{b(3), 0xffffffff}}, 0x10 | Z, {{b(4), 0}}, 0x10, 1},
		{"same register", as::rmo(as::A5, as::A5), {{5, 0x100}}, 0x10, {{5, 8}}, 0x10, 1},
	});
}

TEST(tms34020_instructions, addxyi_adds_halves_and_sets_xy_flags)
{
	// X and Y add as separate 16-bit halves. 0x00010001 + 0xffffffff gives 0, with no carry from x
	// into y. In these cases a zero x half sets N, a zero y half sets Z, and two negative halves
	// set C and V.
	run_cases({
		{"both halves wrap to zero, no carry between them", as::addxyi(0xffffffff, as::A1), {{1, 0x00010001}}, 0x10 | C | V,
			{{1, 0}}, 0x10 | N | Z, 1},
		{"x wraps alone", as::addxyi(0x00000001, as::A1), {{1, 0x0005ffff}}, 0x10, {{1, 0x00050000}}, 0x10 | N, 1},
		{"signs of the new halves", as::addxyi(0x00010001, as::B2), {{b(2), 0x7fff7fff}}, 0x10, {{b(2), 0x80008000}},
			0x10 | C | V, 1},
		{"negative step", as::addxyi(0xfffefffd, as::A3), {{3, 0x00100020}}, 0x10 | FLAGS, {{3, 0x000e001d}}, 0x10, 1},
	});
}

TEST(tms34020_instructions, cmpk_compares_with_a_constant)
{
	// A K field of 0 stands for 32. For example, 0x80000010 - 32 = 0x7ffffff0, which changes sign
	// and so sets V alone. 0 - 1 sets N and C.
	run_cases({
		{"K field 0 is 32: equal", as::cmpk(32, as::A1), {{1, 32}}, 0x10, {{1, 32}}, 0x10 | Z, 1},
		{"K field 0 is 32: below", as::cmpk(32, as::A1), {{1, 31}}, 0x10, {{1, 31}}, 0x10 | N | C, 1},
		{"K field 0 is 32: signed overflow", as::cmpk(32, as::A1), {{1, 0x80000010}}, 0x10, {{1, 0x80000010}}, 0x10 | V, 1},
		{"K 5 above", as::cmpk(5, as::B6), {{b(6), 6}}, 0x10 | FLAGS, {{b(6), 6}}, 0x10, 1},
		{"K 1 against zero", as::cmpk(1, as::A0), {{0, 0}}, 0x10, {{0, 0}}, 0x10 | N | C, 1},
	});
}

TEST(tms34020_instructions, rpix_replicates_a_pixel_by_pixel_size)
{
	struct rpix_case
	{
		u16 psize;
		u32 out;
		int cycles;
	};
	// The low pixel of 0x12345676 is repeated across 32 bits. At 8 bits the pixel 0x76 gives
	// 0x76767676; at 4 bits, 6 gives 0x66666666; at 2 bits, 10b gives 0xaaaaaaaa; at 1 bit, 0
	// gives 0. At 32 bits the value is unchanged. Fewer cycles are spent as the pixel size grows.
	const rpix_case cases[] = {
		{1, 0x00000000, 8}, {2, 0xaaaaaaaa, 7}, {4, 0x66666666, 6}, {8, 0x76767676, 5}, {16, 0x56765676, 4}, {32, 0x12345676, 2},
	};
	for (const rpix_case &c : cases)
	{
		run_cases({{"A file", as::rpix(as::A7), {{7, 0x12345676}}, 0x10, {{7, c.out}}, 0x10, c.cycles}}, c.psize);
		run_cases({{"B file", as::rpix(as::B7), {{b(7), 0x12345676}}, 0x10, {{b(7), c.out}}, 0x10, c.cycles}}, c.psize);
	}
}

TEST(tms34020_instructions, mwait_does_nothing_and_costs_nothing)
{
	tms34020_rig rig;
	rig.program(as::program({as::mwait(), as::nop()}));
	EXPECT_EQ(rig.cpu.step(), 1); // the MWAIT, then the NOP that spends the slice
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 32);
}

// Window (0, 0) to (99, 99); DADDR and DYDX in, DADDR, DYDX and V and Z out.
TEST(tms34020_instructions, clip_clips_as_the_graphics_window_does)
{
	// Both halves are 0x63 = 99, so the window's last pixel is (99, 99). B5 holds the window start
	// and B6 its end.
	const u32 window_end = 0x00630063;
	// Packs x in the low half and y in the high half; negative coordinates are truncated to 16
	// bits.
	auto xy = [](int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); };
	// A partly clipped rectangle moves its start and shrinks DYDX, and sets V. For example, x -5
	// with width 20 becomes x 0 with width 15. A rectangle wholly outside the window, or empty, is
	// left as it was and sets Z and V.
	run_cases({
		{"inside", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(10, 10)}, {b(7), xy(20, 20)}}, 0x10 | Z | V,
			{{b(2), xy(10, 10)}, {b(7), xy(20, 20)}}, 0x10, 3},
		{"exactly the window", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), 0}, {b(7), xy(100, 100)}}, 0x10,
			{{b(2), 0}, {b(7), xy(100, 100)}}, 0x10, 3},
		{"over the left edge", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(-5, 10)}, {b(7), xy(20, 5)}}, 0x10,
			{{b(2), xy(0, 10)}, {b(7), xy(15, 5)}}, 0x10 | V, 3},
		{"over the right edge", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(90, 10)}, {b(7), xy(20, 5)}}, 0x10,
			{{b(2), xy(90, 10)}, {b(7), xy(10, 5)}}, 0x10 | V, 3},
		{"over top and bottom", as::clip(), {{b(5), xy(0, 10)}, {b(6), window_end}, {b(2), xy(5, 0)}, {b(7), xy(5, 200)}}, 0x10 | Z,
			{{b(2), xy(5, 10)}, {b(7), xy(5, 90)}}, 0x10 | V, 3},
		{"ends on the last column", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(90, 0)}, {b(7), xy(10, 1)}}, 0x10,
			{{b(2), xy(90, 0)}, {b(7), xy(10, 1)}}, 0x10, 3},
		{"right of the window", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(100, 0)}, {b(7), xy(5, 5)}}, 0x10,
			{{b(2), xy(100, 0)}, {b(7), xy(5, 5)}}, 0x10 | Z | V, 3},
		{"left of the window, ending just before it", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(-10, 0)}, {b(7), xy(10, 5)}},
			0x10, {{b(2), xy(-10, 0)}, {b(7), xy(10, 5)}}, 0x10 | Z | V, 3},
		{"below the window", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(0, 100)}, {b(7), xy(5, 5)}}, 0x10,
			{{b(2), xy(0, 100)}, {b(7), xy(5, 5)}}, 0x10 | Z | V, 3},
		{"empty", as::clip(), {{b(5), 0}, {b(6), window_end}, {b(2), xy(10, 10)}, {b(7), xy(0, 5)}}, 0x10,
			{{b(2), xy(10, 10)}, {b(7), xy(0, 5)}}, 0x10 | Z | V, 3},
	});
}

TEST(tms34020_instructions, cvdxyl_converts_with_the_destination_pitch)
{
	auto xy = [](int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); };
	// At 8 bits per pixel the result is OFFSET (B4) + y * pitch (B3) + (x << 3), written to B2.
	// The cost is 2 cycles for a one-bit pitch, 3 for two bits, and 14 for any other pitch, as
	// with 0xe00.
	run_cases(
		{
			{"one-bit pitch", as::cvdxyl(as::B9), {{b(9), xy(3, 2)}, {b(3), 0x800}, {b(4), 0x100000}}, 0x10,
				{{b(2), 0x100000 + 2 * 0x800 + (3 << 3)}}, 0x10, 2},
			{"two-bit pitch, negative coordinates", as::cvdxyl(as::B9), {{b(9), xy(-1, -2)}, {b(3), 0xa00}, {b(4), 0x100000}}, 0x10,
				{{b(2), 0x100000 - 2 * 0xa00 - 8}}, 0x10, 3},
			{"any other pitch", as::cvdxyl(as::B9), {{b(9), xy(1, 1)}, {b(3), 0xe00}, {b(4), 0}}, 0x10, {{b(2), 0xe00 + 8}}, 0x10, 14},
		},
		8);
}

TEST(tms34020_instructions, setcdp_leaves_the_multiplier_a_convdp_write_would)
{
	struct setcdp_case
	{
		const char *name;
		u32 dptch;
		u32 convdp; // multiplier expected, 0 when the pitch cannot be expressed
		int cycles;
		u16 code;   // the CONVDP value that expresses the pitch, when there is one
	};
	// For 0x1400, bits 12 and 10 give the CONVDP code (31 - 12) | (31 - 10) << 8 = 0x1513.
	const setcdp_case cases[] = {
		{"one bit", 0x1000, 0x1000, 4, 31 - 12},
		{"two bits", 0x1400, 0x1400, 6, (31 - 12) | (31 - 10) << 8},
		{"bit 31", 0x80000000, 0x80000000, 4, 0},
		{"pitch 1", 0x1, 0, 3, 0},
		{"no bit", 0, 0, 3, 0},
		{"three bits", 0x1410, 0, 3, 0},
	};
	for (const setcdp_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34020_rig rig;
		rig.io_w(d::REG020_PSIZE, 8);
		rig.cpu.B(3) = c.dptch;
		// Preset to a value no case expects, so the cases that expect 0 prove SETCDP wrote the
		// register.
		rig.cpu.m_convdp = 0x1234;
		rig.program(as::program({as::setcdp(), as::cvxyl(as::A1, as::A2)}));
		rig.cpu.A(1) = 0x00020003;
		EXPECT_EQ(rig.cpu.step(), c.cycles);
		EXPECT_EQ(rig.cpu.m_convdp, c.convdp);
		// The XY instructions see that pitch: y = 2, x = 3 at 8 bits per pixel.
		rig.cpu.step();
		// y = 2 rows of the multiplier plus x = 3 shifted left by 3 for 8-bit pixels, giving 24.
		EXPECT_EQ(rig.cpu.A(2), 2 * c.convdp + 24);
		// Cases with a code must give the same multiplier through a CONVDP write. Cases with code
		// 0 skip this check.
		if (c.code)
		{
			rig.io_w(d::REG020_CONVDP, c.code);
			EXPECT_EQ(rig.cpu.m_convdp, c.convdp);
		}
	}
}

TEST(tms34020_instructions, mmtm_reports_the_sign_of_its_pointer_in_n)
{
	for (const u32 sp : {0x00080000u, 0x80080000u})
	{
		SCOPED_TRACE(sp);
		tms34020_rig rig;
		rig.program(as::mmtm(as::SP, {as::A0, as::A1}));
		rig.cpu.SP() = sp;
		rig.cpu.A(0) = 0x11111111;
		rig.cpu.A(1) = 0x22222222;
		// N starts opposite to what the instruction must leave, and C, Z and V start set, so both
		// the N result and their survival show.
		rig.cpu.m_st = 0x10 | C | Z | V | (sp & 0x80000000 ? N : 0);
		EXPECT_EQ(rig.cpu.step(), 10);
		EXPECT_EQ(rig.cpu.m_st, 0x10 | C | Z | V | (sp & 0x80000000 ? 0 : N));
		// Two registers, 32 bits each, pushed below the pointer. A0 lands nearer the old pointer.
		EXPECT_EQ(rig.cpu.SP(), sp - 64);
		if (!(sp & 0x80000000))
		{
			EXPECT_EQ(rig.bus.peek32(sp - 32), 0x11111111u);
			EXPECT_EQ(rig.bus.peek32(sp - 64), 0x22222222u);
		}
	}
}

// BLMOVE: 10 words and a 5-bit tail from 0x2000 to 0x3000.
struct blmove_rig : tms34020_rig
{
	static constexpr offs_t SRC = 0x2000, DST = 0x3000;
	// Ten words and five bits: 165 bits.
	static constexpr u32 BITS = 16 * 10 + 5;

	blmove_rig()
	{
		// Eleven words cover the tail. The destination is filled with ones so any bit left
		// unwritten stays visible.
		for (int i = 0; i < 11; i++)
		{
			bus.poke(SRC + 16 * i, u16(0x1100 * (i + 1) + 0x55));
			bus.poke(DST + 16 * i, 0xffff);
		}
		// The short jump with -1 branches to itself, so the CPU spins there once BLMOVE ends and
		// no further code runs.
		program(as::program({as::blmove(0, 0), as::jr_short(as::cc::UC, -1)}));
		// B0 is the source, B2 the destination and B7 the bit count. B0 and B2 advance, and B7
		// counts down, as the copy goes on.
		cpu.B(0) = SRC;
		cpu.B(2) = DST;
		cpu.B(7) = BITS;
	}

	void expect_copied()
	{
		for (int i = 0; i < 10; i++)
			EXPECT_EQ(bus.peek(DST + 16 * i), bus.peek(SRC + 16 * i)) << "word " << i;
		// The tail: the low five bits of the source word, the rest of the destination word kept.
		EXPECT_EQ(bus.peek(DST + 160), u16(0xffe0 | (bus.peek(SRC + 160) & 0x1f)));
		EXPECT_EQ(cpu.B(0), SRC + BITS);
		EXPECT_EQ(cpu.B(2), DST + BITS);
		EXPECT_EQ(cpu.B(7), 0u);
	}
};

TEST(tms34020_instructions, blmove_continues_across_timeslices)
{
	blmove_rig rig;
	// Four words fit the first slice; the instruction then points at itself with its progress saved.
	EXPECT_EQ(rig.cpu.run_slice(8), 8);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE);
	EXPECT_EQ(rig.cpu.B(0), rig.SRC + 64);
	EXPECT_EQ(rig.cpu.B(2), rig.DST + 64);
	EXPECT_EQ(rig.cpu.B(7), rig.BITS - 64);
	EXPECT_EQ(rig.bus.peek(rig.DST + 64), 0xffff);

	// The rest: six words and the tail, 2 cycles each.
	EXPECT_EQ(rig.cpu.run_slice(14), 14);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16);
	rig.expect_copied();
}

TEST(tms34020_instructions, blmove_in_one_slice)
{
	blmove_rig rig;
	EXPECT_EQ(rig.cpu.run_slice(22), 22);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 16);
	rig.expect_copied();
}

TEST(tms34020_instructions, blmove_taking_an_interrupt_between_slices_resumes)
{
	blmove_rig rig;
	// Points the INT1 vector at a handler that is a bare RETI.
	rig.bus.poke32(0xffffffc0, 0x40000); // X1 handler: RETI
	rig.bus.load(0x40000, as::reti());
	rig.io_w(d::REG020_INTENB, tms340x0_device::TMS34010_INT1);
	rig.cpu.m_st |= tms340x0_device::STBIT_IE;
	rig.cpu.run_slice(8);
	// Held, the request clears itself when taken, so the RETI returns to the BLMOVE for good.
	rig.cpu.set_input_line(0, HOLD_LINE);
	// The whole 27-cycle slice goes to taking the interrupt and returning. PC then stands on the
	// BLMOVE again, and the last 14 cycles finish the copy from the saved B0, B2 and B7.
	EXPECT_EQ(rig.cpu.run_slice(16 + 11), 16 + 11);
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE);
	EXPECT_EQ(rig.cpu.run_slice(14), 14);
	rig.expect_copied();
}

TEST(tms34020_instructions, blmove_logs_an_unaligned_address_and_goes_on)
{
	tms34020_rig rig;
	rig.program(as::blmove(0, 1));
	// Neither pointer is on a 16-bit boundary. The instruction must log them and still use up the
	// whole bit count.
	rig.cpu.B(0) = 0x2004;
	rig.cpu.B(2) = 0x3008;
	rig.cpu.B(7) = 16;
	g_emu_log_enabled = 1;
	testing::internal::CaptureStderr();
	rig.cpu.step();
	const std::string text = testing::internal::GetCapturedStderr();
	g_emu_log_enabled = 0;
	EXPECT_EQ(text, "maincpu: 020:BLMOVE alignment error: PC=10010: S=0, D=1, src=2004, dst=3008, bits=16\n");
	EXPECT_EQ(rig.cpu.B(7), 0u);
}

} // namespace
