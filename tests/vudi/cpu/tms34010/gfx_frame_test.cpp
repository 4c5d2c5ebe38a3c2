// The frame every PIXBLT, PIXBLT B and FILL shares: dispatch, the empty rectangle, the cost paid
// over later executions, the overdraft, interrupts between payments and the window violation report.
#include "support/tms34010_asm.h"
#include "support/tms34010_gfx_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using cpu_t = tms34010_test_cpu;
using rig_t = tms34010_gfx_rig;
using priv = tms34010_gfx_private;

// Each XY form is its L form plus bit 5.
constexpr u16 PIXBLT_L_L = 0x0f00, PIXBLT_L_XY = 0x0f20, PIXBLT_B_L = 0x0f80, PIXBLT_B_XY = 0x0fa0;
constexpr u16 FILL_L = 0x0fc0, FILL_XY = 0x0fe0;
// Control register values: T and PBH as single bits, the window mode in bits 6-7 and the pixel
// operation from bit 10 up.
constexpr u16 T = 0x0020, PBH = 0x0100;
constexpr u16 window_mode(int w) { return u16(w << 6); }
constexpr u16 ppop(int p) { return u16(p << 10); }
// The status bit these tests set so that a pending enabled interrupt is taken.
constexpr u32 IE = 0x00200000;

// Member pointers have no order: distinct routines are counted by comparison.
template <typename F>
void add_distinct(std::vector<F> &list, F f)
{
	if (std::find(list.begin(), list.end(), f) == list.end())
		list.push_back(f);
}

template <typename F>
void check_table(const std::array<F, 320> &table, std::vector<F> &all)
{
	std::vector<F> own;
	// Each table holds 5 groups of 64 entries, indexed i*64 + p*2 + t for group i, PPOP p and
	// transparency t, 320 in all.
	for (int i = 0; i < 5; i++)
		for (int p = 0; p < 32; p++)
			for (int t = 0; t < 2; t++)
			{
				const F entry = table[i * 64 + p * 2 + t];
				EXPECT_NE(entry, nullptr);
				// every PPOP from 1 up shares the opx routine
				EXPECT_EQ(entry, table[i * 64 + (p ? 2 : 0) + t]) << i << " " << p << " " << t;
				add_distinct(own, entry);
				add_distinct(all, entry);
			}
	// 5 groups x 2 PPOP choices (0 or any other) x 2 transparency settings = 20 distinct routines
	// per table.
	EXPECT_EQ(own.size(), 20u);
}

TEST(tms34010_gfx_frame, tables_hold_eighty_routines_chosen_by_size_op0_and_transparency)
{
	std::vector<priv::pixblt_op_func> blt;
	std::vector<priv::pixblt_b_op_func> expand;
	check_table(priv::s_pixblt_op_table, blt);
	check_table(priv::s_pixblt_r_op_table, blt);
	check_table(priv::s_pixblt_b_op_table, expand);
	check_table(priv::s_fill_op_table, expand);
	// Four tables of 20 give 80 only if no two tables of the same routine type share a routine.
	EXPECT_EQ(blt.size() + expand.size(), 80u);
}

TEST(tms34010_gfx_frame, every_graphics_opcode_reaches_its_routine)
{
	// With an empty rectangle and a zero count each one ends at once, at no cost; LINE still sets
	// TEMP from the opcode's Z bit.
	const std::pair<u16, u16> ranges[] = {{0x0f00, 0x0f0f}, {0x0f20, 0x0f2f}, {0x0f40, 0x0f4f}, {0x0f60, 0x0f6f},
		{0x0f80, 0x0f8f}, {0x0fa0, 0x0faf}, {0x0fc0, 0x0fcf}, {0x0fe0, 0x0fef}, {0xdf10, 0xdf1f}, {0xdf90, 0xdf9f}};
	for (const auto &[first, last] : ranges)
		for (u32 op = first; op <= last; op++)
		{
			rig_t rig(8, 0);
			// DYDX 0 makes the blits and fills empty, and a count of 0 in B10 stops a LINE before
			// it draws.
			rig.cpu.B(7) = 0;
			rig.cpu.B(10) = 0;
			rig.cpu.B(14) = 0x1234;
			EXPECT_EQ(rig.dispatch(u16(op)), 0) << std::hex << op;
			EXPECT_FALSE(rig.repeats());
			// Only the LINE opcodes write B14, storing bit 7 of the opcode, so DF1xh leaves 0 and
			// DF9xh leaves 1.
			EXPECT_EQ(rig.cpu.B(14), op >= 0xdf00 ? (op >> 7) & 1 : 0x1234u) << std::hex << op;
		}
}

TEST(tms34010_gfx_frame, psize_selects_the_transfer_size)
{
	// A FILL of one aligned word: 16 pixels of 1 bit, 8 of 2 bits.
	struct
	{
		u16 psize;
		s16 dx;
	} cases[] = {{1, 16}, {0, 16}, {32, 16}, {2, 8}, {3, 8}, {4, 4}, {7, 4}, {8, 2}, {15, 2}, {16, 1}, {31, 1}};
	for (const auto &c : cases)
	{
		rig_t rig(c.psize, 0);
		rig.cpu.B(2) = 0x40000;
		rig.cpu.B(7) = rig_t::xy(c.dx, 1);
		rig.cpu.B(9) = 0xffff;
		// 4 + 2 setup cycles and 2 for the single word written.
		EXPECT_EQ(rig.dispatch(FILL_L), 4 + 2 + 2) << c.psize;
		EXPECT_EQ(rig.bus.writes().size(), 1u) << c.psize;
		EXPECT_EQ(rig.bus.peek(0x40000), 0xffff) << c.psize;
		EXPECT_EQ(rig.bus.peek(0x40010), 0) << c.psize;
	}
}

TEST(tms34010_gfx_frame, pixblt_b_ignores_pbh)
{
	for (u16 control : {u16(0), PBH})
	{
		rig_t rig(1, control);
		rig.bus.poke(0x30000, 0x8001);
		rig.cpu.B(0) = 0x30000;
		rig.cpu.B(2) = 0x40000;
		rig.cpu.B(7) = rig_t::xy(16, 1);
		rig.cpu.B(8) = 0;
		rig.cpu.B(9) = 0xffff;
		// One source word of 1-bit pixels, with B9 = 0xffff and B8 = 0: the pattern 0x8001 comes
		// out unchanged whether or not PBH is set.
		EXPECT_EQ(rig.dispatch(PIXBLT_B_L), 8);
		EXPECT_EQ(rig.bus.peek(0x40000), 0x8001);
	}
}

TEST(tms34010_gfx_frame, empty_rectangles_cost_nothing_and_change_nothing)
{
	struct
	{
		const char *name;
		u16 opcode;
		u16 control;
		u32 daddr;
		u32 dydx;
		bool v;
	} cases[] = {
		{"FILL L, DX 0", FILL_L, 0, 0x40000, rig_t::xy(0, 4), false},
		{"FILL L, DY -1", FILL_L, 0, 0x40000, rig_t::xy(4, -1), false},
		{"PIXBLT L,L, DX -3", PIXBLT_L_L, 0, 0x40000, rig_t::xy(-3, 2), false},
		{"PIXBLT R L,L, DY 0", PIXBLT_L_L, PBH, 0x40000, rig_t::xy(3, 0), false},
		{"PIXBLT B L, DX 0", PIXBLT_B_L, 0, 0x40000, rig_t::xy(0, 2), false},
		{"FILL XY right of the window", FILL_XY, window_mode(3), rig_t::xy(40, 2), rig_t::xy(4, 2), true},
		{"PIXBLT L,XY above the window", PIXBLT_L_XY, window_mode(3), rig_t::xy(2, -9), rig_t::xy(4, 3), true},
		{"FILL XY mode 1 outside the window", FILL_XY, window_mode(1), rig_t::xy(-20, 2), rig_t::xy(4, 2), true},
	};
	// A zero or negative DX or DY ends the instruction before any access. A rectangle wholly
	// outside the window, in mode 3 or mode 1, only sets V and raises no interrupt.
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		rig_t rig(8, c.control);
		rig.cpu.B(0) = 0x30000;
		rig.cpu.B(2) = c.daddr;
		rig.cpu.B(5) = rig_t::xy(0, 0);
		rig.cpu.B(6) = rig_t::xy(31, 31);
		rig.cpu.B(7) = c.dydx;
		rig.cpu.m_st = 0x10;
		EXPECT_EQ(rig.dispatch(c.opcode), 0);
		EXPECT_FALSE(rig.repeats());
		EXPECT_TRUE(rig.bus.log.empty());
		// Status comes back unchanged except for V, which only the window cases set.
		EXPECT_EQ(rig.cpu.m_st, 0x10 | (c.v ? rig_t::ST_V : 0));
		EXPECT_EQ(rig.cpu.B(0), 0x30000u);
		EXPECT_EQ(rig.cpu.B(2), c.daddr);
		EXPECT_EQ(rig.cpu.B(7), c.dydx);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0);
	}
}

// FILL L of 10 x 10 16-bit pixels: 4 + 2 + 10 rows x 10 words x 2 = 206 cycles.
struct fill_206 : rig_t
{
	fill_206() : rig_t(16, 0)
	{
		cpu.B(2) = 0x40000;
		// Pitch of 256 bits per row, so the completed FILL leaves DADDR at 0x40000 + 10 * 256.
		cpu.B(3) = 256;
		cpu.B(7) = xy(10, 10);
		cpu.B(9) = 0x1234;
	}
};

TEST(tms34010_gfx_frame, the_first_execution_draws_everything_and_later_ones_pay)
{
	fill_206 rig;
	// With a 60-cycle budget all 100 words are written at once and 60 cycles are paid. That leaves
	// 206 - 60 = 146 owed, and P marks the instruction as in progress.
	EXPECT_EQ(rig.dispatch(FILL_L, 60), 60);
	EXPECT_TRUE(rig.repeats());
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, rig_t::ST_P);
	EXPECT_EQ(rig.gfxcycles(), 146);
	EXPECT_EQ(rig.bus.writes().size(), 100u);
	EXPECT_EQ(rig.bus.peek(0x40000 + 9 * 256 + 9 * 16), 0x1234);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u); // moves only when paid

	rig.bus.log.clear();
	// The second call draws nothing more and pays 100 of the 146, leaving 46.
	EXPECT_EQ(rig.dispatch(FILL_L, 100), 100);
	EXPECT_TRUE(rig.repeats());
	EXPECT_EQ(rig.gfxcycles(), 46);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u);

	// The last call pays only the 46 owed, not its full budget, then clears P and moves DADDR.
	EXPECT_EQ(rig.dispatch(FILL_L, 100), 46);
	EXPECT_FALSE(rig.repeats());
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u + 10 * 256);
	EXPECT_TRUE(rig.bus.log.empty());
}

TEST(tms34010_gfx_frame, a_budget_that_covers_the_cost_completes_in_one_call)
{
	fill_206 rig;
	// 206 is exactly the cost, so nothing is left owed and P does not stay set.
	EXPECT_EQ(rig.dispatch(FILL_L, 206), 206);
	EXPECT_FALSE(rig.repeats());
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u + 10 * 256);
}

TEST(tms34010_gfx_frame, an_overdrawn_budget_moves_into_the_graphics_count)
{
	// Forward 8-bit copy of four pixels: 7 + 2 x 4 accesses = 15 cycles.
	rig_t rig(8, 0);
	rig.cpu.B(0) = 0x30000;
	rig.cpu.B(1) = 512;
	rig.cpu.B(2) = 0x40000;
	rig.cpu.B(3) = 512;
	rig.cpu.B(7) = rig_t::xy(4, 1);
	// The budget is already 10 below zero and the call reports it back. The 10 overdrawn join the
	// 15 owed to make 25, and m_icount is left at 0.
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L, -10), -10);
	EXPECT_EQ(rig.gfxcycles(), 25);
	EXPECT_EQ(rig.cpu.m_icount, 0);
	EXPECT_TRUE(rig.repeats());
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L, 25), 25);
	EXPECT_FALSE(rig.repeats());
	// Source and destination each advance by one 512-bit row once the copy completes.
	EXPECT_EQ(rig.cpu.B(0), 0x30000u + 512);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u + 512);
}

TEST(tms34010_gfx_frame, with_p_set_the_instruction_only_pays)
{
	// However P came to be set, the transfer is taken as done.
	fill_206 rig;
	rig.cpu.m_st |= rig_t::ST_P;
	// Whatever is owed is paid, and the rectangle is not drawn again.
	rig.gfxcycles() = 7;
	EXPECT_EQ(rig.dispatch(FILL_L, 100), 7);
	EXPECT_TRUE(rig.bus.log.empty());
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u + 10 * 256);
}

TEST(tms34010_gfx_frame, a_cost_beyond_32_bits_is_paid_in_full)
{
	fill_206 rig;
	rig.cpu.m_st |= rig_t::ST_P;
	// 5,000,000,000 exceeds 2^32. Four slices of 2^30 pay 4,294,967,296, leaving 705,032,704 for
	// the fifth call, which fits in its s32 result.
	const s64 cost = 5'000'000'000;
	const s32 slice = 1 << 30;
	rig.gfxcycles() = cost;
	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(rig.dispatch(FILL_L, slice), slice);
		ASSERT_TRUE(rig.repeats());
	}
	EXPECT_EQ(rig.dispatch(FILL_L, slice), cost - 4 * s64(slice));
	EXPECT_FALSE(rig.repeats());
}

TEST(tms34010_gfx_frame, an_interrupt_between_payments_returns_to_the_paying_instruction)
{
	using namespace tms34010_asm;
	fill_206 rig;
	rig.io_w(cpu_t::REG_INTENB, cpu_t::TMS34010_WV);
	// The window violation handler acknowledges its interrupt and returns.
	constexpr offs_t HANDLER = 0x22000;
	rig.bus.poke32(0xfffffe80, HANDLER);
	rig.bus.load(HANDLER, program({clr(A0), move(A0, absolute{0xc0000120}, 0), reti()}));
	words code = program({fill_l()});
	// Padding after the FILL, so execution continues through NOPs once it completes.
	for (int i = 0; i < 40; i++)
		code.push_back(nop()[0]);
	rig.bus.load(rig_t::CODE, code);
	rig.cpu.m_pc = rig_t::CODE;
	rig.cpu.m_st = IE | 0x10;
	const u32 sp = rig.cpu.SP();

	// 60 cycles cannot cover 206, so the run ends with PC still on the FILL and P set; the
	// instruction repeats by not advancing PC.
	rig.cpu.m_icount = 60;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_pc, rig_t::CODE);
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, rig_t::ST_P);

	// Raises the window-violation interrupt by hand while the FILL still owes cycles.
	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] |= cpu_t::TMS34010_WV;
	rig.cpu.m_icount = 1000;
	rig.cpu.execute_run();
	// The handler saw the FILL's own address and a status with P set ...
	EXPECT_EQ(rig.bus.peek32(sp - 32), rig_t::CODE);
	EXPECT_EQ(rig.bus.peek32(sp - 64), IE | 0x10 | rig_t::ST_P);
	// ... and after its return the FILL paid the rest and completed.
	EXPECT_EQ(rig.cpu.SP(), sp);
	EXPECT_EQ(rig.cpu.m_st & rig_t::ST_P, 0u);
	EXPECT_EQ(rig.cpu.B(2), 0x40000u + 10 * 256);
	// A PC past the FILL shows it completed and execution went on into the padding.
	EXPECT_GT(rig.cpu.m_pc, rig_t::CODE + 16);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND] & cpu_t::TMS34010_WV, 0);
}

struct window_rig : rig_t
{
	// Window mode 1 over (0, 0)-(31, 31), with 8-bit pixels, fill colour 0xffff and B4 as the XY
	// base.
	window_rig(u32 daddr, u32 dydx) : rig_t(8, window_mode(1))
	{
		cpu.B(2) = daddr;
		cpu.B(4) = 0x40000;
		cpu.B(5) = xy(0, 0);
		cpu.B(6) = xy(31, 31);
		cpu.B(7) = dydx;
		cpu.B(9) = 0xffff;
		cpu.m_st = 0x10;
	}
};

TEST(tms34010_gfx_frame, window_mode_1_reports_a_violation_instead_of_drawing)
{
	// Inside the window: nothing drawn, the report raised, V clear, no cycles.
	{
		window_rig rig(rig_t::xy(2, 3), rig_t::xy(4, 2));
		EXPECT_EQ(rig.dispatch(FILL_XY), 0);
		EXPECT_TRUE(rig.bus.writes().empty());
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], cpu_t::TMS34010_WV);
		EXPECT_EQ(rig.cpu.m_st, 0x10u);
		EXPECT_EQ(rig.cpu.B(2), rig_t::xy(2, 3));
		EXPECT_EQ(rig.cpu.B(7), rig_t::xy(4, 2));
	}
	// Partly outside: the report carries the clipped rectangle.
	{
		window_rig rig(rig_t::xy(-2, 30), rig_t::xy(6, 5));
		EXPECT_EQ(rig.dispatch(FILL_XY), 0);
		EXPECT_TRUE(rig.bus.writes().empty());
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], cpu_t::TMS34010_WV);
		EXPECT_EQ(rig.cpu.m_st, 0x10u);
		// (-2, 30) by (6, 5) clips to x 0-3 and y 30-31, giving start (0, 30) and size (4, 2).
		EXPECT_EQ(rig.cpu.B(2), rig_t::xy(0, 30));
		EXPECT_EQ(rig.cpu.B(7), rig_t::xy(4, 2));
	}
	// A linear destination is never windowed.
	{
		window_rig rig(0x40000, rig_t::xy(2, 1));
		// An ordinary 8-cycle, one-word fill with no report.
		EXPECT_EQ(rig.dispatch(FILL_L), 4 + 2 + 2);
		EXPECT_EQ(rig.bus.peek(0x40000), 0xffff);
		EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0);
	}
}

TEST(tms34010_gfx_frame, a_violation_report_takes_an_enabled_interrupt_at_once)
{
	window_rig rig(rig_t::xy(2, 3), rig_t::xy(4, 2));
	constexpr offs_t HANDLER = 0x22000;
	rig.bus.poke32(0xfffffe80, HANDLER);
	rig.io_w(cpu_t::REG_INTENB, cpu_t::TMS34010_WV);
	rig.program({FILL_XY, 0x0300});
	rig.cpu.m_st = IE | 0x10;
	const u32 sp = rig.cpu.SP();
	// The FILL costs nothing, so the interrupt is taken with the 1 cycle left. Entry costs 16,
	// leaving 1 - 16.
	rig.cpu.m_icount = 1;
	rig.cpu.execute_run();
	EXPECT_EQ(rig.cpu.m_pc, HANDLER);
	EXPECT_EQ(rig.bus.peek32(sp - 32), rig_t::CODE + 16); // returns behind the FILL
	EXPECT_EQ(rig.cpu.m_icount, 1 - 16);
}

TEST(tms34010_gfx_frame, window_clipping_costs)
{
	// FILL XY of 8-bit pixels into a window (0, 0)-(15, 100): 4 + 2 + window + 2 + rows x words x 2.
	struct
	{
		const char *name;
		u32 start;
		u32 size;
		int cost;
		u32 drawn_from;
		int words;
		bool v;
	} cases[] = {
		{"inside, mode 3", rig_t::xy(2, 10), rig_t::xy(4, 5), 4 + 2 + 3 + 2 + 5 * 2 * 2, rig_t::xy(2, 10), 2, false},
		{"clipped right", rig_t::xy(10, 10), rig_t::xy(20, 5), 4 + 2 + 6 + 2 + 5 * 3 * 2, rig_t::xy(10, 10), 3, true},
		{"clipped left", rig_t::xy(-4, 10), rig_t::xy(20, 5), 4 + 2 + 14 + 2 + 5 * 8 * 2, rig_t::xy(0, 10), 8, true},
	};
	// Each row states its window term (3, 6, 14). Words are the 16-bit words each clipped row
	// spans: x 10-15 at 8 bits covers bits 80-127, words 5 to 7, so 3.
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		rig_t rig(8, window_mode(3));
		rig.cpu.B(2) = c.start;
		rig.cpu.B(3) = 512;
		rig.cpu.B(4) = 0x40000;
		rig.cpu.B(5) = rig_t::xy(0, 0);
		rig.cpu.B(6) = rig_t::xy(15, 100);
		rig.cpu.B(7) = c.size;
		rig.cpu.B(9) = 0xffff;
		EXPECT_EQ(rig.dispatch(FILL_XY), c.cost);
		const auto writes = rig.bus.writes();
		ASSERT_EQ(writes.size(), size_t(5 * c.words));
		// The first drawn pixel's bit address: base + y * 512 + x * 8, rounded down to its word.
		const u32 first = 0x40000 + (c.drawn_from >> 16) * 512 + (c.drawn_from & 0xffff) * 8;
		EXPECT_EQ(writes.front().address, first & ~15u);
		// V is set only when clipping removed part of the rectangle.
		EXPECT_EQ(rig.cpu.m_st & rig_t::ST_V, c.v ? rig_t::ST_V : 0u);
		EXPECT_EQ(rig.cpu.B(2), c.start + rig_t::xy(0, 5)); // y moves by DY as DYDX holds it
	}
}

} // namespace
