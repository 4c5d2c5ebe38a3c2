/*
 * Checks attotime arithmetic against exact 128-bit attosecond counts. Sums saturate at never, and
 * differences borrow into seconds. Conversions to attoseconds, ticks, rates and doubles clamp or
 * truncate. Products and quotients are compared over seeded random inputs. exact() gives the
 * reference value for any time, and at() builds a time from its two fields.
 */
#include "emu/attotime.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using s128 = __int128;
constexpr s64 E18 = ATTOSECONDS_PER_SECOND;

// Widened to 128 bits so that seconds times E18 cannot overflow, even at the largest second count.
s128 exact(const attotime &t) { return s128(t.m_sec) * E18 + t.m_atto; }

attotime at(s32 s, s64 a) { return attotime(s, a); }

// 999,999,999 seconds is the largest finite second count, so any sum reaching 1,000,000,000
// seconds becomes never. Smaller sums carry attoseconds into seconds: 1 s plus E18 - 1 plus 1 is 2
// s.
TEST(attotime, addition_saturates_to_never)
{
	EXPECT_TRUE((at(999'999'999, 0) + at(1, 0)).is_never());
	EXPECT_TRUE((at(999'999'999, E18 - 1) + at(0, 1)).is_never());
	EXPECT_TRUE((attotime::never + attotime::zero).is_never());
	EXPECT_EQ(at(1, E18 - 1) + at(0, 1), at(2, 0));
	EXPECT_EQ(at(999'999'998, E18 - 1) + at(0, 1), at(999'999'999, 0));
}

// Finite minus never gives zero, and never minus anything stays never. A borrow keeps the
// attosecond field non-negative, so 3 s 10 as minus 1 s 20 as is 1 s and E18 - 10 as, and -1 as is
// stored as -1 s plus E18 - 1.
TEST(attotime, subtraction_rules)
{
	EXPECT_TRUE((attotime::never - at(5, 0)).is_never());
	EXPECT_EQ(at(5, 0) - attotime::never, attotime::zero);
	EXPECT_EQ(at(0, 0) - at(0, 1), at(-1, E18 - 1));
	EXPECT_EQ(at(3, 10) - at(1, 20), at(1, E18 - 10));
}

// The result is clamped to plus or minus 9 * E18 so it fits an s64. 8 s plus 5 passes through
// exactly, 9 s sits on the limit, and never and -100 s are pinned to it.
TEST(attotime, as_attoseconds_clamps_both_ways)
{
	EXPECT_EQ(at(8, 5).as_attoseconds(), 8'000'000'000'000'000'005LL);
	EXPECT_EQ(at(9, 0).as_attoseconds(), 9 * E18);
	EXPECT_EQ(attotime::never.as_attoseconds(), 9 * E18);
	EXPECT_EQ(at(0, -7).as_attoseconds(), -7);
	EXPECT_EQ(at(-1, E18 - 1).as_attoseconds(), -1);
	EXPECT_EQ(at(-100, 0).as_attoseconds(), -9 * E18);
	EXPECT_EQ(at(-2'000'000'000, 0).as_attoseconds(), -9 * E18);
}

// from_ticks truncates, so a third of a second loses its last fraction, and a rate of zero gives
// never. as_ticks also truncates: 19 ns extra at 50 MHz is under one 20 ns tick, so the count
// stays at 2,500 ticks.
TEST(attotime, ticks_conversions)
{
	EXPECT_EQ(attotime::from_ticks(3, 3), at(1, 0));
	EXPECT_EQ(attotime::from_ticks(1, 3), at(0, 333'333'333'333'333'333LL));
	EXPECT_TRUE(attotime::from_ticks(12345, 0).is_never());
	EXPECT_TRUE(attotime::from_hz(0).is_never());
	EXPECT_EQ(attotime::from_hz(60), at(0, 16'666'666'666'666'666LL));
	EXPECT_EQ(attotime::from_hz(1), at(1, 0));
	EXPECT_EQ((attotime::from_nsec(1) + at(0, 999)).as_ticks(1'000'000'000), 1u);
	EXPECT_EQ(at(2, E18 / 2).as_ticks(50'000'000), 125'000'000u);
	EXPECT_EQ(attotime::from_usec(50).as_ticks(50'000'000), 2500u);
	EXPECT_EQ((attotime::from_usec(50) + attotime::from_nsec(19)).as_ticks(50'000'000), 2500u);
	// More seconds than the field holds saturates rather than wrapping.
	EXPECT_TRUE(attotime::from_ticks(~u64(0), 1).is_never());
}

TEST(attotime, unit_constructors_are_exact)
{
	EXPECT_EQ(attotime::from_msec(1500), at(1, 500 * ATTOSECONDS_PER_MILLISECOND));
	EXPECT_EQ(attotime::from_usec(2'000'001), at(2, ATTOSECONDS_PER_MICROSECOND));
	EXPECT_EQ(attotime::from_nsec(41), at(0, 41 * ATTOSECONDS_PER_NANOSECOND));
}

TEST(attotime, comparisons_order_seconds_then_attoseconds)
{
	EXPECT_LT(at(0, E18 - 1), at(1, 0));
	EXPECT_LT(at(-1, E18 - 1), at(0, 0));
	EXPECT_GE(attotime::never, at(999'999'999, E18 - 1));
	EXPECT_NE(at(1, 0), at(0, E18));
}

// Fixed seeds keep runs repeatable. Odd passes use full 32-bit factors that often overflow. The
// result must be never exactly when the exact product passes 999,999,999 seconds; otherwise it
// must equal the product with a normalised attosecond field.
TEST(attotime, multiplication_matches_exact_arithmetic)
{
	std::mt19937_64 rng(1234);
	for (int i = 0; i < 20000; i++)
	{
		const attotime t(s32(rng() % 5000), s64(rng() % u64(E18)));
		const u32 factor = (i & 1) ? u32(rng()) : u32(rng() % 100000);
		const s128 want = exact(t) * factor;
		const attotime got = t * factor;
		if (want / E18 > 999'999'999)
			EXPECT_TRUE(got.is_never());
		else
		{
			EXPECT_EQ(exact(got), want);
			EXPECT_LT(got.m_atto, E18);
		}
	}
	EXPECT_TRUE((attotime::never * 2).is_never());
	EXPECT_EQ(at(5, 5) * 0, attotime::zero);
}

TEST(attotime, division_matches_exact_arithmetic)
{
	std::mt19937_64 rng(99);
	for (int i = 0; i < 20000; i++)
	{
		const attotime t(s32(rng() % 999'999'999), s64(rng() % u64(E18)));
		// Factors are forced non-zero, since division by zero is checked separately and gives
		// never.
		const u32 factor = (i & 1) ? u32(rng() | 1) : u32(rng() % 1000 + 1);
		// Each part is truncated on its own, so the result may be one attosecond below the exact quotient.
		const s128 want = exact(t) / factor;
		const attotime got = t / factor;
		const s128 diff = want - exact(got);
		EXPECT_TRUE(diff == 0 || diff == 1) << i;
		EXPECT_LT(got.m_atto, E18);
		// Adds the quotient of the seconds, the remaining seconds spread over the factor in
		// attoseconds, and the attoseconds over the factor, each truncated. For 1 s over 3 that is
		// 0 + 333,333,333,333,333,333 + 0.
		const s128 parts = s128(u32(t.m_sec) / factor) * E18 + s128(u32(t.m_sec) % factor) * E18 / factor + t.m_atto / factor;
		EXPECT_EQ(exact(got), parts);
	}
	EXPECT_TRUE((at(5, 0) / 0).is_never());
	EXPECT_TRUE((attotime::never / 3).is_never());
	EXPECT_EQ(at(1, 0) / 3, at(0, 333'333'333'333'333'333LL));
	EXPECT_EQ(at(10, 0) / 4, at(2, E18 / 2));
}

TEST(attotime, doubles_and_rates)
{
	// 2 s plus a quarter of E18 attoseconds is 2.25 seconds.
	EXPECT_DOUBLE_EQ(at(2, E18 / 4).as_double(), 2.25);
	EXPECT_DOUBLE_EQ(attotime::zero.as_hz(), 0.0);
	EXPECT_NEAR(attotime::from_hz(60).as_hz(), 60.0, 1e-9);
}

} // namespace
