// What the boards rely on: the processor as the machines build, wire and run it.
#include "support/tms34010_rig.h"
#include "vudi/cpu/tms34010/34010dsm.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using cpu_t = tms34010_test_cpu;

// The bit addresses 0x2003 and 0x3009 make the field moves start mid-word. Even so, every access
// in the log must fall on a 16-bit boundary with a full mask.
TEST(tms34010_contract, bus_sees_only_whole_aligned_words)
{
	tms34010_rig rig;
	rig.cpu.A(0) = 0x2003;
	rig.cpu.A(1) = 0x3009;
	rig.cpu.A(2) = 0xdeadbeef;
	rig.cpu.SP() = 0x8004;
	rig.cpu.m_st = 0x0;
	// MOVE *A0+,A3,0; MOVE A2,*A1+,0; MOVB A2,*A1; MMTM SP,A0-A3; CALLR +0; JRUC to itself
	rig.program({0x9403, 0x9041, 0x8c41, 0x098f, 0xf000, 0x0d3f, 0x0000, 0xc0ff});
	rig.machine.run_until(attotime::from_usec(20));
	ASSERT_GT(rig.bus.log.size(), 20u);
	for (const auto &a : rig.bus.log)
	{
		EXPECT_EQ(a.address & 15, 0u);
		EXPECT_EQ(a.mask, 0xffffu);
	}
}

// With the halt bit set no instruction runs. VCOUNT moves from 77 to 274 within the first
// attosecond, so the timer fires at start.
TEST(tms34010_contract, start_arms_the_scanline_timer_at_time_zero)
{
	tms34010_rig rig;
	rig.cpu.m_IOregs[cpu_t::REG_VCOUNT] = 77;
	rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] = 0x8000;
	rig.machine.run_until(attotime(0, 1));
	// The beam-timed scanline at time 0 is the first line after the visible area.
	EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_VCOUNT], 274);
}

TEST(tms34010_contract, input_line_0_is_the_dma_completion_interrupt)
{
	tms34010_rig rig;
	rig.bus.poke32(0xffffffc0, 0x30000);
	rig.bus.poke(0x30000, 0xc0ff);
	rig.program({0xc0ff});
	rig.cpu.m_IOregs[cpu_t::REG_INTENB] = 0x0002;
	rig.cpu.m_st = 0x00200010;
	rig.machine.run_until(attotime::from_usec(10));
	EXPECT_EQ(rig.cpu.m_pc, rig.CODE);
	rig.cpu.set_input_line(0, ASSERT_LINE);
	rig.machine.run_until(attotime::from_usec(70));
	EXPECT_EQ(rig.cpu.m_pc, 0x30000u);
}

// Each MOVE reaches the video register at 0xc0000000 + reg × 16. The screen sees doubled
// horizontal values: HTOTAL 252 gives (252 + 1) × 2 = 506 columns, and HEBLNK 50 and HSBLNK 245
// give columns 100 to 489. VTOTAL 288 gives 289 rows, and 506 × 289 pixels of 125 ns make the
// 18.27925 ms frame period.
TEST(tms34010_contract, program_sets_up_the_raster_and_the_screen_follows)
{
	tms34010_rig rig;
	int rows = 0;
	rig.cpu.set_scanline_ind16_callback([&](screen_device &, bitmap_ind16 &, int, const cpu_t::display_params *p) {
		rows++;
		EXPECT_EQ(p->heblnk, 100);
		EXPECT_EQ(p->hsblnk, 490);
	});
	// The program writes the video registers through the register window, then spins.
	const std::pair<int, u16> setup[] = {{cpu_t::REG_HEBLNK, 50}, {cpu_t::REG_HSBLNK, 245}, {cpu_t::REG_HTOTAL, 252},
		{cpu_t::REG_VEBLNK, 20}, {cpu_t::REG_VSBLNK, 270}, {cpu_t::REG_VTOTAL, 288}, {cpu_t::REG_DPYCTL, 0xe000}};
	std::vector<u16> code;
	for (const auto &[reg, value] : setup)
	{
		const u32 address = 0xc0000000 + reg * 16;
		code.insert(code.end(), {0x09c0, value, 0x0580, u16(address), u16(address >> 16)}); // MOVI value,A0; MOVE A0,@reg
	}
	code.push_back(0xc0ff);
	rig.bus.load(rig.CODE, code);
	rig.cpu.m_pc = rig.CODE;
	rig.machine.run_until(attotime::from_msec(60));
	const screen_device &screen = rig.machine.screen();
	EXPECT_EQ(screen.width(), 506);
	EXPECT_EQ(screen.height(), 289);
	EXPECT_EQ(screen.visible_area(), (rectangle{100, 489, 20, 269}));
	EXPECT_EQ(screen.frame_period(), attotime(0, 18'279'250'000'000'000));
	EXPECT_GT(rows, 250);
	EXPECT_GE(screen.frame_number(), 2u);
}

// 39000 × 65536 = 2,555,904,000 exceeds 2^31 − 1. HCOUNT must still be 39000 × 65536 / 40000 =
// 63897.
TEST(tms34010_contract, hcount_is_exact_on_a_very_wide_raster)
{
	tms34010_rig rig;
	// 40000 columns: hpos times HTOTAL + 1 no longer fits 32 bits.
	rig.machine.screen().set_raw(8000000, 40000, 0, 40000, 10, 0, 9);
	rig.cpu.m_IOregs[cpu_t::REG_HTOTAL] = 0xffff;
	rig.cpu.m_IOregs[cpu_t::REG_HSTCTLH] = 0x8000;
	// With the 8 MHz raw clock each pixel lasts 125 ns, so this lands on column 39000.
	rig.machine.run_until(attotime(0, 39000 * 125'000'000'000LL));
	ASSERT_EQ(rig.machine.screen().hpos(), 39000);
	EXPECT_EQ(rig.io_r(cpu_t::REG_HCOUNT), u16(s64(39000) * 65536 / 40000));
}

struct log_case
{
	const char *name;
	std::vector<u16> code;
	std::vector<std::pair<int, u32>> regs;
	const char *line;
};

// Each case first runs with logging off and must print nothing. It then rewinds the PC and
// single-steps with logging on, expecting exactly the tagged line. Logging is switched off before
// the comparison, so later cases start silent.
TEST(tms34010_contract, diagnostics_are_device_log_lines)
{
	const log_case cases[] = {
		{"reserved opcode", {0x0310}, {}, "maincpu: TMS34010 reserved opcode 0310h encountered at 00010000\n"},
		{"misaligned jump", {0x0161}, {{1, 0x30008}}, "maincpu: JUMP to PC=00030008\n"},
		{"misaligned absolute jump", {0xc080, 0x0008, 0x0003}, {}, "maincpu: J_XX_8 to PC=00030008\n"},
		{"plane mask", {0x0580, 0x0160, 0xc000}, {{0, 1}}, "maincpu: Plane masking not supported. (no context)\n"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		for (const auto &[reg, value] : c.regs)
			rig.cpu.m_regs[reg] = value;
		rig.bus.load(rig.CODE, c.code);
		rig.cpu.m_pc = rig.CODE;

		// Silent unless logging is on.
		testing::internal::CaptureStderr();
		rig.machine.run_until(attotime(0, 100));
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

		rig.cpu.m_pc = rig.CODE;
		g_emu_log_enabled = 1;
		testing::internal::CaptureStderr();
		rig.cpu.step();
		const std::string text = testing::internal::GetCapturedStderr();
		g_emu_log_enabled = 0;
		EXPECT_EQ(text, c.line);
	}
}

// The built-in disassembler must match the 34010 disassembler on every 16th word, 4096 words in
// all. It must also differ from the 34020 one at least once, which proves the mode matters. The
// reader returns the same word at any offset, so multi-word forms see it repeated.
TEST(tms34010_contract, disassembler_is_in_tms34010_mode)
{
	tms34010_rig rig;
	cpu_device &cpu = rig.cpu;
	const std::unique_ptr<util::disasm_interface> dasm(cpu.create_disassembler());
	ASSERT_TRUE(dasm);
	tms34010_disassembler tms34010(false), tms34020(true);

	util::disasm_interface::data_buffer opcodes, none;
	u16 word = 0;
	opcodes.reader = [&](offs_t, int) -> u64 { return word; };
	auto text = [&](util::disasm_interface &d) {
		std::ostringstream out;
		d.disassemble(out, 0, opcodes, none);
		return out.str();
	};
	int differing = 0;
	for (u32 w = 0; w < 0x10000; w += 0x10)
	{
		word = u16(w);
		const std::string got = text(*dasm);
		EXPECT_EQ(got, text(tms34010)) << std::hex << w;
		differing += got != text(tms34020);
	}
	EXPECT_GT(differing, 0);
}

} // namespace
