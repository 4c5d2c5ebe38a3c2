/*
 * Tests draw_overlay and shader_name on a picture filled with one colour. The help panel, pause
 * title and timed message are checked with text_drawn, or pixel for pixel against a picture drawn
 * directly with canvas blend and text. With nothing to show, the picture must stay unchanged.
 */
#include "screen_rig.h"

#include <gtest/gtest.h>

namespace {

struct game_picture
{
	// c holds pixels.data(), which works because pixels is declared, and so built, before c.
	explicit game_picture(int w = 400, int h = 254, u32 fill = 0xFF204060) : pixels(size_t(w) * h, fill), c{w, h, pixels.data()} {}
	std::vector<u32> pixels;
	canvas c;
};

TEST(shader_name, clamps_the_index_and_follows_the_language)
{
	struct name_case
	{
		int index;
		bool english;
		const char *label;
	};
	// Indices above the last entry give the last label and negative ones the first: 9 gives
	// "Curved CRT" and -1 gives "Sharp (pixel perfect)".
	const name_case cases[] = {
		{0, true, "Sharp (pixel perfect)"}, {1, true, "Smooth"}, {4, true, "Curved CRT"}, {9, true, "Curved CRT"},
		{-1, true, "Sharp (pixel perfect)"}, {0, false, "Nitido (pixel perfect)"}, {1, false, "Suavizado"},
		{4, false, "CRT curvo"}, {3, false, "CRT"},
	};
	for (const auto &k : cases)
	{
		g_lang_en = k.english;
		EXPECT_STREQ(shader_name(k.index), k.label) << k.index;
	}
	// The loop leaves the last case's language set, so it is reset here.
	g_lang_en = false;
}

TEST(overlay, draws_nothing_without_help_pause_or_message)
{
	screen_rig r;
	game_picture g;
	const auto before = g.pixels;
	r.a.draw_overlay(g.c);
	EXPECT_EQ(g.pixels, before);
}

TEST(overlay, help_panel_darkens_the_picture_and_lists_the_keys_at_their_rows)
{
	screen_rig r;
	r.a.show_help = true;
	// Shader 9 clamps to the last entry, so the video line reads "Curved CRT".
	r.a.cfg.shader = 9;
	r.a.cfg.integer_scale = true;
	game_picture g;
	r.a.draw_overlay(g.c);
	// Black at alpha 200 over 0x204060: (55 * c) / 255.
	EXPECT_EQ(g.pixels[250 * 400 + 399], 0xFF060D14u);
	struct line
	{
		int y;
		const char *text;
		u32 colour;
	};
	const line lines[] = {
		{6, "CONTROLS (keyboard / pad)", 0xFFFFD040},
		{19, "     top: HP BL HK   bottom: LP BL2/RUN LK", 0xFFB0B0B0},
		{74, "(HP/LP/HK/LK: high/low punch and kick)", 0xFFB0B0B0},
		{88, "Esc  back to menu          P  pause", 0xFFA0E0FF},
		{154, "F12  screenshot            9  service credit", 0xFFA0E0FF},
		{168, "Video: Curved CRT, integer", 0xFFB0B0B0},
		{179, "Keys can be changed in zv_velkor.ini", 0xFFB0B0B0},
	};
	for (const auto &l : lines)
		EXPECT_TRUE(text_drawn(g.pixels, 400, 8, l.y, l.text, l.colour, 1, true)) << l.text;
}

TEST(overlay, help_lines_are_cut_at_the_bottom_of_a_short_picture)
{
	screen_rig r;
	r.a.show_help = true;
	r.a.cfg.shader = -1;
	r.a.cfg.integer_scale = false;
	g_lang_en = false;
	// A 175-pixel picture: the video line at 168 still draws, cut one row short. Shader -1 clamps
	// to the first name, in Spanish.
	game_picture g(400, 175);
	r.a.draw_overlay(g.c);
	EXPECT_TRUE(text_drawn(g.pixels, 400, 8, 168, "Video: Nitido (pixel perfect)", 0xFFB0B0B0, 1, true));
}

TEST(overlay, pause_title_goes_over_the_help_panel)
{
	screen_rig r;
	r.a.show_help = true;
	r.a.paused = true;
	game_picture g;
	r.a.draw_overlay(g.c);
	// "PAUSED" at scale 2 is centred at (200 - 48, 127 - 8).
	EXPECT_TRUE(text_drawn(g.pixels, 400, 152, 119, "PAUSED", 0xFFFFFF40, 2, true));
	g_lang_en = false;
	game_picture s;
	r.a.show_help = false;
	r.a.draw_overlay(s.c);
	// "PAUSA" is 5 glyphs of 16 pixels at scale 2, 80 wide, so it is centred at x 160.
	EXPECT_TRUE(text_drawn(s.pixels, 400, 160, 119, "PAUSA", 0xFFFFFF40, 2, true));
}

TEST(overlay, message_line_shows_until_its_expiry_and_is_cut_to_the_width)
{
	screen_rig r;
	r.clock->ticks = 10'000;
	// 54 characters, of which only the first 50 fit the line; "TAIL" never shows.
	const std::string text = std::string(50, 'x') + "TAIL";
	r.a.message(text, 3000);

	struct time_case
	{
		u32 ticks;
		bool shown;
	};
	// The message ends at 13000: it is drawn at 12999 and not at 13000.
	for (const auto &k : {time_case{10'000, true}, time_case{12'999, true}, time_case{13'000, false}})
	{
		r.clock->ticks = k.ticks;
		game_picture g;
		r.a.draw_overlay(g.c);
		game_picture e;
		if (k.shown)
		{
			// The expected strip: black at alpha 170 from y 240, 14 high, with the text at y 243.
			e.c.blend(0, 240, 400, 14, 0xFF000000, 170);
			e.c.text(4, 243, std::string(50, 'x'), 0xFFFFFFFF, 1, true);
		}
		EXPECT_EQ(g.pixels, e.pixels) << "at " << k.ticks;
	}
}

TEST(overlay, a_newer_message_replaces_the_older_at_once)
{
	screen_rig r;
	r.clock->ticks = 100;
	r.a.message("first", 8000);
	r.clock->ticks = 200;
	// The newer message replaces both msg and its end time, which is now 250.
	r.a.message("second", 50);
	EXPECT_EQ(r.a.msg, "second");
	r.clock->ticks = 250;
	game_picture g;
	const auto before = g.pixels;
	r.a.draw_overlay(g.c);
	EXPECT_EQ(g.pixels, before) << "the short newer message has run out; the older one does not come back";
}

} // namespace
