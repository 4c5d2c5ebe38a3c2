/*
 * Checks the TMS34010/TMS34020 disassembler against hand-written words, both through tables of
 * cases and through sweeps of all 65536 first words. Each dasm_case is decoded at its own pc in
 * every model its mode mask selects, and its text, flags and bit length are compared. Two further
 * tests drive tms34010_disassembler directly with counting readers, to show which buffer and
 * address each word is read from. The sweeps check that each length matches the extension words
 * actually read, that TMS34020 mode reproduces every TMS34010 result, and that each mnemonic
 * covers exactly the number of words its opcode block holds.
 */
#include "support/tms34010_asm.h"
#include "vudi/cpu/tms34010/34010dsm.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using tms34010_asm::disassemble;
using tms34010_asm::words;
using dasm = util::disasm_interface;

constexpr u32 OVER = dasm::STEP_OVER;
constexpr u32 OUT = dasm::STEP_OUT;
constexpr u32 COND = dasm::STEP_COND;

// A bit mask, so ANY runs a case once per model, and a case for only one model can state that the
// other model decodes the word differently.
enum mode : u8
{
	M10 = 1, // TMS34010
	M20 = 2, // TMS34020
	ANY = M10 | M20,
};

// pc matters only for relative targets; length is the total in bits, 16 for a bare opcode.
struct dasm_case
{
	const char *name;
	u8 modes;
	offs_t pc;
	words code;
	const char *text;
	u32 flags = 0; // besides SUPPORTED
	u32 length = 16; // in bits
};

// Beyond the text, flags and length, the bits under OVERINSTMASK must be zero for every case.
void expect_case(const dasm_case &c)
{
	for (bool is_34020 : { false, true })
	{
		if (!(c.modes & (is_34020 ? M20 : M10)))
			continue;
		SCOPED_TRACE(std::string(c.name) + (is_34020 ? " (34020)" : " (34010)"));
		const auto got = disassemble(c.code, is_34020, c.pc);
		EXPECT_EQ(got.text, c.text);
		EXPECT_EQ(got.result & dasm::FLAGS_MASK, dasm::SUPPORTED | c.flags);
		EXPECT_EQ(got.length_bits(), c.length);
		EXPECT_EQ(got.result & dasm::OVERINSTMASK, 0u);
	}
}

// Opcode words two extension words can follow: arbitrary but recognisable values.
words with_longs(u16 opcode, u32 first, u32 second = 0)
{
	// Longs are split low half first, so 0x12345678 gives 5678h, 1234h. Five words are always
	// supplied; the expected length shows how many the decoder takes, such as 48 bits for CALLA,
	// which reads only the first long.
	return { opcode, u16(first), u16(first >> 16), u16(second), u16(second >> 16) };
}

// Targets trace from the word after the opcode: C0FFh at 1000h goes back one word from 1010h to
// 1000h. 3FFFh goes back 1Fh words, 1010h - 1F0h = E20h. For SRA and SRL the printed count is 32
// minus the stored field, so 0 prints 20h and 1 prints 1Fh. For BTST the printed bit is 31 minus
// the stored field.
const dasm_case s_worked_examples[] = {
	{ "opcode 0 is DW", ANY, 0, { 0x0000 }, "DW     0000h" },
	{ "ADD same register", ANY, 0, { 0x4021 }, "ADD    A1,A1" },
	{ "XOR Rd,Rd is CLR", ANY, 0, { 0x5621 }, "CLR    A1" },
	{ "MOVE A to B", ANY, 0, { 0x4E21 }, "MOVE   A1,B1" },
	{ "MOVE B to A", ANY, 0, { 0x4E31 }, "MOVE   B1,A1" },
	{ "ADDK 1 is INC", ANY, 0, { 0x1020 }, "INC    A0" },
	{ "ADDK 0 means 32", ANY, 0, { 0x1000 }, "ADDK   20h,A0" },
	{ "BTST K complement", ANY, 0, { 0x1C00 }, "BTST   1Fh,A0" },
	{ "SRA K 0 prints 32", ANY, 0, { 0x2800 }, "SRA    20h,A0" },
	{ "SRA K 1 prints 31", ANY, 0, { 0x2820 }, "SRA    1Fh,A0" },
	{ "JR to itself", ANY, 0x1000, { 0xC0FF }, "JR     1000h" },
	{ "DSJS backwards", ANY, 0x1000, { 0x3FFF }, "DSJS   SP,E20h", COND },
	{ "DSJS forward 0", ANY, 0x1000, { 0x3800 }, "DSJS   A0,1010h", COND },
	{ "RETS without count", ANY, 0, { 0x0960 }, "RETS   ", OUT },
	{ "RETS with count", ANY, 0, { 0x0961 }, "RETS   1h", OUT },
	{ "CMPI stores complement", ANY, 0, { 0x0B40, 0x1234 }, "CMPI   EDCBh,A0", 0, 32 },
	{ "MOVI word unsigned", ANY, 0, { 0x09C0, 0xFFFF }, "MOVI   FFFFh,A0", 0, 32 },
	{ "CALLA length", ANY, 0, with_longs(0x0D5F, 0xFF800000), "CALLA  FF800000h", OVER, 48 },
	{ "MOVI long length", ANY, 0, with_longs(0x09E1, 0x12345678), "MOVI   12345678h,A1", 0, 48 },
	{ "MOVE @L,@L,F length", ANY, 0, with_longs(0x05C0, 0x100, 0x200), "MOVE   @100h,@200h,0", 0, 80 },
	{ "MMTM list", ANY, 0, { 0x098F, 0xF040 }, "MMTM   SP,A0-A3,A9", 0, 32 },
	{ "SWAPF undefined on 34010", M10, 0, { 0x7E00 }, "DW     7E00h" },
	{ "SWAPF on 34020", M20, 0, { 0x7E00 }, "SWAPF  *A0,A0,0" },
	{ "0E block steps over", ANY, 0, { 0x0E20 }, "DW     0E20h", OVER },
};

TEST(tms34010_dasm, worked_examples)
{
	for (const dasm_case &c : s_worked_examples)
		expect_case(c);
}

// The register number comes from the low four bits and the file from bit 4. A cross-file MOVE
// names the destination in the other file, which prints SP when its number is 15.
const dasm_case s_registers[] = {
	{ "register 15 of A is SP", ANY, 0, { 0x400F }, "ADD    A0,SP" },
	{ "register 15 of B is SP", ANY, 0, { 0x41FF }, "ADD    SP,SP" },
	{ "two-digit registers", ANY, 0, { 0x41CE }, "ADD    A14,A14" },
	{ "file B", ANY, 0, { 0x4032 }, "ADD    B1,B2" },
	{ "cross-file MOVE to SP", ANY, 0, { 0x4E3F }, "MOVE   B1,SP" },
	{ "same-file MOVE", ANY, 0, { 0x4C23 }, "MOVE   A1,A3" },
	{ "XOR of different registers", ANY, 0, { 0x5630 }, "XOR    B1,B0" },
	{ "CLR in file B", ANY, 0, { 0x5631 }, "CLR    B1" },
	{ "CLR of SP", ANY, 0, { 0x57FF }, "CLR    SP" },
	{ "single register from bits 3-0", ANY, 0, { 0x016A }, "JUMP   A10" },
	{ "CALL through SP", ANY, 0, { 0x093F }, "CALL   SP", OVER },
};

TEST(tms34010_dasm, register_names)
{
	for (const dasm_case &c : s_registers)
		expect_case(c);
}

// Stored 0 means 32 for ADDK, SUBK, MOVK, CMPK and SETF, but not for SLL or RL. The 3400h block is
// CMPK only in TMS34020 mode.
const dasm_case s_constants[] = {
	{ "ADDK 31", ANY, 0, { 0x13E5 }, "ADDK   1Fh,A5" },
	{ "SUBK 1 is DEC", ANY, 0, { 0x1431 }, "DEC    B1" },
	{ "SUBK 0 means 32", ANY, 0, { 0x1400 }, "SUBK   20h,A0" },
	{ "MOVK 1 stays MOVK", ANY, 0, { 0x1820 }, "MOVK   1h,A0" },
	{ "MOVK 0 means 32", ANY, 0, { 0x1800 }, "MOVK   20h,A0" },
	{ "BTST K 31 tests bit 0", ANY, 0, { 0x1FE0 }, "BTST   0h,A0" },
	{ "SLA K as is", ANY, 0, { 0x2060 }, "SLA    3h,A0" },
	{ "SLL K 0", ANY, 0, { 0x2400 }, "SLL    0h,A0" },
	{ "SRL K 1 prints 31", ANY, 0, { 0x2C20 }, "SRL    1Fh,A0" },
	{ "SRL K 31 prints 1", ANY, 0, { 0x2FE0 }, "SRL    1h,A0" },
	{ "RL K 31", ANY, 0, { 0x33F0 }, "RL     1Fh,B0" },
	{ "3400 block undefined", M10, 0, { 0x3400 }, "DW     3400h" },
	{ "CMPK 0 means 32", M20, 0, { 0x3400 }, "CMPK   20h,A0" },
	{ "CMPK 1", M20, 0, { 0x3431 }, "CMPK   1h,B1" },
	{ "TRAP number", ANY, 0, { 0x091F }, "TRAP   1Fh", OVER },
	{ "TRAP 0", ANY, 0, { 0x0900 }, "TRAP   0h", OVER },
	{ "SETF 0 is 32", ANY, 0, { 0x0540 }, "SETF   20h,0,0" },
	{ "SETF with FE and F", ANY, 0, { 0x077F }, "SETF   1Fh,1,1" },
	{ "SEXT field 0", ANY, 0, { 0x0501 }, "SEXT   A1,0" },
	{ "ZEXT field 1", ANY, 0, { 0x0731 }, "ZEXT   B1,1" },
	{ "EXGF field 0", ANY, 0, { 0xD51F }, "EXGF   SP,0" },
	{ "EXGF field 1", ANY, 0, { 0xD702 }, "EXGF   A2,1" },
};

TEST(tms34010_dasm, constants_and_fields)
{
	for (const dasm_case &c : s_constants)
		expect_case(c);
}

// CMPI, ANDI and SUBI print the complement of the stored value, so ANDI with FFFF0000h prints
// FFFFh and SUBI word with 0 prints FFFFh. ORI and XORI print their values as stored.
const dasm_case s_immediates[] = {
	{ "ADDI word", ANY, 0, { 0x0B01, 0x8000 }, "ADDI   8000h,A1", 0, 32 },
	{ "ADDI long", ANY, 0, with_longs(0x0B21, 0xFFFFFFFF), "ADDI   FFFFFFFFh,A1", 0, 48 },
	{ "CMPI long complement", ANY, 0, with_longs(0x0B60, 1), "CMPI   FFFFFFFEh,A0", 0, 48 },
	{ "ANDI complement", ANY, 0, with_longs(0x0B80, 0xFFFF0000), "ANDI   FFFFh,A0", 0, 48 },
	{ "ORI as stored", ANY, 0, with_longs(0x0BB0, 0x00F0), "ORI    F0h,B0", 0, 48 },
	{ "XORI as stored", ANY, 0, with_longs(0x0BC0, 0x80000000), "XORI   80000000h,A0", 0, 48 },
	{ "SUBI word complement", ANY, 0, { 0x0BE0, 0x0000 }, "SUBI   FFFFh,A0", 0, 32 },
	{ "SUBI long complement", ANY, 0, with_longs(0x0D00, 0), "SUBI   FFFFFFFFh,A0", 0, 48 },
	{ "MOVI word zero", ANY, 0, { 0x09C0, 0x0000 }, "MOVI   0h,A0", 0, 32 },
	{ "ADDXYI", M20, 0, with_longs(0x0C12, 0x00010002), "ADDXYI 10002h,B2", 0, 48 },
	{ "ADDXYI undefined on 34010", M10, 0, with_longs(0x0C12, 0x00010002), "DW     0C12h" },
};

TEST(tms34010_dasm, immediates)
{
	for (const dasm_case &c : s_immediates)
		expect_case(c);
}

// Targets wrap at 32 bits. A long offset of 8000h from pc 0 gives 20h - 80000h = FFF80020h. A
// short +127 from FFFFFFF0h gives 0 + 7F0h = 7F0h. The form-x cases have a short offset with bit 7
// clear: 1010h - 700h = 910h.
const dasm_case s_jumps[] = {
	{ "short forward", ANY, 0x1000, { 0xC001 }, "JR     1020h" },
	{ "short +127", ANY, 0x1000, { 0xC97F }, "JRNC   1800h", COND },
	{ "short -127", ANY, 0x1000, { 0xC181 }, "JRP    820h", COND },
	{ "short -112 (form x)", ANY, 0x1000, { 0xC490 }, "JRLT   910h", COND },
	{ "short +16 (form x)", ANY, 0x1000, { 0xC510 }, "JRGE   1110h", COND },
	{ "long forward", ANY, 0x1000, { 0xCA00, 0x0100 }, "JREQ   2020h", COND, 32 },
	{ "long backward", ANY, 0x1000, { 0xC000, 0xFFFE }, "JR     1000h", 0, 32 },
	{ "long wraps below 0", ANY, 0, { 0xC000, 0x8000 }, "JR     FFF80020h", 0, 32 },
	{ "short wraps past the top", ANY, 0xFFFFFFF0, { 0xC07F }, "JR     7F0h" },
	{ "absolute", ANY, 0x1000, with_longs(0xC080, 0x12345678), "JA     12345678h", 0, 48 },
	{ "absolute conditional", ANY, 0, with_longs(0xCF80, 0xFFC00000), "JANN   FFC00000h", COND, 48 },
	{ "every condition code", ANY, 0, { 0xC201 }, "JRLS   20h", COND },
	{ "HI", ANY, 0, { 0xC301 }, "JRHI   20h", COND },
	{ "LE", ANY, 0, { 0xC601 }, "JRLE   20h", COND },
	{ "GT", ANY, 0, { 0xC701 }, "JRGT   20h", COND },
	{ "C", ANY, 0, { 0xC801 }, "JRC    20h", COND },
	{ "NE", ANY, 0, { 0xCB01 }, "JRNE   20h", COND },
	{ "V", ANY, 0, { 0xCC01 }, "JRV    20h", COND },
	{ "NV", ANY, 0, { 0xCD01 }, "JRNV   20h", COND },
	{ "N", ANY, 0, { 0xCE01 }, "JRN    20h", COND },
	{ "CALLR", ANY, 0x1000, { 0x0D3F, 0xFFFE }, "CALLR  1000h", OVER, 32 },
	{ "CALLR ignores bit 4", ANY, 0, { 0x0D20, 0x0000 }, "CALLR  20h", OVER, 32 },
	{ "DSJ", ANY, 0x1000, { 0x0D81, 0x0010 }, "DSJ    A1,1120h", COND, 32 },
	{ "DSJEQ", ANY, 0x1000, { 0x0DB2, 0xFFFF }, "DSJEQ  B2,1010h", COND, 32 },
	{ "DSJNE", ANY, 0x1000, { 0x0DC3, 0x0000 }, "DSJNE  A3,1020h", COND, 32 },
	{ "DSJS forward 31", ANY, 0x1000, { 0x3BF5 }, "DSJS   B5,1200h", COND },
	{ "DSJS wraps below 0", ANY, 0, { 0x3C40 }, "DSJS   A0,FFFFFFF0h", COND },
	{ "JUMP is not a branch with a target", ANY, 0, { 0x0161 }, "JUMP   A1" },
	{ "RETI", ANY, 0, { 0x0940 }, "RETI   ", OUT },
};

TEST(tms34010_dasm, jumps_and_targets)
{
	for (const dasm_case &c : s_jumps)
		expect_case(c);
}

// MMFM reads the mask from bit 0 for register 0, and MMTM from bit 15, so F040h for MMTM and 020Fh
// for MMFM both list A0-A3,A9. Bit 4 of the opcode picks the file of the listed registers; 099Fh
// lists B0 to SP.
const dasm_case s_lists[] = {
	{ "MMFM from bit 0", ANY, 0, { 0x09AF, 0x020F }, "MMFM   SP,A0-A3,A9", 0, 32 },
	{ "MMTM run of two", ANY, 0, { 0x0980, 0x0600 }, "MMTM   A0,A5,A6", 0, 32 },
	{ "MMFM run of two", ANY, 0, { 0x09A0, 0x0060 }, "MMFM   A0,A5,A6", 0, 32 },
	{ "ends of the mask", ANY, 0, { 0x0980, 0x8001 }, "MMTM   A0,A0,SP", 0, 32 },
	{ "alternate registers", ANY, 0, { 0x09A1, 0x5555 }, "MMFM   A1,A0,A2,A4,A6,A8,A10,A12,A14", 0, 32 },
	{ "whole file B", ANY, 0, { 0x099F, 0xFFFF }, "MMTM   SP,B0-SP", 0, 32 },
	{ "empty list", ANY, 0, { 0x098F, 0x0000 }, "MMTM   SP", 0, 32 },
	{ "runs of three and one", ANY, 0, { 0x09B2, 0x8007 }, "MMFM   B2,B0-B2,SP", 0, 32 },
};

TEST(tms34010_dasm, register_lists)
{
	for (const dasm_case &c : s_lists)
		expect_case(c);
}

// For the absolute-to-absolute forms, 80 bits means the source long and then the destination long
// were both read. Words such as 9E00h and D420h, which fall between defined forms, must stay DW.
const dasm_case s_moves[] = {
	{ "MOVE Rd,@L", ANY, 0, with_longs(0x0581, 0x1000), "MOVE   A1,@1000h,0", 0, 48 },
	{ "MOVE @L,Rd", ANY, 0, with_longs(0x07B2, 0xC0000000), "MOVE   @C0000000h,B2,1", 0, 48 },
	{ "MOVE @L,@L ignores low bits", ANY, 0, with_longs(0x07CF, 0x10, 0x20), "MOVE   @10h,@20h,1", 0, 80 },
	{ "MOVB Rd,@L", ANY, 0, with_longs(0x05E1, 0x8), "MOVB   A1,@8h", 0, 48 },
	{ "MOVB @L,Rd", ANY, 0, with_longs(0x07F1, 0x8), "MOVB   @8h,B1", 0, 48 },
	{ "MOVB @L,@L", ANY, 0, with_longs(0x0340, 0xFFFFFFF0, 0x12345678), "MOVB   @FFFFFFF0h,@12345678h", 0, 80 },
	{ "indirect store", ANY, 0, { 0x8022 }, "MOVE   A1,*A2,0" },
	{ "indirect load field 1", ANY, 0, { 0x8632 }, "MOVE   *B1,B2,1" },
	{ "indirect to indirect", ANY, 0, { 0x8822 }, "MOVE   *A1,*A2,0" },
	{ "byte store", ANY, 0, { 0x8C22 }, "MOVB   A1,*A2" },
	{ "byte load", ANY, 0, { 0x8E22 }, "MOVB   *A1,A2" },
	{ "post-increment store", ANY, 0, { 0x9222 }, "MOVE   A1,*A2+,1" },
	{ "post-increment load", ANY, 0, { 0x9422 }, "MOVE   *A1+,A2,0" },
	{ "post-increment both", ANY, 0, { 0x9822 }, "MOVE   *A1+,*A2+,0" },
	{ "byte indirect both", ANY, 0, { 0x9C22 }, "MOVB   *A1,*A2" },
	{ "9E00 undefined", ANY, 0, { 0x9E00 }, "DW     9E00h" },
	{ "pre-decrement store", ANY, 0, { 0xA022 }, "MOVE   A1,-*A2,0" },
	{ "pre-decrement load", ANY, 0, { 0xA622 }, "MOVE   -*A1,A2,1" },
	{ "pre-decrement both", ANY, 0, { 0xA822 }, "MOVE   -*A1,-*A2,0" },
	{ "byte indexed store", ANY, 0, { 0xAC22, 0x0003 }, "MOVB   A1,*A2(3h)", 0, 32 },
	{ "byte indexed load unsigned", ANY, 0, { 0xAE22, 0xFFFF }, "MOVB   *A1(FFFFh),A2", 0, 32 },
	{ "indexed store", ANY, 0, { 0xB022, 0x0020 }, "MOVE   A1,*A2(20h),0", 0, 32 },
	{ "indexed load", ANY, 0, { 0xB622, 0xFFF0 }, "MOVE   *A1(FFF0h),A2,1", 0, 32 },
	{ "indexed both, source first", ANY, 0, { 0xB822, 0x0008, 0x0010 }, "MOVE   *A1(8h),*A2(10h),0", 0, 48 },
	{ "byte indexed both", ANY, 0, { 0xBC22, 0x0001, 0x0002 }, "MOVB   *A1(1h),*A2(2h)", 0, 48 },
	{ "BE00 undefined", ANY, 0, { 0xBE00 }, "DW     BE00h" },
	{ "indexed to post-increment", ANY, 0, { 0xD232, 0x0004 }, "MOVE   *B1(4h),*B2+,1", 0, 32 },
	{ "absolute to post-increment", ANY, 0, with_longs(0xD41F, 0x20), "MOVE   @20h,*SP+,0", 0, 48 },
	{ "D420 undefined", ANY, 0, { 0xD420 }, "DW     D420h" },
	{ "D520 undefined", ANY, 0, { 0xD520 }, "DW     D520h" },
};

TEST(tms34010_dasm, moves)
{
	for (const dasm_case &c : s_moves)
		expect_case(c);
}

const dasm_case s_graphics[] = {
	{ "PIXBLT L,L", ANY, 0, { 0x0F00 }, "PIXBLT L,L", OVER },
	{ "PIXBLT L,XY", ANY, 0, { 0x0F20 }, "PIXBLT L,XY", OVER },
	{ "PIXBLT XY,L", ANY, 0, { 0x0F40 }, "PIXBLT XY,L", OVER },
	{ "PIXBLT XY,XY", ANY, 0, { 0x0F6F }, "PIXBLT XY,XY", OVER },
	{ "PIXBLT B,L", ANY, 0, { 0x0F80 }, "PIXBLT B,L", OVER },
	{ "PIXBLT B,XY", ANY, 0, { 0x0FA0 }, "PIXBLT B,XY", OVER },
	{ "FILL L", ANY, 0, { 0x0FC0 }, "FILL   L", OVER },
	{ "FILL XY", ANY, 0, { 0x0FE0 }, "FILL   XY", OVER },
	{ "LINE 0", ANY, 0, { 0xDF1A }, "LINE   0" },
	{ "LINE 0 from DF00", ANY, 0, { 0xDF00 }, "LINE   0" },
	{ "LINE 1", ANY, 0, { 0xDF9A }, "LINE   1" },
	{ "DF20 undefined", ANY, 0, { 0xDF20 }, "DW     DF20h" },
	{ "PIXT to XY", ANY, 0, { 0xF022 }, "PIXT   A1,*A2,XY" },
	{ "PIXT from XY", ANY, 0, { 0xF222 }, "PIXT   *A1,XY,A2" },
	{ "PIXT XY to XY", ANY, 0, { 0xF422 }, "PIXT   *A1,XY,*A2,XY" },
	{ "DRAV", ANY, 0, { 0xF632 }, "DRAV   B1,B2" },
	{ "PIXT to linear", ANY, 0, { 0xF822 }, "PIXT   A1,*A2" },
	{ "PIXT from linear", ANY, 0, { 0xFA22 }, "PIXT   *A1,A2" },
	{ "PIXT linear to linear", ANY, 0, { 0xFC22 }, "PIXT   *A1,*A2" },
	{ "FE00 undefined", ANY, 0, { 0xFE00 }, "DW     FE00h" },
	{ "ADDXY", ANY, 0, { 0xE032 }, "ADDXY  B1,B2" },
	{ "CVXYL", ANY, 0, { 0xE822 }, "CVXYL  A1,A2" },
	{ "EA00 undefined on 34010", M10, 0, { 0xEA21 }, "DW     EA21h" },
	{ "CVSXYL on 34020", M20, 0, { 0xEA21 }, "CVSXYL A1,A1" },
	{ "MOVY", ANY, 0, { 0xEE22 }, "MOVY   A1,A2" },
};

TEST(tms34010_dasm, graphics_and_pixels)
{
	for (const dasm_case &c : s_graphics)
		expect_case(c);
}

// NOP and EMU print the same whatever their low bits hold, and each model has its own undefined
// holes.
const dasm_case s_control[] = {
	{ "REV", ANY, 0, { 0x0031 }, "REV    B1" },
	{ "EMU ignores low bits", ANY, 0, { 0x011F }, "EMU    " },
	{ "POPST", ANY, 0, { 0x01C0 }, "POPST  " },
	{ "PUSHST", ANY, 0, { 0x01E0 }, "PUSHST " },
	{ "NOP ignores low bits", ANY, 0, { 0x030F }, "NOP    " },
	{ "CLRC", ANY, 0, { 0x0320 }, "CLRC   " },
	{ "DINT", ANY, 0, { 0x0360 }, "DINT   " },
	{ "EINT", ANY, 0, { 0x0D60 }, "EINT   " },
	{ "SETC", ANY, 0, { 0x0DE0 }, "SETC   " },
	{ "NOT", ANY, 0, { 0x03E5 }, "NOT    A5" },
	{ "0200 undefined on 34010", M10, 0, { 0x0200 }, "DW     0200h" },
	{ "0400 undefined", ANY, 0, { 0x0400 }, "DW     0400h" },
	{ "0600 block undefined on 34010", M10, 0, { 0x0600 }, "DW     0600h" },
	{ "0800 block undefined on 34010", M10, 0, { 0x080F }, "DW     080Fh" },
	{ "7000 block undefined", ANY, 0, { 0x7000 }, "DW     7000h" },
	{ "0040 undefined on 34010", M10, 0, { 0x0040 }, "DW     0040h" },
};

TEST(tms34010_dasm, control_and_undefined)
{
	for (const dasm_case &c : s_control)
		expect_case(c);
}

// Every word in the 0E00h block steps over, even one that prints DW; this holds in both modes.
const dasm_case s_34020_forms[] = {
	{ "IDLE", M20, 0, { 0x0040 }, "IDLE   " },
	{ "MWAIT", M20, 0, { 0x0080 }, "MWAIT  " },
	{ "BLMOVE", M20, 0, { 0x00F2 }, "BLMOVE 1,0" },
	{ "BLMOVE both bits", M20, 0, { 0x00F3 }, "BLMOVE 1,1" },
	{ "0060 still undefined", M20, 0, { 0x0060 }, "DW     0060h" },
	{ "0200 still undefined", M20, 0, { 0x0220 }, "DW     0220h" },
	{ "SETCSP", M20, 0, { 0x0251 }, "SETCSP " },
	{ "SETCDP", M20, 0, { 0x0273 }, "SETCDP " },
	{ "RPIX", M20, 0, { 0x0291 }, "RPIX   B1" },
	{ "EXGPS", M20, 0, { 0x02A2 }, "EXGPS  A2" },
	{ "GETPS", M20, 0, { 0x02C3 }, "GETPS  A3" },
	{ "SETCMP", M20, 0, { 0x02F0 }, "SETCMP " },
	{ "TRAPL", M20, 0, { 0x080F }, "TRAPL  ", OVER },
	{ "VBLT", M20, 0, { 0x0857 }, "VBLT   B,L" },
	{ "RETM", M20, 0, { 0x0860 }, "RETM   ", OUT },
	{ "0880 undefined", M20, 0, { 0x0880 }, "DW     0880h" },
	{ "CLIP", M20, 0, { 0x08F2 }, "CLIP   " },
	{ "VLCOL", M20, 0, { 0x0A00 }, "VLCOL  " },
	{ "PFILL", M20, 0, { 0x0A30 }, "PFILL  XY" },
	{ "VFILL", M20, 0, { 0x0A50 }, "VFILL  L" },
	{ "CVMXYL", M20, 0, { 0x0A61 }, "CVMXYL A1" },
	{ "CVDXYL", M20, 0, { 0x0A90 }, "CVDXYL B0" },
	{ "FPIXEQ", M20, 0, { 0x0AB0 }, "FPIXEQ " },
	{ "FPIXNE", M20, 0, { 0x0AD0 }, "FPIXNE " },
	{ "0AE0 undefined", M20, 0, { 0x0AE0 }, "DW     0AE0h" },
	{ "LINIT", M20, 0, { 0x0C57 }, "LINIT  " },
	{ "0C20 undefined", M20, 0, { 0x0C20 }, "DW     0C20h" },
	{ "PIXBLT L,M,L", M20, 0, { 0x0E10 }, "PIXBLT L,M,L", OVER },
	{ "TFILL", M20, 0, { 0x0EF0 }, "TFILL  XY", OVER },
	{ "0E40 undefined, steps over", M20, 0, { 0x0E40 }, "DW     0E40h", OVER },
	{ "0E10 undefined on 34010, steps over", M10, 0, { 0x0E10 }, "DW     0E10h", OVER },
	{ "RMO", M20, 0, { 0x7A21 }, "RMO    A1,A1" },
	{ "7C00 undefined", M20, 0, { 0x7C00 }, "DW     7C00h" },
	{ "SWAPF in file B", M20, 0, { 0x7E32 }, "SWAPF  *B1,B2,0" },
	{ "FLINE 0", M20, 0, { 0xDE00 }, "FLINE   0" },
	{ "FLINE 1", M20, 0, { 0xDE9F }, "FLINE   1" },
	{ "DE20 undefined", M20, 0, { 0xDE20 }, "DW     DE20h" },
	{ "FLINE undefined on 34010", M10, 0, { 0xDE00 }, "DW     DE00h" },
};

TEST(tms34010_dasm, tms34020_forms)
{
	for (const dasm_case &c : s_34020_forms)
		expect_case(c);
}

// Coprocessor word p: command in bits 31-29, ID in bits 28-8, size bit 7, register in bits 4-0.
constexpr u32 coprocessor(u32 command, u32 id, u32 size, u32 reg) { return command << 29 | id << 8 | size << 7 | reg; }

// The coprocessor ID prints as six hex digits and the register field as a name or a number,
// depending on the form. The short CEXEC form takes all its operands from a single extension word,
// so it is 32 bits long.
const dasm_case s_coprocessor[] = {
	{ "CEXEC long", M20, 0, with_longs(0x0600, coprocessor(5, 0x12345, 1, 0)), "CEXEC  1,012345,5", 0, 48 },
	{ "CEXEC short", M20, 0, { 0xD815, 0xE001 }, "CEXEC  1,1C002A,7", 0, 32 },
	{ "CMOVGC Rd", M20, 0, with_longs(0x0623, coprocessor(1, 0xABC, 0, 0)), "CMOVGC A3,000ABC,1", 0, 48 },
	{ "CMOVGC Rd,Rn", M20, 0, with_longs(0x0641, coprocessor(0, 0, 1, 0x14)), "CMOVGC A1,B4,1,000000,0", 0, 48 },
	{ "CMOVCG Rd,Rn", M20, 0, with_longs(0x0670, coprocessor(7, 0x1FFFFF, 0, 0x1F)), "CMOVCG B0,SP,0,1FFFFF,7", 0, 48 },
	{ "CMOVMC *Rn+", M20, 0, with_longs(0x0685, coprocessor(2, 1, 1, 3)), "CMOVMC *A3+,5,1,000001,2", 0, 48 },
	{ "CMOVCM *Rd+", M20, 0, with_longs(0x06A2, coprocessor(0, 0, 0, 9)), "CMOVCM *A2+,9,0,000000,0", 0, 48 },
	{ "CMOVCM *-Rd", M20, 0, with_longs(0x06D2, coprocessor(0, 0, 0, 0x1F)), "CMOVCM *-B2,31,0,000000,0", 0, 48 },
	{ "CMOVMC *Rn+,Rd", M20, 0, with_longs(0x06E1, coprocessor(3, 0x10, 1, 0x12)), "CMOVMC *B2+,A1,1,000010,3", 0, 48 },
	{ "CMOVMC *-Rn", M20, 0, with_longs(0x0827, coprocessor(0, 0, 0, 5)), "CMOVMC *-A5,7,0,000000,0", 0, 48 },
	{ "CEXEC undefined on 34010", M10, 0, with_longs(0x0600, 0), "DW     0600h" },
	{ "short CEXEC undefined on 34010", M10, 0, { 0xD815, 0xE001 }, "DW     D815h" },
};

TEST(tms34010_dasm, coprocessor_forms)
{
	for (const dasm_case &c : s_coprocessor)
		expect_case(c);
}

// A fresh disassembler reports 16-bit alignment, no interface flags and no paging.
TEST(tms34010_dasm, interface_defaults)
{
	tms34010_disassembler dasm(false);
	EXPECT_EQ(dasm.opcode_alignment(), 16u);
	EXPECT_EQ(dasm.interface_flags(), 0u);
	EXPECT_EQ(dasm.page_address_bits(), 0u);
}

TEST(tms34010_dasm, buffers_without_reader_read_zero)
{
	// A data_buffer with no reader: as the assertions show, every read from it gives 0.
	const dasm::data_buffer none;
	for (bool is_34020 : { false, true })
	{
		tms34010_disassembler dasm(is_34020);
		std::ostringstream text;
		// The return value is the flags plus the length in bits, so SUPPORTED | 16 means one word
		// of DW.
		EXPECT_EQ(dasm.disassemble(text, 0x1000, none, none), dasm::SUPPORTED | 16);
		EXPECT_EQ(text.str(), "DW     0000h");

		// An opcode without its extension words: they read as 0 and still count.
		dasm::data_buffer opcodes;
		opcodes.reader = [](offs_t, int) -> u64 { return 0x09E0; };
		std::ostringstream movi;
		// 09E0h is MOVI long; the two missing words still add 32 bits to the length, giving 48.
		EXPECT_EQ(dasm.disassemble(movi, 0, opcodes, none), dasm::SUPPORTED | 48);
		EXPECT_EQ(movi.str(), "MOVI   0h,A0");
	}
}

TEST(tms34010_dasm, reads_opcode_and_params_from_their_own_buffers)
{
	// The opcode comes from opcodes at pc, extension words from params only.
	dasm::data_buffer opcodes, params;
	std::vector<std::pair<offs_t, int>> opcode_reads, param_reads;
	// The opcode reader returns 0B60h (CMPI long). The params reader returns FFFF0000h, whose
	// complement prints FFFFh.
	opcodes.reader = [&](offs_t a, int w) -> u64 { opcode_reads.emplace_back(a, w); return 0x0B60; };
	params.reader = [&](offs_t a, int w) -> u64 { param_reads.emplace_back(a, w); return 0xFFFF0000; };
	tms34010_disassembler dasm(false);
	std::ostringstream text;
	EXPECT_EQ(dasm.disassemble(text, 0x200, opcodes, params), dasm::SUPPORTED | 48);
	EXPECT_EQ(text.str(), "CMPI   FFFFh,A0");
	EXPECT_EQ(opcode_reads, (std::vector<std::pair<offs_t, int>>{ { 0x200, 16 } }));
	// The long is read once at pc + 16 (210h) as 32 bits, and never as two 16-bit halves or from
	// the opcode buffer.
	EXPECT_EQ(param_reads, (std::vector<std::pair<offs_t, int>>{ { 0x210, 32 } }));
}

// Every first word in both modes: no crash, a sane length that matches the extension words
// actually read (in order, from pc + 16 on), only the documented flags, DW for undefined words.
TEST(tms34010_dasm, sweep_of_every_opcode)
{
	// A pc well away from 0 and from the top of the address space, so targets neither wrap nor
	// start at zero.
	constexpr offs_t PC = 0x00FF0000;
	struct mode_totals
	{
		bool is_34020;
		unsigned dw_lines;
	};
	// Words left undefined by the forms of each model.
	for (const mode_totals m : { mode_totals{ false, 12064 }, mode_totals{ true, 7872 } })
	{
		SCOPED_TRACE(m.is_34020 ? "34020" : "34010");
		tms34010_disassembler dasm(m.is_34020);
		unsigned dw_lines = 0;
		for (u32 opcode = 0; opcode < 0x10000; ++opcode)
		{
			dasm::data_buffer opcodes, params;
			int opcode_reads = 0;
			offs_t next = PC + 16;
			u32 read_bits = 0;
			bool in_order = true;
			// Counts opcode reads and requires each to be a 16-bit read at PC.
			opcodes.reader = [&](offs_t a, int w) -> u64 {
				++opcode_reads;
				in_order &= a == PC && w == 16;
				return opcode;
			};
			// Extension reads must be 16 or 32 bits wide and follow one another from PC + 16 with
			// no gaps. The constant is masked to the read width so that both widths get a fitting
			// value.
			params.reader = [&](offs_t a, int w) -> u64 {
				in_order &= a == next && (w == 16 || w == 32);
				next += offs_t(w);
				read_bits += u32(w);
				return 0x89ABCDEF & ((u64(1) << w) - 1);
			};
			std::ostringstream out;
			const u32 result = dasm.disassemble(out, PC, opcodes, params);
			const std::string text = out.str();
			const u32 length = result & dasm::LENGTHMASK;
			const u32 flags = result & ~dasm::LENGTHMASK;
			const bool is_dw = text.rfind("DW ", 0) == 0;
			dw_lines += is_dw;

			// The length must be 16 plus the bits actually read, a whole number of words, and no
			// more than MAX_WORDS words. At most one step flag may be set, and the text must reach
			// the seven-column mnemonic field. A DW line must print this exact opcode and count
			// one word.
			const bool ok = opcode_reads == 1 && in_order && length >= 16 &&
				length <= 16 * tms34010_disassembler::MAX_WORDS && length % 16 == 0 && length == 16 + read_bits &&
				(flags & dasm::SUPPORTED) && (flags & ~(dasm::SUPPORTED | OVER | OUT | COND)) == 0 &&
				__builtin_popcount(flags & (OVER | OUT | COND)) <= 1 && text.size() >= 7 &&
				(!is_dw || (text == string_format("DW     %04Xh", opcode) && length == 16));
			if (!ok)
			{
				ADD_FAILURE() << string_format("opcode %04X: \"%s\" result %08X", opcode, text.c_str(), result);
				// Stops the sweep at the first failing opcode, so one fault yields one message and
				// not thousands.
				return;
			}
		}
		// The DW totals must match the per-model counts given at the loop head; 12064 - 7872 =
		// 4192 words are decoded only in TMS34020 mode.
		EXPECT_EQ(dw_lines, m.dw_lines);
	}
}

// The TMS34020 only adds forms: every word the TMS34010 knows reads the same in both modes.
TEST(tms34010_dasm, tms34020_mode_extends_tms34010_mode)
{
	// Extension words are appended so that long forms decode the same data in both modes.
	const words params{ 0x1234, 0x5678, 0x9ABC, 0xDEF0 };
	for (u32 opcode = 0; opcode < 0x10000; ++opcode)
	{
		words code{ u16(opcode) };
		code.insert(code.end(), params.begin(), params.end());
		const auto old = disassemble(code, false, 0x1000);
		// Words the TMS34010 leaves as DW are skipped, since the TMS34020 may define them.
		if (old.text.rfind("DW ", 0) == 0)
			continue;
		const auto now = disassemble(code, true, 0x1000);
		// The full result is compared and not only the text, so a length or step flag that differs
		// between modes also fails.
		if (now.text != old.text || now.result != old.result)
		{
			ADD_FAILURE() << string_format("opcode %04X: \"%s\" vs \"%s\"", opcode, old.text.c_str(), now.text.c_str());
			return;
		}
	}
}

} // namespace

namespace {

// How many of the 65536 first words print each mnemonic (jumps counted as JR and JA).
std::map<std::string, unsigned> mnemonic_census(bool is_34020)
{
	// Fixed extension words keep each opcode's text the same across runs.
	std::map<std::string, unsigned> census;
	const words params{ 0x0001, 0x0002, 0x0003, 0x0004 };
	for (u32 opcode = 0; opcode < 0x10000; ++opcode)
	{
		words code{ u16(opcode) };
		code.insert(code.end(), params.begin(), params.end());
		std::string name = disassemble(code, is_34020).text;
		// The mnemonic ends at the first space: "PIXBLT L,L" counts as PIXBLT and "DW     0000h"
		// as DW.
		name = name.substr(0, name.find(' '));
		// JR and JA forms carry their condition in the mnemonic, so they are cut to two letters to
		// count whole blocks.
		if (name.rfind("JR", 0) == 0 || name.rfind("JA", 0) == 0)
			name.resize(2);
		++census[name];
	}
	return census;
}

// Counts from the size of each opcode block that a form covers.
const std::map<std::string, unsigned> s_34010_census = {
	{ "ABS", 32 }, { "ADD", 512 }, { "ADDC", 512 }, { "ADDI", 64 }, { "ADDK", 992 }, { "ADDXY", 512 },
	{ "AND", 512 }, { "ANDI", 32 }, { "ANDN", 512 }, { "BTST", 1536 }, { "CALL", 32 }, { "CALLA", 32 },
	{ "CALLR", 32 }, { "CLR", 32 }, { "CLRC", 32 }, { "CMP", 512 }, { "CMPI", 64 }, { "CMPXY", 512 },
	{ "CPW", 512 }, { "CVXYL", 512 }, { "DEC", 32 }, { "DINT", 32 }, { "DIVS", 512 }, { "DIVU", 512 },
	{ "DRAV", 512 }, { "DSJ", 32 }, { "DSJEQ", 32 }, { "DSJNE", 32 }, { "DSJS", 2048 }, { "DW", 12064 },
	{ "EINT", 32 }, { "EMU", 32 }, { "EXGF", 64 }, { "EXGPC", 32 }, { "FILL", 64 }, { "GETPC", 32 },
	{ "GETST", 32 }, { "INC", 32 }, { "JA", 16 }, { "JR", 4080 }, { "JUMP", 32 }, { "LINE", 64 },
	{ "LMO", 512 }, { "MMFM", 32 }, { "MMTM", 32 }, { "MODS", 512 }, { "MODU", 512 }, { "MOVB", 3168 },
	{ "MOVE", 14592 }, { "MOVI", 64 }, { "MOVK", 1024 }, { "MOVX", 512 }, { "MOVY", 512 }, { "MPYS", 512 },
	{ "MPYU", 512 }, { "NEG", 32 }, { "NEGB", 32 }, { "NOP", 32 }, { "NOT", 32 }, { "OR", 512 },
	{ "ORI", 32 }, { "PIXBLT", 192 }, { "PIXT", 3072 }, { "POPST", 32 }, { "PUSHST", 32 }, { "PUTST", 32 },
	{ "RETI", 32 }, { "RETS", 32 }, { "REV", 32 }, { "RL", 1536 }, { "SETC", 32 }, { "SETF", 128 },
	{ "SEXT", 64 }, { "SLA", 1536 }, { "SLL", 1536 }, { "SRA", 1536 }, { "SRL", 1536 }, { "SUB", 512 },
	{ "SUBB", 512 }, { "SUBI", 64 }, { "SUBK", 992 }, { "SUBXY", 512 }, { "TRAP", 32 }, { "XOR", 480 }, { "XORI", 32 },
	{ "ZEXT", 64 },
};

// What the TMS34020 adds; its DW count falls by the same total.
const std::map<std::string, unsigned> s_34020_additions = {
	{ "ADDXYI", 32 }, { "BLMOVE", 32 }, { "CEXEC", 544 }, { "CLIP", 32 }, { "CMOVCG", 32 },
	{ "CMOVCM", 64 }, { "CMOVGC", 64 }, { "CMOVMC", 96 }, { "CMPK", 1024 }, { "CVDXYL", 32 },
	{ "CVMXYL", 32 }, { "CVSXYL", 512 }, { "EXGPS", 32 }, { "FLINE", 64 }, { "FPIXEQ", 32 },
	{ "FPIXNE", 32 }, { "GETPS", 32 }, { "IDLE", 32 }, { "LINIT", 32 }, { "MWAIT", 32 }, { "PFILL", 32 },
	{ "PIXBLT", 32 }, { "RETM", 32 }, { "RMO", 512 }, { "RPIX", 32 }, { "SETCDP", 32 }, { "SETCMP", 32 },
	{ "SETCSP", 32 }, { "SWAPF", 512 }, { "TFILL", 32 }, { "TRAPL", 32 }, { "VBLT", 32 }, { "VFILL", 32 },
	{ "VLCOL", 32 },
};

// Merges both maps, so a name present on only one side is compared against 0 and still reported.
void expect_census(const std::map<std::string, unsigned> &got, const std::map<std::string, unsigned> &expected)
{
	std::map<std::string, std::pair<unsigned, unsigned>> both;
	for (const auto &[name, count] : got)
		both[name].first = count;
	for (const auto &[name, count] : expected)
		both[name].second = count;
	for (const auto &[name, counts] : both)
		EXPECT_EQ(counts.first, counts.second) << name;
}

TEST(tms34010_dasm, every_form_covers_its_whole_block)
{
	unsigned total = 0;
	for (const auto &entry : s_34010_census)
		total += entry.second;
	// Stops before the comparison if the expected table does not add up to every one of the 65536
	// words.
	ASSERT_EQ(total, 0x10000u) << "the expected counts must cover every word";

	expect_census(mnemonic_census(false), s_34010_census);

	// The TMS34020 count is the TMS34010 table plus each addition; PIXBLT gains 32 on top of its
	// 192 rather than getting a new entry.
	std::map<std::string, unsigned> expected = s_34010_census;
	unsigned added = 0;
	for (const auto &[name, count] : s_34020_additions)
	{
		expected[name] += count;
		added += count;
	}
	// Every added form comes out of words the TMS34010 prints as DW, so DW falls by the same
	// total.
	expected["DW"] -= added;
	expect_census(mnemonic_census(true), expected);
}

} // namespace
