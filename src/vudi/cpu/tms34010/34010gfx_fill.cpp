// PIXBLT B, which expands a one-bit-per-pixel linear source into COLOR1 and COLOR0 pixels, and
// FILL, which gives a rectangle COLOR1: one body, for 1 to 16 bits per pixel, with or without a
// pixel operation, opaque or transparent.
#include "vudi/cpu/tms34010/34010gfx.hxx"

using tms34010_gfx::pixel_size;

namespace {

constexpr u16 DPYCTL_SRT = 0x0800;

} // namespace

template <int Bits, bool Opx, bool Trans>
void tms340x0_device::pixblt_b(int dst_is_linear)
{
	if (!(m_st & STBIT_P))
	{
		gfx_rect r;
		r.src = BREG(0);
		if (!gfx_begin(r, "PIXBLT B", 1, true, dst_is_linear, 4, 2))
			return;
		r.dst &= pixel_size<Bits>::align;
		if (m_IOregs[REG_DPYCTL] & DPYCTL_SRT)
			expand_rows<Bits, Opx, Trans, true, GFX_SHIFTREG>(r);
		else
			expand_rows<Bits, Opx, Trans, true, GFX_MEMORY>(r);
	}
	if (gfx_pay())
		gfx_advance(1, dst_is_linear, true);
}

template <int Bits, bool Opx, bool Trans>
void tms340x0_device::fill(int dst_is_linear)
{
	if (!(m_st & STBIT_P))
	{
		gfx_rect r;
		if (!gfx_begin(r, "FILL", 0, false, dst_is_linear, 4, 2))
			return;
		r.dst &= pixel_size<Bits>::align;
		if (m_IOregs[REG_DPYCTL] & DPYCTL_SRT)
			expand_rows<Bits, Opx, Trans, false, GFX_SHIFTREG_FILL>(r);
		else
			expand_rows<Bits, Opx, Trans, false, GFX_MEMORY>(r);
	}
	if (gfx_pay())
		gfx_advance(1, dst_is_linear, false);
}

// Each row is cut into a left part up to its first word boundary, whole words and a right part.
// The cut is made per row: with a pitch that is not a multiple of 16 rows start at different places
// in their words, and one row's cut would drop pixels of another or draw past its end. A pixel at
// bit p of a word takes bits p upwards of the colour's low half.
template <int Bits, bool Opx, bool Trans, bool Expand, int Access>
void tms340x0_device::expand_rows(const gfx_rect &r)
{
	using ps = pixel_size<Bits>;
	constexpr u32 M = ps::mask;
	constexpr int P = ps::per_word;
	constexpr bool reads_all = Opx || Trans;
	const pixel_op_func pixop = m_pixel_op;
	const int t = Opx ? int(m_pixel_op_timing) + (Trans ? 2 : 0) : (Trans ? 4 : 2);
	const u32 color0 = BREG(8) & 0xffff, color1 = BREG(9) & 0xffff;

	u32 saddr = r.src, daddr = r.dst;
	u32 srcword = 0, srcmask = 0, swordaddr = 0;

	const auto step = [&](u32 &dstword, u32 dstmask) {
		u32 pixel;
		if constexpr (Expand)
		{
			pixel = ((srcword & srcmask) ? color1 : color0) & dstmask;
			// The next source word is read as soon as bit 15 is used, also after a row's last pixel.
			srcmask = (srcmask << 1) & 0xffff;
			if (srcmask == 0)
			{
				srcword = gfx_read<Access>(swordaddr++ << 4);
				srcmask = 1;
			}
		}
		else
			pixel = color1 & dstmask;
		if constexpr (Opx)
			pixel = (this->*pixop)(dstword, dstmask, pixel);
		if (!Trans || pixel != 0)
			dstword = (dstword & ~dstmask) | pixel;
	};

	s64 cycles = 2;
	for (int y = 0; y < r.dy; y++)
	{
		const u32 row = daddr & ps::align;
		int left_partials = (P - int((row & 15) >> ps::shift)) & (P - 1);
		int right_partials = int(((row + u32(r.dx) * Bits) & 15) >> ps::shift);
		int full_words;
		if (r.dx - left_partials - right_partials < 0)
		{
			left_partials = r.dx;
			right_partials = 0;
			full_words = 0;
		}
		else
			full_words = (r.dx - left_partials - right_partials) / P;
		// The closing 2 of the PIXBLT B formula is counted once, for the whole rectangle.
		cycles += Expand ? compute_pixblt_b_cycles(left_partials, right_partials, full_words, 1, t, Bits) - 2
		                 : compute_fill_cycles(left_partials, right_partials, full_words, t);

		if constexpr (Expand)
		{
			srcword = gfx_read<Access>(saddr & ~15u);
			srcmask = 1u << (saddr & 15);
			swordaddr = (saddr >> 4) + 1;
		}
		u32 dwordaddr = row >> 4;

		if (left_partials)
		{
			u32 dstword = gfx_read<Access>(dwordaddr << 4);
			u32 dstmask = M << (row & 15);
			for (int i = 0; i < left_partials; i++, dstmask <<= Bits)
				step(dstword, dstmask);
			gfx_write<Access>(dwordaddr++ << 4, u16(dstword));
		}
		for (int w = 0; w < full_words; w++)
		{
			u32 dstword = reads_all ? gfx_read<Access>(dwordaddr << 4) : 0;
			if constexpr (!Expand && !reads_all)
				dstword = color1;
			else
			{
				u32 dstmask = M;
				for (int i = 0; i < P; i++, dstmask <<= Bits)
					step(dstword, dstmask);
			}
			gfx_write<Access>(dwordaddr++ << 4, u16(dstword));
		}
		if (right_partials)
		{
			u32 dstword = gfx_read<Access>(dwordaddr << 4);
			u32 dstmask = M;
			for (int i = 0; i < right_partials; i++, dstmask <<= Bits)
				step(dstword, dstmask);
			gfx_write<Access>(dwordaddr << 4, u16(dstword));
		}

		saddr += BREG(1);
		daddr += BREG(3);
	}
	m_gfxcycles += cycles;
}

const std::array<tms340x0_device::pixblt_b_op_func, 320> tms340x0_device::s_pixblt_b_op_table =
	tms34010_gfx::build_table<pixblt_b_op_func>(TMS34010_GFX_FAMILY(pixblt_b));

const std::array<tms340x0_device::pixblt_b_op_func, 320> tms340x0_device::s_fill_op_table =
	tms34010_gfx::build_table<pixblt_b_op_func>(TMS34010_GFX_FAMILY(fill));
