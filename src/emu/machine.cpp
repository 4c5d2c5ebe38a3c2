/*
 * Runs the board's CPUs in turn over timeslices bounded by the target time, the next timer and the
 * maximum slice, and fires due timers between slices. While a CPU executes, machine time is that
 * CPU's local time, so timers set from inside it count from there. Arming a timer that falls
 * inside the running slice ends that slice early. The scheduler methods forward to the machine.
 */
#include "machine.h"

#include "screen.h"

void device_scheduler::synchronize(timer_expired_delegate callback, s32 param)
{
	// With a callback, a zero-duration one-shot is armed; it falls inside any running slice, so
	// that slice ends.
	if (callback)
		m_machine.timer_set(attotime::zero, std::move(callback), param);
	else
		abort_timeslice();
}

void device_scheduler::timer_set(const attotime &duration, timer_expired_delegate callback, s32 param)
{
	m_machine.timer_set(duration, std::move(callback), param);
}

void device_scheduler::abort_timeslice() noexcept
{
	if (cpu_device *cpu = m_machine.executing())
		cpu->abort_timeslice();
}

attotime device_scheduler::time() const noexcept
{
	return m_machine.time();
}

running_machine::running_machine() : m_scheduler(*this), m_screen(std::make_unique<screen_device>(*this))
{
	m_screen->m_vbl_timer = timer_alloc([this](s32 param) { m_screen->vblank_timer_fired(param); });
}

running_machine::~running_machine()
{
	// The screen goes first, while the timer it points to still exists.
	m_screen.reset();
	m_oneshots.clear();
	m_timers.clear();
	m_cpus.clear();
}

void running_machine::add_cpu(cpu_device &cpu)
{
	m_cpus.push_back(&cpu);
	cpu.attach(*this);
}

attotime running_machine::time() const noexcept
{
	// Inside a slice the executing CPU's local time is the current time; otherwise the base time
	// is.
	return m_executing ? m_executing->local_time() : m_basetime;
}

emu_timer *running_machine::timer_alloc(timer_expired_delegate callback)
{
	m_timers.push_back(std::make_unique<emu_timer>(*this, std::move(callback)));
	return m_timers.back().get();
}

void running_machine::timer_set(const attotime &duration, timer_expired_delegate callback, s32 param)
{
	emu_timer *timer = nullptr;
	// One-shots are pooled: a disabled one is reused before a new one is made.
	for (auto &t : m_oneshots)
		if (!t->m_enabled)
		{
			timer = t.get();
			break;
		}
	if (!timer)
	{
		m_oneshots.push_back(std::make_unique<emu_timer>(*this, nullptr));
		timer = m_oneshots.back().get();
	}
	timer->set_callback(std::move(callback));
	timer->adjust(duration, param, attotime::never);
}

void running_machine::timer_scheduled(emu_timer &timer) noexcept
{
	// The rising sequence number breaks ties in next_timer, so timers due at the same time fire in
	// the order they were armed.
	timer.m_seq = ++m_timer_seq;
	if (!m_executing)
		return;
	// A timer that falls inside the running slice ends it, so the timer fires on time.
	const attotime limit = m_executing->m_localtime + m_max_slice;
	// Example: local time 10 us and a 50 us slice give a limit of 60 us, so a timer due at 30 us
	// ends the slice.
	if (timer.m_expire < limit)
		m_executing->end_slice();
}

emu_timer *running_machine::next_timer() const noexcept
{
	// The cached choice is returned while valid; adjust, enable and fire each call timers_changed
	// first.
	if (m_next_valid)
		return m_next;
	emu_timer *best = nullptr;
	auto scan = [&best](const std::vector<std::unique_ptr<emu_timer>> &list) {
		for (const auto &t : list)
		{
			if (!t->m_enabled)
				continue;
			// Earliest expiry wins; equal expiries go to the lower sequence number.
			if (!best || t->m_expire < best->m_expire || (t->m_expire == best->m_expire && t->m_seq < best->m_seq))
				best = t.get();
		}
	};
	scan(m_timers);
	scan(m_oneshots);
	m_next = best;
	m_next_valid = true;
	return best;
}

void running_machine::fire_due_timers()
{
	// next_timer is asked again after each firing because a fired timer or its callback can
	// reschedule; a periodic timer still due fires again.
	for (emu_timer *t = next_timer(); t && t->m_expire <= m_basetime; t = next_timer())
		t->fire();
}

void running_machine::run_until(const attotime &target)
{
	while (m_basetime < target)
	{
		fire_due_timers();

		// Example: base 0, target 1 ms, a timer at 20 us and a 50 us slice give a stop point of 20
		// us.
		attotime next = target;
		if (const emu_timer *t = next_timer(); t && t->m_expire < next)
			next = t->m_expire;
		const attotime limit = m_basetime + m_max_slice;
		if (next > limit)
			next = limit;
		// Forces 1000 attoseconds of progress when the chosen stop point does not lie ahead.
		if (next <= m_basetime)
			next = m_basetime + attotime(0, 1000);

		// CPUs run in add_cpu order; a suspended CPU or one that made no progress does not pull
		// the stop point back.
		for (cpu_device *cpu : m_cpus)
		{
			// The guard clears m_executing even if the CPU's run throws.
			struct clear_executing
			{
				cpu_device *&slot;
				~clear_executing() { slot = nullptr; }
			} guard{m_executing};
			m_executing = cpu;
			cpu->run_until(next);
			m_executing = nullptr;
			// A CPU that stopped early pulls the stop point back for the ones after it.
			if (cpu->m_localtime < next && cpu->m_localtime > m_basetime && !cpu->suspended())
				next = cpu->m_localtime;
		}
		m_basetime = next;
	}
	// Timers due exactly at the target fire before returning.
	fire_due_timers();
}

std::string running_machine::describe_context() const
{
	return m_executing ? std::string(m_executing->tag()) : std::string("(no context)");
}
