// One board's keeper of emulated time: interleaves its CPUs in timeslices and fires its timers.
#pragma once

#include "attotime.h"
#include "device.h"
#include "timer.h"

#include <memory>
#include <string>
#include <vector>

class running_machine;
class screen_device;

// Forwards scheduling requests to its machine; device code reaches timers and slices through it.
class device_scheduler
{
public:
	explicit device_scheduler(running_machine &machine) noexcept : m_machine(machine) {}

	// Runs the callback at the next scheduling point, ending the executing CPU's slice.
	void synchronize(timer_expired_delegate callback = nullptr, s32 param = 0);
	void timer_set(const attotime &duration, timer_expired_delegate callback, s32 param = 0);
	void abort_timeslice() noexcept;
	attotime time() const noexcept;

private:
	running_machine &m_machine;
};

class running_machine
{
public:
	running_machine();
	~running_machine();
	running_machine(const running_machine &) = delete;
	running_machine &operator=(const running_machine &) = delete;

	void add_cpu(cpu_device &cpu);
	device_scheduler &scheduler() noexcept { return m_scheduler; }
	screen_device &screen() noexcept { return *m_screen; }
	const screen_device &screen() const noexcept { return *m_screen; }
	const std::vector<cpu_device *> &cpus() const noexcept { return m_cpus; }
	cpu_device *executing() const noexcept { return m_executing; }

	attotime time() const noexcept;
	attotime max_slice() const noexcept { return m_max_slice; }

	emu_timer *timer_alloc(timer_expired_delegate callback);
	void timer_set(const attotime &duration, timer_expired_delegate callback, s32 param = 0);
	// Called by a timer each time it is armed; stamps its sequence number and may end the running
	// slice.
	void timer_scheduled(emu_timer &timer) noexcept;
	emu_timer *next_timer() const noexcept;

	void run_until(const attotime &target);
	std::string describe_context() const;

	// The time every CPU has reached; run_until advances it only after all CPUs have run the
	// slice.
	attotime m_basetime;

private:
	void fire_due_timers();

	// The CPU whose run_until is in progress; null between slices.
	cpu_device *m_executing = nullptr;
	// Upper bound on one timeslice, 50 microseconds.
	attotime m_max_slice{0, 50 * ATTOSECONDS_PER_MICROSECOND};
	bool m_abort_slice = false;
	device_scheduler m_scheduler;
	std::vector<cpu_device *> m_cpus;
	// Timers from timer_alloc, owned for the machine's lifetime and handed to callers as raw
	// pointers.
	std::vector<std::unique_ptr<emu_timer>> m_timers;
	// One-shot timers made by timer_set; disabled ones are reused.
	std::vector<std::unique_ptr<emu_timer>> m_oneshots;
	std::unique_ptr<screen_device> m_screen;
	// Source of each timer's sequence number.
	u64 m_timer_seq = 0;
};
