// Emulation speed of the TMS34010 core on an instruction mix of register arithmetic, jumps, calls,
// field moves and memory moves, through the scheduler, the decode table and a flat bus.
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"
#include "tms34010/flat_bus.h"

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

// The mix: an outer loop that reloads pointers around an inner loop of register arithmetic, field
// moves, a byte move, a conditional jump and a call to a subroutine that saves and restores registers
// and copies a field between absolute addresses.
const u16 s_program[] = {
	0x09ef, 0x0000, 0x0008,                 // MOVI 80000h,SP
	0x09c0, 0x2000,                         // outer: MOVI 2000h,A0
	0x09e7, 0x0000, 0x0004,                 // MOVI 40000h,A7
	0x09c8, 0x3008,                         // MOVI 3008h,A8
	0x1a05,                                 // MOVK 16,A5
	0x4022,                                 // inner: ADD A1,A2
	0x1061,                                 // ADDK 3,A1
	0x5643,                                 // XOR A2,A3
	0x9406,                                 // MOVE *A0+,A6,0
	0x92c7,                                 // MOVE A6,*A7+,1
	0x2422,                                 // SLL 1,A2
	0x4822,                                 // CMP A1,A2
	0xc401,                                 // JRLT +1
	0x0300,                                 // NOP
	0x8f09,                                 // MOVB *A8,A9
	0x4423,                                 // SUB A1,A3
	0x0d3f, 0x0002,                         // CALLR sub
	0x3dc5,                                 // DSJS A5,inner
	0xc0e9,                                 // JRUC outer
	0x098f, 0x6000,                         // sub: MMTM SP,A1,A2
	0x05c0, 0x2000, 0x0000, 0x2100, 0x0000, // MOVE @2000h,@2100h,0
	0x09af, 0x0006,                         // MMFM SP,A1,A2
	0x0960,                                 // RETS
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
		for (u16 w : s_program)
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
		if (probe.cpu.pc() < CODE || probe.cpu.pc() >= CODE + 16 * std::size(s_program))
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
