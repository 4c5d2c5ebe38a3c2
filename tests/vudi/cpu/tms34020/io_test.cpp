/*
 * Drives the TMS34020 I/O registers through io_w, io_r and the device's masked io_register_w, then
 * checks the device state each write leaves. This covers the pitch registers' exponent encoding,
 * two addresses sharing one register, 32-bit pixels and REFADR reads derived from the cycle count.
 * It also covers host control under byte masks, where the blanking registers sit, HCOUNT, and the
 * disassembler's TMS34020 mode. Every test but the horizontal-window one builds a fresh rig, so
 * values start from the rig's defaults.
 */
#include "support/tms34010_asm.h"
#include "support/tms34020_rig.h"
#include "vudi/cpu/tms34010/34010dsm.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

namespace as = tms34010_asm;
using d = tms34020_device;

TEST(tms34020_io, pitch_registers_hold_one_or_two_exponents)
{
	struct pitch_case
	{
		u16 data;
		u32 multiplier;
	};
	// Bits 0-4 hold an exponent e standing for 1 << (31 - e), and bits 8-12 may add a second one.
	// For example, 0x13 = 19 gives 0x1000, and 0x1513 adds 21, giving 0x1400. 0x1f01 gives 1 +
	// 0x40000000.
	const pitch_case cases[] = {
		{0x0013, 0x1000}, {0x1513, 0x1400}, {0x001f, 0x1}, {0x1f01, 0x40000001}, {0x0001, 0x40000000},
		// bits 0-4 clear: the value is its own multiplier
		{0x0000, 0}, {0x0100, 0x100}, {0xffe0, 0xffe0},
	};
	for (const pitch_case &c : cases)
	{
		SCOPED_TRACE(c.data);
		tms34020_rig rig;
		rig.io_w(d::REG020_CONVSP, c.data);
		rig.io_w(d::REG020_CONVDP, c.data);
		rig.io_w(d::REG020_CONVMP, c.data);
		EXPECT_EQ(rig.cpu.m_convsp, c.multiplier);
		EXPECT_EQ(rig.cpu.m_convdp, c.multiplier);
		EXPECT_EQ(rig.cpu.m_convmp, c.multiplier);
		// Reads return the data as written, not the multiplier.
		EXPECT_EQ(rig.io_r(d::REG020_CONVDP), c.data);
	}
}

TEST(tms34020_io, control_and_control2_are_one_register)
{
	for (const int reg : {d::REG020_CONTROL, d::REG020_CONTROL2})
	{
		SCOPED_TRACE(reg);
		tms34020_rig rig;
		rig.io_w(reg, 10 << 10); // PPOP XOR
		EXPECT_EQ(rig.io_r(d::REG020_CONTROL), 10 << 10);
		EXPECT_EQ(rig.io_r(d::REG020_CONTROL2), 10 << 10);
		// A non-zero raster operation installs a handler; writing 0 removes it.
		EXPECT_NE(rig.cpu.m_raster_op, nullptr);
		rig.io_w(reg, 0);
		EXPECT_EQ(rig.cpu.m_raster_op, nullptr);
	}
}

TEST(tms34020_io, thirty_two_bit_pixels)
{
	tms34020_rig rig;
	rig.io_w(d::REG020_PSIZE, 32);
	// Pixel size 32 is 1 << 5. The value 24 written below is not a power of two and leaves a shift
	// of 0.
	EXPECT_EQ(rig.cpu.m_pixelshift, 5);
	rig.bus.poke32(0x2020, 0xcafef00d);
	rig.program(as::program({as::pixt(as::ind{as::A0}, as::A1), as::pixt(as::A1, as::ind{as::A2})}));
	rig.cpu.A(0) = 0x2020;
	rig.cpu.A(2) = 0x3000;
	rig.cpu.step();
	EXPECT_EQ(rig.cpu.A(1), 0xcafef00du);
	rig.cpu.step();
	EXPECT_EQ(rig.bus.peek32(0x3000), 0xcafef00du);
	rig.io_w(d::REG020_PSIZE, 24);
	EXPECT_EQ(rig.cpu.m_pixelshift, 0);
}

TEST(tms34020_io, refadr_counts_cycles_by_the_config_divisor)
{
	tms34020_rig rig;
	rig.program(as::jr_short(as::cc::UC, -1));
	// The self-jump runs for 6 ms, so the cycle count exceeds 16 bits and each divisor yields a
	// value distinct from 0x1234.
	rig.machine.run_until(attotime::from_msec(6));
	const u64 cycles = rig.cpu.total_cycles();
	ASSERT_GT(cycles, 0x10000u);
	rig.io_w(d::REG020_REFADR, 0x1234);
	for (unsigned divisor = 0; divisor < 8; divisor++)
	{
		SCOPED_TRACE(divisor);
		// The divisor sits in CONFIG bits 8-10. For divisor 2 the read is the cycle count halved,
		// truncated to 16 bits.
		rig.io_w(d::REG020_CONFIG, u16(divisor << 8));
		// Without a divisor of 1 to 5 the register reads as written (never a division by zero).
		const u16 expected = (divisor >= 1 && divisor <= 5) ? u16(cycles / divisor) : 0x1234;
		EXPECT_EQ(rig.io_r(d::REG020_REFADR), expected);
	}
}

TEST(tms34020_io, host_control_acts_whatever_the_mask)
{
	tms34020_rig rig;
	// Stays -1 unless the output callback fires.
	int host_int = -1;
	rig.cpu.output_int().set([&](int state) { host_int = state; });
	// The interrupt to the host in HSTCTLL, written with only the high byte selected.
	rig.cpu.io_register_w(d::REG020_HSTCTLL, 0x0080, 0xff00);
	EXPECT_EQ(host_int, 1);
	EXPECT_EQ(rig.io_r(d::REG020_HSTCTLL), 0x0080);
	// The halt in HSTCTLH, written with only the low byte selected.
	rig.cpu.io_register_w(d::REG020_HSTCTLH, 0x8000, 0x00ff);
	EXPECT_TRUE(rig.cpu.halted());
	rig.cpu.io_register_w(d::REG020_HSTCTLH, 0x0000, 0x00ff);
	EXPECT_FALSE(rig.cpu.halted());
}

TEST(tms34020_io, the_horizontal_window_registers_sit_at_3_and_5)
{
	tms34020_rig rig;
	for (const int reg : {d::REG020_HEBLNK, d::REG020_HSBLNK})
	{
		// A write that changes the register resets m_hblank_stable to 0. Writing the value already
		// held, 0, leaves it alone.
		rig.cpu.m_hblank_stable = 5;
		rig.io_w(reg, 0);
		EXPECT_EQ(rig.cpu.m_hblank_stable, 5) << "unchanged value";
		rig.io_w(reg, 40);
		EXPECT_EQ(rig.cpu.m_hblank_stable, 0);
	}
	// The TMS34010's HEBLNK and HSBLNK places are other registers here.
	rig.cpu.m_hblank_stable = 5;
	rig.io_w(1, 7);
	rig.io_w(2, 7);
	EXPECT_EQ(rig.cpu.m_hblank_stable, 5);
}

TEST(tms34020_io, hcount_reads_from_the_tms34020_registers)
{
	tms34020_rig rig;
	rig.io_w(d::REG020_HTOTAL, 252);
	rig.io_w(d::REG020_HEBLNK, 50);
	// At the start of a scanline the count stands at HEBLNK.
	rig.machine.run_until(rig.machine.time() + rig.machine.screen().time_until_pos(30, 0));
	EXPECT_EQ(rig.io_r(d::REG020_HCOUNT), 50);
}

TEST(tms34020_io, disassembler_is_in_tms34020_mode)
{
	tms34020_rig rig;
	cpu_device &cpu = rig.cpu;
	const std::unique_ptr<util::disasm_interface> dasm(cpu.create_disassembler());
	ASSERT_TRUE(dasm);
	// The TMS34010 disassembler, given false, serves as the contrast: it must print each TMS34020
	// encoding as data.
	tms34010_disassembler tms34010(false);

	util::disasm_interface::data_buffer opcodes, params;
	as::words code;
	opcodes.reader = [&](offs_t, int) -> u64 { return code[0]; };
	// Maps the bit address to a word index. A 32-bit read joins the following word as the high
	// half, and reads past the end give 0.
	params.reader = [&](offs_t a, int width) -> u64 {
		const size_t i = a / 16;
		const u64 lo = i < code.size() ? code[i] : 0;
		return width == 32 ? lo | (u64(i + 1 < code.size() ? code[i + 1] : 0) << 16) : lo;
	};
	auto text = [&](util::disasm_interface &dis) {
		std::ostringstream out;
		dis.disassemble(out, 0, opcodes, params);
		return out.str();
	};
	// The expected text keeps the disassembler's padding after the mnemonic, and prints constants
	// in hex: CMPK 32 shows as 20h.
	const std::pair<as::words, const char *> cases[] = {
		{as::blmove(1, 0), "BLMOVE 1,0"}, {as::rmo(as::A1, as::A2), "RMO    A1,A2"}, {as::cmpk(32, as::B1), "CMPK   20h,B1"},
		{as::addxyi(0x00010002, as::A3), "ADDXYI 10002h,A3"}, {as::rpix(as::B1), "RPIX   B1"}, {as::cvdxyl(as::B0), "CVDXYL B0"},
		{as::mwait(), "MWAIT  "}, {as::clip(), "CLIP   "}, {as::setcdp(), "SETCDP "},
	};
	for (const auto &[words, expected] : cases)
	{
		code = words;
		EXPECT_EQ(text(*dasm), expected);
		EXPECT_EQ(text(tms34010).substr(0, 2), "DW") << expected;
	}
}

} // namespace
