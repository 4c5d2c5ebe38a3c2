// LINE: one pixel per execution, against a textbook Bresenham in every octant, with its count,
// decision, window and interruption behaviour.
#include "support/tms34010_asm.h"
#include "support/tms34010_gfx_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using cpu_t = tms34010_test_cpu;
using rig_t = tms34010_gfx_rig;
using point = std::pair<int, int>;

constexpr offs_t SCREEN = 0x40000;       // 16-bit pixels, 512 bits (32 pixels) per row
constexpr int CENTRE = 16;
// The two LINE opcodes differ only in bit 7, which LINE copies to B14 and which decides the step
// on a zero decision.
constexpr u16 LINE0 = 0xdf10, LINE1 = 0xdf90;

// Bresenham from (x0, y0) to (x1, y1), both ends drawn. Where the error term is exactly zero the
// step is diagonal when diagonal_on_zero is set.
std::vector<point> bresenham(int x0, int y0, int x1, int y1, bool diagonal_on_zero)
{
	const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
	const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
	const bool x_major = dx >= dy;
	const int a = x_major ? dx : dy, b = x_major ? dy : dx;
	std::vector<point> out;
	// The decision starts at 2b - a; a diagonal step adds 2b - 2a and a straight one adds 2b. From
	// (16, 16) to (20, 18), a = 4 and b = 2, so it starts at exactly 0 and the flag alone picks
	// the first step.
	int x = x0, y = y0, err = 2 * b - a;
	for (int i = 0; i <= a; i++)
	{
		out.emplace_back(x, y);
		if (err > 0 || (diagonal_on_zero && err == 0))
		{
			x += sx;
			y += sy;
			err += 2 * b - 2 * a;
		}
		else
		{
			if (x_major)
				x += sx;
			else
				y += sy;
			err += 2 * b;
		}
	}
	return out;
}

struct line_rig : rig_t
{
	line_rig() : rig_t(16, 0)
	{
		cpu.B(4) = SCREEN;
		cpu.B(9) = 0x7777;
	}

	// The registers a program sets up for a line, as the processor's manual describes.
	void setup(int x0, int y0, int x1, int y1)
	{
		const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
		const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
		const bool x_major = dx >= dy;
		const int a = x_major ? dx : dy, b = x_major ? dy : dx;
		// B0 holds the decision, B2 the start, B7 the major and minor lengths, and B10 the pixel
		// count a + 1 with both ends drawn. B11 holds the diagonal step and B12 the straight step
		// along the major axis.
		cpu.B(0) = u32(2 * b - a);
		cpu.B(2) = xy(x0, y0);
		cpu.B(7) = xy(a, b);
		cpu.B(10) = u32(a + 1);
		cpu.B(11) = xy(sx, sy);
		cpu.B(12) = x_major ? xy(sx, 0) : xy(0, sy);
	}

	// Runs LINE until it stops repeating; returns its executions and cycles.
	std::pair<int, s64> run(u16 opcode)
	{
		int executions = 0;
		s64 cycles = 0;
		do
		{
			cycles += dispatch(opcode, 1000);
			executions++;
		} while (repeats() && executions < 1000);
		return {executions, cycles};
	}

	std::vector<point> drawn() const
	{
		std::vector<point> out;
		for (const auto &a : bus.log)
			if (a.write)
				out.emplace_back(int((a.address - SCREEN) % 512) / 16, int((a.address - SCREEN) / 512));
		return out;
	}
};

TEST(tms34010_gfx_line, draws_bresenham_in_every_octant)
{
	const point ends[] = {{25, 19}, {19, 25}, {13, 25}, {7, 19}, {7, 13}, {13, 7}, {19, 7}, {25, 13},
		{26, 16}, {16, 26}, {6, 16}, {16, 6}, {24, 24}, {8, 8}, {24, 8}, {8, 24}, {16, 16}, {27, 18}, {30, 1},
		// error terms of exactly zero, where LINE 0 and LINE 1 part
		{20, 18}, {14, 20}, {12, 14}, {22, 13}};
	ASSERT_NE(bresenham(CENTRE, CENTRE, 20, 18, false), bresenham(CENTRE, CENTRE, 20, 18, true));
	for (const auto &[x1, y1] : ends)
		for (int z = 0; z < 2; z++)
		{
			SCOPED_TRACE(testing::Message() << "to (" << x1 << ", " << y1 << ") LINE " << z);
			line_rig rig;
			rig.setup(CENTRE, CENTRE, x1, y1);
			const auto expected = bresenham(CENTRE, CENTRE, x1, y1, z == 0);
			const auto [executions, cycles] = rig.run(z ? LINE1 : LINE0);
			EXPECT_EQ(rig.drawn(), expected);
			// One execution per pixel plus a final one that finds the count at zero, costs nothing
			// and clears P; each pixel costs 2.
			EXPECT_EQ(executions, int(expected.size()) + 1);
			EXPECT_EQ(cycles, 2 * s64(expected.size()));
			EXPECT_EQ(rig.cpu.B(10), 0u);
			EXPECT_EQ(rig.cpu.B(14), u32(z));
			EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
			// The far endpoint is always drawn.
			EXPECT_EQ(rig.bus.peek(SCREEN + u32(y1) * 512 + u32(x1) * 16), 0x7777);
		}
}

TEST(tms34010_gfx_line, three_pixels_step_by_step)
{
	line_rig rig;
	// With a = 3 and b = 1 the decision goes -1 (straight), 1 (diagonal), -3 (straight), back to
	// -1. This draws (0, 0), (1, 0), (2, 1) and leaves B2 at (3, 1).
	rig.cpu.B(0) = u32(-1);
	rig.cpu.B(2) = rig_t::xy(0, 0);
	rig.cpu.B(7) = rig_t::xy(3, 1);
	rig.cpu.B(10) = 3;
	rig.cpu.B(11) = rig_t::xy(1, 1);
	rig.cpu.B(12) = rig_t::xy(1, 0);
	for (int i = 0; i < 3; i++)
	{
		EXPECT_EQ(rig.dispatch(LINE0), 2);
		EXPECT_TRUE(rig.repeats());
		EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, rig_t::ST_P);
	}
	const std::vector<point> expected = {{0, 0}, {1, 0}, {2, 1}};
	EXPECT_EQ(rig.drawn(), expected);
	EXPECT_EQ(rig.cpu.B(2), rig_t::xy(3, 1));
	EXPECT_EQ(rig.cpu.B(0), u32(-1));
	EXPECT_EQ(rig.cpu.B(10), 0u);
	// The count is now 0, so this execution costs nothing and ends the instruction.
	EXPECT_EQ(rig.dispatch(LINE0), 0);
	EXPECT_FALSE(rig.repeats());
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
}

TEST(tms34010_gfx_line, a_count_of_zero_or_less_draws_nothing)
{
	// B10 is read as signed, so -5 stops the line like 0; B14 still takes Z and the count stays as
	// loaded.
	for (u32 count : {0u, u32(-5)})
	{
		line_rig rig;
		rig.setup(0, 0, 5, 2);
		rig.cpu.B(10) = count;
		rig.cpu.B(14) = 0x55;
		EXPECT_EQ(rig.dispatch(LINE1), 0);
		EXPECT_FALSE(rig.repeats());
		EXPECT_TRUE(rig.bus.log.empty());
		EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
		EXPECT_EQ(rig.cpu.B(14), 1u);
		EXPECT_EQ(rig.cpu.B(10), count);
	}
}

TEST(tms34010_gfx_line, leaves_the_graphics_cycle_count_alone)
{
	line_rig rig;
	rig.setup(2, 2, 9, 5);
	rig.gfxcycles() = 1234;
	rig.run(LINE0);
	// LINE pays per pixel from the budget and never uses the deferred graphics count.
	EXPECT_EQ(rig.gfxcycles(), 1234);
}

TEST(tms34010_gfx_line, window_mode_3_skips_pixels_outside_but_keeps_stepping)
{
	line_rig rig;
	rig.io_w(cpu_t::REG_CONTROL, 3 << 6);
	rig.cpu.B(5) = rig_t::xy(3, 0);
	rig.cpu.B(6) = rig_t::xy(6, 31);
	rig.setup(0, 1, 9, 1);
	const auto [executions, cycles] = rig.run(LINE0);
	const std::vector<point> expected = {{3, 1}, {4, 1}, {5, 1}, {6, 1}};
	EXPECT_EQ(rig.drawn(), expected);
	// Ten pixels at 2 cycles each: pixels outside the window cost the same and still move the
	// position, which ends at (10, 1).
	EXPECT_EQ(cycles, 20);
	EXPECT_EQ(rig.cpu.B(2), rig_t::xy(10, 1));
}

TEST(tms34010_gfx_line, other_window_modes_draw_everything)
{
	for (int w : {1, 2})
	{
		line_rig rig;
		rig.io_w(cpu_t::REG_CONTROL, u16(w << 6));
		rig.cpu.B(5) = rig_t::xy(3, 0);
		rig.cpu.B(6) = rig_t::xy(6, 31);
		rig.setup(0, 1, 9, 1);
		rig.run(LINE0);
		EXPECT_EQ(rig.drawn().size(), 10u) << w;
	}
}

TEST(tms34010_gfx_line, pixels_go_through_the_current_pixel_routine)
{
	// 8-bit pixels, transparent: a colour of zero draws nothing.
	line_rig rig;
	rig.io_w(cpu_t::REG_PSIZE, 8);
	// 0x0020 is T, as in the frame tests, so colour 0 is transparent and nothing is written.
	rig.io_w(cpu_t::REG_CONTROL, 0x0020);
	rig.setup(0, 0, 3, 0);
	rig.cpu.B(9) = 0;
	rig.run(LINE0);
	EXPECT_TRUE(rig.bus.writes().empty());
	rig.cpu.B(9) = 0x4242;
	// The first run used up the count and moved the position, so the registers are set up again.
	rig.setup(0, 0, 3, 0);
	rig.run(LINE0);
	// Four 8-bit pixels of 0x42 fill exactly the first two 16-bit words.
	EXPECT_EQ(rig.bus.peek(SCREEN), 0x4242);
	EXPECT_EQ(rig.bus.peek(SCREEN + 16), 0x4242);
}

TEST(tms34010_gfx_line, an_interrupt_between_pixels_returns_to_the_line)
{
	using namespace tms34010_asm;
	line_rig rig;
	constexpr offs_t HANDLER = 0x22000;
	rig.bus.poke32(0xfffffe80, HANDLER);
	rig.bus.load(HANDLER, program({clr(A0), move(A0, absolute{0xc0000120}, 0), reti()}));
	rig.io_w(cpu_t::REG_INTENB, cpu_t::TMS34010_WV);
	words code = program({line(1)});
	for (int i = 0; i < 200; i++)
		code.push_back(nop()[0]);
	rig.bus.load(rig_t::CODE, code);
	rig.cpu.m_pc = rig_t::CODE;
	// IE | 0x10, so the pending interrupt raised below is taken.
	rig.cpu.m_st = 0x00200010;
	rig.setup(CENTRE, CENTRE, 28, 21);

	// Two cycles per pixel, so 6 buys three and PC stays on the LINE. From (16, 16) to (28, 21) a
	// = 12, so the count drops from 13 to 10.
	rig.cpu.m_icount = 6; // three pixels
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_pc, rig_t::CODE);
	EXPECT_EQ(rig.cpu.B(10), 13u - 3);
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] |= cpu_t::TMS34010_WV;
	rig.cpu.m_icount = 300;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.B(10), 0u);
	std::vector<point> drawn;
	// Writes that decode to rows beyond the 32-row screen are not pixels and are dropped before
	// comparing.
	for (const auto &p : rig.drawn())
		if (p.second < 32)
			drawn.push_back(p);
	EXPECT_EQ(drawn, bresenham(CENTRE, CENTRE, 28, 21, false));
}

} // namespace
