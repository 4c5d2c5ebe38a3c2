/*
 * Checks how a stream source turns elapsed emulated time into sample counts, using
 * audio_ramp_source, which records how many samples each render asked for. Each update renders
 * rate times the time since the last update, and carries the fractional remainder in frac(). A
 * rate change first brings the past up to date at the old rate. audio_trunc clamps a double to the
 * int range.
 */
#include "support/audio_rig.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const attotime half_second{0, ATTOSECONDS_PER_SECOND / 2};

TEST(stream_source, starts_idle_at_the_default_rate_and_gain)
{
	audio_ramp_source ramp;
	EXPECT_EQ(ramp.rate(), 48000.0);
	EXPECT_EQ(ramp.gain(), 1.0f);
	// Without init there is no machine to measure elapsed time against.
	ramp.update(); // not attached to a machine yet: renders nothing
	EXPECT_TRUE(ramp.calls().empty());
}

TEST(stream_source, renders_from_the_time_it_was_initialised)
{
	audio_rig rig;
	rig.advance_seconds(1);
	audio_ramp_source ramp;
	ramp.init(rig.machine, 4, 1.0f);
	rig.advance_seconds(1);
	ramp.update();
	// Counting starts at init, one second in, so one more second at 4 Hz gives 4 samples, not 8.
	EXPECT_EQ(ramp.calls(), std::vector<int>{4});
}

TEST(stream_source, carries_the_fraction_even_when_nothing_is_due)
{
	audio_rig rig;
	audio_ramp_source ramp;
	ramp.init(rig.machine, 1, 1.0f);

	rig.advance(half_second);
	ramp.update();
	EXPECT_TRUE(ramp.calls().empty());
	// 1 Hz over half a second is 0.5 of a sample: none is rendered and the half is carried to the
	// next update.
	EXPECT_EQ(ramp.frac(), 0.5);

	rig.advance(half_second);
	ramp.update();
	EXPECT_EQ(ramp.calls(), std::vector<int>{1});
	EXPECT_EQ(ramp.frac(), 0.0);
}

TEST(stream_source, second_update_at_the_same_time_does_nothing)
{
	audio_rig rig;
	audio_ramp_source ramp;
	ramp.init(rig.machine, 3, 1.0f);
	rig.advance(half_second);
	ramp.update();
	ramp.update();
	EXPECT_EQ(ramp.calls(), std::vector<int>{1});
	// 3 Hz over half a second is 1.5: one sample is rendered and 0.5 is carried; the repeated
	// update finds no elapsed time.
	EXPECT_EQ(ramp.frac(), 0.5);
	EXPECT_EQ(ramp.buffered(), 1u);
}

TEST(stream_source, set_rate_renders_the_past_at_the_old_rate)
{
	audio_rig rig;
	audio_ramp_source ramp;
	ramp.init(rig.machine, 4, 1.0f);
	rig.advance(half_second);
	ramp.set_rate(8);
	EXPECT_EQ(ramp.rate(), 8.0);
	rig.advance(half_second);
	ramp.update();
	// Half a second at 4 Hz gives 2, then half a second at 8 Hz gives 4.
	EXPECT_EQ(ramp.calls(), (std::vector<int>{2, 4}));
}

TEST(stream_source, frame_intervals_lose_no_time)
{
	// 55930 Hz over 1/60 s is 932.1666...; sixty truncated 1/60 s steps fall just short of a
	// second, so one sample is still owed at the end.
	audio_rig rig;
	audio_ramp_source ramp;
	ramp.init(rig.machine, 55930, 1.0f);
	for (int frame = 0; frame < 60; frame++)
	{
		rig.advance(attotime::from_hz(60));
		ramp.update();
	}
	const std::vector<int> &calls = ramp.calls();
	ASSERT_EQ(calls.size(), 60u);
	EXPECT_EQ(calls.front(), 932);
	for (int n : calls)
		EXPECT_TRUE(n == 932 || n == 933) << n;
	// Carrying the fraction makes some frames deliver 933 samples; the total stays within one
	// sample of a full second.
	EXPECT_EQ(std::count(calls.begin(), calls.end(), 933), 9);
	EXPECT_EQ(std::accumulate(calls.begin(), calls.end(), 0), 55929);
	EXPECT_GT(ramp.frac(), 0.99);
}

TEST(stream_source, truncation_saturates_instead_of_overflowing)
{
	EXPECT_EQ(audio_trunc(932.9), 932);
	EXPECT_EQ(audio_trunc(-0.5), 0);
	EXPECT_EQ(audio_trunc(-2.5), -2);
	// Values beyond the int range clamp to INT_MAX or INT_MIN instead of overflowing the
	// conversion.
	EXPECT_EQ(audio_trunc(1e12), INT_MAX);
	EXPECT_EQ(audio_trunc(-1e12), INT_MIN);
}

} // namespace
