/*
 * Tests pixel_read and pixel_write, along with the word-level memory and shift-register helpers,
 * for each pixel size, transparency setting and raster operation, by checking bus contents and the
 * bus access log. Each pixel_rig sets PSIZE and CONTROL through io_w and then clears the log, so
 * each test sees only its own accesses. Pixel addresses are rounded down to the pixel size:
 * reading 8 bits at 0x100f reads bits 8-15 of the word at 0x1000. When the display control selects
 * shift-register mode, pixel accesses go to the bound callbacks instead of the bus.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

using cpu_t = tms34010_test_cpu;
using access = tms34010_bus::access;

struct pixel_rig : tms34010_rig
{
	pixel_rig(u16 psize, u16 control = 0)
	{
		io_w(cpu_t::REG_PSIZE, psize);
		io_w(cpu_t::REG_CONTROL, control);
		bus.log.clear();
	}
};

// T is the transparency bit in CONTROL. ppop places a raster-operation number at bit 10 of
// CONTROL.
constexpr u16 T = 0x0020;
constexpr u16 ppop(int n) { return u16(n << 10); }

// From the words 0x5aa5 and 0x1234: 2 bits at 0x1005 round down to bit 4, giving (0x5aa5>>4)&3 =
// 2. 32 bits at 0x1013 round down to 0x1000 and join both words into 0x12345aa5. A size of 3 falls
// back to 1-bit reads, so it reads bit 0.
TEST(tms34010_pixels, reads_by_size)
{
	struct
	{
		u16 psize;
		offs_t address;
		u32 value;
	} cases[] = {
		{1, 0x1005, 1}, {2, 0x1005, 0x2}, {4, 0x1006, 0xa}, {8, 0x100f, 0x5a}, {16, 0x1007, 0x5aa5}, {32, 0x1013, 0x12345aa5},
		{3, 0x1000, 1},
	};
	for (const auto &c : cases)
	{
		pixel_rig rig(c.psize);
		rig.bus.poke(0x1000, 0x5aa5);
		rig.bus.poke(0x1010, 0x1234);
		EXPECT_EQ(rig.cpu.pixel_read(c.address), c.value) << c.psize;
	}
}

TEST(tms34010_pixels, plain_16_bit_write_needs_no_read)
{
	pixel_rig rig(16);
	rig.cpu.pixel_write(0x100f, 0xabcd1234);
	const std::vector<access> expected = {{0x1000, 0xffff, 0x1234, true}};
	EXPECT_EQ(rig.bus.log, expected);
}

// A 32-bit pixel at 0x103f rounds down to 0x1020 and writes the low half first, then the high half
// at 0x1030.
TEST(tms34010_pixels, plain_32_bit_write_addresses_a_pair)
{
	pixel_rig rig(32);
	rig.cpu.pixel_write(0x103f, 0xabcd1234);
	const std::vector<access> expected = {{0x1020, 0xffff, 0x1234, true}, {0x1030, 0xffff, 0xabcd, true}};
	EXPECT_EQ(rig.bus.log, expected);
}

// With T set, a zero source pixel makes no bus access at all. A non-zero one is merged: 3 at bit 4
// of 0xffff gives 0xff3f.
TEST(tms34010_pixels, transparency)
{
	{
		pixel_rig rig(4, T);
		rig.bus.poke(0x1020, 0xffff);
		rig.cpu.pixel_write(0x1026, 0x10); // low four bits zero: nothing, not even a read
		EXPECT_TRUE(rig.bus.log.empty());
		rig.cpu.pixel_write(0x1026, 0x3);
		EXPECT_EQ(rig.bus.peek(0x1020), 0xff3f);
	}
	{
		pixel_rig rig(16, T);
		rig.bus.poke(0x1000, 0xffff);
		rig.cpu.pixel_write(0x1000, 0);
		EXPECT_TRUE(rig.bus.log.empty());
		// The whole 32-bit value decides: a zero pixel with a non-zero upper half is written.
		rig.cpu.pixel_write(0x1000, 0x00010000);
		EXPECT_EQ(rig.bus.peek(0x1000), 0x0000);
	}
}

// 8-bit cases keep 0xab in the high byte to prove that only the pixel's own bits change. Two
// examples: ADD 0xf0+0x20 wraps to 0x10, while ADDS saturates to 0xff. Operation numbers 22 and 31
// behave like plain replace.
TEST(tms34010_pixels, raster_operations)
{
	struct
	{
		const char *name;
		u16 psize, control;
		u16 old;
		u32 value;
		u16 result;
	} cases[] = {
		{"AND", 8, ppop(1), 0x00f0, 0x3c, 0x0030},
		{"ANDNOT", 8, ppop(2), 0x00f0, 0x3c, 0x000c},
		{"ZERO", 8, ppop(3), 0x00f0, 0x3c, 0x0000},
		{"OR NOT D", 8, ppop(4), 0x00f0, 0x01, 0x000f},
		{"XNOR", 8, ppop(5), 0x00f0, 0x3c, 0x0033},
		{"NOT D", 8, ppop(6), 0x00f0, 0x3c, 0x000f},
		{"NOR", 8, ppop(7), 0x00f0, 0x0c, 0x0003},
		{"OR", 8, ppop(8), 0x00f0, 0x0c, 0x00fc},
		{"D", 8, ppop(9), 0x00f0, 0x0c, 0x00f0},
		{"XOR", 8, ppop(10), 0x00f0, 0x3c, 0x00cc},
		{"NOT S AND D", 8, ppop(11), 0x00f0, 0x3c, 0x00c0},
		{"ONES", 8, ppop(12), 0x0000, 0x3c, 0x00ff},
		{"NOT S OR D", 8, ppop(13), 0x00f0, 0xff, 0x00f0},
		{"NAND", 8, ppop(14), 0x00f0, 0x3c, 0x00cf},
		{"NOT S", 8, ppop(15), 0x00f0, 0x3c, 0x00c3},
		{"ADD wraps", 8, ppop(16), 0x00f0, 0x20, 0x0010},
		{"ADDS 8 bits", 8, ppop(17), 0x00f0, 0x20, 0x00ff},
		{"ADDS 16 bits", 16, ppop(17), 0xfff0, 0x20, 0xffff},
		{"SUB", 8, ppop(18), 0x0005, 0x09, 0x00fc},
		{"SUBS to zero", 8, ppop(19), 0x0005, 0x09, 0x0000},
		{"SUBS", 8, ppop(19), 0x0009, 0x05, 0x0004},
		{"MAX", 8, ppop(20), 0x0009, 0x05, 0x0009},
		{"MIN", 8, ppop(21), 0x0009, 0x05, 0x0005},
		{"PPOP 22 replaces", 8, ppop(22), 0x0009, 0x05, 0x0005},
		{"PPOP 31 replaces", 8, ppop(31), 0x0009, 0x05, 0x0005},
		{"16-bit raster takes the source unmasked", 16, ppop(17), 0x0001, 0x00010000, 0xffff},
		{"ADDS saturates where the 32-bit sum carries", 16, ppop(17), 0x0002, 0xffffffff, 0xffff},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		pixel_rig rig(c.psize, c.control);
		rig.bus.poke(0x1000, c.old | (c.psize == 8 ? 0xab00 : 0));
		rig.cpu.pixel_write(0x1000, c.value);
		EXPECT_EQ(rig.bus.peek(0x1000), c.result | (c.psize == 8 ? 0xab00 : 0));
	}
}

// With transparency under a raster operation, the whole combined result decides whether to write,
// and the old pixel is always read first. Two log entries means a read and a write. One read-only
// entry means the write was skipped.
TEST(tms34010_pixels, raster_transparency_tests_the_whole_result)
{
	{
		// NOT D over 0xFFFF gives 0xFFFF0000: not zero, so 0x0000 is written.
		pixel_rig rig(16, ppop(6) | T);
		rig.bus.poke(0x1000, 0xffff);
		rig.cpu.pixel_write(0x1000, 0x1234);
		EXPECT_EQ(rig.bus.peek(0x1000), 0x0000);
		EXPECT_EQ(rig.bus.log.size(), 2u);
	}
	{
		// An 8-bit result masked to zero is not written, but the read happens.
		pixel_rig rig(8, ppop(9) | T);
		rig.bus.poke(0x1000, 0xff00);
		rig.cpu.pixel_write(0x1000, 0x55);
		EXPECT_EQ(rig.bus.log.size(), 1u);
		EXPECT_FALSE(rig.bus.log[0].write);
	}
}

TEST(tms34010_pixels, adds_saturates_a_32_bit_pixel)
{
	pixel_rig rig(32, ppop(17));
	rig.bus.poke(0x1000, 0xfff0);
	rig.bus.poke(0x1010, 0xffff);
	rig.cpu.pixel_write(0x1000, 0x20);
	EXPECT_EQ(rig.bus.peek(0x1000), 0xffff);
	EXPECT_EQ(rig.bus.peek(0x1010), 0xffff);
}

// io_w must reselect the pixel routines at once. PSIZE 3 writes a single bit (0x1003 sets bit 3).
// Switching to 8 bits with XOR turns 0x08 into 0x07.
TEST(tms34010_pixels, selection_follows_the_registers)
{
	pixel_rig rig(32);
	rig.io_w(cpu_t::REG_PSIZE, 3); // not a pixel size: 1-bit routines
	rig.bus.poke(0x1000, 0);
	rig.cpu.pixel_write(0x1003, 0xffffffff);
	EXPECT_EQ(rig.bus.peek(0x1000), 0x0008);

	rig.io_w(cpu_t::REG_PSIZE, 8);
	rig.io_w(cpu_t::REG_CONTROL, ppop(10));
	rig.cpu.pixel_write(0x1000, 0x0f);
	EXPECT_EQ(rig.bus.peek(0x1000), 0x0007);
}

// In shift-register mode the write calls the out callback with the pixel address, and the read
// returns the in callback's first word. The bus log stays empty.
TEST(tms34010_pixels, shift_register_mode)
{
	pixel_rig rig(16);
	std::vector<std::pair<char, offs_t>> calls;
	rig.cpu.set_shiftreg_in_callback([&](offs_t a, u16 *buffer) {
		calls.emplace_back('i', a);
		buffer[0] = 0x4321;
	});
	rig.cpu.set_shiftreg_out_callback([&](offs_t a, u16 *) { calls.emplace_back('o', a); });
	rig.io_w(cpu_t::REG_DPYCTL, 0x0800);
	rig.cpu.pixel_write(0x1234, 0xffff);
	EXPECT_EQ(rig.cpu.pixel_read(0x5678), 0x4321u);
	const std::vector<std::pair<char, offs_t>> expected = {{'o', 0x1234}, {'i', 0x5678}};
	EXPECT_EQ(calls, expected);
	EXPECT_TRUE(rig.bus.log.empty());
}

TEST(tms34010_pixels, shift_register_mode_without_callbacks_is_fatal)
{
	pixel_rig rig(16);
	rig.io_w(cpu_t::REG_DPYCTL, 0x0800);
	EXPECT_THROW(rig.cpu.pixel_write(0x1000, 1), std::runtime_error);
	EXPECT_THROW(rig.cpu.pixel_read(0x1000), std::runtime_error);
}

} // namespace

namespace {

// memory_w and memory_r work on whole words, so 0x1004 lands in the word at 0x1000.
TEST(tms34010_pixels, word_access_for_block_transfers)
{
	pixel_rig rig(16);
	rig.cpu.memory_w(0x1004, 0xbeef);
	EXPECT_EQ(rig.bus.peek(0x1000), 0xbeef);
	EXPECT_EQ(rig.cpu.memory_r(0x1000), 0xbeef);

	// Unbound, the shift-register word routines only log and go on.
	rig.cpu.m_shiftreg[0] = 0x1111;
	// Log output is enabled only while stderr is captured, then switched off again. The read logs
	// the "To ShiftReg" line and still returns m_shiftreg[0].
	g_emu_log_enabled = 1;
	testing::internal::CaptureStderr();
	EXPECT_EQ(rig.cpu.shiftreg_r(0x2000), 0x1111);
	rig.cpu.shiftreg_w(0x2000, 0);
	const std::string text = testing::internal::GetCapturedStderr();
	g_emu_log_enabled = 0;
	EXPECT_EQ(text, "maincpu: To ShiftReg function not set. PC = 00010000\nmaincpu: From ShiftReg function not set. PC = 00010000\n");

	offs_t in = 0, out = 0;
	rig.cpu.set_shiftreg_in_callback([&](offs_t a, u16 *buffer) {
		in = a;
		buffer[0] = 0x2222;
	});
	rig.cpu.set_shiftreg_out_callback([&](offs_t a, u16 *) { out = a; });
	EXPECT_EQ(rig.cpu.shiftreg_r(0x3000), 0x2222);
	rig.cpu.shiftreg_w(0x4000, 0);
	EXPECT_EQ(in, 0x3000u);
	EXPECT_EQ(out, 0x4000u);
	rig.cpu.m_shiftreg[0] = 0x3333;
	// dummy_shiftreg_r returns the buffer without calling the in callback, which is why the
	// address it saw stays 0x3000.
	EXPECT_EQ(rig.cpu.dummy_shiftreg_r(0x5000), 0x3333);
	EXPECT_EQ(in, 0x3000u);
}

} // namespace
