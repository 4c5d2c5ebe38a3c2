/*
 * Implements the helpers both machines share: packing operator switches into a switch word,
 * converting program and NVRAM images between bytes and little-endian words, copying the visible
 * screen through the pen table, wiring the main processor, and the loop that runs one frame. They
 * keep no state between calls; each works on the objects passed in.
 */
#include "board/machine_support.h"
#include "board/vizudide_video.h"
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <algorithm>

u16 switch_word(u16 base, int powerup_bit, bool has_low_blows, const dip_settings &d) noexcept
{
	u16 w = base;
	if (d.test_switch)
		w &= ~0x0001;
	if (d.powerup_test)
		w |= u16(1u << powerup_bit);
	w &= ~0x000C;
	// Bits 2 and 3 carry the country: 1 gives 0x8, 2 gives 0x4, and any other value gives 0xC.
	w |= d.country == 1 ? 0x8 : d.country == 2 ? 0x4 : 0xC;
	// This runs after the country step, so the low nibble keeps those bits. Bits 4 to 6 are
	// cleared and bit 7 is set; for example 0xFC7D becomes 0xFC00 | 0xD | 0x80 = 0xFC8D.
	if (d.free_play)
		w = u16((w & 0xFF00) | (w & 0x000F) | 0x0080);
	if (!d.attract_sound)
		w &= ~0x1000;
	if (has_low_blows && !d.low_blows)
		w &= ~0x2000;
	if (!d.blood)
		w &= ~0x4000;
	if (!d.violence)
		w &= ~0x8000;
	return w;
}

std::vector<u16> program_words(std::span<const u8> image)
{
	// Integer division drops a final odd byte.
	std::vector<u16> words(image.size() / 2);
	for (std::size_t i = 0; i < words.size(); i++)
		words[i] = u16(image[2 * i] | (image[2 * i + 1] << 8));
	return words;
}

std::vector<u8> nvram_image(std::span<const u16> cmos)
{
	std::vector<u8> image(cmos.size() * 2);
	for (std::size_t i = 0; i < cmos.size(); i++)
	{
		image[2 * i] = u8(cmos[i]);
		image[2 * i + 1] = u8(cmos[i] >> 8);
	}
	return image;
}

void load_nvram_image(std::span<u16> cmos, std::span<const u8> image) noexcept
{
	const std::size_t words = std::min(cmos.size(), image.size() / 2);
	for (std::size_t i = 0; i < words; i++)
		cmos[i] = u16(image[2 * i] | (image[2 * i + 1] << 8));
}

bool capture_picture(const screen_device &screen, const std::array<u32, 0x8000> &pens, std::vector<u32> &frame,
					 int &vis_w, int &vis_h)
{
	const rectangle &vis = screen.visible_area();
	if (vis.empty())
		return false;
	const int width = vis.width(), height = vis.height();
	if (width != vis_w || height != vis_h)
	{
		vis_w = width;
		vis_h = height;
		frame.assign(std::size_t(width) * std::size_t(height), 0);
	}

	// The timing registers come from the program, so the visible area may reach past the bitmap.
	const bitmap_ind16 &bitmap = screen.m_bitmap;
	const rectangle src = vis.intersect(bitmap.cliprect());
	for (int y = 0; y < height; y++)
	{
		u32 *dst = &frame[std::size_t(y) * std::size_t(width)];
		const int sy = vis.min_y + y;
		if (src.empty() || sy < src.min_y || sy > src.max_y)
		{
			std::fill_n(dst, width, pens[0]);
			continue;
		}
		// `left` counts the frame columns before the bitmap begins, and `right` is the last column
		// copied; both are relative to the frame row.
		const int left = src.min_x - vis.min_x;
		const int right = src.max_x - vis.min_x;
		std::fill_n(dst, left, pens[0]);
		const u16 *row = &bitmap.pix(sy, src.min_x);
		for (int x = left; x <= right; x++)
			dst[x] = pens[*row++ & 0x7FFF];
		std::fill(dst + right + 1, dst + width, pens[0]);
	}
	return true;
}

void wire_main_board(running_machine &machine, tms34010_cpu &cpu, vizudide_video_device &video, mem_bus *bus,
					 u32 pixel_clock, int pixels_per_clock)
{
	screen_device &screen = machine.screen();
	machine.add_cpu(cpu);
	cpu.set_bus(AS_PROGRAM, bus);
	cpu.set_halt_on_reset(false);
	cpu.set_pixel_clock(pixel_clock);
	cpu.set_pixels_per_clock(pixels_per_clock);
	cpu.set_screen(screen);
	cpu.set_scanline_ind16_callback([&video](screen_device &s, bitmap_ind16 &b, int line, const tms340x0_device::display_params *p) {
		video.scanline_update(s, b, line, p);
	});
	cpu.set_shiftreg_in_callback([&video](offs_t a, u16 *sr) { video.to_shiftreg(a, sr); });
	cpu.set_shiftreg_out_callback([&video](offs_t a, u16 *sr) { video.from_shiftreg(a, sr); });
	cpu.start();
}

void run_until_next_frame(running_machine &machine, const u64 &frames)
{
	// `frames` is held by reference because the VBLANK handler increments it while `run_until` is
	// running, so the loop compares it against this snapshot.
	const u64 start = frames;
	const attotime end = machine.m_basetime + attotime::from_msec(100);
	while (machine.m_basetime < end)
	{
		// The run is capped at 200 steps of 500 µs, and it stops at most 500 µs after the frame
		// count changes.
		machine.run_until(machine.m_basetime + attotime::from_usec(500));
		if (frames != start)
			return;
	}
}
