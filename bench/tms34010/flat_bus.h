// A flat 2 MB of 16-bit words on the TMS34010's bit-addressed bus, for the benchmarks.
#pragma once

#include "emu/emu.h"

#include <vector>

class tms34010_flat_bus : public mem_bus
{
public:
	static constexpr u32 WORDS = 0x100000;

	u64 read(offs_t address, u64) override { return m_ram[(address >> 4) & (WORDS - 1)]; }
	void write(offs_t address, u64 data, u64 mem_mask) override
	{
		COMBINE_DATA_impl(m_ram[(address >> 4) & (WORDS - 1)], u16(data), u16(mem_mask));
	}

	std::vector<u16> m_ram = std::vector<u16>(WORDS, 0);
};
