// Main-program ROM images for the machines: TMS34010 words placed at bit addresses of the
// program window (0xFF800000 up), interleaved low byte first as the boards read them.
#pragma once

#include "emu/emucore.h"

#include <stdexcept>
#include <vector>

class main_program_image
{
public:
	static constexpr u32 BASE = 0xFF800000;
	static constexpr size_t BYTES = 0x100000;
	static constexpr u32 RESET_VECTOR = 0xFFFFFFE0;

	main_program_image() : m_bytes(BYTES, 0xFF) {}

	main_program_image &put(u32 address, const std::vector<u16> &words)
	{
		if (address < BASE || (address & 15))
			throw std::invalid_argument("main_program_image: address outside the program window");
		size_t at = size_t(address - BASE) >> 3;
		for (u16 w : words)
		{
			m_bytes.at(at++) = u8(w);
			m_bytes.at(at++) = u8(w >> 8);
		}
		return *this;
	}
	// A 32-bit vector (low word first) at a vector address such as the reset vector.
	main_program_image &vector(u32 address, u32 target) { return put(address, {u16(target), u16(target >> 16)}); }
	// Code at the start of the window, entered from reset.
	main_program_image &boot(const std::vector<u16> &code) { return put(BASE, code).vector(RESET_VECTOR, BASE); }

	const std::vector<u8> &bytes() const noexcept { return m_bytes; }

private:
	std::vector<u8> m_bytes;
};
