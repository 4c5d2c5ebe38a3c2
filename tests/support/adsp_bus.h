// A fixture for the ADSP-2105 core: 16K x 24-bit program and 16K x 16-bit data memory that log
// every access in one shared order, and a running_machine with the core as its only CPU.
#pragma once

#include "emu/emu.h"
#include "vudi/cpu/adsp2100/adsp2100.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

struct adsp_access
{
	char space; // 'P' program, 'D' data
	bool write;
	u32 address;
	u32 data;
	u64 mask;
	bool operator==(const adsp_access &) const = default;
};

class adsp_fixture_bus : public mem_bus
{
public:
	// Without a log the bus only stores and fetches (the benchmark's form); with one it also
	// checks every address.
	adsp_fixture_bus(char space, u32 data_mask, std::vector<adsp_access> *log)
		: m_space(space), m_data_mask(data_mask), m_log(log), m_watched(log != nullptr), m_mem(m_size, 0)
	{
	}

	u64 read(offs_t address, u64 mem_mask) override
	{
		if (!m_watched) [[likely]]
			return m_mem[address & (m_size - 1)];
		return read_watched(address, mem_mask);
	}

	void write(offs_t address, u64 data, u64 mem_mask) override
	{
		at(address) = u32(data) & m_data_mask;
		if (m_log)
			m_log->push_back({m_space, true, address, u32(data), mem_mask});
		if (m_on_write)
			m_on_write(address, u32(data));
	}

	// Board-side effects of an access, run after it is logged.
	void set_on_read(std::function<void(offs_t)> f)
	{
		m_on_read = std::move(f);
		m_watched = m_log || m_on_read;
	}
	void set_on_write(std::function<void(offs_t, u32)> f) { m_on_write = std::move(f); }

	u32 &operator[](u32 address) { return m_mem.at(address); }

	// Addresses beyond 14 bits are counted and land on a scratch word.
	int m_bad_addresses = 0;

private:
	[[gnu::noinline]] u64 read_watched(offs_t address, u64 mem_mask)
	{
		const u32 value = at(address);
		if (m_log)
			m_log->push_back({m_space, false, address, value, mem_mask});
		if (m_on_read)
			m_on_read(address);
		return value;
	}

	u32 &at(offs_t address)
	{
		if (address < m_size)
			return m_mem[address];
		++m_bad_addresses;
		return m_scratch;
	}

	char m_space;
	u32 m_data_mask;
	std::vector<adsp_access> *m_log;
	bool m_watched;
	std::function<void(offs_t)> m_on_read;
	std::function<void(offs_t, u32)> m_on_write;
	static constexpr u32 m_size = 0x4000;
	std::vector<u32> m_mem;
	u32 m_scratch = 0;
};

// The core wired as the DCS board wires it, 10 MHz, with nothing else on the machine.
struct adsp_rig
{
	static constexpr u32 CLOCK = 10'000'000;

	explicit adsp_rig(bool reset = true, bool logging = true)
		: pbus('P', 0xFFFFFF, logging ? &log : nullptr), dbus('D', 0xFFFF, logging ? &log : nullptr)
	{
		machine.add_cpu(cpu);
		cpu.set_bus(AS_PROGRAM, &pbus);
		cpu.set_bus(AS_DATA, &dbus);
		cpu.start();
		if (reset)
			pulse_reset();
	}

	void pulse_reset()
	{
		cpu.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
		cpu.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
	}

	void load(u32 address, std::initializer_list<u32> words)
	{
		for (u32 w : words)
			pbus[address++] = w & 0xFFFFFF;
	}

	// Runs n cycles of emulated time from now.
	void run_cycles(u64 n) { machine.run_until(machine.time() + attotime::from_ticks(n, CLOCK)); }

	// Program accesses other than instruction fetches, which sit below fetch_limit.
	std::vector<adsp_access> data_log(u32 fetch_limit = 0x1000) const
	{
		std::vector<adsp_access> out;
		for (const adsp_access &a : log)
			if (!(a.space == 'P' && !a.write && a.address < fetch_limit))
				out.push_back(a);
		return out;
	}

	std::vector<adsp_access> log;
	adsp_fixture_bus pbus;
	adsp_fixture_bus dbus;
	running_machine machine;
	adsp2105_cpu cpu{machine_config{}, "dcs", nullptr, CLOCK};
};
