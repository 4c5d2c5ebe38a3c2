// Emulation speed of the TMS34020 on the TMS34010 benchmark's instruction mix, through the scheduler,
// its decode table and a flat 32-bit bus.
#include "emu/emu.h"
#include "tms34010/mix.h"
#include "vudi/cpu/tms34010/tms34020.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr u32 CLOCK = 50'000'000;
// CODE is a bit address on the bit-addressed bus; the program's 16-bit words are laid out from
// here, two per long.
constexpr offs_t CODE = 0x10000;

// 8 MB as 32-bit longs on the bit-addressed bus.
class flat_bus32 : public mem_bus
{
public:
	static constexpr u32 LONGS = 0x200000;

	// Shifting the bit address right by 5 gives the long index, and masking with LONGS - 1 (a
	// power of two) wraps any address into the 8 MB: bit address 0x10000 reads long 0x800.
	u64 read(offs_t address, u64) override { return m_ram[(address >> 5) & (LONGS - 1)]; }
	void write(offs_t address, u64 data, u64 mem_mask) override
	{
		u32 &cell = m_ram[(address >> 5) & (LONGS - 1)];
		// Only the bits set in mem_mask are replaced, so a 16-bit write into one half of a long
		// keeps the other half.
		cell = (cell & ~u32(mem_mask)) | (u32(data) & u32(mem_mask));
	}

	std::vector<u32> m_ram = std::vector<u32>(LONGS, 0);
};

class bench_cpu : public tms34020_device
{
public:
	bench_cpu() : tms34020_device(machine_config{}, "maincpu", nullptr, CLOCK) {}

	u32 pc() const { return m_pc; }

	// With a budget of one cycle, the cycles spent are 1 minus what is left: a remaining count of
	// -3 means 4 cycles.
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
	flat_bus32 bus;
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
			// Each word goes into the long at a & ~31, and a & 16 picks the half: at a = 0x10010
			// the word and its mask move up 16 bits.
			bus.write(a & ~31u, u64(w) << (a & 16), u64(0xffff) << (a & 16));
			a += 16;
		}
		// Puts CODE in the top long of the address space, which the reset that follows reads as
		// the start address.
		bus.write(0xffffffe0, CODE, 0xffffffff);
		cpu.reset();
	}
};

void BM_tms34020_mix(benchmark::State &state)
{
	double cycles_per_instruction;
	{
		// A separate board measures cycles per instruction by single steps, so the timed board
		// below starts from a fresh reset.
		bench_board probe;
		u64 cycles = 0;
		constexpr int INSTRUCTIONS = 100000;
		for (int i = 0; i < INSTRUCTIONS; i++)
			cycles += u64(probe.cpu.step());
		cycles_per_instruction = double(cycles) / INSTRUCTIONS;
		// A PC outside the program means the mix jumped away, so the measured cycles per
		// instruction would not describe it.
		if (probe.cpu.pc() < CODE || probe.cpu.pc() >= CODE + 16 * std::size(tms34010_mix::s_program))
		{
			state.SkipWithError("the instruction mix left its code");
			return;
		}
	}

	bench_board board;
	const attotime step = attotime::from_msec(10);
	const u64 start_cycles = board.cpu.total_cycles();
	for (auto _ : state)
		board.machine.run_until(board.machine.time() + step);
	const double cycles = double(board.cpu.total_cycles() - start_cycles);
	// Four input clocks per cycle.
	const double emulated_seconds = cycles * 4.0 / CLOCK;

	// kIsRate divides by wall time, so realtime is emulated seconds per host second.
	state.counters["realtime"] = benchmark::Counter(emulated_seconds, benchmark::Counter::kIsRate);
	state.counters["instructions_per_second"] = benchmark::Counter(cycles / cycles_per_instruction, benchmark::Counter::kIsRate);
	state.counters["cycles_per_instruction"] = cycles_per_instruction;
}

BENCHMARK(BM_tms34020_mix)->Unit(benchmark::kMillisecond);

} // namespace
