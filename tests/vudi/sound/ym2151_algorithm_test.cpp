// Connection algorithms, feedback, output enables and the mix, measured on the output.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using ym2151_signal::peak;
using ym2151_signal::purity;

// The tone of KC 0x4A: 8248 phase steps of 2^-20 cycle per sample.
constexpr double A4 = 8248.0 * ym2151_rig::RATE / 1048576.0;

enum outcome { SILENT, PURE, MODULATED };
constexpr uint32_t M1 = 1 << OP_M1, C1 = 1 << OP_C1, M2 = 1 << OP_M2, C2 = 1 << OP_C2;

// Keying only some operators shows the diagram: a keyed carrier alone is a pure tone, a keyed operator
// feeding it directly adds sidebands, and modulators with no keyed path to a carrier are not heard.
struct connection_case
{
	uint32_t con;
	uint32_t keyed;
	outcome expected;
};

constexpr connection_case CONNECTIONS[] = {
	// 0: M1 -> C1 -> M2 -> C2
	{ 0, C2, PURE }, { 0, M2 | C2, MODULATED }, { 0, C1 | C2, PURE }, { 0, M1 | C2, PURE },
	{ 0, M1 | C1 | M2, SILENT }, { 0, C1 | M2 | C2, MODULATED },
	// 1: (M1 + C1) -> M2 -> C2
	{ 1, C2, PURE }, { 1, M1 | M2, SILENT }, { 1, M2 | C2, MODULATED }, { 1, C1 | C2, PURE }, { 1, M1 | C2, PURE },
	// 2: (M1 + (C1 -> M2)) -> C2
	{ 2, M1 | C2, MODULATED }, { 2, M2 | C2, MODULATED }, { 2, C1 | C2, PURE }, { 2, C1 | M2, SILENT },
	// 3: ((M1 -> C1) + M2) -> C2
	{ 3, M1 | C2, PURE }, { 3, C1 | C2, MODULATED }, { 3, M2 | C2, MODULATED }, { 3, M1 | C1, SILENT },
	// 4: (M1 -> C1) + (M2 -> C2)
	{ 4, C1, PURE }, { 4, C2, PURE }, { 4, M1 | C1, MODULATED }, { 4, M2 | C2, MODULATED },
	{ 4, M1 | C2, PURE }, { 4, M2 | C1, PURE }, { 4, M1 | M2, SILENT },
	// 5: M1 -> each of C1, M2, C2
	{ 5, C1, PURE }, { 5, M2, PURE }, { 5, C2, PURE }, { 5, M1 | C1, MODULATED }, { 5, M1 | M2, MODULATED },
	{ 5, M1 | C2, MODULATED }, { 5, M1, SILENT },
	// 6: (M1 -> C1) + M2 + C2
	{ 6, M1 | C1, MODULATED }, { 6, M1 | M2, PURE }, { 6, M1 | C2, PURE }, { 6, M2, PURE }, { 6, M1, SILENT },
	// 7: four carriers
	{ 7, M1, PURE }, { 7, C1, PURE }, { 7, M2, PURE }, { 7, C2, PURE }, { 7, M1 | C1 | M2 | C2, PURE },
};

std::vector<double> play(uint32_t con, uint32_t keyed, uint32_t fb = 0, uint32_t samples = 11186)
{
	ym2151_rig rig;
	rig.set_voice(0, con, {}, keyed);
	rig.set_channel(0, con, fb);
	rig.key_on(0, keyed);
	return rig.render(samples);
}

TEST(ym2151_algorithm, operators_connect_as_the_diagrams_show)
{
	for (connection_case const &c : CONNECTIONS)
	{
		std::vector<double> const out = play(c.con, c.keyed);
		double const p = purity(out, A4);
		switch (c.expected)
		{
			case SILENT: EXPECT_EQ(peak(out), 0) << "con " << c.con << " keyed " << c.keyed; break;
			case PURE: EXPECT_GT(p, 0.99) << "con " << c.con << " keyed " << c.keyed; break;
			case MODULATED:
				EXPECT_GT(peak(out), 1000) << "con " << c.con << " keyed " << c.keyed;
				EXPECT_LT(p, 0.9) << "con " << c.con << " keyed " << c.keyed;
				break;
		}
	}
}

TEST(ym2151_algorithm, carriers_add_at_full_scale)
{
	struct { uint32_t con, keyed, carriers; } const CASES[] = {
		{ 7, M1 | C1 | M2 | C2, 4 }, { 7, M1 | C2, 2 }, { 5, C1 | M2 | C2, 3 }, { 4, C1 | C2, 2 }, { 0, C2, 1 },
	};
	for (auto const &c : CASES)
		EXPECT_NEAR(peak(play(c.con, c.keyed)) / 8168, double(c.carriers), 0.01) << "con " << c.con;
}

TEST(ym2151_algorithm, feedback_adds_harmonics_to_m1_as_it_grows)
{
	EXPECT_GT(purity(play(7, M1, 0), A4), 0.999);

	// FB 1 is a modulation index of pi/16, which puts the second harmonic near index / 2 of the
	// fundamental; each step doubles the index until the tone is saw-like at FB 4 and rough above.
	std::vector<double> const fb1 = play(7, M1, 1);
	double const h2 = std::sqrt(ym2151_signal::tone_power(fb1, 2 * A4) / ym2151_signal::tone_power(fb1, A4));
	EXPECT_NEAR(h2, std::numbers::pi / 32, 0.01);

	double previous = 1;
	for (uint32_t fb = 1; fb <= 4; fb++)
	{
		double const p = purity(play(7, M1, fb), A4);
		EXPECT_LT(p, previous) << "fb " << fb;
		previous = p;
	}
	EXPECT_NEAR(previous, 6 / (std::numbers::pi * std::numbers::pi), 0.1);	// a sawtooth's share
	for (uint32_t fb = 5; fb <= 7; fb++)
		EXPECT_LT(purity(play(7, M1, fb), A4), 0.5) << "fb " << fb;

	// Only M1 feeds back.
	EXPECT_GT(purity(play(7, C2, 7), A4), 0.999);
}

// Operators are computed M1, M2, C1, C2, each output ready two operators later, so C1 reaches C2 (and
// M2) a sample late. Algorithm 3 sums that late C1 with M2 into C2, which moves the third harmonic of
// this voice from -61 to -50 dBFS; algorithm 0 chains C1 late into M2, which shows at the fifth. The
// other harmonics stay where a same-sample connection puts them.
TEST(ym2151_algorithm, late_operator_outputs_shape_the_spectrum)
{
	struct { uint32_t con; double dbfs[8]; } const CASES[] = {
		{ 3, { -21.78, -30.25, -50.36, -16.31, -18.03, -23.79, -27.93, -34.09 } },
		{ 0, { -17.90, -17.41, -26.82, -18.77, -50.35, -37.39, -29.67, -35.30 } },
	};
	for (auto const &c : CASES)
	{
		ym2151_rig rig;
		ym2151_operator m1, m2, c1, c2;
		m1.tl = 27;
		m2.mul = 3, m2.tl = 32;
		c1.mul = 2, c1.tl = 30;
		for (ym2151_operator *o : { &m1, &m2, &c1, &c2 })
			o->rr = 10;
		rig.set_channel(0, c.con, 0, 1, 0x3A);	// A3, 220 Hz
		rig.set_operator(0, OP_M1, m1);
		rig.set_operator(0, OP_M2, m2);
		rig.set_operator(0, OP_C1, c1);
		rig.set_operator(0, OP_C2, c2);
		rig.key_on(0);
		rig.render(1000);
		std::vector<double> const out = rig.render(55930);
		double const a3 = 4124.0 * ym2151_rig::RATE / 1048576.0;
		for (uint32_t h = 1; h <= 8; h++)
		{
			double const dbfs = 20 * std::log10(2 * std::sqrt(ym2151_signal::tone_power(out, h * a3)) / 32768);
			EXPECT_NEAR(dbfs, c.dbfs[h - 1], 0.3) << "con " << c.con << " harmonic " << h;
		}
	}
}

TEST(ym2151_algorithm, rl_enables_each_side)
{
	struct { uint32_t rl; bool left, right; } const CASES[] = {
		{ 0, false, false }, { 1, true, false }, { 2, false, true }, { 3, true, true },
	};
	for (auto const &c : CASES)
	{
		ym2151_rig rig;
		rig.set_voice(3, 7, {}, C2);
		rig.set_channel(3, 7, 0, c.rl);
		rig.key_on(3, C2);
		std::vector<double> left, right;
		for (uint32_t i = 0; i < 2000; i++)
		{
			ymfm::ym2151::output_data d;
			rig.chip.generate(&d);
			left.push_back(d.data[0]);
			right.push_back(d.data[1]);
		}
		EXPECT_EQ(peak(left) > 8000, c.left) << "rl " << c.rl;
		EXPECT_EQ(peak(left) == 0, !c.left) << "rl " << c.rl;
		EXPECT_EQ(peak(right) > 8000, c.right) << "rl " << c.rl;
		EXPECT_EQ(peak(right) == 0, !c.right) << "rl " << c.rl;
	}
}

TEST(ym2151_algorithm, channels_sum_and_each_side_clips_to_16_bits)
{
	ym2151_rig two;
	for (uint32_t ch : { 2u, 6u })
	{
		two.set_voice(ch, 7, {}, C2);
		two.key_on(ch, C2);
	}
	EXPECT_NEAR(peak(two.render(2000)) / 8168, 2.0, 0.01);

	ym2151_rig all;
	for (uint32_t ch = 0; ch < 8; ch++)
	{
		all.set_voice(ch, 7, {});
		all.key_on(ch);
	}
	std::vector<double> const out = all.render(2000);
	EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
	EXPECT_EQ(*std::min_element(out.begin(), out.end()), -32768);
}

TEST(ym2151_algorithm, generate_fills_every_requested_sample)
{
	ym2151_rig a, b;
	for (ym2151_rig *r : { &a, &b })
	{
		r->set_voice(0, 4, {});
		r->key_on(0);
	}
	ymfm::ym2151::output_data block[64];
	a.chip.generate(block, 64);
	for (uint32_t i = 0; i < 64; i++)
	{
		ymfm::ym2151::output_data one;
		b.chip.generate(&one);
		EXPECT_EQ(block[i].data[0], one.data[0]) << i;
		EXPECT_EQ(block[i].data[1], one.data[1]) << i;
	}
}

} // anonymous namespace
