// The real program under Xvfb: it starts, makes its settings file, opens the window the settings ask for,
// starts the synthetic game from the menu by keys, runs it never ahead of the board with its tone coming
// out, and on a close request exits 0 with the NVRAM and settings written.
#include "support/e2e.h"
#include "support/synthetic_game.h"

#include "app/config.h"
#include "app/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

TEST(program_e2e_posix, first_start_writes_the_settings_and_opens_the_default_window)
{
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" });
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" });
	ASSERT_TRUE(run.wait_window());
	EXPECT_EQ(run.title(), "Zarvek Velkor");
	EXPECT_EQ(run.window_size(), std::make_pair(1200, 900));
	config written;
	EXPECT_EQ(load_config(folder / "zv_velkor.ini", written), config_read::read);
	std::vector<u8> text;
	ASSERT_TRUE(read_whole_file(folder / "zv_velkor.ini", text));
	EXPECT_EQ(std::string(text.begin(), text.end()), config_text(config{}));
	run.request_close();
	EXPECT_EQ(run.wait_exit(), 0);
}

// The window a player sees first is the one that stays, whichever presenter is made or given up on the way.
TEST(program_e2e_posix, the_window_shows_once_and_stays)
{
	struct start_case
	{
		const char *ini;
		std::vector<std::string> server;
	};
	const start_case cases[] = {
		{ "opengl=0\n", {} },
		{ "opengl=1\n", {} },
		{ "opengl=1\n", { "-extension", "GLX" } }, // OpenGL tried and given up
	};
	for (const auto &c : cases)
	{
		e2e::xvfb x(1600, 1200, c.server);
		e2e::window_watch watch(x);
		e2e::program_folder folder({ "zv" }, c.ini);
		e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" });
		ASSERT_TRUE(run.wait_window()) << c.ini;
		EXPECT_EQ(watch.shown_then_destroyed(), 0) << c.ini << (c.server.empty() ? "" : " without GLX");
		run.request_close();
		EXPECT_EQ(run.wait_exit(), 0);
	}
}

// A chip's tone sits a fraction of a hertz off its nominal pitch, and a loaded machine records any length:
// neither may change what the tone measures, nor let it leak into a frequency beside it.
TEST(program_e2e_posix, the_tone_measure_holds_off_pitch_and_at_any_length)
{
	for (const double hz : { 439.6, 440.0, 440.4, 999.7 })
		for (const size_t n : { 24'000u, 120'017u, 240'960u, 241'403u })
		{
			std::vector<float> s(n);
			for (size_t i = 0; i < n; i++)
				s[i] = float(0.02 * std::sin(2 * M_PI * hz * double(i) / 48000 + 0.3));
			const double nominal = hz < 500 ? 440.0 : 1000.0;
			const double expected = 0.02 * 0.02 / 16; // a sine of amplitude A under a Hann window: A^2 / 16
			EXPECT_NEAR(e2e::tone_power(s, nominal), expected, expected * 0.05) << hz << " Hz, " << n << " samples";
			EXPECT_LT(e2e::tone_power(s, 700.0), expected * 1e-4) << hz << " Hz, " << n << " samples";
		}
}

struct game_case
{
	const char *game;
	double tone_hz;
	double off_hz; // a frequency the game does not play
};

void play_and_listen(const game_case &g)
{
	e2e::xvfb x;
	e2e::program_folder folder({ g.game }, "scale=2\nopengl=0\nvolume=0.5\n");
	const std::string audio = folder / "audio.raw";
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio, "LANG=es_ES.UTF-8" });
	ASSERT_TRUE(run.wait_window());
	EXPECT_EQ(run.window_size(), std::make_pair(800, 600));

	// The game runs somewhere inside [before_key, exited], which bounds its rate from above whatever the
	// load. A lower bound would measure the machine, not the program: the pacing tests pin the rule on a
	// clock they move, and the benchmarks measure the speed.
	const auto before_key = std::chrono::steady_clock::now();
	// the menu highlights the first available game: the only one there is
	run.key("Return");
	ASSERT_TRUE(run.wait_title_part("   [")) << run.title();
	EXPECT_NE(run.title().find("[Esc: menu  F1: ayuda]"), std::string::npos) << run.title();
	// The tone is judged on the second half of what the program queued: play until that half holds a
	// second of it.
	e2e::growing_f32 played(audio);
	ASSERT_TRUE(run.wait_until([&] { return e2e::without_underruns(played.read()).size() >= 2 * 48000u; }, 120))
		<< g.game << ": " << played.read().size() << " samples played";
	EXPECT_TRUE(run.capture_png(std::string(::testing::TempDir()) + "zv_e2e_" + g.game + ".png"));
	run.request_close();
	ASSERT_EQ(run.wait_exit(), 0);
	const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - before_key).count();

	std::vector<u8> nvram;
	ASSERT_TRUE(read_whole_file(folder / (std::string("saves/") + g.game + ".nv"), nvram));
	const double frames = synthetic_game::nvram_word(nvram, synthetic_game::CMOS_FRAME_WORD);
	constexpr double board_hz = 54.70684;
	// never ahead of the board, and the game ran: two seconds of sound are some 100 frames
	EXPECT_LE(frames, board_hz * span * 1.02 + 2) << frames << " frames in at most " << span << " s";
	EXPECT_GT(frames, 0);

	config back;
	ASSERT_EQ(load_config(folder / "zv_velkor.ini", back), config_read::read);
	EXPECT_EQ(back.scale, 2);
	EXPECT_FALSE(back.opengl);

	// A loaded machine starves the sanitizer build, and the device plays silence while the queue is empty:
	// judge the tone on what the program queued, from its second half on, well after the tone started.
	std::vector<float> samples = e2e::without_underruns(e2e::read_f32(audio));
	samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(samples.size() / 2));
	ASSERT_GE(samples.size(), 48000u) << g.game;
	const double on = e2e::tone_power(samples, g.tone_hz), off = e2e::tone_power(samples, g.off_hz);
	EXPECT_GT(on, 1e-6) << g.game;
	EXPECT_GT(on, 100 * off) << g.game << ": " << on << " at the tone, " << off << " beside it";
}

TEST(program_e2e_posix, plays_the_t_unit_adpcm_game)
{
	play_and_listen({ "zv", synthetic_game::ZV_FM_TONE_HZ, 700.0 });
}

TEST(program_e2e_posix, plays_the_rero_dava_game)
{
	play_and_listen({ "zv3", synthetic_game::DCS_TONE_HZ, 700.0 });
}

TEST(program_e2e_posix, english_locale_and_esc_back_to_the_menu)
{
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" }, "scale=1\nopengl=0\n");
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=en_GB.UTF-8" });
	ASSERT_TRUE(run.wait_window());
	EXPECT_EQ(run.window_size(), std::make_pair(400, 300));
	run.key("Return");
	ASSERT_TRUE(run.wait_title_part("   [")) << run.title();
	EXPECT_NE(run.title().find("[Esc: menu  F1: help]"), std::string::npos) << run.title();
	ASSERT_TRUE(run.wait_changes(3)) << "the game runs";
	run.key("Escape");
	// the menu's title is the game's without its tail
	ASSERT_TRUE(run.wait_until([&] { return run.title() == "Zarvek Velkor"; })) << run.title();
	EXPECT_TRUE(file_exists(folder / "saves/zv.nv"));
	run.key("Escape"); // Esc in the menu quits
	EXPECT_EQ(run.wait_exit(), 0);
}

} // namespace
