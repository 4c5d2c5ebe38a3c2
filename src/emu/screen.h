// Raster timing of the board's monitor, its frame buffer and the beam queries.
#pragma once

#include "attotime.h"

#include <algorithm>
#include <functional>
#include <vector>

class running_machine;
class emu_timer;

// Bounds are inclusive on all sides; width and height count both ends.
struct rectangle
{
	int min_x = 0, max_x = 0, min_y = 0, max_y = 0;

	constexpr int width() const noexcept { return max_x - min_x + 1; }
	constexpr int height() const noexcept { return max_y - min_y + 1; }
	constexpr bool empty() const noexcept { return min_x > max_x || min_y > max_y; }
	// The result is empty when the two do not overlap.
	constexpr rectangle intersect(const rectangle &o) const noexcept
	{
		return {std::max(min_x, o.min_x), std::min(max_x, o.max_x), std::max(min_y, o.min_y), std::min(max_y, o.max_y)};
	}
	friend constexpr bool operator==(const rectangle &, const rectangle &) = default;
};

template <typename T>
class bitmap_t
{
public:
	using pixel_t = T;

	// Sizes below 1 become 1; every pixel resets to zero and old content is lost.
	void allocate(int w, int h)
	{
		m_w = std::max(w, 1);
		m_h = std::max(h, 1);
		m_data.assign(size_t(m_w) * size_t(m_h), T(0));
	}

	int width() const noexcept { return m_w; }
	int height() const noexcept { return m_h; }
	rectangle cliprect() const noexcept { return {0, m_w - 1, 0, m_h - 1}; }
	// Row-major storage: row y starts y times the width into the data.
	T &pix(int y, int x = 0) noexcept { return m_data[size_t(y) * size_t(m_w) + size_t(x)]; }
	const T &pix(int y, int x = 0) const noexcept { return m_data[size_t(y) * size_t(m_w) + size_t(x)]; }
	T *data() noexcept { return m_data.data(); }

	int m_w = 0;
	int m_h = 0;
	std::vector<T> m_data;
};

using bitmap_ind16 = bitmap_t<u16>;
using bitmap_rgb32 = bitmap_t<u32>;

struct palette_stub
{
	// Always pen 0.
	static constexpr u32 black_pen() noexcept { return 0; }
};

// Owned by running_machine, which also creates its vblank timer; beam queries read machine time,
// so inside a slice they follow the executing CPU's local time.
class screen_device
{
	friend class running_machine;

public:
	explicit screen_device(running_machine &machine) noexcept : m_machine(machine) {}
	screen_device(const screen_device &) = delete;
	screen_device &operator=(const screen_device &) = delete;

	void set_raw(u32 pixclock, int htotal, int hbend, int hbstart, int vtotal, int vbend, int vbstart);
	void configure(int width, int height, const rectangle &visarea, attotime frame_period);

	int width() const noexcept { return m_width; }
	int height() const noexcept { return m_height; }
	const rectangle &visible_area() const noexcept { return m_visarea; }
	attotime frame_period() const noexcept { return m_frame_period; }
	u64 frame_number() const noexcept { return m_frame_number; }
	attoseconds_t scan_period() const noexcept { return m_scantime; }
	attoseconds_t pixel_period() const noexcept { return m_pixeltime; }
	int last_partial() const noexcept { return m_last_partial; }
	bitmap_ind16 &bitmap() noexcept { return m_bitmap; }
	palette_stub &palette() noexcept { return m_pal; }

	int vpos() const noexcept;
	int hpos() const noexcept;
	attotime time_until_pos(int vpos, int hpos = 0) const noexcept;

	void update_partial(int scanline);
	void begin_frame();

	// Called once per drawn row, with a clip rectangle one row tall inside the drawable area.
	std::function<void(screen_device &, bitmap_ind16 &, const rectangle &)> m_update_ind16;
	bitmap_ind16 m_bitmap;
	// Next row update_partial will draw; -1 before any call, 0 after each begin_frame.
	int m_last_partial = -1;
	// Called at each vblank after the visible rows are finished and before the frame clock
	// restarts.
	std::function<void()> on_vblank;

private:
	void vblank_timer_fired(s32);
	attoseconds_t frame_elapsed() const noexcept;

	running_machine &m_machine;
	int m_width = 0;
	int m_height = 0;

public:
	// Direct writes leave m_drawable and the vblank timer unchanged until the next configure.
	rectangle m_visarea;
	// 60 Hz until configure sets it.
	attotime m_frame_period = attotime::from_hz(60);

private:
	// Attoseconds per line and per pixel; zero until configure, and the beam queries then return
	// 0.
	attoseconds_t m_scantime = 0;
	attoseconds_t m_pixeltime = 0;
	// Machine time of the last begin_frame.
	attotime m_frame_start;
	u64 m_frame_number = 0;
	palette_stub m_pal;
	// Set by running_machine's constructor; configure and each firing rearm it.
	emu_timer *m_vbl_timer = nullptr;
	rectangle m_drawable; // the visible area within the bitmap
};
