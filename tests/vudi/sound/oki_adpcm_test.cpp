/*
 * Checks the OKI ADPCM decoder state. The tests cover the step sizes, indexed 0 to 48, and the
 * signed differences built from separately truncated fractions of each step. They also cover how
 * clock() updates and then clamps the signal and the step index for a nibble, and the loop copy
 * kept by save() and brought back by restore(). Each decode case starts from a freshly constructed
 * state.
 */
#include "vudi/sound/okiadpcm.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using row = std::array<s16, 16>;

TEST(oki_adpcm_state, step_sizes_grow_by_a_tenth_truncated)
{
	// Each size is 16 x 1.1^n truncated once, not a tenth added per step: 16 x 1.21 = 19.36 gives
	// 19 at step 2, where 17 + 1.7 would give 18.
	const int expected[oki_adpcm_state::STEPS] = {
		16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
		80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337,
		371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
	// Nibble 4 adds the whole step to the eighth that nibble 0 adds.
	for (int step = 0; step < oki_adpcm_state::STEPS; step++)
		EXPECT_EQ(oki_adpcm_state::s_diff_lookup[step][4] - oki_adpcm_state::s_diff_lookup[step][0], expected[step])
			<< "step " << step;
}

TEST(oki_adpcm_state, differences_sum_separately_truncated_fractions)
{
	struct table_row
	{
		int step;
		row diffs;
	};
	// Each magnitude adds step/8, plus step/4, step/2 and step for bits 0, 1 and 2, each truncated
	// on its own, and bit 3 negates the sum. At step 19, nibble 5 is 2 + 4 + 19 = 25.
	const table_row rows[] = {
		// step size 16: 2 + 4 + 8 + 16
		{0, {2, 6, 10, 14, 18, 22, 26, 30, -2, -6, -10, -14, -18, -22, -26, -30}},
		// step size 19: 2 + 4 + 9 + 19; one rounded product (15 x 19 / 8) would give 35 for nibble 7
		{2, {2, 6, 11, 15, 21, 25, 30, 34, -2, -6, -11, -15, -21, -25, -30, -34}},
		// step size 1552: 194 + 388 + 776 + 1552
		{48, {194, 582, 970, 1358, 1746, 2134, 2522, 2910, -194, -582, -970, -1358, -1746, -2134, -2522, -2910}},
	};
	for (const table_row &r : rows)
		EXPECT_EQ(oki_adpcm_state::s_diff_lookup[r.step], r.diffs) << "step " << r.step;
}

struct decode_step
{
	u8 nibble;
	s16 signal;
	s32 step;
};

struct decode_case
{
	const char *name;
	std::vector<decode_step> steps; // from the reset state
};

TEST(oki_adpcm_state, clock_clamps_the_signal_then_the_step_index)
{
	// Magnitudes 0 to 3 lower the index by one, 4 raises it by 2 and 7 raises it by 8, clamped to
	// 0 and 48. The difference uses the old step: nibble 3 from reset adds 2 + 4 + 8 = 14, and the
	// index stays at 0 instead of going to -1.
	const decode_case cases[] = {
		{"zero_from_reset", {{0, 2, 0}}},
		{"eight_from_reset", {{8, -2, 0}}},
		{"step_index_floor", {{3, 14, 0}, {0, 16, 0}, {11, 2, 0}}},
		{"rise_to_both_ceilings",
			{{7, 30, 8}, {7, 93, 16}, {7, 229, 24}, {7, 522, 32}, {7, 1153, 40},
				{7, 2047, 48},   // 1153 + 1357 saturates
				{7, 2047, 48},   // both stay at their ceiling
				{15, -863, 48},  // 2047 - 2910
				{15, -2048, 48}, // -863 - 2910 saturates
				{3, -690, 47}}}, // -2048 + 1358, the index steps down from the ceiling
		{"index_shift_uses_the_magnitude_bits", {{12, -18, 2}, {4, 3, 4}}},
		{"high_bits_of_the_argument_ignored", {{0x17, 30, 8}}},
	};
	for (const decode_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		oki_adpcm_state adpcm;
		oki_adpcm_state::compute_tables();
		for (const decode_step &s : c.steps)
		{
			EXPECT_EQ(adpcm.clock(s.nibble), s.signal) << "nibble " << int(s.nibble);
			EXPECT_EQ(adpcm.m_step, s.step) << "nibble " << int(s.nibble);
		}
	}
}

TEST(oki_adpcm_state, reset_and_loop_copies)
{
	oki_adpcm_state adpcm;
	// From reset, nibble 7 gives signal 30 and index 8. The second clock reaches 93 and index 16,
	// which restore() undoes.
	adpcm.clock(7);
	adpcm.save();
	adpcm.clock(7);
	adpcm.save(); // the first copy is kept
	adpcm.restore();
	EXPECT_EQ(adpcm.m_signal, 30);
	EXPECT_EQ(adpcm.m_step, 8);

	// reset() clears the live pair, the saved flag and the loop pair together.
	adpcm.reset();
	EXPECT_EQ(adpcm.m_signal, 0);
	EXPECT_EQ(adpcm.m_step, 0);
	EXPECT_FALSE(adpcm.m_saved);
	EXPECT_EQ(adpcm.m_loop_signal, 0);
	EXPECT_EQ(adpcm.m_loop_step, 0);
}

} // namespace
