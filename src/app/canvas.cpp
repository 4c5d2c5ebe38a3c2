/*
 * Draws into the caller's pixel buffer, clipped to width and height. text stamps each set glyph
 * bit as a scale-by-scale square, blend mixes a colour into every pixel of a rectangle channel by
 * channel, and text_wrap cuts a string into lines at spaces and draws each one through text at
 * scale 1.
 */
#include "app/canvas.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint32_t shadow_black = 0xFF000000;

} // namespace

void canvas::text(int x, int y, std::string_view s, std::uint32_t colour, int scale, bool shadow)
{
	// The shadow is drawn first, one scaled pixel down and right, so the text lands over it.
	if (shadow)
		text(x + scale, y + scale, s, shadow_black, scale, false);

	const int cell = 8 * scale;
	for (std::size_t i = 0; i < s.size(); ++i)
	{
		const auto code = static_cast<unsigned char>(s[i]);
		const auto &glyph = g_font8[code < 128 ? code : '?'];
		// Cells are placed in 64-bit arithmetic so a long string far off the left edge cannot overflow.
		const long long cx = x + static_cast<long long>(i) * cell;
		// Cells past the right edge end the loop, and cells wholly left of 0 are skipped.
		if (cx >= width)
			break;
		if (cx + cell <= 0)
			continue;
		for (int j = 0; j < 8; ++j)
		{
			const std::uint8_t row = glyph[j];
			if (!row)
				continue;
			const int y0 = std::max(y + j * scale, 0);
			const int y1 = std::min(y + (j + 1) * scale, height);
			for (int k = 0; k < 8; ++k)
			{
				if (!(row >> k & 1))
					continue;
				// Horizontal clipping: with scale 2, cx = -3 and k = 1, the span -1..1 becomes
				// 0..1.
				const int x0 = static_cast<int>(std::max<long long>(cx + k * scale, 0));
				const int x1 = static_cast<int>(std::min<long long>(cx + (k + 1) * scale, width));
				if (x0 >= x1)
					continue;
				for (int py = y0; py < y1; ++py)
					std::fill(pixels + py * width + x0, pixels + py * width + x1, colour);
			}
		}
	}
}

void canvas::blend(int x, int y, int w, int h, std::uint32_t colour, int alpha)
{
	const int x0 = std::max(x, 0);
	const int y0 = std::max(y, 0);
	const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, width));
	const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, height));
	const unsigned a = static_cast<unsigned>(alpha);
	const unsigned ia = 255 - a;
	const unsigned sr = colour >> 16 & 0xFF, sg = colour >> 8 & 0xFF, sb = colour & 0xFF;
	for (int py = y0; py < y1; ++py)
	{
		std::uint32_t *p = pixels + py * width;
		for (int px = x0; px < x1; ++px)
		{
			const std::uint32_t d = p[px];
			// Integer mix per channel: with alpha 90, a source of 255 and a destination of 0, the
			// result is 90.
			const unsigned r = (a * sr + ia * (d >> 16 & 0xFF)) / 255;
			const unsigned g = (a * sg + ia * (d >> 8 & 0xFF)) / 255;
			const unsigned b = (a * sb + ia * (d & 0xFF)) / 255;
			p[px] = 0xFF000000u | r << 16 | g << 8 | b;
		}
	}
}

int canvas::text_wrap(int x, int y, std::string_view s, std::uint32_t colour, int line_height, bool shadow)
{
	// Characters per line: width 320 at x = 16 gives 37, and fewer than 18 pixels left gives 1.
	const std::size_t n = width - x >= 18 ? static_cast<std::size_t>((width - x - 2) / 8) : 1;
	std::string_view rest = s;
	while (!rest.empty())
	{
		std::string_view line;
		if (rest.size() <= n)
		{
			line = rest;
			rest = {};
		}
		else
		{
			// Position 0 is never a break, so a leading space cannot produce an empty line.
			std::size_t cut = n;
			// rest[n] exists because rest is longer than n; with no space found, the line is cut
			// at n.
			for (std::size_t p = n; p >= 1; --p)
				if (rest[p] == ' ')
				{
					cut = p;
					break;
				}
			line = rest.substr(0, cut);
			rest.remove_prefix(cut);
			// Spaces after the cut are dropped so the next line starts at a word.
			rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
		}
		text(x, y, line, colour, 1, shadow);
		y += line_height;
	}
	return y;
}
