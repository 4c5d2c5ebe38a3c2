// The envelope generator measured on the output: release, attack, both decays, sustain level, total
// level and key scaling.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ym2151_signal::peak;

// The published rate law: the attenuation moves in 0.09375 dB steps on an envelope clock of one tick per
// three samples; effective rate 4k + j takes (4 + j) / 8 steps every 2^(11 - k) ticks below rate 48 and
// (4 + j) / 4 * 2^(k - 12) steps every tick above.
double decay_seconds(int rate, double db)
{
	double const per_tick = rate < 48 ? (4.0 + (rate & 3)) / 8.0 / std::exp2(11 - (rate >> 2))
	                                  : (4.0 + (rate & 3)) / 4.0 * std::exp2((rate >> 2) - 12);
	return db / 0.09375 / per_tick * 3.0 / ym2151_rig::RATE;
}

struct envelope_rig : ym2151_rig
{
	uint32_t window;	// about one period of the tone

	explicit envelope_rig(ym2151_operator o, uint8_t kc = 0x4A)
		: window(kc == 0x4A ? 127 : 14)
	{
		set_voice(0, 7, o, 1u << OP_C2);
		set_channel(0, 7, 0, 3, kc);
	}

	// Seconds until a window's peak falls below `db` under `reference`; -1 if not within max_samples.
	double seconds_until_below(double reference, double db, uint32_t max_samples)
	{
		double const threshold = reference * std::pow(10.0, -db / 20.0);
		for (uint32_t t = 0; t < max_samples; t += window)
			if (peak(render(window)) < threshold)
				return (t + window / 2.0) / RATE;
		return -1;
	}

	// Seconds until a window's peak rises above `fraction` of full level.
	double seconds_until_above(double fraction, uint32_t max_samples)
	{
		for (uint32_t t = 0; t < max_samples; t += window)
			if (peak(render(window)) > 8168 * fraction)
				return (t + window / 2.0) / RATE;
		return -1;
	}
};

TEST(ym2151_envelope, release_falls_48_db_at_the_release_rate)
{
	// KC 0x4A with KS 0 adds 2 to every rate; RR r gives 4r + 2 + 2.
	for (uint8_t rr : { 6, 8, 10, 12 })
	{
		ym2151_operator o;
		o.rr = rr;
		envelope_rig rig(o);
		rig.key_on(0, 1u << OP_C2);
		double const full = peak(rig.render(1000));
		rig.key_off(0);
		double const expected = decay_seconds(4 * rr + 4, 48);
		double const measured = rig.seconds_until_below(full, 48, uint32_t(expected * 2 * ym2151_rig::RATE));
		EXPECT_NEAR(measured / expected, 1.0, 0.1) << "rr " << int(rr);
	}
}

TEST(ym2151_envelope, release_ends_in_exact_silence)
{
	ym2151_operator o;
	o.rr = 10;
	envelope_rig rig(o);
	rig.key_on(0, 1u << OP_C2);
	rig.render(1000);
	rig.key_off(0);
	rig.render(uint32_t(decay_seconds(44, 96) * 1.05 * ym2151_rig::RATE));
	EXPECT_EQ(peak(rig.render(5000)), 0);
}

TEST(ym2151_envelope, attack_doubles_in_speed_every_two_ar_steps)
{
	double previous = 0;
	for (uint8_t ar : { 10, 12, 14 })
	{
		ym2151_operator o;
		o.ar = ar;
		envelope_rig rig(o);
		rig.key_on(0, 1u << OP_C2);
		double const t = rig.seconds_until_above(0.5, 200000);
		ASSERT_GT(t, 0) << "ar " << int(ar);
		if (previous)
		{
			EXPECT_NEAR(previous / t, 2.0, 0.25) << "ar " << int(ar);
		}
		previous = t;
	}
}

TEST(ym2151_envelope, attack_at_31_is_immediate_and_ar_0_never_rises)
{
	ym2151_operator o;
	envelope_rig fast(o);
	fast.key_on(0, 1u << OP_C2);
	EXPECT_GT(peak(fast.render(127)), 8100);

	o.ar = 0;
	envelope_rig stuck(o);
	stuck.key_on(0, 1u << OP_C2);
	EXPECT_EQ(peak(stuck.render(20000)), 0);
}

TEST(ym2151_envelope, first_decay_stops_at_the_sustain_level)
{
	struct { uint8_t d1l; double db; } const CASES[] = { { 1, 3 }, { 4, 12 }, { 8, 24 }, { 14, 42 } };
	for (auto const &c : CASES)
	{
		ym2151_operator o;
		o.d1r = 20;
		o.d1l = c.d1l;
		envelope_rig rig(o);
		rig.key_on(0, 1u << OP_C2);
		rig.render(uint32_t(decay_seconds(42, c.db) * 1.5 * ym2151_rig::RATE));
		double const held = peak(rig.render(5000));
		EXPECT_NEAR(20 * std::log10(held / 8168), -c.db, 0.3) << "d1l " << int(c.d1l);
	}
}

TEST(ym2151_envelope, second_decay_continues_below_the_sustain_level)
{
	ym2151_operator o;
	o.d1r = 20;
	o.d1l = 4;
	o.d2r = 12;
	envelope_rig rig(o);
	rig.key_on(0, 1u << OP_C2);
	// D1R 20 (rate 42) reaches 12 dB first, then D2R 12 (rate 26) carries on while the key is held.
	double const t12 = rig.seconds_until_below(8168, 12, 100000);
	double const t24 = rig.seconds_until_below(8168, 24, 400000);
	EXPECT_NEAR(t12 / decay_seconds(42, 12), 1.0, 0.15);
	EXPECT_NEAR(t24 / decay_seconds(26, 12), 1.0, 0.15);
}

TEST(ym2151_envelope, total_level_attenuates_in_three_quarter_db_steps)
{
	for (uint8_t tl : { 0, 8, 16, 32, 64 })
	{
		ym2151_operator o;
		o.tl = tl;
		envelope_rig rig(o);
		rig.key_on(0, 1u << OP_C2);
		double const p = peak(rig.render(2000));
		EXPECT_NEAR(20 * std::log10(p / 8168), -0.75 * tl, 0.5) << "tl " << int(tl);
	}
	ym2151_operator o;
	o.tl = 127;
	envelope_rig silent(o);
	silent.key_on(0, 1u << OP_C2);
	EXPECT_EQ(peak(silent.render(2000)), 0);
}

TEST(ym2151_envelope, key_scaling_speeds_rates_by_key_code)
{
	// KC 0x7E is key code 31: KS 0-3 add 31 >> (3 - KS) = 3, 7, 15, 31 to the rate 4 x 5 + 2.
	struct { uint8_t ks; int rate; } const CASES[] = { { 0, 25 }, { 1, 29 }, { 2, 37 }, { 3, 53 } };
	for (auto const &c : CASES)
	{
		ym2151_operator o;
		o.rr = 5;
		o.ks = c.ks;
		envelope_rig rig(o, 0x7E);
		rig.key_on(0, 1u << OP_C2);
		double const full = peak(rig.render(1000));
		rig.key_off(0);
		double const expected = decay_seconds(c.rate, 48);
		double const measured = rig.seconds_until_below(full, 48, uint32_t(expected * 2 * ym2151_rig::RATE));
		EXPECT_NEAR(measured / expected, 1.0, 0.1) << "ks " << int(c.ks);
	}
}

TEST(ym2151_envelope, key_on_restarts_the_wave_and_a_held_key_does_not)
{
	ym2151_operator o;
	envelope_rig rig(o);
	rig.key_on(0, 1u << OP_C2);
	std::vector<double> const first = rig.render(100);
	rig.key_on(0, 1u << OP_C2);	// already on: no restart
	std::vector<double> const held = rig.render(100);
	EXPECT_NE(first, held);
	rig.key_off(0);
	rig.key_on(0, 1u << OP_C2);
	EXPECT_EQ(rig.render(100), first);
}

} // anonymous namespace
