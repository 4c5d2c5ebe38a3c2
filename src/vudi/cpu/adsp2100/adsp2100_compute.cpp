// The three computation units: ALU, multiplier/accumulator and barrel shifter.
#include "adsp2100.h"

#include <utility>

namespace {

// Overflow of a 16-bit add or subtract: carry (borrow) into bit 15 differs from the one out of it.
constexpr u32 overflow_flag(u32 a, u32 b, u32 r) noexcept
{
	return (((a ^ b ^ r) >> 15) ^ (r >> 16)) & 1 ? adsp21xx_device::VFLAG : 0;
}
constexpr u32 carry_flag(u32 r) noexcept { return (r & 0x10000) ? adsp21xx_device::CFLAG : 0; }
constexpr u32 no_borrow_flag(u32 r) noexcept { return (r & 0x10000) ? 0 : adsp21xx_device::CFLAG; }

} // namespace

// One body per ALU function: the function code is a constant, so each instance is a straight line.
template <u32 Fn>
void adsp21xx_device::alu_fn(u32 xop, u32 yop, bool to_af)
{
	const u32 x = m_alu_xregs[xop]->u;
	const u32 y = m_alu_yregs[yop]->u;
	const u32 ac = (m_astat & CFLAG) ? 1 : 0;
	u32 astat = m_astat & m_astat_clear;
	u32 r;

	if constexpr (Fn == 0x0)
		r = y;
	else if constexpr (Fn == 0x1)
	{
		r = y + 1;
		astat |= (y == 0x7FFF ? VFLAG : 0) | (y == 0xFFFF ? CFLAG : 0);
	}
	else if constexpr (Fn == 0x2)
	{
		const u32 yc = y + ac; // 17 bits when Y is 0xFFFF and AC is set
		r = x + yc;
		astat |= overflow_flag(x, yc, r) | carry_flag(r);
	}
	else if constexpr (Fn == 0x3)
	{
		r = x + y;
		astat |= overflow_flag(x, y, r) | carry_flag(r);
	}
	else if constexpr (Fn == 0x4)
		r = ~y;
	else if constexpr (Fn == 0x5)
	{
		r = 0u - y;
		astat |= (y == 0x8000 ? VFLAG : 0) | (y == 0 ? CFLAG : 0);
	}
	else if constexpr (Fn == 0x6)
	{
		r = x - y + ac - 1;
		astat |= overflow_flag(x, y, r) | no_borrow_flag(r);
	}
	else if constexpr (Fn == 0x7)
	{
		r = x - y;
		astat |= overflow_flag(x, y, r) | no_borrow_flag(r);
	}
	else if constexpr (Fn == 0x8)
	{
		r = y - 1;
		astat |= (y == 0x8000 ? VFLAG : 0) | (y == 0 ? CFLAG : 0);
	}
	else if constexpr (Fn == 0x9)
	{
		r = y - x;
		astat |= overflow_flag(y, x, r) | no_borrow_flag(r);
	}
	else if constexpr (Fn == 0xA)
	{
		r = y - x + ac - 1;
		astat |= overflow_flag(y, x, r) | no_borrow_flag(r);
	}
	else if constexpr (Fn == 0xB)
		r = ~x;
	else if constexpr (Fn == 0xC)
		r = x & y;
	else if constexpr (Fn == 0xD)
		r = x | y;
	else if constexpr (Fn == 0xE)
		r = x ^ y;
	else // ABS; 0x8000 stays 0x8000 and reads as negative
	{
		r = (x & 0x8000) ? 0u - x : x;
		astat = (astat & ~SFLAG) | ((x & 0x8000) ? SFLAG : 0) | (x == 0x8000 ? VFLAG : 0);
	}

	r &= 0xFFFF;
	astat |= (r == 0 ? ZFLAG : 0) | ((r & 0x8000) ? NFLAG : 0);
	m_astat = astat;

	if (to_af)
		m_core.af.u = u16(r);
	else
	{
		// A latched AV saturates too.
		if ((m_mstat & MSTAT_SATURATE) && (astat & VFLAG))
			r = (astat & CFLAG) ? 0x8000 : 0x7FFF;
		m_core.ar.u = u16(r);
	}
}

// MAC functions: 1-3 signed with RND, then SS, SU, US, UU for X*Y, MR+X*Y and MR-X*Y.
template <u32 Fn>
void adsp21xx_device::mac_fn(u32 xop, u32 yop, bool to_mf)
{
	if constexpr (Fn != 0)
	{
		constexpr bool rnd = Fn <= 3;
		constexpr u32 kind = rnd ? Fn - 1 : (Fn >> 2) - 1; // 0 set, 1 add, 2 subtract
		constexpr bool x_signed = rnd || !(Fn & 2);
		constexpr bool y_signed = rnd || !(Fn & 1);

		const adsp_reg16 &xr = *m_mac_xregs[xop];
		const adsp_reg16 &yr = *m_mac_yregs[yop];
		const s64 x = x_signed ? s64(xr.s()) : s64(xr.u);
		const s64 y = y_signed ? s64(yr.s()) : s64(yr.u);

		// The product is 32 bits wide: a fractional 0x8000 squared, or an unsigned product with
		// bit 31 set, enters the accumulator as a negative number.
		u64 p = u64(x * y);
		if (!(m_mstat & MSTAT_INTEGER))
			p <<= 1;
		p = u64(s64(s32(u32(p))));

		u64 result = p;
		if constexpr (kind == 1)
			result = m_core.mr.value() + p;
		else if constexpr (kind == 2)
			result = m_core.mr.value() - p;
		if constexpr (rnd)
		{
			result += 0x8000;
			if ((p & 0xFFFF) == 0x8000)
				result &= ~u64(0x10000);
		}

		if (to_mf)
			m_core.mf.u = u16(result >> 16);
		else
		{
			m_core.mr.set(result);
			const u32 top = u32(result >> 31) & 0x1FF;
			m_astat = (m_astat & ~MVFLAG) | ((top == 0 || top == 0x1FF) ? 0 : MVFLAG);
		}
	}
}

// Indexed by AMF (instruction bits 17-13): MAC functions 0-15, then ALU functions 0-15.
const std::array<adsp21xx_device::compute_func, 32> adsp21xx_device::s_compute =
	[]<u32... N>(std::integer_sequence<u32, N...>) {
		return std::array<compute_func, 32>{
			[](adsp21xx_device &cpu, u32 x, u32 y, bool to_f) { cpu.mac_fn<N>(x, y, to_f); }...,
			[](adsp21xx_device &cpu, u32 x, u32 y, bool to_f) { cpu.alu_fn<N>(x, y, to_f); }...};
	}(std::make_integer_sequence<u32, 16>{});

void adsp21xx_device::divs(u32 xop, u32 yop)
{
	const u32 x = m_alu_xregs[xop]->u;
	const u32 y = m_alu_yregs[yop]->u;
	const u32 ay0 = m_core.ay0.u;
	const u32 aq = ((x ^ y) >> 15) & 1;
	m_astat = (m_astat & ~QFLAG) | (aq ? QFLAG : 0);
	m_core.af.u = u16((y << 1) | (ay0 >> 15));
	m_core.ay0.u = u16((ay0 << 1) | aq);
}

void adsp21xx_device::divq(u32 xop)
{
	const u32 x = m_alu_xregs[xop]->u;
	const u32 ay0 = m_core.ay0.u;
	const u32 af = m_core.af.u;
	const u32 r = ((m_astat & QFLAG) ? af + x : af - x) & 0xFFFF;
	const u32 aq = ((x ^ r) >> 15) & 1;
	m_astat = (m_astat & ~QFLAG) | (aq ? QFLAG : 0);
	m_core.ay0.u = u16((ay0 << 1) | (aq ^ 1));
	m_core.af.u = u16((r << 1) | (ay0 >> 15));
}

// Shifter. Every count from -128 to 127 is defined: counts of 32 or more shift everything out.

namespace {

constexpr u32 shl32(u32 v, s32 n) noexcept { return n >= 32 ? 0 : v << n; }
constexpr u32 shr32(u32 v, s32 n) noexcept { return n >= 32 ? 0 : v >> n; }
constexpr u32 sar32(u32 v, s32 n) noexcept
{
	const s32 sv = s32(v);
	return u32(n >= 32 ? (sv < 0 ? -1 : 0) : sv >> n);
}

} // namespace

u32 adsp21xx_device::shift_result(u32 fn, u16 v, s32 code, bool ac) noexcept
{
	const bool hi = !(fn & 2);
	switch (fn >> 2)
	{
	case 0: // LSHIFT
	{
		const u32 val = hi ? u32(v) << 16 : u32(v);
		return code > 0 ? shl32(val, code) : shr32(val, -code);
	}
	case 1: // ASHIFT
	{
		const u32 val = hi ? u32(s32(s16(v))) << 16 : u32(s32(s16(v)));
		return code > 0 ? shl32(val, code) : sar32(val, -code);
	}
	default: // NORM
		if (hi)
		{
			if (code > 0)
			{
				// AC comes in above the value as it moves right
				const u32 val = ((u32(v) << 16) >> 1) | (ac ? 0x80000000u : 0);
				return sar32(val, (code - 1) & 31);
			}
			return shl32(u32(v) << 16, -code);
		}
		return code > 0 ? shr32(u32(v), code) : shl32(u32(v), -code);
	}
}

s32 adsp21xx_device::exp_count(u16 v) noexcept
{
	const u32 sign = (v >> 15) & 1;
	s32 n = 0;
	for (int b = 14; b >= 0 && ((v >> b) & 1) == sign; --b)
		++n;
	return -n;
}

void adsp21xx_device::shift_op(u32 fn, u32 xop, s32 code)
{
	const u16 v = m_shift_xregs[xop]->u;
	switch (fn)
	{
	case 12: // EXP (HI)
		m_core.se.u = u16(exp_count(v));
		m_astat = (m_astat & ~SSFLAG) | ((v & 0x8000) ? SSFLAG : 0);
		return;
	case 13: // EXP (HIX)
		if (m_astat & VFLAG)
		{
			m_core.se.u = 1;
			m_astat = (m_astat & ~SSFLAG) | ((v & 0x8000) ? 0 : SSFLAG);
		}
		else
		{
			m_core.se.u = u16(exp_count(v));
			m_astat = (m_astat & ~SSFLAG) | ((v & 0x8000) ? SSFLAG : 0);
		}
		return;
	case 14: // EXP (LO): only continues a high word that was all sign bits
		if (m_core.se.s() == -15)
		{
			u32 w = v;
			if (m_astat & SSFLAG)
				w ^= 0xFFFF;
			s32 zeros = 0;
			for (int b = 15; b >= 0 && !((w >> b) & 1); --b)
				++zeros;
			m_core.se.u = u16(-15 - zeros);
		}
		return;
	case 15: // EXPADJ
	{
		const s32 e = exp_count(v);
		if (e > m_core.sb.s())
			m_core.sb.u = u16(e);
		return;
	}
	default:
	{
		const u32 r = shift_result(fn, v, code, (m_astat & CFLAG) != 0);
		m_core.sr.set((fn & 1) ? (m_core.sr.value() | r) : r);
		return;
	}
	}
}
