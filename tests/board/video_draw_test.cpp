// Sprite draws: worked examples with small synthetic images, every changed cell asserted.
#include "support/video_rig.h"
#include "support/video_rom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using dv = vizudide_video_device;

// Command words: start bit, pixel size, operation pair.
constexpr u16 START = 0x8000;
// The pixel size goes in command bits 14-12 and only the low three bits of b are kept, so bpp(8)
// encodes as 0 while bpp(4) gives 0x4000.
constexpr u16 bpp(int b)
{
	return u16((b & 7) << 12);
}
// With this bit each source row starts with a header whose first count leaves leading columns
// empty: header(1, 2) in skip_header_runs puts the first pixel at column 11, not 10.
constexpr u16 SKIP_HEADER = 0x0080;
constexpr u16 XFLIP = 0x0010;
constexpr u16 YFLIP = 0x0020;
// With this bit the skip register splits into a start skip in its low byte and an end skip in its
// high byte. Without it the whole register is the end skip, so lrskip 6 on a 6-pixel row draws
// nothing.
constexpr u16 LRSKIP_BYTES = 0x0040;
constexpr u16 SKIP_COLOR = 0x0008; // zero pixels skip, others take the colour
// Bits 3-0 pick what happens to zero and non-zero pixels: here zero pixels are left alone and
// non-zero ones are copied under the palette's high byte, so pixel 5 becomes 0x1205.
constexpr u16 SKIP_COPY = 0x0002;
// Zero pixels are written too, as the palette byte with 0 below it, which is how the past-image
// cases tell this pair apart from SKIP_COPY.
constexpr u16 COPY_COPY = 0x0003;
constexpr u16 COLOR_COLOR = 0x000c;
// The post skip goes in command bits 11-10; the decode test reads 3 there from 0xff40.
constexpr u16 postskip(int s)
{
	return u16(s << 10);
}

struct expected_cell
{
	int row, col; // col may reach 1023: the cell is row * 512 + col
	u16 value;
};

// One worked example: rom is the whole image handed to the rig, blit holds the registers, and
// cells lists every cell the draw must change. Every other cell must stay 0.
struct draw_case
{
	const char *name;
	std::vector<u8> rom;
	video_blit blit;
	std::vector<expected_cell> cells;
};

// Registers not set by the arguments or by tweak keep video_blit's defaults. The expected cells
// below show that these put the first pixel at row 20, column 10, with 0x12 as the cell's high
// byte.
video_blit blit(u16 command, u16 width, u16 height, std::function<void(video_blit &)> tweak = nullptr)
{
	video_blit b;
	b.command = command;
	b.width = width;
	b.height = height;
	if (tweak)
		tweak(b);
	return b;
}

// Packs the values at the given bit width, least significant bit first, as
// rom_builder_packs_least_significant_bit_first checks.
std::vector<u8> pixels(int bits, std::initializer_list<u32> values)
{
	return video_rom_builder().pixels(bits, values).bytes();
}

std::vector<draw_case> draw_cases()
{
	// Shared images: six 4-bit pixels 1-6 in three bytes, and ten 8-bit pixels 1-10.
	const auto px4 = pixels(4, {1, 2, 3, 4, 5, 6});
	const auto px8 = pixels(8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
	return {
		{"one_bit_colour_on_set_bits",
		 {0xa5},
		 blit(START | bpp(1) | SKIP_COLOR, 8, 1),
		 {{20, 10, 0x1234}, {20, 12, 0x1234}, {20, 15, 0x1234}, {20, 17, 0x1234}}},
		{"three_bits_straddle_bytes_7",
		 {0xc0, 0x01},
		 blit(START | bpp(3) | SKIP_COPY, 1, 1, [](video_blit &b) { b.offset = 6; }),
		 {{20, 10, 0x1207}}},
		{"three_bits_straddle_bytes_5",
		 {0x40, 0x01},
		 blit(START | bpp(3) | SKIP_COPY, 1, 1, [](video_blit &b) { b.offset = 6; }),
		 {{20, 10, 0x1205}}},
		{"skip_header_runs",
		 video_rom_builder()
			 .header(1, 2)
			 .pixels(4, {1, 2, 3, 4, 5})
			 .header(0, 1)
			 .pixels(4, {6, 7, 8, 9, 10, 11, 12, 13})
			 .bytes(),
		 blit(START | bpp(4) | SKIP_HEADER | postskip(1) | SKIP_COPY, 10, 2),
		 {{20, 11, 0x1201},
		  {20, 12, 0x1202},
		  {20, 13, 0x1203},
		  {20, 14, 0x1204},
		  {20, 15, 0x1205},
		  {21, 10, 0x1206},
		  {21, 11, 0x1207},
		  {21, 12, 0x1208},
		  {21, 13, 0x1209},
		  {21, 14, 0x120a},
		  {21, 15, 0x120b},
		  {21, 16, 0x120c},
		  {21, 17, 0x120d}}},
		{"skip_header_runs_xflip",
		 video_rom_builder().header(1, 2).pixels(4, {1, 2, 3, 4, 5}).bytes(),
		 blit(START | bpp(4) | SKIP_HEADER | postskip(1) | XFLIP | SKIP_COPY, 10, 1),
		 {{20, 9, 0x1201}, {20, 8, 0x1202}, {20, 7, 0x1203}, {20, 6, 0x1204}, {20, 5, 0x1205}}},
		{"xstep_double_skips_pixels",
		 px4,
		 blit(START | bpp(4) | SKIP_COPY, 5, 1, [](video_blit &b) { b.scale_x = 0x200; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1203}, {20, 12, 0x1205}}},
		{"xstep_half_repeats_pixels",
		 px4,
		 blit(START | bpp(4) | SKIP_COPY, 3, 1, [](video_blit &b) { b.scale_x = 0x80; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1201}, {20, 12, 0x1202}, {20, 13, 0x1202}, {20, 14, 0x1203}, {20, 15, 0x1203}}},
		{"xstep_three_quarters",
		 px4,
		 blit(START | bpp(4) | SKIP_COPY, 3, 1, [](video_blit &b) { b.scale_x = 0xc0; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1201}, {20, 12, 0x1202}, {20, 13, 0x1203}}},
		{"xstep_one_and_a_half",
		 pixels(8, {1, 2, 3, 4}),
		 blit(START | bpp(8) | SKIP_COPY, 4, 1, [](video_blit &b) { b.scale_x = 0x180; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1202}, {20, 12, 0x1204}}},
		{"startskip_keeps_start_column",
		 px4,
		 blit(START | bpp(4) | LRSKIP_BYTES | SKIP_COPY, 6, 1, [](video_blit &b) { b.lrskip = 0x0003; }),
		 {{20, 10, 0x1204}, {20, 11, 0x1205}, {20, 12, 0x1206}}},
		{"endskip_shortens_row",
		 px4,
		 blit(START | bpp(4) | LRSKIP_BYTES | SKIP_COPY, 6, 1, [](video_blit &b) { b.lrskip = 0x0200; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1202}, {20, 12, 0x1203}, {20, 13, 0x1204}}},
		{"endskip_whole_register_covers_row",
		 px4,
		 blit(START | bpp(4) | SKIP_COPY, 6, 1, [](video_blit &b) { b.lrskip = 6; }),
		 {}},
		{"endskip_past_width",
		 px4,
		 blit(START | bpp(4) | SKIP_COPY, 6, 1, [](video_blit &b) { b.lrskip = 0x1234; }),
		 {}},
		{"startskip_scaled_multiple_of_step",
		 px4,
		 blit(START | bpp(4) | LRSKIP_BYTES | SKIP_COPY, 6, 1,
			  [](video_blit &b)
			  {
				  // At step 0x200 the start skip of 3 is taken as 2, so source pixels 2 and 4
				  // (values 3 and 5) land on columns 10 and 11. The start column is not pushed
				  // right.
				  b.lrskip = 3;
				  b.scale_x = 0x200;
			  }),
		 {{20, 10, 0x1203}, {20, 11, 0x1205}}},
		{"startskip_eight_bits",
		 px8,
		 blit(START | bpp(8) | LRSKIP_BYTES | SKIP_COPY, 10, 1,
			  [](video_blit &b)
			  {
				  // The skipped pixels leave no gap: pixel 4 lands on the start column 100, and
				  // the row ends at 106 after seven of the ten pixels.
				  b.lrskip = 3;
				  b.xstart = 100;
			  }),
		 {{20, 100, 0x1204},
		  {20, 101, 0x1205},
		  {20, 102, 0x1206},
		  {20, 103, 0x1207},
		  {20, 104, 0x1208},
		  {20, 105, 0x1209},
		  {20, 106, 0x120a}}},
		{"skip_scale_reads_past_stored_pixels",
		 video_rom_builder().header(3, 0).raw({0x11, 0x22, 0x33, 0x44}).header(5, 0).bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | SKIP_COPY, 7, 1, [](video_blit &b) { b.scale_x = 0x200; }),
		 {{20, 11, 0x1211}, {20, 12, 0x1233}, {20, 13, 0x1205}}},
		{"skip_leading_and_trailing_eight_bits",
		 video_rom_builder().header(2, 1).pixels(8, {2, 3, 4, 5, 6, 7, 8}).bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | SKIP_COPY, 10, 1, [](video_blit &b) { b.xstart = 100; }),
		 {{20, 102, 0x1202},
		  {20, 103, 0x1203},
		  {20, 104, 0x1204},
		  {20, 105, 0x1205},
		  {20, 106, 0x1206},
		  {20, 107, 0x1207},
		  {20, 108, 0x1208}}},
		{"skip_leading_and_trailing_xflip",
		 video_rom_builder().header(2, 1).pixels(8, {2, 3, 4, 5, 6, 7, 8}).bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | XFLIP | SKIP_COPY, 10, 1, [](video_blit &b) { b.xstart = 100; }),
		 {{20, 98, 0x1202},
		  {20, 97, 0x1203},
		  {20, 96, 0x1204},
		  {20, 95, 0x1205},
		  {20, 94, 0x1206},
		  {20, 93, 0x1207},
		  {20, 92, 0x1208}}},
		{"ystep_half_draws_rows_twice",
		 video_rom_builder().header(0, 0).raw({0x11, 0x22}).header(0, 0).raw({0x33, 0x44}).bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | SKIP_COPY, 2, 2, [](video_blit &b) { b.scale_y = 0x80; }),
		 {{20, 10, 0x1211},
		  {20, 11, 0x1222},
		  {21, 10, 0x1211},
		  {21, 11, 0x1222},
		  {22, 10, 0x1233},
		  {22, 11, 0x1244},
		  {23, 10, 0x1233},
		  {23, 11, 0x1244}}},
		{"ystep_three_passes_rows_by_headers",
		 video_rom_builder()
			 .header(0, 0)
			 .raw({0x01, 0x02})
			 .header(1, 0)
			 .raw({0x03})
			 .header(0, 1)
			 .raw({0x04})
			 .header(0, 0)
			 .raw({0x05, 0x06})
			 .bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | SKIP_COPY, 2, 4, [](video_blit &b) { b.scale_y = 0x300; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1202}, {21, 10, 0x1205}, {21, 11, 0x1206}}},
		{"ystep_three_unskipped",
		 pixels(8, {1, 2, 3, 4, 5, 6, 7, 8}),
		 blit(START | bpp(8) | SKIP_COPY, 2, 4, [](video_blit &b) { b.scale_y = 0x300; }),
		 {{20, 10, 0x1201}, {20, 11, 0x1202}, {21, 10, 0x1207}, {21, 11, 0x1208}}},
		{"xflip_wraps_to_column_1023",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | XFLIP | COPY_COPY, 3, 1, [](video_blit &b) { b.xstart = 1; }),
		 {{20, 1, 0x1201}, {20, 0, 0x1202}, {21, 511, 0x1203}}},
		{"columns_past_511_reach_next_row",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | COPY_COPY, 3, 1, [](video_blit &b) { b.xstart = 510; }),
		 {{20, 510, 0x1201}, {20, 511, 0x1202}, {21, 0, 0x1203}}},
		{"columns_wrap_at_1024",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | COPY_COPY, 3, 1,
			  [](video_blit &b)
			  {
				  // The third pixel goes from column 1023 to column 0 of the same row 511; it does
				  // not move on to another row.
				  b.xstart = 1022;
				  b.ystart = 511;
			  }),
		 {{511, 1022, 0x1201}, {511, 1023, 0x1202}, {511, 0, 0x1203}}},
		{"yflip_wraps_to_row_511",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | YFLIP | SKIP_COPY, 1, 3, [](video_blit &b) { b.ystart = 1; }),
		 {{1, 10, 0x1201}, {0, 10, 0x1202}, {511, 10, 0x1203}}},
		{"row_clip_passes_source",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | SKIP_COPY, 1, 3,
			  [](video_blit &b)
			  {
				  // Only row 21 passes the clip, yet source row 0 is still used up on the clipped
				  // row 20, so row 21 shows pixel 2 rather than pixel 1.
				  b.topclip = 21;
				  b.botclip = 21;
			  }),
		 {{21, 10, 0x1202}}},
		{"column_clip_passes_source",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | SKIP_COPY, 3, 1,
			  [](video_blit &b)
			  {
				  // Same as the row case: the clipped column 10 still uses up pixel 1, so column
				  // 11 gets pixel 2.
				  b.leftclip = 11;
				  b.rightclip = 11;
			  }),
		 {{20, 11, 0x1202}}},
		{"column_clip_scaled",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | SKIP_COPY, 3, 1,
			  [](video_blit &b)
			  {
				  // Step 0x80 visits each pixel twice, over columns 10-15 as 1,1,2,2,3,3. The clip
				  // keeps only columns 11 and 12, which get pixels 1 and 2.
				  b.leftclip = 11;
				  b.rightclip = 12;
				  b.scale_x = 0x80;
			  }),
		 {{20, 11, 0x1201}, {20, 12, 0x1202}}},
		{"column_clip_xflip_across_wrap",
		 pixels(8, {1, 2, 3, 4}),
		 blit(START | bpp(8) | XFLIP | SKIP_COPY, 4, 1,
			  [](video_blit &b)
			  {
				  // Flipped from column 1 the pixels go to columns 1, 0, 1023 and 1022. The right
				  // clip 1022 drops pixel 3 at 1023 and keeps pixel 4 at 1022.
				  b.xstart = 1;
				  b.leftclip = 0;
				  b.rightclip = 1022;
			  }),
		 {{20, 1, 0x1201}, {20, 0, 0x1202}, {20, 1022, 0x1204}}},
		{"crossed_column_clips_draw_nothing",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | SKIP_COPY, 3, 3,
			  [](video_blit &b)
			  {
				  // A left clip above the right clip leaves no column, so none of the nine pixels
				  // lands.
				  b.leftclip = 12;
				  b.rightclip = 11;
			  }),
		 {}},
		{"crossed_row_clips_draw_nothing",
		 pixels(8, {1, 2, 3}),
		 blit(START | bpp(8) | SKIP_COPY, 3, 3,
			  [](video_blit &b)
			  {
				  // A top clip above the bottom clip leaves no row, in the same way.
				  b.topclip = 22;
				  b.botclip = 21;
			  }),
		 {}},
		{"solid_colour_still_reads_headers",
		 video_rom_builder().header(1, 0).raw({0, 0, 0}).bytes(),
		 blit(START | bpp(8) | SKIP_HEADER | COLOR_COLOR, 4, 1),
		 {{20, 11, 0x1234}, {20, 12, 0x1234}, {20, 13, 0x1234}}},
		{"solid_colour_ignores_offset",
		 {},
		 blit(START | bpp(8) | COLOR_COLOR, 2, 2, [](video_blit &b) { b.offset = 0x12345678; }),
		 {{20, 10, 0x1234}, {20, 11, 0x1234}, {21, 10, 0x1234}, {21, 11, 0x1234}}},
		{"copy_both_writes_palette_for_zero",
		 pixels(8, {0, 5}),
		 blit(START | bpp(8) | COPY_COPY, 2, 1),
		 {{20, 10, 0x1200}, {20, 11, 0x1205}}},
		{"past_image_reads_zero_pixels_skipped",
		 {0x07, 0x08},
		 blit(START | bpp(8) | SKIP_COPY, 4, 1),
		 {{20, 10, 0x1207}, {20, 11, 0x1208}}},
		{"past_image_reads_zero_pixels_copied",
		 {0x07, 0x08},
		 blit(START | bpp(8) | COPY_COPY, 4, 1),
		 {{20, 10, 0x1207}, {20, 11, 0x1208}, {20, 12, 0x1200}, {20, 13, 0x1200}}},
		{"height_zero_draws_nothing", pixels(8, {1}), blit(START | bpp(8) | COPY_COPY, 1, 0), {}},
		{"width_zero_draws_nothing", pixels(8, {1}), blit(START | bpp(8) | SKIP_HEADER | COPY_COPY, 0, 3), {}},
		{"palette_bit_15_and_low_byte_dropped",
		 pixels(8, {9}),
		 blit(START | bpp(8) | SKIP_COPY, 1, 1, [](video_blit &b) { b.palette = 0xffff; }),
		 {{20, 10, 0x7f09}}},
		{"seven_bits_per_pixel",
		 pixels(7, {0x7f, 0x01, 0x40}),
		 blit(START | bpp(7) | SKIP_COPY, 3, 1),
		 {{20, 10, 0x127f}, {20, 11, 0x1201}, {20, 12, 0x1240}}},
		{"six_bits_unaligned_rows",
		 video_rom_builder().bits(0, 3).pixels(6, {0x3f, 0x21, 0x15, 0x2a}).bytes(),
		 blit(START | bpp(6) | SKIP_COPY, 2, 2, [](video_blit &b) { b.offset = 3; }),
		 {{20, 10, 0x123f}, {20, 11, 0x1221}, {21, 10, 0x1215}, {21, 11, 0x122a}}},
	};
}

// Each draw_case becomes its own test, named by its name field.
class draw_examples : public ::testing::TestWithParam<draw_case>
{
};

TEST_P(draw_examples, changes_exactly_the_listed_cells)
{
	const draw_case &c = GetParam();
	// A fresh rig for each case, so video RAM starts all zero and only this blit can change it.
	video_rig rig(c.rom);
	// The cells are read straight after start, so the whole draw must land within this call.
	c.blit.start(rig.video);

	std::vector<u16> expected(dv::VIDEORAM_CELLS, 0);
	for (const expected_cell &e : c.cells)
		expected[size_t(e.row * 512 + e.col)] = e.value;
	// The message splits the index as 512 columns per row, so a cell listed at column 1023 is
	// reported as column 511 of the next row.
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		if (rig.video.videoram()[i] != expected[i])
			FAIL() << "cell " << i << " (row " << (i >> 9) << ", column " << (i & 511) << ") is "
				   << rig.video.videoram()[i] << ", expected " << expected[i];
}

// The name function gives each instance its case name; gtest needs these names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(video, draw_examples, ::testing::ValuesIn(draw_cases()),
						 [](const ::testing::TestParamInfo<draw_case> &info) { return std::string(info.param.name); });

// Later writes stay where one blit covers a cell twice: more than 1024 scaled columns wrap onto the row.
TEST(video_draw, later_write_wins_when_a_row_wraps)
{
	std::vector<u8> rom(2048);
	// The values 1-128 repeat every 128 bytes and are never zero, so SKIP_COPY writes on every
	// visit.
	for (int i = 0; i < 2048; i++)
		rom[i] = u8(1 + (i & 0x7f));
	video_rig rig(rom);
	// 600 pixels at step 0x80 make 1200 columns from column 0, so columns 1024-1199 fall back onto
	// columns 0-175.
	video_blit b = blit(START | bpp(8) | SKIP_COPY, 600, 1,
						[](video_blit &x)
						{
							x.scale_x = 0x80;
							x.xstart = 0;
						});
	b.start(rig.video);
	// 1200 columns: column k of the first 176 was written again by column k + 1024, source pixel (k + 1024) / 2.
	EXPECT_EQ(rig.cell(20, 0), 0x1200 | (1 + ((1024 / 2) & 0x7f)));
	EXPECT_EQ(rig.cell(20, 175), 0x1200 | (1 + (((175 + 1024) / 2) & 0x7f)));
	// Column 176 gets no second visit, since 176 + 1024 is past 1199, so it keeps source pixel 88
	// from the first pass.
	EXPECT_EQ(rig.cell(20, 176), 0x1200 | (1 + ((176 / 2) & 0x7f)));
}

TEST(video_draw, rom_builder_packs_least_significant_bit_first)
{
	// Pixel 7 and then 5 at bit 6, 3 bits each: the 3-bit fields straddle the byte boundary.
	EXPECT_EQ(video_rom_builder().pad_to(6).pixels(3, {7}).bytes(), (std::vector<u8>{0xc0, 0x01}));
	EXPECT_EQ(video_rom_builder().pad_to(6).pixels(3, {5}).bytes(), (std::vector<u8>{0x40, 0x01}));
	// header(1, 2) packs as the byte 0x21, with its first count in the low nibble. The five 4-bit
	// pixels follow two to a byte, low nibble first, and the fifth sits alone in 0x05.
	EXPECT_EQ(video_rom_builder().header(1, 2).pixels(4, {1, 2, 3, 4, 5}).bytes(),
			  (std::vector<u8>{0x21, 0x21, 0x43, 0x05}));
	// The position counts the bits written: 8 for the header plus 5 × 4 for the pixels makes 28,
	// in the middle of a byte.
	EXPECT_EQ(video_rom_builder().header(1, 2).pixels(4, {1, 2, 3, 4, 5}).bit_position(), 28u);
}

} // namespace
