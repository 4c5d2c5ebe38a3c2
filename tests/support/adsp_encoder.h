// A small assembler for ADSP-2100 family instruction words, as the tests write programs.
#pragma once

#include "emu/emucore.h"

namespace adsp_asm {

// A register named by a group, which fills a two-bit group field, and a four-bit code within it;
// load puts the group at bits 19-18, and move puts the two groups at bits 11-10 and 9-8.
struct reg
{
	u32 group;
	u32 code;
};

// group 0, the data registers
enum : u32
{
	// The order gives each data register its code, AX0 0 through SR1 15, used through R.
	AX0, AX1, MX0, MX1, AY0, AY1, MY0, MY1, SI, SE, AR, MR0, MR1, MR2, SR0, SR1
};
constexpr reg R(u32 code) { return {0, code}; }
// Registers 0-3 fall in group 1 and 4-7 in group 2, with I, M and L at codes 0-3, 4-7 and 8-11:
// I(5) is {2, 1}, M(6) is {2, 6} and L(3) is {1, 11}.
constexpr reg I(u32 n) { return {1 + n / 4, n % 4}; }
constexpr reg M(u32 n) { return {1 + n / 4, 4 + n % 4}; }
constexpr reg L(u32 n) { return {1 + n / 4, 8 + n % 4}; }
// Group 3 holds the system registers, each with the code written here; code 14 is not given a
// name.
constexpr reg ASTAT{3, 0}, MSTAT{3, 1}, SSTAT{3, 2}, IMASK{3, 3}, ICNTL{3, 4}, CNTR{3, 5}, SB{3, 6}, PX{3, 7};
constexpr reg RX0{3, 8}, TX0{3, 9}, RX1{3, 10}, TX1{3, 11}, IFC{3, 12}, OWRCNTR{3, 13}, TOPPCSTACK{3, 15};

// conditions; 14 counts CNTR down (CE at a loop end, NOT CE in a conditional instruction)
enum cond : u32
{
	// A condition fills the low four bits of the instructions that take one; ALWAYS, 15, is the
	// default wherever the condition is optional.
	EQ, NE, GT, LE, LT, GE, AV, NOT_AV, AC, NOT_AC, NEG, POS, MV, NOT_MV, CE, ALWAYS
};

// operand codes
enum : u32
{
	X_AX0 = 0, X_AX1, X_AR, X_MR0, X_MR1, X_MR2, X_SR0, X_SR1
};
enum : u32
{
	MX_MX0 = 0, MX_MX1, MX_AR, MX_MR0, MX_MR1, MX_MR2, MX_SR0, MX_SR1
};
enum : u32
{
	Y_AY0 = 0, Y_AY1, Y_AF, Y_ZERO
};
enum : u32
{
	MY_MY0 = 0, MY_MY1, MY_MF, MY_ZERO
};
enum : u32
{
	// Shifter operand codes skip 1, so S_AR is 2, as X_AR is.
	S_SI = 0, S_AR = 2, S_MR0, S_MR1, S_MR2, S_SR0, S_SR1
};

// ALU functions
enum alu_fn : u32
{
	ALU_Y, ALU_Y_PLUS_1, ALU_X_PLUS_Y_C, ALU_X_PLUS_Y, ALU_NOT_Y, ALU_NEG_Y, ALU_X_MINUS_Y_C, ALU_X_MINUS_Y,
	ALU_Y_MINUS_1, ALU_Y_MINUS_X, ALU_Y_MINUS_X_C, ALU_NOT_X, ALU_AND, ALU_OR, ALU_XOR, ALU_ABS
};

// MAC functions
enum mac_fn : u32
{
	MAC_NOP, MAC_XY_RND, MAC_ADD_RND, MAC_SUB_RND, MAC_XY_SS, MAC_XY_SU, MAC_XY_US, MAC_XY_UU,
	MAC_ADD_SS, MAC_ADD_SU, MAC_ADD_US, MAC_ADD_UU, MAC_SUB_SS, MAC_SUB_SU, MAC_SUB_US, MAC_SUB_UU
};

// shifter functions
enum shift_fn : u32
{
	LSHIFT_HI, LSHIFT_HI_OR, LSHIFT_LO, LSHIFT_LO_OR, ASHIFT_HI, ASHIFT_HI_OR, ASHIFT_LO, ASHIFT_LO_OR,
	NORM_HI, NORM_HI_OR, NORM_LO, NORM_LO_OR, EXP_HI, EXP_HIX, EXP_LO, EXPADJ
};

// The bits 17-8 of a computation: AMF, Y and X operands.
struct compute
{
	u32 bits;
};
// AMF is five bits at 17-13, and the ALU sets its top bit, so ALU functions take codes 16-31 and
// MAC functions 0-15. alu(ALU_X_MINUS_Y, X_AX0, Y_AY0) gives (0x10 | 7) << 13 = 0x2E000, and op of
// that with ALWAYS is 0x22E00F.
constexpr compute alu(alu_fn fn, u32 x, u32 y) { return {((0x10 | u32(fn)) << 13) | (y << 11) | (x << 8)}; }
constexpr compute mac(mac_fn fn, u32 x, u32 y) { return {(u32(fn) << 13) | (y << 11) | (x << 8)}; }

constexpr u32 nop() { return 0x000000; }
constexpr u32 idle() { return 0x028000; }
constexpr u32 sat_mr() { return 0x050000; }
constexpr u32 divs(u32 y, u32 x) { return 0x060000 | (y << 11) | (x << 8); }
constexpr u32 divq(u32 x) { return 0x070000 | (x << 8); }

// flag outputs: per flag 0 leave, 1 toggle, 2 clear, 3 set
constexpr u32 flags(u32 flag_out, u32 fl0, u32 fl1, u32 fl2, cond c = ALWAYS)
{
	// Each flag takes two bits: FL2 at 11-10, FL1 at 9-8, FL0 at 7-6 and the output flag at 5-4.
	// So flags(1, 3, 0, 2) is 0x0208DF.
	return 0x020000 | (fl2 << 10) | (fl1 << 8) | (fl0 << 6) | (flag_out << 4) | c;
}
constexpr u32 flag_in_jump(u32 addr, bool on_set, bool call)
{
	// The 14-bit target is split, with its low 12 bits at 15-4 and its top 2 at 3-2; bit 1 is
	// on_set and bit 0 is call. Target 0x1234 as a plain jump gives 0x032344.
	return 0x030000 | ((addr & 0xFFF) << 4) | (((addr >> 12) & 3) << 2) | (on_set ? 2 : 0) | (call ? 1 : 0);
}

// stack control
enum : u32
{
	POP_PC = 0x10, POP_LOOP = 0x08, POP_CNTR = 0x04, PUSH_STS = 0x02, POP_STS = 0x03
};
constexpr u32 stack(u32 bits) { return 0x040000 | bits; }

// Three bits of i go in here, not the two bits of the other index fields, so any of I0-I7 can be
// named.
constexpr u32 modify(u32 i, u32 m) { return 0x090000 | ((i & 7) << 2) | (m & 3); }
constexpr u32 rts(cond c = ALWAYS) { return 0x0A0000 | c; }
constexpr u32 rti(cond c = ALWAYS) { return 0x0A0010 | c; }
constexpr u32 jump_i(u32 i, cond c = ALWAYS) { return 0x0B0000 | ((i & 3) << 6) | c; }
constexpr u32 call_i(u32 i, cond c = ALWAYS) { return 0x0B0010 | ((i & 3) << 6) | c; }

// mode control: MSTAT bits to enable and to disable
constexpr u32 mode(u32 ena, u32 dis = 0)
{
	constexpr struct
	{
		u32 bit, pos;
	} map[] = {{0x20, 14}, {0x10, 12}, {0x08, 10}, {0x04, 8}, {0x02, 6}, {0x01, 4}, {0x40, 2}};
	// Each MSTAT bit has a two-bit field: 3 enables it, 2 disables it and 0 leaves it. A bit set
	// in both ena and dis is enabled. mode(0x20) is 0x0C0000 | 3 << 14 = 0x0CC000.
	u32 w = 0x0C0000;
	for (const auto &f : map)
	{
		if (ena & f.bit)
			w |= 3u << f.pos;
		else if (dis & f.bit)
			w |= 2u << f.pos;
	}
	return w;
}

// The destination's group and code sit above the source's: move(TX1, R(AX0)) is 0x0D0000 | 3 << 10
// | 11 << 4 = 0x0D0CB0.
constexpr u32 move(reg dst, reg src) { return 0x0D0000 | (dst.group << 10) | (src.group << 8) | (dst.code << 4) | src.code; }

constexpr u32 shift(shift_fn fn, u32 x, cond c = ALWAYS) { return 0x0E0000 | (u32(fn) << 11) | (x << 8) | c; }
// The code is kept as an 8-bit two's complement value, so -3 becomes 0xFD.
constexpr u32 shift_imm(shift_fn fn, u32 x, s32 code) { return 0x0F0000 | (u32(fn) << 11) | (x << 8) | (u32(code) & 0xFF); }
constexpr u32 shift_move(shift_fn fn, u32 x, u32 dst, u32 src) { return 0x100000 | (u32(fn) << 11) | (x << 8) | (dst << 4) | src; }
constexpr u32 shift_pm(shift_fn fn, u32 x, u32 r, u32 i, u32 m, bool write)
{
	return 0x110000 | (write ? 0x8000 : 0) | (u32(fn) << 11) | (x << 8) | (r << 4) | ((i & 3) << 2) | (m & 3);
}
constexpr u32 shift_dm(shift_fn fn, u32 x, u32 r, u32 i, u32 m, bool write)
{
	// An index of 4 or more selects the 0x13 opcode, the DAG2 form, and only i & 3 is encoded, so
	// index 5 is written as 1.
	return (i >= 4 ? 0x130000 : 0x120000) | (write ? 0x8000 : 0) | (u32(fn) << 11) | (x << 8) | (r << 4) | ((i & 3) << 2) | (m & 3);
}

// The loop end and jump and call targets keep 14 bits, so an address above 0x3FFF wraps.
constexpr u32 do_until(u32 end, cond c) { return 0x140000 | ((end & 0x3FFF) << 4) | c; }
constexpr u32 jump(u32 addr, cond c = ALWAYS) { return 0x180000 | ((addr & 0x3FFF) << 4) | c; }
constexpr u32 call(u32 addr, cond c = ALWAYS) { return 0x1C0000 | ((addr & 0x3FFF) << 4) | c; }

// to_f sets bit 18, and the condition goes in the low four bits.
constexpr u32 op(compute k, cond c = ALWAYS, bool to_f = false) { return 0x200000 | (to_f ? 0x40000 : 0) | k.bits | c; }
constexpr u32 op_move(compute k, u32 dst, u32 src, bool to_f = false) { return 0x280000 | (to_f ? 0x40000 : 0) | k.bits | (dst << 4) | src; }

// The value field is 14 bits at 17-4, so a negative value stays in two's complement and a wider
// value is cut. load(I(0), 0x0800) is 0x348000. Sixteen-bit values go through load16, which has no
// group field.
constexpr u32 load(reg r, s32 value) { return 0x300000 | (r.group << 18) | ((u32(value) & 0x3FFF) << 4) | r.code; }
constexpr u32 load16(u32 code, u32 value) { return 0x400000 | ((value & 0xFFFF) << 4) | code; }

constexpr u32 op_pm_read(compute k, u32 r, u32 i, u32 m, bool to_f = false)
{
	return 0x500000 | (to_f ? 0x40000 : 0) | k.bits | (r << 4) | ((i & 3) << 2) | (m & 3);
}
constexpr u32 op_pm_write(compute k, u32 r, u32 i, u32 m, bool to_f = false)
{
	return 0x580000 | (to_f ? 0x40000 : 0) | k.bits | (r << 4) | ((i & 3) << 2) | (m & 3);
}
constexpr u32 op_dm_read(compute k, u32 r, u32 i, u32 m, bool to_f = false)
{
	// As in shift_dm, i >= 4 selects the DAG2 opcode and only i & 3 is kept.
	return (i >= 4 ? 0x700000 : 0x600000) | (to_f ? 0x40000 : 0) | k.bits | (r << 4) | ((i & 3) << 2) | (m & 3);
}
constexpr u32 op_dm_write(compute k, u32 r, u32 i, u32 m, bool to_f = false)
{
	return (i >= 4 ? 0x780000 : 0x680000) | (to_f ? 0x40000 : 0) | k.bits | (r << 4) | ((i & 3) << 2) | (m & 3);
}

// The address keeps 14 bits, and the register's group goes to bits 19-18, as in load.
constexpr u32 read_dm(reg r, u32 addr) { return 0x800000 | (r.group << 18) | ((addr & 0x3FFF) << 4) | r.code; }
constexpr u32 write_dm(u32 addr, reg r) { return 0x900000 | (r.group << 18) | ((addr & 0x3FFF) << 4) | r.code; }
constexpr u32 write_dm_imm(u32 value, u32 i, u32 m)
{
	// The value keeps 16 bits, and i >= 4 picks the 0xB opcode over 0xA.
	return (i >= 4 ? 0xB00000 : 0xA00000) | ((value & 0xFFFF) << 4) | ((i & 3) << 2) | (m & 3);
}

// dm_dest: AX0, AX1, MX0, MX1 (0-3); pm_dest: AY0, AY1, MY0, MY1 (0-3); i1/m1 in DAG1, i2/m2 in DAG2
constexpr u32 op_two_reads(compute k, u32 dm_dest, u32 i1, u32 m1, u32 pm_dest, u32 i2, u32 m2)
{
	// The two destinations are two-bit fields at 21-20 and 19-18. Each DAG's index and modify keep
	// two bits, so i1 and i2 of 0-3 name the first four registers of their own DAG.
	return 0xC00000 | (pm_dest << 20) | (dm_dest << 18) | k.bits | ((i2 & 3) << 6) | ((m2 & 3) << 4) | ((i1 & 3) << 2) | (m1 & 3);
}

} // namespace adsp_asm
