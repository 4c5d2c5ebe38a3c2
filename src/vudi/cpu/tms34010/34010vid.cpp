// Video timing: the scanline timer, screen reconfiguration and the per-scanline screen update.
#include "vudi/cpu/tms34010/tms34010.h"

#include "emu/machine.h"
#include "emu/screen.h"

namespace {

// A raster beyond this is a misprogrammed register, not a monitor.
constexpr int MAX_RASTER = 4096;

} // namespace

// param is the line the previous call scheduled. With DPYCTL bit 13 set, the line comes from param
// and the frame length from VTOTAL. Otherwise the screen's beam position is used, and the total is
// capped at the screen's last line.
void tms340x0_device::scanline_callback(s32 param)
{
	const u16 dpyctl = m_IOregs[REG_DPYCTL];
	const bool self_timed = dpyctl & 0x2000;
	const bool renderer = !m_scanline_ind16_cb.isnull() || !m_scanline_rgb32_cb.isnull();

	int line, total;
	if (self_timed)
	{
		line = param;
		total = m_IOregs[REG_VTOTAL];
	}
	else
	{
		line = m_screen->vpos();
		total = std::min<int>(m_IOregs[REG_VTOTAL], m_screen->height() - 1);
	}

	m_IOregs[REG_VCOUNT] = u16(line);

	// With DPYCTL bit 15 set, reaching the DPYINT line raises the display interrupt.
	// abort_timeslice ends the CPU's current slice so the pending interrupt is seen promptly.
	if ((dpyctl & 0x8000) && line == m_IOregs[REG_DPYINT])
	{
		m_IOregs[REG_INTPEND] |= TMS34010_DI;
		abort_timeslice();
	}

	// The display address reloads from DPYSTRT once per frame, at the line where vertical blanking
	// starts.
	if (line == m_IOregs[REG_VSBLNK])
		m_IOregs[REG_DPYADR] = m_IOregs[REG_DPYSTRT];

	// Only the self-timed path reconfigures, once per frame at its last line.
	if (self_timed && line == m_IOregs[REG_VTOTAL])
	{
		// A program may enable video before it sets the totals: there is no frame to check until then.
		if (renderer && m_IOregs[REG_VTOTAL] > 0 && m_IOregs[REG_HTOTAL] != 0)
		{
			reconfigure_screen();
			// The interlace check runs only for a frame that passed the checks above.
			if (!(dpyctl & 0x4000))
				fatalerror("Interlaced video configured on the TMS34010 (unsupported)\n");
		}
	}

	const rectangle &visarea = m_screen->visible_area();
	// Rows are drawn only inside the visible area and only when a scanline renderer is bound.
	if (line >= visarea.min_y && line <= visarea.max_y && renderer)
		m_screen->update_partial(line);

	// The display address steps on each line from VEBLNK up to, but not including, VSBLNK.
	if (line >= m_IOregs[REG_VEBLNK] && line < m_IOregs[REG_VSBLNK])
		step_display_address();

	const int next = (line + 1 > total) ? 0 : line + 1;
	attotime delay = m_screen->time_until_pos(next, 0);
	// The beam-timed path fires one attosecond later, just past the line's start, not exactly on
	// it.
	if (!self_timed)
		delay += attotime(0, 1);
	m_scantimer->adjust(delay, next, attotime::never);
}

// Converts clock counts to pixels: HTOTAL 79 at 8 pixels per clock gives a width of 640, with
// visible columns from HEBLNK * 8 to HSBLNK * 8 - 1.
void tms340x0_device::reconfigure_screen(const raster_regs &r)
{
	const int width = (int(r.htotal) + 1) * m_pixperclock;
	const int height = int(r.vtotal) + 1;
	rectangle visarea;
	visarea.min_x = int(r.heblnk) * m_pixperclock;
	visarea.max_x = int(r.hsblnk) * m_pixperclock - 1;
	visarea.min_y = r.veblnk;
	visarea.max_y = int(r.vsblnk) - 1;

	// The visible area must lie inside the raster, and the raster must stay a sane size.
	if (!(visarea.max_y < height && visarea.min_y < visarea.max_y && visarea.max_x < width && visarea.min_x < visarea.max_x))
		return;
	// A failed check returns before any change, leaving the screen as configured.
	if (width > MAX_RASTER || height > MAX_RASTER)
		return;

	// A frame lasts (HTOTAL + 1) * height clocks: 80 * 262 = 20960 clocks at 1000000 Hz give 20960
	// * 10^12 attoseconds, about 21 ms. A pixel clock of 0 leaves the period as never.
	attotime period = attotime::never;
	if (m_pixclock != 0)
	{
		const u64 ticks = (u64(r.htotal) + 1) * u64(height);
		period = attotime(s32(ticks / m_pixclock), attoseconds_t(ticks % m_pixclock) * (ATTOSECONDS_PER_SECOND / m_pixclock));
	}

	// A change in size or vertical window reconfigures at once. A change in the horizontal window
	// alone waits until m_hblank_stable, bumped on each call that passes the checks, exceeds 2.
	const rectangle &current = m_screen->visible_area();
	if (width != m_screen->width() || height != m_screen->height() || visarea.min_y != current.min_y || visarea.max_y != current.max_y)
		m_screen->configure(width, height, visarea, period);
	else if (m_hblank_stable > 2 && (visarea.min_x != current.min_x || visarea.max_x != current.max_x))
		m_screen->configure(width, height, visarea, period);

	m_hblank_stable++;
}

// The low two bits count down line by line. At 0, the upper bits drop by DPYCTL bits 2-9 and the
// count reloads from DPYSTRT. With DPYSTRT low bits 2, DPYADR goes 1002h, 1001h, 1000h, then
// steps: a move every third line.
void tms340x0_device::step_display_address()
{
	const u16 a = m_IOregs[REG_DPYADR];
	if (a & 3)
		m_IOregs[REG_DPYADR] = u16((a & 0xfffc) | ((a - 1) & 3));
	else
		m_IOregs[REG_DPYADR] = u16(((a & 0xfffc) - (m_IOregs[REG_DPYCTL] & 0x03fc)) | (m_IOregs[REG_DPYSTRT] & 3));
}

void tms340x0_device::get_display_params(display_params *params)
{
	params->vcount = m_IOregs[REG_VCOUNT];
	params->veblnk = m_IOregs[REG_VEBLNK];
	params->vsblnk = m_IOregs[REG_VSBLNK];
	// Horizontal limits are scaled from clocks to pixels.
	params->heblnk = u16(m_IOregs[REG_HEBLNK] * m_pixperclock);
	params->hsblnk = u16(m_IOregs[REG_HSBLNK] * m_pixperclock);

	u16 a = m_IOregs[REG_DPYADR];
	// With DPYCTL bit 10 clear, bits 2-15 of the address are inverted before it is split into row
	// and column.
	if (!(m_IOregs[REG_DPYCTL] & 0x0400))
		a ^= 0xfffc;
	params->rowaddr = u16(a >> 4);
	params->coladdr = u16(((a << 4) & 0x07c0) | (m_IOregs[REG_DPYTAP] & 0x3fff));
	// Uses the unmodified registers: how far the low-bit count has run since its reload, 0-3.
	params->yoffset = u8((m_IOregs[REG_DPYSTRT] - m_IOregs[REG_DPYADR]) & 3);
	params->enabled = (m_IOregs[REG_DPYCTL] & 0x8000) ? 1 : 0;
}

namespace {

// Blanks the parts of the clipped row outside the horizontal display window.
template <typename T>
void blank_outside_window(bitmap_t<T> &bitmap, const rectangle &cliprect, int heblnk, int hsblnk, T pen)
{
	// Both runs are clamped to the clip rectangle, and only row min_y is touched.
	T *row = &bitmap.pix(cliprect.min_y);
	for (int x = cliprect.min_x; x < heblnk && x <= cliprect.max_x; x++)
		row[x] = pen;
	for (int x = std::max(hsblnk, cliprect.min_x); x <= cliprect.max_x; x++)
		row[x] = pen;
}

// One scanline: the board's renderer when the display is on and one is bound (otherwise the row
// stays blank), then blanking outside the horizontal window.
template <typename T, typename Renderer>
void update_row(screen_device &screen, bitmap_t<T> &bitmap, const rectangle &cliprect, tms340x0_display_params params,
				const Renderer &renderer, T pen)
{
	// params is a copy, so the change below stays local. With heblnk = hsblnk = max_x + 1, the
	// first loop blanks the whole clipped row and the second does nothing.
	if (params.enabled && !renderer.isnull())
		renderer(screen, bitmap, cliprect.min_y, &params);
	else
		params.heblnk = params.hsblnk = u16(cliprect.max_x + 1);
	blank_outside_window<T>(bitmap, cliprect, params.heblnk, params.hsblnk, pen);
}

} // namespace

// Draws the single row at cliprect.min_y, blanking with pen 0.
u32 tms340x0_device::tms340x0_ind16(screen_device &screen, bitmap_ind16 &bitmap, const rectangle &cliprect)
{
	display_params params;
	get_display_params(&params);
	update_row(screen, bitmap, cliprect, params, m_scanline_ind16_cb, u16(0));
	return 0;
}

u32 tms340x0_device::tms340x0_rgb32(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect)
{
	display_params params;
	get_display_params(&params);
	// The RGB form blanks with 0xff000000, black with full alpha.
	update_row(screen, bitmap, cliprect, params, m_scanline_rgb32_cb, u32(0xff000000));
	return 0;
}
