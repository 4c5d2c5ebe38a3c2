// A hardware event at a known emulated time.
#pragma once

#include "attotime.h"
#include "devcb.h"

class running_machine;

// Created through running_machine, which owns it and picks the next one to fire by expiry, then
// sequence number.
class emu_timer
{
	friend class running_machine;

public:
	emu_timer(running_machine &machine, timer_expired_delegate cb);
	emu_timer(const emu_timer &) = delete;
	emu_timer &operator=(const emu_timer &) = delete;

	void adjust(attotime duration, s32 param = 0, attotime period = attotime::never);
	void enable(bool enabled = true) noexcept;
	attotime remaining() const noexcept;
	attotime elapsed() const noexcept;
	void fire();

	bool enabled() const noexcept { return m_enabled; }
	s32 param() const noexcept { return m_param; }
	attotime start() const noexcept { return m_start; }
	attotime expire() const noexcept { return m_expire; }
	attotime period() const noexcept { return m_period; }
	u64 seq() const noexcept { return m_seq; }

	// Installs a new callback. A callback running right now stays alive until it returns.
	void set_callback(timer_expired_delegate cb);

private:
	running_machine &m_machine;
	timer_expired_delegate m_cb;
	// Machine time of the last adjust, or the previous expiry for a periodic timer.
	attotime m_start;
	attotime m_expire = attotime::never;
	// Never or zero makes a one-shot.
	attotime m_period = attotime::never;
	s32 m_param = 0;
	bool m_enabled = false;
	// Set from the machine's counter each time the timer is armed.
	u64 m_seq = 0;

	// Set while the callback runs; m_cb_replaced records whether set_callback ran during it.
	bool m_firing = false;
	bool m_cb_replaced = false;
};
