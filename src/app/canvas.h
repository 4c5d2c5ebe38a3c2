// A drawing surface over a caller-owned 0xAARRGGBB buffer: text in the built-in 8x8 font, translucent
// rectangles and word-wrapped text. Every picture the front end composes itself is drawn through it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// 128 glyphs of 8 rows; in each row byte bit k is pixel column k from the left (LSB leftmost).
extern const std::array<std::array<std::uint8_t, 8>, 128> g_font8;

struct canvas
{
	std::int32_t width = 0;
	std::int32_t height = 0;
	std::uint32_t *pixels = nullptr; // row-major, not owned

	// Clear font bits leave the pixels untouched; bytes of 128 or more draw as '?'.
	void text(int x, int y, std::string_view s, std::uint32_t colour, int scale = 1, bool shadow = false);
	// Alpha 0 keeps the colour bytes, 255 writes colour's; the result is always opaque.
	void blend(int x, int y, int w, int h, std::uint32_t colour, int alpha);
	// Wraps to the canvas width at scale 1 and returns the y below the last line drawn.
	int text_wrap(int x, int y, std::string_view s, std::uint32_t colour, int line_height, bool shadow = false);
};
