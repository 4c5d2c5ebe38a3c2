// Each game's machine running the synthetic game frame by frame, as the front end runs it:
// inputs, one frame, the frame's audio. realtime is emulated seconds per host second.
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/synthetic_game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<arcade_machine> make(int game)
{
	switch (game)
	{
	case 0: return std::make_unique<tunit_machine>(synthetic_tunit_roms(tunit_game::zv), tunit_game::zv);
	case 1: return std::make_unique<tunit_machine>(synthetic_tunit_roms(tunit_game::vi2), tunit_game::vi2);
	case 2: return std::make_unique<wunit_machine>(synthetic_wunit_roms(wunit_game::zv3), wunit_game::zv3);
	default: return std::make_unique<wunit_machine>(synthetic_wunit_roms(wunit_game::rov3), wunit_game::rov3);
	}
}

void BM_machine_frames(benchmark::State &state, int game)
{
	auto m = make(game);
	const double frame_seconds = 1.0 / m->refresh_hz();
	std::vector<float> audio;
	cabinet_inputs in;
	// Settle past boot so every iteration is a steady frame.
	for (int i = 0; i < 10; i++)
		m->run_frame();
	u64 frames = 0;
	for (auto _ : state)
	{
		// A player who walks right and left, so the program does its input work.
		in.p[0].right = (frames / 30) % 2 == 0;
		in.p[0].left = !in.p[0].right;
		m->set_inputs(in);
		m->run_frame();
		audio.clear();
		m->take_audio(audio);
		frames++;
	}
	benchmark::DoNotOptimize(m->state_hash());
	state.counters["realtime"] = benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate);
	state.counters["frames_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_machine_frames, zv, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_machine_frames, vi2, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_machine_frames, zv3, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_machine_frames, rov3, 3)->Unit(benchmark::kMillisecond);

} // namespace
