// Sound ROM images for the DCS board: boot banks holding ADSP-2105 programs, and sample banks.
#pragma once

#include "emu/emucore.h"

#include <functional>
#include <vector>

namespace dcs_rom {

inline constexpr size_t BANK = 4096;

// A boot bank: each program word as three ROM bytes (high first) and an unused fourth, the
// page count in byte 3.
inline std::vector<u16> boot_bank(const std::vector<u32> &program, int pages = -1)
{
	std::vector<u16> bank(BANK, 0);
	for (size_t i = 0; i < program.size() && i < 1024; i++)
	{
		bank[4 * i] = u16((program[i] >> 16) & 0xFF);
		bank[4 * i + 1] = u16((program[i] >> 8) & 0xFF);
		bank[4 * i + 2] = u16(program[i] & 0xFF);
	}
	if (pages < 0)
		pages = int((program.size() + 7) / 8) - 1;
	bank[3] = u16(pages & 0xFF);
	return bank;
}

inline std::vector<u16> sample_bank(const std::function<u16(size_t)> &f)
{
	std::vector<u16> bank(BANK);
	for (size_t i = 0; i < BANK; i++)
		bank[i] = f(i);
	return bank;
}

inline std::vector<u16> join(std::initializer_list<std::vector<u16>> banks)
{
	std::vector<u16> rom;
	for (const auto &b : banks)
		rom.insert(rom.end(), b.begin(), b.end());
	return rom;
}

// A program under construction: words at consecutive addresses, with placeholders patched later.
struct program
{
	std::vector<u32> words;

	u32 here() const { return u32(words.size()); }
	program &at(u32 address)
	{
		if (words.size() < address)
			words.resize(address, 0);
		return *this;
	}
	program &operator<<(u32 w)
	{
		words.push_back(w);
		return *this;
	}
};

} // namespace dcs_rom
