#include "emu/direct_map.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// 16-bit words at bit addresses in pages of 256 words, as a TMS34010 board maps them (scaled down).
using word_map = direct_map<u16, 20, 12, 4>;
using byte_map = direct_map<u8, 16, 8>;

TEST(direct_map, mapped_pages_show_their_memory_from_its_start)
{
	std::vector<u16> ram(512);
	std::iota(ram.begin(), ram.end(), u16(0));
	word_map m;
	m.map_readwrite(0x03000, 0x04FFF, ram);

	const struct
	{
		const char *name;
		offs_t address;
		int word; // -1: through the bus
	} rows[] = {
		{"first word", 0x03000, 0},
		{"bits inside a word", 0x0300F, 0},
		{"last word of the first page", 0x03FF0, 255},
		{"second page", 0x04000, 256},
		{"last word", 0x04FFF, 511},
		{"below", 0x02FFF, -1},
		{"above", 0x05000, -1},
	};
	for (const auto &r : rows)
	{
		const u16 *p = m.reader(r.address);
		u16 *w = m.writer(r.address);
		if (r.word < 0)
		{
			EXPECT_EQ(p, nullptr) << r.name;
			EXPECT_EQ(w, nullptr) << r.name;
		}
		else
		{
			EXPECT_EQ(p, &ram[r.word]) << r.name;
			EXPECT_EQ(w, &ram[r.word]) << r.name;
		}
	}
}

TEST(direct_map, read_only_pages_and_unmapping_whatever_a_range_touches)
{
	std::vector<u8> rom(0x4000, 0xA5), ram(0x100);
	byte_map m;
	m.map_read(0xC000, 0xFFFF, rom);
	m.map_readwrite(0x0000, 0x00FF, ram);
	EXPECT_NE(m.reader(0xC123), nullptr);
	EXPECT_EQ(m.writer(0xC123), nullptr); // ROM writes stay with the bus

	// A window of a few bytes inside a page takes the whole page back to the bus.
	m.unmap(0xFB9C, 0xFBC6);
	EXPECT_EQ(m.reader(0xFB00), nullptr);
	EXPECT_EQ(m.reader(0xFBFF), nullptr);
	EXPECT_EQ(m.reader(0xFAFF), &rom[0x3AFF]);
	EXPECT_EQ(m.reader(0xFC00), &rom[0x3C00]);

	m.clear();
	EXPECT_EQ(m.reader(0xC000), nullptr);
	EXPECT_EQ(m.reader(0x0000), nullptr);
	EXPECT_EQ(m.writer(0x0000), nullptr);
	EXPECT_EQ(byte_map::none().reader(0x1234), nullptr);
}

TEST(direct_map, refuses_part_pages_and_memory_too_small_for_the_range)
{
	std::vector<u8> memory(0x200);
	byte_map m;
	EXPECT_THROW(m.map_read(0x0080, 0x01FF, memory), std::runtime_error);
	EXPECT_THROW(m.map_read(0x0000, 0x017F, memory), std::runtime_error);
	EXPECT_THROW(m.map_read(0x0200, 0x00FF, memory), std::runtime_error);
	EXPECT_THROW(m.map_read(0x0000, 0x02FF, memory), std::runtime_error);
	EXPECT_EQ(m.reader(0x0000), nullptr);
	m.map_read(0x0000, 0x01FF, memory);
	EXPECT_EQ(m.reader(0x01FF), &memory[0x1FF]);
}

} // namespace
