/*
 * Tests the menu screens through screen_rig. Drawn pixels of the background, game rows,
 * highlights, messages and about page are compared with colours computed here by blended and
 * background_row, and text placement is checked with text_drawn. The input tests set the app's nav
 * flags and run one menu_frame or about_frame. They then check the row, screen, language, saved
 * configuration and the sleep the fake clock recorded.
 */
#include "screen_rig.h"

#include "app/games.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Recomputes an alpha blend per channel as (alpha*src + (255-alpha)*dst)/255 with integer
// division, always opaque. For example, alpha 18 with source red 0xFF over red 35 gives (4590 +
// 8295)/255 = 50.
u32 blended(u32 dst, u32 colour, unsigned alpha)
{
	auto mix = [&](int shift) { return (alpha * (colour >> shift & 0xFF) + (255 - alpha) * (dst >> shift & 0xFF)) / 255; };
	return 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
}

// Expected gradient colour of row y where no bar lies, using integer division. Row 299 gives red
// 299/10+20 = 49, green 299/14+10 = 31 and blue 299/5+40 = 99.
u32 background_row(int y) { return 0xFF000000u | u32(y / 10 + 20) << 16 | u32(y / 14 + 10) << 8 | u32(y / 5 + 40); }

TEST(background, rows_are_a_gradient_under_six_moving_bars)
{
	screen_rig r;
	r.clock->ticks = 0; // bars at x -60, 20, 100, 180, 260, 340
	std::vector<u32> px(MENU_W * MENU_H);
	canvas c{MENU_W, MENU_H, px.data()};
	r.a.draw_background(c);
	EXPECT_EQ(px[0 * MENU_W + 50], background_row(0));
	EXPECT_EQ(px[299 * MENU_W + 399], background_row(299));
	EXPECT_EQ(background_row(299), 0xFF311F63u); // red 49, green 31, blue 99 on the last row
	// Bars are 18 pixels wide: 20 to 37 and 340 to 357 lie inside, 19 and 38 outside. Column 0 is
	// clear because the bar that starts at -60 ends at -43.
	for (int x : {20, 37, 100, 340, 357})
		EXPECT_EQ(px[150 * MENU_W + x], blended(background_row(150), 0xFFFF6020, 18)) << "bar at " << x;
	for (int x : {19, 38, 0})
		EXPECT_EQ(px[150 * MENU_W + x], background_row(150)) << "no bar at " << x;

	// One pixel to the right every 30 ms, over a cycle of 520 pixels.
	r.clock->ticks = 30 * 521;
	// 521 steps over a 520-pixel cycle leave the bars one pixel further on. The bar that started
	// at 20 now covers 21 to 38.
	r.a.draw_background(c);
	EXPECT_EQ(px[150 * MENU_W + 20], background_row(150));
	EXPECT_EQ(px[150 * MENU_W + 21], blended(background_row(150), 0xFFFF6020, 18));
	EXPECT_EQ(px[150 * MENU_W + 38], blended(background_row(150), 0xFFFF6020, 18));
}

// One expected text draw for text_drawn; name only labels a failure.
struct element
{
	const char *name;
	int x, y;
	const char *text;
	u32 colour;
	int scale;
	bool shadow;
};

// Each element is checked on its own, so one failure does not hide the others; why reports the
// first mismatched pixel.
void expect_elements(const std::vector<u32> &px, const std::vector<element> &elements)
{
	for (const auto &e : elements)
	{
		std::string why;
		EXPECT_TRUE(text_drawn(px, MENU_W, e.x, e.y, e.text, e.colour, e.scale, e.shadow, &why)) << e.name << ": " << why;
	}
}

TEST(game_menu, lays_out_titles_rows_and_hints_in_english)
{
	screen_rig r;
	const auto &games = game_list();
	ASSERT_EQ(games.size(), 4u);
	r.a.available = {true, false, true, false};
	r.a.menu_row = 0;
	const auto px = r.menu();
	// Centred texts start at 200 minus half their width, with glyphs 8*scale pixels wide. "ZARVEK"
	// at scale 3 is 6*24 = 144 wide and starts at 128.
	std::vector<element> elements = {
		{"ZARVEK", 200 - 4 * 3 * 6, 10, "ZARVEK", 0xFFFFC020, 3, true},
		{"VELKOR", 200 - 4 * 2 * 6, 42, "VELKOR", 0xFFFFFFFF, 2, true},
		{"subtitle", 200 - 4 * 13, 61, "Choose a game", 0xFFC0C0C0, 1, true},
		{"language row", 20, 178, "Idioma / Language: English", 0xFFC8D8FF, 1, true},
		{"about row", 20, 192, "About Zarvek Velkor", 0xFFC8D8FF, 1, true},
		{"hint 1", 8, 279, "Enter/A: play   N/Y: online game", 0xFFB0B0B0, 1, true},
		{"hint 2", 8, 289, "Esc: quit  F4: video  F11: fullscreen", 0xFFB0B0B0, 1, true},
	};
	// Game rows are 25 pixels apart from y 76. A title is grey when its game is unavailable, white
	// on the chosen row 0, and warm otherwise. The board name ends 20 pixels from the right edge,
	// and the detail line sits 10 below the title, cut to 46 characters.
	for (int d = 0; d < 4; ++d)
	{
		const bool ok = r.a.available[d];
		const int y = 76 + 25 * d;
		const std::string board = games[d].board;
		elements.push_back({"title", 20, y, games[d].title, !ok ? 0xFF707070 : d == 0 ? 0xFFFFFFFF : 0xFFFFE080, 1, true});
		elements.push_back({"board", 400 - 20 - 8 * static_cast<int>(board.size()), y, games[d].board,
			ok ? 0xFFC0A0FF : 0xFF606060, 1, false});
		// Static, so the c_str pointers stay valid until expect_elements runs after the loop.
		static std::string details[4];
		details[d] = std::string(games[d].detail_en).substr(0, 46);
		elements.push_back({"detail", 20, y + 10, details[d].c_str(), ok ? 0xFFA0C8FF : 0xFF606060, 1, false});
	}
	expect_elements(px, elements);
}

TEST(game_menu, highlights_the_chosen_row_and_switches_texts_to_spanish)
{
	struct highlight_case
	{
		const char *name;
		int row;
		int bar_y, bar_h; // blended bar below the text
	};
	// Highlight bars start 3 pixels above their text. For example, game row 3 puts its text at 76
	// + 75 = 151, so its 24-pixel bar starts at 148; the language and about bars are 14 high.
	const highlight_case cases[] = {
		{"first game", 0, 73, 24},
		{"last game", 3, 148, 24},
		{"language", 4, 175, 14},
		{"about", 5, 189, 14},
	};
	for (const auto &k : cases)
	{
		screen_rig r;
		// Set after the rig is built, because its constructor switches to English; its destructor
		// resets it.
		g_lang_en = false;
		r.a.available = {true, true, true, true};
		r.a.menu_row = k.row;
		r.clock->ticks = 0; // no bar near x 14
		const auto px = r.menu();
		// Column 14 is left of every text and under every highlight.
		for (int y = 70; y < 210; ++y)
		{
			const bool in_bar = y >= k.bar_y && y < k.bar_y + k.bar_h;
			const u32 bg = background_row(y);
			// Every y from 70 to 209 in this column must be either plain gradient or the highlight
			// blend at alpha 90. So only the chosen row's bar is drawn there.
			EXPECT_EQ(px[y * MENU_W + 14], in_bar ? blended(bg, 0xFFFFA020, 90) : bg) << k.name << " y " << y;
		}
		const bool lang = k.row == 4, about = k.row == 5;
		expect_elements(px, {
			{"subtitle", 200 - 4 * 14, 61, "Elige un juego", 0xFFC0C0C0, 1, true},
			{"language", 20, 178, "Idioma / Language: Castellano", lang ? 0xFFFFFFFF : 0xFFC8D8FF, 1, true},
			{"about", 20, 192, "Acerca de Zarvek Velkor", about ? 0xFFFFFFFF : 0xFFC8D8FF, 1, true},
			{"hint 1", 8, 279, "Enter/A: jugar   N/Y: juego en red", 0xFFB0B0B0, 1, true},
			{"hint 2", 8, 289, "Esc: salir  F4: video  F11: pant. completa", 0xFFB0B0B0, 1, true},
		});
		// The "< >" arrows appear only while the language row is chosen.
		if (lang)
			expect_elements(px, {{"arrows", 364, 178, "< >", 0xFFFFFFFF, 1, true}});
		if (k.row < 4)
			expect_elements(px, {{"title", 20, 76 + 25 * k.row, game_list()[k.row].title, 0xFFFFFFFF, 1, true}});
	}
}

TEST(game_menu, shows_the_timed_message_until_its_time_runs_out)
{
	screen_rig r;
	r.clock->ticks = 1000;
	// A 3000 ms message at tick 1000 lasts until 4000. It shows at 3999 and is gone at exactly
	// 4000.
	r.a.message("Error: no ROMs", 3000);
	r.clock->ticks = 3999;
	auto px = r.menu();
	EXPECT_TRUE(text_drawn(px, MENU_W, 4, 257, "Error: no ROMs", 0xFFFFFFFF, 1, true));
	// Column 390 lies right of the text, so it shows the dark red panel blended at alpha 200.
	EXPECT_EQ(px[260 * MENU_W + 390], blended(background_row(260), 0xFF800000, 200));
	r.clock->ticks = 4000;
	px = r.menu();
	EXPECT_EQ(px[260 * MENU_W + 390], background_row(260));
}

TEST(menu_message, wraps_at_49_characters_and_stops_after_96)
{
	std::vector<u32> px(MENU_W * MENU_H, 0xFF000000);
	canvas c{MENU_W, MENU_H, px.data()};
	// 108 characters: the first line takes 49 A, the second takes only 47 of the B, and the C
	// never show, for 96 in all.
	const std::string text = std::string(49, 'A') + std::string(49, 'B') + std::string(10, 'C');
	menu_message(c, text);
	std::vector<u32> expected(MENU_W * MENU_H, 0xFF000000);
	canvas e{MENU_W, MENU_H, expected.data()};
	// The panel starts at y 254 and is 24 high; the lines are 10 pixels apart from y 257.
	e.blend(0, 254, 400, 24, 0xFF800000, 200);
	e.text(4, 257, std::string(49, 'A'), 0xFFFFFFFF, 1, true);
	e.text(4, 267, std::string(47, 'B'), 0xFFFFFFFF, 1, true);
	EXPECT_EQ(px, expected);
}

TEST(about_page, names_the_program_version_and_boards)
{
	screen_rig r;
	const auto px = r.menu(true);
	const std::string version = version_text();
	ASSERT_EQ(version.size(), 18u); // "Version YYYY.MM.DD"
	expect_elements(px, {
		{"name", 200 - 4 * 2 * 13, 8, "ZARVEK VELKOR", 0xFFFFC020, 2, true},
		{"version", 200 - 4 * 18, 26, version.c_str(), 0xFFFFFFFF, 1, true},
		{"back", 200 - 4 * 17, 289, "Enter / Esc: back", 0xFFB0B0B0, 1, true},
	});

	// The paragraphs follow each other: boards 4 rows under the description, emulation right below.
	const int y = 54;
	std::vector<u32> probe(MENU_W * MENU_H);
	canvas p{MENU_W, MENU_H, probe.data()};
	// A scratch canvas: text_wrap returns the y after its last line. This gives where each
	// paragraph ends without hard-coding the wrap width.
	const int desc_end = p.text_wrap(12, y, "Zarvek Velkor brings the Zarvek arcade saga (ZV, ZV II, ZV3 and ROV3) together "
		"in one application that runs your own ROMs.", 0xFFD8E0FF, 10);
	const int boards_end = p.text_wrap(12, desc_end + 4, "Boards: T-Unit (ZV with ADPCM sound, ZV II with DCS) and Rero "
		"Dava (ZV3, ROV3). Based on Bravon Velkor.", 0xFFC0C8E0, 10);
	// Only the first wrapped line of each following paragraph is checked, at the y the probe
	// computed.
	EXPECT_TRUE(text_drawn(px, MENU_W, 12, desc_end + 4, "Boards: T-Unit (ZV with ADPCM sound, ZV II with", 0xFFC0C8E0, 1,
		false));
	EXPECT_TRUE(text_drawn(px, MENU_W, 12, boards_end, "Emulation: VUDI cores (TMS34010, 6809,", 0xFFC0C8E0, 1,
		false));
}

TEST(game_menu_input, up_and_down_wrap_over_all_six_rows)
{
	struct move_case
	{
		int from;
		bool up, down;
		int to;
	};
	// 0 up wraps to 5 and 5 down wraps to 0. Row 1 with both up and down set ends where it began.
	const move_case cases[] = {
		{0, true, false, 5}, {5, false, true, 0}, {2, false, true, 3}, {3, true, false, 2}, {1, true, true, 1},
	};
	for (const auto &k : cases)
	{
		screen_rig r;
		r.a.menu_row = k.from;
		r.a.nav_up = k.up;
		r.a.nav_down = k.down;
		r.a.menu_frame();
		EXPECT_EQ(r.a.menu_row, k.to) << "from " << k.from;
		// Each frame that draws sleeps 16 ms on the fake clock, which adds every sleep to
		// slept_ns.
		EXPECT_EQ(r.clock->slept_ns, 16'000'000u);
	}
}

TEST(game_menu_input, back_quits_and_online_opens_only_from_game_rows)
{
	screen_rig back;
	back.a.nav_back = true;
	back.a.menu_frame();
	EXPECT_TRUE(back.a.quit);
	// A zero sleep shows the frame returned before its pacing sleep.
	EXPECT_EQ(back.clock->slept_ns, 0u) << "ends without drawing";

	// Rows 0 and 3 are games, so online opens the net menu and resets net_row to 0. The language
	// and about rows leave both the screen and net_row as they were.
	for (int row : {0, 3, 4, 5})
	{
		screen_rig r;
		r.a.menu_row = row;
		r.a.net_row = 2;
		r.a.nav_online = true;
		r.a.menu_frame();
		EXPECT_EQ(r.a.screen, row < 4 ? screen_net_menu : screen_menu) << "row " << row;
		EXPECT_EQ(r.a.net_row, row < 4 ? 0 : 2) << "row " << row;
	}
}

TEST(game_menu_input, enter_opens_the_about_page_or_shows_why_a_game_cannot_start)
{
	screen_rig about;
	about.a.menu_row = 5;
	about.a.nav_enter = true;
	about.a.menu_frame();
	EXPECT_EQ(about.a.screen, screen_about);

	// With still_system every game is unavailable with reason "missing ROMs". Enter on a game
	// shows that reason for 6000 ms from tick 500, so it ends at 6500.
	screen_rig game;
	game.a.refresh_availability();
	game.clock->ticks = 500;
	game.a.menu_row = 1;
	game.a.nav_enter = true;
	game.a.menu_frame();
	EXPECT_EQ(game.a.screen, screen_menu);
	EXPECT_EQ(game.a.msg, "missing ROMs");
	EXPECT_EQ(game.a.msg_until, 6500u);

	// Row 2 is a game row, so neither left nor right changes the screen or the language.
	for (bool left : {false, true})
	{
		screen_rig r;
		r.a.menu_row = 2;
		r.a.nav_left = left;
		r.a.nav_right = !left;
		r.a.menu_frame();
		EXPECT_EQ(r.a.screen, screen_menu);
		EXPECT_TRUE(g_lang_en) << "left and right do nothing on a game row";
	}
}

TEST(game_menu_input, the_language_row_switches_language_reasons_and_the_file)
{
	// Keys 0, 1 and 2 are Enter, left and right; each toggles the language. The toggle also
	// rebuilds the reasons in Spanish and writes language 0 to the ini file.
	for (int key = 0; key < 3; ++key)
	{
		temp_folder dir;
		screen_rig r;
		r.a.ini_path = (dir.path / "zv_velkor.ini").string();
		r.a.refresh_availability();
		ASSERT_EQ(r.a.reasons[0], "missing ROMs");
		r.a.menu_row = 4;
		(key == 0 ? r.a.nav_enter : key == 1 ? r.a.nav_left : r.a.nav_right) = true;
		r.a.menu_frame();
		EXPECT_FALSE(g_lang_en);
		EXPECT_EQ(r.a.cfg.language, 0);
		EXPECT_EQ(r.a.reasons[0], "faltan ROMs");
		config back;
		ASSERT_EQ(load_config(r.a.ini_path, back), config_read::read);
		EXPECT_EQ(back.language, 0);

		// A second toggle sets cfg.language back to 1, so each toggle updates both g_lang_en and
		// the configuration.
		r.a.menu_frame(); // the flags are still set: it switches back
		EXPECT_TRUE(g_lang_en);
		EXPECT_EQ(r.a.cfg.language, 1);
	}
}

TEST(about_page_input, enter_or_back_return_to_the_menu)
{
	// Key 2 sets no flag: the page stays and the frame sleeps 16 ms. Enter or back leave it
	// without sleeping.
	for (int key = 0; key < 3; ++key)
	{
		screen_rig r;
		r.a.screen = screen_about;
		r.a.nav_enter = key == 0;
		r.a.nav_back = key == 1;
		r.a.about_frame();
		EXPECT_EQ(r.a.screen, key < 2 ? screen_menu : screen_about);
		EXPECT_EQ(r.clock->slept_ns, key < 2 ? 0u : 16'000'000u);
	}
}

} // namespace
