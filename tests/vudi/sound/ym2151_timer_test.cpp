// Timers, status register and interrupt output as seen through a recording host.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

namespace {

using timer_call = ym2151_recording_host::timer_call;
using chip = ymfm::ym2151;

// Each test starts from a fresh rig. control() writes the timer control register and status()
// reads port offset 1, so tests read as LOAD/IRQEN/F-RESET bit patterns.
struct ym2151_timers : ::testing::Test
{
	ym2151_rig rig;
	void control(uint8_t data) { rig.write(chip::REG_TIMER_CONTROL, data); }
	uint8_t status() { return rig.chip.read(1); }
};

TEST_F(ym2151_timers, timer_a_period_is_64_clocks_per_count_left)
{
	// Timer A counts from (CLKA1 << 2) | (CLKA2 & 3) up to 1024. For example 0x80/1 gives 513, so
	// the period is 64 x 511 clocks, and 0x00/0 gives the longest period, 64 x 1024.
	struct { uint8_t clka1, clka2; int32_t clocks; } const CASES[] = {
		{ 0x00, 0, 64 * 1024 }, { 0xFF, 3, 64 }, { 0x80, 1, 64 * (1024 - 513) }, { 0x00, 3, 64 * 1021 },
		{ 0x01, 0xFC, 64 * 1020 },	// only the low two bits of CLKA2 count
	};
	for (auto const &c : CASES)
	{
		rig.write(chip::REG_CLKA1, c.clka1);
		rig.write(chip::REG_CLKA2, c.clka2);
		// Clearing the host just before LOAD leaves only the call made by the load edge. The
		// control(0) that ends each case drops LOAD, so the next case's load is an edge again.
		rig.host.clear();
		control(chip::LOAD_A);
		EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, c.clocks } })) << int(c.clka1) << "/" << int(c.clka2);
		control(0);
	}
}

TEST_F(ym2151_timers, timer_b_period_is_1024_clocks_per_count_left)
{
	// Timer B counts CLKB up to 256, at 1024 clocks per count; 0x80 leaves 128 counts.
	struct { uint8_t clkb; int32_t clocks; } const CASES[] = { { 0x00, 1024 * 256 }, { 0xFF, 1024 }, { 0x80, 1024 * 128 } };
	for (auto const &c : CASES)
	{
		rig.write(chip::REG_CLKB, c.clkb);
		rig.host.clear();
		control(chip::LOAD_B);
		EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 1, c.clocks } })) << int(c.clkb);
		control(0);
	}
}

TEST_F(ym2151_timers, only_load_edges_start_and_stop_timers)
{
	// CLKB 0xF0 leaves 16 counts, 16384 clocks; CLKA is still 0, so timer A runs the full 65536.
	rig.write(chip::REG_CLKB, 0xF0);
	control(chip::LOAD_A | chip::LOAD_B);
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, 65536 }, { 1, 16384 } }));

	rig.host.clear();
	control(chip::LOAD_A | chip::LOAD_B | chip::IRQEN_A);	// still loaded: both keep running
	EXPECT_TRUE(rig.host.timer_calls.empty());

	// Dropping LOAD_A alone stops only timer A, which is reported as a period of -1.
	control(chip::LOAD_B);
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, -1 } }));

	rig.host.clear();
	control(0);
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 1, -1 } }));

	rig.host.clear();
	control(0);
	EXPECT_TRUE(rig.host.timer_calls.empty());
	// One mode write reaches the host per control() call, five in all, even when no timer changed.
	EXPECT_EQ(rig.host.mode_writes, 5u);
}

TEST_F(ym2151_timers, flags_rise_at_expiry_only_while_enabled)
{
	// A flag rises only when that timer's own IRQ enable is set; the other timer's enable does not
	// count.
	struct { uint8_t control; uint32_t tnum; uint8_t status; } const CASES[] = {
		{ chip::LOAD_A, 0, 0 },
		{ chip::LOAD_A | chip::IRQEN_A, 0, chip::STATUS_A },
		{ chip::LOAD_A | chip::IRQEN_B, 0, 0 },
		{ chip::LOAD_B, 1, 0 },
		{ chip::LOAD_B | chip::IRQEN_B, 1, chip::STATUS_B },
		{ chip::LOAD_B | chip::IRQEN_A, 1, 0 },
	};
	for (auto const &c : CASES)
	{
		// A fresh rig per case keeps earlier flags and IRQ calls out of the result.
		ym2151_rig fresh;
		fresh.write(chip::REG_TIMER_CONTROL, c.control);
		fresh.host.clear();
		fresh.host.expire(c.tnum);
		EXPECT_EQ(fresh.chip.read(1), c.status) << int(c.control);
		EXPECT_EQ(fresh.host.irq_calls, c.status ? std::vector<bool>{ true } : std::vector<bool>{}) << int(c.control);
	}
}

// The host sees only changes of the IRQ line: one rise for two flags, and a fall only once both
// flags are reset.
TEST_F(ym2151_timers, f_reset_clears_each_flag_and_the_irq_follows)
{
	uint8_t const running = chip::LOAD_A | chip::LOAD_B | chip::IRQEN_A | chip::IRQEN_B;
	control(running);
	rig.host.expire(0);
	rig.host.expire(1);
	EXPECT_EQ(status(), chip::STATUS_A | chip::STATUS_B);
	EXPECT_EQ(rig.host.irq_calls, std::vector<bool>{ true });

	control(running | chip::F_RESET_A);
	EXPECT_EQ(status(), chip::STATUS_B);
	EXPECT_EQ(rig.host.irq_calls, std::vector<bool>{ true });

	control(running | chip::F_RESET_B);
	EXPECT_EQ(status(), 0);
	EXPECT_EQ(rig.host.irq_calls, (std::vector<bool>{ true, false }));
	EXPECT_GE(rig.host.interrupt_checks, 3u);

	// F-RESET acts once: the next expiry flags again.
	rig.host.expire(1);
	EXPECT_EQ(status(), chip::STATUS_B);
}

TEST_F(ym2151_timers, expiry_rearms_with_the_current_period)
{
	// The periods are written after the load, yet each expiry rearms with them. CLKA1 0xFF leaves
	// 4 counts (256 clocks), and CLKB 0xFE leaves 2 counts (2048 clocks).
	control(chip::LOAD_A | chip::LOAD_B);
	rig.write(chip::REG_CLKA1, 0xFF);
	rig.write(chip::REG_CLKB, 0xFE);
	rig.host.clear();
	rig.host.expire(0);
	rig.host.expire(1);
	rig.host.expire(0);
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, 256 }, { 1, 2048 }, { 0, 256 } }));
}

TEST_F(ym2151_timers, expiry_of_a_stopped_or_unknown_timer_does_nothing)
{
	// IRQ enables without LOAD leave both timers stopped, so their expiries raise nothing. Timer
	// number 2 does not exist.
	control(chip::IRQEN_A | chip::IRQEN_B);
	rig.host.clear();
	rig.host.expire(0);
	rig.host.expire(1);
	rig.host.expire(2);
	EXPECT_TRUE(rig.host.timer_calls.empty());
	EXPECT_EQ(status(), 0);
}

TEST_F(ym2151_timers, reset_stops_both_timers_and_drops_the_irq)
{
	control(chip::LOAD_A | chip::LOAD_B | chip::IRQEN_A);
	rig.host.expire(0);
	ASSERT_EQ(status(), chip::STATUS_A);
	rig.host.clear();
	// Reset stops both timers and lowers the IRQ line in the same step.
	rig.chip.reset();
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, -1 }, { 1, -1 } }));
	EXPECT_EQ(rig.host.irq_calls, std::vector<bool>{ false });
	EXPECT_EQ(status(), 0);

	// LOAD is clear after the reset, so loading again is an edge.
	rig.host.clear();
	control(chip::LOAD_A);
	EXPECT_EQ(rig.host.timer_calls, (std::vector<timer_call>{ { 0, 65536 } }));
}

TEST_F(ym2151_timers, status_reads_at_offset_1_and_offset_0_reads_ff)
{
	EXPECT_EQ(rig.chip.read(0), 0xFF);
	EXPECT_EQ(rig.chip.read(1), 0x00);
	control(chip::LOAD_B | chip::IRQEN_B);
	rig.host.expire(1);
	EXPECT_EQ(rig.chip.read(0), 0xFF);
	EXPECT_EQ(rig.chip.read(1), chip::STATUS_B);
	// Offset 3 reads the status as well as offset 1.
	EXPECT_EQ(rig.chip.read(3), chip::STATUS_B);

	// Never busy, even straight after a data write.
	rig.write(0x60, 0x10);
	EXPECT_EQ(rig.chip.read(1) & chip::STATUS_BUSY, 0);
}

TEST(ym2151_host_defaults, serve_sync_at_once_and_have_no_memory_or_busy)
{
	// A bare interface with every hook left at its default.
	ymfm::ymfm_interface plain;
	chip c{ plain };
	c.reset();
	EXPECT_FALSE(plain.ymfm_is_busy());
	EXPECT_EQ(plain.ymfm_external_read(ymfm::ACCESS_IO, 0x1234), 0);
	plain.ymfm_external_write(ymfm::ACCESS_IO, 0x1234, 0x56);
	EXPECT_EQ(plain.ymfm_external_read(ymfm::ACCESS_IO, 0x1234), 0);

	// The default host applies timer control at once.
	c.write(0, chip::REG_TIMER_CONTROL);
	c.write(1, chip::LOAD_A | chip::IRQEN_A);
	c.engine_timer_expired(0);
	EXPECT_EQ(c.read(1), chip::STATUS_A);
}

} // anonymous namespace
