// Every entry of the four draw tables against the plain reference blitter, over seeded random registers
// and image bytes; the completion delay is checked against the reference's pixel count as well.
#include "support/video_reference.h"
#include "support/video_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

namespace
{

using dv = vizudide_video_device;

constexpr size_t IMAGE_BYTES = 0x10000;
constexpr int CASES_PER_ENTRY = 8;
constexpr u64 MAX_PLOTS = 120000; // keeps the sweep quick under the sanitizers

class case_maker
{
public:
	explicit case_maker(u32 seed) : m_rng(seed) {}

	u32 next() { return u32(m_rng()); }
	u32 below(u32 n) { return n ? next() % n : 0; }
	u16 bits16() { return u16(next()); }

	// A step register value: 0 and 0x100 are 1:1, the rest spread from tiny to huge.
	u16 step(bool must_scale)
	{
		for (;;)
		{
			u16 v;
			switch (below(4))
			{
			case 0:
				v = below(2) ? 0 : 0x100;
				break;
			case 1:
				v = u16(0x40 + below(0x2c0));
				break;
			case 2:
				v = u16(0x80 << below(3));
				break;
			default:
				v = u16(1u << below(16));
				v = u16(v + below(v));
				break;
			}
			if (!must_scale || (v != 0 && v != 0x100))
				return v;
		}
	}

	u16 size(u32 classes_max)
	{
		static const u32 limits[] = {8, 40, 200, 1024};
		return u16(below(limits[below(classes_max)]));
	}

	video_blit make(unsigned entry_index, bool skip, bool scale)
	{
		video_blit b;
		b.command =
			u16(0x8000 | ((entry_index & 7) << 12) | (entry_index >> 3) | (skip ? 0x80 : 0) | (bits16() & 0x0f60));

		u16 sx = 0x100, sy = 0x100;
		if (scale)
		{
			do
			{
				sx = step(false);
				sy = step(false);
			} while ((sx == 0 || sx == 0x100) && (sy == 0 || sy == 0x100));
		}
		else
		{
			sx = below(2) ? 0 : 0x100;
			sy = below(2) ? 0 : 0x100;
		}
		b.scale_x = sx;
		b.scale_y = sy;

		u32 w = size(4), h = size(3);
		const auto plots = [&]
		{
			const u64 ex = sx ? sx : 0x100, ey = sy ? sy : 0x100;
			return ((u64(w) * 256 + ex - 1) / ex + 1) * ((u64(h) * 256 + ey - 1) / ey + 1);
		};
		while (plots() > MAX_PLOTS)
		{
			if (w > h)
				w /= 2;
			else
				h /= 2;
		}
		b.width = u16(w | (bits16() & 0xfc00));
		b.height = u16(h | (bits16() & 0xfc00));

		b.xstart = bits16();
		b.ystart = bits16();
		b.palette = bits16();
		b.color = bits16();
		if (below(2))
		{
			b.topclip = bits16();
			b.botclip = bits16();
			b.leftclip = bits16();
			b.rightclip = bits16();
		}
		else
		{
			b.topclip = 0;
			b.botclip = 511;
			b.leftclip = 0;
			b.rightclip = 1023;
		}
		switch (below(3))
		{
		case 0:
			b.lrskip = 0;
			break;
		case 1:
			b.lrskip = u16(below(24) | (below(24) << 8));
			break;
		default:
			b.lrskip = bits16();
			break;
		}

		const u32 image_bits = IMAGE_BYTES * 8;
		switch (below(10))
		{
		case 0:
			b.offset = image_bits - below(4096);
			break; // runs past the image
		case 1:
			b.offset = 0x2000000 + below(image_bits);
			break; // mirrored without a large ROM
		case 2:
			b.offset = 0xfa000000 + below(image_bits);
			break; // wraps from the top
		case 3:
			b.offset = below(2) ? 0x10000000 + next() % 0xe8000000 : next();
			break; // mostly out of range
		default:
			b.offset = below(image_bits);
			break;
		}
		return b;
	}

private:
	std::mt19937 m_rng;
};

std::string describe(const video_blit &b)
{
	std::ostringstream o;
	o << std::hex << "command " << b.command << " offset " << b.offset << " x " << b.xstart << " y " << b.ystart
	  << " w " << b.width << " h " << b.height << " palette " << b.palette << " color " << b.color << " scale "
	  << b.scale_x << "/" << b.scale_y << " clip " << b.topclip << "-" << b.botclip << "," << b.leftclip << "-"
	  << b.rightclip << " lrskip " << b.lrskip;
	return o.str();
}

TEST(video_differential, every_table_entry_matches_the_reference)
{
	case_maker maker(0x5eed1234u);
	std::vector<u8> image(IMAGE_BYTES);
	for (u8 &byte : image)
	{
		// Plenty of zero pixels so both pixel operations of every pair are exercised.
		const u32 r = maker.next();
		byte = (r & 0x300) ? u8(r) : 0;
	}
	video_rig rig(image);
	u16 *vram = rig.video.videoram();
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		vram[i] = u16(maker.next());

	std::vector<u16> reference(dv::VIDEORAM_CELLS);
	u64 drawn = 0;
	for (int skip = 0; skip < 2; skip++)
		for (int scale = 0; scale < 2; scale++)
			for (unsigned index = 0; index < 256; index++)
				for (int n = 0; n < CASES_PER_ENTRY; n++)
				{
					const video_blit b = maker.make(index, skip, scale);
					b.load(rig.video);
					std::memcpy(reference.data(), vram, reference.size() * sizeof(u16));
					u16 regs[dv::DMA_REGISTER_COUNT];
					for (int r = 0; r < dv::DMA_REGISTER_COUNT; r++)
						regs[r] = rig.video.dma_register(r);
					regs[dv::DMA_COMMAND] = b.command;
					const video_reference_result want = video_reference_blit(regs, false, image, reference.data());

					const u64 count_before = rig.video.m_dma_count;
					rig.video.dma_w(1, b.command);
					ASSERT_EQ(rig.video.m_dma_count, count_before + 1);
					drawn += want.drawn;

					const emu_timer *timer = rig.machine.next_timer();
					ASSERT_NE(timer, nullptr);
					const u64 ns = want.drawn ? want.pixels * 41 : 0;
					ASSERT_EQ(timer->expire() - timer->start(), attotime::from_nsec(s64(ns))) << describe(b);

					if (std::memcmp(reference.data(), vram, reference.size() * sizeof(u16)) != 0)
					{
						u32 i = 0;
						while (reference[i] == vram[i])
							i++;
						FAIL() << describe(b) << ": cell " << std::hex << i << " is " << vram[i] << ", expected "
							   << reference[i];
					}
				}
	// The offsets out of range are a minority: most commands really drew.
	EXPECT_GT(drawn, u64(1024 * CASES_PER_ENTRY * 3 / 4));
}

// Transparent scaled blits whose rows wrap the destination, or whose rows wrap its columns, or both:
// the draws that resolve their cells from the last visit backwards. Clips, skips, flips and headers
// as the sweep draws them.
TEST(video_differential, wrapping_transparent_blits_match_the_reference)
{
	constexpr u64 MAX_WRAPPING_PLOTS = 1500000;
	case_maker maker(0x77a9c3u);
	std::vector<u8> image(IMAGE_BYTES);
	for (u8 &byte : image)
	{
		const u32 r = maker.next();
		byte = (r & 0x300) ? u8(r) : 0;
	}
	for (size_t i = 0; i < image.size(); i += 5)
		image[i] |= 0x0f; // short rows for the header cases
	video_rig rig(image);
	u16 *vram = rig.video.videoram();
	for (u32 i = 0; i < dv::VIDEORAM_CELLS; i++)
		vram[i] = u16(maker.next());

	std::vector<u16> reference(dv::VIDEORAM_CELLS);
	int cases = 0;
	while (cases < 96)
	{
		// Entries with one transparent side: command bits 3-0 leave zero or non-zero pixels alone.
		const unsigned ops = maker.below(16);
		const bool zero_skips = !(ops & 5), nonzero_skips = !(ops & 0xa);
		if (zero_skips == nonzero_skips)
			continue;
		const unsigned index = (maker.below(32) << 3) | maker.below(8);
		video_blit b = maker.make((index & ~0x78u) | (ops << 3), maker.below(2), true);
		b.scale_x = u16(maker.below(3) ? 1 + maker.below(0x60) : 0x80 + maker.below(0x200));
		b.scale_y = u16(maker.below(3) ? 1 + maker.below(0x60) : 0x80 + maker.below(0x200));
		u32 w = 1 + maker.below(maker.below(2) ? 64 : 1023), h = 1 + maker.below(maker.below(2) ? 16 : 1023);
		const u64 sx = b.scale_x, sy = b.scale_y;
		const auto visits = [&] { return (u64(w) * 256 + sx - 1) / sx; };
		const auto rows = [&] { return (u64(h) * 256 + sy - 1) / sy; };
		while (visits() * rows() > MAX_WRAPPING_PLOTS)
		{
			if (visits() > rows())
				w = std::max(1u, w / 2);
			else
				h = std::max(1u, h / 2);
		}
		if (visits() <= 1024 && rows() <= 512)
			continue;
		b.width = u16(w);
		b.height = u16(h);
		cases++;

		b.load(rig.video);
		std::memcpy(reference.data(), vram, reference.size() * sizeof(u16));
		u16 regs[dv::DMA_REGISTER_COUNT];
		for (int r = 0; r < dv::DMA_REGISTER_COUNT; r++)
			regs[r] = rig.video.dma_register(r);
		regs[dv::DMA_COMMAND] = b.command;
		const video_reference_result want = video_reference_blit(regs, false, image, reference.data());
		rig.video.dma_w(1, b.command);
		const emu_timer *timer = rig.machine.next_timer();
		ASSERT_NE(timer, nullptr);
		ASSERT_EQ(timer->expire() - timer->start(), attotime::from_nsec(s64(want.drawn ? want.pixels * 41 : 0)))
			<< describe(b);
		if (std::memcmp(reference.data(), vram, reference.size() * sizeof(u16)) != 0)
		{
			u32 i = 0;
			while (reference[i] == vram[i])
				i++;
			FAIL() << describe(b) << ": cell " << std::hex << i << " is " << vram[i] << ", expected " << reference[i];
		}
	}
}

// Blits at the edges of the ranges, each against the reference: tiny steps whose rows wrap many times,
// huge steps, and sources at the far end of the offset range (any fetch past the copy would be caught
// by the address sanitizer).
TEST(video_differential, extreme_blits_match_the_reference)
{
	struct extreme_case
	{
		const char *name;
		u16 command;
		u32 offset;
		u16 width, height, scale_x, scale_y;
	};
	const extreme_case cases[] = {
		{"tiny_xstep_copy", 0x8003, 0x100, 9, 2, 1, 0x100},
		{"tiny_xstep_colour_zero", 0x8006 | 0x10, 0x100, 7, 3, 2, 0x80},
		{"tiny_xstep_skip_rows", 0x8083 | 0x0500, 0x40, 20, 2, 3, 0x100},
		{"tiny_xstep_transparent", 0x8002, 0x100, 5, 1, 1, 0x100},
		{"tiny_xstep_solid", 0x800c, 0, 6, 2, 1, 0x100},
		{"tiny_ystep_rows_wrap", 0x8003, 0x80, 3, 3, 0x100, 1},
		{"tiny_ystep_rows_wrap_yflip", 0x8027, 0x80, 600, 3, 0x100, 1},
		{"tiny_ystep_solid", 0x800c, 0, 5, 8, 0x100, 3},
		{"tiny_ystep_transparent", 0x8002, 0x80, 4, 3, 0x100, 1},
		{"tall_unscaled_copy", 0x8003, 0x80, 700, 1023, 0, 0},
		{"huge_steps", 0x8083, 0x200, 1023, 1023, 0xffff, 0xffff},
		{"huge_ystep_skip_rows", 0x8082, 0x200, 1023, 1023, 0x100, 0xffff},
		{"far_source_skip_rows", 0x8083, 0x0fffffff, 1023, 1023, 0, 0},
		{"far_source_scaled", 0x8083 | 0x0f00, 0x0fffffff, 1023, 1023, 0x101, 0xfff0},
		{"far_source_wraps_from_top", 0x8003, 0xfa000000 + 0x0ffffff9, 1023, 1023, 0, 0},
	};
	std::vector<u8> image(0x4000);
	case_maker maker(99);
	for (u8 &byte : image)
		byte = (maker.next() & 3) ? u8(maker.next()) : 0;
	// Rows of the skip cases stay short enough to walk through plenty of headers.
	for (size_t i = 0; i < image.size(); i += 7)
		image[i] |= 0x0f;
	video_rig rig(image);
	std::vector<u16> reference(dv::VIDEORAM_CELLS);
	for (const extreme_case &c : cases)
	{
		video_blit b;
		b.command = c.command;
		b.offset = c.offset;
		b.width = c.width;
		b.height = c.height;
		b.scale_x = c.scale_x;
		b.scale_y = c.scale_y;
		b.xstart = 1000;
		b.ystart = 500;
		b.load(rig.video);
		u16 regs[dv::DMA_REGISTER_COUNT];
		for (int r = 0; r < dv::DMA_REGISTER_COUNT; r++)
			regs[r] = rig.video.dma_register(r);
		regs[dv::DMA_COMMAND] = b.command;
		std::memcpy(reference.data(), rig.video.videoram(), reference.size() * sizeof(u16));
		video_reference_blit(regs, false, image, reference.data());
		rig.video.dma_w(1, b.command);
		const u16 *vram = rig.video.videoram();
		u32 i = 0;
		while (i < dv::VIDEORAM_CELLS && reference[i] == vram[i])
			i++;
		EXPECT_EQ(i, dv::VIDEORAM_CELLS) << c.name << ": cell " << std::hex << i;
	}
}

} // namespace
