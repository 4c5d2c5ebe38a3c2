// The synthetic game played online: each program runs its own machine, and the state hashes the
// host compares every 30th frame must agree for the whole game.
#include "board/tunit.h"
#include "board/wunit.h"
#include "online_table.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// One parameter row: the row's name, how many clients join the host, whether the W-unit machine is
// built instead of the T-unit one, and the net_line handed to the relay through online_table's
// constructor.
struct game_case
{
	const char *name;
	int clients;
	bool wunit;
	net_line line;
};

// gtest calls this to print a failing parameter, so the report shows the row's name rather than
// the struct's raw bytes.
void PrintTo(const game_case &c, std::ostream *os)
{
	*os << c.name;
}

class synthetic_online : public ::testing::TestWithParam<game_case>
{
};

TEST_P(synthetic_online, every_program_ends_with_the_same_state)
{
	const game_case &c = GetParam();
	constexpr u32 frames = 3000;
	online_table t(7, c.line);
	if (c.wunit)
		t.make_machine = [] { return std::make_unique<wunit_machine>(synthetic_wunit_roms(wunit_game::zv3), wunit_game::zv3); };
	else
		t.make_machine = [] { return std::make_unique<tunit_machine>(synthetic_tunit_roms(tunit_game::vi2), tunit_game::vi2); };
	// Up to 10000 simulated milliseconds for every client to get its slot and see the full player
	// count.
	ASSERT_TRUE(t.open(c.clients, 10000));
	auto probe = t.make_machine();
	probe->reset();
	std::vector<u8> image = probe->nvram();
	image[synthetic_game::NVRAM_FRAME_OFFSET] = 0x34; // the frame counter continues from here
	image[synthetic_game::NVRAM_FRAME_OFFSET + 1] = 0x12;
	t.start(image, 4);
	// The budget is three times the nominal run: 3000 frames × 16 ms × 3 = 144000 steps of one
	// simulated millisecond each.
	ASSERT_TRUE(t.run_until([&] { return t.all_reached(frames); }, frames * online_table::frame_ms * 3));

	const online_program &h = t.host();
	EXPECT_FALSE(h.net.desync);
	for (int i = 1; i <= c.clients; i++)
	{
		const online_program &p = t.client(i);
		SCOPED_TRACE(i);
		EXPECT_FALSE(p.net.desync);
		// Each client must hold exactly the image the host started with, byte for byte.
		EXPECT_EQ(p.net.nvram, image);
		// ASSERT_EQ ends the test at the first differing frame, so one desync yields one failure,
		// not thousands.
		for (u32 f = 0; f < frames; f++)
			ASSERT_EQ(p.hash_series.at(f), h.hash_series.at(f)) << "frame " << f;
		EXPECT_EQ(p.machine->nvram(), h.machine->nvram());
	}
}

// The last argument names each instance by its row, so a failure reads as, for example,
// .../two_tunit.
INSTANTIATE_TEST_SUITE_P(players, synthetic_online,
                         ::testing::Values(game_case{"two_tunit", 1, false, {50, 20, 2, 40}},
                                           game_case{"three_wunit", 2, true, {100, 50, 1, 60}},
                                           game_case{"four_tunit", 3, false, {150, 50, 0, 80}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
