// A small opaque-black picture wrapped in a canvas, and a way to read regions of it back as text art.
#pragma once

#include "app/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

struct picture
{
	explicit picture(int w, int h, std::uint32_t fill = 0xFF000000)
		: pixels(static_cast<std::size_t>(w) * h, fill), c{w, h, pixels.data()}
	{
	}

	std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * c.width + x]; }

	// Rows of the region, '#' where the pixel is exactly colour and '.' elsewhere.
	std::vector<std::string> art(int x0, int y0, int w, int h, std::uint32_t colour) const
	{
		std::vector<std::string> rows;
		for (int y = y0; y < y0 + h; ++y)
		{
			std::string row;
			for (int x = x0; x < x0 + w; ++x)
				row += at(x, y) == colour ? '#' : '.';
			rows.push_back(row);
		}
		return rows;
	}

	// How many pixels differ from the fill colour.
	int changed(std::uint32_t fill = 0xFF000000) const
	{
		int n = 0;
		for (auto p : pixels)
			n += p != fill;
		return n;
	}

	std::vector<std::uint32_t> pixels;
	canvas c;
};
