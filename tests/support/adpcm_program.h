// Sound programs for the ADPCM board: a few hand-assembled M6809 instructions and a program ROM
// image whose fixed top bank holds them.
#pragma once

#include "emu/emucore.h"

#include <initializer_list>
#include <vector>

namespace adpcm_program {

inline constexpr size_t PROGRAM_SIZE = 0x40000;
inline constexpr u16 CODE = 0xC000; // the fixed top bank

// Image offset of a CPU address in the fixed area (0xC000-0xFFFF shows image 0x3C000-0x3FFFF).
inline constexpr size_t fixed(u16 a) { return 0x3C000 + (a - 0xC000); }

// A few M6809 instructions, enough for the board's sound programs.
struct m6809_program
{
	std::vector<u8> bytes;
	u16 origin;

	explicit m6809_program(u16 org) : origin(org) {}
	u16 here() const { return u16(origin + bytes.size()); }
	m6809_program &emit(std::initializer_list<int> b)
	{
		for (int x : b)
			bytes.push_back(u8(x));
		return *this;
	}
	m6809_program &lds(u16 v) { return emit({0x10, 0xCE, v >> 8, v & 0xFF}); }
	m6809_program &lda(u8 v) { return emit({0x86, v}); }
	m6809_program &lda_ext(u16 a) { return emit({0xB6, a >> 8, a & 0xFF}); }
	m6809_program &sta_ext(u16 a) { return emit({0xB7, a >> 8, a & 0xFF}); }
	m6809_program &inc_ext(u16 a) { return emit({0x7C, a >> 8, a & 0xFF}); }
	m6809_program &andcc(u8 v) { return emit({0x1C, v}); }
	m6809_program &psha() { return emit({0x34, 0x02}); }
	m6809_program &pula() { return emit({0x35, 0x02}); }
	m6809_program &rti() { return emit({0x3B}); }
	m6809_program &bra_self() { return emit({0x20, 0xFE}); }
	// Writes one YM2151 register through the address and data ports.
	m6809_program &ym(u8 reg, u8 value) { return lda(reg).sta_ext(0x2400).lda(value).sta_ext(0x2401); }
};

struct program_rom
{
	std::vector<u8> image = std::vector<u8>(PROGRAM_SIZE, 0xFF);

	void place(const m6809_program &p)
	{
		for (size_t i = 0; i < p.bytes.size(); i++)
			image[fixed(u16(p.origin + i))] = p.bytes[i];
	}
	void vector(u16 address, u16 target)
	{
		image[fixed(address)] = u8(target >> 8);
		image[fixed(address) + 1] = u8(target);
	}
};

} // namespace adpcm_program
