/*
 * Keeps one timer's schedule and callback. adjust and enable tell the machine that timers changed,
 * and adjust also reports an armed timer so it can end a running slice. fire advances or disables
 * the timer before running its callback, so the callback sees the new state and may reschedule it.
 */
#include "timer.h"

#include "machine.h"

emu_timer::emu_timer(running_machine &machine, timer_expired_delegate cb) : m_machine(machine), m_cb(std::move(cb))
{
}

void emu_timer::enable(bool enabled) noexcept
{
	m_enabled = enabled;
	m_machine.timers_changed();
}

void emu_timer::adjust(attotime duration, s32 param, attotime period)
{
	m_machine.timers_changed();
	m_param = param;
	m_period = period;
	m_start = m_machine.time();
	if (duration.is_never())
	{
		m_enabled = false;
		m_expire = attotime::never;
		return;
	}
	m_enabled = true;
	// Expiry counts from machine time, which inside a slice is the executing CPU's local time.
	m_expire = m_start + duration;
	m_machine.timer_scheduled(*this);
}

attotime emu_timer::remaining() const noexcept
{
	if (!m_enabled || m_expire.is_never())
		return attotime::never;
	const attotime now = m_machine.time();
	if (now >= m_expire)
		return attotime::zero;
	return m_expire - now;
}

attotime emu_timer::elapsed() const noexcept
{
	const attotime now = m_machine.time();
	if (now.is_never())
		return attotime::never;
	if (m_start.is_never())
		return attotime::zero;
	return now - m_start;
}

void emu_timer::set_callback(timer_expired_delegate cb)
{
	if (m_firing)
		m_cb_replaced = true;
	m_cb = std::move(cb);
}

void emu_timer::fire()
{
	m_machine.timers_changed();
	const s32 param = m_param;
	if (m_period.is_never() || m_period.is_zero())
	{
		m_enabled = false;
		m_expire = attotime::never;
	}
	else
	{
		// Periods follow the previous expiry, not the firing time, so they do not drift: expiry
		// 100 us with period 16 us next comes due at 116 us.
		m_start = m_expire;
		m_expire = m_expire + m_period;
	}
	if (!m_cb)
		return;

	// The callable runs from a local: the callback may hand this timer a new one.
	timer_expired_delegate running = std::move(m_cb);
	m_cb = nullptr;
	m_firing = true;
	m_cb_replaced = false;
	// On return or throw, the original callback is put back unless a new one was installed during
	// the call.
	struct restore
	{
		emu_timer &t;
		timer_expired_delegate &running;
		~restore()
		{
			t.m_firing = false;
			if (!t.m_cb_replaced)
				t.m_cb = std::move(running);
		}
	} guard{*this, running};
	running(param);
}
