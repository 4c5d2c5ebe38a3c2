/*
 * Derives the beam position from emulated time since the frame start, which begin_frame sets at
 * the first line after the visible area. configure sets the line and pixel periods and arms the
 * vblank timer; each firing draws the rest of the frame, calls on_vblank, restarts the frame clock
 * and rearms for the next frame. update_partial draws each row at most once per frame through the
 * update callback.
 */
#include "screen.h"

#include "machine.h"

namespace {

using s128 = __int128;

s128 exact_attoseconds(const attotime &t) noexcept
{
	return s128(t.m_sec) * ATTOSECONDS_PER_SECOND + t.m_atto;
}

attotime from_exact_attoseconds(s128 a) noexcept
{
	const s128 secs = a / ATTOSECONDS_PER_SECOND;
	// Times past the attotime range become never.
	if (secs >= attotime::MAX_SECONDS)
		return attotime::never;
	return attotime(s32(secs), attoseconds_t(a % ATTOSECONDS_PER_SECOND));
}

s64 positive_mod(s64 value, s64 divisor) noexcept
{
	// Example: -3 mod 10 gives 7, not -3.
	const s64 r = value % divisor;
	return r < 0 ? r + divisor : r;
}

} // namespace

void screen_device::set_raw(u32 pixclock, int htotal, int hbend, int hbstart, int vtotal, int vbend, int vbstart)
{
	// The blank start values are exclusive ends, so the visible area stops one before them.
	const rectangle visarea{hbend, hbstart - 1, vbend, vbstart - 1};
	// Example: 400 by 262 gives 104800 pixel clocks per frame.
	const u64 ticks = u64(s64(htotal) * s64(vtotal));
	configure(htotal, vtotal, visarea, attotime::from_ticks(ticks, pixclock));
}

void screen_device::configure(int width, int height, const rectangle &visarea, attotime frame_period)
{
	m_width = width;
	m_height = height;
	m_visarea = visarea;
	m_frame_period = frame_period;

	const attoseconds_t period = frame_period.as_attoseconds();
	// Integer division drops remainders, so height times the line period can fall short of the
	// frame period.
	m_scantime = height > 0 ? period / height : 0;
	m_pixeltime = width > 0 ? m_scantime / width : 0;

	// The bitmap only grows, never shrinks.
	if (m_bitmap.m_w < width || m_bitmap.m_h < height)
		m_bitmap.allocate(width, height);
	// The update callback is never handed rows or columns outside the bitmap.
	m_drawable = m_visarea.intersect(m_bitmap.cliprect());

	if (m_vbl_timer)
		m_vbl_timer->adjust(time_until_pos(m_visarea.max_y + 1, 0), 0, attotime::never);
}

attoseconds_t screen_device::frame_elapsed() const noexcept
{
	return (m_machine.time() - m_frame_start).as_attoseconds();
}

int screen_device::vpos() const noexcept
{
	if (m_scantime <= 0 || m_height <= 0)
		return 0;
	// Adding half a pixel rounds to the nearest position. Example: visible rows ending at 223,
	// height 262 and 40 lines elapsed give (224 + 40) mod 262 = 2.
	const s64 q = (frame_elapsed() + m_pixeltime / 2) / m_scantime;
	return int(positive_mod(s64(m_visarea.max_y) + 1 + q, m_height));
}

int screen_device::hpos() const noexcept
{
	if (m_scantime <= 0 || m_pixeltime <= 0)
		return 0;
	const s64 x = frame_elapsed() + m_pixeltime / 2;
	const s64 q = x / m_scantime;
	return int((x - q * m_scantime) / m_pixeltime);
}

attotime screen_device::time_until_pos(int vpos, int hpos) const noexcept
{
	if (m_height <= 0 || m_frame_period.is_never())
		return attotime::never;
	const s128 period = exact_attoseconds(m_frame_period);
	if (period <= 0)
		return attotime::never;

	// Exact in 128 bits so long frames neither overflow nor come due early.
	const s64 v = positive_mod(s64(vpos) - (s64(m_visarea.max_y) + 1) + m_height, m_height);
	s128 target = s128(v) * m_scantime + s128(hpos) * m_pixeltime;
	const s128 cur = exact_attoseconds(m_machine.time() - m_frame_start);

	// A target within half a pixel of now counts as passed and moves to the next frame.
	if (cur + m_pixeltime / 2 >= target)
		target += period;
	// Further whole periods carry a target still behind now past it.
	if (target <= cur)
		target += ((cur - target) / period + 1) * period;
	return from_exact_attoseconds(target - cur);
}

void screen_device::update_partial(int scanline)
{
	// Rows already drawn this frame are not drawn again.
	if (scanline < m_last_partial)
		return;
	if (scanline >= m_height)
		scanline = m_height - 1;

	const bool draw = bool(m_update_ind16) && !m_drawable.empty();
	// m_last_partial starts at -1, so the first call begins at row 0.
	for (int y = std::max(m_last_partial, 0); y <= scanline; y++)
	{
		if (draw && y >= m_drawable.min_y && y <= m_drawable.max_y)
		{
			const rectangle clip{m_drawable.min_x, m_drawable.max_x, y, y};
			m_update_ind16(*this, m_bitmap, clip);
		}
	}
	m_last_partial = scanline + 1;
}

void screen_device::begin_frame()
{
	update_partial(m_visarea.max_y);
	if (on_vblank)
		on_vblank();
	// The frame clock restarts at vblank, the line from which vpos and time_until_pos count.
	m_frame_start = m_machine.time();
	m_frame_number++;
	m_last_partial = 0;
}

void screen_device::vblank_timer_fired(s32)
{
	begin_frame();
	m_vbl_timer->adjust(time_until_pos(m_visarea.max_y + 1, 0), 0, attotime::never);
}
