/*
 * Tests the canvas drawing routines through picture, which holds a pixel buffer and its canvas c
 * and reads results back with at, art and changed. text draws 8x8 glyphs from g_font8 with bit 0
 * as the leftmost column, and can scale, shadow and clip them. blend mixes a colour into a
 * rectangle. text_wrap breaks a string into lines and returns the y below the last one. Pixels are
 * 32-bit values with alpha in the top byte.
 */
#include "picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;

using glyph = std::array<std::uint8_t, 8>;

TEST(font, sample_glyphs_fix_the_bit_order)
{
	// Row 0 of 'A' is 0x0C, with bits 2 and 3 set; the drawing tests below show these as columns 2
	// and 3 from the left.
	EXPECT_EQ(g_font8['A'], (glyph{0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00}));
	EXPECT_EQ(g_font8['0'], (glyph{0x3E, 0x63, 0x73, 0x7B, 0x6F, 0x67, 0x3E, 0x00}));
	EXPECT_EQ(g_font8['?'], (glyph{0x1E, 0x33, 0x30, 0x18, 0x0C, 0x00, 0x0C, 0x00}));
	// Control codes, space and DEL all have empty glyphs.
	for (int code : {0x00, 0x0A, 0x1F, 0x20, 0x7F})
		EXPECT_EQ(g_font8[code], glyph{}) << "code " << code;
}

TEST(font, printable_glyphs_match_the_font_file)
{
	// The shared data sit beside the main checkout, or two levels up from a work tree.
	const std::string dir = ZV_SOURCE_DIR;
	std::ifstream in;
	// The first path that opens is used; clear() resets the stream after a failed open before the
	// next try.
	for (const char *rel : {"/../shared/data/font8x8_basic.txt", "/../../shared/data/font8x8_basic.txt"})
	{
		in.open(dir + rel);
		if (in)
			break;
		in.clear();
	}
	// The test is skipped rather than failed when the data file is absent.
	if (!in.is_open())
		GTEST_SKIP() << "font8x8_basic.txt not found beside " << dir;
	std::string line;
	int listed = 0;
	while (std::getline(in, line))
	{
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream fields(line);
		unsigned code = 0;
		// Each line gives a character code and its eight row bytes, all in hexadecimal.
		fields >> std::hex >> code;
		ASSERT_LT(code, 128u) << line;
		glyph g{};
		for (auto &b : g)
		{
			unsigned v = 0;
			fields >> std::hex >> v;
			b = static_cast<std::uint8_t>(v);
		}
		EXPECT_EQ(g_font8[code], g) << "code " << std::hex << code;
		++listed;
	}
	// 94 glyph lines: the printable codes 0x21 to 0x7E.
	EXPECT_EQ(listed, 94);
}

TEST(canvas_text, draws_a_glyph_lsb_leftmost_and_keeps_the_background)
{
	picture p(10, 9, 0xFF123456);
	// Drawn at x 1, so row 0's columns 2 and 3 land on pixels 3 and 4.
	p.c.text(1, 0, "A", white);
	EXPECT_EQ(p.art(0, 0, 10, 9, white), (std::vector<std::string>{
		"...##.....",
		"..####....",
		".##..##...",
		".##..##...",
		".######...",
		".##..##...",
		".##..##...",
		"..........",
		"..........",
	}));
	// Clear bits leave the background untouched.
	EXPECT_EQ(p.at(0, 0), 0xFF123456u);
}

TEST(canvas_text, writes_the_colour_with_its_alpha_byte_unchanged)
{
	picture p(8, 8);
	p.c.text(0, 0, "A", 0x12ABCDEF);
	// The colour is stored as given, alpha 0x12 included, with no blending.
	EXPECT_EQ(p.at(2, 0), 0x12ABCDEFu);
}

TEST(canvas_text, scale_fills_squares_and_advances_eight_times_scale)
{
	picture p(60, 30);
	p.c.text(0, 0, "AA", white, 3);
	// Row 0 of 'A' sets columns 2 and 3: pixels 6..11 of rows 0..2, and again 24 pixels on.
	for (int x0 : {0, 24})
		for (int y = 0; y < 3; ++y)
			EXPECT_EQ(p.art(x0, y, 14, 1, white)[0], "......######..") << "x0 " << x0 << " row " << y;
	// Picture row 3 is glyph row 1 (0x1E, columns 1 to 4), which scale 3 turns into pixels 3 to
	// 14.
	EXPECT_EQ(p.art(0, 3, 16, 1, white)[0], "...############.");
}

TEST(canvas_text, shadow_is_black_offset_by_the_scale)
{
	for (int scale : {1, 2, 3})
	{
		picture p(40, 40, 0xFF808080);
		p.c.text(0, 0, "?", white, scale, true);
		// Row 5 of '?' is empty and row 6 sets columns 2 and 3: the shadow shows below that row.
		const int y = 6 * scale + scale; // the shadow's copy of glyph row 6
		// The shadow is the glyph in black, moved scale pixels right and down. At scale 2, glyph
		// row 6 column 2 casts onto (6, 14), inside glyph row 7, which is empty.
		EXPECT_EQ(p.at(2 * scale + scale, y), black) << "scale " << scale;
		EXPECT_EQ(p.at(2 * scale, 6 * scale), white) << "scale " << scale;
		EXPECT_EQ(p.at(0, 0), 0xFF808080u);
	}
}

TEST(canvas_text, high_bytes_draw_as_question_marks_and_controls_are_blank_cells)
{
	picture utf8(16, 8), question(16, 8);
	// Each byte of a two-byte UTF-8 character draws as its own '?'.
	utf8.c.text(0, 0, "\xC3\xA9", white);
	question.c.text(0, 0, "??", white);
	EXPECT_EQ(utf8.pixels, question.pixels);

	picture ctl(24, 8), plain(24, 8);
	// Newline and tab each take one blank cell, so A lands at x 16.
	ctl.c.text(0, 0, "\n\tA", white);
	plain.c.text(16, 0, "A", white);
	EXPECT_EQ(ctl.pixels, plain.pixels);
}

TEST(canvas_text, clips_at_every_edge)
{
	struct clip_case
	{
		const char *name;
		int x, y;
		int expected; // pixels set
	};
	// 'A' has 28 set pixels: rows 0 to 6 hold 2, 4, 4, 4, 6, 4, 4.
	const clip_case cases[] = {
		{"inside", 0, 0, 28},
		{"left half off", -4, 0, 11},  // its columns 4..7: 0, 1, 2, 2, 2, 2, 2
		{"top rows off", 0, -2, 22},
		{"right half off", 4, 0, 17},  // its columns 0..3: 2, 3, 2, 2, 4, 2, 2
		{"bottom rows off", 0, 5, 10}, // its rows 0..2
		{"entirely left", -8, 0, 0},
		{"entirely right", 8, 0, 0},
		{"entirely above", 0, -8, 0},
		{"entirely below", 0, 8, 0},
		{"far away", -2000000000, 2000000000, 0},
	};
	for (const auto &k : cases)
	{
		picture p(8, 8);
		// Coordinates near the ends of the int range must still draw nothing.
		p.c.text(k.x, k.y, "A", white);
		EXPECT_EQ(p.changed(), k.expected) << k.name;
	}
}

TEST(canvas_text, a_long_string_starting_off_the_left_edge_still_reaches_the_canvas)
{
	picture p(16, 8);
	// Both dots fall wholly off the left edge, yet drawing goes on, and the two A cells land at x
	// 0 and 8.
	p.c.text(-16, 0, "..AA", white);
	picture q(16, 8);
	q.c.text(0, 0, "AA", white);
	EXPECT_EQ(p.pixels, q.pixels);
}

TEST(canvas_blend, mixes_each_colour_byte_and_makes_the_pixel_opaque)
{
	struct blend_case
	{
		const char *name;
		std::uint32_t dst, colour;
		int alpha;
		std::uint32_t expected;
	};
	// For red over blue at 128, red rises from 0 to 0x80 and blue falls from 0xFF to 0x7F. At
	// alpha 200, a colour byte of 1 over 0 gives 200/255, which truncates to 0. Every case ends
	// with alpha 0xFF.
	const blend_case cases[] = {
		{"alpha 0 keeps colour, sets alpha", 0x00112233, 0xFFFFFFFF, 0, 0xFF112233},
		{"alpha 255 writes colour bytes", 0x00112233, 0x7F445566, 255, 0xFF445566},
		{"red over blue at 128", 0xFF0000FF, 0xFFFF0000, 128, 0xFF80007F},
		{"colour alpha plays no part", 0xFF0000FF, 0x00FF0000, 128, 0xFF80007F},
		{"truncating division", 0xFF000000, 0xFF010101, 200, 0xFF000000},
	};
	for (const auto &k : cases)
	{
		picture p(1, 1, k.dst);
		p.c.blend(0, 0, 1, 1, k.colour, k.alpha);
		EXPECT_EQ(p.at(0, 0), k.expected) << k.name;
	}
}

TEST(canvas_blend, covers_the_clipped_rectangle_only)
{
	struct rect_case
	{
		const char *name;
		int x, y, w, h;
		int expected;
	};
	// On the 8x8 canvas, a 4 by 4 rectangle from (-2, -2) keeps only its 2 by 2 inside. Sizes up
	// to INT_MAX cover all 64 pixels, and zero or negative sizes cover none.
	const rect_case cases[] = {
		{"inside", 1, 1, 2, 3, 6},
		{"over the top left", -2, -2, 4, 4, 4},
		{"over the bottom right", 6, 6, 10, 10, 4},
		{"whole and beyond", -5, -5, 100, 100, 64},
		{"empty", 2, 2, 0, 5, 0},
		{"negative size", 4, 4, -3, -3, 0},
		{"wholly outside", 8, 0, 4, 4, 0},
		{"huge size", 0, 0, 2147483647, 2147483647, 64},
	};
	for (const auto &k : cases)
	{
		picture p(8, 8);
		p.c.blend(k.x, k.y, k.w, k.h, 0xFFFFFFFF, 255);
		EXPECT_EQ(p.changed(), k.expected) << k.name;
	}
}

// The lines text_wrap draws, recovered by drawing each expected line by hand and comparing pictures.
void expect_wrap(int width, int x, std::string_view s, const std::vector<std::string> &lines)
{
	// One line of spare height. text_wrap's return value must equal the y after the last
	// hand-drawn line, which is 0 when there are no lines.
	picture wrapped(width, 10 * static_cast<int>(lines.size() + 1));
	picture by_hand(width, 10 * static_cast<int>(lines.size() + 1));
	const int end = wrapped.c.text_wrap(x, 0, s, white, 10, false);
	int y = 0;
	for (const auto &l : lines)
	{
		by_hand.c.text(x, y, l, white);
		y += 10;
	}
	EXPECT_EQ(end, y) << s;
	EXPECT_EQ(wrapped.pixels, by_hand.pixels) << s;
}

TEST(canvas_text_wrap, breaks_lines_as_words_allow)
{
	// Width 44 at x 0: N = (44 - 2) / 8 = 5 characters per line.
	expect_wrap(44, 0, "", {});
	// Exactly five characters fill one line without wrapping.
	expect_wrap(44, 0, "ABCDE", {"ABCDE"});
	expect_wrap(44, 0, "AB CD EF", {"AB CD", "EF"});
	expect_wrap(44, 0, "ABCDEFGHIJK", {"ABCDE", "FGHIJ", "K"});
	// The run of spaces where the line breaks is dropped.
	expect_wrap(44, 0, "ABC    DEF", {"ABC", "DEF"});
	expect_wrap(44, 0, "ABCDE FG", {"ABCDE", "FG"});
	expect_wrap(44, 0, " ABCDEF", {" ABCD", "EF"}); // position 0 is never a break point
	// Too narrow for one cell of margin: one character per line.
	expect_wrap(44, 30, "ABC", {"A", "B", "C"});
}

TEST(canvas_text_wrap, a_menu_canvas_holds_48_characters_at_x12_and_49_at_x4)
{
	const std::string s(60, 'X');
	picture p(400, 30);
	// The counts fit (width - x - 2) / 8: (400 - 12 - 2) / 8 = 48 and (400 - 4 - 2) / 8 = 49. One
	// more character adds a second line, 10 pixels lower.
	EXPECT_EQ(p.c.text_wrap(12, 0, s.substr(0, 48), white, 10), 10);
	EXPECT_EQ(p.c.text_wrap(12, 0, s.substr(0, 49), white, 10), 20);
	EXPECT_EQ(p.c.text_wrap(4, 0, s.substr(0, 49), white, 10), 10);
	EXPECT_EQ(p.c.text_wrap(4, 0, s.substr(0, 50), white, 10), 20);
}

TEST(canvas_text_wrap, draws_with_shadow_when_asked)
{
	picture p(44, 10, 0xFF808080);
	p.c.text_wrap(0, 0, "?", white, 10, true);
	// The '?' pixel of row 6 at (2, 6) casts its shadow onto (3, 7).
	EXPECT_EQ(p.at(3, 7), black);
}

} // namespace
