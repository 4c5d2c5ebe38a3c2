#include "support/audio_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <memory>

namespace {

const attotime half_second{0, ATTOSECONDS_PER_SECOND / 2};

struct resample_case
{
	const char *name;
	double source_rate;
	int out_rate;
	float gain;
	std::vector<float> expected; // one second of a ramp 1, 2, 3, ...
};

void PrintTo(const resample_case &c, std::ostream *os)
{
	*os << c.name;
}

class mixer_resampling : public testing::TestWithParam<resample_case>
{
};

TEST_P(mixer_resampling, takes_each_output_from_its_source_position)
{
	const resample_case &c = GetParam();
	audio_rig rig(c.out_rate);
	audio_ramp_source ramp;
	ramp.init(rig.machine, c.source_rate, c.gain);
	rig.mixer.add(&ramp);

	EXPECT_EQ(rig.take_seconds(1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
	positions, mixer_resampling,
	testing::Values(
		resample_case{"one_to_one", 4, 4, 1.0f, {1, 2, 3, 4}},
		resample_case{"one_to_one_with_gain", 4, 4, 0.5f, {0.5f, 1, 1.5f, 2}},
		// The last source sample of the interval is only approached; positions past it hold it.
		resample_case{"three_to_four", 3, 4, 1.0f, {1, 1.75f, 2.5f, 3}},
		resample_case{"one_sample_held_for_all", 1, 4, 1.0f, {1, 1, 1, 1}},
		resample_case{"halving", 8, 4, 1.0f, {1, 3, 5, 7}},
		resample_case{"six_to_four", 6, 4, 1.0f, {1, 2.5f, 4, 5.5f}},
		resample_case{"silent_source", 0, 4, 1.0f, {0, 0, 0, 0}},
		resample_case{"no_outputs_due", 4, 0, 1.0f, {}}),
	[](const testing::TestParamInfo<resample_case> &info) { return std::string(info.param.name); });

TEST(audio_mixer, positions_accumulate_the_step)
{
	// Ten steps of 0.3 add up to just below 3.0, so output 10 still interpolates from sample 2,
	// weighting it by 2^-51; position 3.0 computed afresh would give sample 3 alone.
	audio_rig rig(20);
	audio_sequence_source spike({0, 0, std::ldexp(1.0f, 100), 0, 0, 0});
	spike.init(rig.machine, 6, 1.0f);
	rig.mixer.add(&spike);

	const std::vector<float> out = rig.take_seconds(1);
	ASSERT_EQ(out.size(), 20u);
	EXPECT_EQ(out[10], std::ldexp(1.0f, 49));
	EXPECT_EQ(out[11], 0.0f);
}

TEST(audio_mixer, render_appends_to_what_the_caller_holds)
{
	audio_rig rig(4);
	audio_ramp_source ramp;
	ramp.init(rig.machine, 4, 1.0f);
	rig.mixer.add(&ramp);

	std::vector<float> out{-7.0f};
	rig.advance_seconds(1);
	rig.mixer.render(out);
	EXPECT_EQ(out, (std::vector<float>{-7, 1, 2, 3, 4}));
}

TEST(audio_mixer, each_render_resamples_only_its_own_interval)
{
	audio_rig rig(4);
	audio_ramp_source ramp;
	ramp.init(rig.machine, 3, 1.0f);
	rig.mixer.add(&ramp);

	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{1, 1.75f, 2.5f, 3}));
	// Sample 3 is not carried over to interpolate toward sample 4.
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{4, 4.75f, 5.5f, 6}));
}

TEST(audio_mixer, interval_below_one_output_drops_the_rendered_samples)
{
	audio_rig rig(1);
	audio_ramp_source ramp;
	ramp.init(rig.machine, 4, 1.0f);
	rig.mixer.add(&ramp);

	rig.advance(half_second);
	EXPECT_TRUE(rig.render().empty());
	EXPECT_EQ(ramp.buffered(), 0u);
	EXPECT_EQ(ramp.calls(), std::vector<int>{2}); // brought up to date even so

	// The carried half makes one output; it starts at the first sample of the new interval.
	rig.advance(half_second);
	EXPECT_EQ(rig.render(), std::vector<float>{3});
}

TEST(audio_mixer, sums_in_single_precision_in_the_order_added)
{
	const float tiny = std::ldexp(1.0f, -24); // half an ulp of 1.0f
	struct row
	{
		const char *name;
		std::vector<float> values;
		float expected;
	};
	const row rows[] = {
		{"small_first", {tiny, tiny, 1.0f}, 1.0f + 2 * tiny},
		// Each tiny term alone rounds away against 1.0 in single precision.
		{"large_first", {1.0f, tiny, tiny}, 1.0f},
		{"cancel_then_add", {1e8f, -1e8f, 1.0f}, 1.0f},
		{"add_then_cancel", {1e8f, 1.0f, -1e8f}, 0.0f},
		{"many_small_first", {tiny, tiny, tiny, tiny, 1.0f}, 1.0f + 4 * tiny},
		{"many_large_first", {1.0f, tiny, tiny, tiny, tiny}, 1.0f},
		{"many_cancel_late", {1.0f, 1.0f, 1.0f, 1e8f, 1.0f, -1e8f, 1.0f}, 1.0f},
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		audio_rig rig(2);
		std::vector<std::unique_ptr<audio_const_source>> sources;
		for (float v : r.values)
		{
			sources.push_back(std::make_unique<audio_const_source>(v));
			sources.back()->init(rig.machine, 2, 1.0f);
			rig.mixer.add(sources.back().get());
		}
		EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{r.expected, r.expected}));
	}
}

TEST(audio_mixer, source_listed_twice_is_mixed_once)
{
	audio_rig rig(4);
	audio_ramp_source ramp;
	audio_const_source other(10.0f);
	ramp.init(rig.machine, 4, 1.0f);
	other.init(rig.machine, 4, 1.0f);
	rig.mixer.add(&ramp);
	rig.mixer.add(&other);
	rig.mixer.add(&ramp);
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{11, 12, 13, 14}));
}

TEST(audio_mixer, gain_scales_each_source_alone)
{
	audio_rig rig(2);
	audio_const_source a(1.0f), b(1.0f);
	a.init(rig.machine, 2, 0.25f);
	b.init(rig.machine, 2, 2.0f);
	rig.mixer.add(&a);
	rig.mixer.add(&b);
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{2.25f, 2.25f}));
	EXPECT_EQ(a.gain(), 0.25f);
}

TEST(audio_mixer, frame_intervals_keep_every_output_sample)
{
	// 1/60 s as emulated time is truncated to whole attoseconds, yet it still makes 800 outputs.
	audio_rig rig(48000);
	std::size_t total = 0;
	for (int frame = 0; frame < 60; frame++)
	{
		rig.advance(attotime::from_hz(60));
		const std::size_t n = rig.render().size();
		EXPECT_EQ(n, 800u) << "frame " << frame;
		total += n;
	}
	EXPECT_EQ(total, 48000u);
}

} // namespace
