// Determinism of the machines running the synthetic game: two machines fed the same inputs run
// the same frames, and a stored series of 600 frames per game pins the emulation itself, so that
// a change of compiler flags or undefined behaviour that alters a result shows in every build.
//
// The stored series is tests/data/machine_series.txt. Regenerate it only when emulation is meant
// to change (and say so in the commit):
//   ZV_WRITE_MACHINE_SERIES=1 build/sanitize/test_board --gtest_filter='machine_series.*'
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

// A fixed script of both players' controls: walks in all directions, punches, coins and starts.
cabinet_inputs inputs_for(int frame)
{
	cabinet_inputs in;
	cabinet_inputs::player &p1 = in.p[0], &p2 = in.p[1];
	const int phase = (frame / 37) % 4;
	p1.right = phase == 0, p1.down = phase == 1, p1.left = phase == 2, p1.up = phase == 3;
	p2.left = (frame / 23) % 2 == 0;
	p2.up = (frame / 41) % 3 == 1;
	p1.hp = frame % 17 < 3;
	p2.hp = frame % 29 < 5;
	p1.lk = frame % 50 == 7;
	p1.coin = frame % 200 == 100;
	p1.start = frame % 200 == 120;
	in.volume_up = frame % 300 == 150;
	return in;
}

// One frame's results: the main-RAM hash, and hashes of the picture and of the frame's audio.
struct frame_record
{
	u32 state = 0, picture = 0, audio = 0;
	bool operator==(const frame_record &) const = default;
};

frame_record run_one(arcade_machine &m, int frame, std::vector<float> &audio)
{
	m.set_inputs(inputs_for(frame));
	m.run_frame();
	audio.clear();
	m.take_audio(audio);
	frame_record r;
	r.state = m.state_hash();
	r.picture = fnv1a(std::span<const u8>(reinterpret_cast<const u8 *>(m.frame()), std::size_t(m.width() * m.height()) * 4));
	std::vector<u8> bytes(audio.size() * sizeof(float));
	if (!audio.empty())
		std::memcpy(bytes.data(), audio.data(), bytes.size());
	r.audio = fnv1a(std::span<const u8>(bytes));
	return r;
}

TEST(machine_determinism, two_machines_fed_the_same_inputs_give_the_same_series)
{
	for (const game_case &g : GAMES)
	{
		auto a = g.make(), b = g.make();
		EXPECT_EQ(a->fingerprint(), b->fingerprint()) << g.name;
		std::vector<float> audio;
		for (int f = 0; f < 120; f++)
		{
			const frame_record ra = run_one(*a, f, audio);
			const frame_record rb = run_one(*b, f, audio);
			ASSERT_EQ(ra, rb) << g.name << " frame " << f;
		}
		EXPECT_EQ(a->nvram(), b->nvram()) << g.name;

		// A machine started from the first one's NVRAM image, as an online client is, runs the same
		// frames as one more machine started from it.
		auto c = g.make(), d = g.make();
		for (arcade_machine *m : {c.get(), d.get()})
		{
			m->set_nvram(a->nvram());
			m->set_dips(dip_settings{});
			m->reset();
		}
		for (int f = 0; f < 30; f++)
			ASSERT_EQ(run_one(*c, f, audio), run_one(*d, f, audio)) << g.name << " frame " << f;
	}
}

constexpr int SERIES_FRAMES = 600;
const std::string SERIES_FILE = std::string(ZV_TEST_DATA_DIR) + "/machine_series.txt";

std::string series_line(const char *game, int frame, const frame_record &r)
{
	char line[96];
	std::snprintf(line, sizeof line, "%s %d %08x %08x %08x", game, frame, r.state, r.picture, r.audio);
	return line;
}

TEST(machine_series, six_hundred_frames_of_each_game_match_the_stored_series)
{
	std::vector<std::string> lines;
	for (const game_case &g : GAMES)
	{
		auto m = g.make();
		std::vector<float> audio;
		for (int f = 0; f < SERIES_FRAMES; f++)
			lines.push_back(series_line(g.name, f, run_one(*m, f, audio)));
	}

	if (std::getenv("ZV_WRITE_MACHINE_SERIES"))
	{
		std::ofstream out(SERIES_FILE);
		out << "# game frame state_hash picture_hash audio_hash (FNV-1a); see machine_series_test.cpp\n";
		for (const std::string &l : lines)
			out << l << '\n';
		ASSERT_TRUE(out.good()) << SERIES_FILE;
		GTEST_SKIP() << "wrote " << SERIES_FILE;
	}

	std::ifstream in(SERIES_FILE);
	ASSERT_TRUE(in.good()) << "missing " << SERIES_FILE;
	std::vector<std::string> stored;
	for (std::string l; std::getline(in, l);)
		if (!l.empty() && l[0] != '#')
			stored.push_back(l);
	ASSERT_EQ(stored.size(), lines.size());
	// The first difference is the one to look at; later ones follow from it.
	for (std::size_t i = 0; i < lines.size(); i++)
		ASSERT_EQ(lines[i], stored[i]) << "first differing frame";
}

} // namespace
