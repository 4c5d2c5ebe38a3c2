// What the two machines share besides their main board (tms34010_board.h): the page decoder of
// the TMS34010's bit-address space, the pen and switch-word rules, the NVRAM image, the picture
// capture and the hashes.
#pragma once

#include "board/machine.h"
#include "emu/format.h"
#include "emu/screen.h"

#include <initializer_list>
#include <utility>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Decodes the TMS34010's 32-bit bit addresses in 8192 pages of 512 Kbit each. Every page names
// one handler, chosen when the board is built; a handler whose range covers only part of a page
// checks its own bounds. Page 0 of the handler list is the unmapped handler (reads 0xFFFF,
// writes ignored).
template <typename Owner>
class page_map
{
public:
	static constexpr int PAGE_SHIFT = 19;
	static constexpr std::size_t PAGES = std::size_t(1) << (32 - PAGE_SHIFT);
	static constexpr std::size_t MAX_HANDLERS = 32;
	using read_fn = u16 (*)(Owner &, offs_t);
	using write_fn = void (*)(Owner &, offs_t, u16 data, u16 mask);

	page_map()
	{
		m_readers[0] = [](Owner &, offs_t) -> u16 { return 0xFFFF; };
		m_writers[0] = [](Owner &, offs_t, u16, u16) {};
	}

	// Pages of [first, last] not yet claimed take the handler, so ranges mapped earlier win, as
	// the first matching row of a memory map does.
	void map_read(offs_t first, offs_t last, read_fn fn) { claim(m_read_page, m_readers, m_read_count, first, last, fn); }
	void map_write(offs_t first, offs_t last, write_fn fn) { claim(m_write_page, m_writers, m_write_count, first, last, fn); }

	u16 read(Owner &owner, offs_t a) const { return m_readers[m_read_page[a >> PAGE_SHIFT]](owner, a); }
	void write(Owner &owner, offs_t a, u16 data, u16 mask) const
	{
		m_writers[m_write_page[a >> PAGE_SHIFT]](owner, a, data, mask);
	}

private:
	template <typename Fn>
	static void claim(std::array<u8, PAGES> &pages, std::array<Fn, MAX_HANDLERS> &handlers, std::size_t &count,
					  offs_t first, offs_t last, Fn fn)
	{
		std::size_t slot = 0;
		while (slot < count && handlers[slot] != fn)
			slot++;
		if (slot == count)
		{
			if (count == MAX_HANDLERS)
				fatalerror("page_map: more than %d handlers\n", int(MAX_HANDLERS));
			handlers[count++] = fn;
		}
		for (std::size_t p = first >> PAGE_SHIFT; p <= (last >> PAGE_SHIFT); p++)
			if (pages[p] == 0)
				pages[p] = u8(slot);
	}

	std::array<u8, PAGES> m_read_page{};
	std::array<u8, PAGES> m_write_page{};
	std::array<read_fn, MAX_HANDLERS> m_readers{};
	std::array<write_fn, MAX_HANDLERS> m_writers{};
	std::size_t m_read_count = 1;
	std::size_t m_write_count = 1;
};

// A palette word (xRGB 5-5-5) as an opaque 0xAARRGGBB pen; bit 15 is ignored.
constexpr u32 palette_pen(u16 w) noexcept
{
	auto widen = [](u32 v) { return (v << 3) | (v >> 2); };
	return 0xFF000000u | (widen((w >> 10) & 0x1F) << 16) | (widen((w >> 5) & 0x1F) << 8) | widen(w & 0x1F);
}

// The operator switches folded into an active-low switch word, in the boards' order. The Rero
// Dava has no low-blows switch.
u16 switch_word(u16 base, int powerup_bit, bool has_low_blows, const dip_settings &d) noexcept;

// A program image (each word low byte first) as the processor's words.
std::vector<u16> program_words(std::span<const u8> image);

// The NVRAM image of CMOS RAM: each word low byte first.
std::vector<u8> nvram_image(std::span<const u16> cmos);
// Loads as many whole words as both hold; the rest of CMOS and a final odd byte are left alone.
void load_nvram_image(std::span<u16> cmos, std::span<const u8> image) noexcept;

// Captures one picture: the screen's visible area through the pen table into frame, resized
// (cleared) to vis_w by vis_h when the area's size changed. Only pixels inside both the visible
// area and the bitmap are read; the rest show pen 0. An empty visible area leaves everything
// as it was and returns false.
bool capture_picture(const screen_device &screen, const std::array<u32, 0x8000> &pens, std::vector<u32> &frame,
					 int &vis_w, int &vis_h);

// An active-low input word: every listed (pressed, bit) pair that is pressed clears its bit.
constexpr u16 active_low_word(std::initializer_list<std::pair<bool, int>> pressed) noexcept
{
	u16 w = 0xFFFF;
	for (const auto &[on, bit] : pressed)
		if (on)
			w &= u16(~(1u << bit));
	return w;
}

class running_machine;
class tms34010_cpu;
class vizudide_video_device;
class mem_bus;

// Both boards wire the processor to the screen and the video device the same way; only the pixel
// clock differs. The order of these steps is observable, so it lives in one place.
void wire_main_board(running_machine &machine, tms34010_cpu &cpu, vizudide_video_device &video, mem_bus *bus,
					 u32 pixel_clock, int pixels_per_clock);

// Runs the machine in 500 µs steps until frames moves on, at most 0.1 s of emulated time.
void run_until_next_frame(running_machine &machine, const u64 &frames);
