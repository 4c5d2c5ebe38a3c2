// Emulation speed of the TMS34010 core on an instruction mix of register arithmetic, jumps, calls,
// field moves and memory moves, through the scheduler, the decode table and a flat bus.
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"
#include "tms34010/flat_bus.h"
#include "tms34010/mix.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr u32 CLOCK = 50'000'000;
constexpr offs_t CODE = 0x10000;

using flat_bus = tms34010_flat_bus;

class bench_cpu : public tms34010_device
{
public:
	bench_cpu() : tms34010_device(machine_config{}, "maincpu", nullptr, CLOCK) {}

	u32 pc() const { return m_pc; }

	// One instruction, for measuring the mix's cycles per instruction.
	int step()
	{
		m_icount = 1;
		execute_run();
		return 1 - m_icount;
	}
};

struct bench_board
{
	running_machine machine;
	flat_bus bus;
	bench_cpu cpu;

	bench_board()
	{
		machine.screen().set_raw(8000000, 506, 100, 500, 289, 20, 274);
		machine.add_cpu(cpu);
		cpu.set_bus(AS_PROGRAM, &bus);
		cpu.set_screen(machine.screen());
		cpu.set_pixel_clock(4000000);
		cpu.set_pixels_per_clock(2);
		cpu.start();
		offs_t a = CODE;
		for (u16 w : tms34010_mix::s_program)
		{
			bus.write(a, w, 0xffff);
			a += 16;
		}
		bus.write(0xffffffe0, CODE & 0xffff, 0xffff);
		bus.write(0xfffffff0, CODE >> 16, 0xffff);
		cpu.reset();
	}
};

void BM_tms34010_mix(benchmark::State &state)
{
	// The mix is deterministic, so its cycles per instruction are measured once, step by step.
	double cycles_per_instruction;
	{
		bench_board probe;
		u64 cycles = 0;
		constexpr int INSTRUCTIONS = 100000;
		for (int i = 0; i < INSTRUCTIONS; i++)
			cycles += u64(probe.cpu.step());
		cycles_per_instruction = double(cycles) / INSTRUCTIONS;
		// A mistyped word would send the mix astray: it must still be inside its own code.
		if (probe.cpu.pc() < CODE || probe.cpu.pc() >= CODE + 16 * std::size(tms34010_mix::s_program))
		{
			state.SkipWithError("the instruction mix left its code");
			return;
		}
	}

	bench_board board;
	const attotime step = attotime::from_msec(10);
	u64 start_cycles = board.cpu.total_cycles();
	for (auto _ : state)
		board.machine.run_until(board.machine.time() + step);
	const double cycles = double(board.cpu.total_cycles() - start_cycles);
	const double emulated_seconds = cycles * 8.0 / CLOCK;

	state.counters["realtime"] = benchmark::Counter(emulated_seconds, benchmark::Counter::kIsRate);
	state.counters["instructions_per_second"] = benchmark::Counter(cycles / cycles_per_instruction, benchmark::Counter::kIsRate);
	state.counters["cycles_per_instruction"] = cycles_per_instruction;
}

BENCHMARK(BM_tms34010_mix)->Unit(benchmark::kMillisecond);

} // namespace
