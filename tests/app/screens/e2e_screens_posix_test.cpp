// The real program under Xvfb: what its window shows, and what its keys and screenshots do.
#include "png_read.h"
#include "screen_rig.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace {

namespace fs = std::filesystem;

const char *const BASE_INI = "[video]\nscale=1\nopengl=0\nfullscreen=0\nlanguage=en\n";

class program_window_posix : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!x_session::on_path("Xvfb") || !x_session::on_path("xdotool"))
			GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup installs them)";
		x = std::make_unique<x_session::server>();
		ASSERT_NE(x->display, nullptr) << "Xvfb did not start";
	}

	std::unique_ptr<x_session::program> start(const std::string &ini = BASE_INI)
	{
		auto p = std::make_unique<x_session::program>(*x, ZV_PROGRAM, ini);
		EXPECT_NE(p->window, 0u) << "no window appeared";
		return p;
	}

	std::unique_ptr<x_session::server> x;
};

// The background moves with time; the picture must equal the game menu drawn at one of its 520 phases.
bool menu_at_some_phase(const std::vector<u32> &seen, int row, bool english, const std::string &msg = {})
{
	screen_rig r;
	g_lang_en = english;
	r.a.available.assign(4, false);
	r.a.menu_row = row;
	r.a.msg = msg;
	r.a.msg_until = 0xFFFFFFFF;
	if (seen.size() != size_t(MENU_W) * MENU_H)
		return false;
	// The last row holds nothing but the background: only phases whose bars fall where that row's do are
	// drawn in full.
	const u32 *last = seen.data() + size_t(MENU_H - 1) * MENU_W;
	std::vector<u32> probe(MENU_W);
	for (u32 phase = 0; phase < 520; ++phase)
	{
		r.clock->ticks = phase * 30;
		canvas row{MENU_W, 1, probe.data()};
		std::fill(probe.begin(), probe.end(), 0xFF000000u | u32((MENU_H - 1) / 10 + 20) << 16 |
			u32((MENU_H - 1) / 14 + 10) << 8 | u32((MENU_H - 1) / 5 + 40));
		for (u32 i = 0; i < 6; ++i)
			row.blend(static_cast<int>((phase + 80 * i) % 520) - 60, 0, 18, 1, 0xFFFF6020, 18);
		if (!std::equal(probe.begin(), probe.end(), last))
			continue;
		if (r.menu() == seen)
			return true;
	}
	return false;
}

// Captures until the window shows the expected menu (the program may still be frames behind the keys).
bool window_shows_menu(x_session::program &p, int row, bool english)
{
	return p.wait_until([&] {
		int w = 0, h = 0;
		const auto seen = p.capture(w, h);
		return w == MENU_W && h == MENU_H && menu_at_some_phase(seen, row, english);
	});
}

TEST_F(program_window_posix, shows_the_game_menu_pixel_for_pixel_at_scale_1)
{
	auto p = start();
	int w = 0, h = 0;
	p->size(w, h);
	EXPECT_EQ(w, 400);
	EXPECT_EQ(h, 300);
	EXPECT_TRUE(window_shows_menu(*p, 0, true));
	EXPECT_EQ(p->quit_from_menu(), 0);
}

TEST_F(program_window_posix, arrow_keys_move_the_cursor_and_the_language_row_switches_language)
{
	auto p = start();
	ASSERT_TRUE(window_shows_menu(*p, 0, true));
	p->key("Down");
	EXPECT_TRUE(window_shows_menu(*p, 1, true));
	p->key("Up");
	EXPECT_TRUE(window_shows_menu(*p, 0, true));
	p->key("Up");
	EXPECT_TRUE(window_shows_menu(*p, 5, true)) << "Up from the first row wraps to the about row";
	p->key("Up");
	EXPECT_TRUE(window_shows_menu(*p, 4, true));
	p->key("Return");
	EXPECT_TRUE(window_shows_menu(*p, 4, false));
	p->key("Right");
	EXPECT_TRUE(window_shows_menu(*p, 4, true));
	p->key("Left");
	EXPECT_TRUE(window_shows_menu(*p, 4, false));
	EXPECT_EQ(p->quit_from_menu(), 0);
	config back;
	ASSERT_EQ(load_config((p->folder / "zv_velkor.ini").string(), back), config_read::read);
	EXPECT_EQ(back.language, 0);
}

TEST(program_window_managed_posix, f11_switches_full_screen_and_back)
{
	if (!x_session::on_path("Xvfb") || !x_session::on_path("xdotool") || !x_session::on_path("openbox"))
		GTEST_SKIP() << "Xvfb, xdotool and openbox are needed (scripts/setup installs them)";
	// Full screen on a mapped window is the window manager's work, so this server runs one.
	x_session::server x(true);
	ASSERT_NE(x.display, nullptr);
	x_session::program p(x, ZV_PROGRAM, BASE_INI);
	ASSERT_NE(p.window, 0u);
	ASSERT_TRUE(window_shows_menu(p, 0, true));
	auto wait_size = [&](int want_w, int want_h) {
		int w = 0, h = 0;
		if (p.wait_until([&] { return p.size(w, h), w == want_w && h == want_h; }))
			return true;
		ADD_FAILURE() << "window is " << w << " x " << h << ", expected " << want_w << " x " << want_h;
		return false;
	};
	p.key("F11");
	ASSERT_TRUE(wait_size(1280, 1024));
	// 4:3 in 1280 x 1024: a 1280 x 960 picture between black bands of 32 rows, once the program has drawn
	// at the new size.
	int w = 0, h = 0;
	std::vector<u32> seen;
	p.wait_until([&] {
		seen = p.capture(w, h);
		return seen.size() == size_t(1280) * 1024 && seen[size_t(32) * 1280 + 1279] != 0xFF000000u;
	});
	ASSERT_EQ(seen.size(), size_t(1280) * 1024);
	for (int y : {0, 31, 992, 1023})
		EXPECT_EQ(seen[size_t(y) * 1280 + 640], 0xFF000000u) << "band row " << y;
	EXPECT_NE(seen[size_t(32) * 1280 + 1279], 0xFF000000u) << "the picture starts at row 32";
	p.key("F11");
	EXPECT_TRUE(wait_size(400, 300));
	EXPECT_TRUE(window_shows_menu(p, 0, true));
	p.key("F11");
	ASSERT_TRUE(wait_size(1280, 1024));
	EXPECT_EQ(p.quit_from_menu(), 0);
	config back;
	ASSERT_EQ(load_config((p.folder / "zv_velkor.ini").string(), back), config_read::read);
	EXPECT_TRUE(back.fullscreen) << "the setting is kept for the next run";
}

TEST_F(program_window_posix, f12_saves_the_menu_as_png_and_never_replaces_a_file)
{
	auto p = start();
	ASSERT_TRUE(window_shows_menu(*p, 0, true));
	// Another copy of the program has taken every plain name of the seconds the two presses below may take,
	// each waited for up to a minute.
	const fs::path shots = p->folder / "screenshots";
	fs::create_directories(shots);
	std::set<std::string> taken;
	const std::time_t now = std::time(nullptr);
	for (int s = -1; s < 300; ++s)
	{
		const std::string name = screenshot_stem("menu", now + s) + ".png";
		std::ofstream(shots / name) << "taken";
		taken.insert(name);
	}

	std::vector<fs::path> made;
	const auto wait_made = [&](size_t n) {
		return p->wait_until([&] {
			made.clear();
			for (const auto &e : fs::directory_iterator(shots))
				if (!taken.count(e.path().filename().string()))
					made.push_back(e.path());
			return made.size() >= n;
		});
	};
	// the second press comes once the first screenshot is there, so it is a press of its own
	p->key("F12");
	ASSERT_TRUE(wait_made(1));
	p->key("F12");
	wait_made(2);
	ASSERT_EQ(made.size(), 2u);
	for (const auto &name : taken)
	{
		std::ifstream in(shots / name);
		std::string content;
		in >> content;
		EXPECT_EQ(content, "taken") << name;
	}
	std::sort(made.begin(), made.end()); // by time, then suffix
	std::string shown; // a menu screenshot holds the message bar on screen at the time
	for (const auto &file : made)
	{
		const std::string name = file.filename().string();
		// menu_YYYYMMDD_HHMMSS_N.png: the plain name of that second was taken.
		EXPECT_EQ(name.rfind("menu_", 0), 0u) << name;
		EXPECT_EQ(name.size(), std::string("menu_20261112_153007_1.png").size()) << name;
		EXPECT_TRUE(taken.count(name.substr(0, 20) + ".png")) << name;
		png_picture png;
		ASSERT_TRUE(read_png(file.string(), png)) << name;
		EXPECT_EQ(png.width, 400);
		EXPECT_EQ(png.height, 300);
		EXPECT_EQ(png.channels, 3);
		EXPECT_TRUE(menu_at_some_phase(png.pixels, 0, true, shown)) << name << " does not hold the menu";
		shown = "Screenshot saved: screenshots/" + name;
	}
	EXPECT_EQ(p->quit_from_menu(), 0);
}

} // namespace
