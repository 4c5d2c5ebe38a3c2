/*
 * Drives the video timing of tms34010_test_cpu: frame checks that reconfigure the screen, the
 * per-line scanline callback with its counters and interrupts, display parameters, and the ind16
 * screen update. video_rig writes the raster registers straight into m_IOregs. It can bind a
 * renderer that counts calls, keeps the last display_params and fills its row with 0x7fff. A frame
 * check is the scanline callback run at the VTOTAL line. Horizontal register values are doubled
 * into screen pixels, so HEBLNK 50 and HSBLNK 250 give visible columns 100-499.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

using cpu_t = tms34010_test_cpu;

// The boards' raster in the processor's registers: HTOTAL 252, VTOTAL 288, window 50-250 x 20-274.
struct video_rig : tms34010_rig
{
	int renders = 0;
	cpu_t::display_params last{};

	explicit video_rig(bool renderer = true)
	{
		if (renderer)
			cpu.set_scanline_ind16_callback([this](screen_device &, bitmap_ind16 &bitmap, int y, const cpu_t::display_params *p) {
				renders++;
				last = *p;
				for (int x = 0; x < bitmap.width(); x++)
					bitmap.pix(y, x) = 0x7fff;
			});
		u16 *r = cpu.m_IOregs;
		r[cpu_t::REG_HTOTAL] = 252;
		r[cpu_t::REG_VTOTAL] = 288;
		r[cpu_t::REG_HEBLNK] = 50;
		r[cpu_t::REG_HSBLNK] = 250;
		r[cpu_t::REG_VEBLNK] = 20;
		r[cpu_t::REG_VSBLNK] = 274;
		r[cpu_t::REG_DPYCTL] = 0xe000; // video on, non-interlaced, self-timed
	}

	// Running the callback at VTOTAL is what triggers the screen reconfiguration.
	void frame_check() { cpu.scanline_callback(cpu.m_IOregs[cpu_t::REG_VTOTAL]); }
	const rectangle &visarea() { return machine.screen().visible_area(); }
};

// Width is (HTOTAL+1)*2 = 506 and height is VTOTAL+1 = 289. The visible rows run from VEBLNK to
// VSBLNK-1, here 20-263.
TEST(tms34010_video, frame_check_reconfigures_the_screen)
{
	video_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_VSBLNK] = 264;
	rig.frame_check();
	EXPECT_EQ(rig.machine.screen().width(), 506);
	EXPECT_EQ(rig.machine.screen().height(), 289);
	EXPECT_EQ(rig.visarea(), (rectangle{100, 499, 20, 263}));
	// 253 x 289 ticks of a 4 MHz pixel clock
	EXPECT_EQ(rig.machine.screen().frame_period(), attotime(0, 18'279'250'000'000'000));
}

// Writing HSBLNK through io_register_w resets m_hblank_stable. A change to the horizontal window
// alone shows up only on the fourth frame check after that; 479 is 240*2-1.
TEST(tms34010_video, horizontal_change_alone_waits_for_the_fourth_check)
{
	video_rig rig;
	rig.frame_check(); // matches the boards' raster: nothing to change
	rig.cpu.io_register_w(cpu_t::REG_HSBLNK, 240);
	EXPECT_EQ(rig.cpu.m_hblank_stable, 0);
	for (int check = 1; check <= 3; check++)
	{
		rig.frame_check();
		EXPECT_EQ(rig.visarea().max_x, 499) << check;
	}
	rig.frame_check();
	EXPECT_EQ(rig.visarea().max_x, 479);
}

// A vertical change reconfigures at once, and any pending horizontal window goes along with it.
TEST(tms34010_video, vertical_change_carries_the_horizontal_window_at_once)
{
	video_rig rig;
	rig.cpu.io_register_w(cpu_t::REG_HSBLNK, 240);
	rig.cpu.m_IOregs[cpu_t::REG_VSBLNK] = 270;
	rig.frame_check();
	EXPECT_EQ(rig.visarea(), (rectangle{100, 479, 20, 269}));
}

struct raster_case
{
	const char *name;
	u16 htotal, vtotal, heblnk, hsblnk, veblnk, vsblnk;
	int pixperclock;
	bool applied;
};

// A raster is applied only if it passes validation, and applying it also changes m_hblank_stable.
// VSBLNK may reach VTOTAL+1 but no further. HSBLNK times the pixels per clock may reach the full
// width, so 506 passes with one pixel per clock and 507 fails. Single-row windows, zero-width
// windows and totals of 4096 are rejected.
TEST(tms34010_video, raster_validity)
{
	const raster_case cases[] = {
		{"last row inside", 252, 288, 50, 250, 20, 289, 2, true},
		{"one row beyond the raster", 252, 288, 50, 250, 20, 290, 2, false},
		{"last column inside", 505, 288, 100, 506, 20, 270, 1, true},
		{"one column beyond the raster", 505, 288, 100, 507, 20, 270, 1, false},
		{"empty rows", 252, 288, 50, 250, 20, 21, 2, false},
		{"empty columns", 252, 288, 50, 50, 20, 274, 2, false},
		{"raster wider than 4096", 4096, 288, 50, 250, 20, 274, 2, false},
		{"raster taller than 4096", 252, 4096, 50, 250, 20, 274, 2, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		video_rig rig;
		rig.cpu.set_pixels_per_clock(c.pixperclock);
		u16 *r = rig.cpu.m_IOregs;
		r[cpu_t::REG_HTOTAL] = c.htotal;
		r[cpu_t::REG_VTOTAL] = c.vtotal;
		r[cpu_t::REG_HEBLNK] = c.heblnk;
		r[cpu_t::REG_HSBLNK] = c.hsblnk;
		r[cpu_t::REG_VEBLNK] = c.veblnk;
		r[cpu_t::REG_VSBLNK] = c.vsblnk;
		const u8 stable = rig.cpu.m_hblank_stable;
		rig.frame_check();
		const bool changed = rig.visarea() != rectangle{100, 499, 20, 273};
		EXPECT_EQ(changed, c.applied);
		EXPECT_EQ(rig.cpu.m_hblank_stable != stable, c.applied);
	}
}

// Interlace is refused inside the frame check, which a program reaches only once a renderer is bound
// and both totals are set; enabling video before that is not an error.
TEST(tms34010_video, interlace_is_fatal_at_the_frame_check_even_for_a_bad_raster)
{
	struct interlace_case
	{
		const char *name;
		bool renderer;
		u16 htotal, vtotal, vsblnk;
		bool fatal;
	};
	const interlace_case cases[] = {
		{"valid raster", true, 252, 288, 274, true},
		{"raster failing the test", true, 252, 288, 1000, true},
		{"VTOTAL 0", true, 252, 0, 274, false},
		{"HTOTAL 0", true, 0, 288, 274, false},
		{"no renderer", false, 252, 288, 274, false},
	};
	// Interlace throws only when the frame check actually runs, which needs a renderer and
	// non-zero totals. It throws even when the raster itself would fail validation.
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		video_rig rig(c.renderer);
		u16 *r = rig.cpu.m_IOregs;
		r[cpu_t::REG_DPYCTL] = 0xa000;
		r[cpu_t::REG_HTOTAL] = c.htotal;
		r[cpu_t::REG_VTOTAL] = c.vtotal;
		r[cpu_t::REG_VSBLNK] = c.vsblnk;
		try
		{
			rig.frame_check();
			EXPECT_FALSE(c.fatal) << "no error";
		}
		catch (const std::runtime_error &e)
		{
			EXPECT_TRUE(c.fatal) << e.what();
			EXPECT_STREQ(e.what(), "Interlaced video configured on the TMS34010 (unsupported)\n");
		}
		rig.cpu.scanline_callback(100); // other lines do not check
	}
}

// In self-timed mode each line stores its number in VCOUNT and arms the timer for the next line,
// wrapping to 0 at VTOTAL. Reaching DPYINT sets 0x0400 in INTPEND only while video is on.
TEST(tms34010_video, self_timed_lines_count_and_wrap)
{
	video_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_DPYINT] = 250;
	rig.cpu.scanline_callback(249);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_VCOUNT], 249);
	EXPECT_EQ(rig.cpu.m_scantimer->param(), 250);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0);
	rig.cpu.scanline_callback(250);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0x0400);
	rig.cpu.scanline_callback(288);
	EXPECT_EQ(rig.cpu.m_scantimer->param(), 0);

	rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0;
	rig.cpu.m_IOregs[cpu_t::REG_DPYCTL] = 0x6000; // video off: no display interrupt
	rig.cpu.scanline_callback(250);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], 0);
}

// With DPYCTL 0x8000, VCOUNT follows the screen's beam position, and the VTOTAL line does not
// reconfigure, even though VSBLNK changed.
TEST(tms34010_video, beam_timed_lines_follow_the_screen_and_never_reconfigure)
{
	video_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_DPYCTL] = 0x8000;
	rig.cpu.m_IOregs[cpu_t::REG_VSBLNK] = 200;
	rig.cpu.scanline_callback(288);
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_VCOUNT], rig.machine.screen().vpos());
	EXPECT_EQ(rig.visarea(), (rectangle{100, 499, 20, 273}));
}

// A frame takes about 18.3 ms, so 40 ms covers two frames. Each frame renders 254 visible rows,
// hence more than 400 renders.
TEST(tms34010_video, timer_runs_one_event_per_line)
{
	video_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] = 0x8000;
	rig.machine.run_until(attotime::from_msec(40));
	EXPECT_GE(rig.machine.screen().frame_number(), 2u);
	EXPECT_GT(rig.renders, 400);
}

TEST(tms34010_video, display_address_steps)
{
	video_rig rig;
	u16 *r = rig.cpu.m_IOregs;
	r[cpu_t::REG_VEBLNK] = 0;
	r[cpu_t::REG_DPYCTL] = 0xe000 | (0x10 << 2); // DUDATE 0x10
	r[cpu_t::REG_DPYSTRT] = 0x0003;
	r[cpu_t::REG_DPYADR] = 0x0002;
	const u16 expected[] = {0x0001, 0x0000, u16((0x0000 - 0x40) | 3), u16(((0xffc3 - 1) & 0xfffc) | 2)};
	for (int i = 0; i < 3; i++)
	{
		rig.cpu.scanline_callback(10 + i);
		EXPECT_EQ(r[cpu_t::REG_DPYADR], expected[i]) << i;
	}
	rig.cpu.scanline_callback(274); // VSBLNK reloads, outside the stepping range
	EXPECT_EQ(r[cpu_t::REG_DPYADR], 0x0003);
}

// The horizontal limits come back doubled (50 to 100, 250 to 500), and rowaddr is DPYADR>>4
// (0x123). enabled follows the top bit of DPYCTL.
TEST(tms34010_video, display_params)
{
	video_rig rig;
	u16 *r = rig.cpu.m_IOregs;
	r[cpu_t::REG_VCOUNT] = 40;
	r[cpu_t::REG_DPYADR] = 0x1238;
	r[cpu_t::REG_DPYSTRT] = 0x123b;
	r[cpu_t::REG_DPYTAP] = 0x4005;
	r[cpu_t::REG_DPYCTL] = 0xe400;
	cpu_t::display_params p;
	rig.cpu.get_display_params(&p);
	EXPECT_EQ(p.vcount, 40);
	EXPECT_EQ(p.heblnk, 100);
	EXPECT_EQ(p.hsblnk, 500);
	EXPECT_EQ(p.rowaddr, 0x0123);
	EXPECT_EQ(p.coladdr, ((0x1238 << 4) & 0x07c0) | 0x0005);
	EXPECT_EQ(p.yoffset, 3);
	EXPECT_EQ(p.enabled, 1);

	r[cpu_t::REG_DPYCTL] = 0x6000; // ORG clear: the address is used inverted
	rig.cpu.get_display_params(&p);
	EXPECT_EQ(p.rowaddr, (0x1238 ^ 0xfffc) >> 4);
	EXPECT_EQ(p.enabled, 0);
}

// Inside the clip, columns left of the window (HEBLNK 60 gives 120) are zeroed and the renderer
// fills the rest. Columns outside the clip keep the renderer's 0x7fff. When the window starts past
// the clip, the renderer still fills the row, but the whole clip is zeroed.
TEST(tms34010_video, screen_update_blanks_outside_the_window)
{
	video_rig rig;
	bitmap_ind16 bitmap;
	bitmap.allocate(506, 289);
	rig.cpu.m_IOregs[cpu_t::REG_HEBLNK] = 60; // window 120-499 inside clip 100-499
	rig.cpu.tms340x0_ind16(rig.machine.screen(), bitmap, rectangle{100, 499, 30, 30});
	EXPECT_EQ(rig.renders, 1);
	EXPECT_EQ(bitmap.pix(30, 119), 0);
	EXPECT_EQ(bitmap.pix(30, 120), 0x7fff);
	EXPECT_EQ(bitmap.pix(30, 499), 0x7fff);
	EXPECT_EQ(bitmap.pix(30, 99), 0x7fff); // outside the clip: left alone

	rig.cpu.m_IOregs[cpu_t::REG_HEBLNK] = 300; // window starting past the clip's right edge
	rig.cpu.tms340x0_ind16(rig.machine.screen(), bitmap, rectangle{100, 499, 31, 31});
	EXPECT_EQ(bitmap.pix(31, 100), 0);
	EXPECT_EQ(bitmap.pix(31, 499), 0);
	EXPECT_EQ(bitmap.pix(31, 500), 0x7fff);
}

// Whether video is off or the renderer is unbound, nothing renders. The clipped part of the row is
// zeroed, and columns outside the clip keep their old 0x1234.
TEST(tms34010_video, disabled_or_unbound_renderer_leaves_the_row_blank)
{
	for (bool unbound : {false, true})
	{
		video_rig rig;
		bitmap_ind16 bitmap;
		bitmap.allocate(506, 289);
		for (int x = 0; x < 506; x++)
			bitmap.pix(5, x) = 0x1234;
		if (unbound)
			rig.cpu.set_scanline_ind16_callback(nullptr);
		else
			rig.cpu.m_IOregs[cpu_t::REG_DPYCTL] = 0x6000;
		rig.cpu.tms340x0_ind16(rig.machine.screen(), bitmap, rectangle{100, 499, 5, 5});
		EXPECT_EQ(rig.renders, 0);
		EXPECT_EQ(bitmap.pix(5, 100), 0);
		EXPECT_EQ(bitmap.pix(5, 499), 0);
		EXPECT_EQ(bitmap.pix(5, 500), 0x1234);
	}
}

} // namespace
