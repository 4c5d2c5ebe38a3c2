// PIXBLT: rectangle transfers between linear and XY addresses, left to right and right to left,
// for 1 to 16 bits per pixel, with or without a pixel operation, opaque or transparent.
#include "vudi/cpu/tms34010/34010gfx.hxx"

using tms34010_gfx::pixel_size;

namespace {

constexpr u16 CONTROL_PBV = 0x0200;
constexpr u16 DPYCTL_SRT = 0x0800;

} // namespace

// left to right

template <int Bits, bool Opx, bool Trans>
void tms340x0_device::pixblt(int src_is_linear, int dst_is_linear)
{
	if (!(m_st & STBIT_P))
	{
		gfx_rect r;
		r.src = src_is_linear ? BREG(0) : SXYTOL(BREG(0));
		if (!gfx_begin(r, "PIXBLT", Bits, true, dst_is_linear, src_is_linear ? 7 : 9, src_is_linear ? 2 : 3))
			return;
		r.dst &= pixel_size<Bits>::align;
		const bool pbv = m_IOregs[REG_CONTROL] & CONTROL_PBV;
		const bool any_xy = !src_is_linear || !dst_is_linear;
		if (m_IOregs[REG_DPYCTL] & DPYCTL_SRT)
			pixblt_rows<Bits, Opx, Trans, GFX_SHIFTREG>(r, pbv, any_xy);
		else
			pixblt_rows<Bits, Opx, Trans, GFX_MEMORY>(r, pbv, any_xy);
	}
	if (gfx_pay())
		gfx_advance(src_is_linear, dst_is_linear, true);
}

// Pixels move through two 32-bit accumulators holding the current word low and the next one high;
// the source need not be aligned, so a source pixel may straddle two words.
template <int Bits, bool Opx, bool Trans, int Access>
void tms340x0_device::pixblt_rows(const gfx_rect &r, bool pbv, bool any_xy)
{
	constexpr u32 M = pixel_size<Bits>::mask;
	// The opaque copy reads no destination word it overwrites whole.
	constexpr bool reads_all = Opx || Trans;
	const pixel_op_func pixop = m_pixel_op;

	u32 saddr = r.src, daddr = r.dst;
	if (pbv && any_xy)
	{
		saddr += u32(r.dy - 1) * m_convsp;
		daddr += u32(r.dy - 1) * m_convdp;
	}
	const u32 spitch = pbv ? 0u - BREG(1) : BREG(1);
	const u32 dpitch = pbv ? 0u - BREG(3) : BREG(3);

	u64 readwrites = 0;
	for (int y = 0; y < r.dy; y++)
	{
		unsigned srcbit = saddr & 15, dstbit = daddr & 15;
		u32 swordaddr = (saddr >> 4) + 1;
		u32 dwordaddr = daddr >> 4;

		u32 srcword = gfx_read<Access>(saddr & ~15u);
		u32 dstword = 0;
		if (reads_all || dstbit != 0)
		{
			dstword = gfx_read<Access>(dwordaddr << 4);
			readwrites += 2;
		}
		else
			readwrites += 1;

		for (int x = 0; x < r.dx; x++)
		{
			u32 pixel;
			if (srcbit + Bits > 16)
			{
				srcword |= u32(gfx_read<Access>(swordaddr++ << 4)) << 16;
				readwrites++;
				pixel = (srcword >> srcbit) & M;
				srcbit -= 16 - Bits;
				srcword >>= 16;
			}
			else
			{
				pixel = (srcword >> srcbit) & M;
				srcbit += Bits;
			}

			if (reads_all && dstbit + Bits > 16)
			{
				dstword |= u32(gfx_read<Access>((dwordaddr + 1) << 4)) << 16;
				readwrites++;
			}

			const u32 mask = M << dstbit;
			pixel <<= dstbit;
			if constexpr (Opx)
				pixel = (this->*pixop)(dstword, mask, pixel);
			if (!Trans || pixel != 0)
				dstword = (dstword & ~mask) | pixel;

			if (dstbit + Bits > 16)
			{
				gfx_write<Access>(dwordaddr++ << 4, u16(dstword));
				readwrites++;
				dstbit += Bits - 16;
				dstword >>= 16;
			}
			else
				dstbit += Bits;
		}

		// The row's last word keeps the bits past its end from memory.
		if (dstbit != 16)
		{
			const u32 keep = 0xffffu << dstbit;
			dstword = (gfx_read<Access>(dwordaddr << 4) & keep) | (dstword & ~keep);
			readwrites++;
		}
		gfx_write<Access>(dwordaddr << 4, u16(dstword));
		readwrites++;

		saddr += spitch;
		daddr += dpitch;
	}

	const s64 per_pixel = Opx ? (Trans ? s64(m_pixel_op_timing) : s64(m_pixel_op_timing) - 2) : (Trans ? 2 : 0);
	m_gfxcycles += 2 * s64(readwrites) + s64(r.dx) * r.dy * per_pixel;
}

// right to left

template <int Bits, bool Opx, bool Trans>
void tms340x0_device::pixblt_r(int src_is_linear, int dst_is_linear)
{
	if (!(m_st & STBIT_P))
	{
		gfx_rect r;
		r.src = (src_is_linear ? BREG(0) : SXYTOL(BREG(0))) & pixel_size<Bits>::align;
		if (!gfx_begin(r, "PIXBLT R", Bits, true, dst_is_linear, src_is_linear ? 7 : 9, src_is_linear ? 2 : 3))
			return;
		r.dst &= pixel_size<Bits>::align;
		const bool pbv = m_IOregs[REG_CONTROL] & CONTROL_PBV;
		const bool any_xy = !src_is_linear || !dst_is_linear;
		if (m_IOregs[REG_DPYCTL] & DPYCTL_SRT)
			pixblt_r_rows<Bits, Opx, Trans, GFX_SHIFTREG>(r, pbv, any_xy);
		else
			pixblt_r_rows<Bits, Opx, Trans, GFX_MEMORY>(r, pbv, any_xy);
	}
	if (gfx_pay())
		gfx_advance(src_is_linear, dst_is_linear, true);
}

// Linear addresses on both sides already mark the right ends of the first row; an XY side makes
// the transfer move its start there itself.
template <int Bits, bool Opx, bool Trans, int Access>
void tms340x0_device::pixblt_r_rows(const gfx_rect &r, bool pbv, bool any_xy)
{
	using ps = pixel_size<Bits>;
	constexpr u32 M = ps::mask;
	constexpr int N = ps::per_word;
	constexpr bool reads_all = Opx || Trans;
	const pixel_op_func pixop = m_pixel_op;
	const int t = Opx ? int(m_pixel_op_timing) + (Trans ? 2 : 0) : (Trans ? 4 : 2);

	u32 S = r.src, R = r.dst;
	if (any_xy)
	{
		S += u32(r.dx) * Bits;
		R += u32(r.dx) * Bits;
		if (pbv)
		{
			S += u32(r.dy - 1) * m_convsp;
			R += u32(r.dy - 1) * m_convdp;
		}
	}
	const u32 spitch = pbv ? 0u - BREG(1) : BREG(1);
	const u32 dpitch = pbv ? 0u - BREG(3) : BREG(3);

	for (int y = 0; y < r.dy; y++)
	{
		const unsigned bitshift = (R - S) & 15, bitshift_alt = (S - R) & 15;
		int left_partials = int((0u - ((R - u32(r.dx) * Bits) >> ps::shift)) & (N - 1));
		int right_partials = int((R >> ps::shift) & (N - 1));
		int full_words;
		if (r.dx - left_partials - right_partials < 0)
		{
			right_partials = r.dx;
			left_partials = 0;
			full_words = 0;
		}
		else
			full_words = (r.dx - left_partials - right_partials) / N;
		m_gfxcycles += compute_pixblt_cycles(left_partials, right_partials, full_words, t);

		u32 swordaddr = ((S + 15) >> 4) - 1;
		u32 srcword = gfx_read<Access>(swordaddr << 4);
		u32 srcmask = M << ((S - Bits) & 15);
		u32 dwordaddr = (R + 15) >> 4;
		u32 dstword = 0, dstmask = 0;

		const auto step = [&] {
			if (srcmask == 0)
			{
				srcword = gfx_read<Access>(--swordaddr << 4);
				srcmask = M << (16 - Bits);
			}
			u32 pixel = srcword & srcmask;
			// The masks may reach past bit 15 when a row starts off a pixel boundary; the hardware
			// compares only their low 16 bits.
			pixel = u16(srcmask) < u16(dstmask) ? pixel << bitshift : pixel >> bitshift_alt;
			if constexpr (Opx)
				pixel = (this->*pixop)(dstword, dstmask, pixel);
			if (!Trans || pixel != 0)
				dstword = (dstword & ~dstmask) | pixel;
			srcmask >>= Bits;
			dstmask >>= Bits;
		};

		if (right_partials)
		{
			dwordaddr--;
			dstword = gfx_read<Access>(dwordaddr << 4);
			dstmask = M << ((R - Bits) & 15);
			for (int i = 0; i < right_partials; i++)
				step();
			gfx_write<Access>(dwordaddr << 4, u16(dstword));
		}
		for (int w = 0; w < full_words; w++)
		{
			dwordaddr--;
			dstword = reads_all ? gfx_read<Access>(dwordaddr << 4) : 0;
			dstmask = M << (16 - Bits);
			for (int i = 0; i < N; i++)
				step();
			gfx_write<Access>(dwordaddr << 4, u16(dstword));
		}
		if (left_partials)
		{
			dstword = gfx_read<Access>((dwordaddr - 1) << 4);
			dstmask = M << (16 - Bits);
			for (int i = 0; i < left_partials; i++)
				step();
			gfx_write<Access>((dwordaddr - 1) << 4, u16(dstword));
		}

		S += spitch;
		R += dpitch;
	}
}

const std::array<tms340x0_device::pixblt_op_func, 320> tms340x0_device::s_pixblt_op_table =
	tms34010_gfx::build_table<pixblt_op_func>(TMS34010_GFX_FAMILY(pixblt));

const std::array<tms340x0_device::pixblt_op_func, 320> tms340x0_device::s_pixblt_r_op_table =
	tms34010_gfx::build_table<pixblt_op_func>(TMS34010_GFX_FAMILY(pixblt_r));
