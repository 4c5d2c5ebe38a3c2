// Pitch of a single carrier measured from the output: key codes, key fraction, MUL, DT1 and DT2.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ym2151_signal::frequency;

// A carrier (C2 of channel 0, algorithm 7) held at full level.
struct single_carrier : ym2151_rig
{
	double measure(uint8_t kc, uint8_t kf = 0, ym2151_operator o = {}, uint32_t samples = 27965)
	{
		set_voice(0, 7, o, 1u << OP_C2);
		set_channel(0, 7, 0, 3, kc, kf);
		key_on(0, 1u << OP_C2);
		return frequency(render(samples));
	}
};

// Semitones of a key code above A4 (0x4A): three notes per four codes starting at C#.
double semitones_above_a4(uint8_t kc)
{
	int const code = kc & 15;
	int const note = code - code / 4;
	return double((kc >> 4) - 4) * 12 + note - 8;
}

TEST(ym2151_pitch, key_code_4a_sounds_at_440_hz)
{
	single_carrier rig;
	EXPECT_NEAR(rig.measure(0x4A), 440.0, 0.5);
	// A full-level operator swings to just under 14 bits.
	EXPECT_NEAR(ym2151_signal::peak(rig.render(2000)), 8192, 40);
}

TEST(ym2151_pitch, key_codes_step_by_equal_tempered_semitones)
{
	static constexpr uint8_t NOTE_CODES[12] = { 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14 };
	double previous = 0;
	for (uint8_t octave = 1; octave < 8; octave++)
		for (uint8_t code : NOTE_CODES)
		{
			uint8_t const kc = uint8_t((octave << 4) | code);
			single_carrier rig;
			double const f = rig.measure(kc, 0, {}, 11186);
			double const expected = 440.0 * std::exp2(semitones_above_a4(kc) / 12.0);
			EXPECT_NEAR(f / expected, 1.0, 0.002) << "kc " << int(kc);
			if (previous)
			{
				EXPECT_NEAR(f / previous, std::exp2(1.0 / 12.0), 0.003) << "kc " << int(kc);
			}
			previous = f;
		}
}

TEST(ym2151_pitch, spare_note_codes_sound_as_the_note_above)
{
	struct { uint8_t spare, note; } const CASES[] = { { 0x43, 0x44 }, { 0x47, 0x48 }, { 0x4B, 0x4C }, { 0x4F, 0x50 } };
	for (auto const &c : CASES)
	{
		single_carrier a, b;
		EXPECT_DOUBLE_EQ(a.measure(c.spare, 0, {}, 5000), b.measure(c.note, 0, {}, 5000)) << "kc " << int(c.spare);
	}
}

TEST(ym2151_pitch, pitch_stops_at_the_top_of_octave_7)
{
	// The last step of the table: 4431 Hz, whatever KF and DT2 add beyond it.
	ym2151_operator o;
	o.dt2 = 3;
	single_carrier top;
	EXPECT_NEAR(top.measure(0x7F, 63, o), 440.0 * std::exp2((3 * 768 + 767 - 512) / 768.0), 3.0);
	single_carrier below;
	EXPECT_NEAR(below.measure(0x7E, 63, {}), 440.0 * std::exp2((3 * 768 + 767 - 512) / 768.0), 3.0);
}

TEST(ym2151_pitch, key_fraction_divides_a_semitone_in_64)
{
	for (uint8_t kf : { 16, 32, 48, 63 })
	{
		single_carrier rig;
		EXPECT_NEAR(rig.measure(0x4A, kf) / (440.0 * std::exp2(kf / 768.0)), 1.0, 0.001) << "kf " << int(kf);
	}
}

TEST(ym2151_pitch, mul_multiplies_and_zero_halves)
{
	for (uint8_t mul = 0; mul < 16; mul++)
	{
		single_carrier rig;
		ym2151_operator o;
		o.mul = mul;
		double const factor = mul ? mul : 0.5;
		EXPECT_NEAR(rig.measure(0x4A, 0, o) / (439.95 * factor), 1.0, 0.001) << "mul " << int(mul);
	}
}

TEST(ym2151_pitch, dt2_raises_by_the_published_ratios)
{
	struct { uint8_t dt2; double ratio; } const CASES[] = { { 0, 1.0 }, { 1, 1.41 }, { 2, 1.57 }, { 3, 1.73 } };
	for (auto const &c : CASES)
	{
		single_carrier rig;
		ym2151_operator o;
		o.dt2 = c.dt2;
		EXPECT_NEAR(rig.measure(0x4A, 0, o) / 439.95, c.ratio, 0.005) << "dt2 " << int(c.dt2);
	}
}

TEST(ym2151_pitch, dt1_offsets_by_the_detune_table)
{
	// Offsets in phase steps of 2^-20 cycle per sample (0.0533 Hz), magnified by MUL 15.
	struct { uint8_t kc; uint8_t dt1; int steps; } const CASES[] = {
		{ 0x7E, 1, 8 }, { 0x7E, 2, 16 }, { 0x7E, 3, 22 }, { 0x7E, 5, -8 }, { 0x7E, 7, -22 },
		{ 0x4A, 3, 9 }, { 0x4A, 7, -9 }, { 0x0E, 3, 2 }, { 0x0E, 4, 0 },
	};
	for (auto const &c : CASES)
	{
		ym2151_operator o;
		o.mul = 15;
		single_carrier plain;
		double const base = plain.measure(c.kc, 0, o);
		o.dt1 = c.dt1;
		single_carrier detuned;
		double const shift = detuned.measure(c.kc, 0, o) - base;
		EXPECT_NEAR(shift, c.steps * 15 * ym2151_rig::RATE / 1048576.0, 0.15) << "kc " << int(c.kc) << " dt1 " << int(c.dt1);
	}
}

} // anonymous namespace
