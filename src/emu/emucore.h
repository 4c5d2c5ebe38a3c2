// Basic types and small bit helpers shared by every layer.
#pragma once

#include <cstdint>
#include <type_traits>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

using offs_t = u32;

// Bit n of x as 0 or 1.
template <typename T>
constexpr T BIT(T x, int n) noexcept
{
	return (x >> n) & T(1);
}

// The w bits of x starting at bit n.
template <typename T>
constexpr T BIT(T x, int n, int w) noexcept
{
	using U = std::make_unsigned_t<T>;
	constexpr int bits = sizeof(T) * 8;
	const U mask = (w >= bits) ? U(~U(0)) : U((U(1) << w) - 1);
	return T((U(x) >> n) & mask);
}

namespace util {

// Sign-extends the low n bits of value (1 <= n <= 32).
template <typename T>
constexpr std::make_signed_t<T> sext(T value, unsigned n) noexcept
{
	using S = std::make_signed_t<T>;
	using U = std::make_unsigned_t<T>;
	constexpr unsigned bits = sizeof(T) * 8;
	if (n >= bits)
		return S(value);
	const U sign = U(1) << (n - 1);
	const U low = U(value) & U((U(1) << n) - 1);
	return S(U((low ^ sign) - sign));
}

} // namespace util

constexpr s64 mul_32x32(s32 a, s32 b) noexcept { return s64(a) * s64(b); }
constexpr u64 mulu_32x32(u32 a, u32 b) noexcept { return u64(a) * u64(b); }

// Merge data into target under mem_mask.
template <typename T, typename U, typename V>
constexpr void COMBINE_DATA_impl(T &target, U data, V mem_mask) noexcept
{
	target = T((target & ~T(mem_mask)) | (T(data) & T(mem_mask)));
}

// A 16-bit value seen as a word or as its two bytes (low first in memory).
union PAIR16
{
	struct
	{
		u8 l, h;
	} b;
	u16 w;
};
static_assert(sizeof(PAIR16) == 2);
