// 6809 family core: one resumable state machine that may stop after any bus cycle,
// even inside an instruction or an interrupt entry, and continue there in the next timeslice.
#pragma once

#include "emu/direct_map.h"
#include "emu/emu.h"
#include "m6809_optable.h"

#include <memory>

// The board's plain memory in pages of 256 bytes.
using m6809_direct_map = direct_map<u8, 16, 8>;

class m6809_base_device : public cpu_device
{
public:
	enum
	{
		M6809_IRQ_LINE = 0,
		M6809_FIRQ_LINE = 1,
	};

	// Condition-code bits.
	enum : u8
	{
		CC_C = 0x01,
		CC_V = 0x02,
		CC_Z = 0x04,
		CC_N = 0x08,
		CC_I = 0x10,
		CC_H = 0x20,
		CC_F = 0x40,
		CC_E = 0x80,
	};

	enum : u16
	{
		VECTOR_SWI3 = 0xFFF2,
		VECTOR_SWI2 = 0xFFF4,
		VECTOR_FIRQ = 0xFFF6,
		VECTOR_IRQ = 0xFFF8,
		VECTOR_SWI = 0xFFFA,
		VECTOR_NMI = 0xFFFC,
		VECTOR_RESET_FFFE = 0xFFFE,
	};

	enum addressing_mode : u8
	{
		ADDRESSING_MODE_IMMEDIATE = 0,
		ADDRESSING_MODE_EA = 1,
		ADDRESSING_MODE_REGISTER_A = 2,
		ADDRESSING_MODE_REGISTER_B = 3,
		ADDRESSING_MODE_REGISTER_D = 4,
	};

	// Where every byte reaches the board. The core calls the buses directly while the default
	// interface is installed; any other interface is reached through its virtual operations.
	class memory_interface
	{
	public:
		virtual ~memory_interface() = default;
		virtual u8 read(u16 address) = 0;
		virtual u8 read_opcode(u16 address) = 0;
		virtual u8 read_opcode_arg(u16 address) = 0;
		virtual void write(u16 address, u8 data) = 0;

		mem_bus *cprogram = nullptr;  // operands
		mem_bus *csprogram = nullptr; // opcodes
		mem_bus *program = nullptr;   // data
	};

	class mi_default : public memory_interface
	{
	public:
		u8 read(u16 address) override { return u8(program->read(address, 0xff)); }
		u8 read_opcode(u16 address) override { return u8(csprogram->read(address, 0xff)); }
		u8 read_opcode_arg(u16 address) override { return u8(cprogram->read(address, 0xff)); }
		void write(u16 address, u8 data) override { program->write(address, data, 0xff); }
	};

	~m6809_base_device() override;

	// Replaces the memory interface; takes effect at the next device_start.
	void set_memory_interface(std::unique_ptr<memory_interface> mintf) { m_mintf = std::move(mintf); }
	// Pages of the program space that the core reads and writes without a bus call, for as long
	// as the board keeps the map; takes effect at the next device_start, and only while the
	// default interface is installed (opcodes too only when they have no space of their own).
	void set_direct_map(const m6809_direct_map *map) noexcept { m_direct_request = map; }

	// Optional outputs and vector source; unbound in this system.
	devcb_write_line m_lic_func;
	devcb_write_line m_syncack_write_func;
	devcb_read8 m_vector_read_func;

	// life cycle and scheduler interface (m6809.cpp)
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;
	void device_pre_save() override;
	// Every slice converts its stop point; the board's divider of 1 skips the division.
	u64 execute_clocks_to_cycles(u64 clocks) const noexcept override
	{
		return m_clock_divider == 1 ? clocks : (clocks + m_clock_divider - 1) / m_clock_divider;
	}
	u64 execute_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * m_clock_divider; }
	u32 execute_min_cycles() const noexcept override { return 1; }
	u32 execute_max_cycles() const noexcept override { return 19; }
	bool execute_input_edge_triggered(int line) const noexcept override { return line == INPUT_LINE_NMI; }
	void execute_run() override;
	void execute_set_input(int line, int state) override;
	space_config_vector memory_space_config() const override;
	void state_import(const device_state_entry &) override {}
	void state_string_export(const device_state_entry &, std::string &) const override {}
	virtual bool is_6809() { return true; }
	virtual bool hd6309_native_mode() { return false; }
	static const char *inputnum_string(int line) noexcept;

protected:
	m6809_base_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock, device_type type, int divider);

	// The accumulators: D is the high half (A its high byte, B its low byte); the low half is unused.
	struct q_register
	{
		PAIR16 w;
		PAIR16 d;
	};
	static_assert(sizeof(q_register) == 4);

	// registers
	PAIR16 m_pc{};
	PAIR16 m_ppc{};
	q_register m_q{};
	PAIR16 m_x{}, m_y{}, m_u{}, m_s{};
	u8 m_dp = 0;
	u8 m_cc = 0;

	// the instruction in progress
	u8 m_opcode = 0;
	PAIR16 m_temp{};
	PAIR16 m_ea{};
	u8 *m_reg8 = nullptr;
	u8 m_addressing_mode = ADDRESSING_MODE_EA; // between the two pointers, so that their stores stay apart
	PAIR16 *m_reg16 = nullptr;
	int m_reg = M6809_PC;
	bool m_cond = false;
	u32 m_state = 0; // stacked resume points, 16 bits each, top of stack in the low half
	s32 m_icount = 0;

	// interrupt inputs
	bool m_irq_line = false;
	bool m_firq_line = false;
	bool m_nmi_line = false;
	bool m_nmi_asserted = false;
	bool m_lds_encountered = false;
	bool m_free_run = false;

	int m_clock_divider;
	std::unique_ptr<memory_interface> m_mintf;
	address_space_config m_program_config;
	address_space_config m_sprogram_config;

	u8 &A() noexcept { return m_q.d.b.h; }
	u8 &B() noexcept { return m_q.d.b.l; }
	PAIR16 &D() noexcept { return m_q.d; }

private:
	// the state machine (m6809_execute.cpp)
	void execute_one();
	struct dispatch_entry;
	using dispatch_page = std::array<dispatch_entry, 256>;
	static dispatch_page build_dispatch(int page);
	static constexpr u16 fused_point(m6809_mode mode, m6809_op op);
	static const dispatch_page s_dispatch[3];
	// Whether an instruction start has more to do than fetch: an input to look at, the LIC
	// output to drive, or free run. Kept up to date wherever one of them changes.
	void update_start_path() noexcept
	{
		m_slow_start = m_lic_bound || m_free_run || m_nmi_asserted || m_firq_line || m_irq_line;
	}

	// Resume points that are not the start of an operation: continuations after shared sequences
	// and the two waits. Points inside sequences are numbered by the state machine itself.
	enum resume_point : u16
	{
		RESUME_RESET = u16(m6809_op::COUNT),
		RESUME_DONE,
		RESUME_PUL_END,
		RESUME_RTI_REST,
		RESUME_RTI_END,
		RESUME_NMI_PUSHED,
		RESUME_FIRQ_PUSHED,
		RESUME_IRQ_PUSHED,
		RESUME_SWI_PUSHED,
		RESUME_CWAI_WAIT,
		RESUME_SYNC_WAIT,
		RESUME_MODE_INDEXED,
		RESUME_FUSED, // address phase and operation in one: 4 modes x operations
		RESUME_FIRST_ANONYMOUS = RESUME_FUSED + 4 * u16(m6809_op::COUNT),
	};

	// bus cycles: each takes one cycle, then makes its access
	u8 read_opcode(u16 address)
	{
		m_icount--;
		if (const u8 *p = m_opcode_direct->reader(address)) [[likely]]
			return *p;
		return u8(m_opcode_bus->read(address, 0xff));
	}
	u8 read_opcode_arg(u16 address)
	{
		m_icount--;
		if (const u8 *p = m_direct->reader(address)) [[likely]]
			return *p;
		return u8(m_operand_bus->read(address, 0xff));
	}
	u8 read_memory(u16 address)
	{
		m_icount--;
		if (const u8 *p = m_direct->reader(address))
			return *p;
		return u8(m_data_bus->read(address, 0xff));
	}
	void write_memory(u16 address, u8 data)
	{
		m_icount--;
		if (u8 *p = m_direct->writer(address))
			*p = data;
		else
			m_data_bus->write(address, data, 0xff);
	}
	void dummy_read_pc() { read_opcode_arg(m_pc.w); }
	void dummy_vma() { read_opcode_arg(0xFFFF); }

	// Operands, where m_addressing_mode says: one cycle at m_ea + ordinal or after the opcode
	// (PC advances), none in A or B.
	u8 read_operand(int ordinal = 0)
	{
		if (m_addressing_mode == ADDRESSING_MODE_EA) [[likely]]
			return read_memory(u16(m_ea.w + ordinal));
		if (m_addressing_mode == ADDRESSING_MODE_IMMEDIATE)
			return read_opcode_arg(m_pc.w++);
		return register_operand();
	}
	void write_operand(u8 data)
	{
		if (m_addressing_mode == ADDRESSING_MODE_EA) [[likely]]
			write_memory(m_ea.w, data);
		else
			register_operand() = data;
	}

	// register selection and transfer (m6809_registers.cpp)
	void init_register_tables() noexcept;
	void select_registers(s8 reg) noexcept
	{
		const operand_registers &r = m_operands_of[reg - M6809_NONE];
		m_reg8 = r.reg8;
		m_reg16 = r.reg16;
	}
	PAIR16 &ireg() noexcept { return *m_ireg_of[(m_opcode >> 5) & 3]; } // indexed postbyte bits 6-5
	PAIR16 &other_stack() noexcept { return m_reg16 == &m_s ? m_u : m_s; }
	u8 &register_operand();
	u16 read_exg_168_register(u8 code) noexcept;
	u16 read_tfr_exg_816_register(u8 code) noexcept;
	void write_exgtfr_register(u8 code, u16 value) noexcept;
	void exg(u8 postbyte) noexcept;
	void tfr(u8 postbyte) noexcept;

	// condition codes and arithmetic (m6809_alu.hxx)
	template <typename T>
	T set_flags(u8 mask, u32 a, u32 b, u32 r) noexcept
	{
		constexpr int top = int(sizeof(T)) * 8 - 1;
		m_cc &= u8(~mask);
		if (mask & CC_H)
			m_cc |= ((a ^ b ^ r) & 0x10) ? CC_H : 0;
		if (mask & CC_N)
			m_cc |= BIT(r, top) ? CC_N : 0;
		if (mask & CC_Z)
			m_cc |= T(r) == 0 ? CC_Z : 0;
		if (mask & CC_V)
			m_cc |= BIT(a ^ b ^ r ^ (r >> 1), top) ? CC_V : 0;
		if (mask & CC_C)
			m_cc |= BIT(r, top + 1) ? CC_C : 0;
		return T(r);
	}
	template <typename T>
	T set_flags_nz(T value) noexcept // loads, stores, logic and TST: V cleared, C kept
	{
		m_cc &= u8(~CC_V);
		return set_flags<T>(CC_N | CC_Z, 0, 0, value);
	}
	u8 rmw(m6809_op op, u8 value) noexcept;
	bool branch_taken(u8 opcode) const noexcept;
	void daa() noexcept;
	void cc_shift(u8 next) noexcept;

	// hot copies of the memory interface, chosen at device_start
	mem_bus *m_opcode_bus = nullptr;
	mem_bus *m_operand_bus = nullptr;
	mem_bus *m_data_bus = nullptr;
	std::unique_ptr<mem_bus> m_adapters[3]; // route a non-default interface through the bus calls
	const m6809_direct_map *m_direct_request = nullptr;
	const m6809_direct_map *m_opcode_direct = &m6809_direct_map::none();
	const m6809_direct_map *m_direct = &m6809_direct_map::none(); // operands and data
	struct operand_registers
	{
		u8 *reg8;
		PAIR16 *reg16;
	};
	operand_registers m_operands_of[M6809_DP - M6809_NONE + 1] = {};
	PAIR16 *m_ireg_of[4] = {};
	bool m_slow_start = false;
	bool m_lic_bound = false;
	bool m_syncack_bound = false;
	bool m_vector_bound = false;
};

class mc6809e_device : public m6809_base_device
{
public:
	mc6809e_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock);
	~mc6809e_device() override;
};

class m6809_device : public m6809_base_device
{
public:
	m6809_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock);
	~m6809_device() override;
};

class mc6809_device : public m6809_base_device
{
public:
	mc6809_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock);
	~mc6809_device() override;
};
