// The TMS34010's I/O registers and its host port.
#include "vudi/cpu/tms34010/tms34010.h"

#include "emu/machine.h"
#include "emu/screen.h"

void tms34010_device::io_register_w(offs_t offset, u16 data, u16 mem_mask)
{
	// Only the low six bits pick a register, so offsets 0x40 apart reach the same one; the
	// pre-write hook sees the masked offset and the raw data before anything changes.
	offset &= 0x3f;
	if (!m_ioreg_pre_write_cb.isnull())
		m_ioreg_pre_write_cb(offset, data, mem_mask);

	// The old value is kept because the host-control and interrupt-pending handlers rebuild the
	// register from it, overwriting the raw data stored just below.
	const u16 oldreg = m_IOregs[offset];
	m_IOregs[offset] = data;

	switch (offset)
	{
	case REG_HEBLNK:
	case REG_HSBLNK:
		if (oldreg != data)
			m_hblank_stable = 0;
		break;

	case REG_DPYCTL:
		set_pixel_function();
		break;

	case REG_CONTROL:
		set_raster_op();
		set_pixel_function();
		break;

	case REG_HSTCTLL:
		if (mem_mask & 0x00ff)
			hstctll_w(oldreg, data);
		break;

	case REG_HSTCTLH:
		if (mem_mask & 0xff00)
			hstctlh_w(data);
		break;

	case REG_INTENB:
		check_interrupt();
		break;

	case REG_INTPEND:
		intpend_w(oldreg, data);
		break;

	case REG_CONVSP:
		// The row step is a power of two taken from the inverted low five bits: data 0x16 gives
		// ~0x16 & 0x1f = 9, so 512; PIXBLT adds (dy - 1) times this to start on the last row.
		m_convsp = 1u << (~data & 0x1f);
		break;

	case REG_CONVDP:
		m_convdp = 1u << (~data & 0x1f);
		break;

	case REG_PSIZE:
		set_pixel_function();
		// Any size other than 2, 4, 8 or 16, including 1, leaves a shift of 0.
		switch (data)
		{
		case 2: m_pixelshift = 1; break;
		case 4: m_pixelshift = 2; break;
		case 8: m_pixelshift = 3; break;
		case 16: m_pixelshift = 4; break;
		default: m_pixelshift = 0; break;
		}
		break;

	case REG_PMASK:
		if (data)
			logerror("Plane masking not supported. %s\n", machine().describe_context());
		break;

	default:
		break;
	}
}

u16 tms34010_device::io_register_r(offs_t offset)
{
	offset &= 0x3f;
	switch (offset)
	{
	case REG_HCOUNT:
		return hcount(m_IOregs[REG_HTOTAL], m_IOregs[REG_HEBLNK]);

	case REG_REFCNT:
		// Bits 4 upwards of the cycle count with the low two cleared: 0x12345 cycles read as
		// 0x1234, and 0x12375 reads as 0x1234 too.
		return u16((total_cycles() >> 4) & 0xfffc);

	case REG_INTPEND:
	{
		u16 result = m_IOregs[offset];
		// The display interrupt shows a moment before the scanline timer latches it.
		if (int(m_IOregs[REG_VCOUNT]) + 1 == int(m_IOregs[REG_DPYINT]) && m_scantimer->remaining() < attotime(0, 600'000'240'000))
			result |= TMS34010_DI;
		// The DI bit is only added to the returned value; the stored register keeps its state.
		return result;
	}

	default:
		return m_IOregs[offset];
	}
}

void tms340x0_device::hstctll_w(u16 oldreg, u16 data)
{
	u16 newreg;
	if (!m_external_host_access)
	{
		// The processor writes its message to the host and may raise, never drop, the host interrupt;
		// it may acknowledge, never raise, its own host interrupt request.
		newreg = (oldreg & 0xff8f) | (data & 0x0070);
		newreg |= data & 0x0080;
		newreg &= (data & 0x0008) | ~0x0008;
	}
	else
	{
		// The host writes its message, may raise the request to the processor and may only
		// acknowledge the interrupt to the host.
		newreg = (oldreg & 0xfff8) | (data & 0x0007);
		newreg &= (data & 0x0080) | ~0x0080;
		newreg |= data & 0x0008;
	}
	m_IOregs[REG_HSTCTLL] = newreg;

	// Only a change of bit 7 drives the host interrupt output, so rewriting the same state sends
	// nothing.
	if (!(oldreg & 0x0080) && (newreg & 0x0080))
		m_output_int_cb(1);
	else if ((oldreg & 0x0080) && !(newreg & 0x0080))
		m_output_int_cb(0);

	// A rise of bit 3 reaches the processor through the scheduler rather than at once, while a
	// fall clears the pending host-interrupt bit immediately.
	if (!(oldreg & 0x0008) && (newreg & 0x0008))
		machine().scheduler().synchronize([this](s32 param) { internal_interrupt_callback(param); }, TMS34010_HI);
	else if ((oldreg & 0x0008) && !(newreg & 0x0008))
		m_IOregs[REG_INTPEND] &= ~TMS34010_HI;
}

void tms340x0_device::hstctlh_w(u16 data)
{
	// Zeroing the cycle count ends the current execution slice, so a halt the processor sets on
	// itself is not put off to the slice's end.
	if ((data & 0x8000) && !m_external_host_access)
		m_icount = 0;
	set_input_line(INPUT_LINE_HALT, (data & 0x8000) ? ASSERT_LINE : CLEAR_LINE);
	if (data & 0x0100)
		machine().scheduler().synchronize([this](s32 param) { internal_interrupt_callback(param); }, 0);
}

void tms340x0_device::intpend_w(u16 oldreg, u16 data)
{
	// Only the display and window-violation bits can be acknowledged, and nothing can be set.
	u16 value = oldreg;
	if (!(data & TMS34010_WV))
		value &= ~TMS34010_WV;
	if (!(data & TMS34010_DI))
		value &= ~TMS34010_DI;
	m_IOregs[REG_INTPEND] = value;
}

u16 tms340x0_device::hcount(u16 htotal, u16 heblnk) const
{
	// In 64 bits: the beam position times the total can leave the 32-bit range.
	const s64 total = s64(htotal) + 1;
	const s64 w = m_screen->width();
	const s64 h = m_screen->hpos();
	// Scales the beam position to the counter's range and offsets it by the blank end: htotal 399,
	// width 320, hpos 160 and heblnk 250 give 250 + 160 * 400 / 320 = 450, which wraps to 50.
	const s64 d = s64(heblnk) + (w > 0 ? (h * total) / w : 0);
	return u16(d > total ? d - total : d);
}

void tms340x0_device::host_w(offs_t offset, u16 data, u16 mem_mask)
{
	switch (offset)
	{
	case 0:
		m_IOregs[REG_HSTADRL] = data;
		break;
	case 1:
		m_IOregs[REG_HSTADRH] = data;
		break;
	case 2:
	{
		u32 addr = (u32(m_IOregs[REG_HSTADRH]) << 16) | m_IOregs[REG_HSTADRL];
		// The address counts bits, so its low four are dropped to reach the word; bit 11 of
		// HSTCTLH post-increments by one word, 0x0001fff0 becoming 0x00020000 across both halves.
		TMS34010_WRMEM_WORD(addr & ~15u, data);
		if (m_IOregs[REG_HSTCTLH] & 0x0800)
		{
			addr += 16;
			m_IOregs[REG_HSTADRH] = u16(addr >> 16);
			m_IOregs[REG_HSTADRL] = u16(addr);
		}
		break;
	}
	case 3:
		// The flag makes hstctll_w apply the host's rules for the duration; the high byte is
		// written first.
		m_external_host_access = 1;
		if (mem_mask & 0xff00)
			io_register_w(REG_HSTCTLH, data & 0xff00, 0xff00);
		if (mem_mask & 0x00ff)
			io_register_w(REG_HSTCTLL, data & 0x00ff, 0x00ff);
		m_external_host_access = 0;
		break;
	default:
		logerror("tms34010_host_control_w called on invalid register %d\n", int(offset));
		break;
	}
}

u16 tms340x0_device::host_r(offs_t offset)
{
	switch (offset)
	{
	case 0:
		return m_IOregs[REG_HSTADRL];
	case 1:
		return m_IOregs[REG_HSTADRH];
	case 2:
	{
		u32 addr = (u32(m_IOregs[REG_HSTADRH]) << 16) | m_IOregs[REG_HSTADRL];
		const u16 result = u16(TMS34010_RDMEM_WORD(addr & ~15u));
		// Reads post-increment under bit 12 instead.
		if (m_IOregs[REG_HSTCTLH] & 0x1000)
		{
			addr += 16;
			m_IOregs[REG_HSTADRH] = u16(addr >> 16);
			m_IOregs[REG_HSTADRL] = u16(addr);
		}
		return result;
	}
	case 3:
		return (m_IOregs[REG_HSTCTLH] & 0xff00) | (m_IOregs[REG_HSTCTLL] & 0x00ff);
	default:
		logerror("tms34010_host_control_r called on invalid register %d\n", int(offset));
		return 0;
	}
}
