// The processor's windows, the control registers, the shift-register transfers, the DMA register file,
// the command decode and the dispatch tables.
#include "board/vizudide_video_draw.h"
#include "support/video_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using dv = vizudide_video_device;

// Each byte mixes in bits 15-8 and 23-16 of its index, so reads from a wrong bank show up. Byte
// 0x20 holds 0x20 but byte 0x400020 holds 0x60.
std::vector<u8> counting_image(size_t bytes)
{
	std::vector<u8> image(bytes);
	for (size_t i = 0; i < bytes; i++)
		image[i] = u8(i ^ (i >> 8) ^ (i >> 16));
	return image;
}

TEST(video_setup, start_clears_video_ram_and_pads_the_image)
{
	// A three-byte image: the copy must keep these bytes and zero-fill the rest.
	video_rig rig({1, 2, 3});
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		ASSERT_EQ(rig.video.videoram()[i], 0);
	// Video RAM reads 0 through both lane selections, control 0 and 0x20.
	EXPECT_EQ(rig.video.vizudide_vram_r(0x1234), 0);
	rig.video.vizudide_control_w(0, 0x20);
	EXPECT_EQ(rig.video.vizudide_vram_r(0x1234), 0);
	// gfxrom_size reports the image as given, not the padded copy.
	EXPECT_EQ(rig.video.gfxrom_size(), 3u);
	// The farthest fetch of a blit: start below bit 0x10000000 plus 1279 rows of 8192 bits, and one byte more.
	EXPECT_GE(rig.video.gfx_copy_size(), (0x10000000u + 1279u * 8192u) / 8 + 2);
	EXPECT_GE(rig.video.gfx_copy_size(), 0x2140040u);
	// Byte 2 is the last image byte; byte 3 and the last byte of the copy are padding and read 0.
	EXPECT_EQ(rig.video.decoded_blit().gfxrom[2], 3);
	EXPECT_EQ(rig.video.decoded_blit().gfxrom[3], 0);
	EXPECT_EQ(rig.video.decoded_blit().gfxrom[rig.video.gfx_copy_size() - 1], 0);
}

TEST(video_setup, a_large_image_keeps_its_reach_past_the_end)
{
	video_rig rig(std::vector<u8>(0x2100000, 0xff));
	// Padding is added past the end even for an image this large: 0x140000 bytes is 1280 rows of
	// 8192 bits.
	EXPECT_GE(rig.video.gfx_copy_size(), 0x2100000u + 0x140000u);
	EXPECT_EQ(rig.video.decoded_blit().gfxrom[0x2100000], 0);
}

TEST(video_window, pixel_lane_takes_colour_from_the_palette_register)
{
	video_rig rig({});
	// Offset 8 of the DMA file is the palette register that the lane tests read from.
	rig.video.dma_w(8, 0x1234);
	rig.video.vizudide_control_w(0, 0x20);
	// In the pixel lane one 16-bit write at window offset 0x100 fills cells 0x200 and 0x201. Each
	// cell takes one data byte as its low byte and the matching palette byte as its high byte, low
	// with low.
	rig.video.vizudide_vram_w(0x100, 0xabcd, 0xffff);
	EXPECT_EQ(rig.video.videoram()[0x200], 0x34cd);
	EXPECT_EQ(rig.video.videoram()[0x201], 0x12ab);
	// Pixel-lane reads rebuild the data word from the cells' low bytes; the colour form returns
	// their high bytes, here the palette.
	EXPECT_EQ(rig.video.vizudide_vram_r(0x100), 0xabcd);
	EXPECT_EQ(rig.video.vizudide_vram_data_r(0x100), 0xabcd);
	EXPECT_EQ(rig.video.vizudide_vram_color_r(0x100), 0x1234);
	rig.video.vizudide_control_w(0, 0x00);
	// With control 0 the plain window reads the high bytes instead.
	EXPECT_EQ(rig.video.vizudide_vram_r(0x100), 0x1234);
}

TEST(video_window, byte_lanes_follow_the_mask)
{
	struct lane_case
	{
		const char *name;
		u16 control, mask;
		u16 cell0, cell1; // after writing 0xabcd over cells holding 0x5566 and 0x7788, palette 0x1234
	};
	// A mask byte counts if any of its bits is set, so 0x0100 writes the whole high lane. In the
	// colour lane the data bytes replace the cells' high bytes and the low bytes stay.
	const lane_case cases[] = {
		{"pixel_low", 0x20, 0x00ff, 0x34cd, 0x7788},		  {"pixel_high", 0x20, 0xff00, 0x5566, 0x12ab},
		{"pixel_one_mask_bit", 0x20, 0x0100, 0x5566, 0x12ab}, {"pixel_none", 0x20, 0x0000, 0x5566, 0x7788},
		{"colour_low", 0x00, 0x00ff, 0xcd66, 0x7788},		  {"colour_high", 0x00, 0xff00, 0x5566, 0xab88},
		{"colour_both", 0x00, 0xffff, 0xcd66, 0xab88},
	};
	for (const lane_case &c : cases)
	{
		// A fresh rig for each case, so no earlier write carries into the next case.
		video_rig rig({});
		rig.video.dma_w(8, 0x1234);
		rig.video.videoram()[0x400] = 0x5566;
		rig.video.videoram()[0x401] = 0x7788;
		rig.video.vizudide_control_w(0, c.control);
		rig.video.vizudide_vram_w(0x200, 0xabcd, c.mask);
		EXPECT_EQ(rig.video.videoram()[0x400], c.cell0) << c.name;
		EXPECT_EQ(rig.video.videoram()[0x401], c.cell1) << c.name;
	}
}

TEST(video_window, fixed_lane_forms_ignore_the_selection)
{
	video_rig rig({});
	rig.video.dma_w(8, 0x1234);
	// Control is never written here. Even so, the data form writes the pixel lane, and the colour
	// form writes only high bytes, whose low bytes stay 0.
	rig.video.vizudide_vram_data_w(0, 0xabcd);
	rig.video.vizudide_vram_color_w(1, 0x5678);
	EXPECT_EQ(rig.video.videoram()[0], 0x34cd);
	EXPECT_EQ(rig.video.videoram()[1], 0x12ab);
	EXPECT_EQ(rig.video.videoram()[2], 0x7800);
	EXPECT_EQ(rig.video.videoram()[3], 0x5600);
}

TEST(video_gfxrom, tunit_banks_and_mirrors)
{
	const auto image = counting_image(0xc00000);
	const auto word = [&](size_t p) { return u16(image[p] | (image[p + 1] << 8)); };
	{
		// The second argument is the large-image flag, as in source_offset_reduction.
		video_rig rig(image, false);
		rig.video.vizudide_control_w(0, 0x80);
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x10), word(0x20)) << "a small ROM ignores bit 7";
		// Word offsets double into byte offsets. The window at word 0x200000 reads from byte
		// 0x400000, and words 0x400000 and up mirror the first 0x400000 words, so 0x600001 reads
		// byte 0x400002.
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x200000), word(0x400000));
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x400000), word(0));
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x600001), word(0x400002));
	}
	{
		video_rig rig(image, true);
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x10), word(0x20));
		rig.video.vizudide_control_w(0, 0x80);
		// With a large image, control bit 7 moves the first window up by 0x800000 bytes.
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x10), word(0x800020));
		EXPECT_EQ(rig.video.vizudide_gfxrom_r(0x200000), word(0x400000)) << "the second window never moves";
	}
}

TEST(video_gfxrom, wunit_banks_and_reads_zero_past_the_copy)
{
	const auto image = counting_image(0x2000000);
	const auto word = [&](size_t p) { return u16(image[p] | (image[p + 1] << 8)); };
	video_rig rig(image, true, dv::wunit);
	// The control word's high byte picks a 0x800000-byte bank, so bank 3 starts at byte 0x1800000.
	rig.video.wunit_control_w(0, 0x0300);
	EXPECT_EQ(rig.video.wunit_control_r(), 0x0300);
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0), word(0x1800000));
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0x3fffff), word(0x1fffffe));
	// Words from 0x400000 up read 0, even far outside the copy.
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0x400000), 0) << "zero fill";
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0x4fffff), 0) << "past the copy";
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0xffffffff), 0) << "far past the copy";
	// Masked writes merge: a low-byte write leaves the bank byte alone, and a high-byte write of 1
	// moves to bank 1 at 0x800000.
	rig.video.wunit_control_w(0, 0x0000, 0x00ff);
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0), word(0x1800000)) << "a low-byte write keeps the bank";
	rig.video.wunit_control_w(0, 0x0100, 0xff00);
	EXPECT_EQ(rig.video.wunit_gfxrom_r(0), word(0x800000));
}

TEST(video_control, selects_follow_the_merged_value)
{
	video_rig rig({});
	rig.video.dma_w(8, 0x1234);
	// Both boards' control writes land in one register, and each board's lane bit is read from the
	// merged value.
	rig.video.wunit_control_w(0, 0x0800);
	rig.video.vizudide_vram_w(0, 0x00ee);
	EXPECT_EQ(rig.video.videoram()[0], 0x34ee) << "bit 11 selects the pixel lane on the Rero Dava";
	// The low-byte write merges with the kept high byte 0x08 to give 0x08ff.
	rig.video.wunit_control_w(0, 0x00ff, 0x00ff);
	EXPECT_EQ(rig.video.wunit_control_r(), 0x08ff);
	rig.video.vizudide_vram_w(0, 0x0011);
	EXPECT_EQ(rig.video.videoram()[0], 0x3411);
	// Under a low-byte mask, 0x20 replaces only the low byte, giving 0x0820.
	rig.video.vizudide_control_w(0, 0x0020, 0x00ff);
	EXPECT_EQ(rig.video.wunit_control_r(), 0x0820);
	rig.video.vizudide_vram_w(0, 0x0022);
	EXPECT_EQ(rig.video.videoram()[0], 0x3422) << "bit 5 selects the pixel lane on the T-Unit";
}

TEST(video_shiftreg, transfers_move_whole_cells_and_clamp)
{
	video_rig rig({});
	u16 *vram = rig.video.videoram();
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		vram[i] = u16(i * 7);
	std::vector<u16> shift(1024);
	// The start cell is the address divided by 8, clamped so that 1024 cells fit: 0x3fe008 / 8 is
	// 0x7fc01, which clamps to 0x7fc00, the first of the last 1024 cells.
	rig.video.to_shiftreg(0x3fe008, shift.data());
	for (u32 i = 0; i < 1024; i++)
		ASSERT_EQ(shift[i], u16((0x7fc00 + i) * 7));
	// Not clamped: address 0x80 starts at cell 0x10.
	rig.video.to_shiftreg(0x10 * 8, shift.data());
	EXPECT_EQ(shift[0], u16(0x10 * 7));
	for (u16 &s : shift)
		s = 0xbeef;
	// 0xffffffff clamps the same way, so only the last 1024 cells change and the cell just before
	// them keeps its value.
	rig.video.from_shiftreg(0xffffffff, shift.data());
	EXPECT_EQ(vram[0x7fbff], u16(0x7fbff * 7));
	EXPECT_EQ(vram[0x7fc00], 0xbeef);
	EXPECT_EQ(vram[0x7ffff], 0xbeef);
}

TEST(video_dma_registers, banks_and_read_back)
{
	video_rig rig({});
	dv &v = rig.video;
	// Before offset 15 is written, offset 12 reaches the left clip.
	v.dma_w(12, 0x111);
	EXPECT_EQ(v.dma_register(dv::DMA_LEFTCLIP), 0x111);
	EXPECT_EQ(v.dma_register(dv::DMA_TOPCLIP), 0);
	// Writing 0x20 to offset 15 switches offsets 12 and 13 to the top and bottom clips, and the
	// left clip keeps what was written.
	v.dma_w(15, 0x20);
	v.dma_w(12, 0x122);
	v.dma_w(13, 0x133);
	EXPECT_EQ(v.dma_register(dv::DMA_LEFTCLIP), 0x111);
	EXPECT_EQ(v.dma_register(dv::DMA_TOPCLIP), 0x122);
	EXPECT_EQ(v.dma_register(dv::DMA_BOTCLIP), 0x133);
	EXPECT_EQ(v.dma_r(12), 0x122);
	EXPECT_EQ(v.dma_r(13), 0x133);
	// Offset 0 writes the skip register but reads back the command.
	v.dma_w(0, 0x4444);
	EXPECT_EQ(v.dma_register(dv::DMA_LRSKIP), 0x4444);
	v.dma_w(1, 0x0042);
	EXPECT_EQ(v.dma_r(0), 0x0042) << "offset 0 reads the command";
	// A masked write keeps only the masked bits of the new value: 0x00ff under 0x000f stores
	// 0x000f over 0.
	v.dma_w(9, 0x00ff, 0x000f);
	EXPECT_EQ(v.dma_r(9), 0x000f);
	v.dma_w(14, 0xabcd);
	EXPECT_EQ(v.dma_r(14), 0xabcd);
	EXPECT_EQ(v.dma_r(15), 0x20);
}

TEST(video_dma_registers, both_boards_offset_forms_reach_the_same_register)
{
	video_rig rig({});
	// The T-Unit passes the whole bit address shifted right by 4, the Rero Dava the window offset.
	rig.video.dma_w(0x01a80000 >> 4 | 6, 0x0123);
	EXPECT_EQ(rig.video.dma_register(dv::DMA_WIDTH), 0x0123);
	rig.video.dma_w((0x01a00000 + 0x80000) >> 4 | 7, 0x0045);
	EXPECT_EQ(rig.video.dma_register(dv::DMA_HEIGHT), 0x0045);
	EXPECT_EQ(rig.video.dma_r(0x16), 0x0123);
	EXPECT_EQ(rig.video.dma_r(0xfff7), 0x0045);
}

TEST(video_dma_decode, fields_and_masks)
{
	video_rig rig({});
	video_blit b;
	b.command = 0xff40 | 0x000c; // bits 3-0 = 0xC: solid colour, offset forced to 0
	b.offset = 0x12345;
	// Each field keeps only its low bits: 0xfc05 gives x 5, 0xfe07 gives y 7, and 0xfc03 and
	// 0xfc02 give width 3 and height 2.
	b.xstart = 0xfc05;
	b.ystart = 0xfe07;
	b.width = 0xfc03;
	b.height = 0xfc02;
	// The palette keeps 0x7f00 of 0xffff, and the colour keeps only its low byte, 0xcd.
	b.palette = 0xffff;
	b.color = 0xabcd;
	b.topclip = 0xfe01;
	b.botclip = 0xfe02;
	b.leftclip = 0xfc03;
	b.rightclip = 0xfc04;
	// Command bit 6 splits this into start skip 0x34 and end skip 0x12. Bits 9-8 and 11-10 of
	// 0xff40 give a pre skip and a post skip of 3 each.
	b.lrskip = 0x1234;
	b.start(rig.video);
	const dv::dma_state &s = rig.video.decoded_blit();
	EXPECT_EQ(s.offset, 0u);
	EXPECT_EQ(s.xpos, 5);
	EXPECT_EQ(s.ypos, 7);
	EXPECT_EQ(s.width, 3);
	EXPECT_EQ(s.height, 2);
	EXPECT_EQ(s.palette, 0x7f00);
	EXPECT_EQ(s.color, 0xcd);
	EXPECT_EQ(s.yflip, 0);
	EXPECT_EQ(s.preskip, 3);
	EXPECT_EQ(s.postskip, 3);
	EXPECT_EQ(s.topclip, 1);
	EXPECT_EQ(s.botclip, 2);
	EXPECT_EQ(s.leftclip, 3);
	EXPECT_EQ(s.rightclip, 4);
	EXPECT_EQ(s.startskip, 0x34);
	EXPECT_EQ(s.endskip, 0x12);
	EXPECT_EQ(s.xstep, 0x100);
	EXPECT_EQ(s.ystep, 0x100);

	// Without bit 6 the start skip is 0 and the whole register becomes the end skip. Bit 5 sets
	// yflip, and operation 2 keeps the offset.
	b.command = 0x8020 | 0x0002;
	b.scale_x = 0x80;
	b.start(rig.video);
	EXPECT_EQ(rig.video.decoded_blit().startskip, 0);
	EXPECT_EQ(rig.video.decoded_blit().endskip, 0x1234);
	EXPECT_EQ(rig.video.decoded_blit().yflip, 1);
	EXPECT_EQ(rig.video.decoded_blit().offset, 0x12345u);
	EXPECT_EQ(rig.video.decoded_blit().xstep, 0x80);
}

TEST(video_dma_decode, source_offset_reduction)
{
	struct offset_case
	{
		bool large;
		u32 offset;
		bool drawn;
		u32 reduced;
	};
	// Worked reductions: a small image maps 0x2100000 to 0x100000, 0x11ffffff to 0x0fffffff and
	// 0xfa000010 to 0x10, while a large image keeps 0x2100000. The false rows draw nothing.
	const offset_case cases[] = {
		{false, 0x0100000, true, 0x0100000},   {false, 0x2100000, true, 0x0100000},
		{true, 0x2100000, true, 0x2100000},	   {true, 0xf8000010, true, 0x10},
		{true, 0x10000000, false, 0},		   {false, 0xfa000010, true, 0x10},
		{false, 0xf8000010, false, 0},		   {true, 0x0fffffff, true, 0x0fffffff},
		{false, 0x11ffffff, true, 0x0fffffff}, {false, 0x12000000, false, 0},
	};
	for (const offset_case &c : cases)
	{
		video_rig rig({}, c.large);
		video_blit b;
		// A first command with offset 0x44 sets a known state that an undrawn second command must
		// leave in place.
		b.command = 0x8002;
		b.width = 1;
		b.offset = 0x44;
		b.start(rig.video);
		ASSERT_EQ(rig.video.decoded_blit().offset, 0x44u);
		b.offset = c.offset;
		// lrskip 0x0101 under command bit 6 gives start skip 1, which shows whether the second
		// command was decoded.
		b.lrskip = 0x0101;
		b.command = 0x8042;
		b.start(rig.video);
		SCOPED_TRACE(testing::Message() << std::hex << c.offset << (c.large ? " large" : ""));
		// Both commands are counted, whether they drew or not.
		EXPECT_EQ(rig.video.m_dma_count, 2u);
		if (c.drawn)
		{
			EXPECT_EQ(rig.video.decoded_blit().offset, c.reduced);
			EXPECT_EQ(rig.video.decoded_blit().startskip, 1);
		}
		else
		{
			// Nothing drawn: the offset and skips keep the previous command's values.
			EXPECT_EQ(rig.video.decoded_blit().offset, 0x44u);
			EXPECT_EQ(rig.video.decoded_blit().startskip, 0);
			EXPECT_EQ(rig.video.decoded_blit().endskip, 0);
		}
	}
}

TEST(video_dma_decode, mirrored_offsets_draw_the_same_pixels)
{
	std::vector<u8> image(0x40000, 0);
	// One non-zero byte, at bit offset 0x100000, which is byte 0x20000.
	image[0x100000 / 8] = 0x5a;
	for (bool large : {false, true})
	{
		video_rig rig(image, large);
		video_blit b;
		b.command = 0x8002;
		b.width = 1;
		b.offset = 0x2100000;
		b.start(rig.video);
		// A small image mirrors 0x2100000 onto 0x100000 and draws 0x5a with palette byte 0x12. A
		// large one reads past its image, and the zero pixel it gets is left undrawn by operation
		// 2.
		EXPECT_EQ(rig.cell(20, 10), large ? 0 : 0x125a) << (large ? "large" : "small");
	}
}

TEST(video_dispatch, tables_hold_512_draws_and_64_empty_entries)
{
	video_rig rig({});
	const dv &v = rig.video;
	// As the differential sweep builds commands, an index is command bits 4-0 shifted left by 3,
	// plus the pixel-size field. 20 is operation 2 with 4-bit pixels, and 224 is bits 0x1c with
	// field 0, which means 8 bits.
	EXPECT_EQ(v.draw_table_for(false, false)[20],
			  (&dv::dma_draw<4, false, false, false, dv::PIXEL_SKIP, dv::PIXEL_COPY>));
	EXPECT_EQ(v.draw_table_for(true, true)[224],
			  (&dv::dma_draw<8, true, true, true, dv::PIXEL_COLOR, dv::PIXEL_COLOR>));
	// 131 is bit 4 alone with operation 0, so it draws nothing.
	EXPECT_EQ(v.draw_table_for(false, true)[131], &dv::dma_draw_none);
	EXPECT_EQ(v.draw_table_for(true, false)[0x36],
			  (&dv::dma_draw<6, false, true, false, dv::PIXEL_COLOR, dv::PIXEL_COPY>));

	std::vector<dv::draw_func> distinct;
	int empty = 0;
	for (bool skip : {false, true})
		for (bool scale : {false, true})
			for (unsigned i = 0; i < 256; i++)
			{
				// Four tables of 256 entries each: 64 empty ones, and the other 960 resolve to 512
				// distinct functions.
				const dv::draw_func f = v.draw_table_for(skip, scale)[i];
				ASSERT_NE(f, nullptr);
				if (f == &dv::dma_draw_none)
				{
					empty++;
					EXPECT_EQ((i >> 3) & 0xf, 0u) << "only commands with bits 3-0 clear draw nothing";
				}
				else if (std::find(distinct.begin(), distinct.end(), f) == distinct.end())
					distinct.push_back(f);
			}
	EXPECT_EQ(empty, 64);
	EXPECT_EQ(distinct.size(), 512u);
}

} // namespace
