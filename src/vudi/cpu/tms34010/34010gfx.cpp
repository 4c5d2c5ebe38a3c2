// Graphics instructions: dispatch of PIXBLT and FILL to their specialised transfers, the word-level
// pixel operations, window clipping, the frame every transfer shares, and LINE.
#include "vudi/cpu/tms34010/tms34010.h"

namespace {

// Transfer size index by PSIZE & 0x1F: 1, 2, 4, 8, 16 bits. PSIZE 32 wraps to the 1-bit transfers.
constexpr u8 pixelsize_lookup[32] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3,
	4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

constexpr u16 CONTROL_PBH = 0x0100;

} // namespace

// dispatch

// Chooses the pixel operation from PPOP and returns the transfer table index.
int tms340x0_device::gfx_select()
{
	const u16 control = m_IOregs[REG_CONTROL];
	const int p = (control >> 10) & 0x1f;
	m_pixel_op = s_pixel_op_table[p];
	m_pixel_op_timing = s_pixel_op_timing_table[p];
	return pixelsize_lookup[m_IOregs[REG_PSIZE] & 0x1f] * 64 + p * 2 + ((control >> 5) & 1);
}

void tms340x0_device::pixblt_l_l(u16)
{
	const int i = gfx_select();
	(this->*(m_IOregs[REG_CONTROL] & CONTROL_PBH ? s_pixblt_r_op_table : s_pixblt_op_table)[i])(1, 1);
}

void tms340x0_device::pixblt_l_xy(u16)
{
	const int i = gfx_select();
	(this->*(m_IOregs[REG_CONTROL] & CONTROL_PBH ? s_pixblt_r_op_table : s_pixblt_op_table)[i])(1, 0);
}

void tms340x0_device::pixblt_xy_l(u16)
{
	const int i = gfx_select();
	(this->*(m_IOregs[REG_CONTROL] & CONTROL_PBH ? s_pixblt_r_op_table : s_pixblt_op_table)[i])(0, 1);
}

void tms340x0_device::pixblt_xy_xy(u16)
{
	const int i = gfx_select();
	(this->*(m_IOregs[REG_CONTROL] & CONTROL_PBH ? s_pixblt_r_op_table : s_pixblt_op_table)[i])(0, 0);
}

void tms340x0_device::pixblt_b_l(u16) { (this->*s_pixblt_b_op_table[gfx_select()])(1); }
void tms340x0_device::pixblt_b_xy(u16) { (this->*s_pixblt_b_op_table[gfx_select()])(0); }
void tms340x0_device::fill_l(u16) { (this->*s_fill_op_table[gfx_select()])(1); }
void tms340x0_device::fill_xy(u16) { (this->*s_fill_op_table[gfx_select()])(0); }

// pixel operations, applied in place: srcpix and the result lie within mask, dstpix is the whole
// accumulator (it may hold a following word above the pixel)

template <int Op>
u32 tms340x0_device::pixel_op(u32 dstpix, u32 mask, u32 srcpix)
{
	const u32 s = srcpix, d = dstpix & mask;
	if constexpr (Op == 0) return s;
	else if constexpr (Op == 1) return s & d;
	else if constexpr (Op == 2) return s & ~d;
	else if constexpr (Op == 3) return 0;
	else if constexpr (Op == 4) return (s | ~d) & mask;
	else if constexpr (Op == 5) return ~(s ^ d) & mask;
	else if constexpr (Op == 6) return ~d & mask;
	else if constexpr (Op == 7) return ~(s | d) & mask;
	else if constexpr (Op == 8) return s | d;
	else if constexpr (Op == 9) return d;
	else if constexpr (Op == 10) return s ^ d;
	else if constexpr (Op == 11) return ~s & d;
	else if constexpr (Op == 12) return mask;
	else if constexpr (Op == 13) return (~s | d) & mask;
	else if constexpr (Op == 14) return ~(s & d) & mask;
	else if constexpr (Op == 15) return s ^ mask;
	else if constexpr (Op == 16) return (s + dstpix) & mask;
	else if constexpr (Op == 17)
	{
		// A 16-bit pixel in the accumulator's upper half carries out of 32 bits exactly where it
		// has to saturate.
		const u32 sum = d + s;
		return (sum < d || sum > mask) ? mask : sum;
	}
	else if constexpr (Op == 18) return (dstpix - s) & mask;
	else if constexpr (Op == 19) return s > d ? 0 : d - s;
	else if constexpr (Op == 20) return s > d ? s : d;
	else return s < d ? s : d;
}

#define PO(n) &tms340x0_device::pixel_op<n>

// Index: PPOP; the codes above 21 replace the pixel.
const tms340x0_device::pixel_op_func tms340x0_device::s_pixel_op_table[32] = {
	PO(0), PO(1), PO(2), PO(3), PO(4), PO(5), PO(6), PO(7), PO(8), PO(9), PO(10), PO(11), PO(12), PO(13), PO(14), PO(15),
	PO(16), PO(17), PO(18), PO(19), PO(20), PO(21), PO(0), PO(0), PO(0), PO(0), PO(0), PO(0), PO(0), PO(0), PO(0), PO(0),
};

#undef PO

const u8 tms340x0_device::s_pixel_op_timing_table[33] = {
	2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
	4, 5, 5, 6, 5, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
	2,
};

// cycle formulas, by the destination words a row touches

namespace {

constexpr int row_words(int left_partials, int right_partials, int full_words)
{
	return full_words + (left_partials != 0) + (right_partials != 0);
}

} // namespace

int tms340x0_device::compute_fill_cycles(int left_partials, int right_partials, int full_words, int op_timing)
{
	return op_timing * row_words(left_partials, right_partials, full_words);
}

int tms340x0_device::compute_pixblt_cycles(int left_partials, int right_partials, int full_words, int op_timing)
{
	const int words = row_words(left_partials, right_partials, full_words);
	return op_timing * words + 2 * words + 2;
}

int tms340x0_device::compute_pixblt_b_cycles(int left_partials, int right_partials, int full_words, int rows, int op_timing, int bpp)
{
	const int words = row_words(left_partials, right_partials, full_words);
	return rows * (op_timing * words + 2 * ((bpp * words) / 16)) + 2;
}

// window clipping of an XY destination

int tms340x0_device::apply_window(const char *inst_name, int srcbpp, u32 *srcaddr, u32 &dst, int &dx, int &dy)
{
	const int w = (m_IOregs[REG_CONTROL] >> 6) & 3;
	if (w == 0)
		return 0;
	if (w == 2)
		logerror("%08x: %s apply_window window mode %d not supported!\n", pc(), inst_name, w);

	SET_V(w == 1);
	const int sx0 = GET_X(dst), sy0 = GET_Y(dst);
	int sx = sx0, sy = sy0;
	int ex = sx + dx - 1, ey = sy + dy - 1;
	const int wsx = GET_X(BREG(5)), wsy = GET_Y(BREG(5));
	const int wex = GET_X(BREG(6)), wey = GET_Y(BREG(6));

	if (sx < wsx)
	{
		if (srcaddr)
			*srcaddr += u32(wsx - sx) * u32(srcbpp);
		SET_V(true);
		sx = wsx;
	}
	if (ex > wex)
	{
		SET_V(true);
		ex = wex;
	}
	if (sy < wsy)
	{
		if (srcaddr)
			*srcaddr += u32(wsy - sy) * m_convsp;
		SET_V(true);
		sy = wsy;
	}
	if (ey > wey)
	{
		SET_V(true);
		ey = wey;
	}

	const int new_dx = ex - sx + 1, new_dy = ey - sy + 1;
	const bool moved = sx != sx0 || sy != sy0;
	const int cycles = (new_dx == dx && new_dy == dy) ? (moved ? 10 : 3) : (moved ? 14 : 6);
	dst = COMBINE_XY(sx, sy);
	dx = new_dx;
	dy = new_dy;
	return cycles;
}

// the frame every PIXBLT, PIXBLT B and FILL runs

// From reading DYDX to the window-violation report. r.src holds the source address on entry; on
// return r holds the destination's bit address (not yet aligned) and the clipped size. False when
// the instruction ends here at no cost: an empty rectangle or a window violation report.
bool tms340x0_device::gfx_begin(gfx_rect &r, const char *inst_name, int srcbpp, bool has_src, int dst_is_linear, int base, int extra)
{
	r.dx = GET_X(BREG(7));
	r.dy = GET_Y(BREG(7));
	m_gfxcycles = base;
	u32 xy = BREG(2);
	if (dst_is_linear)
		r.dst = xy;
	else
	{
		m_gfxcycles += extra + apply_window(inst_name, srcbpp, has_src ? &r.src : nullptr, xy, r.dx, r.dy);
		r.dst = DXYTOL(xy);
	}

	if (r.dx <= 0 || r.dy <= 0)
		return false;

	if (!dst_is_linear && ((m_IOregs[REG_CONTROL] >> 6) & 3) == 1)
	{
		SET_V(false);
		BREG(2) = xy;
		BREG(7) = COMBINE_XY(r.dx, r.dy);
		m_IOregs[REG_INTPEND] |= TMS34010_WV;
		if (m_executing)
			check_interrupt();
		return false;
	}

	m_st |= STBIT_P;
	return true;
}

// Pays what the operation still owes from this slice. True when it is paid: P is cleared and the
// caller advances the addresses; otherwise the program counter points at the instruction again.
bool tms340x0_device::gfx_pay()
{
	if (m_icount < m_gfxcycles)
	{
		m_gfxcycles -= m_icount;
		m_icount = 0;
		m_pc -= 16;
		return false;
	}
	m_icount -= s32(m_gfxcycles);
	m_st &= ~STBIT_P;
	return true;
}

// The completion update, by the height DYDX holds, not the clipped one.
void tms340x0_device::gfx_advance(int src_is_linear, int dst_is_linear, bool has_src)
{
	const s32 dy = GET_Y(BREG(7));
	if (has_src)
	{
		if (src_is_linear)
			BREG(0) += u32(dy) * BREG(1);
		else
			BREG(0) = COMBINE_XY(GET_X(BREG(0)), GET_Y(BREG(0)) + dy);
	}
	if (dst_is_linear)
		BREG(2) += u32(dy) * BREG(3);
	else
		BREG(2) = COMBINE_XY(GET_X(BREG(2)), GET_Y(BREG(2)) + dy);
}

// LINE: one pixel per execution, the instruction repeating itself until COUNT runs out. It keeps
// its state in registers only and leaves the graphics cycle count alone.

void tms340x0_device::line(u16 op)
{
	const int w = (m_IOregs[REG_CONTROL] >> 6) & 3;
	if (!(m_st & STBIT_P))
	{
		if (w == 1 || w == 2)
			logerror("LINE XY  %08X - Window Checking Mode %d not supported\n", m_pc, w);
		m_st |= STBIT_P;
		BREG(14) = (op >> 7) & 1;
	}

	if (s32(BREG(10)) <= 0)
	{
		m_st &= ~STBIT_P;
		return;
	}
	BREG(10) -= 1;

	const u32 daddr = BREG(2);
	const bool outside = w == 3 &&
		(GET_X(daddr) < GET_X(BREG(5)) || GET_X(daddr) > GET_X(BREG(6)) ||
		 GET_Y(daddr) < GET_Y(BREG(5)) || GET_Y(daddr) > GET_Y(BREG(6)));
	if (!outside)
		(this->*m_pixel_write)(DXYTOL(daddr), BREG(9));

	// Bresenham's decision in 32-bit wrapping arithmetic, compared as signed.
	const u32 dydx = BREG(7);
	const u32 a2 = u32(s32(GET_X(dydx))) * 2, b2 = u32(s32(GET_Y(dydx))) * 2;
	u32 &d = BREG(0);
	u32 step;
	if (s32(d) < s32(BREG(14)))
	{
		d += b2;
		step = BREG(12);
	}
	else
	{
		d += b2 - a2;
		step = BREG(11);
	}
	BREG(2) = COMBINE_XY(GET_X(daddr) + GET_X(step), GET_Y(daddr) + GET_Y(step));

	COUNT_CYCLES(2);
	m_pc -= 16;
}
