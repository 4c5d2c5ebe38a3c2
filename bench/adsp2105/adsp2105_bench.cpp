// A MAC/ALU loop with data and program memory reads on the fixture bus.
#include "support/adsp_bus.h"
#include "support/adsp_encoder.h"

#include <benchmark/benchmark.h>

using namespace adsp_asm;

namespace {

void fill_program(adsp_rig &rig)
{
	rig.load(0, {
		load(I(0), 0x100), load(M(0), 1), load(L(0), 64),
		load(I(4), 0x2000), load(M(4), 1), load(L(4), 64),
		load(I(1), 0x200), load(M(1), 1), load(L(1), 32),
		do_until(13, ALWAYS),
		op_two_reads(mac(MAC_ADD_SS, MX_MX0, MY_MY0), 2, 0, 0, 2, 0, 0), // MR = MR + MX0 * MY0, MX0 = DM, MY0 = PM
		op_dm_read(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AX0, 1, 1),         // AR = AX0 + AY0, AX0 = DM(I1, M1)
		op(alu(ALU_X_MINUS_Y, X_AR, Y_AY1), GT),                        // IF GT AR = AR - AY1
		op_move(mac(MAC_SUB_RND, MX_AR, MY_MY1), AY1, AR),              // MR = MR - AR * MY1 (RND), AY1 = AR
	});
	for (u32 n = 0; n < 64; ++n)
	{
		rig.dbus[0x100 + n] = (n * 0x0351) & 0xFFFF;
		rig.pbus[0x2000 + n] = (n * 0x12345) & 0xFFFFFF;
	}
	for (u32 n = 0; n < 32; ++n)
		rig.dbus[0x200 + n] = (n * 0x0777) & 0xFFFF;
}

void BM_adsp2105_mac_alu_loop(benchmark::State &state)
{
	adsp_rig rig(true, false);
	fill_program(rig);
	const attotime step = attotime::from_msec(1);
	const u64 start = rig.cpu.total_cycles();
	for (auto _ : state)
	{
		rig.machine.run_until(rig.machine.time() + step);
		benchmark::DoNotOptimize(rig.cpu.core().mr.value());
	}
	const double instructions = double(rig.cpu.total_cycles() - start); // one cycle each
	state.counters["instructions_per_second"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
	state.counters["realtime"] = benchmark::Counter(instructions / adsp_rig::CLOCK, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_adsp2105_mac_alu_loop);
