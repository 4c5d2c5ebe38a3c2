// Whole online games between programs in one process, over a line that loses, duplicates, delays and
// reorders datagrams: every program must run the same frames with the same inputs.
#include "online_table.h"

#include <gtest/gtest.h>

namespace {

// Each byte is built from its own index, so every run and every program sends the same image, and
// the i >> 8 term keeps 256-byte blocks apart; for i = 300: 300 * 131 = 39300, xor 1 gives 39301,
// kept as u8 that is 133.
std::vector<u8> test_image(std::size_t size)
{
	std::vector<u8> v(size);
	for (std::size_t i = 0; i < size; i++)
		v[i] = u8((i * 131) ^ (i >> 8));
	return v;
}

// One online game: clients is the number of programs besides the host, image is the NVRAM size in
// bytes, delay is the input delay in frames, and line and seed are handed to online_table
// unchanged.
struct run_case
{
	const char *name;
	int clients;
	std::size_t image;
	int delay;
	net_relay::line line;
	u32 seed;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const run_case &c, std::ostream *os)
{
	*os << c.name;
}

class lockstep_run : public ::testing::TestWithParam<run_case>
{
};

TEST_P(lockstep_run, every_program_runs_the_same_frames)
{
	const run_case &c = GetParam();
	constexpr u32 frames = 3000;
	online_table t(c.seed, c.line);
	ASSERT_TRUE(t.open(c.clients, 10000));
	dip_settings d;
	d.country = 2;
	d.blood = false;
	const std::vector<u8> image = test_image(c.image);
	t.start(image, c.delay, d);
	// The time bound is four times the simulated time the frames take at frame_ms, which leaves
	// room for the losses and stalls of the lossy lines.
	ASSERT_TRUE(t.run_until([&] { return t.all_reached(frames); }, frames * online_table::frame_ms * 4));

	const online_program &h = t.host();
	EXPECT_FALSE(h.net.desync);
	for (int i = 1; i <= c.clients; i++)
	{
		const online_program &p = t.client(i);
		SCOPED_TRACE(i);
		EXPECT_EQ(p.net.role, net_role::client);
		EXPECT_EQ(p.net.nvram, image);
		EXPECT_EQ(p.net.dips, d);
		EXPECT_EQ(p.net.input_delay, c.delay);
		EXPECT_FALSE(p.net.desync);
		for (u32 f = 0; f < frames; f++)
		{
			// The first frame whose hash differs from the host's stops the test, so the message
			// names the frame where the programs split.
			ASSERT_EQ(p.hash_series.at(f), h.hash_series.at(f)) << "frame " << f;
		}
	}
	// The merged inputs are everyone's scripted controls, input_delay frames late.
	for (u32 f = 0; f < frames; f++)
	{
		u64 want = 0;
		// Before frame delay nobody's input is scheduled, so the merged value stays 0; after it
		// each slot's packed 16-bit input sits at bits 16*s, slot 0 lowest, so with delay 4 frame
		// 10 holds every slot's script for frame 6.
		if (f >= u32(c.delay))
			for (int s = 0; s <= c.clients; s++)
				want |= u64(net_pack_input(online_table::script(s, f - u32(c.delay)))) << (16 * s);
		ASSERT_EQ(h.merged_series.at(f), want) << "frame " << f;
	}
}

// The last argument names each instantiation after run_case::name, so results read as
// players/lockstep_run.x/two_lossy.
INSTANTIATE_TEST_SUITE_P(players, lockstep_run,
                         ::testing::Values(run_case{"two_clean", 1, 16384, 4, {}, 1},
                                           run_case{"two_lossy", 1, 16384, 4, {100, 50, 5, 60}, 2},
                                           run_case{"three_lossy", 2, 49152, 6, {150, 80, 1, 90}, 3},
                                           run_case{"four_lossy", 3, 1500, 3, {200, 100, 0, 120}, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
