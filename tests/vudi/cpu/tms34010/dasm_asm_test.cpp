// The test encoder against the disassembler: every helper's words read back as the instruction
// it was asked for, with the length the encoder produced.
#include "support/tms34010_asm.h"
#include "vudi/cpu/tms34010/34010dsm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tms34010_asm;
using dasm = util::disasm_interface;

// Flags a case expects on top of SUPPORTED; a case that gives none expects SUPPORTED alone.
constexpr u32 OVER = dasm::STEP_OVER;
constexpr u32 OUT = dasm::STEP_OUT;
constexpr u32 COND = dasm::STEP_COND;
constexpr offs_t PC = 0x1000; // jump targets below are computed from here

// One case: the encoder's words, the exact line they must print, the step flags expected besides
// SUPPORTED, and whether to decode in TMS34020 mode.
struct round_trip
{
	words code;
	const char *text;
	u32 flags = 0;
	bool is_34020 = false;
};

// Each case is decoded at PC, so relative targets in the expected text depend on it. The text must
// match exactly, and the flags within FLAGS_MASK must be SUPPORTED plus the case's flags. The
// reported length must be 16 bits per word the helper returned, so an extra or missing word from
// the encoder fails here and not only in the text.
void expect_round_trips(const std::vector<round_trip> &cases)
{
	for (const round_trip &c : cases)
	{
		// Labels any failure with the expected line, because the cases run in one loop inside one
		// test.
		SCOPED_TRACE(c.text);
		const listing got = disassemble(c.code, c.is_34020, PC);
		EXPECT_EQ(got.text, c.text);
		EXPECT_EQ(got.result & dasm::FLAGS_MASK, dasm::SUPPORTED | c.flags);
		EXPECT_EQ(got.length_bits(), 16 * c.code.size());
	}
}

// Register 15 of either file prints as SP, as jump(B15) and clr(B15) show. Mnemonics are padded to
// seven columns, so forms with no operand keep trailing spaces in the expected text.
TEST(tms34010_asm, no_operand_and_single_register)
{
	expect_round_trips({
		{ nop(), "NOP    " },
		{ clrc(), "CLRC   " },
		{ setc(), "SETC   " },
		{ dint(), "DINT   " },
		{ eint(), "EINT   " },
		{ emu_(), "EMU    " },
		{ popst(), "POPST  " },
		{ pushst(), "PUSHST " },
		{ reti(), "RETI   ", OUT },
		{ rev(A3), "REV    A3" },
		{ exgpc(B4), "EXGPC  B4" },
		{ getpc(A14), "GETPC  A14" },
		{ jump(B15), "JUMP   SP" },
		{ call(A7), "CALL   A7", OVER },
		{ getst(B0), "GETST  B0" },
		{ putst(A1), "PUTST  A1" },
		{ abs(A2), "ABS    A2" },
		{ neg(B9), "NEG    B9" },
		{ negb(A10), "NEGB   A10" },
		{ not_(B11), "NOT    B11" },
		{ clr(A5), "CLR    A5" },
		{ clr(B15), "CLR    SP" },
	});
}

// A size of 32 encodes and prints as 20h. TRAP steps over and RETS steps out, with or without the
// pop count.
TEST(tms34010_asm, status_fields_traps)
{
	expect_round_trips({
		{ setf(32, 0, 0), "SETF   20h,0,0" },
		{ setf(5, 1, 1), "SETF   5h,1,1" },
		{ setf(16, 0, 1), "SETF   10h,0,1" },
		{ sext(A1, 0), "SEXT   A1,0" },
		{ sext(B1, 1), "SEXT   B1,1" },
		{ zext(B2, 1), "ZEXT   B2,1" },
		{ exgf(A3, 1), "EXGF   A3,1" },
		{ exgf(SP, 0), "EXGF   SP,0" },
		{ trap(0), "TRAP   0h", OVER },
		{ trap(31), "TRAP   1Fh", OVER },
		{ rets(), "RETS   ", OUT },
		{ rets(2), "RETS   2h", OUT },
	});
}

TEST(tms34010_asm, register_pairs)
{
	expect_round_trips({
		{ add(A1, A2), "ADD    A1,A2" },
		{ add(B1, SP), "ADD    B1,SP" },
		{ addc(B3, B4), "ADDC   B3,B4" },
		{ sub(A5, A6), "SUB    A5,A6" },
		{ subb(A7, A8), "SUBB   A7,A8" },
		{ cmp(SP, A9), "CMP    SP,A9" },
		{ btst(A10, A11), "BTST   A10,A11" },
		{ move(A1, A2), "MOVE   A1,A2" },
		{ move(A1, B3), "MOVE   A1,B3" },
		{ move(B1, A3), "MOVE   B1,A3" },
		{ move(SP, B3), "MOVE   SP,B3" },
		{ and_(A12, A13), "AND    A12,A13" },
		{ andn(B12, B13), "ANDN   B12,B13" },
		{ or_(A0, A1), "OR     A0,A1" },
		{ xor_(A0, A1), "XOR    A0,A1" },
		{ divs(A2, A4), "DIVS   A2,A4" },
		{ divu(A2, A5), "DIVU   A2,A5" },
		{ mpys(B2, B4), "MPYS   B2,B4" },
		{ mpyu(B2, B5), "MPYU   B2,B5" },
		{ sla(A1, A2), "SLA    A1,A2" },
		{ sll(A1, A2), "SLL    A1,A2" },
		{ sra(A1, A2), "SRA    A1,A2" },
		{ srl(A1, A2), "SRL    A1,A2" },
		{ rl(A1, A2), "RL     A1,A2" },
		{ lmo(A1, A2), "LMO    A1,A2" },
		{ mods(A1, A2), "MODS   A1,A2" },
		{ modu(A1, A2), "MODU   A1,A2" },
	});
}

// ADDK 1 and SUBK 1 print as INC and DEC, but MOVK 1 stays MOVK. The BTST and shift cases take
// each end of the 0-31 range, and ADDK and MOVK accept 32.
TEST(tms34010_asm, constants)
{
	expect_round_trips({
		{ addk(32, A0), "ADDK   20h,A0" },
		{ addk(5, A1), "ADDK   5h,A1" },
		{ inc(A0), "INC    A0" },
		{ subk(2, B2), "SUBK   2h,B2" },
		{ dec(B2), "DEC    B2" },
		{ movk(1, A4), "MOVK   1h,A4" },
		{ movk(32, A4), "MOVK   20h,A4" },
		{ btst_k(0, A5), "BTST   0h,A5" },
		{ btst_k(31, A5), "BTST   1Fh,A5" },
		{ sla_k(3, A6), "SLA    3h,A6" },
		{ sll_k(31, A6), "SLL    1Fh,A6" },
		{ sra_k(1, B0), "SRA    1h,B0" },
		{ sra_k(31, B0), "SRA    1Fh,B0" },
		{ srl_k(16, A0), "SRL    10h,A0" },
		{ rl_k(0, A0), "RL     0h,A0" },
		{ rl_k(31, A0), "RL     1Fh,A0" },
	});
}

// The _w and _l helpers pick the one-word or two-word immediate form. The text shows the value as
// passed even for forms whose stored word differs; published_encodings shows cmpi_w storing EDCBh
// for 1234h.
TEST(tms34010_asm, immediates)
{
	expect_round_trips({
		{ movi_w(0xFFFF, A0), "MOVI   FFFFh,A0" },
		{ movi_l(0x12345678, B1), "MOVI   12345678h,B1" },
		{ addi_w(0x10, A2), "ADDI   10h,A2" },
		{ addi_l(0x10000, A2), "ADDI   10000h,A2" },
		{ cmpi_w(0x1234, A0), "CMPI   1234h,A0" },
		{ cmpi_l(0xDEADBEEF, A0), "CMPI   DEADBEEFh,A0" },
		{ subi_w(1, A3), "SUBI   1h,A3" },
		{ subi_l(0x80000000, A3), "SUBI   80000000h,A3" },
		{ andi(0xFF, A4), "ANDI   FFh,A4" },
		{ ori(0xF0F0, A4), "ORI    F0F0h,A4" },
		{ xori(0xFFFFFFFF, SP), "XORI   FFFFFFFFh,SP" },
	});
}

// Targets are bit addresses and offsets count 16-bit words, taken from the end of the instruction.
// Short form: 1000h + 10h + 1*10h = 1020h, and -127 gives 1010h - 7F0h = 820h. Long form: 1000h +
// 20h + 100h*10h = 2020h. dsjs(A4, -3): 1010h - 30h = FE0h.
TEST(tms34010_asm, jumps_and_calls)
{
	expect_round_trips({
		{ jr_short(cc::UC, 1), "JR     1020h" },
		{ jr_short(cc::EQ, -1), "JREQ   1000h", COND },
		{ jr_short(cc::NC, 127), "JRNC   1800h", COND },
		{ jr_short(cc::P, -127), "JRP    820h", COND },
		{ jr_short(cc::Z, 16), "JREQ   1110h", COND },
		{ jr_short(cc::LO, -112), "JRC    910h", COND },
		{ jr_long(cc::LT, 0x100), "JRLT   2020h", COND },
		{ jr_long(cc::UC, -2), "JR     1000h" },
		{ ja(cc::NN, 0xFFC00000), "JANN   FFC00000h", COND },
		{ ja(cc::UC, 0x2000), "JA     2000h" },
		{ callr(-2), "CALLR  1000h", OVER },
		{ calla(0xFF800000), "CALLA  FF800000h", OVER },
		{ dsj(A1, 0x10), "DSJ    A1,1120h", COND },
		{ dsjeq(B2, -1), "DSJEQ  B2,1010h", COND },
		{ dsjne(A3, 0), "DSJNE  A3,1020h", COND },
		{ dsjs(A4, -3), "DSJS   A4,FE0h", COND },
		{ dsjs(B5, 31), "DSJS   B5,1200h", COND },
		{ dsjs(A0, 0), "DSJS   A0,1010h", COND },
	});
}

// Runs of three or more consecutive registers print as a range; a run of two prints as two names
// (B1,B2). An empty list prints only the pointer register, and B15 as pointer prints SP.
TEST(tms34010_asm, register_lists)
{
	expect_round_trips({
		{ mmtm(SP, { A0, A1, A2, A3, A9 }), "MMTM   SP,A0-A3,A9" },
		{ mmfm(SP, { A0, A1, A2, A3, A9 }), "MMFM   SP,A0-A3,A9" },
		{ mmtm(B0, { B1, B2 }), "MMTM   B0,B1,B2" },
		{ mmfm(A1, { A14, SP }), "MMFM   A1,A14,SP" },
		{ mmtm(SP, { B7 }), "MMTM   SP,B7" },
		{ mmtm(SP, {}), "MMTM   SP" },
		{ mmfm(B15, { B0, B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15 }), "MMFM   SP,B0-SP" },
	});
}

// The field select defaults to 0 when omitted, while MOVB takes none. A negative index prints as
// its 16-bit two's complement: -16 gives FFF0h.
TEST(tms34010_asm, field_and_byte_moves)
{
	expect_round_trips({
		{ move(A1, ind{ A2 }, 0), "MOVE   A1,*A2,0" },
		{ move(ind{ B1 }, B2, 1), "MOVE   *B1,B2,1" },
		{ move(ind{ A1 }, ind{ A2 }), "MOVE   *A1,*A2,0" },
		{ move(A1, postinc{ A2 }, 1), "MOVE   A1,*A2+,1" },
		{ move(postinc{ A1 }, A2), "MOVE   *A1+,A2,0" },
		{ move(postinc{ A1 }, postinc{ A2 }), "MOVE   *A1+,*A2+,0" },
		{ move(A1, predec{ SP }), "MOVE   A1,-*SP,0" },
		{ move(predec{ A1 }, A2, 1), "MOVE   -*A1,A2,1" },
		{ move(predec{ A1 }, predec{ A2 }), "MOVE   -*A1,-*A2,0" },
		{ move(A1, indexed{ A2, 0x20 }), "MOVE   A1,*A2(20h),0" },
		{ move(indexed{ A1, -16 }, A2, 1), "MOVE   *A1(FFF0h),A2,1" },
		{ move(indexed{ A1, 8 }, indexed{ A2, 16 }), "MOVE   *A1(8h),*A2(10h),0" },
		{ move(indexed{ B1, 4 }, postinc{ B2 }, 1), "MOVE   *B1(4h),*B2+,1" },
		{ move(A1, absolute{ 0x1000 }), "MOVE   A1,@1000h,0" },
		{ move(absolute{ 0xC0000000 }, B2, 1), "MOVE   @C0000000h,B2,1" },
		{ move(absolute{ 0x100 }, absolute{ 0x200 }, 1), "MOVE   @100h,@200h,1" },
		{ move(absolute{ 0x20 }, postinc{ SP }), "MOVE   @20h,*SP+,0" },
		{ movb(A1, ind{ A2 }), "MOVB   A1,*A2" },
		{ movb(ind{ A1 }, A2), "MOVB   *A1,A2" },
		{ movb(ind{ A1 }, ind{ A2 }), "MOVB   *A1,*A2" },
		{ movb(A1, indexed{ A2, 3 }), "MOVB   A1,*A2(3h)" },
		{ movb(indexed{ A1, -1 }, A2), "MOVB   *A1(FFFFh),A2" },
		{ movb(indexed{ A1, 1 }, indexed{ A2, 2 }), "MOVB   *A1(1h),*A2(2h)" },
		{ movb(A1, absolute{ 0x8 }), "MOVB   A1,@8h" },
		{ movb(absolute{ 0x8 }, B1), "MOVB   @8h,B1" },
		{ movb(absolute{ 0x10 }, absolute{ 0x18 }), "MOVB   @10h,@18h" },
	});
}

// Only the PIXBLT and FILL forms carry STEP_OVER here; PIXT, LINE and the XY arithmetic carry no
// flag.
TEST(tms34010_asm, xy_pixel_and_graphics)
{
	expect_round_trips({
		{ addxy(B1, B2), "ADDXY  B1,B2" },
		{ subxy(A1, A2), "SUBXY  A1,A2" },
		{ cmpxy(A1, A2), "CMPXY  A1,A2" },
		{ cpw(A1, A2), "CPW    A1,A2" },
		{ cvxyl(A1, A2), "CVXYL  A1,A2" },
		{ movx(A1, A2), "MOVX   A1,A2" },
		{ movy(A1, A2), "MOVY   A1,A2" },
		{ drav(B1, B2), "DRAV   B1,B2" },
		{ pixt(A1, ind{ A2 }), "PIXT   A1,*A2" },
		{ pixt(ind{ A1 }, A2), "PIXT   *A1,A2" },
		{ pixt(ind{ A1 }, ind{ A2 }), "PIXT   *A1,*A2" },
		{ pixt(A1, ind_xy{ A2 }), "PIXT   A1,*A2,XY" },
		{ pixt(ind_xy{ A1 }, A2), "PIXT   *A1,XY,A2" },
		{ pixt(ind_xy{ B1 }, ind_xy{ B2 }), "PIXT   *B1,XY,*B2,XY" },
		{ pixblt_l_l(), "PIXBLT L,L", OVER },
		{ pixblt_l_xy(), "PIXBLT L,XY", OVER },
		{ pixblt_xy_l(), "PIXBLT XY,L", OVER },
		{ pixblt_xy_xy(), "PIXBLT XY,XY", OVER },
		{ pixblt_b_l(), "PIXBLT B,L", OVER },
		{ pixblt_b_xy(), "PIXBLT B,XY", OVER },
		{ fill_l(), "FILL   L", OVER },
		{ fill_xy(), "FILL   XY", OVER },
		{ line(0), "LINE   0" },
		{ line(1), "LINE   1" },
	});
}

// Each case sets is_34020, because these forms are expected in TMS34020 mode only.
TEST(tms34010_asm, tms34020_instructions)
{
	expect_round_trips({
		{ idle(), "IDLE   ", 0, true },
		{ mwait(), "MWAIT  ", 0, true },
		{ blmove(0, 0), "BLMOVE 0,0", 0, true },
		{ blmove(1, 0), "BLMOVE 1,0", 0, true },
		{ blmove(0, 1), "BLMOVE 0,1", 0, true },
		{ setcdp(), "SETCDP ", 0, true },
		{ clip(), "CLIP   ", 0, true },
		{ rpix(A1), "RPIX   A1", 0, true },
		{ cvdxyl(B2), "CVDXYL B2", 0, true },
		{ addxyi(0x00010002, A3), "ADDXYI 10002h,A3", 0, true },
		{ cmpk(32, A0), "CMPK   20h,A0", 0, true },
		{ cmpk(7, B1), "CMPK   7h,B1", 0, true },
		{ rmo(A1, A2), "RMO    A1,A2", 0, true },
	});
}

// Bit 4 picks file A or B and the low four bits the number, with 15 printing SP in both files. For
// example, 20 gives B4 and 31 gives SP.
std::string register_name(reg r)
{
	return (r & 15) == 15 ? "SP" : string_format("%c%d", r < 16 ? 'A' : 'B', r & 15);
}

// Every register pair through every two-register helper: one file per instruction, SP joining
// either file, and MOVE alone crossing files.
TEST(tms34010_asm, register_pairs_of_every_file)
{
	using pair_helper = words (*)(reg, reg);
	// Every helper that takes two registers, so each one meets the same 32 by 32 grid of operands.
	const std::pair<pair_helper, const char *> helpers[] = {
		{ add, "ADD" }, { addc, "ADDC" }, { sub, "SUB" }, { subb, "SUBB" }, { cmp, "CMP" },
		{ btst, "BTST" }, { and_, "AND" }, { andn, "ANDN" }, { or_, "OR" }, { divs, "DIVS" },
		{ divu, "DIVU" }, { mpys, "MPYS" }, { mpyu, "MPYU" }, { sla, "SLA" }, { sll, "SLL" },
		{ sra, "SRA" }, { srl, "SRL" }, { rl, "RL" }, { lmo, "LMO" }, { mods, "MODS" }, { modu, "MODU" },
		{ addxy, "ADDXY" }, { subxy, "SUBXY" }, { cmpxy, "CMPXY" }, { cpw, "CPW" }, { cvxyl, "CVXYL" },
		{ movx, "MOVX" }, { movy, "MOVY" }, { drav, "DRAV" }, { move, "MOVE" },
	};
	for (const auto &[encode, mnemonic] : helpers)
		for (int s = 0; s < 32; ++s)
			for (int d = 0; d < 32; ++d)
			{
				const reg rs = reg(s), rd = reg(d);
				// SP counts as part of both files, so a pair is legal whenever either register is
				// number 15. For example, s = 1 (A1) with d = 31 (SP) passes, but s = 1 with d =
				// 18 (B2) does not.
				const bool one_file = (s >> 4) == (d >> 4) || (s & 15) == 15 || (d & 15) == 15;
				const std::string expected = string_format("%-7s", mnemonic) + register_name(rs) + "," + register_name(rd);
				// Only MOVE encodes a cross-file pair; the helper is told apart by comparing
				// function pointers.
				if (!one_file && encode != static_cast<pair_helper>(move))
				{
					// Every other helper must refuse the pair, and the check for a disassembled
					// line is skipped because no words exist.
					EXPECT_THROW(encode(rs, rd), std::invalid_argument) << expected;
					continue;
				}
				const words code = encode(rs, rd);
				// Decoded with the default mode and pc, which is enough because none of these
				// forms has a target.
				EXPECT_EQ(disassemble(code).text, expected);
			}
}

// Encodings the processor's decode relies on, independent of the disassembler.
TEST(tms34010_asm, published_encodings)
{
	// Pairs encoder output with words written out by hand, so a fault shared by encoder and
	// disassembler cannot hide.
	struct encoding
	{
		words code;
		words expected;
	};
	// Multi-word values go low half first: ja(cc::UC, 0x12345678) is followed by 5678h and then
	// 1234h.
	const encoding cases[] = {
		{ move(A1, B3), { 0x4E23 } },
		{ move(B1, A3), { 0x4E33 } },
		{ move(A1, A3), { 0x4C23 } },
		{ add(B1, SP), { 0x403F } },
		{ add(SP, B1), { 0x41F1 } },
		{ jump(B15), { 0x017F } },
		{ addk(32, A0), { 0x1000 } },
		{ movk(32, A0), { 0x1800 } },
		{ btst_k(31, A0), { 0x1C00 } },
		{ btst_k(0, A0), { 0x1FE0 } },
		{ srl_k(31, A0), { 0x2C20 } },
		{ srl_k(0, A0), { 0x2C00 } },
		{ ja(cc::UC, 0x12345678), { 0xC080, 0x5678, 0x1234 } },
		{ jr_short(cc::UC, -127), { 0xC081 } },
		{ jr_short(cc::UC, 1), { 0xC001 } },
		{ jr_long(cc::NC, 5), { 0xC900, 0x0005 } },
		{ line(0), { 0xDF1A } },
		{ line(1), { 0xDF9A } },
		{ move(absolute{ 0x12345678 }, postinc{ B15 }), { 0xD41F, 0x5678, 0x1234 } },
		{ move(absolute{ 0x11112222 }, absolute{ 0x33334444 }, 1), { 0x07C0, 0x2222, 0x1111, 0x4444, 0x3333 } },
		{ move(indexed{ A1, 1 }, indexed{ A2, 2 }), { 0xB822, 0x0001, 0x0002 } },
		{ mmtm(SP, { A0, A15 }), { 0x098F, 0x8001 } },
		{ mmfm(SP, { A0, A1 }), { 0x09AF, 0x0003 } },
		{ cmpi_w(0x1234, A0), { 0x0B40, 0xEDCB } },
		{ andi(0x0000FFFF, A0), { 0x0B80, 0x0000, 0xFFFF } },
		{ dsjs(A0, -1), { 0x3C20 } },
		{ blmove(1, 1), { 0x00F3 } },
	};
	// On a mismatch the message shows how the disassembler reads the encoder's words.
	for (const encoding &e : cases)
		EXPECT_EQ(e.code, e.expected) << disassemble(e.code).text;
}

// reg_a(15) equals SP; any number outside 0-15 throws.
TEST(tms34010_asm, registers_by_number)
{
	EXPECT_EQ(reg_a(0), A0);
	EXPECT_EQ(reg_a(14), A14);
	EXPECT_EQ(reg_a(15), SP);
	EXPECT_EQ(reg_b(3), B3);
	EXPECT_EQ(reg_b(15), B15);
	EXPECT_THROW(reg_a(16), std::invalid_argument);
	EXPECT_THROW(reg_b(-1), std::invalid_argument);
}

TEST(tms34010_asm, program_concatenates_in_order)
{
	// The words of the parts are joined with nothing between them: MOVI long takes three words,
	// NOP one and CALLA three, so seven in all.
	EXPECT_EQ(program({ movi_l(0x12345678, A0), nop(), calla(0xFF800000) }),
		(words{ 0x09E0, 0x5678, 0x1234, 0x0300, 0x0D5F, 0x0000, 0xFF80 }));
}

TEST(tms34010_asm, rejects_what_cannot_be_encoded)
{
	// Each call sits in a lambda so that the helper throws inside EXPECT_THROW and not while the
	// table is built. The cases sit just past each accepted range, such as 1-32 for ADDK and 1-127
	// in either direction for a short jump.
	const std::pair<const char *, std::function<words()>> cases[] = {
		{ "registers of two files", [] { return add(A1, B2); } },
		{ "list of the other file", [] { return mmtm(A0, { B1 }); } },
		{ "register number out of range", [] { return add(reg(32), A0); } },
		{ "ADDK 0", [] { return addk(0, A0); } },
		{ "ADDK 33", [] { return addk(33, A0); } },
		{ "CMPK 0", [] { return cmpk(0, A0); } },
		{ "BTST bit 32", [] { return btst_k(32, A0); } },
		{ "SLA 32", [] { return sla_k(32, A0); } },
		{ "SRA 32", [] { return sra_k(32, A0); } },
		{ "SRL -1", [] { return srl_k(-1, A0); } },
		{ "short jump 0", [] { return jr_short(cc::UC, 0); } },
		{ "short jump 128", [] { return jr_short(cc::UC, 128); } },
		{ "short jump -128", [] { return jr_short(cc::UC, -128); } },
		{ "DSJS 32", [] { return dsjs(A0, 32); } },
		{ "SETF size 0", [] { return setf(0, 0, 0); } },
		{ "SETF size 33", [] { return setf(33, 0, 0); } },
		{ "field select 2", [] { return move(A1, ind{ A2 }, 2); } },
		{ "TRAP 32", [] { return trap(32); } },
		{ "RETS -1", [] { return rets(-1); } },
		{ "LINE 2", [] { return line(2); } },
		{ "BLMOVE 2", [] { return blmove(2, 0); } },
	};
	for (const auto &[name, encode] : cases)
		EXPECT_THROW(encode(), std::invalid_argument) << name;
}

} // namespace
