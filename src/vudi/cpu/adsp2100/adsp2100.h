// ADSP-21xx family DSP core, built as the ADSP-2105 of the DCS sound board.
#pragma once

#include "emu/emu.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Input line numbers, which also index m_irq_state and m_irq_latch; the SPORT1 lines share numbers
// with IRQ0 and IRQ1.
enum
{
	ADSP2105_IRQ0 = 0,
	ADSP2105_SPORT1_RX = 0,
	ADSP2105_IRQ1 = 1,
	ADSP2105_SPORT1_TX = 1,
	ADSP2105_IRQ2 = 2,
	ADSP2101_SPORT0_RX = 3,
	ADSP2101_SPORT0_TX = 4,
	ADSP2105_TIMER = 5,
};

class adsp21xx_device : public cpu_device
{
public:
	// Kept in m_chip_type.
	enum chip_type : u32
	{
		CHIP_TYPE_ADSP2100,
		CHIP_TYPE_ADSP2101,
		CHIP_TYPE_ADSP2104,
		CHIP_TYPE_ADSP2105,
		CHIP_TYPE_ADSP2115,
		CHIP_TYPE_ADSP2181,
	};

	// ASTAT
	static constexpr u32 ZFLAG = 0x01;
	// The eight ASTAT flags fit in 8 bits, and condition() uses that byte as a column of
	// m_condition_table.
	static constexpr u32 NFLAG = 0x02;
	static constexpr u32 VFLAG = 0x04;
	static constexpr u32 CFLAG = 0x08;
	static constexpr u32 SFLAG = 0x10;
	static constexpr u32 QFLAG = 0x20;
	static constexpr u32 MVFLAG = 0x40;
	static constexpr u32 SSFLAG = 0x80;

	// SSTAT
	static constexpr u32 PC_EMPTY = 0x01;
	static constexpr u32 PC_OVER = 0x02;
	static constexpr u32 COUNT_EMPTY = 0x04;
	static constexpr u32 COUNT_OVER = 0x08;
	static constexpr u32 STATUS_EMPTY = 0x10;
	static constexpr u32 STATUS_OVER = 0x20;
	static constexpr u32 LOOP_EMPTY = 0x40;
	static constexpr u32 LOOP_OVER = 0x80;

	// MSTAT
	static constexpr u32 MSTAT_BANK = 0x01;
	static constexpr u32 MSTAT_REVERSE = 0x02;
	static constexpr u32 MSTAT_STICKYV = 0x04;
	static constexpr u32 MSTAT_SATURATE = 0x08;
	static constexpr u32 MSTAT_INTEGER = 0x10;
	static constexpr u32 MSTAT_TIMER = 0x20;
	static constexpr u32 MSTAT_GOMODE = 0x40;

	// A push writes m_*_stack[sp] and pc_stack_top reads index sp - 1, so the stack pointers count
	// entries.
	static constexpr int PC_STACK_DEPTH = 16;
	static constexpr int CNTR_STACK_DEPTH = 4;
	static constexpr int STAT_STACK_DEPTH = 4;
	static constexpr int LOOP_STACK_DEPTH = 4;

	// Sentinel of m_loop: no 14-bit PC can equal it.
	static constexpr u32 NO_LOOP = 0xFFFF;

	// Raw 16 bits; s() reads the same bits as a signed value.
	struct adsp_reg16
	{
		u16 u = 0;
		constexpr s16 s() const noexcept { return s16(u); }
	};

	// MR: one 64-bit accumulator whose bits 0-15, 16-31 and 32-47 are the registers MR0-MR2.
	// Bits 48-63 ride along in arithmetic; nothing reads them.
	struct adsp_mac
	{
		adsp_reg16 mr0, mr1, mr2, mr3;
		// On a little-endian host, mr0 through mr3 sit in memory as one u64 with mr0 lowest, so a
		// memcpy yields the same value as the shifts below; the static_assert guards against
		// padding.
		u64 value() const noexcept
		{
			if constexpr (std::endian::native == std::endian::little)
			{
				u64 v;
				std::memcpy(&v, this, sizeof(v));
				return v;
			}
			else
				return u64(mr0.u) | (u64(mr1.u) << 16) | (u64(mr2.u) << 32) | (u64(mr3.u) << 48);
		}
		// Stores all 64 bits, MR3 included.
		void set(u64 v) noexcept
		{
			if constexpr (std::endian::native == std::endian::little)
				std::memcpy(static_cast<void *>(this), &v, sizeof(v));
			else
			{
				mr0.u = u16(v);
				mr1.u = u16(v >> 16);
				mr2.u = u16(v >> 32);
				mr3.u = u16(v >> 48);
			}
		}
		// Drops bits 48-63 and keeps MR2:MR1:MR0.
		u64 visible() const noexcept { return value() & 0xFFFF'FFFF'FFFFull; } // MR2:MR1:MR0
	};
	static_assert(sizeof(adsp_mac) == 8);

	struct adsp_shift
	{
		adsp_reg16 sr0, sr1;
		// SR0 is the low half and SR1 the high half.
		constexpr u32 value() const noexcept { return u32(sr0.u) | (u32(sr1.u) << 16); }
		constexpr void set(u32 v) noexcept
		{
			sr0.u = u16(v);
			sr1.u = u16(v >> 16);
		}
	};

	// One computational register bank.
	struct adsp_core
	{
		// One full bank; m_core is the active bank and m_alt the other, and the operand pointer
		// tables point into m_core only.
		adsp_reg16 ax0, ax1, ay0, ay1, ar, af, mx0, mx1, my0, my1;
		adsp_mac mr;
		adsp_reg16 mf, si, se, sb;
		adsp_shift sr;
		adsp_reg16 zero;
	};

	~adsp21xx_device() override = default;

	// boot loading (adsp2100.cpp)
	void load_boot_data(std::span<const u8> srcdata, std::span<u32> dstdata);

	// register groups as instructions address them (adsp2100_regs.cpp)
	u32 read_reg(int group, int code);
	void write_reg(int group, int code, u32 value);

	// inspection for boards' status text and for tests
	u32 pc() const noexcept { return m_pc; }
	u32 ppc() const noexcept { return m_ppc; }
	u32 loop_end_address() const noexcept { return m_loop; }
	u32 cntr() const noexcept { return m_cntr; }
	u32 astat() const noexcept { return m_astat; }
	u32 mstat() const noexcept { return m_mstat; }
	u32 sstat() const noexcept { return m_sstat; }
	u32 imask() const noexcept { return m_imask; }
	u32 icntl() const noexcept { return m_icntl; }
	u32 px() const noexcept { return m_px; }
	bool idle() const noexcept { return m_idle != 0; }
	int pc_stack_depth() const noexcept { return m_pc_sp; }
	int cntr_stack_depth() const noexcept { return m_cntr_sp; }
	int stat_stack_depth() const noexcept { return m_stat_sp; }
	int loop_stack_depth() const noexcept { return m_loop_sp; }
	u32 flag_out() const noexcept { return m_flagout; }
	// Any n other than 0 or 1 returns FL2.
	u32 fl(int n) const noexcept { return n == 0 ? m_fl0 : n == 1 ? m_fl1 : m_fl2; }
	// Bounded to the ten entries of the latch array.
	bool irq_latched(int line) const noexcept { return line >= 0 && line < 10 && m_irq_latch[line]; }
	// n is wrapped to 0-7.
	u32 dag_base(int n) const noexcept { return m_base[n & 7]; }
	adsp_core &core() noexcept { return m_core; }
	const adsp_core &alt_core() const noexcept { return m_alt; }

	// instruction decode (adsp2100_ops.cpp): slots per opcode group, for checking the table
	static std::vector<std::pair<std::string, int>> opcode_census();

	// hooks bound by the board
	devcb_read32 m_sport_rx_cb;
	devcb_write32 m_sport_tx_cb;
	devcb_write_line m_timer_fired_cb;

protected:
	adsp21xx_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock, chip_type chiptype);

	// life cycle and execution (adsp2100.cpp)
	void device_start() override;
	void device_reset() override;
	void device_post_load() override {}
	// execute_run also counts one cycle per instruction.
	u32 execute_min_cycles() const noexcept override { return 1; }
	u32 execute_max_cycles() const noexcept override { return 1; }
	void execute_run() override;
	void execute_set_input(int inputnum, int state) override;
	void state_import(const device_state_entry &entry) override;
	void state_string_export(const device_state_entry &, std::string &) const override {}

	// interrupts, supplied per family member
	virtual void generate_irq(int which, int indx) = 0;
	virtual void check_irqs() = 0;

	// board hooks on the ADSP-2105: empty
	virtual void timer_enable_changed(bool) {}
	virtual void sport_tx_written(int, s32) {}

	// construction tables (adsp2100.cpp)
	void create_tables();

	// status, stacks and program flow (adsp2100_regs.cpp)
	void update_mstat();
	void pc_stack_push(u32 value);
	u32 pc_stack_pop();
	// Reads slot 0 on an empty stack instead of index -1.
	u32 pc_stack_top() const noexcept { return m_pc_stack[m_pc_sp > 0 ? m_pc_sp - 1 : 0]; }
	void cntr_stack_push();
	void cntr_stack_pop();
	void stat_stack_push();
	void stat_stack_pop();
	void loop_stack_push(u32 entry);
	void loop_stack_pop();
	void write_ifc(u32 value);
	bool slow_condition();
	// Code 14 needs more than ASTAT, so it goes to slow_condition. The table lookup requires
	// m_astat to stay below 0x100, because a row has only 256 entries.
	bool condition(u32 c)
	{
		return c == 14 ? slow_condition() : m_condition_table[(c << 8) | m_astat] != 0;
	}

	// Advancing the PC decides a DO loop's end before its last instruction runs.
	void advance_pc()
	{
		// m_loop holds the address of a loop's last instruction. Example: a loop from 0x0100 to
		// 0x0105 goes from 0x0105 back to 0x0100 while its condition holds. Otherwise both stacks
		// are popped and the PC moves to 0x0106. Every step wraps at 0x3FFF.
		if (m_pc != m_loop)
			m_pc = (m_pc + 1) & 0x3FFF;
		else if (condition(m_loop_condition))
			m_pc = pc_stack_top(); // back to the first instruction, which stays on the stack
		else
		{
			loop_stack_pop();
			pc_stack_pop();
			m_pc = (m_pc + 1) & 0x3FFF;
		}
	}

	// group 0 registers, fast paths of the multifunction forms
	s32 read_reg0(u32 code) const noexcept { return m_read0_ptr[code]->s(); }
	void write_reg0(u32 code, u32 value) noexcept
	{
		// SE (9), MR1 (12) and MR2 (13) are the registers with more to do than a store
		if (!((0x3200u >> code) & 1)) [[likely]]
			m_read0_ptr[code]->u = u16(value);
		else if (code == 12) // MR1 extends into MR2
		{
			m_core.mr.mr1.u = u16(value);
			// MR2 takes MR1's sign: MR1 = 0x8000 leaves MR2 at 0xFFFF.
			m_core.mr.mr2.u = (value & 0x8000) ? 0xFFFF : 0x0000;
		}
		else
			m_read0_ptr[code]->u = u16(util::sext(value, 8));
	}

	// data address generators
	void write_i(int n, u32 value) noexcept
	{
		// The base is recomputed so that post_modify wraps around the new pointer's buffer: with L
		// = 10 the mask is 0x3FF0, so I = 0x0123 gives base 0x0120.
		m_i[n] = value & 0x3FFF;
		m_base[n] = m_i[n] & m_lmask[n];
	}
	void write_l(int n, u32 value) noexcept
	{
		m_l[n] = value & 0x3FFF;
		m_lmask[n] = m_mask_table[m_l[n]];
		m_base[n] = m_i[n] & m_lmask[n];
	}
	void post_modify(int i, int m) noexcept
	{
		// The signed M is added as u32; the 14-bit mask makes a negative step work.
		u32 a = (m_i[i] + u32(m_m[m])) & 0x3FFF;
		if (a < m_base[i])
			a += m_l[i];
		else if (a >= m_base[i] + m_l[i])
			a -= m_l[i];
		m_i[i] = a;
	}
	u32 dag1_address(int i) const noexcept { return (m_mstat & MSTAT_REVERSE) ? m_reverse_table[m_i[i]] : m_i[i]; }

	// memory access
	u32 program_read(u32 a) { return u32(m_program.read_dword(a)) & 0xFFFFFF; }
	void program_write(u32 a, u32 d) { m_program.write_dword(a, d & 0xFFFFFF); }
	u16 data_read(u32 a) { return m_data.read_word(a); }
	void data_write(u32 a, u16 d) { m_data.write_word(a, d); }

	// ALU and MAC (adsp2100_alumac.h): the function code is a template argument
	template <u32 Fn>
	void alu_fn(u32 xop, u32 yop, bool to_af);
	template <u32 Fn>
	void mac_fn(u32 xop, u32 yop, bool to_mf);
	template <u32 Amf, bool ToF>
	void alu_mac(u32 op);
	void divs(u32 xop, u32 yop);
	void divq(u32 xop);

	// shifter (adsp2100_shifter.cpp)
	void shift_op(u32 fn, u32 xop, s32 code);
	static u32 shift_result(u32 fn, u16 v, s32 code, bool ac) noexcept;
	static s32 exp_count(u16 v) noexcept;

	// instructions (adsp2100_ops.cpp), decoded by bits 23-13 so that every ALU/MAC form
	// knows its function (bits 17-13) and its AF/MF choice (bit 18) as constants
	using op_func = void (*)(adsp21xx_device &, u32);
	template <void (adsp21xx_device::*Handler)(u32)>
	static void op_thunk(adsp21xx_device &cpu, u32 op) { (cpu.*Handler)(op); }
	enum compute_form : u32
	{
		FORM_COND,
		FORM_MOVE,
		FORM_PM_READ,
		FORM_PM_WRITE,
		FORM_DM1_READ,
		FORM_DM1_WRITE,
		FORM_DM2_READ,
		FORM_DM2_WRITE,
		FORM_TWO_READS,
	};
	template <u32 Form>
	static constexpr std::array<op_func, 64> compute_variants();
	// One row of 64 handlers for each of the nine forms above.
	static const std::array<std::array<op_func, 64>, 9> s_compute_forms;
	struct op_row;
	static const op_row s_op_rows[];
	// One entry per value of instruction bits 23-13.
	static const std::array<op_func, 2048> s_ops;
	static std::array<op_func, 2048> build_op_table();

	void op_nop(u32 op);
	void op_idle_flags(u32 op);
	void op_flag_in_jump(u32 op);
	void op_stack_control(u32 op);
	void op_sat_mr(u32 op);
	void op_divs(u32 op);
	void op_divq(u32 op);
	void op_modify(u32 op);
	void op_return(u32 op);
	void op_indirect_jump(u32 op);
	void op_mode_control(u32 op);
	void op_register_move(u32 op);
	void op_shift_cond(u32 op);
	void op_shift_immediate(u32 op);
	void op_shift_move(u32 op);
	template <bool Program, bool Dag2>
	void op_shift_memory(u32 op);
	void op_do(u32 op);
	void op_jump(u32 op);
	void op_call(u32 op);
	void op_load_reg14(u32 op);
	void op_load_reg16(u32 op);
	void op_read_direct(u32 op);
	void op_write_direct(u32 op);
	template <bool Dag2>
	void op_write_immediate(u32 op);
	template <u32 Form, u32 Amf, bool ToF>
	void op_compute(u32 op);

	// state
	u32 m_pc = 0;
	u32 m_ppc = 0;
	// Equals m_pc only at the last instruction of the innermost active DO loop.
	u32 m_loop = NO_LOOP;
	u32 m_loop_condition = 0;
	u32 m_cntr = 0;
	u32 m_astat = 0;
	u32 m_sstat = PC_EMPTY | COUNT_EMPTY | STATUS_EMPTY | LOOP_EMPTY;
	u32 m_mstat = 0;
	u32 m_mstat_prev = 0;
	// alu_fn ANDs ASTAT with this before it ORs in new flags, so bits missing from the mask
	// survive an ALU operation.
	u32 m_astat_clear = ~u32(ZFLAG | NFLAG | VFLAG | CFLAG);
	// Nonzero stops execute_run from fetching until generate_irq clears it.
	u32 m_idle = 0;
	adsp_core m_core{};
	std::array<u32, 8> m_i{};
	// Signed, so that post_modify can step backward.
	std::array<s32, 8> m_m{};
	std::array<u32, 8> m_l{};
	std::array<u32, 8> m_lmask{};
	std::array<u32, 8> m_base{};
	u8 m_px = 0;
	std::array<u32, LOOP_STACK_DEPTH> m_loop_stack{};
	std::array<u32, CNTR_STACK_DEPTH> m_cntr_stack{};
	std::array<u32, PC_STACK_DEPTH> m_pc_stack{};
	// Three 16-bit words per entry.
	std::array<std::array<u16, 3>, STAT_STACK_DEPTH> m_stat_stack{};
	int m_pc_sp = 0;
	int m_cntr_sp = 0;
	int m_stat_sp = 0;
	int m_loop_sp = 0;
	u8 m_flagout = 0;
	u8 m_flagin = 0;
	u8 m_fl0 = 0;
	u8 m_fl1 = 0;
	u8 m_fl2 = 0;
	u16 m_imask = 0;
	u8 m_icntl = 0;
	u16 m_ifc = 0;
	std::array<u8, 10> m_irq_state{};
	std::array<u8, 10> m_irq_latch{};
	int m_icount = 0;

	int m_mstat_mask = 0x7F;
	int m_imask_mask = 0x3F;
	// Filled by the constructor; each entry points into m_core.
	std::array<adsp_reg16 *, 16> m_read0_ptr{};
	std::array<u32 *, 16> m_read1_ptr{};
	std::array<u32 *, 16> m_read2_ptr{};
	std::array<adsp_reg16 *, 8> m_alu_xregs{};
	std::array<adsp_reg16 *, 4> m_alu_yregs{};
	std::array<adsp_reg16 *, 8> m_mac_xregs{};
	std::array<adsp_reg16 *, 4> m_mac_yregs{};
	std::array<adsp_reg16 *, 8> m_shift_xregs{};
	adsp_core m_alt{};

	// Both are bound in device_start to the same program bus.
	address_space::cache<2, -2, ENDIANNESS_LITTLE> m_cache;
	address_space::specific<2, -2, ENDIANNESS_LITTLE> m_program;
	address_space::specific<1, -1, ENDIANNESS_LITTLE> m_data;

	// Row (condition << 8), column ASTAT, filled by create_tables.
	std::array<u8, 16 * 256> m_condition_table{};
	// One entry per 14-bit value: the mask for each L, and the bit reverse of each address.
	std::array<u16, 0x4000> m_mask_table{};
	std::array<u16, 0x4000> m_reverse_table{};

	chip_type m_chip_type;
};

// Interrupt structure of the ADSP-2101 family.
class adsp2101_device : public adsp21xx_device
{
protected:
	adsp2101_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock, chip_type chiptype)
		: adsp21xx_device(mconfig, type, tag, owner, clock, chiptype)
	{
	}

	space_config_vector memory_space_config() const override;
	void generate_irq(int which, int indx) override;
	void check_irqs() override;
};

class adsp2105_device : public adsp2101_device
{
public:
	adsp2105_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
		: adsp2101_device(mconfig, "adsp2105", tag, owner, clock, CHIP_TYPE_ADSP2105)
	{
	}
};

// The DCS board's processor: register access for its autobuffer emulation and status text.
class adsp2105_cpu : public adsp2105_device
{
public:
	using adsp2105_device::adsp2105_device;
	~adsp2105_cpu() override = default;

	u32 get_i(int n) const noexcept { return m_i[n & 7]; }
	// Goes through write_i so that the DAG base stays consistent; the index wraps to 0-7.
	void set_i(int n, u32 value) noexcept { write_i(n & 7, value); }
	s32 get_m(int n) const noexcept { return m_m[n & 7]; }
	u32 get_l(int n) const noexcept { return m_l[n & 7]; }
	u32 get_pc() const noexcept { return m_pc; }
};
