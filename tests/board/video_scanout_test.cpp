// Scan-out of one scanline from video RAM into the screen bitmap.
#include "support/video_rig.h"

#include <gtest/gtest.h>

namespace
{

using dv = vizudide_video_device;

constexpr u16 SENTINEL = 0x8888;

struct scanout_rig : video_rig
{
	scanout_rig() : video_rig({})
	{
		u16 *vram = video.videoram();
		for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
			vram[i] = u16(0x8000 | i); // bit 15 set everywhere: it must never reach the bitmap
		bitmap.allocate(400, 8);
		for (u16 &p : bitmap.m_data)
			p = SENTINEL;
	}

	void scan(int scanline, u16 rowaddr, u16 coladdr, u16 heblnk, u16 hsblnk)
	{
		tms340x0_display_params params;
		params.rowaddr = rowaddr;
		params.coladdr = coladdr;
		params.heblnk = heblnk;
		params.hsblnk = hsblnk;
		params.enabled = 1;
		video.scanline_update(machine.screen(), bitmap, scanline, &params);
	}

	// The pen the cell at row, column of video RAM scans out as.
	static u16 pen(int row, int col) { return u16((0x8000 | (row << 9 | col)) & 0x7fff); }

	bitmap_ind16 bitmap;
};

TEST(video_scanout, copies_pen_indices_between_the_blanking_edges)
{
	scanout_rig rig;
	rig.scan(3, 5, 10, 100, 110);
	for (int x = 0; x < 400; x++)
	{
		const u16 want = (x >= 100 && x < 110) ? scanout_rig::pen(5, 20 + x - 100) : SENTINEL;
		ASSERT_EQ(rig.bitmap.pix(3, x), want) << "column " << x;
	}
	for (int y : {2, 4})
		for (int x = 0; x < 400; x++)
			ASSERT_EQ(rig.bitmap.pix(y, x), SENTINEL);
}

TEST(video_scanout, bit_15_is_dropped)
{
	scanout_rig rig;
	rig.video.videoram()[0] = 0xffff;
	rig.scan(0, 0, 0, 0, 1);
	EXPECT_EQ(rig.bitmap.pix(0, 0), 0x7fff);
}

TEST(video_scanout, columns_wrap_inside_the_row_and_rows_at_512)
{
	scanout_rig rig;
	rig.scan(1, 0x200 + 7, 250, 10, 30); // first column 500, then 511 and back to 0 of the same row
	EXPECT_EQ(rig.bitmap.pix(1, 10), scanout_rig::pen(7, 500));
	EXPECT_EQ(rig.bitmap.pix(1, 21), scanout_rig::pen(7, 511));
	EXPECT_EQ(rig.bitmap.pix(1, 22), scanout_rig::pen(7, 0));
	EXPECT_EQ(rig.bitmap.pix(1, 29), scanout_rig::pen(7, 7));
	EXPECT_EQ(rig.bitmap.pix(1, 30), SENTINEL);
}

TEST(video_scanout, empty_window_leaves_the_row)
{
	scanout_rig rig;
	rig.scan(2, 0, 0, 200, 200);
	rig.scan(2, 0, 0, 300, 100);
	for (int x = 0; x < 400; x++)
		ASSERT_EQ(rig.bitmap.pix(2, x), SENTINEL);
}

// The register values alone must never write outside the bitmap.
TEST(video_scanout, windows_wider_than_the_bitmap_are_clipped)
{
	struct clip_case
	{
		const char *name;
		int scanline;
		u16 heblnk, hsblnk;
		int first, end; // columns written
	};
	const clip_case cases[] = {
		{"right_edge_past_width", 5, 100, 600, 100, 400}, {"whole_window_past_width", 5, 450, 900, 0, 0},
		{"full_register_range", 5, 0, 0xffff, 0, 400},	  {"scanline_past_height", 8, 0, 400, 0, 0},
		{"scanline_negative", -1, 0, 400, 0, 0},		  {"last_scanline", 7, 390, 1000, 390, 400},
	};
	for (const clip_case &c : cases)
	{
		scanout_rig rig;
		rig.scan(c.scanline, 9, 3, c.heblnk, c.hsblnk);
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 400; x++)
			{
				const bool written = y == c.scanline && x >= c.first && x < c.end;
				// The source column still counts from heblnk.
				const u16 want = written ? scanout_rig::pen(9, (6 + x - c.heblnk) & 0x1ff) : SENTINEL;
				ASSERT_EQ(rig.bitmap.pix(y, x), want) << c.name << " row " << y << " column " << x;
			}
	}
}

} // namespace

namespace
{

// Wired as the machines wire it: the screen's update callback hands each drawable row to scan-out, here
// with a display window reaching past the bitmap's right edge.
TEST(video_scanout, through_the_screen_update_callback)
{
	video_rig rig({});
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		rig.video.videoram()[i] = u16(i);
	screen_device &screen = rig.machine.screen();
	screen.set_raw(8000000, 506, 100, 500, 289, 20, 274);
	ASSERT_EQ(screen.bitmap().width(), 506);
	screen.m_update_ind16 = [&](screen_device &s, bitmap_ind16 &bitmap, const rectangle &clip)
	{
		tms340x0_display_params params;
		params.rowaddr = u16(clip.min_y);
		params.coladdr = 0;
		params.heblnk = 100;
		params.hsblnk = 700;
		params.enabled = 1;
		rig.video.scanline_update(s, bitmap, clip.min_y, &params);
	};
	screen.update_partial(30);
	bitmap_ind16 &bitmap = screen.bitmap();
	for (int y = 0; y < 289; y++)
		for (int x = 0; x < 506; x++)
		{
			const bool drawn = y >= 20 && y <= 30 && x >= 100;
			const u16 want = drawn ? u16(((y << 9) | ((x - 100) & 0x1ff)) & 0x7fff) : 0;
			ASSERT_EQ(bitmap.pix(y, x), want) << "row " << y << " column " << x;
		}
}

} // namespace
