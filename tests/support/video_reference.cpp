/*
 * Redraws one blitter command in slow, direct code so that tests can compare the device against
 * it. The command word and the registers are decoded first. Then the reported pixel count is
 * worked out, and the source bit offset is resolved, or the call returns with drawn false. Rows
 * and columns advance in 8.8 fixed point by the scale steps, and reference_drawer pulls each
 * pixel's bits from the image, reading zero past its end, into VRAM rows 512 cells wide.
 */
#include "support/video_reference.h"

#include <algorithm>

namespace
{

enum
{
	LRSKIP,
	COMMAND,
	OFFSETLO,
	OFFSETHI,
	XSTART,
	YSTART,
	WIDTH,
	HEIGHT,
	PALETTE,
	COLOR,
	SCALE_X,
	SCALE_Y,
	TOPCLIP,
	BOTCLIP,
	UNKNOWN_E,
	CONFIG,
	LEFTCLIP,
	RIGHTCLIP
};

enum op
{
	SKIP,
	PAINT,
	COPY
};

struct reference_drawer
{
	const std::vector<u8> &image;
	u16 *vram;

	u32 byte_at(u64 p) const { return p < image.size() ? image[p] : 0; }

	// Reads two bytes little-endian and shifts, so a field may straddle a byte edge; bit 13 with n
	// 4 takes bits 5-8 of the word built from bytes 1 and 2.
	u32 field(u32 bit, int n) const
	{
		const u64 p = bit >> 3;
		const u32 word = byte_at(p) | (byte_at(p + 1) << 8);
		return (word >> (bit & 7)) & ((1u << n) - 1);
	}
};

} // namespace

video_reference_result video_reference_blit(const u16 *regs, bool gfx_rom_large, const std::vector<u8> &image,
											u16 *vram)
{
	video_reference_result result;
	const u32 command = regs[COMMAND];
	// A zero size field means 8 bits; a command of 0x3000 gives 3 bits per pixel.
	const int bpp = ((command >> 12) & 7) == 0 ? 8 : int((command >> 12) & 7);
	const bool xflip = (command >> 4) & 1;
	const bool skip = (command >> 7) & 1;
	const bool yflip = (command >> 5) & 1;
	const int preskip = (command >> 8) & 3;
	const int postskip = (command >> 10) & 3;
	// Bit 2 paints zero pixels, else bit 0 copies them; bits 3 and 1 do the same for nonzero
	// pixels.
	const op zero = (command & 4) ? PAINT : (command & 1) ? COPY : SKIP;
	const op nonzero = (command & 8) ? PAINT : (command & 2) ? COPY : SKIP;

	const int xpos = regs[XSTART] & 0x3ff;
	const int ypos = regs[YSTART] & 0x1ff;
	const int width = regs[WIDTH] & 0x3ff;
	const int height = regs[HEIGHT] & 0x3ff;
	const int palette = regs[PALETTE] & 0x7f00;
	const int color = regs[COLOR] & 0xff;
	const int topclip = regs[TOPCLIP] & 0x1ff;
	const int botclip = regs[BOTCLIP] & 0x1ff;
	const int leftclip = regs[LEFTCLIP] & 0x3ff;
	const int rightclip = regs[RIGHTCLIP] & 0x3ff;
	// A zero step counts as 0x100, one source pixel per destination pixel.
	const int xstep = regs[SCALE_X] == 0 ? 0x100 : regs[SCALE_X];
	const int ystep = regs[SCALE_Y] == 0 ? 0x100 : regs[SCALE_Y];
	const bool scale = xstep != 0x100 || ystep != 0x100;

	// With xstep 0x200 and width 10, 10*256/512 gives 5 columns.
	if (scale)
		result.pixels = u64((width * 256) / xstep) * u64((height * 256) / ystep);
	else
		result.pixels = u64(width) * u64(height);

	u32 offset = u32(regs[OFFSETLO]) | (u32(regs[OFFSETHI]) << 16);
	// Low bits 0xc make both ops PAINT, so no source is read and the offset is dropped.
	if ((command & 0xf) == 0xc)
		offset = 0;
	else
	{
		bool reduce = true;
		if (!gfx_rom_large)
		{
			if (offset < 0x2000000)
				reduce = false;
			else
				offset -= 0x2000000;
		}
		if (reduce)
		{
			// Offsets from 0x10000000 up to below 0xf8000000 end the call with drawn still false.
			if (offset >= 0xf8000000)
				offset -= 0xf8000000;
			else if (offset >= 0x10000000)
				return result;
		}
	}
	result.drawn = true;

	// Bit 6 splits LRSKIP into a start skip (low byte) and an end skip (high byte); otherwise the
	// whole register is the end skip.
	const int startskip = (command & 0x40) ? (regs[LRSKIP] & 0xff) : 0;
	const int endskip = (command & 0x40) ? (regs[LRSKIP] >> 8) : regs[LRSKIP];
	if (zero == SKIP && nonzero == SKIP)
		return result;

	reference_drawer d{image, vram};
	if (height * 256 <= 0)
		return result;
	int sy = ypos;
	int iy = 0;
	// One pass per destination row; with height 2 and ystep 0x100, next_iy reaches 512 on the
	// second pass, so two rows are drawn.
	for (;;)
	{
		u32 data = offset;
		int pre = 0, post = 0;
		if (skip)
		{
			const u32 value = d.field(offset, 8);
			// Counts become pixels in 8.8: a low nibble of 3 with preskip 1 gives 3*512, six
			// pixels.
			pre = int(value & 0xf) * (256 << preskip);
			post = int((value >> 4) & 0xf) * (256 << postskip);
			data = offset + 8;
		}
		if (sy >= topclip && sy <= botclip)
		{
			// The leading skip covers c whole steps, so drawing starts c columns over and ix keeps
			// the matching fixed-point position.
			const int c = pre / xstep;
			int ix = c * xstep;
			u32 o = data;
			int sx = (xflip ? xpos - c : xpos + c) & 1023;
			if (ix < startskip * 256)
			{
				int e = startskip * 256 - ix;
				// e is cut to whole steps, and only the source position moves past the start skip,
				// not sx.
				e -= e % xstep;
				o = data + u32(e / 256) * u32(bpp);
				ix += e;
			}
			const int t = width * 256 - post;
			int xend = t;
			// Width 20 with no trailing skip and endskip 5 gives 15 < 20, so xend becomes 15*256.
			if (width - endskip < t / 256 - (t % 256 < 0 ? 1 : 0))
				xend = (width - endskip) * 256;
			while (ix < xend)
			{
				if (sx >= leftclip && sx <= rightclip)
				{
					u16 &cell = vram[sy * 512 + sx];
					if (zero == PAINT && nonzero == PAINT)
						cell = u16(palette | color);
					else
					{
						const u32 pixel = d.field(o, bpp);
						const op what = pixel ? nonzero : zero;
						if (what == PAINT)
							cell = u16(palette | color);
						else if (what == COPY)
							cell = u16(palette | pixel);
					}
				}
				// Whole source pixels crossed: xstep 0x180 from ix 0 gives 1, then from 384 gives
				// 2.
				const int tx = (ix + xstep) / 256 - ix / 256;
				ix += xstep;
				o += u32(tx) * u32(bpp);
				sx = (xflip ? sx - 1 : sx + 1) & 1023;
			}
		}
		sy = (yflip ? sy - 1 : sy + 1) & 511;
		const int next_iy = iy + ystep;
		const int ty = next_iy / 256 - iy / 256;
		// ty is 0 when ystep is under 0x100, which repeats the row, and above 1 when rows are
		// skipped.
		if (!skip)
			offset += u32(ty) * u32(width) * u32(bpp);
		else if (ty >= 1)
		{
			// Steps past this row's remaining pixels, then reads each further skipped row's header
			// to step over it; with ty 0 the same header is read again on the next row.
			offset = data + u32(std::max(0, width - (pre + post) / 256)) * u32(bpp);
			for (int r = 1; r < ty; r++)
			{
				const u32 value = d.field(offset, 8);
				const int n = width - int(value & 0xf) * (1 << preskip) - int((value >> 4) & 0xf) * (1 << postskip);
				offset += 8 + u32(std::max(0, n)) * u32(bpp);
			}
		}
		if (next_iy >= height * 256)
			break;
		iy = next_iy;
	}
	return result;
}
