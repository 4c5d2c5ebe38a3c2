// Instructions, decoded through a table built from bit patterns of bits 23-16.
#include "adsp2100.h"
#include "adsp2100_alumac.h"

#include <stdexcept>
#include <utility>

// control and flow

void adsp21xx_device::op_nop(u32) {}

// Bit 15 selects IDLE; with it clear, the instruction changes the four flag outputs under the
// condition in bits 3-0.
void adsp21xx_device::op_idle_flags(u32 op)
{
	if (op & 0x8000)
	{
		// When IDLE is taken, the flag bits are ignored, and the rest of the timeslice is given up
		// at once.
		m_idle = 1;
		m_icount = 0; // the loop's own decrement leaves -1: the rest of the slice and one more
		return;
	}
	// A failed condition leaves every flag unchanged.
	if (!condition(op & 15))
		return;
	// High bit of a pair clears, low bit toggles: 01 toggle, 10 clear, 11 set.
	auto change = [](u8 &flag, u32 bits) {
		// Clearing before toggling is what turns pair value 3 into a set: the flag becomes 0 and
		// then 1, whatever it held before.
		if (bits & 2)
			flag = 0;
		if (bits & 1)
			flag ^= 1;
	};
	// Each pair acts on its own flag: bits 5-4 act on FLAG_OUT, 7-6 on FL0, 9-8 on FL1 and 11-10
	// on FL2, so one instruction can set one flag and toggle another.
	change(m_flagout, (op >> 4) & 3);
	change(m_fl0, (op >> 6) & 3);
	change(m_fl1, (op >> 8) & 3);
	change(m_fl2, (op >> 10) & 3);
}

void adsp21xx_device::op_flag_in_jump(u32 op)
{
	// Bit 1 picks the polarity. For example, low bits 0xABC6 have bit 1 set, so the jump is taken
	// only while FLAG_IN is nonzero, and bit 0 is clear, so no return address is pushed.
	const bool taken = (op & 2) ? m_flagin != 0 : m_flagin == 0;
	if (!taken)
		return;
	if (op & 1)
		pc_stack_push(m_pc);
	// The 14-bit target takes its low 12 bits from op bits 15-4 and its top two from op bits 3-2.
	// For 0xABC6 that gives 0xABC | (1 << 12) = 0x1ABC.
	m_pc = ((op >> 4) & 0x0FFF) | ((op << 10) & 0x3000);
}

void adsp21xx_device::op_stack_control(u32 op)
{
	// The three pops are independent and their values are dropped; bits 1-0 then push the status
	// stack on 2 and pop it on 3, and do nothing on 0 or 1.
	if (op & 0x10)
		pc_stack_pop();
	if (op & 0x08)
		loop_stack_pop();
	if (op & 0x04)
		cntr_stack_pop();
	if ((op & 3) == 2)
		stat_stack_push();
	else if ((op & 3) == 3)
		stat_stack_pop();
}

void adsp21xx_device::op_sat_mr(u32)
{
	// MR is changed only when the MV flag is set; the sign for the limit comes from bit 39, the
	// top bit of the 40-bit MR.
	if (!(m_astat & MVFLAG))
		return;
	if (m_core.mr.value() & (u64(1) << 39))
		m_core.mr.set(0xFFFF'8000'0000ull);
	else
		m_core.mr.set(0x0000'7FFF'FFFFull);
}

void adsp21xx_device::op_divs(u32 op) { divs((op >> 8) & 7, (op >> 11) & 3); }

void adsp21xx_device::op_divq(u32 op) { divq((op >> 8) & 7); }

void adsp21xx_device::op_modify(u32 op)
{
	post_modify((op >> 2) & 7, ((op >> 2) & 4) | (op & 3));
}

void adsp21xx_device::op_return(u32 op)
{
	if (!condition(op & 15))
		return;
	// The popped address replaces PC; bit 4 also restores the status stack, which re-applies MSTAT
	// and IMASK and re-checks interrupts.
	m_pc = pc_stack_pop();
	if (op & 0x10)
		stat_stack_pop();
}

void adsp21xx_device::op_indirect_jump(u32 op)
{
	if (!condition(op & 15))
		return;
	if (op & 0x10)
		pc_stack_push(m_pc);
	// Bits 7-6 choose I4 to I7, and only the low 14 bits of that register form the target.
	m_pc = m_i[4 + ((op >> 6) & 3)] & 0x3FFF;
}

void adsp21xx_device::op_mode_control(u32 op)
{
	// (enable bit, MSTAT bit) pairs; the bit below each enable is the new value
	static constexpr struct
	{
		u8 enable;
		u32 bit;
	} fields[] = {{15, MSTAT_TIMER}, {13, MSTAT_INTEGER}, {11, MSTAT_SATURATE}, {9, MSTAT_STICKYV},
		{7, MSTAT_REVERSE}, {5, MSTAT_BANK}, {3, MSTAT_GOMODE}};
	u32 mstat = m_mstat;
	// Enable bits sit at the odd positions 15 down to 3. For example, bits 5 and 4 both set turn
	// MSTAT_BANK on, and fields whose enable bit is clear keep their value.
	for (const auto &f : fields)
		if (op & (1u << f.enable))
			mstat = (op & (1u << (f.enable - 1))) ? (mstat | f.bit) : (mstat & ~f.bit);
	m_mstat = mstat;
	// update_mstat must follow the store, so that a bank change swaps the register sets and the
	// sticky-V setting reaches the ASTAT clear mask.
	update_mstat();
}

void adsp21xx_device::op_register_move(u32 op)
{
	// Destination group and code come from bits 11-10 and 7-4, and the source from bits 9-8 and
	// 3-0. The read is done first, so a source that pops a stack pops before the write.
	write_reg((op >> 10) & 3, (op >> 4) & 15, read_reg((op >> 8) & 3, op & 15));
}

void adsp21xx_device::op_do(u32 op)
{
	// The loop entry holds the end address in bits 17-4 and the termination condition in bits 3-0.
	// The PC push that follows keeps the loop start and happens even when the loop stack was full.
	loop_stack_push(op & 0x3FFFF);
	pc_stack_push(m_pc);
}

void adsp21xx_device::op_jump(u32 op)
{
	if (!condition(op & 15))
		return;
	// The target is 14 bits wide, from op bits 17-4.
	m_pc = (op >> 4) & 0x3FFF;
	// A program spinning on itself waits for an interrupt: nothing else happens in this slice.
	if (m_pc == m_ppc)
		m_icount = 0;
}

void adsp21xx_device::op_call(u32 op)
{
	if (!condition(op & 15))
		return;
	// The return address is pushed before PC is replaced; on a full PC stack only the overflow bit
	// is set, and the jump still happens.
	pc_stack_push(m_pc);
	m_pc = (op >> 4) & 0x3FFF;
}

// shifter forms

void adsp21xx_device::op_shift_cond(u32 op)
{
	// The count is SE, read as a signed byte; bits 14-11 give the function and bits 10-8 give the
	// input register.
	if (condition(op & 15))
		shift_op((op >> 11) & 15, (op >> 8) & 7, s8(m_core.se.u));
}

void adsp21xx_device::op_shift_immediate(u32 op)
{
	const u32 fn = (op >> 11) & 15;
	// The count is the signed low byte (0xF8 is -8). Functions 12 to 15 take no count, so with
	// them the instruction does nothing.
	if (fn < 12)
		shift_op(fn, (op >> 8) & 7, s8(op & 0xFF));
}

void adsp21xx_device::op_shift_move(u32 op)
{
	// The shift runs before the move's source is read, so a move out of a shifter result register
	// carries the new value.
	shift_op((op >> 11) & 15, (op >> 8) & 7, s8(m_core.se.u));
	write_reg0((op >> 4) & 15, u32(read_reg0(op & 15)));
}

template <bool Program, bool Dag2>
void adsp21xx_device::op_shift_memory(u32 op)
{
	const int i = (Dag2 ? 4 : 0) + int((op >> 2) & 3);
	const int m = (Dag2 ? 4 : 0) + int(op & 3);
	const u32 reg = (op >> 4) & 15;
	if (op & 0x8000)
	{
		// A program word holds the register in its high 16 bits and PX in its low 8. For example,
		// register 0x1234 with PX 0x56 stores 0x123456.
		if constexpr (Program)
			program_write(m_i[i], (u32(read_reg0(reg)) << 8) | m_px);
		else
			data_write(Dag2 ? m_i[i] : dag1_address(i), u16(read_reg0(reg)));
		// On a store, the value is written before the shift, so it is the register's old value;
		// the post-modify comes after the access, which therefore uses the unmodified I.
		post_modify(i, m);
		shift_op((op >> 11) & 15, (op >> 8) & 7, s8(m_core.se.u));
	}
	else
	{
		// On a load, the shift runs first, so a load into a register that the shift also writes
		// keeps the loaded value.
		shift_op((op >> 11) & 15, (op >> 8) & 7, s8(m_core.se.u));
		if constexpr (Program)
		{
			// The 24-bit word splits into its high 16 bits for the register and its low byte for
			// PX.
			const u32 data = program_read(m_i[i]);
			write_reg0(reg, data >> 8);
			m_px = u8(data);
		}
		else
			write_reg0(reg, data_read(Dag2 ? m_i[i] : dag1_address(i)));
		post_modify(i, m);
	}
}

// ALU and MAC forms. Bit 18 sends the result to AF or MF, except in the two-read form, where it
// belongs to a destination and the result always goes to AR or MR.

template <u32 Form, u32 Amf, bool ToF>
void adsp21xx_device::op_compute(u32 op)
{
	if constexpr (Form == FORM_COND)
	{
		if (condition(op & 15))
			alu_mac<Amf, ToF>(op);
	}
	else if constexpr (Form == FORM_MOVE)
	{
		// The move's source is read before the operation and its destination is written after it.
		// So the move carries the old value of a result register, and a move into a result
		// register wins.
		const u32 moved = u32(read_reg0(op & 15));
		alu_mac<Amf, ToF>(op);
		write_reg0((op >> 4) & 15, moved);
	}
	else if constexpr (Form == FORM_TWO_READS)
	{
		// The operation runs before both loads, so it uses the X and Y registers as they were
		// before this instruction.
		alu_mac<Amf, false>(op);

		// The destinations are AX0, AX1, MX0, MX1 (codes 0-3) and AY0, AY1, MY0, MY1 (codes 4-7): plain stores.
		const int i1 = int((op >> 2) & 3), m1 = int(op & 3);
		m_read0_ptr[(op >> 18) & 3]->u = data_read(dag1_address(i1));
		post_modify(i1, m1);

		const int i2 = 4 + int((op >> 6) & 3), m2 = 4 + int((op >> 4) & 3);
		const u32 data = program_read(m_i[i2]);
		m_read0_ptr[4 + ((op >> 20) & 3)]->u = u16(data >> 8);
		m_px = u8(data);
		post_modify(i2, m2);
	}
	else
	{
		// Program-memory forms always address through DAG2.
		constexpr bool program = Form == FORM_PM_READ || Form == FORM_PM_WRITE;
		constexpr bool write = Form == FORM_PM_WRITE || Form == FORM_DM1_WRITE || Form == FORM_DM2_WRITE;
		constexpr bool dag2 = program || Form == FORM_DM2_READ || Form == FORM_DM2_WRITE;
		const int i = (dag2 ? 4 : 0) + int((op >> 2) & 3);
		const int m = (dag2 ? 4 : 0) + int(op & 3);
		const u32 reg = (op >> 4) & 15;

		// Writes go out before the operation, reads land after it.
		if constexpr (write)
		{
			if constexpr (program)
				program_write(m_i[i], (u32(read_reg0(reg)) << 8) | m_px);
			else
				data_write(dag2 ? m_i[i] : dag1_address(i), u16(read_reg0(reg)));
			post_modify(i, m);
			alu_mac<Amf, ToF>(op);
		}
		else
		{
			alu_mac<Amf, ToF>(op);
			if constexpr (program)
			{
				const u32 data = program_read(m_i[i]);
				write_reg0(reg, data >> 8);
				m_px = u8(data);
			}
			else
				write_reg0(reg, data_read(dag2 ? m_i[i] : dag1_address(i)));
			post_modify(i, m);
		}
	}
}

// loads and direct memory

void adsp21xx_device::op_load_reg14(u32 op)
{
	// The 14-bit immediate in bits 17-4 is sign-extended: 0x3FFF becomes 0xFFFFFFFF and 0x1FFF
	// stays 0x1FFF. Bits 19-18 give the register group.
	write_reg((op >> 18) & 3, op & 15, u32(util::sext((op >> 4) & 0x3FFF, 14)));
}

// The 16-bit immediate in bits 19-4 goes into a group-0 register with no sign extension.
void adsp21xx_device::op_load_reg16(u32 op) { write_reg0(op & 15, (op >> 4) & 0xFFFF); }

void adsp21xx_device::op_read_direct(u32 op)
{
	// The address is the 14-bit field in bits 17-4; bits 19-18 and 3-0 select the register.
	write_reg((op >> 18) & 3, op & 15, data_read((op >> 4) & 0x3FFF));
}

void adsp21xx_device::op_write_direct(u32 op)
{
	data_write((op >> 4) & 0x3FFF, u16(read_reg((op >> 18) & 3, op & 15)));
}

template <bool Dag2>
void adsp21xx_device::op_write_immediate(u32 op)
{
	const int i = (Dag2 ? 4 : 0) + int((op >> 2) & 3);
	const int m = (Dag2 ? 4 : 0) + int(op & 3);
	data_write(Dag2 ? m_i[i] : dag1_address(i), u16(op >> 4));
	post_modify(i, m);
}

// the decode table

struct adsp21xx_device::op_row
{
	const char *pattern; // bits 23-16, '?' for either
	op_func handler;
	int form; // ALU/MAC forms: a compute_form, whose handlers follow bits 18-13; else -1
	const char *name;
};

namespace {

struct bit_pattern
{
	// Bits set in mask must equal the same bits of value; the other bits match anything.
	u32 mask = 0;
	u32 value = 0;
};

constexpr bit_pattern parse_pattern(const char *s)
{
	bit_pattern p;
	int bits = 0;
	for (; *s; ++s)
	{
		if (*s == ' ')
			continue;
		p.mask <<= 1;
		p.value <<= 1;
		if (*s == '1')
			p.mask |= 1, p.value |= 1;
		else if (*s == '0')
			p.mask |= 1;
		else if (*s != '?')
			throw std::logic_error("bad opcode pattern");
		++bits;
	}
	if (bits != 8)
		throw std::logic_error("opcode pattern is not 8 bits");
	return p;
}

} // namespace

// The rows must cover each of the 256 groups exactly once, which build_op_table checks; the null
// pattern ends the list. Rows with a null handler take their handlers from s_compute_forms by
// form.
const adsp21xx_device::op_row adsp21xx_device::s_op_rows[] = {
	{"0000 0000", &op_thunk<&adsp21xx_device::op_nop>, -1, "NOP"},
	{"0000 0001", &op_thunk<&adsp21xx_device::op_nop>, -1, "I/O move (ADSP-2181)"},
	{"0000 0010", &op_thunk<&adsp21xx_device::op_idle_flags>, -1, "IDLE / flag out"},
	{"0000 0011", &op_thunk<&adsp21xx_device::op_flag_in_jump>, -1, "JUMP/CALL on FLAG_IN"},
	{"0000 0100", &op_thunk<&adsp21xx_device::op_stack_control>, -1, "stack control"},
	{"0000 0101", &op_thunk<&adsp21xx_device::op_sat_mr>, -1, "SAT MR"},
	{"0000 0110", &op_thunk<&adsp21xx_device::op_divs>, -1, "DIVS"},
	{"0000 0111", &op_thunk<&adsp21xx_device::op_divq>, -1, "DIVQ"},
	{"0000 1000", &op_thunk<&adsp21xx_device::op_nop>, -1, "reserved"},
	{"0000 1001", &op_thunk<&adsp21xx_device::op_modify>, -1, "MODIFY"},
	{"0000 1010", &op_thunk<&adsp21xx_device::op_return>, -1, "RTS / RTI"},
	{"0000 1011", &op_thunk<&adsp21xx_device::op_indirect_jump>, -1, "indirect JUMP / CALL"},
	{"0000 1100", &op_thunk<&adsp21xx_device::op_mode_control>, -1, "mode control"},
	{"0000 1101", &op_thunk<&adsp21xx_device::op_register_move>, -1, "register move"},
	{"0000 1110", &op_thunk<&adsp21xx_device::op_shift_cond>, -1, "conditional shift"},
	{"0000 1111", &op_thunk<&adsp21xx_device::op_shift_immediate>, -1, "shift immediate"},
	{"0001 0000", &op_thunk<&adsp21xx_device::op_shift_move>, -1, "shift with move"},
	{"0001 0001", &op_thunk<&adsp21xx_device::op_shift_memory<true, true>>, -1, "shift with PM"},
	{"0001 0010", &op_thunk<&adsp21xx_device::op_shift_memory<false, false>>, -1, "shift with DM (DAG1)"},
	{"0001 0011", &op_thunk<&adsp21xx_device::op_shift_memory<false, true>>, -1, "shift with DM (DAG2)"},
	{"0001 01??", &op_thunk<&adsp21xx_device::op_do>, -1, "DO UNTIL"},
	{"0001 10??", &op_thunk<&adsp21xx_device::op_jump>, -1, "JUMP"},
	{"0001 11??", &op_thunk<&adsp21xx_device::op_call>, -1, "CALL"},
	{"0010 0???", nullptr, FORM_COND, "conditional ALU/MAC"},
	{"0010 1???", nullptr, FORM_MOVE, "ALU/MAC with move"},
	{"0011 ????", &op_thunk<&adsp21xx_device::op_load_reg14>, -1, "load register"},
	{"0100 ????", &op_thunk<&adsp21xx_device::op_load_reg16>, -1, "load data register"},
	{"0101 0???", nullptr, FORM_PM_READ, "ALU/MAC with PM read"},
	{"0101 1???", nullptr, FORM_PM_WRITE, "ALU/MAC with PM write"},
	{"0110 0???", nullptr, FORM_DM1_READ, "ALU/MAC with DM read (DAG1)"},
	{"0110 1???", nullptr, FORM_DM1_WRITE, "ALU/MAC with DM write (DAG1)"},
	{"0111 0???", nullptr, FORM_DM2_READ, "ALU/MAC with DM read (DAG2)"},
	{"0111 1???", nullptr, FORM_DM2_WRITE, "ALU/MAC with DM write (DAG2)"},
	{"1000 ????", &op_thunk<&adsp21xx_device::op_read_direct>, -1, "read DM direct"},
	{"1001 ????", &op_thunk<&adsp21xx_device::op_write_direct>, -1, "write DM direct"},
	{"1010 ????", &op_thunk<&adsp21xx_device::op_write_immediate<false>>, -1, "write immediate (DAG1)"},
	{"1011 ????", &op_thunk<&adsp21xx_device::op_write_immediate<true>>, -1, "write immediate (DAG2)"},
	{"11?? ????", nullptr, FORM_TWO_READS, "ALU/MAC with two reads"},
	{nullptr, nullptr, -1, nullptr},
};

template <u32 Form>
constexpr std::array<adsp21xx_device::op_func, 64> adsp21xx_device::compute_variants()
{
	// Index N is bits 18-13 of the instruction: N & 31 is the ALU/MAC function and N & 32 is bit
	// 18. For example, N = 0x25 gives function 5 with ToF true, except in the two-read form, where
	// ToF is always false.
	return []<u32... N>(std::integer_sequence<u32, N...>) {
		return std::array<op_func, 64>{&op_thunk<&adsp21xx_device::op_compute<Form, N & 31, Form != FORM_TWO_READS && (N & 32) != 0>>...};
	}(std::make_integer_sequence<u32, 64>{});
}

// A row's form indexes this array, so the order here must follow the numeric values of the FORM_
// constants.
const std::array<std::array<adsp21xx_device::op_func, 64>, 9> adsp21xx_device::s_compute_forms = {
	compute_variants<FORM_COND>(),
	compute_variants<FORM_MOVE>(),
	compute_variants<FORM_PM_READ>(),
	compute_variants<FORM_PM_WRITE>(),
	compute_variants<FORM_DM1_READ>(),
	compute_variants<FORM_DM1_WRITE>(),
	compute_variants<FORM_DM2_READ>(),
	compute_variants<FORM_DM2_WRITE>(),
	compute_variants<FORM_TWO_READS>(),
};

// Indexed by bits 23-13: the group (bits 23-16) picks the row, bits 18-13 the ALU/MAC variant.
std::array<adsp21xx_device::op_func, 2048> adsp21xx_device::build_op_table()
{
	// 2048 entries are 256 groups of bits 23-16, times 8 values of bits 15-13.
	std::array<op_func, 2048> table{};
	std::array<bool, 256> filled{};
	for (const op_row *row = s_op_rows; row->pattern; ++row)
	{
		const bit_pattern p = parse_pattern(row->pattern);
		for (u32 g = 0; g < 256; ++g)
		{
			if ((g & p.mask) != p.value)
				continue;
			// Overlapping patterns are rejected here, so that no row silently overrides another.
			if (filled[g])
				throw std::logic_error(std::string("opcode group filled twice by ") + row->name);
			filled[g] = true;
			for (u32 low = 0; low < 8; ++low)
			{
				const u32 index = (g << 3) | low;
				// For example, group 0x2B (ALU/MAC with move) with low 5 gives index 0x15D; 0x15D
				// & 63 = 0x1D selects function 29 with ToF false, because bit 18 is clear.
				table[index] = row->form < 0 ? row->handler : s_compute_forms[size_t(row->form)][index & 63];
			}
		}
	}
	// A group that no row matches would leave a null handler, so it throws instead.
	for (const bool f : filled)
		if (!f)
			throw std::logic_error("opcode group left empty");
	return table;
}

// The table is built once during static initialization, so an error in the rows throws before any
// instruction runs.
const std::array<adsp21xx_device::op_func, 2048> adsp21xx_device::s_ops = adsp21xx_device::build_op_table();

std::vector<std::pair<std::string, int>> adsp21xx_device::opcode_census()
{
	std::vector<std::pair<std::string, int>> census;
	for (const op_row *row = s_op_rows; row->pattern; ++row)
	{
		const bit_pattern p = parse_pattern(row->pattern);
		int n = 0;
		for (u32 g = 0; g < 256; ++g)
			n += (g & p.mask) == p.value;
		census.emplace_back(row->name, n);
	}
	return census;
}
