/*
 * Tests screenshot naming and saving. screenshot_stem builds a name from a prefix and the local
 * time. save_screenshot_file writes a PNG into a folder it creates, picks a free suffix and
 * reports saved, encode_failed or write_failed. app::save_screenshot turns that result into a
 * timed message. Files are read back with read_png and slurp to check their contents, and to check
 * that existing files stay untouched.
 */
#include "png_read.h"
#include "screen_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h> // getpid

namespace fs = std::filesystem;

namespace {

// The whole file as bytes; empty when it cannot be opened.
std::string slurp(const fs::path &p)
{
	std::ifstream in(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 5 x 3 picture with every alpha byte different, so that dropping alpha shows.
std::vector<u32> sample_picture()
{
	// Alpha is i*17, so all 15 alpha bytes differ; red is 0x10*i, green 0xFF-i and blue 3*i.
	std::vector<u32> px;
	for (u32 i = 0; i < 15; ++i)
		px.push_back((i * 17) << 24 | (0x10 * i) << 16 | (0xFF - i) << 8 | (i * 3));
	return px;
}

TEST(screenshot, stem_is_the_name_and_local_time)
{
	// tm_mon counts from 0, so 10 is November. tm_isdst -1 lets mktime decide daylight time, so
	// converting back to local time gives 15:30:07 again.
	std::tm t{};
	t.tm_year = 2026 - 1900;
	t.tm_mon = 10;
	t.tm_mday = 12;
	t.tm_hour = 15;
	t.tm_min = 30;
	t.tm_sec = 7;
	t.tm_isdst = -1;
	const std::time_t when = std::mktime(&t);
	EXPECT_EQ(screenshot_stem("vi2", when), "vi2_20261112_153007");
	EXPECT_EQ(screenshot_stem("menu", when), "menu_20261112_153007");
}

TEST(screenshot, saves_a_24_bit_png_of_the_colours_only)
{
	temp_folder dir;
	const auto px = sample_picture();
	std::string path;
	ASSERT_EQ(save_screenshot_file((dir.path / "screenshots").string(), "zv_20261112_153007", px.data(), 5, 3, path),
		screenshot_result::saved);
	EXPECT_EQ(fs::path(path), dir.path / "screenshots" / "zv_20261112_153007.png");
	png_picture back;
	ASSERT_TRUE(read_png(path, back));
	EXPECT_EQ(back.width, 5);
	EXPECT_EQ(back.height, 3);
	EXPECT_EQ(back.channels, 3);
	EXPECT_EQ(back.bit_depth, 8);
	ASSERT_EQ(back.pixels.size(), px.size());
	// Each saved pixel must equal the source with alpha forced to 0xFF.
	for (size_t i = 0; i < px.size(); ++i)
		EXPECT_EQ(back.pixels[i], px[i] | 0xFF000000u) << i;
}

TEST(screenshot, never_replaces_a_file_and_tries_the_next_suffix)
{
	temp_folder dir;
	const auto px = sample_picture();
	const std::string stem = "zv_20261112_153007";
	// Another copy of the program took the plain name and "_1" a moment ago.
	for (const char *taken : {"zv_20261112_153007.png", "zv_20261112_153007_1.png"})
		std::ofstream(dir.path / taken) << "someone else's";
	std::string path;
	ASSERT_EQ(save_screenshot_file(dir.path.string(), stem, px.data(), 5, 3, path), screenshot_result::saved);
	// The plain name and "_1" are taken, so "_2" is the first free name. The next save then moves
	// on to "_3".
	EXPECT_EQ(fs::path(path).filename(), "zv_20261112_153007_2.png");
	EXPECT_EQ(slurp(dir.path / "zv_20261112_153007.png"), "someone else's");
	EXPECT_EQ(slurp(dir.path / "zv_20261112_153007_1.png"), "someone else's");

	ASSERT_EQ(save_screenshot_file(dir.path.string(), stem, px.data(), 5, 3, path), screenshot_result::saved);
	EXPECT_EQ(fs::path(path).filename(), "zv_20261112_153007_3.png");
}

TEST(screenshot, after_the_99th_name_it_gives_up_without_replacing_anything)
{
	temp_folder dir;
	const auto px = sample_picture();
	std::ofstream(dir.path / "s.png") << "taken";
	for (int i = 1; i <= 99; ++i)
		std::ofstream(dir.path / ("s_" + std::to_string(i) + ".png")) << "taken";
	std::string path;
	// With "s" and "s_1" to "s_99" taken, path reports the last name tried. No "s_100" is made and
	// every file still reads "taken".
	EXPECT_EQ(save_screenshot_file(dir.path.string(), "s", px.data(), 5, 3, path), screenshot_result::write_failed);
	EXPECT_EQ(fs::path(path).filename(), "s_99.png");
	EXPECT_FALSE(fs::exists(dir.path / "s_100.png"));
	for (const auto &e : fs::directory_iterator(dir.path))
		EXPECT_EQ(slurp(e.path()), "taken") << e.path();
}

TEST(screenshot, a_folder_that_cannot_be_made_fails_cleanly)
{
	temp_folder dir;
	// A regular file sits where the folder should go. Making the folder fails, and the file keeps
	// its contents.
	std::ofstream(dir.path / "screenshots") << "a file where the folder should be";
	const auto px = sample_picture();
	std::string path;
	EXPECT_EQ(save_screenshot_file((dir.path / "screenshots").string(), "s", px.data(), 5, 3, path),
		screenshot_result::write_failed);
	EXPECT_EQ(slurp(dir.path / "screenshots"), "a file where the folder should be");
}

TEST(screenshot, an_empty_picture_cannot_be_encoded)
{
	temp_folder dir;
	std::string path;
	// A null 0x0 picture fails as encode_failed and leaves the folder empty.
	EXPECT_EQ(save_screenshot_file(dir.path.string(), "s", nullptr, 0, 0, path), screenshot_result::encode_failed);
	EXPECT_TRUE(fs::is_empty(dir.path));
}

#ifdef __linux__
#endif

TEST(screenshot, the_app_names_menu_or_the_game_and_says_where_it_went)
{
	temp_folder dir;
	screen_rig r;
	r.a.base_dir = dir.path.string();
	const auto px = sample_picture();

	struct shot_case
	{
		int game_index;
		bool english;
		const char *name;
		const char *said;
	};
	// Game index -1 names the file "menu" and game 1 names it "vi2". The message gives the path
	// under "screenshots/" and lasts 3000 ms from tick 100, so it ends at 3100.
	const shot_case cases[] = {
		{-1, true, "menu_", "Screenshot saved: screenshots/menu_"},
		{1, false, "vi2_", "Captura guardada: screenshots/vi2_"},
	};
	for (const auto &k : cases)
	{
		g_lang_en = k.english;
		r.a.game_index = k.game_index;
		r.a.screenshot_pending = true;
		r.clock->ticks = 100;
		r.a.save_screenshot(px.data(), 5, 3);
		EXPECT_FALSE(r.a.screenshot_pending);
		EXPECT_EQ(r.a.msg.rfind(k.said, 0), 0u) << r.a.msg;
		EXPECT_EQ(r.a.msg_until, 3100u);
		// 12 is the length of "screenshots/"; the rest is the file name, checked for existence.
		const std::string file = r.a.msg.substr(r.a.msg.find("screenshots/") + 12);
		EXPECT_EQ(file.rfind(k.name, 0), 0u) << file;
		EXPECT_TRUE(fs::exists(dir.path / "screenshots" / file)) << file;
	}

	g_lang_en = true;
	// A null picture gives the message for a screenshot that could not be created.
	r.a.save_screenshot(nullptr, 0, 0);
	EXPECT_EQ(r.a.msg, "Could not create the screenshot");

	// A file in the folder's place makes the save fail, giving the Spanish "could not save"
	// message. That message uses the platform's path separator from fs::path.
	fs::remove_all(dir.path / "screenshots");
	std::ofstream(dir.path / "screenshots") << "in the way";
	g_lang_en = false;
	r.a.game_index = 0;
	r.a.save_screenshot(px.data(), 5, 3);
	// named by its place in the program folder: the game's message line is cut at the picture's width
	EXPECT_EQ(r.a.msg.rfind("No se pudo guardar " + (fs::path("screenshots") / "zv_").string(), 0), 0u) << r.a.msg;
}

} // namespace
