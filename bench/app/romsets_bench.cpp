// The start-up scan of a large "roms" tree, and assembling the largest game from its archive.
#include "app/files.h"
#include "app/romload.h"
#include "support/romset_files.h"
#include "support/synthetic_game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::vector<u8> filler(u32 seed, size_t size)
{
	std::vector<u8> v(size);
	u32 x = seed * 2654435761u + 1;
	for (u8 &b : v)
	{
		x = x * 1664525u + 1013904223u;
		b = u8(x >> 24);
	}
	return v;
}

// 200 archives of 10 members each, and 2,000 loose files of which rom_sized have a ROM's size (128 KiB)
// and are read; the others are too small or too large to be ROMs and are passed over by size.
struct roms_tree
{
	scoped_temp_dir dir;

	explicit roms_tree(int rom_sized)
	{
		const std::string roms = dir / "roms";
		for (int z = 0; z < 200; z++)
		{
			romset members;
			for (int m = 0; m < 10; m++)
				members.push_back({"", "", "", "rom" + std::to_string(m) + ".bin", filler(u32(z * 10 + m), 0x2000)});
			write_zip(path_join(roms, "set" + std::to_string(z / 20) + "/set" + std::to_string(z) + ".zip"), members);
		}
		for (int f = 0; f < 2000; f++)
		{
			const size_t size = f < rom_sized ? 0x20000 : 0x1000 + size_t(f);
			write_whole_file(path_join(roms, "loose" + std::to_string(f / 100) + "/file" + std::to_string(f) + ".bin"),
				filler(u32(100000 + f), size));
		}
	}
};

void scan(benchmark::State &state)
{
	// Built once per argument and removed at exit.
	static std::unique_ptr<roms_tree> trees[2];
	const int rom_sized = int(state.range(0));
	std::unique_ptr<roms_tree> &tree = trees[rom_sized == 2000];
	if (!tree)
		tree = std::make_unique<roms_tree>(rom_sized);
	size_t entries = 0;
	for (auto _ : state)
	{
		rom_pool pool;
		pool.add_tree(tree->dir / "roms", 4);
		entries = pool.size();
		benchmark::DoNotOptimize(entries);
	}
	state.counters["entries"] = double(entries);
	state.counters["scans_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// 200 of the loose files ROM-sized (25 MiB read), then all 2,000 (250 MiB read).
BENCHMARK(scan)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void assemble_largest_game(benchmark::State &state)
{
	static std::unique_ptr<scoped_temp_dir> dirs[2];
	const auto layout = romset_layout(state.range(0));
	std::unique_ptr<scoped_temp_dir> &dir = dirs[int(layout)];
	if (!dir)
	{
		dir = std::make_unique<scoped_temp_dir>();
		write_program_romsets(dir->path(), {synthetic_romset("rov3")}, layout);
	}
	game_catalog cat(dir->path());
	const game_info &rov3 = game_list()[3];
	std::string reason;
	if (!cat.available(rov3, reason))
	{
		state.SkipWithError(reason.c_str());
		return;
	}
	for (auto _ : state)
	{
		wunit_roms roms;
		if (!cat.assemble(rov3, roms, reason))
			state.SkipWithError(reason.c_str());
		benchmark::DoNotOptimize(roms.gfx.data());
	}
	state.counters["assemblies_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// From a deflated zip archive, then from loose files.
BENCHMARK(assemble_largest_game)->Arg(int(romset_layout::zip))->Arg(int(romset_layout::loose))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
