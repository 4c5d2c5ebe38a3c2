// A TMS34020 program bus for tests: 32-bit lanes over flat RAM from bit address 0, the vector page at
// the top of the address space and the processor's 64 I/O registers, with a log of every access.
#pragma once

#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <vector>

class tms34020_bus : public mem_bus
{
public:
	static constexpr offs_t RAM_WORDS = 0x10000;         // bit addresses 0 to 0xFFFFF
	static constexpr offs_t VECTOR_BASE = 0xfffff000;    // the last 256 words
	static constexpr offs_t IO_BASE = 0xc0000000;
	static constexpr offs_t IO_END = 0xc00003ff;

	struct access
	{
		offs_t address;
		u64 mask;
		u32 data; // the lanes the mask selects; others 0
		bool write;
		friend bool operator==(const access &, const access &) = default;
	};

	tms34020_bus() : m_ram(RAM_WORDS, 0), m_vectors(256, 0) {}

	// The processor whose I/O registers answer in their window (none: the window reads 0).
	tms340x0_device *io = nullptr;
	std::vector<access> log;
	bool recording = true;

	u64 read(offs_t address, u64 mem_mask) override
	{
		u32 data = 0;
		for (int half = 0; half < 2; half++)
			if (u16(mem_mask >> (16 * half)))
				data |= u32(read_word(address + 16 * half)) << (16 * half);
		if (recording)
			log.push_back({address, mem_mask, data, false});
		return data;
	}

	void write(offs_t address, u64 data, u64 mem_mask) override
	{
		if (recording)
			log.push_back({address, mem_mask, u32(data & mem_mask), true});
		for (int half = 0; half < 2; half++)
		{
			const u16 mask = u16(mem_mask >> (16 * half));
			if (!mask)
				continue;
			const offs_t a = address + 16 * half;
			const u16 d = u16(data >> (16 * half));
			if (io && a >= IO_BASE && a <= IO_END)
				io->io_register_w((a - IO_BASE) >> 4, d, mask);
			else if (u16 *cell = slot(a))
				COMBINE_DATA_impl(*cell, d, mask);
		}
	}

	// Direct access for setting up and checking, never logged.
	u16 peek(offs_t address) const
	{
		const u16 *cell = const_cast<tms34020_bus *>(this)->slot(address);
		return cell ? *cell : 0;
	}
	void poke(offs_t address, u16 data)
	{
		if (u16 *cell = slot(address))
			*cell = data;
	}
	u32 peek32(offs_t address) const { return peek(address) | (u32(peek(address + 16)) << 16); }
	void poke32(offs_t address, u32 data)
	{
		poke(address, u16(data));
		poke(address + 16, u16(data >> 16));
	}
	void load(offs_t address, const std::vector<u16> &words)
	{
		for (u16 w : words)
		{
			poke(address, w);
			address += 16;
		}
	}

private:
	u16 read_word(offs_t a)
	{
		if (io && a >= IO_BASE && a <= IO_END)
			return io->io_register_r((a - IO_BASE) >> 4);
		return peek(a);
	}

	u16 *slot(offs_t address)
	{
		if ((address >> 4) < RAM_WORDS)
			return &m_ram[address >> 4];
		if (address >= VECTOR_BASE)
			return &m_vectors[(address - VECTOR_BASE) >> 4];
		return nullptr;
	}

	std::vector<u16> m_ram;
	std::vector<u16> m_vectors;
};
