// Noise on channel 7's last operator, and CSM key-on from timer A.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using chip = ymfm::ym2151;
using ym2151_signal::peak;
using ym2151_signal::purity;

constexpr double A4 = 8248.0 * ym2151_rig::RATE / 1048576.0;

uint32_t sign_changes(const std::vector<double> &x)
{
	uint32_t n = 0;
	for (size_t i = 1; i < x.size(); i++)
		n += (x[i - 1] < 0) != (x[i] < 0);
	return n;
}

struct noise_rig : ym2151_rig
{
	explicit noise_rig(uint8_t noise, uint32_t ch = 7, uint32_t op = OP_C2, uint8_t tl = 0)
	{
		ym2151_operator o;
		o.tl = tl;
		write(chip::REG_NOISE, noise);
		set_voice(ch, 7, o, 1u << op);
		key_on(ch, 1u << op);
	}
};

TEST(ym2151_noise, replaces_channel_7_c2_at_the_nfrq_rate)
{
	// The generator steps at 3.58 MHz / (32 x (32 - NFRQ)); random bits change sign at half that rate.
	for (uint8_t nfrq : { 0, 8, 16, 24, 28 })
	{
		noise_rig rig(uint8_t(0x80 | nfrq));
		std::vector<double> const out = rig.render(55930);
		double const expected = double(ym2151_rig::CLOCK) / (32 * (32 - nfrq)) / 2;
		EXPECT_NEAR(sign_changes(out) / expected, 1.0, 0.05) << "nfrq " << int(nfrq);
		EXPECT_LT(purity(out, A4), 0.01) << "nfrq " << int(nfrq);
	}
}

// The noise level is linear in the attenuation, 8 x floor((1023 - a) / 4): a quarter of a tone's full
// scale at TL 0, and TL steps cut it by far less than their 0.75 dB each.
TEST(ym2151_noise, level_is_linear_in_the_attenuation)
{
	struct { uint8_t tl; double level; } const CASES[] = { { 0, 2040 }, { 32, 1528 }, { 64, 1016 }, { 120, 120 } };
	for (auto const &c : CASES)
	{
		noise_rig rig(0x90, 7, OP_C2, c.tl);
		std::vector<double> const out = rig.render(5000);
		EXPECT_EQ(peak(out), c.level) << "tl " << int(c.tl);
		for (double v : out)
			ASSERT_EQ(std::abs(v), c.level) << "tl " << int(c.tl);	// every sample, only the sign varies
	}
}

// And it releases along that line: RR 10 takes the attenuation up by one unit every six samples.
TEST(ym2151_noise, releases_along_the_linear_curve)
{
	ym2151_operator o;
	o.rr = 10;
	noise_rig rig(0x90);
	rig.set_operator(7, OP_C2, o);
	rig.render(1000);
	rig.key_off(7);
	std::vector<double> const out = rig.render(8000);
	auto ms_to = [&](double db) {
		double const threshold = 2040 * std::pow(10.0, -db / 20);
		for (size_t i = 0; i < out.size(); i++)
			if (std::abs(out[i]) <= threshold)
				return 1000.0 * double(i) / ym2151_rig::RATE;
		return 1e9;
	};
	EXPECT_NEAR(ms_to(6), 55, 1.5);
	EXPECT_NEAR(ms_to(20), 99, 1.5);
	EXPECT_NEAR(ms_to(40), 108.5, 1.5);
	EXPECT_EQ(peak(std::vector<double>(out.end() - 1000, out.end())), 0);
}

TEST(ym2151_noise, leaves_other_operators_and_channels_and_stops_with_ne_clear)
{
	struct { uint8_t noise; uint32_t ch, op; } const CASES[] = {
		{ 0x9F, 6, OP_C2 }, { 0x9F, 7, OP_M1 }, { 0x9F, 7, OP_M2 }, { 0x1F, 7, OP_C2 },
	};
	for (auto const &c : CASES)
	{
		noise_rig rig(c.noise, c.ch, c.op);
		EXPECT_GT(purity(rig.render(11186), A4), 0.99) << "ch " << c.ch << " op " << c.op;
	}
}

TEST(ym2151_noise, is_the_same_on_every_run)
{
	noise_rig a(0x9F), b(0x9F);
	EXPECT_EQ(a.render(5000), b.render(5000));
}

// Every channel voiced but not keyed; only `audible` reaches the outputs.
struct csm_rig : ym2151_rig
{
	explicit csm_rig(uint32_t audible)
	{
		ym2151_operator o;
		o.rr = 15;
		for (uint32_t ch = 0; ch < 8; ch++)
		{
			set_voice(ch, 7, o, 1u << OP_C2);
			set_channel(ch, 7, 0, ch == audible ? 3 : 0, uint8_t(0x40 + ch));
		}
	}
};

TEST(ym2151_csm, timer_a_keys_every_channel_on_briefly)
{
	for (uint32_t ch = 0; ch < 8; ch++)
	{
		csm_rig rig(ch);
		rig.write(chip::REG_TIMER_CONTROL, chip::CSM | chip::LOAD_A);
		EXPECT_EQ(peak(rig.render(1000)), 0);

		rig.host.expire(0);
		EXPECT_GT(peak(rig.render(100)), 2000) << "ch " << ch;	// released before its first crest

		// The key drops after the pulse, so with RR 15 the sound is gone within a few hundred samples.
		rig.render(1000);
		EXPECT_EQ(peak(rig.render(1000)), 0) << "ch " << ch;
		EXPECT_EQ(rig.chip.read(1), 0);	// no IRQ enable, no flag
	}
}

TEST(ym2151_csm, needs_the_csm_bit_and_leaves_register_keys_alone)
{
	csm_rig off(0);
	off.write(chip::REG_TIMER_CONTROL, chip::LOAD_A | chip::IRQEN_A);
	off.host.expire(0);
	EXPECT_EQ(peak(off.render(1000)), 0);
	EXPECT_EQ(off.chip.read(1), chip::STATUS_A);

	csm_rig held(0);
	held.key_on(0, 1u << OP_C2);
	held.write(chip::REG_TIMER_CONTROL, chip::CSM | chip::LOAD_A);
	held.host.expire(0);
	held.render(3000);
	EXPECT_GT(peak(held.render(1000)), 8000);
}

} // anonymous namespace
