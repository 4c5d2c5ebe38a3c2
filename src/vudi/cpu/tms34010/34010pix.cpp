// Pixel access: reads and writes of one pixel of 1 to 32 bits, raster operations, transparency,
// shift-register transfers, and the choice of routines when the controlling registers change.
#include "vudi/cpu/tms34010/tms34010.h"

// Shift is log2 of the pixel size, from 0 (1 bit) to 5 (32 bits). Pixels up to 8 bits are cut from
// their 16-bit word: for 4-bit pixels at bit address 1236h, b = 6 & ~3 = 4, giving bits 4-7 of the
// word at 1230h. Wider pixels align the address down to their own size.
template <int Shift>
u32 tms340x0_device::read_pixel(offs_t offset)
{
	if constexpr (Shift <= 3)
	{
		constexpr unsigned size = 1u << Shift;
		constexpr u32 mask = (1u << size) - 1;
		const unsigned b = offset & 15 & ~(size - 1);
		return (TMS34010_RDMEM_WORD(offset & ~offs_t(15)) >> b) & mask;
	}
	else if constexpr (Shift == 4)
		return TMS34010_RDMEM_WORD(offset & ~offs_t(15));
	else
		return TMS34010_RDMEM_DWORD(offset & ~offs_t(31));
}

// For small pixels this is a read-modify-write of the 16-bit word holding the pixel, and only that
// pixel's bits change.
template <int Shift, bool Raster, bool Trans>
void tms340x0_device::write_pixel(offs_t offset, u32 data)
{
	if constexpr (Shift <= 3)
	{
		constexpr unsigned size = 1u << Shift;
		constexpr u32 mask = (1u << size) - 1;
		const offs_t a = offset & ~offs_t(15);
		const unsigned b = offset & 15 & ~(size - 1);
		// Without a raster op, a zero source is known to be transparent before the destination is
		// read, so the read is skipped.
		u32 pix = data & mask;
		if constexpr (Trans && !Raster)
			if (pix == 0)
				return;
		const u32 old = TMS34010_RDMEM_WORD(a);
		if constexpr (Raster)
		{
			// The result is masked because ops such as ~d or the all-ones op set bits outside the
			// pixel, which would otherwise spill into its neighbours.
			pix = (this->*m_raster_op)(pix, (old >> b) & mask) & mask;
			// With a raster op, transparency tests the combined result, not the source.
			if constexpr (Trans)
				if (pix == 0)
					return;
		}
		TMS34010_WRMEM_WORD(a, (old & ~(mask << b)) | (pix << b));
	}
	else
	{
		// 16- and 32-bit pixels test transparency on the whole 32-bit value, and the raster
		// forms pass the source unmasked.
		const offs_t a = offset & ~offs_t(Shift == 4 ? 15 : 31);
		u32 pix = data;
		if constexpr (Raster)
		{
			const u32 old = Shift == 4 ? TMS34010_RDMEM_WORD(a) : TMS34010_RDMEM_DWORD(a);
			pix = (this->*m_raster_op)(data, old);
		}
		if constexpr (Trans)
			if (pix == 0)
				return;
		if constexpr (Shift == 4)
			TMS34010_WRMEM_WORD(a, pix);
		else
			TMS34010_WRMEM_DWORD(a, pix);
	}
}

// The callback fills m_shiftreg from the given address, and its first element is returned as the
// pixel. An unbound callback stops the emulation.
u32 tms340x0_device::read_pixel_shiftreg(offs_t offset)
{
	if (m_to_shiftreg_cb.isnull())
		fatalerror("To ShiftReg function not set. PC = %08X\n", m_pc);
	m_to_shiftreg_cb(offset, m_shiftreg);
	return m_shiftreg[0];
}

// The pixel data is ignored: the callback moves m_shiftreg to the address.
void tms340x0_device::write_pixel_shiftreg(offs_t offset, u32)
{
	if (m_from_shiftreg_cb.isnull())
		fatalerror("From ShiftReg function not set. PC = %08X\n", m_pc);
	m_from_shiftreg_cb(offset, m_shiftreg);
}

// s is the source pixel and d the destination already in memory. Op numbers are the PPOP indices
// of s_raster_ops.
template <int Op>
u32 tms340x0_device::raster_op(u32 s, u32 d)
{
	if constexpr (Op == 1) return s & d;
	else if constexpr (Op == 2) return s & ~d;
	else if constexpr (Op == 3) return 0;
	else if constexpr (Op == 4) return s | ~d;
	else if constexpr (Op == 5) return ~(s ^ d);
	else if constexpr (Op == 6) return ~d;
	else if constexpr (Op == 7) return ~(s | d);
	else if constexpr (Op == 8) return s | d;
	else if constexpr (Op == 9) return d;
	else if constexpr (Op == 10) return s ^ d;
	else if constexpr (Op == 11) return ~s & d;
	else if constexpr (Op == 12) return 0xffff;
	else if constexpr (Op == 13) return ~s | d;
	else if constexpr (Op == 14) return ~(s & d);
	else if constexpr (Op == 15) return ~s;
	else if constexpr (Op == 16) return s + d;
	else if constexpr (Op == 17)
	{
		// Saturates at the largest pixel of the size PSIZE holds when the pixel is drawn. The sum
		// is taken in 64 bits: a 32-bit pixel, or an unmasked 16-bit source, must saturate, not wrap.
		const u32 limit = 0xffffffffu >> ((32u - (m_IOregs[REG_PSIZE] & 0xff)) & 31);
		// With PSIZE 8 the limit is 0xffffffff >> 24 = FFh, so s = F0h and d = 20h sum to 110h and
		// saturate to FFh. PSIZE 32 shifts by 0 and keeps the full range.
		const u64 sum = u64(s) + d;
		return sum > limit ? limit : u32(sum);
	}
	else if constexpr (Op == 18) return d - s;
	else if constexpr (Op == 19) return s >= d ? 0 : d - s;
	else if constexpr (Op == 20) return s > d ? s : d;
	else return s < d ? s : d;
}

// Indexed by the size index that set_pixel_function derives from PSIZE, 1-bit to 32-bit pixels.
const tms340x0_device::pixel_read_func tms340x0_device::s_pixel_read_ops[6] = {
	&tms340x0_device::read_pixel<0>, &tms340x0_device::read_pixel<1>, &tms340x0_device::read_pixel<2>,
	&tms340x0_device::read_pixel<3>, &tms340x0_device::read_pixel<4>, &tms340x0_device::read_pixel<5>,
};

#define WP(r, t) \
	{ &tms340x0_device::write_pixel<0, r, t>, &tms340x0_device::write_pixel<1, r, t>, &tms340x0_device::write_pixel<2, r, t>, \
	  &tms340x0_device::write_pixel<3, r, t>, &tms340x0_device::write_pixel<4, r, t>, &tms340x0_device::write_pixel<5, r, t> }

// Rows: plain, raster, transparent, raster and transparent; columns: the size index.
const tms340x0_device::pixel_write_func tms340x0_device::s_pixel_write_ops[4][6] = {
	WP(false, false), WP(true, false), WP(false, true), WP(true, true),
};

#undef WP

#define RO(n) &tms340x0_device::raster_op<n>

// Index: the PPOP field of CONTROL; empty entries replace the pixel.
const tms340x0_device::raster_op_func tms340x0_device::s_raster_ops[32] = {
	nullptr, RO(1), RO(2), RO(3), RO(4), RO(5), RO(6), RO(7), RO(8), RO(9), RO(10), RO(11), RO(12), RO(13), RO(14), RO(15),
	RO(16), RO(17), RO(18), RO(19), RO(20), RO(21), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

#undef RO

// PPOP is CONTROL bits 10-14: CONTROL 2800h gives index 10, the s ^ d op. set_pixel_function reads
// m_raster_op to pick its row, so this must run first when CONTROL changes.
void tms340x0_device::set_raster_op()
{
	m_raster_op = s_raster_ops[(m_IOregs[REG_CONTROL] >> 10) & 0x1f];
}

void tms340x0_device::set_pixel_function()
{
	// This DPYCTL bit routes pixel access through the shift-register callbacks whatever PSIZE
	// holds.
	if (m_IOregs[REG_DPYCTL] & 0x0800)
	{
		m_pixel_write = &tms340x0_device::write_pixel_shiftreg;
		m_pixel_read = &tms340x0_device::read_pixel_shiftreg;
		return;
	}

	int size;
	// Any PSIZE other than 2, 4, 8, 16 or 32, including 1, selects the 1-bit routines.
	switch (m_IOregs[REG_PSIZE])
	{
	case 2: size = 1; break;
	case 4: size = 2; break;
	case 8: size = 3; break;
	case 16: size = 4; break;
	case 32: size = 5; break;
	default: size = 0; break;
	}
	// CONTROL bit 5 adds 2 for transparency and a non-null raster op adds 1, so transparency with
	// PPOP 10 gives row 3.
	const int row = ((m_IOregs[REG_CONTROL] & 0x0020) ? 2 : 0) + (m_raster_op ? 1 : 0);
	m_pixel_write = s_pixel_write_ops[row][size];
	m_pixel_read = s_pixel_read_ops[size];
}

u16 tms340x0_device::memory_r(offs_t offset)
{
	return u16(TMS34010_RDMEM_WORD(offset));
}

void tms340x0_device::memory_w(offs_t offset, u16 data)
{
	TMS34010_WRMEM_WORD(offset, data);
}

// Unlike read_pixel_shiftreg, a missing callback here only logs, and the first element of
// m_shiftreg is returned either way.
u16 tms340x0_device::shiftreg_r(offs_t offset)
{
	if (!m_to_shiftreg_cb.isnull())
		m_to_shiftreg_cb(offset, m_shiftreg);
	else
		logerror("To ShiftReg function not set. PC = %08X\n", m_pc);
	return m_shiftreg[0];
}

void tms340x0_device::shiftreg_w(offs_t offset, u16)
{
	if (!m_from_shiftreg_cb.isnull())
		m_from_shiftreg_cb(offset, m_shiftreg);
	else
		logerror("From ShiftReg function not set. PC = %08X\n", m_pc);
}

// Returns the held shift-register contents without any transfer.
u16 tms340x0_device::dummy_shiftreg_r(offs_t)
{
	return m_shiftreg[0];
}
