// A small TMS34010 instruction encoder for hand-made test programs.
//
// Every helper returns the instruction's 16-bit words in fetch order: the opcode, then its extension
// words (32-bit values low word first). Operands that cannot be encoded throw std::invalid_argument.
#pragma once

#include "emu/emucore.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tms34010_asm {

using words = std::vector<u16>;

// Registers of files A and B. A15 and B15 are the one stack pointer SP: an instruction naming SP
// takes the file of its other registers (A15 or B15 chooses when SP is the only one).
enum reg : u8
{
	A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15,
	B0, B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15,
	SP = A15,
};

// Register n (0 to 15) of file A or B, for tests that compute register numbers.
reg reg_a(int n);
reg reg_b(int n);

// Jump conditions, with the assembler's alternative names.
enum class cc : u8
{
	UC, P, LS, HI, LT, GE, LE, GT, C, NC, EQ, NE, V, NV, N, NN,
	LO = C, HS = NC, Z = EQ, NZ = NE,
};

// Memory operands.
struct ind { reg r; };                  // *Rn
struct postinc { reg r; };              // *Rn+
struct predec { reg r; };               // -*Rn
struct indexed { reg r; s16 disp; };    // *Rn(disp), disp in bits
struct absolute { u32 address; };       // @address, a bit address
struct ind_xy { reg r; };               // *Rn.XY (PIXT)

// Concatenates instructions into one program image.
words program(std::initializer_list<words> parts);

// --- no operands
words nop();
words clrc();
words setc();
words dint();
words eint();
words emu_(); // EMU; the framework owns the name emu
words popst();
words pushst();
words reti();

// --- one register
words rev(reg rd);
words exgpc(reg rd);
words getpc(reg rd);
words jump(reg rs);
words call(reg rs);
words getst(reg rd);
words putst(reg rs);
words abs(reg rd);
words neg(reg rd);
words negb(reg rd);
words not_(reg rd);
words clr(reg rd); // XOR Rd,Rd

// --- field size and status (f selects field 0 or 1; fs is 1 to 32)
words setf(int fs, int fe, int f);
words sext(reg rd, int f);
words zext(reg rd, int f);
words exgf(reg rd, int f);

// --- traps and returns (n is 0 to 31)
words trap(int n);
words rets(int n = 0);

// --- register pairs
words add(reg rs, reg rd);
words addc(reg rs, reg rd);
words sub(reg rs, reg rd);
words subb(reg rs, reg rd);
words cmp(reg rs, reg rd);
words btst(reg rs, reg rd);
words move(reg rs, reg rd); // registers of different files give the cross-file form
words and_(reg rs, reg rd);
words andn(reg rs, reg rd);
words or_(reg rs, reg rd);
words xor_(reg rs, reg rd);
words divs(reg rs, reg rd);
words divu(reg rs, reg rd);
words mpys(reg rs, reg rd);
words mpyu(reg rs, reg rd);
words sla(reg rs, reg rd);
words sll(reg rs, reg rd);
words sra(reg rs, reg rd);
words srl(reg rs, reg rd);
words rl(reg rs, reg rd);
words lmo(reg rs, reg rd);
words mods(reg rs, reg rd);
words modu(reg rs, reg rd);

// --- 5-bit constants
words addk(int k, reg rd); // k is 1 to 32
words subk(int k, reg rd);
words movk(int k, reg rd);
words inc(reg rd);         // ADDK 1
words dec(reg rd);         // SUBK 1
words btst_k(int bit, reg rd);   // bit is 0 to 31
words sla_k(int count, reg rd);  // count is 0 to 31
words sll_k(int count, reg rd);
words sra_k(int count, reg rd);
words srl_k(int count, reg rd);
words rl_k(int count, reg rd);

// --- immediates (the value as the instruction uses it; CMPI, SUBI and ANDI store its complement)
words movi_w(u16 value, reg rd); // sign-extended by the processor
words movi_l(u32 value, reg rd);
words addi_w(u16 value, reg rd);
words addi_l(u32 value, reg rd);
words cmpi_w(u16 value, reg rd);
words cmpi_l(u32 value, reg rd);
words subi_w(u16 value, reg rd);
words subi_l(u32 value, reg rd);
words andi(u32 mask, reg rd);
words ori(u32 mask, reg rd);
words xori(u32 mask, reg rd);

// --- jumps and calls. Displacements count words: a short one from the word behind the opcode
// (-127 to 127, not 0), a long one and CALLR/DSJ from the word behind the displacement.
words jr_short(cc condition, int displacement);
words jr_long(cc condition, s16 displacement);
words ja(cc condition, u32 address);
words callr(s16 displacement);
words calla(u32 address);
words dsj(reg rd, s16 displacement);
words dsjeq(reg rd, s16 displacement);
words dsjne(reg rd, s16 displacement);
words dsjs(reg rd, int displacement); // -31 to 31 words from the word behind the opcode

// --- multiple registers: rp is the pointer, the list names registers of the same file
words mmtm(reg rp, std::initializer_list<reg> list);
words mmfm(reg rp, std::initializer_list<reg> list);

// --- field moves (f selects field 0 or 1)
words move(reg rs, ind rd, int f = 0);
words move(ind rs, reg rd, int f = 0);
words move(ind rs, ind rd, int f = 0);
words move(reg rs, postinc rd, int f = 0);
words move(postinc rs, reg rd, int f = 0);
words move(postinc rs, postinc rd, int f = 0);
words move(reg rs, predec rd, int f = 0);
words move(predec rs, reg rd, int f = 0);
words move(predec rs, predec rd, int f = 0);
words move(reg rs, indexed rd, int f = 0);
words move(indexed rs, reg rd, int f = 0);
words move(indexed rs, indexed rd, int f = 0);
words move(indexed rs, postinc rd, int f = 0);
words move(reg rs, absolute dst, int f = 0);
words move(absolute src, reg rd, int f = 0);
words move(absolute src, absolute dst, int f = 0);
words move(absolute src, postinc rd, int f = 0);

// --- byte moves
words movb(reg rs, ind rd);
words movb(ind rs, reg rd);
words movb(ind rs, ind rd);
words movb(reg rs, indexed rd);
words movb(indexed rs, reg rd);
words movb(indexed rs, indexed rd);
words movb(reg rs, absolute dst);
words movb(absolute src, reg rd);
words movb(absolute src, absolute dst);

// --- XY and pixel instructions
words addxy(reg rs, reg rd);
words subxy(reg rs, reg rd);
words cmpxy(reg rs, reg rd);
words cpw(reg rs, reg rd);
words cvxyl(reg rs, reg rd);
words movx(reg rs, reg rd);
words movy(reg rs, reg rd);
words drav(reg rs, reg rd);
words pixt(reg rs, ind rd);
words pixt(ind rs, reg rd);
words pixt(ind rs, ind rd);
words pixt(reg rs, ind_xy rd);
words pixt(ind_xy rs, reg rd);
words pixt(ind_xy rs, ind_xy rd);

// --- graphics instructions
words pixblt_l_l();
words pixblt_l_xy();
words pixblt_xy_l();
words pixblt_xy_xy();
words pixblt_b_l();
words pixblt_b_xy();
words fill_l();
words fill_xy();
words line(int z); // LINE 0 or LINE 1

// --- TMS34020 instructions
words idle();
words mwait();
words blmove(int s, int d); // S and D: source and destination may be unaligned
words setcdp();
words clip();
words rpix(reg rd);
words cvdxyl(reg rd);
words addxyi(u32 xy, reg rd);
words cmpk(int k, reg rd); // k is 1 to 32
words rmo(reg rs, reg rd);

// --- checking programs against the disassembler

// One instruction disassembled from code placed at bit address pc (words past the end read 0).
struct listing
{
	std::string text;
	u32 result; // length in bits and step flags, as the disassembler returns them

	u32 length_bits() const { return result & 0xFFFF; }
};
listing disassemble(const words &code, bool is_34020 = false, offs_t pc = 0);

} // namespace tms34010_asm
