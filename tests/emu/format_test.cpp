/*
 * Tests the text and helper layer. string_format must return texts of every length whole.
 * emu_log_line writes to stderr ending in exactly one newline. A device's logerror writes,
 * prefixed with its tag, only while g_emu_log_enabled is set. fatalerror throws std::runtime_error
 * carrying the formatted text. Smaller checks cover data_buffer reads, bit and multiply helpers,
 * and how unbound and bound callbacks behave. log_switch sets the global log flag for one scope
 * and restores it afterwards, so no test leaves the flag changed for the next.
 */
#include "emu/emu.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct logged_device : device_t
{
	logged_device() : device_t(machine_config(), "test", "maincpu", nullptr, 1) {}
};

struct log_switch
{
	// Saves the current flag before overwriting it. The destructor puts it back even when an
	// expectation fails inside the scope.
	explicit log_switch(int on) : saved(g_emu_log_enabled) { g_emu_log_enabled = on; }
	~log_switch() { g_emu_log_enabled = saved; }
	int saved;
};

TEST(format, texts_of_any_length_come_back_whole)
{
	// Lengths on both sides of 1024 and well past it check that no text is cut short.
	for (size_t n : {0u, 1u, 1022u, 1023u, 1024u, 5000u})
	{
		const std::string body(n, 'x');
		EXPECT_EQ(string_format("%s", body), body) << n;
		// Same check with a C string argument and a trailing literal, so the output must grow by
		// one byte.
		EXPECT_EQ(string_format("%s!", body.c_str()), body + "!") << n;
	}
	// 1ull << 40 is 1099511627776. %08X pads 0x1234 to eight digits.
	EXPECT_EQ(string_format("%08X %d %llu", 0x1234u, -5, 1ull << 40), "00001234 -5 1099511627776");
}

TEST(format, log_line_ends_with_exactly_one_newline)
{
	const struct
	{
		const char *in, *out;
	} cases[] = {{"abc", "abc\n"}, {"abc\n", "abc\n"}, {"", "\n"}};
	for (const auto &c : cases)
	{
		testing::internal::CaptureStderr();
		emu_log_line(c.in);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.out);
	}
}

TEST(format, device_log_only_while_switched_on)
{
	logged_device dev;
	{
		log_switch off(0);
		testing::internal::CaptureStderr();
		dev.logerror("value %d\n", 7);
		// While the flag is 0, logerror writes nothing at all.
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	}
	{
		log_switch on(1);
		testing::internal::CaptureStderr();
		dev.logerror("value %d\n", 7);
		// A format with no trailing newline still ends its line. Each line is prefixed with the
		// tag given at construction, "maincpu".
		dev.logerror("%s=%08X", std::string("PC"), 0xffc0u);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "maincpu: value 7\nmaincpu: PC=0000FFC0\n");
	}
}

TEST(format, fatalerror_throws_the_formatted_text)
{
	try
	{
		fatalerror("From ShiftReg function not set. PC = %08X\n", 0x1234u);
		FAIL();
	}
	catch (const std::runtime_error &e)
	{
		// The exception text keeps the format's own trailing newline.
		EXPECT_STREQ(e.what(), "From ShiftReg function not set. PC = 00001234\n");
	}
	EXPECT_THROW(fatalerror("Interlaced video configured on the TMS34010 (unsupported)\n"), std::runtime_error);
}

TEST(format, stream_format_and_data_buffer)
{
	std::ostringstream out;
	util::stream_format(out, "MOVE %s,%s", "A0", std::string("B1"));
	EXPECT_EQ(out.str(), "MOVE A0,B1");

	// With no reader set, every width reads as 0.
	util::disasm_interface::data_buffer empty;
	EXPECT_EQ(empty.r16(0), 0);
	EXPECT_EQ(empty.r64(8), 0u);
	util::disasm_interface::data_buffer words;
	// The reader puts the offset above bit 32 and masks to the width, so only r64 shows the
	// offset: r64(1) is 0x1A1B2C3D4.
	words.reader = [](offs_t off, int width) { return (u64(off) << 32 | 0xA1B2C3D4u) & (width == 64 ? ~0ull : (1ull << width) - 1); };
	EXPECT_EQ(words.r8(1), 0xD4);
	EXPECT_EQ(words.r16(1), 0xC3D4);
	EXPECT_EQ(words.r32(1), 0xA1B2C3D4u);
	EXPECT_EQ(words.r64(1), 0x1A1B2C3D4ull);
}

TEST(helpers, bits_and_sign_extension)
{
	EXPECT_EQ(BIT(0x80u, 7), 1u);
	EXPECT_EQ(BIT(0x80u, 6), 0u);
	// Takes 8 bits starting at bit 4: 0xABCD >> 4 is 0xABC, and its low byte is 0xBC.
	EXPECT_EQ(BIT(0xABCDu, 4, 8), 0xBCu);
	EXPECT_EQ(BIT(0xFFFFFFFFu, 0, 32), 0xFFFFFFFFu);
	EXPECT_EQ(util::sext(0x80u, 8), -128);
	EXPECT_EQ(util::sext(0x7Fu, 8), 127);
	EXPECT_EQ(util::sext(0xFFFFFFFFu, 32), -1);
	EXPECT_EQ(util::sext(0x1u, 1), -1);
	// -2 times 0x7FFFFFFF is -0xFFFFFFFE, which needs the 64-bit result.
	EXPECT_EQ(mul_32x32(-2, 0x7FFFFFFF), -0xFFFFFFFELL);
	EXPECT_EQ(mulu_32x32(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFE00000001ull);
	u16 target = 0x1234;
	// Mask 0x00FF replaces only the low byte, so 0x1234 becomes 0x12CD.
	COMBINE_DATA_impl(target, 0xABCD, 0x00FF);
	EXPECT_EQ(target, 0x12CD);
	PAIR16 p;
	p.w = 0x1234;
	EXPECT_EQ(p.b.l, 0x34);
	EXPECT_EQ(p.b.h, 0x12);
}

TEST(callbacks, unbound_reads_default_and_unbound_writes_do_nothing)
{
	devcb_read32 r;
	EXPECT_TRUE(r.isnull());
	// An unbound read returns 0 for any offset.
	EXPECT_EQ(r(5), 0u);
	devcb_read8 r8;
	EXPECT_EQ(r8(0x10), 0);
	devcb_write_line line;
	line(1);
	devcb_write32 w;
	w(1, 2, 3);

	u32 seen_offset = 99, seen_data = 0, seen_mask = 0;
	w.bind().set([&](offs_t o, u32 d, u32 m) { seen_offset = o, seen_data = d, seen_mask = m; });
	// With only data given, offset defaults to 0 and mask to all ones.
	w(0x55u);
	EXPECT_EQ(seen_offset, 0u);
	EXPECT_EQ(seen_data, 0x55u);
	EXPECT_EQ(seen_mask, 0xFFFFFFFFu);
	r.bind().set([](offs_t o, u32 m) { return o + m; });
	EXPECT_EQ(r(1), 0u); // 1 + all ones wraps to 0
	// An explicit mask of 2 gives 1 + 2 = 3.
	EXPECT_EQ(r(1, 2), 3u);

	// A delegate tests null until set and true once a callable is bound.
	device_delegate<int(int)> d;
	EXPECT_TRUE(d.isnull());
	d.set([](int x) { return x * 2; });
	EXPECT_TRUE(bool(d));
	EXPECT_EQ(d(21), 42);
}

} // namespace
