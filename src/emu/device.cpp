/*
 * Runs the processor side of emulated time. run_until hands the core a cycle budget through the
 * counter registered with set_icountptr, then adds what the core used (budget minus leftover) to
 * m_total_cycles_base and updates the local time from that total. end_slice zeroes the counter so
 * the core stops after its current instruction without losing the cycles it already ran. Reset and
 * halt lines are handled here, and every other line goes to execute_set_input. A HOLD_LINE stays
 * asserted until standard_irq_callback acknowledges it. Timers come from the running machine, so a
 * device must be attached before it allocates one.
 */
#include "device.h"

#include "machine.h"

// Attoseconds per clock are worked out once: at 8,000,000 Hz that is 1e18 / 8e6 = 125,000,000,000.
// A zero clock stores 0.
device_t::device_t(const machine_config &, device_type, const char *tag, device_t *, u32 clock)
	: m_tag(tag ? tag : ""), m_clock(clock), m_attos_per_clock(clock ? ATTOSECONDS_PER_SECOND / clock : 0)
{
}

emu_timer *device_t::timer_alloc_raw(timer_expired_delegate callback)
{
	return m_machine->timer_alloc(std::move(callback));
}

cpu_device::cpu_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
{
}

void cpu_device::end_slice() noexcept
{
	// Cutting m_slice_cycles by the unspent count keeps slice minus counter equal to the cycles
	// really run. For example, a budget of 1000 with 300 left becomes a slice of 700 with a
	// counter of 0, which counts as 700 consumed.
	if (m_executing_now && m_icountptr && *m_icountptr > 0)
	{
		m_slice_cycles -= *m_icountptr;
		*m_icountptr = 0;
	}
}

void cpu_device::abort_timeslice() noexcept
{
	end_slice();
}

void cpu_device::set_input_line(int line, int state)
{
	if (line == INPUT_LINE_RESET)
	{
		if (state != CLEAR_LINE)
		{
			// The core is reset only when the line goes into reset; asserting it again while
			// already in reset does nothing more.
			if (!m_in_reset)
				device_reset();
			m_in_reset = true;
			end_slice();
		}
		else
			m_in_reset = false;
		return;
	}
	if (line == INPUT_LINE_HALT)
	{
		m_input_state[line] = state;
		m_halted = state != CLEAR_LINE;
		if (m_halted)
			end_slice();
		return;
	}
	if (line < 0 || line >= MAX_INPUT_LINES)
		return;

	m_input_state[line] = state;
	// A held line is asserted to the core and stays recorded as HOLD_LINE until
	// standard_irq_callback clears it.
	if (state == HOLD_LINE)
		execute_set_input(line, ASSERT_LINE);
	else
	{
		execute_set_input(line, state);
		if (state == CLEAR_LINE)
			return;
	}

	// Let the CPU that is running stop here so this one can react in time.
	if (m_machine)
	{
		cpu_device *running = m_machine->executing();
		if (running && running != this)
			running->end_slice();
	}
}

int cpu_device::standard_irq_callback(int line, offs_t)
{
	if (line >= 0 && line < MAX_INPUT_LINES && m_input_state[line] == HOLD_LINE)
	{
		m_input_state[line] = CLEAR_LINE;
		execute_set_input(line, CLEAR_LINE);
	}
	// Without an acknowledge callback the vector is 0.
	return m_irq_ack ? m_irq_ack(line) : 0;
}

u64 cpu_device::total_cycles() const noexcept
{
	// While a slice runs, the cycles spent so far in it are counted as well.
	if (m_executing_now && m_icountptr)
		return m_total_cycles_base + u64(s64(m_slice_cycles) - s64(*m_icountptr));
	return m_total_cycles_base;
}

attotime cpu_device::local_time() const noexcept
{
	if (m_executing_now)
		return clocks_to_attotime(execute_cycles_to_clocks(total_cycles()));
	return m_localtime;
}

void cpu_device::run_until(const attotime &target)
{
	const u64 target_cycles = execute_clocks_to_cycles(target.as_ticks(m_clock));
	if (m_total_cycles_base >= target_cycles)
		return;

	// The budget is capped so it fits the int counter, so a far target is reached only over
	// several calls.
	const int budget = int(std::min<u64>(target_cycles - m_total_cycles_base, 0x3fffffff));
	// A halted, reset or counterless CPU just jumps its cycle total to the target without running.
	if (m_halted || m_in_reset || !m_icountptr)
		m_total_cycles_base += u64(budget);
	else
	{
		m_slice_cycles = budget;
		*m_icountptr = budget;
		m_executing_now = true;

		// A core that throws (a fatal error) still leaves a consistent, idle CPU behind.
		struct finish_slice
		{
			cpu_device &cpu;
			~finish_slice()
			{
				cpu.m_executing_now = false;
				const s64 consumed = s64(cpu.m_slice_cycles) - s64(*cpu.m_icountptr);
				// The counter can end below zero when a core overruns or adjust_icount charges
				// extra cycles, which makes consumed larger than the budget.
				if (consumed > 0)
					cpu.m_total_cycles_base += u64(consumed);
				cpu.update_local_time();
			}
		} guard{*this};

		execute_run();
		return;
	}
	// Only the suspended path gets here; the guard updates the time of a run slice.
	update_local_time();
}

void cpu_device::update_local_time() noexcept
{
	const u64 clocks = execute_cycles_to_clocks(m_total_cycles_base);
	if (m_clock == 0)
	{
		m_localtime = attotime::never;
		return;
	}
	// A slice moves a CPU forward by less than a second of clocks: carry instead of dividing.
	const u64 delta = clocks - m_local_clocks;
	// When the total has gone backwards, the unsigned delta wraps to a huge value and the else
	// branch divides afresh. For example, at 8,000,000 Hz a remainder of 7,999,000 plus a delta of
	// 2,000 becomes 1,000 and carries one second.
	if (clocks >= m_local_clocks && delta < m_clock)
	{
		m_local_rem += delta;
		if (m_local_rem >= m_clock)
		{
			m_local_rem -= m_clock;
			m_local_secs++;
		}
	}
	else
	{
		m_local_secs = clocks / m_clock;
		m_local_rem = clocks % m_clock;
	}
	m_local_clocks = clocks;
	// Past MAX_SECONDS the local time saturates to never.
	m_localtime = m_local_secs >= u64(attotime::MAX_SECONDS)
		? attotime::never
		: attotime(s32(m_local_secs), m_attos_per_clock * attoseconds_t(m_local_rem));
}
