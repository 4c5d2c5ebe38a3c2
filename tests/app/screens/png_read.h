// Decodes a PNG file into 0xFFRRGGBB pixels, for checking what a screenshot holds.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Size, format and pixels of one decoded PNG; pixels stays empty for formats read_png does not
// convert.
struct png_picture
{
	int width = 0, height = 0;
	int channels = 0, bit_depth = 0;
	std::vector<std::uint32_t> pixels;
};

inline bool read_png(const std::string &path, png_picture &out)
{
	std::FILE *f = std::fopen(path.c_str(), "rb");
	if (!f)
		return false;
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	// On a read error libpng jumps back here, so both structs are freed, the file is closed and
	// false is returned.
	if (!png || !info || setjmp(png_jmpbuf(png)))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		std::fclose(f);
		return false;
	}
	png_init_io(png, f);
	png_read_info(png, info);
	out.width = static_cast<int>(png_get_image_width(png, info));
	out.height = static_cast<int>(png_get_image_height(png, info));
	out.channels = png_get_channels(png, info);
	out.bit_depth = png_get_bit_depth(png, info);
	// All rows go into one buffer of stride bytes each, with row_ptrs pointing into it as
	// png_read_image needs.
	const size_t stride = png_get_rowbytes(png, info);
	std::vector<png_byte> rows(stride * out.height);
	std::vector<png_bytep> row_ptrs(out.height);
	for (int y = 0; y < out.height; ++y)
		row_ptrs[y] = rows.data() + stride * y;
	png_read_image(png, row_ptrs.data());
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);
	std::fclose(f);
	out.pixels.clear();
	// Only 8-bit RGB is converted. Other formats return true with empty pixels, so a caller can
	// see the channels and bit depth.
	if (out.channels != 3 || out.bit_depth != 8)
		return true;
	for (int y = 0; y < out.height; ++y)
		for (int x = 0; x < out.width; ++x)
		{
			const png_byte *p = row_ptrs[y] + 3 * x;
			// The bytes R, G, B of each pixel become 0xFFRRGGBB.
			out.pixels.push_back(0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
		}
	return true;
}
