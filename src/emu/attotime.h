// Emulated time: whole seconds plus attoseconds, with saturation to "never".
#pragma once

#include "emucore.h"

using attoseconds_t = s64;

constexpr attoseconds_t ATTOSECONDS_PER_SECOND = 1'000'000'000'000'000'000LL;
constexpr attoseconds_t ATTOSECONDS_PER_MILLISECOND = 1'000'000'000'000'000LL;
constexpr attoseconds_t ATTOSECONDS_PER_MICROSECOND = 1'000'000'000'000LL;
constexpr attoseconds_t ATTOSECONDS_PER_NANOSECOND = 1'000'000'000LL;

class attotime
{
public:
	// Any seconds value at or above this reads as never, and every arithmetic operator here
	// saturates to (MAX_SECONDS, 0).
	static constexpr s32 MAX_SECONDS = 1'000'000'000;

	constexpr attotime() noexcept : m_sec(0), m_atto(0) {}
	constexpr attotime(s32 secs, attoseconds_t attos) noexcept : m_sec(secs), m_atto(attos) {}

	static const attotime never;
	static const attotime zero;

	constexpr bool is_zero() const noexcept { return m_sec == 0 && m_atto == 0; }
	constexpr bool is_never() const noexcept { return m_sec >= MAX_SECONDS; }

	constexpr s32 seconds() const noexcept { return m_sec; }
	constexpr attoseconds_t attoseconds() const noexcept { return m_atto; }

	constexpr double as_double() const noexcept { return double(m_atto) * 1e-18 + double(m_sec); }
	// A zero time gives 0.0 rather than dividing by zero.
	constexpr double as_hz() const noexcept { return is_zero() ? 0.0 : 1.0 / as_double(); }

	// Clamped to +-9 s so the product cannot overflow 64 bits.
	constexpr attoseconds_t as_attoseconds() const noexcept
	{
		if (m_sec == 0)
			return m_atto;
		if (m_sec >= 9)
			return 9 * ATTOSECONDS_PER_SECOND;
		if (m_sec <= -9)
			return -9 * ATTOSECONDS_PER_SECOND;
		// For example, (2, 5e17) gives 2.5e18. The clamp holds because 9e18 stays below the s64
		// limit of about 9.22e18.
		return attoseconds_t(m_sec) * ATTOSECONDS_PER_SECOND + m_atto;
	}

	// The fraction is counted at nanosecond resolution, truncated.
	constexpr u64 as_ticks(u32 frequency) const noexcept
	{
		// Dividing the attoseconds down to nanoseconds first keeps the product in u64: below 1e9
		// times a u32 frequency is under 4.3e18. For example, 0.5 s at 8 MHz gives 5e8 * 8e6 / 1e9
		// = 4,000,000 ticks.
		return u64(s64(m_sec)) * frequency + (u64(m_atto / ATTOSECONDS_PER_NANOSECOND) * frequency) / 1'000'000'000ULL;
	}

	static constexpr attotime from_ticks(u64 ticks, u32 frequency) noexcept
	{
		if (frequency == 0)
			return attotime(MAX_SECONDS, 0);
		const u64 secs = ticks / frequency;
		if (secs >= u64(MAX_SECONDS))
			return attotime(MAX_SECONDS, 0);
		// The attoseconds per tick are truncated before scaling: at 3 Hz one tick is
		// 333,333,333,333,333,333, so 2 leftover ticks give 666,666,666,666,666,666.
		return attotime(s32(secs), (ATTOSECONDS_PER_SECOND / frequency) * attoseconds_t(ticks % frequency));
	}

	static constexpr attotime from_hz(u32 frequency) noexcept
	{
		if (frequency == 0)
			return attotime(MAX_SECONDS, 0);
		// This is handled apart because 1e18 in the attosecond field would break the rule that it
		// stays below one second.
		if (frequency == 1)
			return attotime(1, 0);
		return attotime(0, ATTOSECONDS_PER_SECOND / frequency);
	}

	static constexpr attotime from_seconds(s32 s) noexcept { return attotime(s, 0); }
	static constexpr attotime from_msec(s64 ms) noexcept
	{
		return attotime(s32(ms / 1000), (ms % 1000) * ATTOSECONDS_PER_MILLISECOND);
	}
	static constexpr attotime from_usec(s64 us) noexcept
	{
		return attotime(s32(us / 1'000'000), (us % 1'000'000) * ATTOSECONDS_PER_MICROSECOND);
	}
	static constexpr attotime from_nsec(s64 ns) noexcept
	{
		return attotime(s32(ns / 1'000'000'000), (ns % 1'000'000'000) * ATTOSECONDS_PER_NANOSECOND);
	}

	friend constexpr attotime operator+(const attotime &a, const attotime &b) noexcept
	{
		// Both fractions are below 1e18, so their sum needs at most one carry into the seconds.
		if (a.m_sec >= MAX_SECONDS || b.m_sec >= MAX_SECONDS)
			return attotime(MAX_SECONDS, 0);
		s64 secs = s64(a.m_sec) + b.m_sec;
		attoseconds_t attos = a.m_atto + b.m_atto;
		if (attos >= ATTOSECONDS_PER_SECOND)
		{
			attos -= ATTOSECONDS_PER_SECOND;
			secs++;
		}
		if (secs >= MAX_SECONDS)
			return attotime(MAX_SECONDS, 0);
		return attotime(s32(secs), attos);
	}

	// A negative result (b later than a) is returned as is.
	friend constexpr attotime operator-(const attotime &a, const attotime &b) noexcept
	{
		// Never minus a finite time stays never, and a finite time minus never gives zero rather
		// than a negative time.
		if (a.m_sec >= MAX_SECONDS)
			return attotime(MAX_SECONDS, 0);
		if (b.m_sec >= MAX_SECONDS)
			return attotime(0, 0);
		s64 secs = s64(a.m_sec) - b.m_sec;
		attoseconds_t attos = a.m_atto - b.m_atto;
		// One borrow is enough because both fractions lie in [0, 1e18).
		if (attos < 0)
		{
			attos += ATTOSECONDS_PER_SECOND;
			secs--;
		}
		return attotime(s32(secs), attos);
	}

	friend constexpr attotime operator*(const attotime &t, u32 factor) noexcept
	{
		if (t.m_sec >= MAX_SECONDS)
			return attotime(MAX_SECONDS, 0);
		if (factor == 0)
			return attotime(0, 0);
		constexpr u64 billion = 1'000'000'000ULL;
		// The attoseconds are split into two base-1e9 digits so that each product with a 32-bit
		// factor stays under 2^64. For example, (0, 6e17) * 3 gives hi2 = 1.8e9, which carries 1
		// second and leaves (1, 8e17).
		const u64 hi = u64(t.m_atto) / billion;
		const u64 lo = u64(t.m_atto) % billion;
		u64 lo2 = lo * factor;
		u64 hi2 = hi * factor + lo2 / billion;
		lo2 %= billion;
		const u64 carry = hi2 / billion;
		hi2 %= billion;
		const s64 secs = s64(t.m_sec) * s64(factor) + s64(carry);
		if (secs >= MAX_SECONDS)
			return attotime(MAX_SECONDS, 0);
		return attotime(s32(secs), attoseconds_t(hi2 * billion + lo2));
	}

	// Exact: the remainder of the seconds is scaled in 128 bits.
	friend constexpr attotime operator/(const attotime &t, u32 factor) noexcept
	{
		if (t.m_sec >= MAX_SECONDS || factor == 0)
			return attotime(MAX_SECONDS, 0);
		const u32 usec = u32(t.m_sec);
		u32 secs = usec / factor;
		const u32 rem = usec % factor;
		// The remainder times 1e18 can reach about 4.3e27, beyond u64. For example, (1, 0) / 3
		// gives 0 s plus 333,333,333,333,333,333 attoseconds.
		const unsigned __int128 scaled = (unsigned __int128)rem * u64(ATTOSECONDS_PER_SECOND) / factor;
		attoseconds_t attos = attoseconds_t(u64(scaled)) + t.m_atto / attoseconds_t(factor);
		// The scaled remainder and the divided fraction are each below 1e18, so their sum needs at
		// most one carry.
		if (attos >= ATTOSECONDS_PER_SECOND)
		{
			attos -= ATTOSECONDS_PER_SECOND;
			secs++;
		}
		return attotime(s32(secs), attos);
	}

	attotime &operator+=(const attotime &b) noexcept { return *this = *this + b; }
	attotime &operator-=(const attotime &b) noexcept { return *this = *this - b; }

	friend constexpr bool operator==(const attotime &a, const attotime &b) noexcept
	{
		return a.m_sec == b.m_sec && a.m_atto == b.m_atto;
	}
	friend constexpr bool operator!=(const attotime &a, const attotime &b) noexcept { return !(a == b); }
	friend constexpr bool operator<(const attotime &a, const attotime &b) noexcept
	{
		// Comparing seconds and then fractions is valid only while the fraction stays in [0,
		// 1e18).
		return a.m_sec < b.m_sec || (a.m_sec == b.m_sec && a.m_atto < b.m_atto);
	}
	friend constexpr bool operator>(const attotime &a, const attotime &b) noexcept { return b < a; }
	friend constexpr bool operator<=(const attotime &a, const attotime &b) noexcept { return !(b < a); }
	friend constexpr bool operator>=(const attotime &a, const attotime &b) noexcept { return !(a < b); }

	s32 m_sec;
	// The operators here keep this within [0, ATTOSECONDS_PER_SECOND).
	attoseconds_t m_atto;
};

// is_never tests >=, so any seconds count beyond this one also reads as never.
inline constexpr attotime attotime::never{attotime::MAX_SECONDS, 0};
inline constexpr attotime attotime::zero{0, 0};
