// The synthetic game on every machine for 600 frames under a fixed script of inputs, checked frame by
// frame against a stored series of state hashes, picture hashes and audio hashes: whatever system or
// compiler builds the emulator, the same inputs must give the same frames, bit for bit.
//
// Setting ZV_WRITE_SERIES to a file name writes the series this build computes there instead.
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 600;
const std::string SERIES_FILE = std::string(ZV_SOURCE_DIR) + "/tests/data/synthetic_game_series.txt";

struct frame_hashes
{
	u32 state, picture, audio;
	bool operator==(const frame_hashes &) const = default;
};

u32 fnv1a(const void *data, std::size_t length, u32 h = 2166136261u)
{
	const u8 *p = static_cast<const u8 *>(data);
	for (std::size_t i = 0; i < length; i++)
		h = (h ^ p[i]) * 16777619u;
	return h;
}

// Both players move in a slow pattern, punch now and then, and a coin and a start go in early, so that
// the sprites, the scores, the switch words and the sound all change over the run.
cabinet_inputs script(int frame)
{
	cabinet_inputs in{};
	for (int p = 0; p < 2; p++)
	{
		auto &pl = in.p[p];
		const int phase = (frame / (40 + 13 * p)) % 8;
		pl.up = phase == 0 || phase == 1 || phase == 7;
		pl.down = phase >= 3 && phase <= 5;
		pl.left = (phase >= 5) != (p == 1);
		pl.right = (phase >= 1 && phase <= 3) != (p == 1);
		pl.hp = (frame + 3 * p) % 17 < 4;
		pl.lk = frame % 29 == p;
		pl.coin = frame >= 20 + p && frame < 24 + p;
		pl.start = frame >= 60 + p && frame < 64 + p;
	}
	in.service = frame >= 300 && frame < 303;
	return in;
}

std::vector<frame_hashes> run_series(arcade_machine &m)
{
	std::vector<frame_hashes> series;
	std::vector<float> audio;
	for (int f = 0; f < FRAMES; f++)
	{
		m.set_inputs(script(f));
		m.run_frame();
		audio.clear();
		m.take_audio(audio);
		const std::size_t pixels = std::size_t(m.width()) * std::size_t(m.height());
		series.push_back({m.state_hash(), fnv1a(m.frame(), pixels * sizeof(u32)),
			fnv1a(audio.data(), audio.size() * sizeof(float))});
	}
	return series;
}

struct game_case
{
	const char *name;
	std::function<std::unique_ptr<arcade_machine>()> make;
};

const game_case GAMES[] = {
	{"zv", [] { return std::make_unique<tunit_machine>(synthetic_tunit_roms(tunit_game::zv), tunit_game::zv); }},
	{"vi2", [] { return std::make_unique<tunit_machine>(synthetic_tunit_roms(tunit_game::vi2), tunit_game::vi2); }},
	{"zv3", [] { return std::make_unique<wunit_machine>(synthetic_wunit_roms(wunit_game::zv3), wunit_game::zv3); }},
	{"rov3", [] { return std::make_unique<wunit_machine>(synthetic_wunit_roms(wunit_game::rov3), wunit_game::rov3); }},
};

// Lines of "game frame state picture audio", the hashes in hexadecimal.
std::map<std::string, std::vector<frame_hashes>> read_series(const std::string &path)
{
	std::map<std::string, std::vector<frame_hashes>> all;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
	{
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream fields(line);
		std::string game;
		int frame = -1;
		frame_hashes h{};
		fields >> game >> frame >> std::hex >> h.state >> h.picture >> h.audio;
		if (!fields || frame != int(all[game].size()))
			return {};
		all[game].push_back(h);
	}
	return all;
}

TEST(determinism, every_machine_repeats_the_stored_series)
{
	std::map<std::string, std::vector<frame_hashes>> computed;
	for (const game_case &g : GAMES)
	{
		auto m = g.make();
		m->reset();
		computed[g.name] = run_series(*m);
	}

	if (const char *out = std::getenv("ZV_WRITE_SERIES"))
	{
		std::ofstream file(out);
		file << "# game frame state_hash picture_hash audio_hash\n";
		for (const game_case &g : GAMES)
		{
			const auto &series = computed[g.name];
			for (std::size_t f = 0; f < series.size(); f++)
			{
				char line[64];
				std::snprintf(line, sizeof line, "%s %zu %08x %08x %08x\n", g.name, f, unsigned(series[f].state),
					unsigned(series[f].picture), unsigned(series[f].audio));
				file << line;
			}
		}
		ASSERT_TRUE(file.good()) << out;
		GTEST_SKIP() << "series written to " << out;
	}

	const auto stored = read_series(SERIES_FILE);
	ASSERT_FALSE(stored.empty()) << "cannot read " << SERIES_FILE;
	for (const game_case &g : GAMES)
	{
		const auto it = stored.find(g.name);
		ASSERT_NE(it, stored.end()) << g.name;
		const auto &want = it->second;
		const auto &got = computed[g.name];
		ASSERT_EQ(want.size(), std::size_t(FRAMES)) << g.name;
		for (int f = 0; f < FRAMES; f++)
		{
			if (got[f] == want[f])
				continue;
			ADD_FAILURE() << g.name << " departs from the stored series at frame " << f << ": state "
						  << (got[f].state == want[f].state ? "same" : "differs") << ", picture "
						  << (got[f].picture == want[f].picture ? "same" : "differs") << ", audio "
						  << (got[f].audio == want[f].audio ? "same" : "differs");
			break;
		}
	}
}

// The script must exercise what the series is meant to guard: without moves, punches or sound the
// hashes would agree on very little.
TEST(determinism, the_series_changes_in_every_column)
{
	auto m = GAMES[0].make();
	m->reset();
	const auto series = run_series(*m);
	auto distinct = [&](u32 frame_hashes::*field) {
		std::map<u32, int> seen;
		for (const auto &h : series)
			seen[h.*field]++;
		return seen.size();
	};
	EXPECT_GT(distinct(&frame_hashes::state), std::size_t(FRAMES / 2));
	EXPECT_GT(distinct(&frame_hashes::picture), std::size_t(FRAMES / 2));
	EXPECT_GT(distinct(&frame_hashes::audio), std::size_t(FRAMES / 2));
}

} // namespace
