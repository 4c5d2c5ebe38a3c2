// ALU and multiplier/accumulator bodies, one template instance per function code. Included by the
// instruction file only, so that each instance inlines into the instruction forms that use it.
#pragma once

#include "adsp2100.h"

namespace adsp21xx_alu {

// Overflow of a 16-bit add or subtract: carry (borrow) into bit 15 differs from the one out of it.
constexpr u32 overflow_flag(u32 a, u32 b, u32 r) noexcept
{
	return (((a ^ b ^ r) >> 15) ^ (r >> 16)) & 1 ? adsp21xx_device::VFLAG : 0;
}
constexpr u32 carry_flag(u32 r) noexcept { return (r & 0x10000) ? adsp21xx_device::CFLAG : 0; }
constexpr u32 no_borrow_flag(u32 r) noexcept { return (r & 0x10000) ? 0 : adsp21xx_device::CFLAG; }

} // namespace adsp21xx_alu

// One body per ALU function: the function code is a constant, so each instance is a straight line.
template <u32 Fn>
inline void adsp21xx_device::alu_fn(u32 xop, u32 yop, bool to_af)
{
	using namespace adsp21xx_alu;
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
inline void adsp21xx_device::mac_fn(u32 xop, u32 yop, bool to_mf)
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
			// bits 39-31 all equal: adding one leaves 0 or 1 in the nine bits
			const u32 top = (u32(result >> 31) + 1) & 0x1FF;
			m_astat = (m_astat & ~MVFLAG) | (top > 1 ? MVFLAG : 0);
		}
	}
}

// AMF (bits 17-13): bit 17 picks the ALU, bits 16-13 the function.
template <u32 Amf, bool ToF>
inline void adsp21xx_device::alu_mac(u32 op)
{
	if constexpr (Amf & 0x10)
		alu_fn<Amf & 15>((op >> 8) & 7, (op >> 11) & 3, ToF);
	else
		mac_fn<Amf & 15>((op >> 8) & 7, (op >> 11) & 3, ToF);
}

inline void adsp21xx_device::divs(u32 xop, u32 yop)
{
	const u32 x = m_alu_xregs[xop]->u;
	const u32 y = m_alu_yregs[yop]->u;
	const u32 ay0 = m_core.ay0.u;
	const u32 aq = ((x ^ y) >> 15) & 1;
	m_astat = (m_astat & ~QFLAG) | (aq ? QFLAG : 0);
	m_core.af.u = u16((y << 1) | (ay0 >> 15));
	m_core.ay0.u = u16((ay0 << 1) | aq);
}

inline void adsp21xx_device::divq(u32 xop)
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
