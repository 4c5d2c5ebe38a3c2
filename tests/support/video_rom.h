// Builds synthetic graphics ROM images for the blitter: pixels of any size packed least significant bit
// first and back to back across bytes, with or without 8-bit skip headers.
#pragma once

#include "emu/emucore.h"

#include <initializer_list>
#include <vector>

class video_rom_builder
{
public:
	// n bits of value, least significant first, at the current bit position.
	video_rom_builder &bits(u32 value, int n)
	{
		for (int i = 0; i < n; i++, m_bit++)
		{
			if (m_bytes.size() <= m_bit >> 3)
				m_bytes.resize((m_bit >> 3) + 1, 0);
			if ((value >> i) & 1)
				m_bytes[m_bit >> 3] |= u8(1u << (m_bit & 7));
		}
		return *this;
	}

	video_rom_builder &pixels(int bits_per_pixel, std::initializer_list<u32> values)
	{
		for (u32 v : values)
			bits(v, bits_per_pixel);
		return *this;
	}

	// A skip row's header: leading count in bits 3-0, trailing count in bits 7-4.
	video_rom_builder &header(unsigned leading, unsigned trailing)
	{
		return bits((leading & 0xf) | ((trailing & 0xf) << 4), 8);
	}

	// Zero bits up to bit position target.
	video_rom_builder &pad_to(u32 target)
	{
		while (m_bit < target)
			bits(0, 1);
		return *this;
	}

	video_rom_builder &raw(std::initializer_list<u8> values)
	{
		for (u8 v : values)
			bits(v, 8);
		return *this;
	}

	u32 bit_position() const noexcept { return m_bit; }
	const std::vector<u8> &bytes() const noexcept { return m_bytes; }

private:
	std::vector<u8> m_bytes;
	u32 m_bit = 0;
};
