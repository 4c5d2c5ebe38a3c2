// LFO vibrato and tremolo measured on the output: rate, depth and the per-channel and per-operator
// enables.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using chip = ymfm::ym2151;

// Square-wave LFO so the output flips between two states whose boundaries can be timed.
struct lfo_rig : ym2151_rig
{
	lfo_rig(uint8_t lfrq, uint8_t pmd, uint8_t amd, uint8_t pms, uint8_t ams, bool am_enable, uint8_t kc)
	{
		ym2151_operator o;
		o.am_enable = am_enable;
		set_voice(0, 7, o, 1u << OP_C2);
		set_channel(0, 7, 0, 3, kc);
		write(chip::REG_LFRQ, lfrq);
		write(chip::REG_PMD_AMD, uint8_t(0x80 | pmd));
		write(chip::REG_PMD_AMD, amd);
		write(chip::REG_CT_W, 1);
		write(chip::REG_PMS_AMS, uint8_t((pms << 4) | ams));
		key_on(0, 1u << OP_C2);
	}
};

// The LFO's published top rate, 52.9 Hz at LFRQ 0xFF from the 3.58 MHz clock: each 16 below halves it,
// and the low four bits step a mantissa of 16 to 31.
double lfo_hz(uint8_t lfrq)
{
	return 52.9 * (16 + (lfrq & 15)) / 31.0 / std::exp2(15 - (lfrq >> 4));
}

// Times at which a sequence of (time, value) readings crosses a threshold.
std::vector<double> transitions(const std::vector<double> &times, const std::vector<double> &values, double threshold)
{
	std::vector<double> t;
	for (size_t i = 1; i < values.size(); i++)
		if ((values[i - 1] > threshold) != (values[i] > threshold))
			t.push_back((times[i - 1] + times[i]) / 2);
	return t;
}

double rate_of_flips(const std::vector<double> &flips)
{
	if (flips.size() < 3)
		return 0;
	return double(flips.size() - 1) / 2.0 / (flips.back() - flips.front()) * ym2151_rig::RATE;
}

// Instantaneous frequency per period of the tone: times of the periods' middles and their frequencies.
void periods(const std::vector<double> &x, std::vector<double> &times, std::vector<double> &hz)
{
	std::vector<double> const c = ym2151_signal::rising_crossings(x);
	for (size_t i = 1; i < c.size(); i++)
	{
		times.push_back((c[i - 1] + c[i]) / 2);
		hz.push_back(ym2151_rig::RATE / (c[i] - c[i - 1]));
	}
}

TEST(ym2151_lfo, vibrato_follows_lfrq)
{
	for (uint8_t lfrq : { 0xFF, 0xEF, 0xDF, 0xC8 })
	{
		lfo_rig rig(lfrq, 127, 0, 6, 0, false, 0x7A);
		std::vector<double> times, hz;
		periods(rig.render(55930), times, hz);
		double const measured = rate_of_flips(transitions(times, hz, 3520));
		EXPECT_NEAR(measured / lfo_hz(lfrq), 1.0, 0.02) << "lfrq " << int(lfrq);
	}
}

TEST(ym2151_lfo, vibrato_depth_follows_pms)
{
	// The triangle at full PMD, measured period by period around A4: PMS shifts the LFO's output into
	// key-fraction steps, which comes to about 25, 50, 100, 400 and 800 cents, a little less where
	// the triangle turns within one period of the tone.
	struct { uint8_t pms; double up, down, tolerance; } const CASES[] = {
		{ 3, 24, 24, 1.5 }, { 4, 49, 50, 2 }, { 5, 97, 98, 3 }, { 6, 386, 386, 6 }, { 7, 780, 760, 10 },
	};
	lfo_rig still(0xE0, 127, 0, 0, 0, false, 0x4A);
	still.write(chip::REG_CT_W, 2);
	double const note = ym2151_signal::frequency(still.render(11186));
	for (auto const &c : CASES)
	{
		lfo_rig rig(0xE0, 127, 0, c.pms, 0, false, 0x4A);
		rig.write(chip::REG_CT_W, 2);
		std::vector<double> times, hz;
		periods(rig.render(55930), times, hz);
		double high = 0, low = 1e9;
		for (size_t i = 0; i < hz.size(); i++)
		{
			high = std::max(high, hz[i]);
			low = std::min(low, hz[i]);
		}
		EXPECT_NEAR(1200 * std::log2(high / note), c.up, c.tolerance) << "pms " << int(c.pms);
		EXPECT_NEAR(1200 * std::log2(note / low), c.down, c.tolerance) << "pms " << int(c.pms);
	}
}

TEST(ym2151_lfo, no_vibrato_without_pms_or_pmd_or_while_held_in_reset)
{
	struct { uint8_t pmd, pms; bool reset; } const CASES[] = { { 127, 0, false }, { 0, 7, false }, { 127, 7, true } };
	for (auto const &c : CASES)
	{
		lfo_rig rig(0xFF, c.pmd, 0, c.pms, 0, false, 0x4A);
		if (c.reset)
			rig.write(chip::REG_TEST, 0x02);
		std::vector<double> times, hz;
		periods(rig.render(11186), times, hz);
		// Held in reset the LFO stays at the start of its cycle, where the square is at its top: 126 x 4
		// key-fraction steps up at PMS 7.
		double const expected = c.reset ? 439.95 * std::exp2(504.0 / 768.0) : 439.95;
		for (double f : hz)
			ASSERT_NEAR(f, expected, 1.0) << "pmd " << int(c.pmd) << " pms " << int(c.pms);
	}
}

TEST(ym2151_lfo, tremolo_follows_lfrq_and_ams)
{
	// Full AMD attenuates by the published AMS depths, 23.9 and 47.8 dB, at 127/128 and 255/256 of them.
	struct { uint8_t lfrq, ams; double db; } const CASES[] = { { 0xC8, 1, 23.7 }, { 0xD0, 2, 47.4 }, { 0xB4, 1, 23.7 } };
	for (auto const &c : CASES)
	{
		lfo_rig rig(c.lfrq, 0, 127, 0, c.ams, true, 0x4A);
		std::vector<double> const peaks = ym2151_signal::window_peaks(rig.render(111860), 127);
		std::vector<double> times;
		for (size_t i = 0; i < peaks.size(); i++)
			times.push_back((i + 0.5) * 127);
		double const loud = ym2151_signal::peak(peaks);
		double quiet = loud;
		for (double p : peaks)
			quiet = std::min(quiet, p);
		EXPECT_NEAR(20 * std::log10(loud / quiet), c.db, 0.6) << "ams " << int(c.ams);
		double const measured = rate_of_flips(transitions(times, peaks, std::sqrt(loud * quiet)));
		EXPECT_NEAR(measured / lfo_hz(c.lfrq), 1.0, 0.03) << "lfrq " << int(c.lfrq);
	}
}

TEST(ym2151_lfo, tremolo_needs_ams_and_the_operator_enable)
{
	struct { uint8_t ams; bool enable; } const CASES[] = { { 0, true }, { 3, false } };
	for (auto const &c : CASES)
	{
		lfo_rig rig(0xF0, 0, 127, 0, c.ams, c.enable, 0x4A);
		rig.render(2000);
		for (double p : ym2151_signal::window_peaks(rig.render(20000), 127))
			ASSERT_GT(p, 8100) << "ams " << int(c.ams);
	}
}

TEST(ym2151_lfo, noise_shape_wanders_and_is_repeatable)
{
	auto run = [] {
		lfo_rig rig(0xC0, 127, 0, 6, 0, false, 0x6A);
		rig.write(chip::REG_CT_W, 3);
		std::vector<double> times, hz;
		periods(rig.render(27965), times, hz);
		return hz;
	};
	std::vector<double> const a = run();
	EXPECT_EQ(a, run());
	double high = 0, low = 1e9;
	for (double f : a)
	{
		high = std::max(high, f);
		low = std::min(low, f);
	}
	EXPECT_GT(high / low, 1.2);
}

} // anonymous namespace
