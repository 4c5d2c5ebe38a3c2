// Building the synthetic game's ROM images, which tests of every later layer do again and again.
#include "support/synthetic_game.h"

#include <benchmark/benchmark.h>

namespace {

// Times building one game's ROM images per iteration: the template calls Build on the given game,
// and each wrapper turns the benchmark argument into its board's game enum, registered once per
// game.
template <typename Game, auto Build> void build_images(benchmark::State &state, Game game)
{
	// DoNotOptimize keeps each built image set from being discarded unused.
	for (auto _ : state)
		benchmark::DoNotOptimize(Build(game));
	state.counters["images_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void tunit_images(benchmark::State &state) { build_images<tunit_game, synthetic_tunit_roms>(state, tunit_game(state.range(0))); }
void wunit_images(benchmark::State &state) { build_images<wunit_game, synthetic_wunit_roms>(state, wunit_game(state.range(0))); }
BENCHMARK(tunit_images)->ArgName("game")->Arg(int(tunit_game::zv))->Arg(int(tunit_game::vi2))->Unit(benchmark::kMillisecond);
BENCHMARK(wunit_images)->ArgName("game")->Arg(int(wunit_game::zv3))->Arg(int(wunit_game::rov3))->Unit(benchmark::kMillisecond);

} // namespace
