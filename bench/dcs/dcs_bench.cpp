// The DCS board running its test program's steady output: autobuffered square wave refilled from
// ROM in the IRQ1 handler, a 10 kHz interval timer, and the mixer taking each frame. And a program
// that reboots the board as fast as it can, every boot reloading its page from ROM.
#include "support/dcs_program.h"

#include "support/sound_frames.h"

#include <benchmark/benchmark.h>

namespace {

void dcs_steady_output(benchmark::State &state)
{
	running_machine machine;
	audio_mixer mixer;
	mixer.init(machine, 48000);
	dcs_audio dcs(machine, dcs_audio::k2);
	dcs.start(dcs_program::sound_program_rom(), mixer);
	dcs.reset_w(0);
	dcs.reset_w(1);

	run_sound_frames(state, machine, mixer);
	state.counters["autobuffer_periods"] = double(dcs.m_dbg_irq);
}
BENCHMARK(dcs_steady_output)->Unit(benchmark::kMillisecond);

void dcs_reboot_loop(benchmark::State &state)
{
	using namespace dcs_program;
	// A full page count, so every boot loads all 1024 words.
	const std::vector<u32> reboot = {load16(AX0, 0x0200), write_dm(CTRL + dcs_audio::SYSCONTROL_REG, R(AX0))};
	running_machine machine;
	audio_mixer mixer;
	mixer.init(machine, 48000);
	dcs_audio dcs(machine, dcs_audio::k2);
	dcs.start(dcs_rom::boot_bank(reboot, 0x7F), mixer);
	dcs.reset_w(0);
	dcs.reset_w(1);

	run_sound_frames(state, machine, mixer);
}
BENCHMARK(dcs_reboot_loop)->Unit(benchmark::kMillisecond);

} // namespace
