// The TMS34020's video timing: the scanline timer always counts lines itself, and the display address
// is the 32-bit DPYNX, stepped by DINC.
#include "vudi/cpu/tms34010/tms34020.h"

#include "emu/machine.h"
#include "emu/screen.h"

// Runs from the scan timer once per line, with the line number as param: it updates VCOUNT, raises
// the display interrupt, reloads or steps DPYNX, renders the line, then re-arms the timer for the
// next line.
void tms34020_device::scanline_callback(s32 param)
{
	const u16 dpyctl = m_IOregs[REG020_DPYCTL];
	const bool renderer = !m_scanline_ind16_cb.isnull() || !m_scanline_rgb32_cb.isnull();
	const int line = param;
	const int total = m_IOregs[REG020_VTOTAL];

	m_IOregs[REG020_VCOUNT] = u16(line);

	// The display interrupt is raised only while DPYCTL bit 15 is set; ending the slice lets the
	// next execute_run call check_interrupt soon after.
	if ((dpyctl & 0x8000) && line == m_IOregs[REG020_DPYINT])
	{
		m_IOregs[REG020_INTPEND] |= TMS34010_DI;
		abort_timeslice();
	}

	// At VSBLNK, DPYNX reloads from DPYSTH:DPYSTL with its low five bits cleared, so the line
	// count inside a row restarts at zero.
	if (line == m_IOregs[REG020_VSBLNK])
		set_reg32(REG020_DPYNXL, (u32(m_IOregs[REG020_DPYSTH]) << 16) | (m_IOregs[REG020_DPYSTL] & 0xffe0));

	// The screen is reconfigured once per frame, on the last line, and only when a renderer is
	// bound and the timing registers are nonzero.
	if (line == total && renderer && total > 0 && m_IOregs[REG020_HTOTAL] != 0)
	{
		reconfigure_screen({m_IOregs[REG020_HTOTAL], m_IOregs[REG020_VTOTAL], m_IOregs[REG020_HEBLNK], m_IOregs[REG020_HSBLNK],
			m_IOregs[REG020_VEBLNK], m_IOregs[REG020_VSBLNK]});
		if (!(dpyctl & 0x4000))
			fatalerror("Interlaced video configured on the TMS34010 (unsupported)\n");
	}

	const rectangle &visarea = m_screen->visible_area();
	if (line >= visarea.min_y && line <= visarea.max_y && renderer)
		m_screen->update_partial(line);

	if (line >= m_IOregs[REG020_VEBLNK] && line < m_IOregs[REG020_VSBLNK])
	{
		// The low five bits count the lines of one row; only their carry moves the row address.
		const u32 dinc = reg32(REG020_DINCL);
		u32 dpynx = reg32(REG020_DPYNXL);
		// Example: low bits 0x1e and a DINC low field of 2 give 0x20 & 0x1f = 0, so the row part
		// of DINC is added; a DINC low field of 0 moves the row on every line.
		const u32 low = (dpynx + dinc) & 0x1f;
		dpynx = (dpynx & ~0x1fu) | low;
		if (low == 0)
			dpynx += dinc & ~0x1fu;
		set_reg32(REG020_DPYNXL, dpynx);
	}

	// The line after VTOTAL is 0, so a frame spans VTOTAL + 1 lines.
	const int next = (line + 1 > total) ? 0 : line + 1;
	m_scantimer->adjust(m_screen->time_until_pos(next, 0), next, attotime::never);
}

void tms34020_device::get_display_params(display_params *params)
{
	params->vcount = m_IOregs[REG020_VCOUNT];
	params->veblnk = m_IOregs[REG020_VEBLNK];
	params->vsblnk = m_IOregs[REG020_VSBLNK];
	params->heblnk = u16(m_IOregs[REG020_HEBLNK] * m_pixperclock);
	params->hsblnk = u16(m_IOregs[REG020_HSBLNK] * m_pixperclock);
	params->rowaddr = m_IOregs[REG020_DPYNXH];
	params->coladdr = m_IOregs[REG020_DPYNXL] & 0xffe0;
	const unsigned lines_per_row = m_IOregs[REG020_DINCL] & 0x1f;
	// A DINC low field of 0 gives offset 0 rather than dividing by zero; low bits 6 with 3 lines
	// per row give 2.
	params->yoffset = u8(lines_per_row ? (m_IOregs[REG020_DPYNXL] & 0x1f) / lines_per_row : 0);
	params->enabled = (m_IOregs[REG020_DPYCTL] & 0x8000) ? 1 : 0;
}
