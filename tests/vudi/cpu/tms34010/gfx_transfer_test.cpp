// The transfers word by word: the order of their bus accesses, which destination words they read,
// their costs on small cases, the row layout with odd pitches, saturation in the accumulator's upper
// half, and the shift-register forms.
#include "support/tms34010_gfx_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cpu_t = tms34010_test_cpu;
using rig_t = tms34010_gfx_rig;
using access = tms34010_bus::access;

constexpr u16 PIXBLT_L_L = 0x0f00, PIXBLT_B_L = 0x0f80, PIXBLT_B_XY = 0x0fa0;
constexpr u16 FILL_L = 0x0fc0, FILL_XY = 0x0fe0;
constexpr u16 T = 0x0020, PBH = 0x0100;
constexpr u16 ppop(int p) { return u16(p << 10); }

access rd(offs_t a, u16 data) { return {a, 0xffff, data, false}; }
access wr(offs_t a, u16 data) { return {a, 0xffff, data, true}; }

constexpr offs_t S = 0x30000, D = 0x40000;

TEST(tms34010_gfx_transfer, forward_copy_reads_only_partly_covered_words)
{
	// 8-bit, four pixels, both ends at word boundaries.
	rig_t rig(8, 0);
	rig.bus.load(S, {0x2211, 0x4433});
	rig.cpu.B(0) = S;
	rig.cpu.B(1) = 0x100;
	rig.cpu.B(2) = D;
	rig.cpu.B(3) = 0x200;
	rig.cpu.B(7) = rig_t::xy(4, 1);
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L), 7 + 2 * 4);
	const std::vector<access> expected = {rd(S, 0x2211), rd(S + 16, 0x4433), wr(D, 0x2211), wr(D + 16, 0x4433)};
	EXPECT_EQ(rig.bus.log, expected);
	EXPECT_EQ(rig.cpu.B(0), S + 0x100);
	EXPECT_EQ(rig.cpu.B(2), D + 0x200);
}

TEST(tms34010_gfx_transfer, forward_with_a_pixel_operation_reads_every_word)
{
	rig_t rig(8, ppop(1));
	rig.bus.load(S, {0x2211, 0x4433});
	rig.bus.load(D, {0xf00f, 0x0ff0});
	rig.cpu.B(0) = S;
	rig.cpu.B(2) = D;
	rig.cpu.B(7) = rig_t::xy(4, 1);
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L), 7 + 2 * 6 + 4 * (4 - 2));
	const std::vector<access> expected = {rd(S, 0x2211), rd(D, 0xf00f), rd(S + 16, 0x4433), rd(D + 16, 0x0ff0),
		wr(D, 0x2001), wr(D + 16, 0x0430)};
	EXPECT_EQ(rig.bus.log, expected);
}

TEST(tms34010_gfx_transfer, forward_copy_keeps_the_bits_outside_the_row)
{
	// Destination 8 bits into a word: the first word is read and its low byte survives.
	rig_t rig(8, 0);
	rig.bus.load(S, {0x2211});
	rig.bus.load(D, {0xaaaa, 0xbbbb});
	rig.cpu.B(0) = S;
	rig.cpu.B(2) = D + 8;
	rig.cpu.B(7) = rig_t::xy(2, 1);
	rig.dispatch(PIXBLT_L_L);
	EXPECT_EQ(rig.bus.peek(D), 0x11aa);
	EXPECT_EQ(rig.bus.peek(D + 16), 0xbb22);
}

TEST(tms34010_gfx_transfer, transparent_copy_of_zeros_rewrites_every_word_unchanged)
{
	rig_t rig(4, T);
	rig.bus.load(D, {0x1234, 0x5678});
	rig.cpu.B(0) = S;
	rig.cpu.B(2) = D;
	rig.cpu.B(7) = rig_t::xy(8, 1);
	// 7 + 2 x (2 source reads + 2 reads + 2 writes) + 8 pixels x 2
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L), 7 + 2 * 6 + 8 * 2);
	EXPECT_EQ(rig.bus.writes().size(), 2u);
	EXPECT_EQ(rig.bus.peek(D), 0x1234);
	EXPECT_EQ(rig.bus.peek(D + 16), 0x5678);
}

TEST(tms34010_gfx_transfer, adds_saturate_in_the_upper_half_of_the_accumulator)
{
	// The second 16-bit pixel of a row sits in bits 16-31, where the sum leaves 32 bits.
	rig_t rig(16, ppop(17));
	rig.bus.load(S, {0x0020, 0x0020, 0x0001});
	rig.bus.load(D, {0xfff0, 0xfff0, 0x7000});
	rig.cpu.B(0) = S;
	rig.cpu.B(2) = D;
	rig.cpu.B(7) = rig_t::xy(3, 1);
	rig.dispatch(PIXBLT_L_L);
	EXPECT_EQ(rig.bus.peek(D), 0xffff);
	EXPECT_EQ(rig.bus.peek(D + 16), 0xffff);
	EXPECT_EQ(rig.bus.peek(D + 32), 0x7001);
}

TEST(tms34010_gfx_transfer, right_to_left_rows_in_three_parts)
{
	// 4-bit, eight pixels ending 8 bits into a word: 2 right, 1 full word, 2 left; both linear,
	// so the registers hold the right ends.
	rig_t rig(4, PBH);
	rig.bus.load(S - 16, {0x8765, 0xcba9, 0x0043});
	rig.bus.load(D - 16, {0xeeee, 0xeeee, 0xeeee});
	rig.cpu.B(0) = S + 24;
	rig.cpu.B(2) = D + 24;
	rig.cpu.B(7) = rig_t::xy(8, 1);
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L), 7 + (3 * 2 + 2 * 3 + 2));
	const auto writes = rig.bus.writes();
	const std::vector<access> expected = {wr(D + 16, 0xee43), wr(D, 0xcba9), wr(D - 16, 0x87ee)};
	EXPECT_EQ(writes, expected);
	// the two partial words were read first, the full one not at all
	int dst_reads = 0;
	for (const auto &a : rig.bus.reads())
		dst_reads += a.address >= D - 16 && a.address <= D + 16;
	EXPECT_EQ(dst_reads, 2);
}

TEST(tms34010_gfx_transfer, right_to_left_row_inside_one_word)
{
	rig_t rig(4, PBH);
	rig.bus.load(S, {0x4321});
	rig.bus.load(D, {0xeeee});
	rig.cpu.B(0) = S + 12;
	rig.cpu.B(2) = D + 12;
	rig.cpu.B(7) = rig_t::xy(2, 1);
	EXPECT_EQ(rig.dispatch(PIXBLT_L_L), 7 + 6);
	EXPECT_EQ(rig.bus.peek(D), 0xe32e);
}

TEST(tms34010_gfx_transfer, right_to_left_row_off_a_pixel_boundary)
{
	// A source pitch of one bit starts the second row at bit 1, where the source mask reaches past
	// bit 15; only its low 16 bits decide the shift, which then moves the pixel out of the word.
	rig_t rig(16, PBH);
	rig.bus.load(S, {0x1234, 0xabcd});
	rig.bus.load(D + 0x100, {0xeeee});
	rig.cpu.B(0) = S + 16;
	rig.cpu.B(1) = 1;
	rig.cpu.B(2) = D + 16;
	rig.cpu.B(3) = 0x100;
	rig.cpu.B(7) = rig_t::xy(1, 2);
	rig.dispatch(PIXBLT_L_L);
	EXPECT_EQ(rig.bus.writes().size(), 2u);
	EXPECT_EQ(rig.bus.peek(D), 0x1234);
	EXPECT_EQ(rig.bus.peek(D + 0x100), 0x0000);
}

TEST(tms34010_gfx_transfer, bottom_to_top_rows)
{
	constexpr u16 PBV = 0x0200;
	// Both linear: rows go from SADDR and DADDR towards lower addresses.
	{
		rig_t rig(16, PBV);
		rig.bus.load(S, {0x1111});
		rig.bus.load(S - 0x100, {0x2222});
		rig.cpu.B(0) = S;
		rig.cpu.B(1) = 0x100;
		rig.cpu.B(2) = D;
		rig.cpu.B(3) = 0x200;
		rig.cpu.B(7) = rig_t::xy(1, 2);
		rig.dispatch(PIXBLT_L_L);
		const std::vector<access> expected = {wr(D, 0x1111), wr(D - 0x200, 0x2222)};
		EXPECT_EQ(rig.bus.writes(), expected);
		// the completion update does not depend on the direction
		EXPECT_EQ(rig.cpu.B(0), S + 0x200);
		EXPECT_EQ(rig.cpu.B(2), D + 0x400);
	}
	// An XY side: the last row is done first, both sides moved by the conversion factors.
	{
		constexpr u16 PIXBLT_XY_XY = 0x0f60;
		rig_t rig(16, PBV);
		rig.cpu.B(4) = D;
		rig.bus.load(D + 512, {0x3333});
		rig.bus.load(D, {0x4444});
		rig.cpu.B(0) = rig_t::xy(0, 0);
		rig.cpu.B(1) = 512;
		rig.cpu.B(2) = rig_t::xy(0, 4);
		rig.cpu.B(3) = 512;
		rig.cpu.B(7) = rig_t::xy(1, 2);
		rig.dispatch(PIXBLT_XY_XY);
		const std::vector<access> expected = {wr(D + 5 * 512, 0x3333), wr(D + 4 * 512, 0x4444)};
		EXPECT_EQ(rig.bus.writes(), expected);
		EXPECT_EQ(rig.cpu.B(0), rig_t::xy(0, 2));
		EXPECT_EQ(rig.cpu.B(2), rig_t::xy(0, 6));
	}
}

TEST(tms34010_gfx_transfer, fill_16_bit_writes_without_reading)
{
	rig_t rig(16, 0);
	rig.cpu.B(2) = D;
	rig.cpu.B(3) = 256;
	rig.cpu.B(7) = rig_t::xy(3, 2);
	rig.cpu.B(9) = 0xabcd1234;
	EXPECT_EQ(rig.dispatch(FILL_L), 4 + 2 + 2 * 3 * 2);
	const std::vector<access> expected = {wr(D, 0x1234), wr(D + 16, 0x1234), wr(D + 32, 0x1234),
		wr(D + 256, 0x1234), wr(D + 272, 0x1234), wr(D + 288, 0x1234)};
	EXPECT_EQ(rig.bus.log, expected);
	EXPECT_EQ(rig.cpu.B(2), D + 512);
}

TEST(tms34010_gfx_transfer, fill_rows_cut_into_words)
{
	struct
	{
		const char *name;
		u16 psize, control;
		u32 daddr;
		s16 dx;
		u32 color1;
		std::vector<u16> before, after;
		int cost;
	} cases[] = {
		{"1-bit, left and right parts", 1, 0, D + 5, 20, 0xffff, {0, 0}, {0xffe0, 0x01ff}, 4 + 2 + 2 * 2},
		{"4-bit, inside one word", 4, 0, D + 4, 2, 0x7777, {0xaaaa}, {0xa77a}, 4 + 2 + 2},
		{"2-bit xor, opaque", 2, ppop(10), D, 8, 0x5555, {0x5555}, {0x0000}, 4 + 2 + 4},
		{"2-bit xor, transparent", 2, u16(ppop(10) | T), D, 8, 0x5555, {0x5555}, {0x5555}, 4 + 2 + 6},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		rig_t rig(c.psize, c.control);
		rig.bus.load(D, c.before);
		rig.cpu.B(2) = c.daddr;
		rig.cpu.B(7) = rig_t::xy(c.dx, 1);
		rig.cpu.B(9) = c.color1;
		EXPECT_EQ(rig.dispatch(FILL_L), c.cost);
		for (size_t i = 0; i < c.after.size(); i++)
			EXPECT_EQ(rig.bus.peek(D + 16 * offs_t(i)), c.after[i]) << i;
		EXPECT_EQ(rig.bus.writes().size(), c.after.size());
	}
}

TEST(tms34010_gfx_transfer, fill_xy_inside_one_word)
{
	rig_t rig(4, 0);
	rig.bus.poke(D, 0xaaaa);
	rig.cpu.B(2) = rig_t::xy(1, 0);
	rig.cpu.B(4) = D;
	rig.cpu.B(7) = rig_t::xy(2, 1);
	rig.cpu.B(9) = 0x7777;
	EXPECT_EQ(rig.dispatch(FILL_XY), 4 + 2 + 2 + 2);
	const std::vector<access> expected = {rd(D, 0xaaaa), wr(D, 0xa77a)};
	EXPECT_EQ(rig.bus.log, expected);
	EXPECT_EQ(rig.cpu.B(2), rig_t::xy(1, 1));
}

TEST(tms34010_gfx_transfer, rows_of_odd_pitch_keep_their_own_layout)
{
	// 4-bit rows of 5 pixels, 20 bits apart: the rectangle is one run of 20 pixels. Cut by the
	// first row's layout, later rows would lose pixels and draw past their ends.
	for (u16 opcode : {FILL_L, PIXBLT_B_L})
	{
		SCOPED_TRACE(opcode == FILL_L ? "FILL" : "PIXBLT B");
		rig_t rig(4, 0);
		rig.bus.load(S, {0xffff, 0xffff});
		rig.cpu.B(0) = S;
		rig.cpu.B(1) = 5;
		rig.cpu.B(2) = D;
		rig.cpu.B(3) = 20;
		rig.cpu.B(7) = rig_t::xy(5, 4);
		rig.cpu.B(8) = 0;
		rig.cpu.B(9) = 0xcccc;
		// every row touches two words
		const int per_row = opcode == FILL_L ? 2 * 2 : 2 * 2 + 2 * ((2 * 4) / 16);
		EXPECT_EQ(rig.dispatch(opcode), 4 + 2 + 4 * per_row);
		EXPECT_EQ(rig.bus.peek(D - 16), 0);
		for (offs_t w = 0; w < 5; w++)
			EXPECT_EQ(rig.bus.peek(D + 16 * w), 0xcccc) << w;
		EXPECT_EQ(rig.bus.peek(D + 80), 0);
	}
}

TEST(tms34010_gfx_transfer, pixblt_b_reads_its_source_as_it_goes)
{
	// 1-bit, 40 pixels from 4 bits into a word: left part 12, one full word, right part 12.
	rig_t rig(1, 0);
	rig.bus.load(S, {0x00ff, 0xff00, 0x000f});
	rig.cpu.B(0) = S;
	rig.cpu.B(2) = D + 4;
	rig.cpu.B(7) = rig_t::xy(40, 1);
	rig.cpu.B(8) = 0;
	rig.cpu.B(9) = 0xffff;
	EXPECT_EQ(rig.dispatch(PIXBLT_B_L), 4 + (3 * 2 + 0) + 2);
	const std::vector<access> expected = {rd(S, 0x00ff), rd(D, 0), wr(D, 0x0ff0), rd(S + 16, 0xff00),
		wr(D + 16, 0xf000), rd(D + 32, 0), rd(S + 32, 0x000f), wr(D + 32, 0x00ff)};
	EXPECT_EQ(rig.bus.log, expected);
}

TEST(tms34010_gfx_transfer, pixblt_b_cases)
{
	struct
	{
		const char *name;
		u16 psize, control;
		std::vector<u16> source, before, after;
		s16 dx, dy;
		u32 color0, color1;
		int cost;
	} cases[] = {
		{"1-bit, one word", 1, 0, {0x1234, 0}, {0}, {0x1234}, 16, 1, 0, 0xffff, 4 + 2 + 2},
		{"8-bit transparent", 8, T, {0x0005}, {0x9999, 0x9999}, {0x9941, 0x9941}, 4, 1, 0, 0x4141, 4 + (2 * 4 + 2) + 2},
		{"4-bit xor", 4, ppop(10), {0x0003}, {0x1234}, {0x12cb}, 4, 1, 0, 0xffff, 4 + 4 + 2},
		{"16-bit, two rows", 16, 0, {0x0015, 0x000a}, {0, 0, 0, 0, 0}, {0xc1c1, 0xc0c0, 0xc1c1, 0xc0c0, 0xc1c1}, 5, 2,
			0xc0c0, 0xc1c1, 4 + 2 * (5 * 2 + 2 * 5) + 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		rig_t rig(c.psize, c.control);
		rig.bus.load(S, c.source);
		rig.bus.load(D, c.before);
		rig.cpu.B(0) = S;
		rig.cpu.B(1) = 16;
		rig.cpu.B(2) = D;
		rig.cpu.B(3) = 0x200;
		rig.cpu.B(7) = rig_t::xy(c.dx, c.dy);
		rig.cpu.B(8) = c.color0;
		rig.cpu.B(9) = c.color1;
		EXPECT_EQ(rig.dispatch(PIXBLT_B_L), c.cost);
		for (size_t i = 0; i < c.after.size(); i++)
			EXPECT_EQ(rig.bus.peek(D + 16 * offs_t(i)), c.after[i]) << i;
		EXPECT_EQ(rig.cpu.B(0), S + 16 * offs_t(c.dy));
		EXPECT_EQ(rig.cpu.B(2), D + 0x200 * offs_t(c.dy));
	}
}

TEST(tms34010_gfx_transfer, pixblt_b_from_bit_15_reads_the_next_word_at_once)
{
	rig_t rig(1, 0);
	rig.bus.load(S, {0x8000, 0x0002, 0x8000, 0x0001});
	rig.cpu.B(0) = S + 15;
	rig.cpu.B(1) = 32;
	rig.cpu.B(2) = D;
	rig.cpu.B(3) = 16;
	rig.cpu.B(7) = rig_t::xy(3, 2);
	rig.cpu.B(8) = 0;
	rig.cpu.B(9) = 0xffff;
	EXPECT_EQ(rig.dispatch(PIXBLT_B_L), 10);
	EXPECT_EQ(rig.bus.peek(D), 0b101);
	EXPECT_EQ(rig.bus.peek(D + 16), 0b011);
	EXPECT_EQ(rig.cpu.B(0), S + 15 + 64);
}

TEST(tms34010_gfx_transfer, pixblt_b_clipped_at_the_left_skips_source_bits)
{
	rig_t rig(8, 3 << 6);
	rig.bus.load(S, {0x00a8});
	rig.cpu.B(0) = S;
	rig.cpu.B(1) = 16;
	rig.cpu.B(2) = rig_t::xy(-3, 0);
	rig.cpu.B(4) = D;
	rig.cpu.B(5) = rig_t::xy(0, 0);
	rig.cpu.B(6) = rig_t::xy(100, 100);
	rig.cpu.B(7) = rig_t::xy(8, 1);
	rig.cpu.B(8) = 0x0000;
	rig.cpu.B(9) = 0xffff;
	rig.cpu.m_st = 0x10;
	EXPECT_EQ(rig.dispatch(PIXBLT_B_XY), 4 + 2 + 14 + (3 * 2 + 2 * 1) + 2);
	// source bits 3 to 7 (1, 0, 1, 0, 1) land on x = 0 to 4
	EXPECT_EQ(rig.bus.peek(D), 0x00ff);
	EXPECT_EQ(rig.bus.peek(D + 16), 0x00ff);
	EXPECT_EQ(rig.bus.peek(D + 32), 0x00ff);
	EXPECT_EQ(rig.cpu.m_st, 0x10 | rig_t::ST_V);
	EXPECT_EQ(rig.cpu.B(0), S + 16);
	EXPECT_EQ(rig.cpu.B(2), rig_t::xy(-3, 1));
}

TEST(tms34010_gfx_transfer, shift_register_mode_transfers_words_through_the_board)
{
	std::vector<std::pair<char, offs_t>> calls;
	const auto bind = [&](rig_t &rig) {
		rig.cpu.set_shiftreg_in_callback([&](offs_t a, u16 *buffer) {
			calls.emplace_back('i', a);
			buffer[0] = 0xffff;
		});
		rig.cpu.set_shiftreg_out_callback([&](offs_t a, u16 *) { calls.emplace_back('o', a); });
		rig.io_w(cpu_t::REG_DPYCTL, 0x0800);
		rig.bus.log.clear();
	};
	// FILL reads the shift register's first word without a transfer.
	{
		rig_t rig(16, T);
		bind(rig);
		rig.cpu.B(2) = D;
		rig.cpu.B(7) = rig_t::xy(2, 1);
		rig.cpu.B(9) = 0x1111;
		EXPECT_EQ(rig.dispatch(FILL_L), 4 + 2 + 2 * 4);
		const std::vector<std::pair<char, offs_t>> expected = {{'o', D}, {'o', D + 16}};
		EXPECT_EQ(calls, expected);
		EXPECT_TRUE(rig.bus.log.empty());
	}
	calls.clear();
	// PIXBLT B reads its source through a transfer.
	{
		rig_t rig(16, 0);
		bind(rig);
		rig.cpu.B(0) = S;
		rig.cpu.B(2) = D;
		rig.cpu.B(7) = rig_t::xy(1, 1);
		rig.dispatch(PIXBLT_B_L);
		const std::vector<std::pair<char, offs_t>> expected = {{'i', S}, {'o', D}};
		EXPECT_EQ(calls, expected);
		EXPECT_TRUE(rig.bus.log.empty());
	}
	calls.clear();
	// PIXBLT transfers every word it reads and writes.
	{
		rig_t rig(16, 0);
		bind(rig);
		rig.cpu.B(0) = S;
		rig.cpu.B(2) = D;
		rig.cpu.B(7) = rig_t::xy(2, 1);
		rig.dispatch(PIXBLT_L_L);
		const std::vector<std::pair<char, offs_t>> expected = {{'i', S}, {'i', S + 16}, {'o', D}, {'o', D + 16}};
		EXPECT_EQ(calls, expected);
		EXPECT_TRUE(rig.bus.log.empty());
	}
}

} // namespace
