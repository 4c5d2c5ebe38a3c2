// All eight channels keyed on algorithm 4 with vibrato and tremolo running; `realtime` counts emulated
// seconds at 55930 samples per second per host second.

#include "vudi/sound/ymfm_opm.h"

#include <benchmark/benchmark.h>

namespace {

using chip = ymfm::ym2151;

// The interface's own defaults serve as the host; no callback is overridden.
struct quiet_host : ymfm::ymfm_interface
{
};

// A register write is two accesses in this order: the register number to port 0, then the data to
// port 1.
void write(chip &c, uint8_t reg, uint8_t data)
{
	c.write(0, reg);
	c.write(1, data);
}

void setup(chip &c)
{
	c.reset();
	write(c, chip::REG_LFRQ, 0xC8);
	// The same register is written twice: with bit 7 set the value sets the phase-modulation
	// depth, and with it clear the value sets the amplitude depth.
	write(c, chip::REG_PMD_AMD, 0x80 | 0x40);
	write(c, chip::REG_PMD_AMD, 0x30);
	write(c, chip::REG_CT_W, 2);
	for (uint8_t ch = 0; ch < 8; ch++)
	{
		// 0xC0 enables both outputs, feedback is 5 and the connection is algorithm 4.
		write(c, uint8_t(chip::REG_RL_FB_CON + ch), uint8_t(0xC0 | (5 << 3) | 4));
		write(c, uint8_t(chip::REG_KC + ch), uint8_t(0x30 + ch * 5));
		write(c, uint8_t(chip::REG_KF + ch), uint8_t(ch << 4));
		write(c, uint8_t(chip::REG_PMS_AMS + ch), uint8_t((4 << 4) | 1));
		for (uint8_t slot = 0; slot < 4; slot++)
		{
			uint8_t const r = uint8_t(slot * 8 + ch);
			write(c, uint8_t(chip::REG_DT1_MUL + r), uint8_t((slot << 4) | (slot + 1)));
			write(c, uint8_t(chip::REG_TL + r), slot & 2 ? 8 : 30);
			write(c, uint8_t(chip::REG_KS_AR + r), 0x40 | 28);
			write(c, uint8_t(chip::REG_AMSEN_D1R + r), 0x80 | 6);
			write(c, uint8_t(chip::REG_DT2_D2R + r), 2);
			write(c, uint8_t(chip::REG_D1L_RR + r), 0x27);
		}
		// 0x78 sets all four slot key bits, and the low bits pick the channel.
		write(c, chip::REG_KEY_ON, uint8_t(0x78 | ch));
	}
}

void ym2151_eight_channels_algorithm_4(benchmark::State &state)
{
	quiet_host host;
	chip c{ host };
	setup(c);
	constexpr uint32_t BLOCK = 1024;
	chip::output_data out[BLOCK];
	int64_t samples = 0;
	for (auto _ : state)
	{
		c.generate(out, BLOCK);
		benchmark::DoNotOptimize(out);
		samples += BLOCK;
	}
	// The sample count divided by the chip's sample rate at a 3,579,545 Hz clock gives emulated
	// seconds.
	state.counters["realtime"] = benchmark::Counter(double(samples) / double(chip::sample_rate(3579545)), benchmark::Counter::kIsRate);
}
BENCHMARK(ym2151_eight_channels_algorithm_4);

} // anonymous namespace
