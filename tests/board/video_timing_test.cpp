// Completion timing and the interrupt line against the real scheduler, with a stand-in processor that
// writes the command register at chosen cycles.
#include "support/video_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

using dv = vizudide_video_device;

// Counts down its registered cycle counter and runs an action when its cycle total reaches a chosen
// value; every action costs one cycle. Eight clocks a cycle, 160 ns at 50 MHz.
class scripted_cpu : public cpu_device
{
public:
	scripted_cpu() : cpu_device(machine_config(), "scripted", "maincpu", nullptr, 50'000'000)
	{
		set_icountptr(m_icount);
	}

	void at(u64 cycle, std::function<void()> action) { m_script.emplace(cycle, std::move(action)); }

	u64 execute_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 7) / 8; }
	u64 execute_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 8; }

	void execute_run() override
	{
		while (m_icount > 0)
		{
			const u64 now = total_cycles();
			auto next = m_script.lower_bound(now);
			if (next != m_script.end() && next->first == now)
			{
				auto action = std::move(next->second);
				m_script.erase(next);
				action();
				m_icount -= 1;
				continue;
			}
			const u64 idle = next == m_script.end() ? u64(m_icount) : std::min<u64>(u64(m_icount), next->first - now);
			m_icount -= s32(idle);
		}
	}

private:
	s32 m_icount = 0;
	std::multimap<u64, std::function<void()>> m_script;
};

constexpr attotime cycle_time(u64 cycles)
{
	return attotime::from_nsec(s64(cycles) * 160);
}

struct timing_rig : video_rig
{
	timing_rig() : video_rig({})
	{
		machine.add_cpu(cpu);
		cpu.start();
	}

	// A plain 8-bit copy of width x height pixels, scale registers as given.
	void command_at(u64 cycle, u16 width, u16 height, u16 scale_x = 0, u16 scale_y = 0, u16 command = 0x8002)
	{
		cpu.at(cycle,
			   [this, width, height, scale_x, scale_y, command]
			   {
				   video_blit b;
				   b.command = command;
				   b.width = width;
				   b.height = height;
				   b.scale_x = scale_x;
				   b.scale_y = scale_y;
				   b.start(video);
			   });
	}

	scripted_cpu cpu;
};

TEST(video_timing, completion_after_41_ns_per_counted_pixel)
{
	struct timing_case
	{
		const char *name;
		u16 width, height, scale_x, scale_y, command;
		s64 delay_ns;
	};
	const timing_case cases[] = {
		{"unscaled", 100, 50, 0, 0, 0x8002, 205'000},
		{"scaled_columns", 100, 50, 0x80, 0, 0x8002, 410'000},
		{"scale_step_truncates", 100, 50, 0x300, 0x100, 0x8002, 33 * 50 * 41},
		{"all_operations_off", 100, 50, 0, 0, 0x8000, 205'000},
		{"clipping_does_not_shorten", 100, 50, 0, 0, 0x8003 | 0x0040, 205'000},
	};
	for (const timing_case &c : cases)
	{
		timing_rig rig;
		rig.command_at(1000, c.width, c.height, c.scale_x, c.scale_y, c.command);
		rig.machine.run_until(attotime::from_msec(2));
		const attotime written = cycle_time(1000);
		ASSERT_EQ(rig.irq.size(), 2u) << c.name;
		EXPECT_EQ(rig.irq[0], (video_irq_event{CLEAR_LINE, written})) << c.name;
		EXPECT_EQ(rig.irq[1], (video_irq_event{ASSERT_LINE, written + attotime::from_nsec(c.delay_ns)})) << c.name;
		EXPECT_EQ(rig.video.dma_r(0) & 0x8000, 0) << c.name;
		EXPECT_EQ(rig.video.m_dma_count, 1u) << c.name;
	}
}

// A completion due before the writing instruction ends comes at the end of the command's slice.
TEST(video_timing, short_blits_complete_at_the_end_of_the_commands_slice)
{
	for (u16 width : {0, 1, 3})
	{
		timing_rig rig;
		rig.command_at(500, width, 1);
		rig.machine.run_until(attotime::from_msec(1));
		ASSERT_EQ(rig.irq.size(), 2u);
		EXPECT_EQ(rig.irq[1].state, ASSERT_LINE);
		EXPECT_EQ(rig.irq[1].when, cycle_time(501)) << "width " << width;
	}
}

TEST(video_timing, busy_bit_reads_set_until_completion)
{
	timing_rig rig;
	std::vector<u16> reads;
	rig.command_at(100, 10, 10); // 4100 ns, about 25.6 cycles
	for (u64 c : {101, 120, 125, 126, 127})
		rig.cpu.at(c, [&] { reads.push_back(rig.video.dma_r(0)); });
	rig.machine.run_until(attotime::from_msec(1));
	ASSERT_EQ(reads.size(), 5u);
	// Written at 16,000 ns, complete at 20,100 ns: cycle 125 (20,000 ns) still busy, 126 (20,160 ns) done.
	EXPECT_EQ(reads[0], 0x8002);
	EXPECT_EQ(reads[1], 0x8002);
	EXPECT_EQ(reads[2], 0x8002);
	EXPECT_EQ(reads[3], 0x0002);
	EXPECT_EQ(reads[4], 0x0002);
}

TEST(video_timing, rearm_replaces_a_pending_completion)
{
	timing_rig rig;
	rig.command_at(100, 100, 100); // 410 us
	rig.command_at(200, 10, 1);	   // 410 ns, long before the first
	rig.machine.run_until(attotime::from_msec(2));
	ASSERT_EQ(rig.irq.size(), 3u);
	EXPECT_EQ(rig.irq[0], (video_irq_event{CLEAR_LINE, cycle_time(100)}));
	EXPECT_EQ(rig.irq[1], (video_irq_event{CLEAR_LINE, cycle_time(200)}));
	EXPECT_EQ(rig.irq[2], (video_irq_event{ASSERT_LINE, cycle_time(200) + attotime::from_nsec(410)}));
	EXPECT_EQ(rig.video.m_dma_count, 2u);
}

TEST(video_timing, command_without_start_bit_clears_the_line_and_keeps_the_completion)
{
	timing_rig rig;
	rig.command_at(100, 100, 10); // 41 us
	rig.cpu.at(150, [&] { rig.video.dma_w(1, 0x0002); });
	rig.machine.run_until(attotime::from_msec(1));
	ASSERT_EQ(rig.irq.size(), 3u);
	EXPECT_EQ(rig.irq[1], (video_irq_event{CLEAR_LINE, cycle_time(150)}));
	EXPECT_EQ(rig.irq[2], (video_irq_event{ASSERT_LINE, cycle_time(100) + attotime::from_nsec(41'000)}));
	EXPECT_EQ(rig.video.m_dma_count, 1u);
	EXPECT_EQ(rig.video.dma_r(0), 0x0002);
}

TEST(video_timing, out_of_range_source_completes_at_once)
{
	timing_rig rig;
	rig.cpu.at(300,
			   [&]
			   {
				   video_blit b;
				   b.command = 0x8002;
				   b.width = 100;
				   b.height = 100;
				   b.offset = 0x12000000; // 0x10000000 once the mirror above 32 MiB is taken off
				   b.start(rig.video);
			   });
	rig.machine.run_until(attotime::from_msec(1));
	ASSERT_EQ(rig.irq.size(), 2u);
	EXPECT_EQ(rig.irq[1], (video_irq_event{ASSERT_LINE, cycle_time(301)}));
	EXPECT_EQ(rig.video.m_dma_count, 1u);
}

// The processor's reset does not reach the video device: a completion armed before it still arrives.
TEST(video_timing, pending_completion_survives_a_processor_reset)
{
	timing_rig rig;
	rig.command_at(100, 100, 10);
	rig.cpu.at(150,
			   [&]
			   {
				   rig.cpu.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
				   rig.cpu.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
			   });
	rig.machine.run_until(attotime::from_msec(1));
	ASSERT_EQ(rig.irq.size(), 2u);
	EXPECT_EQ(rig.irq[1], (video_irq_event{ASSERT_LINE, cycle_time(100) + attotime::from_nsec(41'000)}));
}

// Tiny scale steps: the counted pixels and the delay pass 32 bits and stay exact.
TEST(video_timing, tiny_steps_give_an_exact_64_bit_delay)
{
	video_rig rig({});
	video_blit b;
	b.command = 0x8000; // draws nothing, so only the count matters
	b.width = 1023;
	b.height = 1023;
	b.scale_x = 1;
	b.scale_y = 1;
	b.start(rig.video);
	const emu_timer *timer = rig.machine.next_timer();
	ASSERT_NE(timer, nullptr);
	const u64 pixels = u64(1023 * 256) * u64(1023 * 256);
	const u64 ns = pixels * 41;
	EXPECT_GT(ns, u64(0xffffffff));
	EXPECT_EQ(timer->expire() - timer->start(),
			  attotime(s32(ns / 1'000'000'000), attoseconds_t(ns % 1'000'000'000) * ATTOSECONDS_PER_NANOSECOND));

	b.scale_x = 3;
	b.scale_y = 7;
	b.start(rig.video);
	const u64 pixels2 = u64(1023 * 256 / 3) * u64(1023 * 256 / 7);
	EXPECT_EQ(rig.machine.next_timer()->expire() - rig.machine.next_timer()->start(),
			  attotime::from_nsec(s64(pixels2 * 41)));
}

} // namespace

namespace
{

// An unbound interrupt output is harmless: the command and its completion run all the same.
TEST(video_timing, unbound_interrupt_output)
{
	running_machine machine;
	vizudide_video_device video(machine, vizudide_video_device::wunit);
	const std::vector<u8> image{0x11};
	video.start(image.data(), image.size());
	video_blit b;
	b.command = 0x8002;
	b.width = 1;
	b.start(video);
	EXPECT_EQ(video.dma_r(0), 0x8002);
	machine.run_until(attotime::from_usec(1));
	EXPECT_EQ(video.dma_r(0), 0x0002);
	EXPECT_EQ(video.videoram()[(20 << 9) + 10], 0x1211);
}

} // namespace
