// The sound CPU running a loop of mixed instructions on a flat bus, scheduled the way the board
// schedules it (50-microsecond slices); realtime is emulated seconds per host second at 2 MHz.
#include "vudi/cpu/m6809/m6809.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

class flat_bus final : public mem_bus
{
public:
	u64 read(offs_t address, u64) override { return m_mem[address & 0xFFFF]; }
	void write(offs_t address, u64 data, u64) override { m_mem[address & 0xFFFF] = u8(data); }

	std::array<u8, 65536> m_mem{};
};

void load_program(flat_bus &bus)
{
	const u8 program[] = {
			0x10, 0xCE, 0x70, 0x00, // LDS #$7000
			0x8E, 0x40, 0x00,       // LDX #$4000
			0xCE, 0x60, 0x00,       // LDU #$6000
			// loop (0x100A)
			0x86, 0x10,             // LDA #$10
			0x9B, 0x30,             // ADDA <$30
			0xA7, 0x80,             // STA ,X+
			0xE6, 0x02,             // LDB 2,X
			0xFC, 0x20, 0x00,       // LDD $2000
			0xC3, 0x01, 0x01,       // ADDD #$0101
			0xED, 0xC4,             // STD ,U
			0x0C, 0x31,             // INC <$31
			0x34, 0x06,             // PSHS D
			0x35, 0x06,             // PULS D
			0xBD, 0x11, 0x00,       // JSR $1100
			0x8C, 0x50, 0x00,       // CMPX #$5000
			0x26, 0x03,             // BNE +3
			0x8E, 0x40, 0x00,       // LDX #$4000
			0x31, 0x21,             // LEAY 1,Y
			0x5A,                   // DECB
			0x27, 0x00,             // BEQ +0
			0x7E, 0x10, 0x0A,       // JMP loop
	};
	for (size_t i = 0; i < sizeof(program); i++)
		bus.m_mem[0x1000 + i] = program[i];
	bus.m_mem[0x1100] = 0x39; // RTS
	bus.m_mem[0xFFFE] = 0x10;
	bus.m_mem[0xFFFF] = 0x00;
}

void BM_m6809_mixed_loop(benchmark::State &state)
{
	running_machine machine;
	flat_bus bus;
	load_program(bus);
	mc6809e_device cpu(machine_config(), "adpcm:cpu", nullptr, 2'000'000);
	machine.add_cpu(cpu);
	cpu.set_bus(AS_PROGRAM, &bus);
	cpu.start();
	cpu.reset();

	const attotime step = attotime::from_ticks(1, 100); // 10 ms of emulated time per iteration
	attotime target = attotime::zero;
	for (auto _ : state)
	{
		target = target + step;
		machine.run_until(target);
	}
	benchmark::DoNotOptimize(cpu.total_cycles());
	state.counters["realtime"] = benchmark::Counter(step.as_double(), benchmark::Counter::kIsIterationInvariantRate);
	state.counters["cycles"] = benchmark::Counter(double(cpu.total_cycles()) / double(state.iterations()));
}
BENCHMARK(BM_m6809_mixed_loop)->Unit(benchmark::kMillisecond);

// The core alone: 10 ms per call of run_until, no scheduler in between.
void BM_m6809_mixed_loop_core(benchmark::State &state)
{
	flat_bus bus;
	load_program(bus);
	mc6809e_device cpu(machine_config(), "adpcm:cpu", nullptr, 2'000'000);
	cpu.set_bus(AS_PROGRAM, &bus);
	cpu.start();
	cpu.reset();

	const attotime step = attotime::from_ticks(1, 100);
	attotime target = attotime::zero;
	for (auto _ : state)
	{
		target = target + step;
		cpu.run_until(target);
	}
	benchmark::DoNotOptimize(cpu.total_cycles());
	state.counters["realtime"] = benchmark::Counter(step.as_double(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_m6809_mixed_loop_core)->Unit(benchmark::kMillisecond);

} // namespace
