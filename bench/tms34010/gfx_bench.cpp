// Drawing speed of the TMS34010 area graphics instructions: full-screen 8-bit PIXBLT and FILL
// through the decode table and a flat bus, one whole instruction per iteration.
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"
#include "tms34010/flat_bus.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int WIDTH = 512;
constexpr int HEIGHT = 400;
constexpr u32 PITCH = WIDTH * 8;             // bits per row of 8-bit pixels
constexpr offs_t SOURCE = 0x0100000;         // bit addresses of the two screens
constexpr offs_t DESTINATION = 0x0400000;

using gfx_bus = tms34010_flat_bus;

class gfx_cpu : public tms34010_device
{
public:
	gfx_cpu() : tms34010_device(machine_config{}, "maincpu", nullptr, 50'000'000) {}

	void setup(u16 control)
	{
		io_register_w(REG_PSIZE, 8);
		io_register_w(REG_CONTROL, control);
		BREG(1) = PITCH;
		BREG(3) = PITCH;
		BREG(7) = COMBINE_XY(WIDTH, HEIGHT);
		BREG(9) = 0x5a5a;
	}

	// One instruction from its first execution to its completion.
	void run(u16 op)
	{
		BREG(0) = SOURCE;
		BREG(2) = DESTINATION;
		m_icount = 1 << 30;
		m_pc = 0x10010; // just behind the opcode, as after its fetch
		execute_op(op);
	}
};

struct gfx_board
{
	running_machine machine;
	gfx_bus bus;
	gfx_cpu cpu;

	explicit gfx_board(u16 control)
	{
		machine.screen().set_raw(8000000, 506, 100, 500, 289, 20, 274);
		machine.add_cpu(cpu);
		cpu.set_bus(AS_PROGRAM, &bus);
		cpu.set_screen(machine.screen());
		cpu.set_pixel_clock(4000000);
		cpu.set_pixels_per_clock(2);
		cpu.start();
		cpu.reset();
		for (u32 i = 0; i < gfx_bus::WORDS; i++)
			bus.m_ram[i] = u16(i * 0x9e37u);
		cpu.setup(control);
	}
};

void run_screens(benchmark::State &state, u16 control, u16 op)
{
	gfx_board board(control);
	for (auto _ : state)
	{
		board.cpu.run(op);
		benchmark::DoNotOptimize(board.bus.m_ram[DESTINATION >> 4]);
	}
	state.counters["pixels_per_second"] =
		benchmark::Counter(double(state.iterations()) * WIDTH * HEIGHT, benchmark::Counter::kIsRate);
}

constexpr u16 PIXBLT_L_L = 0x0f00;
constexpr u16 FILL_L = 0x0fc0;
constexpr u16 T = 0x0020;
constexpr u16 PBH = 0x0100;

void BM_gfx_pixblt_8_copy(benchmark::State &state) { run_screens(state, 0, PIXBLT_L_L); }
void BM_gfx_pixblt_8_transparent(benchmark::State &state) { run_screens(state, T, PIXBLT_L_L); }
void BM_gfx_pixblt_r_8_copy(benchmark::State &state) { run_screens(state, PBH, PIXBLT_L_L); }
void BM_gfx_pixblt_8_xor(benchmark::State &state) { run_screens(state, 10 << 10, PIXBLT_L_L); }
void BM_gfx_fill_8(benchmark::State &state) { run_screens(state, 0, FILL_L); }

BENCHMARK(BM_gfx_pixblt_8_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gfx_pixblt_8_transparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gfx_pixblt_r_8_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gfx_pixblt_8_xor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gfx_fill_8)->Unit(benchmark::kMillisecond);

} // namespace
