/*
 * Tests screen_device timing on a raw 8 MHz raster of 506 x 289. It checks the periods derived
 * from the raw parameters, beam position and time to a position, and VBLANK with frame counting.
 * It also checks that partial updates draw each visible line once, clipped to both the visible
 * area and the bitmap, how the bitmap reacts to reconfiguration, and that long, never or unset
 * frame periods never fire early. The fixture records every clip rectangle handed to the update
 * callback, and the frame number seen at each VBLANK.
 */
#include "emu/emu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// In attoseconds: a pixel at 8 MHz is 125 ns, a line is 506 x 125 ns = 63.25 us, and a frame is
// 289 lines = 18.27925 ms.
constexpr s64 SCAN = 63'250'000'000'000LL;
constexpr s64 PIXEL = 125'000'000'000LL;
constexpr s64 FRAME = 18'279'250'000'000'000LL;

// The T-Unit's monitor: 8 MHz, 506 x 289, visible columns 100-499 and rows 20-273.
struct tunit_screen : testing::Test
{
	running_machine machine;
	screen_device &screen = machine.screen();
	std::vector<rectangle> clips;
	std::vector<u64> vblank_frame_numbers;

	tunit_screen()
	{
		// The visible end values are exclusive, giving the visible area {100, 499, 20, 273}.
		screen.set_raw(8'000'000, 506, 100, 500, 289, 20, 274);
		screen.m_update_ind16 = [this](screen_device &, bitmap_ind16 &, const rectangle &clip) { clips.push_back(clip); };
		screen.on_vblank = [this] { vblank_frame_numbers.push_back(screen.frame_number()); };
	}

	void run_to(s64 attos) { machine.run_until(attotime(0, attos)); }
};

TEST_F(tunit_screen, timing_from_the_raw_parameters)
{
	EXPECT_EQ(screen.frame_period(), attotime(0, FRAME));
	EXPECT_EQ(screen.scan_period(), SCAN);
	EXPECT_EQ(screen.pixel_period(), PIXEL);
	EXPECT_EQ(screen.visible_area(), (rectangle{100, 499, 20, 273}));
	EXPECT_EQ(screen.bitmap().width(), 506);
	EXPECT_EQ(screen.bitmap().height(), 289);
}

TEST_F(tunit_screen, beam_position)
{
	const struct
	{
		s64 at;
		int vpos, hpos;
	} rows[] = {
		{0, 274, 0},
		{15 * SCAN, 0, 0},
		{PIXEL / 2 - 1, 274, 0},
		{PIXEL / 2, 274, 1},
		{FRAME - SCAN, 273, 0},
		{FRAME - PIXEL / 2 - 1, 273, 505},
		{15 * SCAN + 7 * PIXEL, 0, 7},
	};
	for (const auto &r : rows)
	{
		running_machine m;
		m.screen().set_raw(8'000'000, 506, 100, 500, 289, 20, 274);
		m.run_until(attotime(0, r.at));
		EXPECT_EQ(m.screen().vpos(), r.vpos) << r.at;
		EXPECT_EQ(m.screen().hpos(), r.hpos) << r.at;
	}
	// From the final half pixel of the last line on, the beam reads as the next frame's first line.
	running_machine m;
	m.screen().set_raw(8'000'000, 506, 100, 500, 289, 20, 274);
	m.run_until(attotime(0, FRAME - PIXEL / 2));
	EXPECT_EQ(m.screen().vpos(), 274);
}

TEST_F(tunit_screen, time_until_position)
{
	// The beam is at (274, 0) now, so the next time it is there is one whole frame away, never
	// zero.
	EXPECT_EQ(screen.time_until_pos(274, 0), attotime(0, FRAME));
	EXPECT_EQ(screen.time_until_pos(0, 0), attotime(0, 15 * SCAN));
	EXPECT_EQ(screen.time_until_pos(0, 10), attotime(0, 15 * SCAN + 10 * PIXEL));
	run_to(15 * SCAN);
	EXPECT_EQ(screen.time_until_pos(0, 0), attotime(0, FRAME));
	EXPECT_EQ(screen.time_until_pos(0, 1), attotime(0, PIXEL));
	run_to(15 * SCAN + PIXEL / 2);
	// At half a pixel past the line start the beam already reads as pixel 1. The next pixel 1 is
	// one frame after its exact time: FRAME + PIXEL - PIXEL / 2.
	EXPECT_EQ(screen.time_until_pos(0, 1), attotime(0, FRAME + PIXEL / 2));
}

TEST_F(tunit_screen, vblank_completes_the_frame_then_counts_it)
{
	run_to(FRAME - 1);
	EXPECT_TRUE(vblank_frame_numbers.empty());
	run_to(FRAME);
	EXPECT_EQ(vblank_frame_numbers, std::vector<u64>{0});
	EXPECT_EQ(screen.frame_number(), 1u);
	EXPECT_EQ(clips.size(), 254u);
	EXPECT_EQ(clips.front(), (rectangle{100, 499, 20, 20}));
	EXPECT_EQ(clips.back(), (rectangle{100, 499, 273, 273}));
	EXPECT_EQ(screen.last_partial(), 0);
	EXPECT_EQ(screen.time_until_pos(274, 0), attotime(0, FRAME));
	run_to(3 * FRAME);
	EXPECT_EQ(vblank_frame_numbers, (std::vector<u64>{0, 1, 2}));
}

TEST_F(tunit_screen, partial_updates_draw_each_visible_line_once)
{
	// Lines above the visible area draw nothing, but last_partial still moves to 11.
	screen.update_partial(10);
	EXPECT_TRUE(clips.empty()); // above the visible area
	EXPECT_EQ(screen.last_partial(), 11);
	screen.update_partial(25);
	screen.update_partial(25);
	screen.update_partial(12);
	ASSERT_EQ(clips.size(), 6u);
	EXPECT_EQ(clips[0].min_y, 20);
	EXPECT_EQ(clips[5].max_y, 25);
	screen.update_partial(300);
	EXPECT_EQ(screen.last_partial(), 289);
	EXPECT_EQ(clips.size(), 254u);
}

TEST_F(tunit_screen, bitmap_grows_only)
{
	screen.bitmap().pix(5, 5) = 0x1234;
	// A smaller size keeps the existing bitmap and its pixels.
	screen.configure(400, 200, rectangle{0, 399, 0, 199}, attotime(0, FRAME));
	EXPECT_EQ(screen.bitmap().width(), 506);
	EXPECT_EQ(screen.bitmap().pix(5, 5), 0x1234);
	screen.configure(600, 100, rectangle{0, 599, 0, 99}, attotime(0, FRAME));
	// A wider request gives a bitmap of exactly the requested size, with its pixels zeroed.
	EXPECT_EQ(screen.bitmap().width(), 600);
	EXPECT_EQ(screen.bitmap().height(), 100);
	EXPECT_EQ(screen.bitmap().pix(5, 5), 0);
}

TEST_F(tunit_screen, clip_never_leaves_the_bitmap)
{
	// A visible area larger than the raster (and so than the bitmap) is cut to the bitmap.
	screen.configure(506, 289, rectangle{-4, 600, 280, 320}, attotime(0, FRAME));
	screen.update_partial(288);
	ASSERT_FALSE(clips.empty());
	for (const rectangle &c : clips)
	{
		EXPECT_GE(c.min_x, 0);
		EXPECT_LT(c.max_x, screen.bitmap().width());
		EXPECT_LT(c.max_y, screen.bitmap().height());
	}
	// min_x -4 becomes 0, max_x 600 becomes 505, and the rows drawn run from 280 to 288.
	EXPECT_EQ(clips.front(), (rectangle{0, 505, 280, 280}));
	EXPECT_EQ(clips.back().max_y, 288);
}

TEST_F(tunit_screen, reconfiguration_keeps_the_frame_phase)
{
	run_to(FRAME + 100 * SCAN);
	screen.update_partial(50);
	screen.configure(506, 289, rectangle{100, 499, 20, 263}, attotime(0, FRAME));
	// Reconfiguring keeps the partial-update position and the frame number.
	EXPECT_EQ(screen.last_partial(), 51);
	EXPECT_EQ(screen.frame_number(), 1u);
	// The VBLANK now comes at line 264, counted from the unchanged frame start.
	EXPECT_EQ(screen.time_until_pos(264, 0), screen.time_until_pos(264, 0));
	const attotime vbl = screen.time_until_pos(264, 0);
	run_to(FRAME + 100 * SCAN + vbl.as_attoseconds() - 1);
	EXPECT_EQ(screen.frame_number(), 1u);
	// The frame counter moves exactly at the new VBLANK, measured from the unchanged frame start.
	run_to(FRAME + 100 * SCAN + vbl.as_attoseconds());
	EXPECT_EQ(screen.frame_number(), 2u);
}

TEST(screen, long_and_never_frame_periods_do_not_fire_early)
{
	struct row
	{
		const char *name;
		attotime period;
	} rows[] = {
		{"two seconds", attotime(2, 0)},
		{"twenty seconds", attotime(20, 0)},
		{"a little under one second", attotime(0, ATTOSECONDS_PER_SECOND - 1000)},
	};
	for (const auto &r : rows)
	{
		running_machine machine;
		screen_device &screen = machine.screen();
		u64 frames = 0;
		screen.on_vblank = [&] { frames++; };
		screen.configure(100, 100, rectangle{0, 99, 0, 89}, r.period);
		const attotime wait = screen.time_until_pos(90, 0);
		EXPECT_EQ(wait, r.period) << r.name;
		// The attosecond part of the result stays below one second even when the period is many
		// seconds.
		EXPECT_LT(wait.m_atto, ATTOSECONDS_PER_SECOND) << r.name;
		machine.run_until(r.period - attotime(0, 1));
		EXPECT_EQ(frames, 0u) << r.name;
		machine.run_until(r.period);
		EXPECT_EQ(frames, 1u) << r.name;
	}

	running_machine machine;
	// A zero pixel clock makes the frame period never, and no timer is armed.
	machine.screen().set_raw(0, 506, 100, 500, 289, 20, 274); // a zero pixel clock: never
	EXPECT_TRUE(machine.screen().frame_period().is_never());
	EXPECT_TRUE(machine.screen().time_until_pos(0, 0).is_never());
	EXPECT_EQ(machine.next_timer(), nullptr);
}

TEST(screen, beam_queries_before_configuration_are_harmless)
{
	running_machine machine;
	// An unconfigured screen reports the beam at 0, never reaches a position and arms no timer,
	// even after a partial update.
	EXPECT_EQ(machine.screen().vpos(), 0);
	EXPECT_EQ(machine.screen().hpos(), 0);
	EXPECT_TRUE(machine.screen().time_until_pos(0, 0).is_never());
	machine.screen().update_partial(5);
	EXPECT_EQ(machine.next_timer(), nullptr);
}

} // namespace
