// Devices, processors with cycle budgets, and the memory-bus interface boards give them.
#pragma once

#include "attotime.h"
#include "devcb.h"
#include "format.h"

#include <string>
#include <utility>
#include <vector>

class running_machine;
class screen_device;
class emu_timer;

struct machine_config
{
};
using device_type = const char *;

// A crystal frequency; nothing converts it at run time.
struct XTAL
{
	constexpr explicit XTAL(double v) noexcept : m_v(v) {}
	constexpr double value() const noexcept { return m_v; }
	double m_v;
};

enum endianness_t : u8
{
	ENDIANNESS_LITTLE = 0,
	ENDIANNESS_BIG = 1,
};

enum
{
	CLEAR_LINE = 0,
	ASSERT_LINE = 1,
	HOLD_LINE = 2,
};

enum
{
	INPUT_LINE_IRQ0 = 0,
	INPUT_LINE_NMI = 32,
	INPUT_LINE_RESET = 33,
	INPUT_LINE_HALT = 34,
	MAX_INPUT_LINES = 40,
};

enum
{
	AS_PROGRAM = 0,
	AS_DATA = 1,
	AS_IO = 2,
	AS_OPCODES = 3,
	MAX_ADDRESS_SPACES = 4,
};

// The board's side of a processor bus: address unit and width are the processor's.
class mem_bus
{
public:
	virtual ~mem_bus() = default;
	virtual u64 read(offs_t address, u64 mem_mask) = 0;
	virtual void write(offs_t address, u64 data, u64 mem_mask) = 0;
};

// A core's fast accessor: one bus call per access, the address aligned down to the access
// unit when a data unit spans several address units.
template <int Width, int AddrShift, endianness_t Endian>
struct memory_access_specific
{
	static constexpr int unit_log2 = Width + AddrShift;
	static constexpr offs_t align_mask = unit_log2 > 0 ? ~offs_t((1u << (unit_log2 > 0 ? unit_log2 : 0)) - 1) : ~offs_t(0);

	mem_bus *bus = nullptr;

	u8 read_byte(offs_t a) const
		requires(Width == 0)
	{
		return u8(bus->read(a & align_mask, 0xff));
	}
	void write_byte(offs_t a, u8 d) const
		requires(Width == 0)
	{
		bus->write(a & align_mask, d, 0xff);
	}
	u16 read_word(offs_t a) const
		requires(Width == 1)
	{
		return u16(bus->read(a & align_mask, 0xffff));
	}
	void write_word(offs_t a, u16 d) const
		requires(Width == 1)
	{
		bus->write(a & align_mask, d, 0xffff);
	}
	// A 16-bit word on a 32-bit bus of bit addresses travels in the half that holds bit a, so reads
	// and writes of one word always meet the same lane.
	u16 read_word(offs_t a) const
		requires(Width == 2 && AddrShift == 3)
	{
		const unsigned lane = a & 0x10;
		return u16(bus->read(a & align_mask, u64(0xffff) << lane) >> lane);
	}
	void write_word(offs_t a, u16 d) const
		requires(Width == 2 && AddrShift == 3)
	{
		const unsigned lane = a & 0x10;
		bus->write(a & align_mask, u64(d) << lane, u64(0xffff) << lane);
	}
	u32 read_dword(offs_t a) const
		requires(Width == 2)
	{
		return u32(bus->read(a & align_mask, 0xffffffff));
	}
	void write_dword(offs_t a, u32 d) const
		requires(Width == 2)
	{
		bus->write(a & align_mask, d, 0xffffffff);
	}
};

struct address_space
{
	template <int Width, int AddrShift, endianness_t Endian>
	using cache = memory_access_specific<Width, AddrShift, Endian>;
	template <int Width, int AddrShift, endianness_t Endian>
	using specific = memory_access_specific<Width, AddrShift, Endian>;

	mem_bus *m_bus = nullptr;
};

struct address_space_config
{
	address_space_config(const char *name, endianness_t endian, u8 data_width, u8 addr_width, s8 addr_shift)
		: m_name(name), m_endian(endian), m_data_width(data_width), m_addr_width(addr_width), m_addr_shift(addr_shift)
	{
	}

	const char *m_name;
	endianness_t m_endian;
	u8 m_data_width;
	u8 m_addr_width;
	s8 m_addr_shift;
};

using space_config_vector = std::vector<std::pair<int, const address_space_config *>>;

struct device_state_entry
{
};

class device_t
{
public:
	device_t(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock);
	virtual ~device_t() = default;

	device_t(const device_t &) = delete;
	device_t &operator=(const device_t &) = delete;

	void attach(running_machine &machine) noexcept { m_machine = &machine; }
	running_machine &machine() const noexcept { return *m_machine; }
	bool attached() const noexcept { return m_machine != nullptr; }
	const char *tag() const noexcept { return m_tag.c_str(); }
	u32 clock() const noexcept { return m_clock; }

	void start() { device_start(); }
	void reset() { device_reset(); }

	// attotime::from_ticks with the clock's attoseconds per tick worked out once: this runs at
	// every slice end.
	attotime clocks_to_attotime(u64 clocks) const noexcept
	{
		if (m_clock == 0)
			return attotime::never;
		const u64 secs = clocks / m_clock;
		if (secs >= u64(attotime::MAX_SECONDS))
			return attotime::never;
		return attotime(s32(secs), m_attos_per_clock * attoseconds_t(clocks % m_clock));
	}
	u64 attotime_to_clocks(const attotime &t) const noexcept { return t.as_ticks(m_clock); }

	emu_timer *timer_alloc_raw(timer_expired_delegate callback);
	template <typename D>
	emu_timer *timer_alloc(void (D::*member)(s32), const char *name, D *object)
	{
		return timer_alloc_raw(timer_expired_delegate(member, name, object));
	}

	template <typename... Args>
	void logerror(const char *format, const Args &...args) const
	{
		if (!g_emu_log_enabled)
			return;
		emu_log_line(m_tag + ": " + string_format(format, args...));
	}

	virtual void device_start() {}
	virtual void device_reset() {}
	virtual void device_post_load() {}
	virtual void device_pre_save() {}
	virtual void device_clock_changed() {}

protected:
	running_machine *m_machine = nullptr;
	std::string m_tag;
	u32 m_clock;
	attoseconds_t m_attos_per_clock;
};

class cpu_device : public device_t
{
	friend class running_machine;

public:
	cpu_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock);

	virtual u64 execute_clocks_to_cycles(u64 clocks) const noexcept { return clocks; }
	virtual u64 execute_cycles_to_clocks(u64 cycles) const noexcept { return cycles; }
	virtual u32 execute_min_cycles() const noexcept { return 1; }
	virtual u32 execute_max_cycles() const noexcept { return 1; }
	virtual u32 execute_input_lines() const noexcept { return 1; }
	virtual bool execute_input_edge_triggered(int) const noexcept { return false; }
	virtual void execute_run() = 0;
	virtual void execute_set_input(int, int) {}
	virtual space_config_vector memory_space_config() const { return {}; }
	virtual util::disasm_interface *create_disassembler() { return nullptr; }
	virtual void state_import(const device_state_entry &) {}
	virtual void state_export(const device_state_entry &) {}
	virtual void state_string_export(const device_state_entry &, std::string &) const {}

	void set_icountptr(s32 &counter) noexcept { m_icountptr = &counter; }
	void set_bus(int index, mem_bus *bus) noexcept
	{
		if (index >= 0 && index < MAX_ADDRESS_SPACES)
			m_spaces[index].m_bus = bus;
	}
	address_space &space(int index = AS_PROGRAM) noexcept { return m_spaces[index]; }
	bool has_space(int index) const noexcept
	{
		return index >= 0 && index < MAX_ADDRESS_SPACES && m_spaces[index].m_bus != nullptr;
	}

	void set_input_line(int line, int state);
	int standard_irq_callback(int line, offs_t pc);
	int input_line_state(int line) const noexcept
	{
		return (line >= 0 && line < MAX_INPUT_LINES) ? m_input_state[line] : CLEAR_LINE;
	}

	// Ends this CPU's own slice after the current instruction.
	void abort_timeslice() noexcept;
	void signal_interrupt_trigger() noexcept { abort_timeslice(); }
	void adjust_icount(int delta) noexcept
	{
		if (m_icountptr)
			*m_icountptr += delta;
	}

	u64 total_cycles() const noexcept;
	attotime local_time() const noexcept;
	bool executing() const noexcept { return m_executing_now; }
	bool suspended() const noexcept { return m_halted || m_in_reset; }
	bool halted() const noexcept { return m_halted; }
	bool in_reset() const noexcept { return m_in_reset; }

	attotime cycles_to_attotime(u64 cycles) const noexcept { return clocks_to_attotime(execute_cycles_to_clocks(cycles)); }
	u64 attotime_to_cycles(const attotime &t) const noexcept { return execute_clocks_to_cycles(attotime_to_clocks(t)); }

	u32 pc() const { return m_pc_hint ? m_pc_hint() : 0; }

	bool debugger_enabled() const noexcept { return false; }
	void debugger_instruction_hook(offs_t) const noexcept {}

	// Runs the CPU up to target; called only by the scheduler.
	void run_until(const attotime &target);

	std::function<u32()> m_pc_hint;
	std::function<int(int)> m_irq_ack;

protected:
	// Ends the slice of an executing CPU without losing the cycles already run.
	void end_slice() noexcept;
	// m_localtime from m_total_cycles_base.
	void update_local_time() noexcept;

	attotime m_localtime;
	bool m_executing_now = false;
	attotime m_slice_start;
	int m_slice_cycles = 0;
	u64 m_total_cycles_base = 0;
	// m_localtime as whole seconds and remaining clocks, carried forward at each slice end, so
	// that a slice's end costs no division (clocks_to_attotime gives the same time).
	u64 m_local_clocks = 0;
	u64 m_local_secs = 0;
	u64 m_local_rem = 0;
	s32 *m_icountptr = nullptr;
	int m_input_state[MAX_INPUT_LINES] = {};
	bool m_halted = false;
	bool m_in_reset = false;
	address_space m_spaces[MAX_ADDRESS_SPACES];
	device_state_entry m_dummy_state;
};

class device_video_interface
{
public:
	void set_screen(screen_device &screen) noexcept { m_screen = &screen; }
	screen_device &screen() const noexcept { return *m_screen; }
	bool has_screen() const noexcept { return m_screen != nullptr; }

protected:
	screen_device *m_screen = nullptr;
};
