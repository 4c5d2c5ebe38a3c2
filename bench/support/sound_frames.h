// Runs a sound board frame by frame as a machine would, taking the mixed audio after each frame,
// and reports emulated seconds per host second.
#pragma once

#include "board/audio.h"

#include <benchmark/benchmark.h>

#include <vector>

inline void run_sound_frames(benchmark::State &state, running_machine &machine, audio_mixer &mixer)
{
	std::vector<float> out;
	const attotime frame = attotime::from_hz(60);
	for (auto _ : state)
	{
		machine.run_until(machine.m_basetime + frame);
		out.clear();
		mixer.render(out);
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["realtime"] = benchmark::Counter(machine.m_basetime.as_double(), benchmark::Counter::kIsRate);
}
