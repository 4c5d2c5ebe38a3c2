#pragma once

// Constant tables of the OPM: the chip's log-sine and exponent ROMs, its pitch table, detune and
// envelope rate patterns, and the LFO shapes. All are computed once from their definitions.

#include <cstdint>

namespace ymfm {

// Attenuations are in 1/256 of a factor of two (4.8 fixed point): 256 units halve an amplitude.
struct opm_tables
{
	static const opm_tables &get();

	// The chip's ROMs: -log2(sin) over a quarter wave and 2^x over one octave, 12 and 10 bits.
	static constexpr uint32_t QUARTER = 256;
	uint16_t logsin[QUARTER];
	uint16_t exponent[QUARTER];

	// A whole wave from logsin: attenuation of |sin| in bits 0-14, bit 15 set on the negative half.
	static constexpr uint32_t SINE_LENGTH = 1024;
	static constexpr uint16_t SINE_NEGATIVE = 0x8000;
	uint16_t sine[SINE_LENGTH];

	// Operator output (13-bit magnitude) for every total attenuation a wave index and an envelope give:
	// ((2^(frac) in 10 bits | 0x400) << 2) >> int, as the chip's shifter forms it.
	static constexpr uint32_t ATTENUATION_LIMIT = 0x3FF * 4 + 2137 + 1;
	uint16_t amplitude[ATTENUATION_LIMIT];

	// Phase step (10.10 phase per sample) of each 1/64 semitone of an octave, starting at C#, for
	// octave 2; octave o shifts it left by o and right by 2.
	static constexpr uint32_t STEPS_PER_OCTAVE = 768;
	uint32_t pitch[STEPS_PER_OCTAVE];

	// Envelope: per effective rate, the tick mask that gates an update and the increments of an
	// eight-update cycle.
	struct eg_rate
	{
		uint32_t shift;
		uint8_t increment[8];
	};
	eg_rate eg[64];

	// LFO: step of a 32-bit phase per sample for each LFRQ, and the four shapes (saw, square, triangle;
	// noise is drawn live) as AM (0..255, 0 = no attenuation) and PM (-128..127) over 256 positions.
	uint32_t lfo_step[256];
	uint8_t lfo_am[3][256];
	int8_t lfo_pm[3][256];
};

// DT1: phase step offset for DT1 1-3 (4-7 negate them) by 5-bit key code, from the chip's data sheet.
inline constexpr uint8_t OPM_DETUNE1[4][32] = {
	{ 0 },
	{ 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8 },
	{ 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16 },
	{ 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22 },
};

// DT2: pitch raised by 0, 600, 781 and 950 cents, in 1/64 semitone.
inline constexpr uint32_t OPM_DETUNE2[4] = { 0, 384, 500, 608 };

// PMS: the LFO's PM output (-128..127 at full PMD) is shifted into key-fraction units, 1/64 of a key
// code step: right by 5 to 1 for PMS 1-5, left by 1 and 2 for PMS 6 and 7; 0 for PMS 0. The data
// sheet's round 5 ... 700 cents are what these shifts come to, roughly: 6.25, 12.5, 25, 50, 100, 400, 800.
constexpr int32_t opm_pm_offset(int32_t lfo_pm, uint32_t pms)
{
	if (pms == 0)
		return 0;
	return pms < 6 ? lfo_pm >> (6 - pms) : lfo_pm * (1 << (pms - 5));
}

} // namespace ymfm
