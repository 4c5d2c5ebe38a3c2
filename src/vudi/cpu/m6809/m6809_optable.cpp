/*
 * Builds the three MC6809 opcode pages at compile time and hands them out by page number. A
 * page_builder starts with every slot holding START and fills slots one byte at a time or by bit
 * pattern. Filling a slot twice throws, and so does a malformed pattern; because the pages are
 * constant-evaluated, either one stops compilation. Page 0 is built from the read-modify-write
 * block, then the accumulator block, then hand-set bytes, and it must end with no START slot left.
 * Pages 1 and 2 set their own bytes plus the shared 16-bit block, then turn every slot still open
 * into UNDEFINED.
 */
#include "m6809_optable.h"

#include <cstddef>

namespace {

using M = m6809_mode;
using O = m6809_op;

// A byte pattern such as "0110 ????": 0 and 1 must match, ? is free; spaces are ignored.
struct pattern
{
	// Has a 1 for each bit the pattern fixes; value holds the required bits there. For example,
	// "0001 010?" gives mask 0xFE and value 0x14, which matches 0x14 and 0x15.
	u8 mask = 0;
	u8 value = 0;

	// Each counted character shifts both fields left, so the first character ends up as bit 7.
	// Being consteval, a bad character or a wrong bit count is a compile error.
	consteval pattern(const char *text)
	{
		int bits = 0;
		for (const char *p = text; *p; ++p)
		{
			if (*p == ' ')
				continue;
			mask = u8(mask << 1);
			value = u8(value << 1);
			if (*p == '0' || *p == '1')
				mask |= 1;
			if (*p == '1')
				value |= 1;
			else if (*p != '0' && *p != '?')
				throw "bad pattern character";
			++bits;
		}
		if (bits != 8)
			throw "a pattern has eight bits";
	}
};

struct page_builder
{
	m6809_page page{};

	// A slot whose op is no longer START was already set, so any overlap between a pattern, a
	// generated block and a hand-set byte is caught here. This is why the block builders skip the
	// slots the page builders fill by hand.
	constexpr void set(int byte, m6809_mode mode, m6809_op op, s8 reg, u8 cycles, bool documented = true)
	{
		if (page[byte].op != O::START)
			throw "opcode slot filled twice";
		page[byte] = {mode, op, reg, cycles, documented};
	}

	constexpr void set(pattern p, m6809_mode mode, m6809_op op, s8 reg, u8 cycles, bool documented = true)
	{
		for (int byte = 0; byte < 256; byte++)
			if ((byte & p.mask) == p.value)
				set(byte, mode, op, reg, cycles, documented);
	}

	// Whatever is still open gets the given behaviour.
	constexpr void rest(m6809_op op, u8 cycles)
	{
		// Leftover slots become inherent, undocumented, with no register.
		for (auto &e : page)
			if (e.op == O::START)
				e = {M::INHERENT, op, M6809_NONE, cycles, false};
	}
};

// The read-modify-write block: one column per low nibble, one row per addressing mode.
constexpr O rmw_ops[16] = {O::NEG, O::NEG, O::NEG_OR_COM, O::COM, O::LSR, O::LSR, O::ROR, O::ASR,
		O::ASL, O::ROL, O::DEC, O::DEC_C, O::INC, O::TST, O::JMP, O::CLR};
// Columns 1, 2, 5 and 11 (NEG, NEG_OR_COM, LSR, DEC_C) are the undocumented variants.
constexpr bool rmw_documented[16] = {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};

constexpr void build_rmw(page_builder &b)
{
	struct row
	{
		int base;
		m6809_mode mode;
		s8 reg;
		u8 cycles;
	};
	// The byte is base plus the low nibble. For example, 0x4F is column 0xF in the 0x40 row: CLR
	// on A, 2 cycles.
	const row rows[] = {{0x00, M::DIRECT, M6809_NONE, 6}, {0x40, M::ACCUMULATOR, M6809_A, 2},
			{0x50, M::ACCUMULATOR, M6809_B, 2}, {0x60, M::INDEXED, M6809_NONE, 6},
			{0x70, M::EXTENDED, M6809_NONE, 7}};
	for (const row &r : rows)
		for (int low = 0; low < 16; low++)
		{
			O op = rmw_ops[low];
			u8 cycles = r.cycles;
			bool documented = rmw_documented[low];
			// Column 0xE is JMP only in the memory rows. 0x4E and 0x5E become CLR_KEEP_C.
			// Otherwise JMP takes 3 cycles, or 4 when extended (0x7E), instead of the row's
			// read-modify-write count.
			if (op == O::JMP)
			{
				if (r.mode == M::ACCUMULATOR)
				{
					op = O::CLR_KEEP_C;
					documented = false;
				}
				else
					cycles = r.mode == M::EXTENDED ? 4 : 3;
			}
			b.set(r.base + low, r.mode, op, r.reg, cycles, documented);
		}
}

// The accumulator block 0x80-0xFF: bit 6 picks A or B, bits 5-4 the addressing mode.
constexpr void build_alu(page_builder &b)
{
	struct column
	{
		O op;
		s8 reg; // M6809_A here means "the block's accumulator"
		u8 imm_cycles;
		u8 mem_cycles; // direct and indexed; extended takes one more
		// Wide columns take a two-byte immediate (IMMEDIATE16).
		bool wide;
	};
	constexpr s8 ACC = M6809_A;
	// The A block is 0x80-0xBF. Columns with imm_cycles 0 (the stores and JSR) never reach the
	// immediate branch below.
	const column a_side[16] = {{O::SUB8, ACC, 2, 4, false}, {O::CMP8, ACC, 2, 4, false}, {O::SBC8, ACC, 2, 4, false},
			{O::SUB16, M6809_D, 4, 6, true}, {O::AND8, ACC, 2, 4, false}, {O::BIT8, ACC, 2, 4, false},
			{O::LD8, ACC, 2, 4, false}, {O::ST8, ACC, 0, 4, false}, {O::EOR8, ACC, 2, 4, false},
			{O::ADC8, ACC, 2, 4, false}, {O::OR8, ACC, 2, 4, false}, {O::ADD8, ACC, 2, 4, false},
			{O::CMP16, M6809_X, 4, 6, true}, {O::JSR, M6809_NONE, 0, 7, false}, {O::LD16, M6809_X, 3, 5, true},
			{O::ST16, M6809_X, 0, 5, true}};
	// Starts as a copy of the A side; columns 3, C, D, E and F then get the B block's own 16-bit
	// operations.
	column b_side[16] = {};
	for (int i = 0; i < 16; i++)
		b_side[i] = a_side[i];
	b_side[0x3] = {O::ADD16, M6809_D, 4, 6, true};
	b_side[0xC] = {O::LD16, M6809_D, 3, 5, true};
	b_side[0xD] = {O::ST16, M6809_D, 0, 5, true};
	b_side[0xE] = {O::LD16, M6809_U, 3, 5, true};
	b_side[0xF] = {O::ST16, M6809_U, 0, 5, true};

	const m6809_mode modes[4] = {M::IMMEDIATE8, M::DIRECT, M::INDEXED, M::EXTENDED};
	for (int side = 0; side < 2; side++)
		for (int m = 0; m < 4; m++)
			for (int low = 0; low < 16; low++)
			{
				// For example, side 1, m 2 (indexed) and low 6 give 0x80|0x40|0x20|6 = 0xE6: LD8
				// on B, 4 cycles. With m 3 the byte is 0xF6 and the count is 5.
				const int byte = 0x80 | side << 6 | m << 4 | low;
				const column &c = side ? b_side[low] : a_side[low];
				// ACC stands in for whichever accumulator the side selects; explicit registers
				// such as D, X or U pass through unchanged.
				const s8 reg = c.reg == ACC ? s8(side ? M6809_B : M6809_A) : c.reg;
				if (modes[m] == M::IMMEDIATE8)
				{
					// Stores and JSR have no immediate form; those slots are filled by hand.
					if (c.op == O::ST8 || c.op == O::ST16 || c.op == O::JSR || (side && low == 0xD))
						continue;
					// For example, 0x83 becomes SUB16 on D with IMMEDIATE16 and 4 cycles.
					b.set(byte, c.wide ? M::IMMEDIATE16 : M::IMMEDIATE8, c.op, reg, c.imm_cycles);
				}
				else
					b.set(byte, modes[m], c.op, reg, u8(c.mem_cycles + (modes[m] == M::EXTENDED)));
			}
}

// After the two blocks, 0x10-0x3F and the immediate slots the ALU block skipped are still open;
// they are set below.
constexpr m6809_page build_page0()
{
	page_builder b;
	build_rmw(b);
	build_alu(b);

	b.set(0x10, M::INHERENT, O::PAGE1, M6809_NONE, 1);
	b.set(0x11, M::INHERENT, O::PAGE2, M6809_NONE, 1);
	b.set(0x12, M::INHERENT, O::NOP, M6809_NONE, 2);
	b.set(0x13, M::INHERENT, O::SYNC, M6809_NONE, 3);
	// Covers both 0x14 and 0x15.
	b.set(pattern("0001 010?"), M::INHERENT, O::FREE_RUN, M6809_NONE, 1, false);
	b.set(0x16, M::RELATIVE16, O::LBRA, M6809_NONE, 5);
	b.set(0x17, M::RELATIVE16, O::LBSR, M6809_NONE, 9);
	b.set(0x18, M::INHERENT, O::CC_SHIFT, M6809_NONE, 2, false);
	b.set(0x19, M::INHERENT, O::DAA, M6809_NONE, 2);
	b.set(0x1A, M::INHERENT, O::ORCC, M6809_NONE, 3);
	b.set(0x1B, M::INHERENT, O::NOP, M6809_NONE, 2, false);
	b.set(0x1C, M::INHERENT, O::ANDCC, M6809_NONE, 3);
	b.set(0x1D, M::INHERENT, O::SEX, M6809_NONE, 2);
	b.set(0x1E, M::INHERENT, O::EXG, M6809_NONE, 8);
	b.set(0x1F, M::INHERENT, O::TFR, M6809_NONE, 6);
	// All sixteen short branches 0x20-0x2F share one op and 3 cycles.
	b.set(pattern("0010 ????"), M::RELATIVE8, O::BRANCH, M6809_NONE, 3);
	b.set(0x30, M::INDEXED, O::LEA_XY, M6809_X, 4);
	b.set(0x31, M::INDEXED, O::LEA_XY, M6809_Y, 4);
	b.set(0x32, M::INDEXED, O::LEA_S, M6809_S, 4);
	b.set(0x33, M::INDEXED, O::LEA_U, M6809_U, 4);
	// For PSH and PUL, reg names which stack is used, S or U.
	b.set(0x34, M::INHERENT, O::PSH, M6809_S, 5);
	b.set(0x35, M::INHERENT, O::PUL, M6809_S, 5);
	b.set(0x36, M::INHERENT, O::PSH, M6809_U, 5);
	b.set(0x37, M::INHERENT, O::PUL, M6809_U, 5);
	b.set(0x38, M::INHERENT, O::ANDCC_SLOW, M6809_NONE, 4, false);
	b.set(0x39, M::INHERENT, O::RTS, M6809_NONE, 5);
	b.set(0x3A, M::INHERENT, O::ABX, M6809_NONE, 3);
	b.set(0x3B, M::INHERENT, O::RTI, M6809_NONE, 6);
	b.set(0x3C, M::INHERENT, O::CWAI, M6809_NONE, 20);
	b.set(0x3D, M::INHERENT, O::MUL, M6809_NONE, 11);
	b.set(0x3E, M::INHERENT, O::TRAP, M6809_NONE, 19, false);
	b.set(0x3F, M::INHERENT, O::SWI, M6809_NONE, 19);

	// Fills the slots build_alu left open: the immediate stores, BSR at 0x8D and FREE_RUN at 0xCD.
	b.set(0x87, M::INHERENT, O::ST8_IMM, M6809_A, 2, false);
	b.set(0xC7, M::INHERENT, O::ST8_IMM, M6809_B, 2, false);
	b.set(0x8F, M::INHERENT, O::ST16_IMM, M6809_X, 3, false);
	b.set(0xCF, M::INHERENT, O::ST16_IMM, M6809_U, 3, false);
	b.set(0x8D, M::RELATIVE8, O::BSR, M6809_NONE, 7);
	b.set(0xCD, M::INHERENT, O::FREE_RUN, M6809_NONE, 1, false);
	// Proves at compile time that the generated and hand-set entries cover the whole page.
	for (const auto &e : b.page)
		if (e.op == O::START)
			throw "page 0 defines every byte";
	return b.page;
}

// Pages 1 and 2 share their layout of 16-bit compares, loads and stores; the register differs.
constexpr void build_wide_block(page_builder &b, s8 cmp_lo, s8 cmp_hi, s8 ld_lo, s8 ld_hi, s8 add_test, bool has_loads)
{
	// Index m becomes the high nibble offset; for example, column 0x83 lands at 0x83, 0x93, 0xA3
	// and 0xB3.
	const m6809_mode modes[4] = {M::IMMEDIATE16, M::DIRECT, M::INDEXED, M::EXTENDED};
	for (int m = 0; m < 4; m++)
	{
		const u8 extra = modes[m] == M::EXTENDED;
		// Compare and add-test take 5 cycles immediate, 7 direct or indexed, 8 extended; loads
		// below take 4, 6 and 7.
		const u8 arith = modes[m] == M::IMMEDIATE16 ? 5 : u8(7 + extra);
		b.set(0x83 | m << 4, modes[m], O::CMP16, cmp_lo, arith);
		b.set(0x8C | m << 4, modes[m], O::CMP16, cmp_hi, arith);
		b.set(0xC3 | m << 4, modes[m], O::ADD16_TEST, add_test, arith, false);
		if (has_loads)
		{
			const u8 load = modes[m] == M::IMMEDIATE16 ? 4 : u8(6 + extra);
			b.set(0x8E | m << 4, modes[m], O::LD16, ld_lo, load);
			b.set(0xCE | m << 4, modes[m], O::LD16, ld_hi, load);
			// Stores skip m 0, because the immediate slots 0x8F and 0xCF are set by the caller as
			// ST16_IMM.
			if (m)
			{
				b.set(0x8F | m << 4, modes[m], O::ST16, ld_lo, load);
				b.set(0xCF | m << 4, modes[m], O::ST16, ld_hi, load);
			}
		}
	}
	// These undocumented immediate stores cost 3 cycles here, against 2 on page 0.
	b.set(0x87, M::INHERENT, O::ST8_IMM, M6809_A, 3, false);
	b.set(0xC7, M::INHERENT, O::ST8_IMM, M6809_B, 3, false);
}

constexpr m6809_page build_page1()
{
	page_builder b;
	b.set(pattern("0001 000?"), M::INHERENT, O::PAGE1, M6809_NONE, 1);
	// 0x20 is kept apart from 0x21-0x2F because it takes 6 cycles and is marked undocumented.
	b.set(0x20, M::RELATIVE16, O::LBRANCH, M6809_NONE, 6, false);
	b.set(0x21, M::RELATIVE16, O::LBRANCH, M6809_NONE, 5);
	b.set(pattern("0010 001?"), M::RELATIVE16, O::LBRANCH, M6809_NONE, 5);
	b.set(pattern("0010 01??"), M::RELATIVE16, O::LBRANCH, M6809_NONE, 5);
	b.set(pattern("0010 1???"), M::RELATIVE16, O::LBRANCH, M6809_NONE, 5);
	b.set(0x3E, M::INHERENT, O::TRAP2, M6809_NONE, 20, false);
	b.set(0x3F, M::INHERENT, O::SWI2, M6809_NONE, 20);
	// Page 1 compares D at 0x83 and Y at 0x8C, loads and stores Y at 0x8E and S at 0xCE, and tests
	// sums on D.
	build_wide_block(b, M6809_D, M6809_Y, M6809_Y, M6809_S, M6809_D, true);
	b.set(0x8F, M::INHERENT, O::ST16_IMM, M6809_Y, 4, false);
	b.set(0xCF, M::INHERENT, O::ST16_IMM, M6809_S, 4, false);
	b.rest(O::UNDEFINED, 2);
	return b.page;
}

constexpr m6809_page build_page2()
{
	page_builder b;
	b.set(pattern("0001 000?"), M::INHERENT, O::PAGE2, M6809_NONE, 1);
	b.set(0x3E, M::INHERENT, O::TRAP3, M6809_NONE, 20, false);
	b.set(0x3F, M::INHERENT, O::SWI3, M6809_NONE, 20);
	// Page 2 compares U and S and has no loads, so its load register arguments go unused.
	build_wide_block(b, M6809_U, M6809_S, M6809_NONE, M6809_NONE, M6809_U, false);
	b.set(0x8F, M::INHERENT, O::ST16_IMM, M6809_X, 4, false);
	b.set(0xCF, M::INHERENT, O::ST16_IMM, M6809_U, 4, false);
	b.rest(O::UNDEFINED, 2);
	return b.page;
}

// Built during constant evaluation, so any throw in the builders is a compile error.
constexpr m6809_page k_pages[3] = {build_page0(), build_page1(), build_page2()};

} // namespace

// The page index is not checked; it must be 0, 1 or 2.
const m6809_page &m6809_opcodes(int page) noexcept
{
	return k_pages[page];
}

const char *m6809_op_name(m6809_op op) noexcept
{
	// Must list the names in enumerator order; the static_assert checks only the count.
	static const char *const names[] = {"START", "PAGE1", "PAGE2", "UNDEFINED", "SUB8", "CMP8", "SBC8", "AND8",
			"BIT8", "LD8", "EOR8", "ADC8", "OR8", "ADD8", "ST8", "ST8_IMM", "SUB16", "ADD16", "CMP16", "ADD16_TEST",
			"LD16", "ST16", "ST16_IMM", "NEG", "NEG_OR_COM", "COM", "LSR", "ROR", "ASR", "ASL", "ROL", "DEC", "DEC_C",
			"INC", "TST", "CLR", "CLR_KEEP_C", "JMP", "JSR", "LEA_XY", "LEA_S", "LEA_U", "BRANCH", "BSR", "LBRA",
			"LBSR", "LBRANCH", "RTS", "NOP", "CC_SHIFT", "SYNC", "DAA", "ORCC", "ANDCC", "ANDCC_SLOW", "SEX", "EXG",
			"TFR", "PSH", "PUL", "ABX", "RTI", "CWAI", "MUL", "SWI", "SWI2", "SWI3", "TRAP", "TRAP2", "TRAP3",
			"FREE_RUN"};
	static_assert(sizeof(names) / sizeof(names[0]) == std::size_t(m6809_op::COUNT));
	// Any value at or past COUNT gets "?".
	return std::size_t(op) < std::size_t(m6809_op::COUNT) ? names[std::size_t(op)] : "?";
}
