// The settings file: defaults, the exact text written, values read back, and lines that must not hurt.
#include "app/config.h"
#include "app/files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <clocale>
#include <filesystem>
#include <limits>
#include <sstream>

namespace {

// std::getline adds no empty line after a trailing newline, so the count equals the number of
// written lines.
std::vector<std::string> lines_of(const std::string &text)
{
	std::vector<std::string> out;
	std::istringstream in(text);
	for (std::string l; std::getline(in, l);)
		out.push_back(l);
	return out;
}

// Parsing starts from the defaults, so any key absent from the text keeps its default value.
config parsed(const std::string &text)
{
	config c;
	parse_config(text, c);
	return c;
}

// The files as the program has always written them: users' files and their diffs rely on the exact text.
std::string stored(const char *name)
{
	std::vector<u8> bytes;
	// A file that cannot be read gives an empty string, and the failure is reported with the
	// file's name.
	EXPECT_TRUE(read_whole_file(std::string(ZV_TEST_DATA_DIR) + "/" + name, bytes)) << name;
	return std::string(bytes.begin(), bytes.end());
}

TEST(config_file, first_file_has_the_defaults_in_84_lines)
{
	const std::string text = config_text(config{});
	EXPECT_EQ(text, stored("default_settings.ini"));
	EXPECT_EQ(lines_of(text).size(), 84u);
}

TEST(config_file, written_settings_read_back_equal)
{
	config c;
	c.scale = 5;
	c.fullscreen = true;
	c.shader = 1;
	c.integer_scale = false;
	c.scanline_strength = 0.35f;
	c.aspect = 2;
	c.opengl = false;
	c.volume = 0.3f;
	c.port = 40000;
	c.input_delay = 9;
	c.language = 0;
	// A '#' inside last_host is not treated as a comment and must survive the round trip.
	c.last_host = "host.example:1234 # not a comment";
	c.dips = { false, 2, false, false, false, false, false, false };
	c.keys[3][0] = SDL_SCANCODE_KP_ENTER;
	c.keys[0][5] = SDL_SCANCODE_EQUALS;
	EXPECT_EQ(config_text(c), stored("changed_settings.ini")) << "every written key away from its default";
	const config back = parsed(config_text(c));
	// Reading back and writing again must reproduce the same text.
	EXPECT_EQ(config_text(back), config_text(c));
	EXPECT_EQ(back.scanline_strength, 0.35f);
	EXPECT_EQ(back.volume, 0.3f);
	EXPECT_EQ(back.last_host, c.last_host);
	EXPECT_EQ(back.keys, c.keys);
	EXPECT_EQ(back.dips, c.dips);
	EXPECT_NE(config_text(parsed("language=en")).find("\nlanguage=en\n"), std::string::npos);
}

struct value_case
{
	const char *line;
	int config::*member;
	int expected;
};

TEST(config_file, integers_are_read_as_prefixes_and_clamped)
{
	// The cases show the ranges: scale 1 to 8, port 1024 to 65535, input_delay 1 to 10, aspect at
	// most 3. Text with no number gives the lowest value; huge numbers saturate rather than wrap,
	// so 4294967297 gives 10. A line that is not exactly key=value, or whose key has the wrong
	// case, leaves scale at its default of 3.
	const value_case cases[] = {
		{ "scale=0", &config::scale, 1 },
		{ "scale=12", &config::scale, 8 },
		{ "scale=abc", &config::scale, 1 },
		{ "scale=  +4x", &config::scale, 4 },
		{ "scale=-3", &config::scale, 1 },
		{ "port=80", &config::port, 1024 },
		{ "port=70000", &config::port, 65535 },
		{ "port=99999999999999999999999", &config::port, 65535 },
		{ "port=-99999999999999999999999", &config::port, 1024 },
		{ "input_delay=0", &config::input_delay, 1 },
		{ "input_delay=4294967297", &config::input_delay, 10 },
		{ "shader=2 # CRT", &config::shader, 2 },
		{ "  shader   =   4  ", &config::shader, 4 },
		{ "aspect=7", &config::aspect, 3 },
		{ "[video] scale=5", &config::scale, 3 },
		{ "scale 5", &config::scale, 3 },
		{ "# scale=5", &config::scale, 3 },
		{ "Scale=5", &config::scale, 3 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(parsed(c.line).*c.member, c.expected) << c.line;
	// country is held to 0 to 2, and when a key repeats, the later line wins.
	EXPECT_EQ(parsed("country=5").dips.country, 2);
	EXPECT_EQ(parsed("country=-1").dips.country, 0);
	EXPECT_EQ(parsed("scale=2\nscale=6").scale, 6);
}

TEST(config_file, floats_are_read_as_prefixes_in_any_locale)
{
	// a locale with a decimal comma must not change what is read or written
	const char *old = std::setlocale(LC_ALL, nullptr);
	const std::string saved = old ? old : "C";
	std::setlocale(LC_ALL, "de_DE.UTF-8");

	struct float_case
	{
		const char *value;
		float expected;
	};
	const float_case cases[] = {
		{ "0.35", 0.35f }, { "1.5", 1.0f }, { "-0.2", 0.0f }, { "5e-1", 0.5f }, { "2.5E-01x", 0.25f },
		{ ".25", 0.25f }, { "  0.75  ", 0.75f }, { "nan", 0.0f }, { "inf", 0.0f }, { "-infinity", 0.0f },
		{ "1e999", 1.0f }, { "1e-999", 0.0f }, { "abc", 0.0f }, { "", 0.0f }, { "0,5", 0.0f }, { "+0.4", 0.4f },
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(parsed(std::string("volume=") + c.value).volume, c.expected) << c.value;
		EXPECT_EQ(parsed(std::string("scanline_strength=") + c.value).scanline_strength, c.expected) << c.value;
	}
	// Floats are written in their shortest form, switching to exponent form for small values, and
	// 1e-05 reads back exactly.
	EXPECT_EQ(ini_float_text(0.6f), "0.6");
	EXPECT_EQ(ini_float_text(1.0f), "1");
	EXPECT_EQ(ini_float_text(1e-5f), "1e-05");
	EXPECT_EQ(parsed("volume=" + ini_float_text(1e-5f)).volume, 1e-5f);
	std::setlocale(LC_ALL, saved.c_str());
}

TEST(config_file, language_bools_and_host)
{
	// Only "en" and "es", in exactly that case, select a language; any other value gives -1 and
	// overrides an earlier "es".
	EXPECT_EQ(parsed("language=en").language, 1);
	EXPECT_EQ(parsed("language=es").language, 0);
	for (const char *v : { "language=EN", "language=auto", "language=", "language=fr" })
		EXPECT_EQ(parsed(std::string("language=es\n") + v).language, -1) << v;
	EXPECT_TRUE(parsed("fullscreen=2").fullscreen);
	EXPECT_FALSE(parsed("opengl=0").opengl);
	EXPECT_FALSE(parsed("integer_scale=no").integer_scale);
	EXPECT_FALSE(parsed("blood=0").dips.blood);
	// last_host is trimmed at both ends only, keeps its '#', and splits at the first '='.
	EXPECT_EQ(parsed("last_host=  10.0.0.1:99 # home  ").last_host, "10.0.0.1:99 # home");
	EXPECT_EQ(parsed("last_host=a=b").last_host, "a=b");
	EXPECT_TRUE(parsed("scanlines=1").scanlines);
	// smooth and scanlines are read but never written back.
	EXPECT_EQ(config_text(parsed("smooth=1\nscanlines=1")), config_text(config{})) << "neither is written";
}

TEST(config_file, bindings)
{
	// keys is indexed by player, then control, so p2_coin is keys[1][11]; a malformed key or an
	// unknown key name leaves every binding at its default.
	const auto defaults = config::default_keys();
	EXPECT_EQ(parsed("p1_up=w").keys[0][0], SDL_SCANCODE_W);
	EXPECT_EQ(parsed("p2_coin=Keypad 5").keys[1][11], SDL_SCANCODE_KP_5);
	EXPECT_EQ(parsed("p4_up=Q").keys[3][0], SDL_SCANCODE_Q);
	for (const char *line : { "p1_UP=w", "p5_up=w", "p0_up=w", "p1_up=NoSuchKey", "p1_up=", "p1_=w", "p1up=w", "p1_upx=w" })
		EXPECT_EQ(parsed(line).keys, defaults) << line;
}

TEST(config_file, trim_only_strips_the_four_blanks)
{
	// Only space, tab, CR and LF are removed; \v and \f stay.
	EXPECT_EQ(trim(" \t\r\nab c\n\r\t "), "ab c");
	EXPECT_EQ(trim("\vx\f"), "\vx\f");
	EXPECT_EQ(trim(""), "");
}

struct scratch_folder
{
	std::filesystem::path dir;
	scratch_folder()
	{
		// The folder is named by gtest's random seed and the test name, removed first in case an
		// earlier run left it behind, and removed again by the destructor.
		dir = std::filesystem::temp_directory_path() /
		      ("zv_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
		       ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
	}
	~scratch_folder() { std::filesystem::remove_all(dir); }
	std::string path(const char *name) const { return (dir / name).string(); }
};

TEST(config_file, missing_and_unreadable_files_are_told_apart)
{
	scratch_folder f;
	config c;
	// Three results are distinct: missing for no file, unreadable for a folder of that name, and
	// read for a file that was loaded.
	EXPECT_EQ(load_config(f.path("zv_velkor.ini"), c), config_read::missing);

	// a folder by the file's name exists but cannot be read as a file
	std::filesystem::create_directory(f.path("folder.ini"));
	EXPECT_EQ(load_config(f.path("folder.ini"), c), config_read::unreadable);

	save_config(f.path("zv_velkor.ini"), parsed("scale=7"));
	config back;
	EXPECT_EQ(load_config(f.path("zv_velkor.ini"), back), config_read::read);
	EXPECT_EQ(back.scale, 7);

	std::vector<u8> empty;
	ASSERT_TRUE(write_whole_file(f.path("empty.ini"), empty));
	config from_empty;
	// An empty file counts as read and leaves every value at its default.
	EXPECT_EQ(load_config(f.path("empty.ini"), from_empty), config_read::read);
	EXPECT_EQ(config_text(from_empty), config_text(config{}));
}

TEST(config_file, a_failed_write_keeps_the_old_file)
{
	scratch_folder f;
	save_config(f.path("zv_velkor.ini"), parsed("scale=2"));
	// a path below a regular file can never be written, not even by root
	save_config(f.path("zv_velkor.ini") + "/sub.ini", config{});
	config back;
	ASSERT_EQ(load_config(f.path("zv_velkor.ini"), back), config_read::read);
	EXPECT_EQ(back.scale, 2);
}

} // namespace
