/*
 * Checks the arithmetic, logic, bit, extension, shift, multiply and divide instructions with table
 * cases for run_tms34010_cases. Each case gives a name, the code words, the starting registers
 * (0-14 are A0-A14, tms34010_reg_b picks the B file), the starting status, the registers and
 * status expected afterwards, and the cycle count.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

namespace {

// N, C, Z and V are status bits 31 to 28. FS puts 16 in the low status bits; the extension cases
// read those bits as field size 0, and 8 << 6 as size 8 in field 1.
constexpr u32 N = 0x80000000, C = 0x40000000, Z = 0x20000000, V = 0x10000000, FS = 0x10;
// Index of the stack pointer, the register after A14, which an MPYS into A14 fills with the low
// half.
constexpr int SP = 15;

TEST(tms34010_alu, addition)
{
	// ADDC and ADDK follow different rules. ADDC judges carry on the plain sum, so 0xffffffff + 0
	// + 1 gives 0 and Z but no C. ADDK's field reads 0 as 32. ADDI sign-extends 0xffff to −1, so 1
	// + −1 sets C and Z.
	run_tms34010_cases({
		{"ADD overflow to negative", {0x4022}, {{1, 1}, {2, 0x7fffffff}}, FS, {{2, 0x80000000}}, N | V | FS, 1},
		{"ADD carry to zero", {0x4022}, {{1, 1}, {2, 0xffffffff}}, FS, {{2, 0}}, C | Z | FS, 1},
		{"ADD keeps the other status bits", {0x4022}, {{1, 2}, {2, 3}}, 0x0ffffffe, {{2, 5}}, 0x0ffffffe, 1},
		{"ADDC carry in reaches only the result", {0x4222}, {{1, 0xffffffff}, {2, 0}}, C | FS, {{2, 0}}, Z | FS, 1},
		{"ADDC carry out of the plain sum", {0x4222}, {{1, 0xffffffff}, {2, 1}}, C | FS, {{2, 1}}, C | FS, 1},
		{"ADDK 0 adds 32", {0x1000}, {{0, 5}}, FS, {{0, 37}}, FS, 1},
		{"ADDK overflow rule", {0x1020}, {{0, 0x7fffffff}}, FS, {{0, 0x80000000}}, N | V | FS, 1},
		{"ADDI IW sign-extends", {0x0b00, 0xffff}, {{0, 1}}, FS, {{0, 0}}, C | Z | FS, 2},
		{"ADDI IL", {0x0b20, 0x0000, 0x0001}, {{0, 1}}, FS, {{0, 0x00010001}}, FS, 3},
		{"ADD on file B", {0x4032}, {{tms34010_reg_b(1), 4}, {tms34010_reg_b(2), 5}}, FS, {{tms34010_reg_b(2), 9}}, FS, 1},
	});
}

TEST(tms34010_alu, subtraction_and_compare)
{
	// C marks a borrow: 3 − 5 gives 0xfffffffe with N and C. SUBI and CMPI hold the complement of
	// the operand, so 0xfffe stands for 1 and takes 10 to 9. SUBB takes the borrow from the result
	// but judges C on 5 − 5 alone.
	run_tms34010_cases({
		{"SUB borrow", {0x4422}, {{1, 5}, {2, 3}}, FS, {{2, 0xfffffffe}}, N | C | FS, 1},
		{"SUB equal", {0x4422}, {{1, 5}, {2, 5}}, FS, {{2, 0}}, Z | FS, 1},
		{"SUB overflow", {0x4422}, {{1, 1}, {2, 0x80000000}}, FS, {{2, 0x7fffffff}}, V | FS, 1},
		{"SUBB borrow in reaches only the result", {0x4622}, {{1, 5}, {2, 5}}, C | FS, {{2, 0xffffffff}}, N | FS, 1},
		{"SUBB zero result", {0x4622}, {{1, 4}, {2, 5}}, C | FS, {{2, 0}}, Z | FS, 1},
		{"SUBK 0 subtracts 32", {0x1400}, {{0, 32}}, FS, {{0, 0}}, Z | FS, 1},
		{"SUBK overflow rule", {0x1420}, {{0, 0x80000000}}, FS, {{0, 0x7fffffff}}, V | FS, 1},
		{"SUBI IW carries the complement", {0x0be0, 0xfffe}, {{0, 10}}, FS, {{0, 9}}, FS, 2},
		{"SUBI IL carries the complement", {0x0d00, 0xfffd, 0xffff}, {{0, 10}}, FS, {{0, 8}}, FS, 3},
		{"CMP leaves Rd", {0x4822}, {{1, 5}, {2, 3}}, FS, {{2, 3}}, N | C | FS, 1},
		{"CMPI IW compares with the complement", {0x0b40, 0xfffe}, {{0, 1}}, FS, {{0, 1}}, Z | FS, 2},
		{"CMPI IL", {0x0b60, 0xffff, 0xffff}, {{0, 0}}, FS, {{0, 0}}, Z | FS, 3},
	});
}

TEST(tms34010_alu, negation_and_absolute_value)
{
	// For ABS, N follows the sign of the negated input. 5 negates to −5, setting N, and −3 negates
	// to 3, clearing it. 0x80000000 negates to itself, keeping N while V clears. C passes through,
	// while NEG sets C for any nonzero input.
	run_tms34010_cases({
		{"NEG minimum", {0x03a0}, {{0, 0x80000000}}, FS, {{0, 0x80000000}}, N | C | V | FS, 1},
		{"NEG zero", {0x03a0}, {{0, 0}}, C | FS, {{0, 0}}, Z | FS, 1},
		{"NEG positive", {0x03a0}, {{0, 1}}, FS, {{0, 0xffffffff}}, N | C | FS, 1},
		{"NEGB with borrow", {0x03c0}, {{0, 0xffffffff}}, C | FS, {{0, 0}}, Z | FS, 1},
		{"NEGB without borrow", {0x03c0}, {{0, 2}}, FS, {{0, 0xfffffffe}}, N | C | FS, 1},
		{"ABS minimum", {0x0380}, {{0, 0x80000000}}, V | FS, {{0, 0x80000000}}, N | FS, 1},
		{"ABS positive sets N", {0x0380}, {{0, 5}}, FS, {{0, 5}}, N | FS, 1},
		{"ABS zero", {0x0380}, {{0, 0}}, N | FS, {{0, 0}}, Z | FS, 1},
		{"ABS negative keeps C", {0x0380}, {{0, 0xfffffffd}}, C | FS, {{0, 3}}, C | FS, 1},
	});
}

TEST(tms34010_alu, logic_changes_only_z)
{
	// Only Z moves: XOR with itself keeps N, C and V. ANDI complements its long operand, turning
	// 0x000000ff into 0xffffff00, so 0x1234 keeps 0x1200.
	run_tms34010_cases({
		{"XOR with itself", {0x5642}, {{2, 0x1234}}, N | C | V | FS, {{2, 0}}, N | C | Z | V | FS, 1},
		{"AND", {0x5022}, {{1, 0xff00}, {2, 0x0ff0}}, Z | FS, {{2, 0x0f00}}, FS, 1},
		{"ANDN", {0x5222}, {{1, 0xff00}, {2, 0x0ff0}}, FS, {{2, 0x00f0}}, FS, 1},
		{"OR", {0x5422}, {{1, 0xff00}, {2, 0x0ff0}}, FS, {{2, 0xfff0}}, FS, 1},
		{"NOT", {0x03e0}, {{0, 0xffffffff}}, FS, {{0, 0}}, Z | FS, 1},
		{"ANDI carries the complement", {0x0b80, 0x00ff, 0x0000}, {{0, 0x1234}}, FS, {{0, 0x1200}}, FS, 3},
		{"ORI", {0x0ba0, 0x0001, 0x8000}, {{0, 0x10}}, FS, {{0, 0x80000011}}, FS, 3},
		{"XORI", {0x0bc0, 0x1234, 0x0000}, {{0, 0x1234}}, FS, {{0, 0}}, Z | FS, 3},
	});
}

TEST(tms34010_alu, bit_test_and_leftmost_one)
{
	// BTST tests bit 31 − K and sets Z when the bit is clear. The register form uses Rs & 31, so
	// 33 tests bit 1. LMO writes 31 minus the top set bit's index, and writes 0 with Z for 0.
	run_tms34010_cases({
		{"BTST K field 0 tests bit 31", {0x1c00}, {{0, 0x80000000}}, Z | FS, {{0, 0x80000000}}, FS, 1},
		{"BTST K field 31 tests bit 0", {0x1fe0}, {{0, 0xfffffffe}}, FS, {}, Z | FS, 1},
		{"BTST Rs uses bits 0-4", {0x4a22}, {{1, 33}, {2, 2}}, Z | FS, {{2, 2}}, FS, 2},
		{"LMO of 1", {0x6a22}, {{1, 1}}, Z | FS, {{2, 31}}, FS, 1},
		{"LMO of the top bit", {0x6a22}, {{1, 0x80000000}}, FS, {{2, 0}}, FS, 1},
		{"LMO of 0", {0x6a22}, {{1, 0}, {2, 7}}, N | FS, {{2, 0}}, N | Z | FS, 1},
	});
}

TEST(tms34010_alu, extension)
{
	// Opcode bit 9 picks field 1 (0x0700 against 0x0500). SEXT at size 8 turns 0xf0 into
	// 0xfffffff0 with N, while ZEXT at size 4 keeps 0x0f and leaves N alone.
	run_tms34010_cases({
		{"SEXT FS0 8", {0x0500}, {{0, 0xf0}}, 0x08, {{0, 0xfffffff0}}, N | 0x08, 3},
		{"SEXT FS0 0 leaves Rd", {0x0500}, {{0, 0x1234}}, Z, {{0, 0x1234}}, 0, 3},
		{"SEXT field 1", {0x0700}, {{0, 0x7f}}, 8 << 6, {{0, 0x7f}}, 8 << 6, 3},
		{"ZEXT FS0 4", {0x0520}, {{0, 0xff}}, 0x04 | N, {{0, 0x0f}}, 0x04 | N, 1},
		{"ZEXT to zero", {0x0520}, {{0, 0xf0}}, 0x04, {{0, 0}}, Z | 0x04, 1},
		{"ZEXT FS 0 still sets Z", {0x0520}, {{0, 0}}, 0, {{0, 0}}, Z, 1},
	});
}

TEST(tms34010_alu, shifts)
{
	// Constant right shifts count 32 − K, so field 31 shifts by 1 and field 0 by nothing. Register
	// right shifts use (−Rs) & 31: 1 shifts by 31 and −32 by 0, while left shifts and rotates use
	// Rs & 31, so 36 rotates by 4. C holds the last bit out.
	run_tms34010_cases({
		{"SLA 1 overflow", {0x2020}, {{0, 0x40000000}}, FS, {{0, 0x80000000}}, N | V | FS, 3},
		{"SLA 2 to zero", {0x2040}, {{0, 0xc0000000}}, FS, {{0, 0}}, C | Z | V | FS, 3},
		{"SLA 0 clears C and V", {0x2000}, {{0, 0x80000000}}, C | V | FS, {{0, 0x80000000}}, N | FS, 3},
		{"SLA register count", {0x6022}, {{1, 4}, {2, 0xf8000001}}, FS, {{2, 0x80000010}}, N | C | FS, 3},
		{"SLL", {0x2420}, {{0, 0x80000001}}, FS, {{0, 2}}, C | FS, 1},
		{"SLL 0 keeps N", {0x2400}, {{0, 0}}, N | C | FS, {{0, 0}}, N | Z | FS, 1},
		{"SRA field 31 shifts by 1", {0x2be0}, {{0, 0x80000003}}, FS, {{0, 0xc0000001}}, N | C | FS, 1},
		{"SRA register 1 shifts by 31", {0x6422}, {{1, 1}, {2, 0x80000000}}, FS, {{2, 0xffffffff}}, N | FS, 1},
		{"SRL field 1 shifts by 31", {0x2c20}, {{0, 0xc0000000}}, FS, {{0, 1}}, C | FS, 1},
		{"SRL field 0 shifts nothing", {0x2c00}, {{0, 5}}, C | FS, {{0, 5}}, FS, 1},
		{"SRL register 0 clears C", {0x6622}, {{1, 0}, {2, 6}}, C | FS, {{2, 6}}, FS, 1},
		{"SRL register -32 shifts nothing", {0x6622}, {{1, 0xffffffe0}, {2, 6}}, FS, {{2, 6}}, FS, 1},
		{"SRL register -1", {0x6622}, {{1, 0xffffffff}, {2, 3}}, FS, {{2, 1}}, C | FS, 1},
		{"RL", {0x3080}, {{0, 0xf0000000}}, FS, {{0, 0x0000000f}}, C | FS, 1},
		{"RL register count", {0x6822}, {{1, 36}, {2, 0x10000000}}, FS, {{2, 1}}, C | FS, 1},
	});
}

TEST(tms34010_alu, multiply)
{
	// An even Rd takes the high half of the product and Rd + 1 the low: 3 × −2 gives 0xffffffff
	// and 0xfffffffa. An odd Rd keeps only the low half. Rs is cut to field size 1, so 0xff is −1
	// for MPYS and 0x1ff is 0xff for MPYU.
	run_tms34010_cases({
		{"MPYS even Rd gets the pair", {0x5c22}, {{1, 3}, {2, 0xfffffffe}}, FS, {{2, 0xffffffff}, {3, 0xfffffffa}}, N | FS, 20},
		{"MPYS odd Rd keeps the low half", {0x5c23}, {{1, 0x10000}, {3, 0x10000}}, FS, {{3, 0}}, FS, 20},
		{"MPYS A3,A14 writes the low half into SP", {0x5c6e}, {{3, 2}, {14, 0x80000000}, {SP, 0x1234}}, FS,
			{{14, 0xffffffff}, {SP, 0}}, N | FS, 20},
		{"MPYS sign-extends Rs from FS1", {0x5c22}, {{1, 0xff}, {2, 5}}, 8 << 6, {{2, 0xffffffff}, {3, 0xfffffffb}}, N | (8 << 6), 20},
		{"MPYS zero", {0x5c22}, {{1, 0}, {2, 5}}, N | FS, {{2, 0}, {3, 0}}, Z | FS, 20},
		{"MPYU masks Rs to FS1", {0x5e22}, {{1, 0x1ff}, {2, 2}}, (8 << 6) | N, {{2, 0}, {3, 0x1fe}}, (8 << 6) | N, 21},
		{"MPYU full width", {0x5e22}, {{1, 0xffffffff}, {2, 0xffffffff}}, FS, {{2, 0xfffffffe}, {3, 1}}, FS, 21},
	});
}

TEST(tms34010_alu, divide)
{
	// An even Rd divides Rd:Rd + 1, putting the quotient in Rd and the remainder after it: 100 / 7
	// gives 14 and 2. Quotients truncate toward zero and remainders keep the dividend's sign, so
	// −7 / 2 gives −3 and −1. A zero divisor or an unfitting quotient sets V and leaves the
	// registers.
	run_tms34010_cases({
		{"DIVS by zero", {0x5823}, {{1, 0}, {3, 9}}, N | Z | C | FS, {{3, 9}}, C | V | FS, 39},
		{"DIVS odd truncates", {0x5823}, {{1, 2}, {3, 0xfffffff9}}, FS, {{3, 0xfffffffd}}, N | FS, 39},
		{"DIVS odd overflow", {0x5823}, {{1, 0xffffffff}, {3, 0x80000000}}, FS, {{3, 0x80000000}}, V | FS, 39},
		{"DIVS even", {0x5822}, {{1, 7}, {2, 0}, {3, 100}}, FS, {{2, 14}, {3, 2}}, FS, 40},
		{"DIVS even negative dividend", {0x5822}, {{1, 2}, {2, 0xffffffff}, {3, 0xfffffff9}}, FS, {{2, 0xfffffffd}, {3, 0xffffffff}}, N | FS, 40},
		{"DIVS even 33-bit quotient", {0x5822}, {{1, 1}, {2, 1}, {3, 0}}, FS, {{2, 1}, {3, 0}}, V | FS, 40},
		{"DIVS even minimum by -1", {0x5822}, {{1, 0xffffffff}, {2, 0x80000000}, {3, 0}}, FS, {{2, 0x80000000}, {3, 0}}, V | FS, 40},
		{"DIVU odd", {0x5a23}, {{1, 2}, {3, 7}}, N | FS, {{3, 3}}, N | FS, 37},
		{"DIVU even", {0x5a22}, {{1, 0x10}, {2, 1}, {3, 5}}, FS, {{2, 0x10000000}, {3, 5}}, FS, 37},
		{"DIVU even overflow", {0x5a22}, {{1, 2}, {2, 2}, {3, 0}}, FS, {{2, 2}, {3, 0}}, V | FS, 37},
		{"DIVU by zero", {0x5a23}, {{1, 0}, {3, 7}}, FS, {{3, 7}}, V | FS, 37},
		{"MODS negative", {0x6c23}, {{1, 2}, {3, 0xfffffff9}}, FS, {{3, 0xffffffff}}, N | FS, 40},
		{"MODS minimum by -1", {0x6c23}, {{1, 0xffffffff}, {3, 0x80000000}}, FS, {{3, 0}}, Z | FS, 40},
		{"MODS by zero", {0x6c23}, {{1, 0}, {3, 5}}, FS, {{3, 5}}, V | FS, 40},
		{"MODU", {0x6e23}, {{1, 5}, {3, 17}}, FS, {{3, 2}}, FS, 35},
		{"MODU by zero", {0x6e23}, {{1, 0}, {3, 7}}, FS, {{3, 7}}, V | FS, 35},
	});
}

} // namespace
