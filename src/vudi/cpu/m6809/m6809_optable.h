// The three opcode pages of the MC6809: for every byte, how its operand is addressed, what it does,
// which register it works on and its data-sheet cycle count. The core dispatches through these
// tables and the tests check the core against them.
#pragma once

#include "emu/emucore.h"

#include <array>

// Register indices (also the values kept in m6809_base_device::m_reg).
enum m6809_register : s8
{
	M6809_NONE = -2, // the instruction names no operand register
	M6809_PC = -1,
	M6809_S = 0,
	M6809_CC,
	M6809_A,
	M6809_B,
	M6809_D,
	M6809_U,
	M6809_X,
	M6809_Y,
	M6809_DP,
};

// How the address phase finds the operand.
enum class m6809_mode : u8
{
	INHERENT,    // the operation fetches whatever it needs itself
	IMMEDIATE8,  // one byte after the opcode
	IMMEDIATE16, // two bytes after the opcode
	DIRECT,
	EXTENDED,
	INDEXED,
	ACCUMULATOR, // read-modify-write on A or B itself
	RELATIVE8,   // short branches: the operation fetches its offset
	RELATIVE16,  // long branches
};

// Operations. Their values double as the resume points where each operation begins, so the
// dispatcher can stack an operation below its address phase.
enum class m6809_op : u16
{
	START = 0, // instruction start, not an operation
	PAGE1,
	PAGE2,
	UNDEFINED, // prefixed byte the page leaves open: skipped
	// 8-bit accumulator operations
	SUB8,
	CMP8,
	SBC8,
	AND8,
	BIT8,
	LD8,
	EOR8,
	ADC8,
	OR8,
	ADD8,
	ST8,
	ST8_IMM, // undocumented store in immediate mode: nothing is written
	// 16-bit register operations
	SUB16,
	ADD16,
	CMP16,
	ADD16_TEST, // undocumented: flags of the sum, result discarded
	LD16,
	ST16,
	ST16_IMM, // undocumented store in immediate mode: writes the low byte over the operand
	// read-modify-write
	NEG,
	NEG_OR_COM, // undocumented: COM when C is set, else NEG
	COM,
	LSR,
	ROR,
	ASR,
	ASL,
	ROL,
	DEC,
	DEC_C, // undocumented: DEC with C = (operand != 0)
	INC,
	TST,
	CLR,
	CLR_KEEP_C, // undocumented CLRA/CLRB that leave C alone
	// flow
	JMP,
	JSR,
	LEA_XY,
	LEA_S,
	LEA_U,
	BRANCH,
	BSR,
	LBRA,
	LBSR,
	LBRANCH,
	RTS,
	// inherent
	NOP,
	CC_SHIFT, // undocumented 0x18
	SYNC,
	DAA,
	ORCC,
	ANDCC,
	ANDCC_SLOW, // undocumented 0x38: ANDCC with an internal cycle
	SEX,
	EXG,
	TFR,
	PSH,
	PUL,
	ABX,
	RTI,
	CWAI,
	MUL,
	SWI,
	SWI2,
	SWI3,
	TRAP,  // undocumented 0x3E: SWI without E or masks, reset vector
	TRAP2, // 0x10 0x3E: same through the SWI2 vector
	TRAP3, // 0x11 0x3E: same through the FIRQ vector
	FREE_RUN,
	COUNT
};

struct m6809_opcode
{
	m6809_mode mode = m6809_mode::INHERENT;
	m6809_op op = m6809_op::START; // START marks a slot nothing filled
	s8 reg = M6809_NONE;
	u8 cycles = 0; // data-sheet count, prefixes included; indexed forms without the postbyte's share
	bool documented = false;
};

using m6809_page = std::array<m6809_opcode, 256>;

// Page 0 is the first opcode byte, page 1 follows 0x10, page 2 follows 0x11.
const m6809_page &m6809_opcodes(int page) noexcept;

const char *m6809_op_name(m6809_op op) noexcept;
