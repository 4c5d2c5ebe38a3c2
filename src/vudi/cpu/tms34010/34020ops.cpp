// The instructions the TMS34020 adds to the shared instruction set, and its form of MMTM.
#include "vudi/cpu/tms34010/tms34020.h"

#include <algorithm>
#include <bit>

void tms34020_device::mwait(u16)
{
	// Memory is never busy here, so there is nothing to wait for.
}

// BLMOVE copies B7 bits from B0 to B2 word by word while the slice lasts; when it runs out, the
// registers hold the progress and the instruction runs again in the next slice.
void tms34020_device::blmove(u16 op)
{
	u32 src = BREG(0);
	u32 dst = BREG(2);
	u32 bits = BREG(7);
	const bool src_any = op & 2, dst_any = op & 1;
	if ((!src_any && (src & 15)) || (!dst_any && (dst & 15)))
		logerror("020:BLMOVE alignment error: PC=%x: S=%d, D=%d, src=%x, dst=%x, bits=%d\n", m_pc, int(src_any), int(dst_any), src,
			dst, s32(bits));

	while (bits > 15 && m_icount > 0)
	{
		TMS34010_WRMEM_WORD(dst, TMS34010_RDMEM_WORD(src));
		COUNT_CYCLES(2);
		bits -= 16;
		src += 16;
		dst += 16;
	}

	if (bits != 0 && m_icount > 0)
	{
		// The tail of fewer than 16 bits moves as one field of that size.
		const unsigned size = bits & 15;
		const u32 tail = (this->*s_rfield_functions[size])(src);
		(this->*s_wfield_functions[size])(dst, tail);
		COUNT_CYCLES(2);
		src += bits;
		dst += bits;
		bits = 0;
	}
	else if (bits != 0)
		m_pc -= 16;

	BREG(0) = src;
	BREG(2) = dst;
	BREG(7) = bits;
}

// SETCDP takes the pitch multiplier from DPTCH when the pitch is one or two powers of two above 1,
// the pitches a CONVDP value can express; any other pitch leaves no multiplier.
void tms34020_device::setcdp(u16)
{
	const u32 dptch = BREG(3);
	const int set = std::popcount(dptch);
	if ((dptch & 1) || set == 0 || set > 2)
	{
		m_convdp = 0;
		COUNT_CYCLES(3);
		return;
	}
	m_convdp = dptch;
	COUNT_CYCLES(set == 1 ? 4 : 6);
}

template <int R>
void tms34020_device::rpix(u16 op)
{
	u32 &rd = RD<R>(op);
	switch (m_pixelshift)
	{
	case 0: rd = 0u - (rd & 1); COUNT_CYCLES(8); break;
	case 1: rd = (rd & 3) * 0x55555555u; COUNT_CYCLES(7); break;
	case 2: rd = (rd & 0xf) * 0x11111111u; COUNT_CYCLES(6); break;
	case 3: rd = (rd & 0xff) * 0x01010101u; COUNT_CYCLES(5); break;
	case 4: rd = (rd & 0xffff) * 0x00010001u; COUNT_CYCLES(4); break;
	default: COUNT_CYCLES(2); break;
	}
}

void tms34020_device::rpix_a(u16 op) { rpix<0>(op); }
void tms34020_device::rpix_b(u16 op) { rpix<1>(op); }

// CLIP follows the window clip of the graphics instructions: the start moves up to WSTART, the end
// down to WEND (both corners inside the window). A rectangle with nothing left inside is rejected
// with Z and V set and the registers untouched; otherwise V tells whether anything changed.
void tms34020_device::clip(u16)
{
	const u32 daddr = BREG(2), dydx = BREG(7);
	const int x0 = GET_X(daddr), y0 = GET_Y(daddr);
	const int dx = GET_X(dydx), dy = GET_Y(dydx);
	const int wsx = GET_X(BREG(5)), wsy = GET_Y(BREG(5));
	const int wex = GET_X(BREG(6)), wey = GET_Y(BREG(6));

	const int sx = std::max(x0, wsx), sy = std::max(y0, wsy);
	const int ex = std::min(x0 + dx - 1, wex), ey = std::min(y0 + dy - 1, wey);
	const int new_dx = ex - sx + 1, new_dy = ey - sy + 1;
	COUNT_CYCLES(3);

	if (new_dx <= 0 || new_dy <= 0)
	{
		m_st |= STBIT_Z | STBIT_V;
		return;
	}
	m_st &= ~(STBIT_Z | STBIT_V);
	if (sx != x0 || sy != y0 || new_dx != dx || new_dy != dy)
		m_st |= STBIT_V;
	BREG(2) = COMBINE_XY(sx, sy);
	BREG(7) = COMBINE_XY(new_dx, new_dy);
}

void tms34020_device::cvdxyl_b(u16 op)
{
	const u32 xy = RD<1>(op);
	const u32 dptch = BREG(3);
	BREG(2) = (u32(s32(GET_X(xy))) << m_pixelshift) + u32(s32(GET_Y(xy))) * dptch + BREG(4);
	const int set = std::popcount(dptch);
	COUNT_CYCLES(set == 1 ? 2 : set == 2 ? 3 : 14);
}

template <int R>
void tms34020_device::addxyi(u16 op)
{
	const u32 il = u32(PARAM_LONG());
	u32 &rd = RD<R>(op);
	const u16 x = u16(GET_X(rd) + GET_X(il)), y = u16(GET_Y(rd) + GET_Y(il));
	rd = COMBINE_XY(x, y);
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z | STBIT_V)) | (x == 0 ? STBIT_N : 0) | ((y & 0x8000) ? STBIT_C : 0) |
		(y == 0 ? STBIT_Z : 0) | ((x & 0x8000) ? STBIT_V : 0);
	COUNT_CYCLES(1);
}

void tms34020_device::addxyi_a(u16 op) { addxyi<0>(op); }
void tms34020_device::addxyi_b(u16 op) { addxyi<1>(op); }

template <int R>
void tms34020_device::cmp_k(u16 op)
{
	const u32 d = RD<R>(op);
	const u32 k = fw_inc[(op >> 5) & 0x1f];
	const u32 r = d - k;
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z | STBIT_V)) | (r & STBIT_N) | (d < k ? STBIT_C : 0) | (d == k ? STBIT_Z : 0) |
		((((d ^ k) & (d ^ r)) >> 31) ? STBIT_V : 0);
	COUNT_CYCLES(1);
}

void tms34020_device::cmp_k_a(u16 op) { cmp_k<0>(op); }
void tms34020_device::cmp_k_b(u16 op) { cmp_k<1>(op); }

template <int R>
void tms34020_device::rmo(u16 op)
{
	const u32 rs = RS<R>(op);
	RD<R>(op) = rs ? u32(std::countr_zero(rs)) : 0;
	SET_Z(rs == 0);
	COUNT_CYCLES(1);
}

void tms34020_device::rmo_a(u16 op) { rmo<0>(op); }
void tms34020_device::rmo_b(u16 op) { rmo<1>(op); }

template <int R>
void tms34020_device::mmtm_020(u16 op)
{
	m_st = (RD<R>(op) & STBIT_N) ? (m_st & ~STBIT_N) : (m_st | STBIT_N);
	if constexpr (R)
		mmtm_b(op);
	else
		mmtm_a(op);
}

void tms34020_device::mmtm_020_a(u16 op) { mmtm_020<0>(op); }
void tms34020_device::mmtm_020_b(u16 op) { mmtm_020<1>(op); }

// instructions that are recognised but only leave a log line

const char *const tms34020_device::s_log_only_text[LOG_ONLY_COUNT] = {
	"020:idle\n", "020:setcsp\n", "020:exgps_a\n", "020:exgps_b\n", "020:getps_a\n", "020:getps_b\n", "020:setcmp\n",
	"020:cexec_l\n", "020:cmovgc_a\n", "020:cmovgc_b\n", "020:cmovgc_a_s\n", "020:cmovgc_b_s\n", "020:cmovcg_a\n",
	"020:cmovcg_b\n", "020:cmovmc_f\n", "020:cmovcm_f\n", "020:cmovcm_b\n", "020:cmovmc_f_va\n", "020:cmovmc_f_vb\n",
	"020:cexec_s\n", "020:trapl\n", "020:cmovmc_b\n", "020:vblt_b_l\n", "020:retm\n", "020:vlcol\n", "020:pfill_xy\n",
	"020:vfill_l\n", "020:cvmxyl_a\n", "020:cvmxyl_b\n", "020:cvdxyl_a\n", "020:fpixeq\n", "020:fpixne\n",
	"020:pixblt_l_m_l\n", "020:tfill_xy\n", "020:swapf_a\n", "020:swapf_b\n", "020:cvsxyl_a\n", "020:cvsxyl_b\n",
	"020:fline\n", "020:linit\n",
};
