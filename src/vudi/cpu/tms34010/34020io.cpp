// The TMS34020's construction, start, disassembler and I/O registers.
#include "vudi/cpu/tms34010/tms34020.h"

#include "emu/machine.h"
#include "vudi/cpu/tms34010/34010dsm.h"

namespace {

// CONVSP, CONVDP and CONVMP hold one or two pitch exponents as 31 - log2 in bits 0-4 and 8-12;
// the pitch multiplier is the sum of the powers. A register with bits 0-4 clear is taken as the
// multiplier itself.
u32 pitch_multiplier(u16 data)
{
	if (!(data & 0x1f))
		return data;
	const u32 first = 1u << (31 - (data & 31));
	if (!(data & 0x1f00))
		return first;
	return first + (1u << (31 - ((data >> 8) & 31)));
}

} // namespace

tms34020_device::tms34020_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
	: tms340x0_device(mconfig, "tms34020", tag, owner, clock, true)
{
}

void tms34020_device::device_start()
{
	tms340x0_device::device_start();
	m_cache.bus = space(AS_PROGRAM).m_bus;
	m_program.bus = space(AS_PROGRAM).m_bus;
}

// The caller owns the result; nothing in the emulation asks for one.
util::disasm_interface *tms34020_device::create_disassembler()
{
	return new tms34010_disassembler(true);
}

void tms34020_device::io_register_w(offs_t offset, u16 data, u16 mem_mask)
{
	offset &= 0x3f;
	if (!m_ioreg_pre_write_cb.isnull())
		m_ioreg_pre_write_cb(offset, data, mem_mask);

	const u16 oldreg = m_IOregs[offset];
	m_IOregs[offset] = data;

	switch (offset)
	{
	case REG020_HEBLNK:
	case REG020_HSBLNK:
		if (oldreg != data)
			m_hblank_stable = 0;
		break;

	case REG020_DPYCTL:
		set_pixel_function();
		break;

	case REG020_CONTROL:
	case REG020_CONTROL2:
		m_IOregs[REG020_CONTROL] = data;
		m_IOregs[REG020_CONTROL2] = data;
		set_raster_op();
		set_pixel_function();
		break;

	// Unlike the TMS34010's, these act on every write, whichever bytes the mask selects.
	case REG020_HSTCTLL:
		hstctll_w(oldreg, data);
		break;

	case REG020_HSTCTLH:
		hstctlh_w(data);
		break;

	case REG020_INTENB:
		check_interrupt();
		break;

	case REG020_INTPEND:
		intpend_w(oldreg, data);
		break;

	case REG020_CONVSP:
		m_convsp = pitch_multiplier(data);
		break;

	case REG020_CONVDP:
		m_convdp = pitch_multiplier(data);
		break;

	case REG020_CONVMP:
		m_convmp = pitch_multiplier(data);
		break;

	case REG020_PSIZE:
		set_pixel_function();
		switch (data)
		{
		case 2: m_pixelshift = 1; break;
		case 4: m_pixelshift = 2; break;
		case 8: m_pixelshift = 3; break;
		case 16: m_pixelshift = 4; break;
		case 32: m_pixelshift = 5; break;
		default: m_pixelshift = 0; break;
		}
		break;

	case REG020_PMASKL:
	case REG020_PMASKH:
		if (data)
			logerror("Plane masking not supported. %s\n", machine().describe_context());
		break;

	default:
		break;
	}
}

u16 tms34020_device::io_register_r(offs_t offset)
{
	offset &= 0x3f;
	switch (offset)
	{
	case REG020_HCOUNT:
		return hcount(m_IOregs[REG020_HTOTAL], m_IOregs[REG020_HEBLNK]);

	case REG020_REFADR:
	{
		// The refresh address counts cycles by the divisor in CONFIG; a divisor field of 0, 6 or 7
		// leaves the register as it was written.
		const unsigned divisor = (m_IOregs[REG020_CONFIG] >> 8) & 7;
		if (divisor >= 1 && divisor <= 5)
			return u16(total_cycles() / divisor);
		return m_IOregs[offset];
	}

	default:
		return m_IOregs[offset];
	}
}
