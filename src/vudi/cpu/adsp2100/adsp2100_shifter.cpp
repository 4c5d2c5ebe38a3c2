// Barrel shifter: shifts, normalisation and the exponent detectors.
#include "adsp2100.h"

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
