/*
 * Models the area instructions pixel by pixel. execute reads PPOP, T, W, PBH and PBV from CONTROL.
 * It turns XY addresses into linear ones with OFFSET (b[4]) and the CONVSP/CONVDP pitches, and
 * clips to the window through window(). It then walks each row with get_bits/put_bits, combining
 * pixels with pixel_result, and adds up cycles from op_timing and words_touched. Finally it
 * advances b[0] and b[2] by the height held in DYDX (b[7]).
 */
#include "support/tms34010_gfx_model.h"

#include <algorithm>

namespace tms34010_gfx_model {

namespace {

constexpr u32 ST_V = 0x10000000;
constexpr u16 INT_WV = 0x0800;

// x_of and y_of sign-extend the low and high 16-bit halves; make_xy truncates each coordinate to
// 16 bits.
s32 x_of(u32 xy) { return s16(u16(xy)); }
s32 y_of(u32 xy) { return s16(u16(xy >> 16)); }
u32 make_xy(s32 x, s32 y) { return u32(u16(x)) | (u32(u16(y)) << 16); }

// Gives log2 of the pixel size, used to turn X into a bit offset; any other size, 1 included,
// gives 0.
int pixel_shift(u16 psize)
{
	switch (psize)
	{
	case 2: return 1;
	case 4: return 2;
	case 8: return 3;
	case 16: return 4;
	default: return 0;
	}
}

// Gives the row pitch in bits. For example, reg 22 (31 - 9) gives ~22 & 31 = 9, so 512 bits per
// row.
u32 conversion(u16 reg) { return 1u << (~reg & 31); }

// Bits are numbered upwards through the words: bit a is bit (a & 15) of word a >> 4.
u32 get_bits(const std::vector<u16> &ram, u32 a, int n)
{
	u32 v = 0;
	for (int i = 0; i < n; i++)
	{
		const u32 bit = a + u32(i);
		v |= u32((ram.at(bit >> 4) >> (bit & 15)) & 1) << i;
	}
	return v;
}

void put_bits(std::vector<u16> &ram, u32 a, int n, u32 v)
{
	for (int i = 0; i < n; i++)
	{
		const u32 bit = a + u32(i);
		u16 &w = ram.at(bit >> 4);
		w = u16((w & ~(1u << (bit & 15))) | (((v >> i) & 1) << (bit & 15)));
	}
}

// Costs by PPOP: 0 or above 21 costs 2, 1 to 16 costs 4, 19 costs 6, and 17, 18, 20 and 21 cost 5.
int op_timing(int ppop)
{
	if (ppop == 0 || ppop > 21)
		return 2;
	if (ppop <= 16)
		return 4;
	return ppop == 19 ? 6 : 5;
}

// Destination words a row of dx pixels of b bits from bit address a touches.
s64 words_touched(u32 a, int dx, int b) { return ((s64(a & 15) + s64(dx) * b - 1) >> 4) + 1; }

// Clips the XY rectangle to WSTART-WEND; returns the cost of the check.
int window(machine &m, int w, int srcbpp, u32 *src, u32 convsp, u32 &xy, int &dx, int &dy)
{
	// W=0 does no clipping, costs nothing and leaves ST V as it was.
	if (w == 0)
		return 0;
	// With W=1, V is set whether or not the rectangle is cut.
	bool v = w == 1;
	const s32 sx0 = x_of(xy), sy0 = y_of(xy);
	s32 sx = sx0, sy = sy0, ex = sx + dx - 1, ey = sy + dy - 1;
	const s32 wsx = x_of(m.b[5]), wsy = y_of(m.b[5]), wex = x_of(m.b[6]), wey = y_of(m.b[6]);
	if (sx < wsx)
	{
		// Skipped columns move the source by srcbpp bits each; skipped rows move it by the source
		// pitch.
		if (src)
			*src += u32(wsx - sx) * u32(srcbpp);
		sx = wsx;
		v = true;
	}
	if (ex > wex)
	{
		ex = wex;
		v = true;
	}
	if (sy < wsy)
	{
		if (src)
			*src += u32(wsy - sy) * convsp;
		sy = wsy;
		v = true;
	}
	if (ey > wey)
	{
		ey = wey;
		v = true;
	}
	m.st = v ? (m.st | ST_V) : (m.st & ~ST_V);
	const int ndx = ex - sx + 1, ndy = ey - sy + 1;
	const bool same_start = sx == sx0 && sy == sy0;
	const bool same_size = ndx == dx && ndy == dy;
	xy = make_xy(sx, sy);
	dx = ndx;
	dy = ndy;
	// Costs 3 when nothing changed and 6 when only the far edges were cut; a moved start costs 10
	// with the same size and 14 otherwise.
	return same_size ? (same_start ? 3 : 10) : (same_start ? 6 : 14);
}

} // namespace

int area_pixel_bits(u16 psize)
{
	// Rounds the low five bits down to a power of two: 6 gives 4, and 0 gives 1.
	const int p = psize & 0x1f;
	return p >= 16 ? 16 : p >= 8 ? 8 : p >= 4 ? 4 : p >= 2 ? 2 : 1;
}

u32 pixel_result(int ppop, u32 s, u32 d, int bits)
{
	const u32 m = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
	s &= m;
	d &= m;
	// The result is 64-bit, so sums and differences are formed before masking. Case 17 saturates:
	// with 4 bits, 9 + 10 = 19 clamps to 15.
	u64 r;
	switch (ppop)
	{
	case 1: r = s & d; break;
	case 2: r = s & ~d; break;
	case 3: r = 0; break;
	case 4: r = s | ~d; break;
	case 5: r = ~(s ^ d); break;
	case 6: r = ~d; break;
	case 7: r = ~(s | d); break;
	case 8: r = s | d; break;
	case 9: r = d; break;
	case 10: r = s ^ d; break;
	case 11: r = ~s & d; break;
	case 12: r = m; break;
	case 13: r = ~s | d; break;
	case 14: r = ~(s & d); break;
	case 15: r = ~s; break;
	case 16: r = u64(s) + d; break;
	case 17: r = std::min<u64>(u64(s) + d, m); break;
	case 18: r = u64(d) - s; break;
	case 19: r = s > d ? 0 : d - s; break;
	case 20: r = std::max(s, d); break;
	case 21: r = std::min(s, d); break;
	default: r = s; break;
	}
	return u32(r) & m;
}

outcome execute(machine &m, const io_regs &io, family f, bool src_linear, bool dst_linear)
{
	outcome out;
	const int bits = area_pixel_bits(io.psize);
	// Clears the address bits below one pixel; with 4-bit pixels this is ~3.
	const u32 align = ~u32(bits - 1);
	const int ppop = (io.control >> 10) & 31;
	const bool trans = io.control & 0x20;
	const int w = (io.control >> 6) & 3;
	const bool pbh = io.control & 0x100, pbv = io.control & 0x200;
	const bool reverse = f == family::pixblt && pbh;
	const u32 convsp = conversion(io.convsp), convdp = conversion(io.convdp);
	const int shift = pixel_shift(io.psize);
	const u32 offset = m.b[4];
	// For example, x 3 and y 2 with 8-bit pixels and a 512-bit pitch give offset + 1024 + 24.
	const auto to_linear = [&](u32 xy, u32 conv) { return offset + u32(y_of(xy)) * conv + (u32(x_of(xy)) << shift); };

	int dx = x_of(m.b[7]), dy = y_of(m.b[7]);
	u32 src = 0;
	if (f == family::pixblt)
	{
		src = src_linear ? m.b[0] : to_linear(m.b[0], convsp);
		if (reverse)
			src &= align;
	}
	else if (f == family::pixblt_b)
		src = m.b[0];

	s64 cycles = f == family::pixblt ? (src_linear ? 7 : 9) : 4;
	u32 xy = m.b[2], dst = m.b[2];
	if (!dst_linear)
	{
		const int srcbpp = f == family::pixblt ? bits : f == family::pixblt_b ? 1 : 0;
		cycles += (f == family::pixblt ? (src_linear ? 2 : 3) : 2) +
			window(m, w, srcbpp, f == family::fill ? nullptr : &src, convsp, xy, dx, dy);
		dst = to_linear(xy, convdp);
	}
	// A rectangle clipped to nothing draws nothing, leaves drawn false and does no completion.
	if (dx <= 0 || dy <= 0)
		return out;
	// W=1 stores the clipped start and size into b[2] and b[7] and raises WV instead of drawing.
	if (!dst_linear && w == 1)
	{
		m.st &= ~ST_V;
		m.b[2] = xy;
		m.b[7] = make_xy(dx, dy);
		m.intpend |= INT_WV;
		return out;
	}
	dst &= align;
	out.drawn = true;

	// Left ends of the first row and the steps between rows.
	const bool any_xy = !src_linear || !dst_linear;
	u32 s0 = src, d0 = dst, sstep = m.b[1], dstep = m.b[3];
	if (f == family::pixblt)
	{
		if (!reverse || any_xy)
		{
			// With PBV and any XY side, drawing starts at the bottom row.
			if (pbv && any_xy)
			{
				s0 += u32(dy - 1) * convsp;
				d0 += u32(dy - 1) * convdp;
			}
		}
		else
		{
			// both linear, right to left: the registers hold the right ends
			s0 -= u32(dx) * bits;
			d0 -= u32(dx) * bits;
		}
		if (pbv)
		{
			// Step negation wraps modulo 2^32, so rows are walked upwards.
			sstep = 0u - sstep;
			dstep = 0u - dstep;
		}
	}

	const bool op0 = ppop == 0;
	const int timing = op_timing(ppop);
	s64 readwrites = 0;
	if (f != family::pixblt)
		cycles += 2;
	for (int r = 0; r < dy; r++)
	{
		const u32 srow = s0 + u32(r) * sstep;
		u32 drow = d0 + u32(r) * dstep;
		// PIXBLT B and FILL re-align every destination row.
		if (f != family::pixblt)
			drow &= align;
		const s64 words = words_touched(drow, dx, bits);
		out.dst_rows.emplace_back(drow, drow + u32(dx) * bits);
		if (f == family::pixblt)
			out.src_rows.emplace_back(srow, srow + u32(dx) * bits);
		else if (f == family::pixblt_b)
			out.src_rows.emplace_back(srow, srow + u32(dx));

		switch (f)
		{
		case family::pixblt:
			if (!reverse)
			{
				// Set when the row ends inside a word.
				const bool end_partial = ((drow & 15) + u32(dx) * bits) & 15;
				// Replace without transparency reads only the partial edge words; every other case
				// reads each word touched.
				const s64 dst_reads = (op0 && !trans) ? s64((drow & 15) != 0) + end_partial : words + end_partial;
				readwrites += words_touched(srow, dx, bits) + words + dst_reads;
			}
			else
			{
				const int t = op0 ? (trans ? 4 : 2) : timing + (trans ? 2 : 0);
				cycles += words * t + 2 * words + 2;
			}
			break;
		case family::pixblt_b:
		{
			const int t = op0 ? (trans ? 4 : 2) : timing + (trans ? 2 : 0);
			cycles += words * t + 2 * ((words * bits) / 16);
			break;
		}
		case family::fill:
		{
			const int t = op0 ? (trans ? 4 : 2) : timing + (trans ? 2 : 0);
			cycles += words * t;
			break;
		}
		}

		for (int x = 0; x < dx; x++)
		{
			const u32 a = drow + u32(x) * bits;
			u32 s;
			if (f == family::pixblt)
				s = get_bits(m.ram, srow + u32(x) * bits, bits);
			else
			{
				// A PIXBLT B source bit of 1 picks COLOR1 (b[9]) and 0 picks COLOR0 (b[8]). FILL
				// always uses COLOR1. The shift by a & 15 takes the pixel's field from the 16-bit
				// colour.
				const bool one = f == family::fill || get_bits(m.ram, srow + u32(x), 1);
				const u32 colour = (one ? m.b[9] : m.b[8]) & 0xffff;
				s = (colour >> (a & 15)) & ((1u << bits) - 1);
			}
			const u32 d = get_bits(m.ram, a, bits);
			const u32 result = op0 ? s : pixel_result(ppop, s, d, bits);
			// With T set, a zero result leaves the destination pixel unchanged.
			if (trans && result == 0)
				continue;
			put_bits(m.ram, a, bits, result);
		}
	}
	if (f == family::pixblt && !reverse)
	{
		const s64 per_pixel = op0 ? (trans ? 2 : 0) : (trans ? timing : timing - 2);
		cycles += 2 * readwrites + s64(dx) * dy * per_pixel;
	}
	out.cycles = cycles;

	// Completion, by the height DYDX holds.
	const s32 rows = y_of(m.b[7]);
	// Completion uses the unclipped DYDX height. An XY source moves down by that many rows; a
	// linear one moves by rows times b[1]. FILL has no source to move.
	if (f == family::pixblt && !src_linear)
		m.b[0] = make_xy(x_of(m.b[0]), y_of(m.b[0]) + rows);
	else if (f != family::fill)
		m.b[0] += u32(rows) * m.b[1];
	if (dst_linear)
		m.b[2] += u32(rows) * m.b[3];
	else
		m.b[2] = make_xy(x_of(m.b[2]), y_of(m.b[2]) + rows);
	return out;
}

} // namespace tms34010_gfx_model
