/*
 * Drives a TMS34020 through its scanline callback and checks its video registers. The tests cover
 * the display address, which is loaded at VSBLNK and stepped per line by DINC, and the parameters
 * handed to the renderer. They also cover the display interrupt at DPYINT, the screen
 * reconfiguration at VTOTAL and when interlace throws. video_rig adds a renderer callback that
 * counts lines and keeps the last parameters, plus the raster setup each test applies before its
 * own writes. The last test runs the CPU through a whole frame instead of calling the callback by
 * hand.
 */
#include "support/tms34020_rig.h"

#include "emu/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using d = tms34020_device;

struct video_rig : tms34020_rig
{
	// Counts one per line handed to the renderer; a full frame must give 254, one per visible row.
	int rendered = 0;
	tms340x0_device::display_params last{};

	void bind_renderer()
	{
		// Binding this is what the interlace cases switch on: with no renderer bound, the frame
		// check at VTOTAL does not throw.
		cpu.set_scanline_ind16_callback([this](screen_device &, bitmap_ind16 &, int, const tms340x0_device::display_params *p) {
			rendered++;
			last = *p;
		});
	}

	// The boards' raster: 506 x 289 pixels at two pixels per clock, rows 20 to 273 visible.
	void set_raster(u16 dpyctl)
	{
		// Horizontal values are in clocks and come back doubled. HEBLNK 50 and HSBLNK 250 read as
		// 100 and 500 pixels, and HTOTAL 252 gives a width of (252 + 1) x 2 = 506. VTOTAL 288
		// gives 289 lines.
		io_w(d::REG020_HTOTAL, 252);
		io_w(d::REG020_VTOTAL, 288);
		io_w(d::REG020_HEBLNK, 50);
		io_w(d::REG020_HSBLNK, 250);
		io_w(d::REG020_VEBLNK, 20);
		io_w(d::REG020_VSBLNK, 274);
		// 0xc000 sets bits 15 and 14. The interrupt test shows that bit 15 gates DI, and the
		// interlace cases use 0x8000, which leaves bit 14 clear.
		io_w(d::REG020_DPYCTL, dpyctl);
	}
};

TEST(tms34020_video, the_display_address_loads_at_vsblnk_and_steps_by_dinc)
{
	video_rig rig;
	rig.set_raster(0xc000);
	// Display start 0x0012_0040 (its low five bits are ignored); four lines per row, the row
	// address moving on by 0x400 after each.
	rig.io_w(d::REG020_DPYSTL, 0x005f);
	// 0x005f masked with 0xffe0 is 0x0040, which is what DPYNXL reads after the load at scanline
	// 274.
	rig.io_w(d::REG020_DPYSTH, 0x0012);
	// The low five bits, 0x08, step the line field, which wraps after four lines (0x18 + 8 =
	// 0x20); 0x400 is then added to the row address.
	rig.io_w(d::REG020_DINCL, 0x0408);
	rig.io_w(d::REG020_DINCH, 0x0000);

	rig.cpu.scanline_callback(274);
	EXPECT_EQ(rig.io_r(d::REG020_VCOUNT), 274);
	EXPECT_EQ(rig.io_r(d::REG020_DPYNXL), 0x0040);
	EXPECT_EQ(rig.io_r(d::REG020_DPYNXH), 0x0012);

	struct step
	{
		int line;
		u16 nxl, nxh;
		u8 yoffset;
	};
	// Each display line steps the address; the line count within the row is the offset shown next.
	const step steps[] = {
		{20, 0x0048, 0x0012, 1}, {21, 0x0050, 0x0012, 2}, {22, 0x0058, 0x0012, 3}, {23, 0x0440, 0x0012, 0},
		{24, 0x0448, 0x0012, 1},
	};
	for (const step &s : steps)
	{
		SCOPED_TRACE(s.line);
		tms340x0_device::display_params p{};
		rig.cpu.get_display_params(&p);
		// Before each callback the parameters show the address of the coming line, with coladdr
		// dropping the five line-field bits.
		EXPECT_EQ(p.rowaddr, rig.io_r(d::REG020_DPYNXH));
		EXPECT_EQ(p.coladdr, rig.io_r(d::REG020_DPYNXL) & 0xffe0);
		rig.cpu.scanline_callback(s.line);
		EXPECT_EQ(rig.io_r(d::REG020_VCOUNT), s.line);
		EXPECT_EQ(rig.io_r(d::REG020_DPYNXL), s.nxl);
		EXPECT_EQ(rig.io_r(d::REG020_DPYNXH), s.nxh);
		rig.cpu.get_display_params(&p);
		EXPECT_EQ(p.yoffset, s.yoffset);
	}
	// The row carry reaches the high half.
	rig.io_w(d::REG020_DPYNXL, 0xfc18);
	// 0xfc18 + 8 wraps the line field, and 0xfc00 + 0x400 = 0x10000 overflows DPYNXL, so DPYNXH
	// goes from 0x12 to 0x13.
	rig.cpu.scanline_callback(30);
	EXPECT_EQ(rig.io_r(d::REG020_DPYNXL), 0x0000);
	EXPECT_EQ(rig.io_r(d::REG020_DPYNXH), 0x0013);
}

TEST(tms34020_video, display_parameters)
{
	video_rig rig;
	rig.set_raster(0xc000);
	rig.io_w(d::REG020_VCOUNT, 77);
	rig.io_w(d::REG020_DPYNXL, 0x1237);
	rig.io_w(d::REG020_DPYNXH, 0xabcd);
	rig.io_w(d::REG020_DINCL, 0x0003);
	tms340x0_device::display_params p{};
	rig.cpu.get_display_params(&p);
	EXPECT_EQ(p.vcount, 77);
	EXPECT_EQ(p.veblnk, 20);
	EXPECT_EQ(p.vsblnk, 274);
	EXPECT_EQ(p.heblnk, 100);
	EXPECT_EQ(p.hsblnk, 500);
	EXPECT_EQ(p.rowaddr, 0xabcd);
	EXPECT_EQ(p.coladdr, 0x1220);
	// yoffset is the line field divided by the DINC step: 0x1237 & 0x1f = 23, and 23 / 3 = 7.
	EXPECT_EQ(p.yoffset, 0x17 / 3);
	EXPECT_EQ(p.enabled, 1);
	// No line count in DINC: no offset, and no division by zero.
	rig.io_w(d::REG020_DINCL, 0x0400);
	rig.cpu.get_display_params(&p);
	EXPECT_EQ(p.yoffset, 0);
}

TEST(tms34020_video, the_display_interrupt_comes_at_dpyint_with_video_on)
{
	for (const u16 dpyctl : {0x4000, 0xc000})
	{
		video_rig rig;
		rig.set_raster(dpyctl);
		rig.io_w(d::REG020_DPYINT, 100);
		rig.cpu.scanline_callback(99);
		EXPECT_EQ(rig.io_r(d::REG020_INTPEND), 0);
		rig.cpu.scanline_callback(100);
		// VCOUNT matches DPYINT in both passes, but only 0xc000, with bit 15 set, raises DI.
		EXPECT_EQ(rig.io_r(d::REG020_INTPEND), (dpyctl & 0x8000) ? tms340x0_device::TMS34010_DI : 0);
	}
}

TEST(tms34020_video, the_frame_check_reconfigures_the_screen_whatever_dpyctl_bit_13)
{
	video_rig rig;
	rig.bind_renderer();
	rig.set_raster(0xc000); // bit 13 clear: the TMS34010 would follow the beam and never reconfigure
	rig.io_w(d::REG020_VSBLNK, 250);
	// The callback at VTOTAL runs the frame check. VSBLNK 250 ends the visible area at 249, and x
	// spans the doubled blanking values, 100 to 499.
	rig.cpu.scanline_callback(288);
	const rectangle &v = rig.machine.screen().visible_area();
	EXPECT_EQ(rig.machine.screen().width(), 506);
	EXPECT_EQ(rig.machine.screen().height(), 289);
	EXPECT_EQ(v.min_y, 20);
	EXPECT_EQ(v.max_y, 249);
	EXPECT_EQ(v.min_x, 100);
	EXPECT_EQ(v.max_x, 499);
}

TEST(tms34020_video, interlace_is_fatal_only_inside_the_frame_check)
{
	struct interlace_case
	{
		const char *name;
		bool renderer;
		u16 vtotal, htotal;
		bool fatal;
	};
	const interlace_case cases[] = {
		{"frame check runs", true, 288, 252, true},
		{"no renderer", false, 288, 252, false},
		{"VTOTAL 0", true, 0, 252, false},
		{"HTOTAL 0", true, 288, 0, false},
	};
	for (const interlace_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		video_rig rig;
		if (c.renderer)
			rig.bind_renderer();
		rig.set_raster(0x8000);
		rig.io_w(d::REG020_VTOTAL, c.vtotal);
		rig.io_w(d::REG020_HTOTAL, c.htotal);
		// The throw is expected only with a renderer bound and both totals nonzero.
		if (c.fatal)
			EXPECT_THROW(rig.cpu.scanline_callback(c.vtotal), std::runtime_error);
		else
			EXPECT_NO_THROW(rig.cpu.scanline_callback(c.vtotal));
	}
}

TEST(tms34020_video, a_running_frame_counts_every_line_and_draws_the_visible_ones)
{
	video_rig rig;
	rig.bind_renderer();
	rig.set_raster(0xc000);
	rig.program({0xc0ff}); // JRUC to itself
	// From line 0, one whole frame and a little.
	rig.machine.run_until(rig.machine.time() + rig.machine.screen().time_until_pos(0, 0));
	rig.rendered = 0;
	rig.machine.run_until(rig.machine.time() + rig.machine.screen().frame_period() + attotime::from_usec(10));
	// 254 = 274 - 20: each visible row is drawn once and blanked lines not at all.
	EXPECT_EQ(rig.rendered, 254);
	EXPECT_EQ(rig.io_r(d::REG020_VCOUNT), rig.machine.screen().vpos());
}

} // namespace
