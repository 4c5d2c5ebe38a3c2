// Test rig for the M6809 core: a 64 KiB bus that records every access, a device that exposes its
// registers, and a runner that slices execution into fixed budgets with input-line changes at
// fixed cycles.
#pragma once

#include "vudi/cpu/m6809/m6809.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <vector>

struct m6809_access
{
	u64 cycle; // 1-based number of the cycle that made the access
	u16 address;
	bool write;
	u8 value;

	bool operator==(const m6809_access &) const = default;
};
std::ostream &operator<<(std::ostream &os, const m6809_access &a);

// Flat memory; every access is appended to the trace and may trigger a side effect.
class m6809_bus : public mem_bus
{
public:
	u64 read(offs_t address, u64 mem_mask) override;
	void write(offs_t address, u64 data, u64 mem_mask) override;

	void load(u16 address, std::initializer_list<u8> bytes);
	void load(u16 address, const std::vector<u8> &bytes);
	void set_word(u16 address, u16 value);
	u16 word(u16 address) const { return u16(mem[address] << 8 | mem[u16(address + 1)]); }
	std::vector<u16> addresses() const;

	std::array<u8, 65536> mem{};
	std::vector<m6809_access> trace;
	const cpu_device *cpu = nullptr;                       // numbers the cycles
	std::function<void(const m6809_access &)> on_access; // side effects of a read or write
};

struct m6809_regs
{
	u16 pc, d, x, y, u, s;
	u8 dp, cc;

	bool operator==(const m6809_regs &) const = default;
};
std::ostream &operator<<(std::ostream &os, const m6809_regs &r);

// The system's processor with its registers in reach.
class m6809_probe : public mc6809e_device
{
public:
	explicit m6809_probe(u32 clock = 2'000'000) : mc6809e_device(machine_config(), "cpu", nullptr, clock) {}

	using m6809_base_device::m_cc;
	using m6809_base_device::m_dp;
	using m6809_base_device::m_free_run;
	using m6809_base_device::m_icount;
	using m6809_base_device::m_lds_encountered;
	using m6809_base_device::m_nmi_asserted;
	using m6809_base_device::m_pc;
	using m6809_base_device::m_ppc;
	using m6809_base_device::m_q;
	using m6809_base_device::m_s;
	using m6809_base_device::m_state;
	using m6809_base_device::m_u;
	using m6809_base_device::m_x;
	using m6809_base_device::m_y;

	u8 &a() { return A(); }
	u8 &b() { return B(); }
	u16 &d() { return D().w; }

	m6809_regs regs() { return {m_pc.w, D().w, m_x.w, m_y.w, m_u.w, m_s.w, m_dp, m_cc}; }
	void set_regs(const m6809_regs &r);
};

struct m6809_line_event
{
	u64 cycle;
	int line;
	int state;
};

// Runs the processor through cpu_device::run_until until it has executed at least end cycles,
// in slices of at most budget cycles (0: each slice runs to the next event). Each event is applied
// at the first slice boundary at or after its cycle.
void m6809_run_sliced(cpu_device &cpu, u64 end, u64 budget, const std::vector<m6809_line_event> &events = {});

// Runs exactly one more slice of the given budget.
void m6809_run_slice(cpu_device &cpu, u64 budget);

// A bus and a processor wired together; boot() starts it at an address through the reset vector.
struct m6809_rig
{
	m6809_bus bus;
	m6809_probe cpu;
	std::vector<u64> starts; // cycle count at each opcode fetch of an instruction start (LIC)

	// Binding the LIC output (to count instruction starts) takes the core's hooked start path.
	explicit m6809_rig(bool count_starts = true);
	// Reset vector -> pc, start, reset, run the 4-cycle reset sequence, clear the trace.
	void boot(u16 pc);
	// Runs until the next instruction start (seen through the LIC output) and returns the cycles
	// since the previous one; an interrupt entry counts with the instruction before it. The
	// processor is left one cycle into the next instruction, its opcode fetched.
	u64 step_instruction();
	// Runs until the next n instruction starts.
	void run_instructions(int n);
	// The accesses of the instruction the last step_instruction ran.
	std::vector<m6809_access> instruction_trace() const;
	// Registers as the last instruction left them (PC is where the next one started).
	m6809_regs after() { auto r = cpu.regs(); r.pc = cpu.m_ppc.w; return r; }

private:
	size_t m_cursor = 0;
};
