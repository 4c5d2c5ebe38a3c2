/*
 * Implements the M6809 test rig. The bus keeps bytes in a flat array and logs each access with the
 * processor's cycle count. The runners advance the core through run_until in cycle budgets and
 * apply input-line events between slices. The rig counts instruction starts from the LIC callback,
 * so boot must come before step_instruction and instruction_trace.
 */
#include "support/m6809_bus.h"

#include <algorithm>
#include <iomanip>

std::ostream &operator<<(std::ostream &os, const m6809_access &a)
{
	// Prints decimal cycle, R or W, hex address to four digits and value to two, for example "5 W
	// 4000=12", then restores base and fill.
	return os << std::dec << a.cycle << (a.write ? " W " : " R ") << std::hex << std::setw(4) << std::setfill('0')
			  << a.address << "=" << std::setw(2) << int(a.value) << std::dec << std::setfill(' ');
}

std::ostream &operator<<(std::ostream &os, const m6809_regs &r)
{
	return os << std::hex << std::setfill('0') << "pc=" << std::setw(4) << r.pc << " d=" << std::setw(4) << r.d
			  << " x=" << std::setw(4) << r.x << " y=" << std::setw(4) << r.y << " u=" << std::setw(4) << r.u
			  << " s=" << std::setw(4) << r.s << " dp=" << std::setw(2) << int(r.dp) << " cc=" << std::setw(2)
			  << int(r.cc) << std::dec << std::setfill(' ');
}

u64 m6809_bus::read(offs_t address, u64 mem_mask)
{
	const u16 a = u16(address);
	// Stamped 0 when no processor is attached.
	const m6809_access access{cpu ? cpu->total_cycles() : 0, a, false, mem[a]};
	trace.push_back(access);
	if (on_access)
		on_access(access);
	// Upper bits set on purpose: the core must use only the low byte.
	return (mem_mask == 0xff ? 0xABCDEF00u : 0u) | access.value;
}

void m6809_bus::write(offs_t address, u64 data, u64 mem_mask)
{
	const u16 a = u16(address);
	// Throws before memory or the trace changes.
	if (mem_mask != 0xff)
		throw std::runtime_error("byte writes only");
	mem[a] = u8(data);
	const m6809_access access{cpu ? cpu->total_cycles() : 0, a, true, u8(data)};
	trace.push_back(access);
	if (on_access)
		on_access(access);
}

void m6809_bus::load(u16 address, std::initializer_list<u8> bytes)
{
	for (u8 b : bytes)
		mem[address++] = b;
}

void m6809_bus::load(u16 address, const std::vector<u8> &bytes)
{
	for (u8 b : bytes)
		mem[address++] = b;
}

void m6809_bus::set_word(u16 address, u16 value)
{
	mem[address] = u8(value >> 8);
	// High byte first; the u16 cast wraps address 0xFFFF's second byte to 0x0000.
	mem[u16(address + 1)] = u8(value);
}

std::vector<u16> m6809_bus::addresses() const
{
	std::vector<u16> out;
	for (const auto &a : trace)
		out.push_back(a.address);
	return out;
}

void m6809_probe::set_regs(const m6809_regs &r)
{
	m_pc.w = r.pc;
	D().w = r.d;
	m_x.w = r.x;
	m_y.w = r.y;
	m_u.w = r.u;
	m_s.w = r.s;
	m_dp = r.dp;
	m_cc = r.cc;
}

void m6809_run_slice(cpu_device &cpu, u64 budget)
{
	// Turns the target cycle count into a time, so the core runs budget cycles past its current
	// count.
	cpu.run_until(cpu.cycles_to_attotime(cpu.total_cycles() + budget));
}

void m6809_run_sliced(cpu_device &cpu, u64 end, u64 budget, const std::vector<m6809_line_event> &events)
{
	std::vector<m6809_line_event> pending = events;
	// Stable, so events on the same cycle keep their given order.
	std::stable_sort(pending.begin(), pending.end(), [](const auto &l, const auto &r) { return l.cycle < r.cycle; });
	size_t next = 0;
	while (cpu.total_cycles() < end)
	{
		const u64 now = cpu.total_cycles();
		// Applies every event already reached, including one passed when the core overran its last
		// target.
		while (next < pending.size() && pending[next].cycle <= now)
		{
			cpu.set_input_line(pending[next].line, pending[next].state);
			next++;
		}
		u64 stop = end;
		if (next < pending.size())
			stop = std::min(stop, pending[next].cycle);
		// Example: now 0, budget 8, next event at 5, end 20 gives a slice of 5 cycles.
		if (budget)
			stop = std::min(stop, now + budget);
		m6809_run_slice(cpu, stop - now);
	}
}

m6809_rig::m6809_rig(bool count_starts)
{
	bus.cpu = &cpu;
	cpu.set_bus(AS_PROGRAM, &bus);
	if (count_starts)
		cpu.m_lic_func.m_f = [this](int state) {
			if (state)
				starts.push_back(cpu.total_cycles());
		};
}

void m6809_rig::boot(u16 pc)
{
	bus.set_word(0xFFFE, pc);
	cpu.start();
	cpu.reset();
	// Runs the reset sequence, then discards its accesses and starts so counting begins with the
	// first instruction.
	m6809_run_slice(cpu, 4);
	bus.trace.clear();
	starts.clear();
	m_cursor = 0;
}

u64 m6809_rig::step_instruction()
{
	const size_t k = m_cursor;
	// Bounds the loop so a core that never signals LIC throws instead of hanging.
	const u64 limit = cpu.total_cycles() + 100000;
	// Needs starts k and k+1; one-cycle slices stop as soon as the later start is logged.
	while (starts.size() < k + 2)
	{
		if (cpu.total_cycles() > limit)
			throw std::runtime_error("no instruction start");
		m6809_run_slice(cpu, 1);
	}
	m_cursor = k + 1;
	return starts[k + 1] - starts[k];
}

void m6809_rig::run_instructions(int n)
{
	for (int i = 0; i < n; i++)
		step_instruction();
}

std::vector<m6809_access> m6809_rig::instruction_trace() const
{
	std::vector<m6809_access> out;
	if (m_cursor == 0 || starts.size() < m_cursor + 1)
		return out;
	const u64 from = starts[m_cursor - 1], to = starts[m_cursor];
	for (const auto &a : bus.trace)
		if (a.cycle > from && a.cycle <= to)
			out.push_back(a);
	return out;
}
