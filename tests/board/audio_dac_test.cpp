/*
 * Checks the two DAC sources against an audio_rig that outputs 4 samples per second, so each
 * second of output is four easily traced values. dac8_source maps a byte to a level, and renders
 * the old level up to the moment of each write. dac_queue_source plays pushed 16-bit samples in
 * order and holds the last one when the queue runs dry. It plays silence while disabled and trims
 * the queue when it grows too long.
 */
#include "support/audio_rig.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Exactly half a second, which is two output samples at the rig's 4 Hz.
const attotime half_second{0, ATTOSECONDS_PER_SECOND / 2};

TEST(dac8_source, level_is_offset_binary_over_128)
{
	struct row
	{
		u8 data;
		float level;
	};
	// Level is (data - 128) / 128; for example, 0xC0 gives 64 / 128 = 0.5, and 0xFF gives 127 /
	// 128.
	const row rows[] = {
		{0x00, -1.0f}, {0x01, -0.9921875f}, {0x7F, -0.0078125f}, {0x80, 0.0f}, {0xC0, 0.5f}, {0xFF, 0.9921875f},
	};
	for (const row &r : rows)
	{
		dac8_source dac;
		dac.write(r.data);
		EXPECT_EQ(dac.level(), r.level) << int(r.data);
	}
}

TEST(dac8_source, write_renders_the_old_level_up_to_now)
{
	audio_rig rig(4);
	dac8_source dac;
	dac.init(rig.machine, 4, 1.0f);
	rig.mixer.add(&dac);

	rig.advance(half_second);
	dac.write(0xC0);
	rig.advance(half_second);
	// The first half-second was rendered at the initial level 0 before the write, giving two
	// zeros, then two samples at 0.5.
	EXPECT_EQ(rig.render(), (std::vector<float>{0, 0, 0.5f, 0.5f}));
}

class dac_queue : public testing::Test
{
protected:
	dac_queue()
	{
		q.init(rig.machine, 4, 1.0f);
		rig.mixer.add(&q);
	}

	void push(std::vector<s16> samples) { q.push(samples.data(), int(samples.size())); }

	audio_rig rig{4};
	dac_queue_source q;
};

TEST_F(dac_queue, plays_in_order_then_holds_the_last_sample)
{
	push({16384, -32768, 32767});
	q.enable(true);
	// Samples are scaled by 1/32768, so 16384 gives 0.5 and 32767 falls just short of 1.0.
	const float top = 32767.0f / 32768.0f;
	// Three queued samples fill three outputs; the fourth output repeats the last one.
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{0.5f, -1.0f, top, top}));
	EXPECT_EQ(q.queued(), 0u);
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{top, top, top, top}));
}

TEST_F(dac_queue, disabled_plays_silence_and_consumes_nothing)
{
	push({8192, 8192, 8192});
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{0, 0, 0, 0}));
	// While disabled, nothing is consumed, so all three samples are still waiting.
	EXPECT_EQ(q.queued(), 3u);

	q.enable(true);
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
}

TEST_F(dac_queue, disabling_empties_the_queue_but_keeps_the_held_value)
{
	push({16384});
	q.enable(true);
	rig.take_seconds(1);
	push({-16384, -16384});
	q.enable(false);
	EXPECT_EQ(q.queued(), 0u);
	EXPECT_FALSE(q.enabled());
	q.enable(true);
	// The held 0.5 survives the disable; the two -16384 samples pushed after it were discarded.
	EXPECT_EQ(rig.take_seconds(1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(dac_queue, push_renders_the_empty_queue_up_to_now)
{
	q.enable(true);
	rig.advance(half_second);
	push({16384});
	rig.advance(half_second);
	EXPECT_EQ(rig.render(), (std::vector<float>{0, 0, 0.5f, 0.5f}));
}

TEST_F(dac_queue, overflow_keeps_the_newest_half)
{
	struct row
	{
		const char *name;
		std::vector<int> pushes; // sizes of successive pushes of a running count
		std::size_t queued;
		s16 front;
	};
	// Above 48000 queued samples, only the newest 24000 are kept. For example, 48001 samples
	// numbered 0 to 48000 leave 24001 at the front, and 24 blocks of 2048 (49152 in all) leave
	// 25152 at the front.
	const row rows[] = {
		{"at_the_limit", {48000}, 48000, 0},
		{"one_past_the_limit", {48000, 1}, 24000, 24001},
		{"one_large_block", {50000}, 24000, 26000},
		{"many_blocks", std::vector<int>(24, 2048), 24000, 24 * 2048 - 24000},
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		dac_queue_source fresh;
		s16 next = 0;
		for (int size : r.pushes)
		{
			std::vector<s16> block(static_cast<std::size_t>(size));
			for (s16 &s : block)
				s = next++;
			fresh.push(block.data(), size);
		}
		EXPECT_EQ(fresh.queued(), r.queued);
		ASSERT_FALSE(fresh.m_q.empty());
		EXPECT_EQ(fresh.m_q.front(), r.front);
		EXPECT_EQ(fresh.m_q.back(), s16(next - 1));
	}
}

TEST_F(dac_queue, push_of_nothing_changes_nothing)
{
	push({100});
	q.push(nullptr, 0);
	// A null buffer with a zero or negative count is ignored.
	q.push(nullptr, -5);
	EXPECT_EQ(q.queued(), 1u);
}

} // namespace
