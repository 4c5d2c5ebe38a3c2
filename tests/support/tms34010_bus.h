// A TMS34010 program bus for tests: flat RAM from bit address 0, the vector page at the top of the
// address space, the processor's I/O register window, and a log of every access in order.
#pragma once

#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <vector>

class tms34010_bus : public mem_bus
{
public:
	static constexpr offs_t RAM_WORDS = 0x10000;         // bit addresses 0 to 0xFFFFF
	static constexpr offs_t VECTOR_BASE = 0xfffff000;    // the last 256 words
	static constexpr offs_t IO_BASE = 0xc0000000;
	static constexpr offs_t IO_END = 0xc00001ff;

	struct access
	{
		offs_t address;
		u64 mask;
		u16 data;
		bool write;
		friend bool operator==(const access &, const access &) = default;
	};

	tms34010_bus() : m_ram(RAM_WORDS, 0), m_vectors(256, 0) {}

	// The processor whose I/O registers answer in their window (none: the window reads 0).
	tms340x0_device *io = nullptr;
	std::vector<access> log;
	bool recording = true;

	u64 read(offs_t address, u64 mem_mask) override
	{
		const u16 data = (io && address >= IO_BASE && address <= IO_END) ? io->io_register_r((address - IO_BASE) >> 4) : peek(address);
		if (recording)
			log.push_back({address, mem_mask, data, false});
		return data;
	}

	void write(offs_t address, u64 data, u64 mem_mask) override
	{
		if (recording)
			log.push_back({address, mem_mask, u16(data), true});
		if (io && address >= IO_BASE && address <= IO_END)
		{
			io->io_register_w((address - IO_BASE) >> 4, u16(data), u16(mem_mask));
			return;
		}
		if (u16 *cell = slot(address))
			COMBINE_DATA_impl(*cell, u16(data), u16(mem_mask));
	}

	// Direct access for setting up and checking, never logged.
	u16 peek(offs_t address) const
	{
		const u16 *cell = const_cast<tms34010_bus *>(this)->slot(address);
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
	void load(offs_t address, std::initializer_list<u16> words)
	{
		for (u16 w : words)
		{
			poke(address, w);
			address += 16;
		}
	}
	void load(offs_t address, const std::vector<u16> &words)
	{
		for (u16 w : words)
		{
			poke(address, w);
			address += 16;
		}
	}

	std::vector<access> reads() const { return filter(false); }
	std::vector<access> writes() const { return filter(true); }

private:
	u16 *slot(offs_t address)
	{
		if ((address >> 4) < RAM_WORDS)
			return &m_ram[address >> 4];
		if (address >= VECTOR_BASE)
			return &m_vectors[(address - VECTOR_BASE) >> 4];
		return nullptr;
	}

	std::vector<access> filter(bool write) const
	{
		std::vector<access> out;
		for (const access &a : log)
			if (a.write == write)
				out.push_back(a);
		return out;
	}

	std::vector<u16> m_ram;
	std::vector<u16> m_vectors;
};
