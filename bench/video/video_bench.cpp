// Blitter throughput: drawn pixels per second for the common sprite kinds.
#include "support/video_rig.h"
#include "support/video_rom.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

constexpr u16 SPRITE = 256;

// 8-bit pixels, about one in four transparent (0).
std::vector<u8> sprite_image()
{
	std::mt19937 rng(42);
	std::vector<u8> image(0x200000);
	for (u8 &b : image)
	{
		const u32 r = u32(rng());
		b = (r & 3) ? u8(1 + (r >> 8) % 255) : 0;
	}
	return image;
}

// Rows of the sprite with skip headers: leading and trailing runs of 0-15 pixels.
std::vector<u8> skip_image(u64 &stored)
{
	std::mt19937 rng(7);
	video_rom_builder rom;
	stored = 0;
	for (int row = 0; row < SPRITE; row++)
	{
		const unsigned lead = rng() % 16, trail = rng() % 16;
		rom.header(lead, trail);
		for (unsigned i = 0; i < SPRITE - lead - trail; i++)
			rom.bits(1 + rng() % 255, 8);
		stored += SPRITE - lead - trail;
	}
	return rom.bytes();
}

void run_blit(benchmark::State &state, const std::vector<u8> &image, video_blit blit, u64 pixels_per_blit)
{
	video_rig rig(image);
	blit.load(rig.video);
	for (auto _ : state)
	{
		rig.video.dma_w(1, blit.command);
		benchmark::DoNotOptimize(rig.video.videoram()[0]);
	}
	state.counters["pixels_per_second"] =
		benchmark::Counter(double(pixels_per_blit) * double(state.iterations()), benchmark::Counter::kIsRate);
}

video_blit sprite(u16 command, u16 scale_x = 0, u16 scale_y = 0, u32 offset = 0)
{
	video_blit b;
	b.command = command;
	b.width = SPRITE;
	b.height = SPRITE;
	b.xstart = 100;
	b.ystart = 100;
	b.scale_x = scale_x;
	b.scale_y = scale_y;
	b.offset = offset;
	return b;
}

u64 scaled_pixels(u16 step)
{
	return u64((SPRITE * 256 + step - 1) / step) * u64((SPRITE * 256 + step - 1) / step);
}

void unscaled_8bit_copy(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8003), u64(SPRITE) * SPRITE);
}
void unscaled_8bit_transparent(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8002), u64(SPRITE) * SPRITE);
}
void unscaled_8bit_transparent_unaligned(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8002, 0, 0, 3), u64(SPRITE) * SPRITE);
}
void unscaled_8bit_transparent_xflip(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8012), u64(SPRITE) * SPRITE);
}
void unscaled_4bit_transparent(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0xc002), u64(SPRITE) * SPRITE);
}
void scaled_8bit_up(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8002, 0x80, 0x80), scaled_pixels(0x80));
}
void scaled_8bit_down(benchmark::State &state)
{
	run_blit(state, sprite_image(), sprite(0x8002, 0x180, 0x180), scaled_pixels(0x180));
}

// The worst case a damaged ROM can ask for: the largest sprite at the smallest steps, transparent, so
// every row wraps the destination 256 times and no visit can be dropped for being overwritten.
void scaled_8bit_smallest_steps_transparent(benchmark::State &state)
{
	video_blit b = sprite(0x8002, 1, 1);
	b.width = 1023;
	b.height = 1023;
	run_blit(state, sprite_image(), b, u64(1023 * 256) * u64(1023 * 256));
}

void skip_rows_8bit(benchmark::State &state)
{
	u64 stored = 0;
	const auto image = skip_image(stored);
	run_blit(state, image, sprite(0x8082), stored);
}

BENCHMARK(unscaled_8bit_copy);
BENCHMARK(unscaled_8bit_transparent);
BENCHMARK(unscaled_8bit_transparent_unaligned);
BENCHMARK(unscaled_8bit_transparent_xflip);
BENCHMARK(unscaled_4bit_transparent);
BENCHMARK(scaled_8bit_up);
BENCHMARK(scaled_8bit_down);
BENCHMARK(skip_rows_8bit);
BENCHMARK(scaled_8bit_smallest_steps_transparent)->Unit(benchmark::kMillisecond);

} // namespace
