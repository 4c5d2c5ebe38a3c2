// Game play: starting and stopping with NVRAM files in "saves", the sound step into the audio queue, paused
// and failed games, and the exit sequence.
#include "fake_system.h"

#include "app/files.h"
#include "app/games.h"
#include "app/romsets/file_checks.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

struct play_fixture : ::testing::Test
{
	scoped_temp_dir dir;
	// The app works in a temporary folder, so save and settings files land there.
	headless_app h{ dir.path() };
	void SetUp() override { g_lang_en = true; }
	void TearDown() override { g_lang_en = false; }
	// NVRAM path of the game in the given row of game_list.
	std::string save_of(int row) { return h->nv_path(game_list()[size_t(row)]); }
};

TEST_F(play_fixture, output_samples)
{
	struct sample_case
	{
		float in, volume, out;
	};
	// Not a plain product of sample and volume: 0.25 at 0.5 gives 0.2 and 0.1 at full volume gives
	// 0.16; NaN in either input gives 0, and infinities are clamped to plus or minus 1.
	const sample_case cases[] = {
		{ 0.5f, 0.0f, 0.0f }, { 0.7f, 1.0f, 1.0f }, { -0.7f, 1.0f, -1.0f }, { 0.25f, 0.5f, 0.2f },
		{ NAN, 1.0f, 0.0f }, { 0.5f, NAN, 0.0f }, { INFINITY, 1.0f, 1.0f }, { -INFINITY, 0.8f, -1.0f },
	};
	for (const auto &c : cases)
		EXPECT_FLOAT_EQ(output_sample(c.in, c.volume), c.out) << c.in << " at " << c.volume;
}

TEST_F(play_fixture, sound_is_queued_as_one_block_below_the_limit)
{
	ASSERT_TRUE(h->start_game(0, false));
	h.machine().samples_per_frame = { 0.1f, 0.7f, -0.7f, NAN };
	h->cfg.volume = 1.0f;

	h.sys->queued_bytes = 23999;
	EXPECT_TRUE(h->game_frame());
	ASSERT_EQ(h.sys->blocks.size(), 1u);
	const std::vector<float> expected = { 0.16f, 1.0f, -1.0f, 0.0f };
	for (size_t i = 0; i < expected.size(); i++)
		EXPECT_FLOAT_EQ(h.sys->blocks[0][i], expected[i]);

	h.sys->queued_bytes = 24000;
	EXPECT_TRUE(h->game_frame());
	EXPECT_EQ(h.sys->blocks.size(), 1u);

	// no device: samples are still taken from the machine, nothing is queued
	h->audio_dev = 0;
	h.sys->queued_bytes = 0;
	EXPECT_TRUE(h->game_frame());
	EXPECT_EQ(h.sys->blocks.size(), 1u);
	// Still 4 rather than 12, so audio_buf holds only the latest frame's samples.
	EXPECT_EQ(h->audio_buf.size(), 4u);
}

TEST_F(play_fixture, nvram_is_loaded_at_start_and_written_on_leaving)
{
	std::vector<u8> image(16384, 0);
	// Byte 0 is overwritten by run_frame; byte 1 shows that the file's contents reach the machine.
	image[0] = 40;
	image[1] = 0xAB;
	ASSERT_TRUE(write_whole_file(save_of(1), image));
	h->cfg.dips.country = 2;

	ASSERT_TRUE(h->start_game(1, false));
	EXPECT_EQ(h->screen, screen_game);
	EXPECT_EQ(h->game_index, 1);
	EXPECT_EQ(h.machine().cmos[1], 0xAB);
	EXPECT_EQ(h.machine().dips.country, 2);
	EXPECT_EQ(h.machine().resets, 1);
	EXPECT_EQ(h->msg, "Press F1 to see the controls");
	// Starting a game clears the audio queue once.
	EXPECT_EQ(h.sys->clears, 1);

	for (int i = 0; i < 3; i++)
		h->game_frame();
	h->nav_back = true;
	EXPECT_FALSE(h->game_frame());
	EXPECT_EQ(h->screen, screen_menu);
	EXPECT_EQ(h->machine, nullptr);
	EXPECT_EQ(h->game_index, -1);

	std::vector<u8> saved;
	ASSERT_TRUE(read_whole_file(save_of(1), saved));
	EXPECT_EQ(saved.size(), 16384u);
	// 3 is the frame count written by the fake machine, and 0xAB survives from the loaded file.
	EXPECT_EQ(saved[0], 3);
	EXPECT_EQ(saved[1], 0xAB);
}

TEST_F(play_fixture, leaving_creates_the_saves_folder)
{
	ASSERT_FALSE(std::filesystem::exists(dir / "saves"));
	ASSERT_TRUE(h->start_game(2, false));
	h->game_frame();
	h->stop_game();
	// Stopping the game creates the saves folder and writes this game's file there.
	EXPECT_TRUE(file_exists(dir / "saves/zv3.nv"));
	h->stop_game(); // harmless without a machine
	EXPECT_EQ(h->screen, screen_menu);
}

// A save that fails costs the game's high scores and settings: the menu says so, by the file's place in the
// program folder, in the player's language, and the file stays as it was.
TEST_F(play_fixture, a_save_that_fails_is_told_and_leaves_the_old_file)
{
	namespace fs = std::filesystem;
	// The expected messages are built with the platform's path separator.
	const std::string sep(1, char(fs::path::preferred_separator));
	const std::vector<u8> old_scores(16384, 0x5A);
	struct row
	{
		const char *name;
		bool english;
		// Makes the later save fail before the game starts.
		std::function<void(const std::string &path)> stage;
		const char *told;
	} rows[] = {
		{"read-only file", true,
			[](const std::string &path) { fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace); },
			"Could not save saves%szv.nv: Read-only file"},
		{"read-only file", false,
			[](const std::string &path) { fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace); },
			"No se pudo guardar saves%szv.nv: Fichero de solo lectura"},
		{"a folder by the file's name", true,
			[](const std::string &path) {
				fs::remove(path);
				fs::create_directories(fs::path(path) / "inside");
			},
			"Could not save saves%szv.nv: Unreadable file, left as it was"},
	};
	for (const row &r : rows)
	{
		scoped_temp_dir folder;
		// A new folder and app for each row, so one row's permissions can't affect the next.
		headless_app a{folder.path()};
		g_lang_en = r.english;
		const std::string path = a->nv_path(game_list()[0]);
		ASSERT_TRUE(write_whole_file(path, old_scores));
		r.stage(path);
		ASSERT_TRUE(a->start_game(0, false));
		a->game_frame();
		a->nav_back = true;
		a->game_frame();
		char told[96];
		// Fills the row's template with the separator.
		std::snprintf(told, sizeof told, r.told, sep.c_str());
		EXPECT_EQ(a->msg, told) << r.name;
		EXPECT_EQ(a->msg_until, a.sys->ticks + SAVE_FAILURE_MS) << r.name;
		if (fs::is_regular_file(path))
		{
			// Write permission is restored only so the file can be read back and compared.
			fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
			EXPECT_EQ(read_back(path), old_scores) << r.name;
		}
		else
			EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside")) << r.name;
	}
}

TEST_F(play_fixture, paused_game_presents_but_neither_runs_nor_sounds)
{
	ASSERT_TRUE(h->start_game(0, false));
	h.machine().samples_per_frame = { 0.5f };
	// While paused, game_frame returns false on every call.
	h->paused = true;
	for (int i = 0; i < 5; i++)
		EXPECT_FALSE(h->game_frame());
	EXPECT_EQ(h.machine().frames, 0);
	EXPECT_TRUE(h.sys->blocks.empty());
	// No save is written, since the game was never left.
	EXPECT_FALSE(file_exists(save_of(0)));
}

TEST_F(play_fixture, a_machine_that_cannot_be_built)
{
	h.sys->factory = [] { return nullptr; };
	EXPECT_FALSE(h->start_game(0, false));
	EXPECT_EQ(h->screen, screen_menu);
	EXPECT_EQ(h->game_index, -1);
	EXPECT_EQ(h->msg, "Error: missing zv.u1");
	// A failed build shows its reason for 5000 ms.
	EXPECT_EQ(h->msg_until, h.sys->ticks + 5000);
}

TEST_F(play_fixture, start_clears_pause_and_test)
{
	h->paused = h->test_switch = true;
	ASSERT_TRUE(h->start_game(0, false));
	EXPECT_FALSE(h->paused || h->test_switch);
}

TEST_F(play_fixture, a_joined_game_never_touches_the_local_save)
{
	std::vector<u8> mine(16384, 0x5A);
	ASSERT_TRUE(write_whole_file(save_of(0), mine));
	h->online = true;
	// Joining an online game loads no local NVRAM and shows no start message.
	ASSERT_TRUE(h->start_game(0, true));
	EXPECT_EQ(h.machine().cmos[0], 0); // the host's image comes later, not the local file
	EXPECT_EQ(h->msg, "");
	// Once the network role drops to none, the game ends with the network's message, and the local
	// save stays as it was.
	h->net.role = net_role::none; // the host went away
	h->net.message = "the host left";
	EXPECT_FALSE(h->game_frame());
	EXPECT_EQ(h->screen, screen_menu);
	EXPECT_FALSE(h->online);
	EXPECT_EQ(h->msg, "Network: the host left");
	std::vector<u8> after;
	ASSERT_TRUE(read_whole_file(save_of(0), after));
	EXPECT_EQ(after, mine);
}

TEST_F(play_fixture, availability_and_first_available_row)
{
	h.sys->availability = { false, true, false, true };
	h->refresh_availability();
	// The four rows take the fake's rotating answers in order, and an available row has an empty
	// reason.
	EXPECT_EQ(h->available, (std::vector<bool>{ false, true, false, true }));
	EXPECT_EQ(h->reasons[0], "Copy the set");
	EXPECT_EQ(h->reasons[1], "");
}

TEST_F(play_fixture, exit_during_a_game_writes_nvram_and_settings)
{
	h->ini_path = dir / "zv_velkor.ini";
	ASSERT_TRUE(h->start_game(3, false));
	h->game_frame();
	h->cfg.scale = 2;
	h.sys->quit();
	// A quit ends the loop; shutdown then writes both the game's NVRAM and the settings.
	EXPECT_FALSE(h->pass());
	h->shutdown();
	EXPECT_TRUE(file_exists(save_of(3)));
	config back;
	ASSERT_EQ(load_config(h->ini_path, back), config_read::read);
	EXPECT_EQ(back.scale, 2);
}

TEST_F(play_fixture, settings_file_is_written_at_start_only_when_missing)
{
	h->ini_path = dir / "zv_velkor.ini";
	h->read_settings();
	ASSERT_TRUE(file_exists(h->ini_path));

	// an empty file gives the defaults and stays empty until the exit
	ASSERT_TRUE(write_whole_file(h->ini_path, {}));
	h->read_settings();
	std::vector<u8> bytes;
	ASSERT_TRUE(read_whole_file(h->ini_path, bytes));
	EXPECT_TRUE(bytes.empty());

	// one that exists but cannot be read is left alone
	h->ini_path = dir / "folder.ini";
	// A folder in place of the settings file is left alone, and the defaults apply (scale 3).
	std::filesystem::create_directory(h->ini_path);
	h->read_settings();
	EXPECT_TRUE(std::filesystem::is_directory(h->ini_path));
	EXPECT_EQ(h->cfg.scale, 3);
}

} // namespace
