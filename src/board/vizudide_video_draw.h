// The sprite draw: one body for every pixel size, flip, skip header, scaling and pixel-operation pair.
// Included only by the vizudide_video_draw<N>.cpp files, each of which instantiates one pixel size.
#pragma once

#include "vizudide_video.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

namespace vizudide_draw
{

using dv = vizudide_video_device;

// A field of up to 8 bits at bit position bit, least significant bit first; the padded copy holds the
// second byte of any fetch a blit can make.
inline u32 fetch(const u8 *gfx, u32 bit, u32 mask) noexcept
{
	const u8 *p = gfx + (bit >> 3);
	return ((u32(p[0]) | (u32(p[1]) << 8)) >> (bit & 7)) & mask;
}

template <dv::op_type_t Op> inline u16 apply(u16 cell, u32 pixel, u16 palette, u16 pen) noexcept
{
	if constexpr (Op == dv::PIXEL_COLOR)
		return pen;
	else if constexpr (Op == dv::PIXEL_COPY)
		return u16(palette | pixel);
	else
		return cell;
}

// Written as a select with an unconditional store, so transparent runs vectorise instead of branching.
template <dv::op_type_t Zero, dv::op_type_t NonZero>
inline void plot(u16 &cell, u32 pixel, u16 palette, u16 pen) noexcept
{
	if constexpr (Zero == dv::PIXEL_COPY && NonZero == dv::PIXEL_COPY)
		cell = u16(palette | pixel);
	else
	{
		const u16 old = cell;
		cell = pixel ? apply<NonZero>(old, pixel, palette, pen) : apply<Zero>(old, 0, palette, pen);
	}
}

constexpr dv::op_type_t zero_op(unsigned command) noexcept
{
	return (command & 4) ? dv::PIXEL_COLOR : (command & 1) ? dv::PIXEL_COPY : dv::PIXEL_SKIP;
}

constexpr dv::op_type_t nonzero_op(unsigned command) noexcept
{
	return (command & 8) ? dv::PIXEL_COLOR : (command & 2) ? dv::PIXEL_COPY : dv::PIXEL_SKIP;
}

// Count consecutive source pixels from bit position bit into cells[0], cells[+-1], ...
template <int BitsPerPixel, bool XFlip, dv::op_type_t Zero, dv::op_type_t NonZero>
inline void draw_run(u16 *cells, int count, const u8 *gfx, u32 bit, u16 palette, u16 pen) noexcept
{
	constexpr std::ptrdiff_t dir = XFlip ? -1 : 1;
	constexpr u32 mask = (1u << BitsPerPixel) - 1;
	if constexpr (Zero == dv::PIXEL_COLOR && NonZero == dv::PIXEL_COLOR)
	{
		for (int j = 0; j < count; j++)
			cells[dir * j] = pen;
	}
	else if constexpr (BitsPerPixel == 8)
	{
		// Whole bytes per pixel: the shift is the same for the whole run.
		const u8 *p = gfx + (bit >> 3);
		const unsigned shift = bit & 7;
		if (shift == 0)
			for (int j = 0; j < count; j++)
				plot<Zero, NonZero>(cells[dir * j], p[j], palette, pen);
		else
			for (int j = 0; j < count; j++)
				plot<Zero, NonZero>(cells[dir * j], ((u32(p[j]) | (u32(p[j + 1]) << 8)) >> shift) & 0xff, palette, pen);
	}
	else
	{
		for (int j = 0; j < count; j++, bit += BitsPerPixel)
			plot<Zero, NonZero>(cells[dir * j], fetch(gfx, bit, mask), palette, pen);
	}
}

// A row's visits k = 0, 1, ... go to columns (sx0 + k) & 1023 (sx0 - k with XFlip). Split where the
// column wraps and clipped piece by piece, in visit order, they become runs of adjacent cells:
// fn(first visit, visits, first column) for each, so no visit tests the clip.
template <bool XFlip, typename F>
inline void for_each_clipped_run(s32 sx0, s32 visits, s32 leftclip, s32 rightclip, F &&fn)
{
	s32 col = sx0;
	for (s32 k = 0; k < visits;)
	{
		const s32 len = std::min(visits - k, XFlip ? col + 1 : dv::XPOSMASK + 1 - col);
		const s32 lo = std::max(0, XFlip ? col - rightclip : leftclip - col);
		const s32 hi = std::min(len, XFlip ? col - leftclip + 1 : rightclip - col + 1);
		if (lo < hi)
			fn(k + lo, hi - lo, XFlip ? col - lo : col + lo);
		k += len;
		col = XFlip ? dv::XPOSMASK : 0;
	}
}

// What one source row leaves in the 1024 columns of a destination row: which columns its last
// writing visit reaches, and with what.
struct row_image
{
	u64 written[16];
	u16 value[1024];
	s32 count; // columns written
};

// Marks the unwritten columns of lo..hi (within 0-1023) with value.
inline void write_columns(row_image &image, s32 lo, s32 hi, u16 value) noexcept
{
	for (s32 w = lo >> 6; w <= hi >> 6; w++)
	{
		u64 m = ~u64(0);
		if (w == lo >> 6)
			m &= ~u64(0) << (lo & 63);
		if (w == hi >> 6)
			m &= ~u64(0) >> (63 - (hi & 63));
		u64 fresh = m & ~image.written[w];
		image.written[w] |= fresh;
		image.count += std::popcount(fresh);
		for (; fresh; fresh &= fresh - 1)
			image.value[w * 64 + std::countr_zero(fresh)] = value;
	}
}

} // namespace vizudide_draw

// A whole-pixel row: each visit takes the next source pixel.
template <int BitsPerPixel, bool XFlip, vizudide_video_device::op_type_t Zero, vizudide_video_device::op_type_t NonZero>
void vizudide_video_device::draw_row_unscaled(s32 sy, u32 start, s32 pre, s32 post)
{
	const dma_state &s = m_dma_state;
	const s32 lead = pre >> 8;
	s32 ix = lead;
	u32 bit = start;
	if (ix < s.startskip)
	{
		bit = start + u32(s.startskip - ix) * BitsPerPixel;
		ix = s.startskip;
	}
	s32 xend = s.width - (post >> 8);
	if (s.width - s.endskip < xend)
		xend = s.width - s.endskip;
	if (ix >= xend)
		return;

	u16 *const row = &m_local_videoram[sy << 9];
	const u16 pen = u16(s.palette | s.color);
	const s32 sx0 = (XFlip ? s.xpos - lead : s.xpos + lead) & XPOSMASK;
	vizudide_draw::for_each_clipped_run<XFlip>(sx0, xend - ix, s.leftclip, s.rightclip,
											   [&](s32 first, s32 count, s32 col)
											   {
												   vizudide_draw::draw_run<BitsPerPixel, XFlip, Zero, NonZero>(
													   &row[col], count, s.gfxrom, bit + u32(first) * BitsPerPixel,
													   s.palette, pen);
											   });
}

// A scaled row: ix steps by xstep in 8.8 and the source follows the whole pixels it crosses.
template <int BitsPerPixel, bool XFlip, vizudide_video_device::op_type_t Zero, vizudide_video_device::op_type_t NonZero>
void vizudide_video_device::draw_row_scaled(s32 sy, u32 start, s32 pre, s32 post)
{
	const dma_state &s = m_dma_state;
	const s32 step = s.xstep;
	const s32 lead = pre / step;
	s32 ix = lead * step;
	u32 bit = start;
	if (ix < s.startskip * 256)
	{
		s32 d = s.startskip * 256 - ix;
		d -= d % step;
		bit = start + u32(d >> 8) * BitsPerPixel;
		ix += d;
	}
	s32 xend = s.width * 256 - post;
	if (s.width - s.endskip < (xend >> 8))
		xend = (s.width - s.endskip) * 256;
	if (ix >= xend)
		return;

	s32 visits = (xend - ix + step - 1) / step;
	s32 sx0 = (XFlip ? s.xpos - lead : s.xpos + lead) & XPOSMASK;

	// When every visit writes, a column visited again 1024 visits later keeps only the later value:
	// a row of tiny steps needs only its last 1024 visits.
	if constexpr (Zero != PIXEL_SKIP && NonZero != PIXEL_SKIP)
	{
		if (visits > XPOSMASK + 1)
		{
			const s32 passed = visits - (XPOSMASK + 1);
			const s32 ix_later = ix + passed * step;
			bit += u32((ix_later >> 8) - (ix >> 8)) * BitsPerPixel;
			ix = ix_later;
			sx0 = (XFlip ? sx0 - passed : sx0 + passed) & XPOSMASK;
			visits = XPOSMASK + 1;
		}
	}

	constexpr std::ptrdiff_t dir = XFlip ? -1 : 1;
	u16 *const row = &m_local_videoram[sy << 9];
	const u16 pen = u16(s.palette | s.color);
	const s32 ix0 = ix;
	vizudide_draw::for_each_clipped_run<XFlip>(sx0, visits, s.leftclip, s.rightclip,
											   [&](s32 first, s32 count, s32 col)
											   {
												   u16 *const cells = &row[col];
												   if constexpr (Zero == PIXEL_COLOR && NonZero == PIXEL_COLOR)
												   {
													   for (s32 j = 0; j < count; j++)
														   cells[dir * j] = pen;
												   }
												   else
												   {
													   // The source position follows ix: the whole pixels crossed since
													   // the row's first visit.
													   constexpr u32 mask = (1u << BitsPerPixel) - 1;
													   s32 x = ix0 + first * step;
													   u32 b = bit + u32((x >> 8) - (ix0 >> 8)) * BitsPerPixel;
													   for (s32 j = 0; j < count; j++)
													   {
														   vizudide_draw::plot<Zero, NonZero>(
															   cells[dir * j], vizudide_draw::fetch(s.gfxrom, b, mask),
															   s.palette, pen);
														   const s32 next = x + step;
														   b += u32((next >> 8) - (x >> 8)) * BitsPerPixel;
														   x = next;
													   }
												   }
											   });
}

template <int BitsPerPixel, bool XFlip, bool Skip, bool Scale, vizudide_video_device::op_type_t Zero,
		  vizudide_video_device::op_type_t NonZero>
void vizudide_video_device::dma_draw()
{
	const dma_state &s = m_dma_state;
	const s32 height = s.height * 256;
	if (height <= 0)
		return;
	const s32 ystep = Scale ? s32(s.ystep) : 0x100;

	// A transparent draw whose rows or columns wrap cannot drop the earlier passes the way an opaque one
	// does; it is resolved from its last visits backwards instead.
	if constexpr (Scale && (Zero == PIXEL_SKIP || NonZero == PIXEL_SKIP))
	{
		const s32 rows = (height + ystep - 1) / ystep;
		const s32 most_visits = (s.width * 256 + s32(s.xstep) - 1) / s32(s.xstep);
		if (rows > YPOSMASK + 1 || most_visits > XPOSMASK + 1)
		{
			draw_last_writes<BitsPerPixel, XFlip, Skip, Zero, NonZero>();
			return;
		}
	}

	u32 offset = s.offset; // the row's header with Skip, else its first pixel
	s32 sy = s.ypos;
	s32 iy = 0;

	// Without headers every row covers the same columns, so when every visit writes, a destination row
	// 512 rows later rewrites all cells of this one: only the last 512 rows leave anything.
	if constexpr (!Skip && Zero != PIXEL_SKIP && NonZero != PIXEL_SKIP)
	{
		const s32 rows = (height + ystep - 1) / ystep;
		if (rows > YPOSMASK + 1)
		{
			const s32 passed = rows - (YPOSMASK + 1);
			iy = passed * ystep;
			offset += u32(iy >> 8) * u32(s.width) * BitsPerPixel;
			sy = (s.yflip ? sy - passed : sy + passed) & YPOSMASK;
		}
	}

	for (;;)
	{
		u32 start = offset;
		s32 pre = 0, post = 0;
		if constexpr (Skip)
		{
			// Header bits 3-0 count leading, bits 7-4 trailing transparent pixels; neither is stored.
			const u32 value = vizudide_draw::fetch(s.gfxrom, offset, 0xff);
			pre = s32(value & 0xf) << (s.preskip + 8);
			post = s32((value >> 4) & 0xf) << (s.postskip + 8);
			start = offset + 8;
		}

		if (sy >= s.topclip && sy <= s.botclip)
		{
			if constexpr (Scale)
				draw_row_scaled<BitsPerPixel, XFlip, Zero, NonZero>(sy, start, pre, post);
			else
				draw_row_unscaled<BitsPerPixel, XFlip, Zero, NonZero>(sy, start, pre, post);
		}

		sy = (s.yflip ? sy - 1 : sy + 1) & YPOSMASK;
		const s32 next_iy = iy + ystep;
		// Reads past the last row change nothing, so the walk stops here.
		if (next_iy >= height)
			return;
		const s32 rows = (next_iy >> 8) - (iy >> 8);
		iy = next_iy;

		if constexpr (!Skip)
			offset += u32(rows) * u32(s.width) * BitsPerPixel;
		else if (rows > 0)
		{
			// A row holds only its stored pixels; passed-over rows are found through their headers.
			offset = start + u32(std::max(0, s.width - ((pre + post) >> 8))) * BitsPerPixel;
			for (s32 r = 1; r < rows; r++)
			{
				const u32 value = vizudide_draw::fetch(s.gfxrom, offset, 0xff);
				const s32 stored = s.width - s32((value & 0xf) << s.preskip) - s32(((value >> 4) & 0xf) << s.postskip);
				offset += 8 + u32(std::max(0, stored)) * BitsPerPixel;
			}
		}
	}
}

// The same cells and values as the forward walk of a scaled draw, found from its end: a cell takes its
// value from the last visit that writes it, so each destination row, taken last to first, writes only
// the cells no later row has written. Destination rows that show the same source row write the same
// columns, so each source row's columns are worked out once, again from its last visit backwards and a
// source pixel's whole run of visits at a time, which is at most one pass over the 1024 columns.
template <int BitsPerPixel, bool XFlip, bool Skip, vizudide_video_device::op_type_t Zero,
		  vizudide_video_device::op_type_t NonZero>
void vizudide_video_device::draw_last_writes()
{
	using vizudide_draw::fetch;
	const dma_state &s = m_dma_state;
	constexpr u32 mask = (1u << BitsPerPixel) - 1;
	const s32 step = s.xstep;
	const s32 ystep = s.ystep;
	const s32 rows = (s.height * 256 + ystep - 1) / ystep;
	const u16 pen = u16(s.palette | s.color);
	const s32 clip_lo = s.leftclip, clip_hi = s.rightclip;
	const s32 clip_width = std::max(0, clip_hi - clip_lo + 1);

	// With headers a source row is found by walking the headers of the rows before it.
	std::array<u32, 1024> row_offset;
	if constexpr (Skip)
	{
		u32 offset = s.offset;
		const s32 last_row = ((rows - 1) * ystep) >> 8;
		for (s32 j = 0; j <= last_row; j++)
		{
			row_offset[size_t(j)] = offset;
			const u32 value = fetch(s.gfxrom, offset, 0xff);
			const s32 stored = s.width - s32((value & 0xf) << s.preskip) - s32(((value >> 4) & 0xf) << s.postskip);
			offset += 8 + u32(std::max(0, stored)) * BitsPerPixel;
		}
	}

	vizudide_draw::row_image image{};
	const auto build_image = [&](s32 j)
	{
		std::fill(std::begin(image.written), std::end(image.written), 0);
		image.count = 0;
		u32 start = s.offset + u32(j) * u32(s.width) * BitsPerPixel;
		s32 pre = 0, post = 0;
		if constexpr (Skip)
		{
			const u32 value = fetch(s.gfxrom, row_offset[size_t(j)], 0xff);
			pre = s32(value & 0xf) << (s.preskip + 8);
			post = s32((value >> 4) & 0xf) << (s.postskip + 8);
			start = row_offset[size_t(j)] + 8;
		}

		// The row's start, skips and end as the forward walk finds them.
		const s32 lead = pre / step;
		s32 ix = lead * step;
		u32 bit = start;
		if (ix < s.startskip * 256)
		{
			s32 d = s.startskip * 256 - ix;
			d -= d % step;
			bit = start + u32(d >> 8) * BitsPerPixel;
			ix += d;
		}
		s32 xend = s.width * 256 - post;
		if (s.width - s.endskip < (xend >> 8))
			xend = (s.width - s.endskip) * 256;
		if (ix >= xend || clip_width == 0)
			return;
		const s32 visits = (xend - ix + step - 1) / step;
		const s32 sx0 = (XFlip ? s.xpos - lead : s.xpos + lead) & XPOSMASK;

		// Source pixel q (counted from the one under ix) takes the visits from first(q) = ceil((256 (ix0 + q)
		// - ix) / step) on, ix0 being ix's whole part; first() is stepped down without dividing.
		const s32 ix0 = ix >> 8;
		s32 q = ((ix + (visits - 1) * step) >> 8) - ix0;
		s32 gap = 256 * (ix0 + q) - ix; // the distance first(q) covers
		s32 first = gap > 0 ? (gap + step - 1) / step : 0;
		s32 over = first * step - gap; // first * step - gap, 0 to step - 1
		const s32 whole = 256 / step, part = 256 % step;
		s32 end = visits;
		for (; q >= 0 && image.count < clip_width; q--)
		{
			const s32 from = std::max(first, 0);
			if (from < end)
			{
				const u32 pixel = fetch(s.gfxrom, bit + u32(q) * BitsPerPixel, mask);
				const op_type_t op = pixel ? NonZero : Zero;
				if (op != PIXEL_SKIP)
				{
					const u16 value = op == PIXEL_COLOR ? pen : u16(s.palette | pixel);
					// The run's visits reach a circular range of columns, at most all of them.
					const s32 length = std::min(end - from, XPOSMASK + 1);
					const s32 lo = (XFlip ? sx0 - (end - 1) : sx0 + end - length) & XPOSMASK;
					const s32 pieces[2][2] = {{lo, std::min(lo + length - 1, XPOSMASK)}, {0, lo + length - 1 - (XPOSMASK + 1)}};
					for (const auto &piece : pieces)
					{
						const s32 a = std::max(piece[0], clip_lo), b = std::min(piece[1], clip_hi);
						if (a <= b)
							vizudide_draw::write_columns(image, a, b, value);
					}
				}
				end = from;
			}
			first -= whole;
			over += part;
			if (over >= step)
			{
				over -= step;
				first--;
			}
		}
	};

	// Bit c of line l: cell (l << 9) + c already holds its final value. A row's columns from 512 on
	// reach the line below it, so there is one line more than rows.
	std::array<u64, (YPOSMASK + 2) * 8> done{};
	u16 *const vram = m_local_videoram.get();
	s32 image_row = -1;
	for (s32 k = rows - 1; k >= 0; k--)
	{
		const s32 sy = (s.yflip ? s.ypos - k : s.ypos + k) & YPOSMASK;
		if (sy < s.topclip || sy > s.botclip)
			continue;
		const s32 j = (k * ystep) >> 8;
		if (j != image_row)
		{
			build_image(j);
			image_row = j;
		}
		if (image.count == 0)
			continue;
		for (s32 half = 0; half < 2; half++)
		{
			const s32 line = sy + half;
			for (s32 w = 0; w < 8; w++)
			{
				u64 fresh = image.written[half * 8 + w] & ~done[size_t(line * 8 + w)];
				done[size_t(line * 8 + w)] |= fresh;
				for (; fresh; fresh &= fresh - 1)
				{
					const s32 c = w * 64 + std::countr_zero(fresh);
					vram[(line << 9) + c] = image.value[half * 512 + c];
				}
			}
		}
	}
}

template <int BitsPerPixel, unsigned Command> void vizudide_video_device::set_draw_entries()
{
	// Table index bits 7-3 are command bits 4-0, bits 2-0 the pixel size (0 for 8).
	constexpr unsigned index = (Command << 3) | (BitsPerPixel & 7);
	constexpr bool xflip = (Command & 0x10) != 0;
	constexpr op_type_t zero = vizudide_draw::zero_op(Command);
	constexpr op_type_t nonzero = vizudide_draw::nonzero_op(Command);
	if constexpr (zero == PIXEL_SKIP && nonzero == PIXEL_SKIP)
	{
		m_dma_draw_noskip_noscale[index] = &vizudide_video_device::dma_draw_none;
		m_dma_draw_noskip_scale[index] = &vizudide_video_device::dma_draw_none;
		m_dma_draw_skip_noscale[index] = &vizudide_video_device::dma_draw_none;
		m_dma_draw_skip_scale[index] = &vizudide_video_device::dma_draw_none;
	}
	else
	{
		m_dma_draw_noskip_noscale[index] =
			&vizudide_video_device::dma_draw<BitsPerPixel, xflip, false, false, zero, nonzero>;
		m_dma_draw_noskip_scale[index] =
			&vizudide_video_device::dma_draw<BitsPerPixel, xflip, false, true, zero, nonzero>;
		m_dma_draw_skip_noscale[index] =
			&vizudide_video_device::dma_draw<BitsPerPixel, xflip, true, false, zero, nonzero>;
		m_dma_draw_skip_scale[index] = &vizudide_video_device::dma_draw<BitsPerPixel, xflip, true, true, zero, nonzero>;
	}
}

template <int BitsPerPixel> void vizudide_video_device::fill_draw_tables_for_depth()
{
	[this]<unsigned... Command>(std::integer_sequence<unsigned, Command...>)
	{
		(set_draw_entries<BitsPerPixel, Command>(), ...);
	}
	(std::make_integer_sequence<unsigned, 32>{});
}
