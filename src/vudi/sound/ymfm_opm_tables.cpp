#include "vudi/sound/ymfm_opm_tables.h"

#include <cmath>
#include <numbers>

namespace ymfm {

namespace {

// Increments of the eight-update cycle for the four sub-steps (rate & 3) of a rate group. Below rate 48
// an update adds 0 or 1 and the groups differ by how often an update happens; from 48 on every tick
// updates and the group sets the size (1, 2, 4), doubled where these patterns hold 2.
constexpr uint8_t EG_SLOW[4][8] = {
	{ 0, 1, 0, 1, 0, 1, 0, 1 },
	{ 0, 1, 0, 1, 1, 1, 0, 1 },
	{ 0, 1, 1, 1, 0, 1, 1, 1 },
	{ 0, 1, 1, 1, 1, 1, 1, 1 },
};
constexpr uint8_t EG_FAST[4][8] = {
	{ 1, 1, 1, 1, 1, 1, 1, 1 },
	{ 1, 1, 1, 2, 1, 1, 1, 2 },
	{ 1, 2, 1, 2, 1, 2, 1, 2 },
	{ 1, 2, 2, 2, 1, 2, 2, 2 },
};

// The pitch table is tuned so that key code 0x4A (A4) sounds at 440 Hz from the 3,579,545 Hz clock at
// one sample per 64 clocks: step = f * 2^20 * 64 / clock, octave 4 being the table << 2.
constexpr double TUNING_CLOCK = 3579545.0;
constexpr double A4_HZ = 440.0;
constexpr uint32_t A4_POSITION = 8 * 64;	// A is the ninth note counted from C#

void build_wave_tables(opm_tables &t)
{
	for (uint32_t i = 0; i < opm_tables::QUARTER; i++)
	{
		// Sample points sit half a step into each of the 1024 wave positions, so no entry is sin(0).
		double const s = std::sin((2.0 * i + 1.0) * std::numbers::pi / 1024.0);
		t.logsin[i] = uint16_t(std::lround(-std::log2(s) * 256.0));
		t.exponent[i] = uint16_t(std::lround((std::exp2(i / 256.0) - 1.0) * 1024.0));
	}
	for (uint32_t i = 0; i < opm_tables::SINE_LENGTH; i++)
	{
		uint32_t const q = (i & 0x100) ? 0xFF - (i & 0xFF) : (i & 0xFF);
		t.sine[i] = uint16_t(t.logsin[q] | ((i & 0x200) ? opm_tables::SINE_NEGATIVE : 0));
	}
	for (uint32_t a = 0; a < opm_tables::ATTENUATION_LIMIT; a++)
		t.amplitude[a] = uint16_t(((t.exponent[0xFF - (a & 0xFF)] | 0x400u) << 2) >> (a >> 8));
}

void build_pitch_table(opm_tables &t)
{
	double const a4_step = A4_HZ * 1048576.0 * 64.0 / TUNING_CLOCK / 4.0;
	for (uint32_t s = 0; s < opm_tables::STEPS_PER_OCTAVE; s++)
	{
		double const ratio = std::exp2((double(s) - double(A4_POSITION)) / opm_tables::STEPS_PER_OCTAVE);
		t.pitch[s] = uint32_t(std::lround(a4_step * ratio));
	}
}

void build_envelope_table(opm_tables &t)
{
	for (uint32_t r = 0; r < 64; r++)
	{
		opm_tables::eg_rate &e = t.eg[r];
		uint32_t const group = r >> 2;
		uint32_t const sub = r & 3;
		for (uint32_t k = 0; k < 8; k++)
		{
			if (r < 2)
				e.increment[k] = 0;
			else if (group < 12)
				e.increment[k] = EG_SLOW[sub][k];
			else if (group < 15)
				e.increment[k] = uint8_t(EG_FAST[sub][k] << (group - 12));
			else
				e.increment[k] = 8;
		}
		e.shift = group < 12 ? 11 - group : 0;
	}
}

void build_lfo_tables(opm_tables &t)
{
	// LFRQ is a 4-bit mantissa (with its hidden leading 1) and a 4-bit exponent: one LFO cycle takes
	// 2^36 / ((16 + m) << e) input clocks; with 64 clocks per sample a 32-bit phase gains (16 + m) << (e + 2).
	for (uint32_t f = 0; f < 256; f++)
		t.lfo_step[f] = (16 + (f & 15)) << ((f >> 4) + 2);

	enum { SAW, SQUARE, TRIANGLE };
	for (int i = 0; i < 256; i++)
	{
		t.lfo_am[SAW][i] = uint8_t(255 - i);
		t.lfo_pm[SAW][i] = int8_t(i < 128 ? i : i - 256);
		t.lfo_am[SQUARE][i] = i < 128 ? 255 : 0;
		t.lfo_pm[SQUARE][i] = int8_t(i < 128 ? 127 : -128);
		t.lfo_am[TRIANGLE][i] = uint8_t(i < 128 ? 255 - 2 * i : 2 * i - 256);
		t.lfo_pm[TRIANGLE][i] = int8_t(i < 64 ? 2 * i : i < 192 ? 255 - 2 * i : 2 * i - 512);
	}
}

opm_tables build()
{
	opm_tables t{};
	build_wave_tables(t);
	build_pitch_table(t);
	build_envelope_table(t);
	build_lfo_tables(t);
	return t;
}

} // anonymous namespace

const opm_tables &opm_tables::get()
{
	static const opm_tables tables = build();
	return tables;
}

} // namespace ymfm
