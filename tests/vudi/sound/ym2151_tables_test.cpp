// The constant tables against their definitions and the chip's published figures.

#include "vudi/sound/ymfm_opm_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using ymfm::opm_tables;

TEST(ym2151_tables, logsin_and_exponent_cover_their_ranges)
{
	opm_tables const &t = opm_tables::get();
	// The quarter wave spans 8.35 octaves of attenuation down to 0 at the crest.
	EXPECT_EQ(t.logsin[0], 2137);
	EXPECT_EQ(t.logsin[255], 0);
	EXPECT_EQ(t.exponent[0], 0);
	EXPECT_EQ(t.exponent[255], 1018);
	for (uint32_t i = 1; i < opm_tables::QUARTER; i++)
	{
		EXPECT_LE(t.logsin[i], t.logsin[i - 1]) << i;
		EXPECT_GE(t.exponent[i], t.exponent[i - 1]) << i;
	}
}

TEST(ym2151_tables, sine_through_amplitude_is_a_sine)
{
	opm_tables const &t = opm_tables::get();
	for (uint32_t i = 0; i < opm_tables::SINE_LENGTH; i++)
	{
		uint16_t const s = t.sine[i];
		double const value = t.amplitude[s & 0x7FFF] * ((s & opm_tables::SINE_NEGATIVE) ? -1.0 : 1.0);
		double const ideal = 8192 * std::sin((2.0 * i + 1.0) * std::numbers::pi / 1024.0);
		EXPECT_NEAR(value, ideal, 8192 * 0.005) << i;	// the shifter reads 2^-(a+1), 0.27% low
	}
}

TEST(ym2151_tables, amplitude_halves_every_256_units)
{
	opm_tables const &t = opm_tables::get();
	for (uint32_t a = 0; a + 256 < opm_tables::ATTENUATION_LIMIT; a++)
		EXPECT_EQ(t.amplitude[a + 256], t.amplitude[a] >> 1) << a;
	// Full attenuation plus the deepest sine point stays inside the table and is silent.
	EXPECT_EQ(t.amplitude[opm_tables::ATTENUATION_LIMIT - 1], 0);
	EXPECT_EQ(t.amplitude[0x3FF * 4], 0);
}

TEST(ym2151_tables, envelope_rates_double_every_four)
{
	opm_tables const &t = opm_tables::get();
	auto per_tick = [&](uint32_t r) {
		double sum = 0;
		for (uint8_t inc : t.eg[r].increment)
			sum += inc;
		return sum / 8 / std::exp2(t.eg[r].shift);
	};
	EXPECT_EQ(per_tick(0), 0);
	EXPECT_EQ(per_tick(1), 0);
	for (uint32_t r = 6; r < 60; r++)	// rates 0 and 1 stand still
		EXPECT_DOUBLE_EQ(per_tick(r), 2 * per_tick(r - 4)) << r;
	EXPECT_EQ(per_tick(63), 8);
}

TEST(ym2151_tables, lfo_steps_double_every_sixteen)
{
	opm_tables const &t = opm_tables::get();
	for (uint32_t f = 16; f < 256; f++)
		EXPECT_EQ(t.lfo_step[f], 2 * t.lfo_step[f - 16]) << f;
	// 52.9 Hz at the top from 3,579,545 Hz / 64.
	EXPECT_NEAR(t.lfo_step[255] * (3579545.0 / 64) / 4294967296.0, 52.9, 0.05);
}

} // anonymous namespace
