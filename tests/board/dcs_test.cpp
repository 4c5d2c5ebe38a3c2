#include "board/dcs.h"
#include "support/adsp_encoder.h"
#include "support/dcs_program.h"
#include "support/dcs_rom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace dcs_program;

// A program that only waits. Not a jump to itself, which would end every slice one cycle past the
// machine's time: the processor's cycle count stays on the machine's time.
std::vector<u16> idle_rom(size_t extra_banks = 0)
{
	std::vector<u16> rom = boot_bank({nop(), jump(0)});
	for (size_t b = 0; b < extra_banks; b++)
	{
		const auto bank = dcs_rom::sample_bank([b](size_t i) { return u16((b + 1) * 0x100 + (i & 0xFF)); });
		rom.insert(rom.end(), bank.begin(), bank.end());
	}
	return rom;
}

struct dcs_board
{
	running_machine machine;
	audio_mixer mixer;
	dcs_audio dcs;

	explicit dcs_board(std::vector<u16> rom, dcs_audio::variant v = dcs_audio::k2) : dcs(machine, v)
	{
		mixer.init(machine, 48000);
		dcs.start(std::move(rom), mixer);
		// The machines' reset: the line low, then high.
		dcs.reset_w(0);
		dcs.reset_w(1);
		run_cycles(1); // the board reset that the low line deferred
	}

	void run_for(attotime t) { machine.run_until(machine.m_basetime + t); }
	void run_cycles(u64 n) { run_for(attotime::from_ticks(n, dcs_audio::CPU_CLOCK)); }
	u16 ctrl(int n) { return dcs.adsp_control_r(n); }
	void set_reg(int n, u16 v) { dcs.adsp_control_w(n, v); }
	void set_dag(adsp_asm::reg r, u32 v) { dcs.cpu().write_reg(int(r.group), int(r.code), v); }
};

TEST(dcs_audio, host_latch_and_status_sequence)
{
	dcs_board b(idle_rom());
	dcs_audio &d = b.dcs;
	EXPECT_EQ(d.control_r(), 0x0C00);

	d.data_w(0x1234);
	EXPECT_EQ(d.control_r(), 0x0C00); // takes effect at the next scheduling point
	b.run_cycles(10);
	EXPECT_EQ(d.control_r(), 0x0400);
	EXPECT_TRUE(d.cpu().irq_latched(ADSP2105_IRQ2));

	EXPECT_EQ(d.data_rd(LATCH), 0x1234);
	EXPECT_EQ(d.control_r(), 0x0C00);

	d.data_wr(LATCH, 0xBEEF, 0xFFFF);
	EXPECT_EQ(d.control_r(), 0x0C00);
	b.run_cycles(10);
	EXPECT_EQ(d.control_r(), 0x0800);
	EXPECT_EQ(d.data_r(), 0xBEEF);
	EXPECT_EQ(d.control_r(), 0x0C00);
	EXPECT_EQ(d.m_dbg_in, 1u);
	EXPECT_EQ(d.m_dbg_out, 1u);
}

TEST(dcs_audio, memory_maps_of_both_variants)
{
	for (auto v : {dcs_audio::k2, dcs_audio::k8})
	{
		dcs_board b(idle_rom(2), v);
		dcs_audio &d = b.dcs;
		const bool k8 = v == dcs_audio::k8;
		SCOPED_TRACE(k8 ? "k8" : "k2");

		d.prog_w(0x0010, 0x12345678);
		EXPECT_EQ(d.prog_r(0x0010), 0x345678u);
		d.prog_w(0x0500, 0x111111);
		EXPECT_EQ(d.prog_r(0x0500), 0u);
		d.prog_w(0x0801, 0xABCDEF);
		EXPECT_EQ(d.prog_r(0x0801), 0xABCDEFu);
		// k2 mirrors its 2K words three times; k8 has 6K.
		EXPECT_EQ(d.prog_r(0x1001), k8 ? 0u : 0xABCDEFu);
		d.prog_w(0x1FFF, 0x00FF01);
		EXPECT_EQ(d.prog_r(0x1FFF), 0x00FF01u);
		EXPECT_EQ(d.m_eprog[k8 ? 0x17FF : 0x7FF], 0x00FF01u);

		// Data space sees bits 8-23 of external program RAM (k8 from 0x0800 on); writes keep bits 0-7.
		const u32 ext = k8 ? 0x0801 : 0x0001;
		EXPECT_EQ(d.data_rd(ext), 0xABCD);
		d.data_wr(ext, 0x1200, 0xFF00);
		EXPECT_EQ(d.prog_r(0x0801), 0x12CDEFu);
		if (k8)
		{
			d.data_wr(0x0005, 0x55AA, 0x00FF);
			EXPECT_EQ(d.data_rd(0x0005), 0x00AA);
			EXPECT_EQ(d.m_dram[5], 0x00AA);
		}

		d.data_wr(0x3801, 0x7777, 0x00FF); // internal data RAM ignores the mask
		EXPECT_EQ(d.data_rd(0x3801), 0x7777);
		EXPECT_EQ(d.data_rd(0x3A00), 0xFFFF);
		EXPECT_EQ(d.data_rd(0x3000), 0xFFFF);

		// Bank select: anywhere in 0x3000-0x33FF on k2, only 0x3000 on k8.
		d.data_wr(0x3123, 1, 0xFFFF);
		EXPECT_EQ(d.m_sounddata_bank, k8 ? 0u : 1u);
		d.data_wr(BANK_SELECT, 2, 0xFFFF);
		EXPECT_EQ(d.data_rd(ROM_WINDOW + 5), 0x0205);
		d.data_wr(BANK_SELECT, 0x7FF + 0x800, 0xFFFF); // 11 bits, then mod the 3 banks
		EXPECT_EQ(d.m_sounddata_bank, 0x7FFu);
		EXPECT_EQ(d.data_rd(ROM_WINDOW + 5), 0x7FF % 3 == 1 ? 0x0105 : 0x0205);

		// Latch windows: k2 takes the whole of 0x3400-0x37FF, k8 four words and a program-space port.
		d.data_w(0x4321);
		b.run_cycles(4);
		EXPECT_EQ(d.data_rd(0x3600), k8 ? 0xFFFF : 0x4321);
		if (k8)
		{
			EXPECT_EQ(d.prog_r(0x3002), 0x432100u);
			EXPECT_EQ(d.control_r(), 0x0C00);
			d.prog_w(0x3001, 0x98BA76);
			b.run_cycles(4);
			EXPECT_EQ(d.data_r(), 0x98BA);
		}
		else
			EXPECT_EQ(d.prog_r(0x3002), 0u);
	}
}

TEST(dcs_audio, rom_padding_wrap_and_boot_page_counts)
{
	std::vector<u16> rom = boot_bank({jump(0)});
	rom.resize(1000);
	dcs_board b(rom);
	EXPECT_EQ(b.dcs.m_banks, 1u);
	EXPECT_EQ(b.dcs.data_rd(ROM_WINDOW + 999), rom[999]);
	EXPECT_EQ(b.dcs.data_rd(ROM_WINDOW + 1000), 0x00FF);
	EXPECT_EQ(b.dcs.data_rd(ROM_WINDOW + 4095), 0x00FF);

	const struct
	{
		int pages;
		size_t loaded;
	} rows[] = {{0, 8}, {3, 32}, {0x7F, 1024}, {0xFF, 1024}};
	for (const auto &r : rows)
	{
		std::vector<u32> program(1024);
		for (size_t i = 0; i < program.size(); i++)
			program[i] = u32(0x100000 + i);
		program[0] = jump(0);
		dcs_board p(boot_bank(program, r.pages));
		size_t n = 0;
		while (n < 1024 && p.dcs.m_iprog[n] == program[n])
			n++;
		EXPECT_EQ(n, r.loaded) << r.pages;
	}

	// A boot from a bank past an image that is not whole banks wraps within the image.
	std::vector<u16> odd = boot_bank({jump(0), 0x111111});
	odd.resize(4096 + 100, 0x0042);
	dcs_board o(odd);
	o.dcs.m_sounddata_bank = 1;
	o.dcs.dcs_boot();
	EXPECT_EQ(o.dcs.m_iprog[0], 0x424242u);
}

TEST(dcs_audio, program_flag_and_system_control_registers)
{
	dcs_board b(dcs_rom::join({boot_bank({jump(0)}), boot_bank({jump(1), jump(1)})}));
	dcs_audio &d = b.dcs;

	// Flags configured as inputs show the board's levels, which toggle bits 1 and 2 on each read.
	b.set_reg(dcs_audio::PROG_FLAG_CONTROL_REG, 0x0001);
	b.set_reg(dcs_audio::PROG_FLAG_DATA_REG, 0x0007);
	EXPECT_EQ(b.ctrl(dcs_audio::PROG_FLAG_DATA_REG), 0x0001);
	EXPECT_EQ(b.ctrl(dcs_audio::PROG_FLAG_DATA_REG), 0x0007);
	EXPECT_EQ(b.ctrl(dcs_audio::PROG_FLAG_DATA_REG), 0x0001);
	b.set_reg(dcs_audio::WAITSTATES_REG, 0x1234);
	EXPECT_EQ(b.ctrl(dcs_audio::WAITSTATES_REG), 0x1234);

	// A reboot from bank 1 through SYSCONTROL.
	d.data_wr(BANK_SELECT, 1, 0xFFFF);
	b.set_reg(dcs_audio::SYSCONTROL_REG, 0x0200);
	EXPECT_EQ(d.m_iprog[0], jump(1));
	EXPECT_EQ(b.ctrl(dcs_audio::SYSCONTROL_REG), 0);
}

TEST(dcs_audio, interval_timer_arithmetic)
{
	dcs_board b(idle_rom());
	dcs_audio &d = b.dcs;
	b.run_cycles(100);
	b.set_reg(dcs_audio::TIMER_SCALE_REG, 3);
	b.set_reg(dcs_audio::TIMER_COUNT_REG, 9);
	b.set_reg(dcs_audio::TIMER_PERIOD_REG, 99);
	d.timer_enable_callback(1); // as the core reports an MSTAT timer-enable write
	const u64 enabled_at = d.cpu().total_cycles();

	b.run_cycles(39);
	EXPECT_EQ(d.m_timers_fired, 0u);
	EXPECT_EQ(b.ctrl(dcs_audio::TIMER_COUNT_REG), 0); // 39 / 4 cycles elapsed: 9 - 9
	EXPECT_EQ(b.ctrl(dcs_audio::TIMER_COUNT_REG), 0); // a second read in the same cycle agrees
	b.run_cycles(1);
	EXPECT_EQ(d.m_timers_fired, 1u);
	EXPECT_EQ(d.cpu().total_cycles() - enabled_at, 40u);
	EXPECT_EQ(b.ctrl(dcs_audio::TIMER_COUNT_REG), 99);
	for (u64 k = 2; k <= 5; k++)
	{
		b.run_for(attotime::from_ticks(enabled_at + 40 + (k - 1) * 400 - 1, dcs_audio::CPU_CLOCK) - b.machine.m_basetime);
		EXPECT_EQ(d.m_timers_fired, k - 1) << k;
		b.run_cycles(1);
		EXPECT_EQ(d.m_timers_fired, k) << k;
	}

	// Disabling latches the count; a period of 10 or less with scale 1 fires once per restart.
	d.timer_enable_callback(0);
	b.set_reg(dcs_audio::TIMER_SCALE_REG, 0);
	b.set_reg(dcs_audio::TIMER_PERIOD_REG, 10);
	b.set_reg(dcs_audio::TIMER_COUNT_REG, 4);
	d.timer_enable_callback(1);
	b.run_cycles(1000);
	EXPECT_EQ(d.m_timers_fired, 1u);
}

TEST(dcs_audio, timer_vector_shortcut_is_cleared_by_every_boot)
{
	std::vector<u32> noop(0x20, 0);
	noop[0] = jump(0);
	const u32 vec[] = {0x0C0030, 0x804828, 0x904828, 0x0C0020, 0x0A001F};
	std::copy(std::begin(vec), std::end(vec), noop.begin() + 0x18);
	std::vector<u32> real(0x20, 0);
	real[0] = jump(0);
	real[0x18] = rti();
	dcs_board b(dcs_rom::join({boot_bank(noop), boot_bank(real)}));
	dcs_audio &d = b.dcs;

	b.set_reg(dcs_audio::TIMER_PERIOD_REG, 99);
	d.timer_enable_callback(1);
	EXPECT_TRUE(d.m_timer_ignore);
	b.run_cycles(1000);
	EXPECT_EQ(d.m_timers_fired, 0u);

	d.data_wr(BANK_SELECT, 1, 0xFFFF);
	b.set_reg(dcs_audio::SYSCONTROL_REG, 0x0200);
	EXPECT_FALSE(d.m_timer_ignore);
	d.timer_enable_callback(0);
	b.set_reg(dcs_audio::TIMER_PERIOD_REG, 99);
	d.timer_enable_callback(1);
	b.run_cycles(1000);
	EXPECT_GT(d.m_timers_fired, 0u);
}

TEST(dcs_audio, sample_rate_from_the_serial_clock)
{
	const struct
	{
		u16 control, sclkdiv;
		double rate;
	} rows[] = {
		{0x4000, 9, 31249.999999999996},
		{0x0000, 9, 31249.999999999996},
		{0x4000, 7, 39062.5},
		{0x0000, 7, 31249.999999999996},
	};
	for (const auto &r : rows)
	{
		dcs_board b(idle_rom());
		b.set_reg(dcs_audio::S1_CONTROL_REG, r.control);
		b.set_reg(dcs_audio::S1_SCLKDIV_REG, r.sclkdiv);
		b.set_reg(dcs_audio::SYSCONTROL_REG, 0x0800);
		b.set_reg(dcs_audio::S1_AUTOBUF_REG, 0x0002);
		b.dcs.sound_tx_callback(1, 0, 0xFFFF);
		EXPECT_DOUBLE_EQ(b.dcs.m_dac.rate(), r.rate);
		EXPECT_EQ(b.dcs.m_dac.rate(), r.rate);
		EXPECT_TRUE(b.dcs.m_dac.enabled());
	}
}

// Output from a 0x200-word circular buffer at data 0x0800 walked by I0 with M0 = 1.
struct autobuffer_board : dcs_board
{
	autobuffer_board() : dcs_board(idle_rom())
	{
		for (u32 i = 0; i < 0x200; i++)
			dcs.data_wr(0x0800 + i, u16(i), 0xFFFF);
		set_dag(I(0), 0x0805);
		set_dag(L(0), 0x200);
		set_dag(M(0), 1);
		set_reg(dcs_audio::SYSCONTROL_REG, 0x0800);
		set_reg(dcs_audio::S1_AUTOBUF_REG, 0x0002);
		dcs.sound_tx_callback(1, 0, 0xFFFF);
	}
};

TEST(dcs_audio, autobuffer_moves_half_a_buffer_per_period)
{
	autobuffer_board b;
	dcs_audio &d = b.dcs;
	EXPECT_EQ(d.cpu().get_i(0), 0x0800u); // aligned down to 16 words
	const attotime period = attotime::from_usec(32) * 256;

	b.run_for(period - attotime(0, 1));
	EXPECT_EQ(d.m_dbg_irq, 0u);
	b.run_for(attotime(0, 1));
	EXPECT_EQ(d.m_dbg_irq, 1u);
	EXPECT_EQ(d.m_dac.queued(), 256u);
	EXPECT_EQ(d.cpu().get_i(0), 0x0900u);
	EXPECT_FALSE(d.cpu().irq_latched(ADSP2105_IRQ1));

	b.run_for(period);
	EXPECT_EQ(d.m_dbg_irq, 2u);
	EXPECT_TRUE(d.cpu().irq_latched(ADSP2105_IRQ1)); // the buffer was used up: back to its base
	EXPECT_EQ(d.cpu().get_i(0), 0x0800u);
	EXPECT_EQ(d.cpu().input_line_state(ADSP2105_IRQ1), ASSERT_LINE);
	b.run_for(attotime::from_nsec(100));
	EXPECT_EQ(d.cpu().input_line_state(ADSP2105_IRQ1), CLEAR_LINE);

	// Stopping through the register empties and silences the queue and the timer.
	b.set_reg(dcs_audio::S1_AUTOBUF_REG, 0x0000);
	EXPECT_FALSE(d.m_dac.enabled());
	EXPECT_EQ(d.m_dac.queued(), 0u);
	b.run_for(period * 3);
	EXPECT_EQ(d.m_dbg_irq, 2u);
}

TEST(dcs_audio, board_reset_stops_the_output)
{
	autobuffer_board b;
	dcs_audio &d = b.dcs;
	const attotime period = attotime::from_usec(32) * 256;
	b.run_for(period);
	EXPECT_EQ(d.m_dbg_irq, 1u);

	d.reset_w(0);
	d.reset_w(1);
	b.run_for(period * 4);
	EXPECT_EQ(d.m_dbg_irq, 1u);
	EXPECT_FALSE(d.m_dac.enabled());
	EXPECT_EQ(d.m_dac.queued(), 0u);
	EXPECT_FALSE(d.cpu().irq_latched(ADSP2105_IRQ1));
}

TEST(dcs_audio, negative_increment_never_arms_or_takes_a_negative_count)
{
	autobuffer_board b;
	dcs_audio &d = b.dcs;
	const attotime period = attotime::from_usec(32) * 256;
	b.set_dag(M(0), u32(-1) & 0x3FFF);
	d.sound_tx_callback(1, 0, 0xFFFF);
	EXPECT_EQ(d.m_incs, -1);

	// The timer armed by the first start still runs; its periods now take no words.
	b.run_for(period * 2);
	EXPECT_EQ(d.m_dbg_irq, 2u);
	EXPECT_EQ(d.m_dac.queued(), 0u);

	// Started afresh with a negative increment, the output arms no timer at all.
	d.reset_w(0);
	d.reset_w(1);
	b.run_for(attotime::from_usec(1));
	b.set_dag(L(0), 0x200);
	b.set_dag(M(0), u32(-2) & 0x3FFF);
	b.set_reg(dcs_audio::SYSCONTROL_REG, 0x0800);
	b.set_reg(dcs_audio::S1_AUTOBUF_REG, 0x0002);
	d.sound_tx_callback(1, 0, 0xFFFF);
	b.run_for(period * 4);
	EXPECT_EQ(d.m_dbg_irq, 2u);
}

// Rising edges per second of a signal that is either at rest or above it.
double rising_edges_per_second(const std::vector<float> &s, double rate)
{
	int edges = 0;
	for (size_t i = 1; i < s.size(); i++)
		edges += s[i] > 0.004f && s[i - 1] <= 0.004f;
	return edges * rate / double(s.size());
}

TEST(dcs_audio, sound_program_end_to_end)
{
	dcs_board b(sound_program_rom());
	dcs_audio &d = b.dcs;
	b.run_for(attotime::from_msec(20));
	std::vector<float> out;
	b.mixer.render(out); // let the first buffer settle

	out.clear();
	b.run_for(attotime::from_msec(200));
	b.mixer.render(out);
	ASSERT_EQ(out.size(), 9600u);
	// 31250 Hz / 16 samples per cycle.
	EXPECT_NEAR(rising_edges_per_second(out, 48000), 1953.125, 15);
	// Each IRQ1 comes once per 0x100-word buffer: 31250 / 256 per second.
	EXPECT_NEAR(d.m_dbg_irq / 2 / 0.22, 31250.0 / 256, 6);
	// The interval timer at 1000 cycles: 10 kHz.
	EXPECT_NEAR(d.m_iram[0], 2200, 3);

	// Commands are answered through IRQ2.
	for (u16 cmd : {0x0010, 0x1233})
	{
		d.data_w(cmd);
		b.run_for(attotime::from_usec(20));
		EXPECT_EQ(d.control_r(), 0x0800);
		EXPECT_EQ(d.data_r(), cmd + 1);
		EXPECT_EQ(d.control_r(), 0x0C00);
	}

	// Stopped, the output falls silent.
	d.data_w(0x66);
	b.run_for(attotime::from_usec(20));
	EXPECT_EQ(d.data_r(), 0);
	out.clear();
	b.mixer.render(out);
	b.run_for(attotime::from_msec(50));
	out.clear();
	b.mixer.render(out);
	for (float v : out)
		ASSERT_EQ(v, 0.0f);

	// And the reboot into bank 2 runs the other program.
	d.data_w(0x55);
	b.run_for(attotime::from_usec(50));
	EXPECT_EQ(d.m_iram[1], 0xBEEF);
	EXPECT_EQ(d.data_r(), 0xBEEF);
}

} // namespace
