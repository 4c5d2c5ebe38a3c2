// Scheduler overhead: two cores that spend their whole budget at once, and ten periodic timers.
#include "emu/emu.h"

#include <benchmark/benchmark.h>

namespace {

// Two idle cores, at 50 and 10 MHz, each spend their whole cycle budget in one call and count that
// call, so the measured time is mostly the scheduler's own; ten repeating timers with periods from
// 7 µs to 88.9 µs add more slice boundaries. Each iteration advances 500 µs of emulated time.
class idle_core : public cpu_device
{
public:
	idle_core(const char *tag, u32 clock) : cpu_device(machine_config(), "idle", tag, nullptr, clock) {}
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override
	{
		m_slices++;
		m_icount = 0;
	}
	s32 m_icount = 0;
	u64 m_slices = 0;
};

void scheduler_passes(benchmark::State &state)
{
	running_machine machine;
	idle_core main("maincpu", 50'000'000), sound("soundcpu", 10'000'000);
	machine.add_cpu(main);
	machine.add_cpu(sound);
	main.start();
	sound.start();
	u64 fired = 0;
	for (int i = 0; i < 10; i++)
	{
		emu_timer *t = machine.timer_alloc([&fired](s32) { fired++; });
		const attotime period = attotime::from_nsec(7'000 + 9'100 * i);
		t->adjust(period, i, period);
	}

	const attotime step = attotime::from_usec(500);
	for (auto _ : state)
		machine.run_until(machine.m_basetime + step);

	benchmark::DoNotOptimize(fired);
	const double passes = double(main.m_slices);
	// Passes × 1e-9 per second, then inverted, gives host nanoseconds per main-core slice.
	state.counters["ns_per_pass"] = benchmark::Counter(passes * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["realtime"] = benchmark::Counter(machine.m_basetime.as_double(), benchmark::Counter::kIsRate);
}
BENCHMARK(scheduler_passes);

} // namespace
