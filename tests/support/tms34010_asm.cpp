/*
 * Assembles TMS34010 instructions into 16-bit words. Each public function checks its operands,
 * throws std::invalid_argument on a bad one, and returns the instruction's words: the opcode
 * first, then any immediate, displacement or address words, with 32-bit values stored low word
 * first. The private helpers build the fields many opcodes share: the register-file bit, register
 * numbers, the field-size select and the 5-bit constant fields. program joins such pieces in order
 * into one image, and disassemble feeds an image to the emulator's disassembler and returns its
 * text together with its result.
 */
#include "support/tms34010_asm.h"

#include "vudi/cpu/tms34010/34010dsm.h"

#include <sstream>
#include <stdexcept>

namespace tms34010_asm {

namespace {

// Every operand error goes through here, so callers only ever see std::invalid_argument whose
// message starts with the "tms34010_asm: " prefix.
void check(bool ok, const char *what)
{
	if (!ok)
		throw std::invalid_argument(std::string("tms34010_asm: ") + what);
}

// A reg holds 0 to 15 for file A and 16 to 31 for file B (see reg_a and reg_b), so the low four
// bits are the register number that goes into the opcode.
u16 number(reg r) { return u16(r & 15); }
// Number 15 is SP in either file, so reg_a(15) and reg_b(15) encode the same way.
bool is_sp(reg r) { return number(r) == 15; }

// The R bit (opcode bit 4) shared by every register an instruction names. SP belongs to both files.
u16 file_bit(const reg *first, const reg *last)
{
	// The first register that is not SP fixes the file, and every later one must match it. For
	// example, {reg_b(3), reg_a(15)} gives file B, while {reg_a(2), reg_b(5)} throws. The range
	// needs at least one register.
	int file = -1;
	for (const reg *r = first; r != last; ++r)
	{
		check(*r < 32, "register out of range");
		if (is_sp(*r))
			continue;
		if (file < 0)
			file = *r >> 4;
		else
			check((*r >> 4) == file, "registers of one instruction must share a file");
	}
	// If every register is SP, the file of the first one is used, so an explicit reg_b(15) still
	// sets the R bit.
	if (file < 0)
		file = *first >> 4;
	return u16(file << 4);
}

u16 file_bit(std::initializer_list<reg> regs) { return file_bit(regs.begin(), regs.end()); }

u16 field(int f)
{
	check(f == 0 || f == 1, "field size select must be 0 or 1");
	// The field-size select F is opcode bit 9.
	return u16(f << 9);
}

// The range check uses the true value, but only its low five bits are stored, in opcode bits 5 to
// 9. With a range of 1 to 32, k = 32 is stored as 0.
u16 constant(int k, int low, int high)
{
	check(k >= low && k <= high, "constant out of range");
	return u16((k & 31) << 5);
}

u16 right_shift(int count)
{
	check(count >= 0 && count <= 31, "shift count must be 0 to 31");
	// A right shift by count is stored as (32 - count) mod 32. For example, count 3 stores 29 and
	// count 0 stores 0.
	return u16((-count & 31) << 5);
}

u16 lo(u32 value) { return u16(value); }
u16 hi(u32 value) { return u16(value >> 16); }

// The register number goes in bits 0 to 3 and its file in bit 4.
words one_reg(u16 base, reg rd) { return { u16(base | file_bit({ rd }) | number(rd)) }; }

// Rs goes in bits 5 to 8 and Rd in bits 0 to 3, and both must be in one file unless one of them is
// SP.
words two_regs(u16 base, reg rs, reg rd) { return { u16(base | file_bit({ rs, rd }) | number(rs) << 5 | number(rd)) }; }

// 32-bit operands follow the opcode low word first, which is the order disassemble's 32-bit reader
// puts them back together.
words with_long(u16 opcode, u32 value) { return { opcode, lo(value), hi(value) }; }

words with_word(u16 opcode, u16 value) { return { opcode, value }; }

words const_reg(u16 base, u16 k_field, reg rd) { return one_reg(u16(base | k_field), rd); }

} // namespace

reg reg_a(int n)
{
	check(n >= 0 && n <= 15, "register number must be 0 to 15");
	return reg(n);
}

reg reg_b(int n)
{
	check(n >= 0 && n <= 15, "register number must be 0 to 15");
	return reg(16 + n);
}

// Parts are appended in the order given, so a branch displacement computed from part sizes stays
// valid. An empty list gives an empty image.
words program(std::initializer_list<words> parts)
{
	words image;
	for (const words &part : parts)
		image.insert(image.end(), part.begin(), part.end());
	return image;
}

// Operand-less instructions use the encodings of the published instruction set; the processor
// ignores the low bits of most of them.
words nop() { return { 0x0300 }; }
words clrc() { return { 0x0320 }; }
words setc() { return { 0x0DE0 }; }
words dint() { return { 0x0360 }; }
words eint() { return { 0x0D60 }; }
words emu_() { return { 0x0100 }; }
words popst() { return { 0x01C0 }; }
words pushst() { return { 0x01E0 }; }
words reti() { return { 0x0940 }; }

words rev(reg rd) { return one_reg(0x0020, rd); }
words exgpc(reg rd) { return one_reg(0x0120, rd); }
words getpc(reg rd) { return one_reg(0x0140, rd); }
words jump(reg rs) { return one_reg(0x0160, rs); }
words call(reg rs) { return one_reg(0x0920, rs); }
words getst(reg rd) { return one_reg(0x0180, rd); }
words putst(reg rs) { return one_reg(0x01A0, rs); }
words abs(reg rd) { return one_reg(0x0380, rd); }
words neg(reg rd) { return one_reg(0x03A0, rd); }
words negb(reg rd) { return one_reg(0x03C0, rd); }
words not_(reg rd) { return one_reg(0x03E0, rd); }
// CLR has no opcode of its own here. It is XOR of a register with itself, so it also sets the
// status flags the way XOR does.
words clr(reg rd) { return xor_(rd, rd); }

// The field size goes in bits 0 to 4, with 32 stored as 0, FE in bit 5 and F in bit 9.
words setf(int fs, int fe, int f)
{
	check(fs >= 1 && fs <= 32, "field size must be 1 to 32");
	check(fe == 0 || fe == 1, "field extension must be 0 or 1");
	return { u16(0x0540 | field(f) | fe << 5 | (fs & 31)) };
}
words sext(reg rd, int f) { return one_reg(u16(0x0500 | field(f)), rd); }
words zext(reg rd, int f) { return one_reg(u16(0x0520 | field(f)), rd); }
words exgf(reg rd, int f) { return one_reg(u16(0xD500 | field(f)), rd); }

words trap(int n)
{
	check(n >= 0 && n <= 31, "trap number must be 0 to 31");
	return { u16(0x0900 | n) };
}
words rets(int n)
{
	check(n >= 0 && n <= 31, "RETS count must be 0 to 31");
	return { u16(0x0960 | n) };
}

words add(reg rs, reg rd) { return two_regs(0x4000, rs, rd); }
words addc(reg rs, reg rd) { return two_regs(0x4200, rs, rd); }
words sub(reg rs, reg rd) { return two_regs(0x4400, rs, rd); }
words subb(reg rs, reg rd) { return two_regs(0x4600, rs, rd); }
words cmp(reg rs, reg rd) { return two_regs(0x4800, rs, rd); }
words btst(reg rs, reg rd) { return two_regs(0x4A00, rs, rd); }
// Between two registers of one file, or when SP is either operand, MOVE uses 0x4C00 with the
// shared file bit. Across files it uses 0x4E00. For example, move(reg_a(1), reg_b(2)) gives
// 0x4E22.
words move(reg rs, reg rd)
{
	check(rs < 32 && rd < 32, "register out of range");
	if (is_sp(rs) || is_sp(rd) || (rs >> 4) == (rd >> 4))
		return two_regs(0x4C00, rs, rd);
	// The R bit names the source file; the destination is the other one.
	return { u16(0x4E00 | (rs >> 4) << 4 | number(rs) << 5 | number(rd)) };
}
words and_(reg rs, reg rd) { return two_regs(0x5000, rs, rd); }
words andn(reg rs, reg rd) { return two_regs(0x5200, rs, rd); }
words or_(reg rs, reg rd) { return two_regs(0x5400, rs, rd); }
words xor_(reg rs, reg rd) { return two_regs(0x5600, rs, rd); }
words divs(reg rs, reg rd) { return two_regs(0x5800, rs, rd); }
words divu(reg rs, reg rd) { return two_regs(0x5A00, rs, rd); }
words mpys(reg rs, reg rd) { return two_regs(0x5C00, rs, rd); }
words mpyu(reg rs, reg rd) { return two_regs(0x5E00, rs, rd); }
words sla(reg rs, reg rd) { return two_regs(0x6000, rs, rd); }
words sll(reg rs, reg rd) { return two_regs(0x6200, rs, rd); }
words sra(reg rs, reg rd) { return two_regs(0x6400, rs, rd); }
words srl(reg rs, reg rd) { return two_regs(0x6600, rs, rd); }
words rl(reg rs, reg rd) { return two_regs(0x6800, rs, rd); }
words lmo(reg rs, reg rd) { return two_regs(0x6A00, rs, rd); }
words mods(reg rs, reg rd) { return two_regs(0x6C00, rs, rd); }
words modu(reg rs, reg rd) { return two_regs(0x6E00, rs, rd); }

// K fields: 0 stands for 32 in ADDK, SUBK, MOVK and CMPK; BTST stores the bit number's
// complement; SRA and SRL store the two's complement of the count.
words addk(int k, reg rd) { return const_reg(0x1000, constant(k, 1, 32), rd); }
words subk(int k, reg rd) { return const_reg(0x1400, constant(k, 1, 32), rd); }
words movk(int k, reg rd) { return const_reg(0x1800, constant(k, 1, 32), rd); }
words inc(reg rd) { return addk(1, rd); }
words dec(reg rd) { return subk(1, rd); }
words btst_k(int bit, reg rd)
{
	check(bit >= 0 && bit <= 31, "bit number must be 0 to 31");
	// The bit number is stored complemented, so bit 0 stores 31 and bit 31 stores 0.
	return const_reg(0x1C00, u16((~bit & 31) << 5), rd);
}
words sla_k(int count, reg rd) { return const_reg(0x2000, constant(count, 0, 31), rd); }
words sll_k(int count, reg rd) { return const_reg(0x2400, constant(count, 0, 31), rd); }
words sra_k(int count, reg rd) { return const_reg(0x2800, right_shift(count), rd); }
words srl_k(int count, reg rd) { return const_reg(0x2C00, right_shift(count), rd); }
words rl_k(int count, reg rd) { return const_reg(0x3000, constant(count, 0, 31), rd); }

words movi_w(u16 value, reg rd) { return with_word(one_reg(0x09C0, rd)[0], value); }
words movi_l(u32 value, reg rd) { return with_long(one_reg(0x09E0, rd)[0], value); }
words addi_w(u16 value, reg rd) { return with_word(one_reg(0x0B00, rd)[0], value); }
words addi_l(u32 value, reg rd) { return with_long(one_reg(0x0B20, rd)[0], value); }
// CMPI and SUBI store the one's complement of the immediate. For example, cmpi_w(5, r) stores
// 0xFFFA, and cmpi_l stores all 32 bits complemented.
words cmpi_w(u16 value, reg rd) { return with_word(one_reg(0x0B40, rd)[0], u16(~value)); }
words cmpi_l(u32 value, reg rd) { return with_long(one_reg(0x0B60, rd)[0], ~value); }
words subi_w(u16 value, reg rd) { return with_word(one_reg(0x0BE0, rd)[0], u16(~value)); }
words subi_l(u32 value, reg rd) { return with_long(one_reg(0x0D00, rd)[0], ~value); }
// ANDI stores the complemented mask, so andi(0x0000FFFF, r) emits the words 0x0000 and 0xFFFF
// after the opcode. ORI and XORI store the mask unchanged.
words andi(u32 mask, reg rd) { return with_long(one_reg(0x0B80, rd)[0], ~mask); }
words ori(u32 mask, reg rd) { return with_long(one_reg(0x0BA0, rd)[0], mask); }
words xori(u32 mask, reg rd) { return with_long(one_reg(0x0BC0, rd)[0], mask); }

words jr_short(cc condition, int displacement)
{
	// Displacement bytes 00h and 80h announce the long and absolute forms.
	check(displacement != 0 && displacement >= -127 && displacement <= 127, "short displacement must be -127 to 127, not 0");
	// The condition code goes in bits 8 to 11 and the displacement's low byte in bits 0 to 7. For
	// example, -2 is stored as 0xFE.
	return { u16(0xC000 | u16(condition) << 8 | (displacement & 0xFF)) };
}
// The low byte 00h marks the long form, and the 16-bit displacement follows as a second word.
words jr_long(cc condition, s16 displacement) { return with_word(u16(0xC000 | u16(condition) << 8), u16(displacement)); }
// The low byte 80h marks the absolute form, and the 32-bit target follows low word first.
words ja(cc condition, u32 address) { return with_long(u16(0xC080 | u16(condition) << 8), address); }
words callr(s16 displacement) { return with_word(0x0D3F, u16(displacement)); }
words calla(u32 address) { return with_long(0x0D5F, address); }
words dsj(reg rd, s16 displacement) { return with_word(one_reg(0x0D80, rd)[0], u16(displacement)); }
words dsjeq(reg rd, s16 displacement) { return with_word(one_reg(0x0DA0, rd)[0], u16(displacement)); }
words dsjne(reg rd, s16 displacement) { return with_word(one_reg(0x0DC0, rd)[0], u16(displacement)); }
words dsjs(reg rd, int displacement)
{
	check(displacement >= -31 && displacement <= 31, "DSJS displacement must be -31 to 31");
	// Bit 10 gives the direction and bits 5 to 9 the distance. For example, a displacement of -4
	// gives 0x3C80 plus the register fields.
	const u16 direction = displacement < 0 ? 0x0400 : 0;
	const int distance = displacement < 0 ? -displacement : displacement;
	return one_reg(u16(0x3800 | direction | distance << 5), rd);
}

namespace {

words register_list(u16 base, reg rp, std::initializer_list<reg> list, bool from_top)
{
	// The pointer register takes part in the file check, so the pointer and every listed register
	// must share a file, with SP allowed in either.
	std::vector<reg> all{ rp };
	all.insert(all.end(), list.begin(), list.end());
	const u16 file = file_bit(all.data(), all.data() + all.size());
	u16 mask = 0;
	for (reg r : list)
		mask |= u16(1u << (from_top ? 15 - number(r) : number(r)));
	// These instructions are always two words: the opcode with the pointer register, then the
	// register mask.
	return { u16(base | file | number(rp)), mask };
}

} // namespace

// MMTM's mask has register 0 in bit 15, MMFM's in bit 0.
words mmtm(reg rp, std::initializer_list<reg> list) { return register_list(0x0980, rp, list, true); }
words mmfm(reg rp, std::initializer_list<reg> list) { return register_list(0x09A0, rp, list, false); }

// Each addressing-mode pair has its own opcode base, and F in bit 9 selects field 0 or 1. The
// register fields are laid out as in two_regs.
words move(reg rs, ind rd, int f) { return two_regs(u16(0x8000 | field(f)), rs, rd.r); }
words move(ind rs, reg rd, int f) { return two_regs(u16(0x8400 | field(f)), rs.r, rd); }
words move(ind rs, ind rd, int f) { return two_regs(u16(0x8800 | field(f)), rs.r, rd.r); }
words move(reg rs, postinc rd, int f) { return two_regs(u16(0x9000 | field(f)), rs, rd.r); }
words move(postinc rs, reg rd, int f) { return two_regs(u16(0x9400 | field(f)), rs.r, rd); }
words move(postinc rs, postinc rd, int f) { return two_regs(u16(0x9800 | field(f)), rs.r, rd.r); }
words move(reg rs, predec rd, int f) { return two_regs(u16(0xA000 | field(f)), rs, rd.r); }
words move(predec rs, reg rd, int f) { return two_regs(u16(0xA400 | field(f)), rs.r, rd); }
words move(predec rs, predec rd, int f) { return two_regs(u16(0xA800 | field(f)), rs.r, rd.r); }
words move(reg rs, indexed rd, int f)
{
	// The signed displacement follows the opcode as one 16-bit word, in two's complement.
	return with_word(two_regs(u16(0xB000 | field(f)), rs, rd.r)[0], u16(rd.disp));
}
words move(indexed rs, reg rd, int f)
{
	return with_word(two_regs(u16(0xB400 | field(f)), rs.r, rd)[0], u16(rs.disp));
}
words move(indexed rs, indexed rd, int f)
{
	// The source displacement comes first.
	return { two_regs(u16(0xB800 | field(f)), rs.r, rd.r)[0], u16(rs.disp), u16(rd.disp) };
}
words move(indexed rs, postinc rd, int f)
{
	return with_word(two_regs(u16(0xD000 | field(f)), rs.r, rd.r)[0], u16(rs.disp));
}
words move(reg rs, absolute dst, int f) { return with_long(one_reg(u16(0x0580 | field(f)), rs)[0], dst.address); }
words move(absolute src, reg rd, int f) { return with_long(one_reg(u16(0x05A0 | field(f)), rd)[0], src.address); }
words move(absolute src, absolute dst, int f)
{
	// Five words: the opcode, then the source address and then the destination address, each low
	// word first.
	return { u16(0x05C0 | field(f)), lo(src.address), hi(src.address), lo(dst.address), hi(dst.address) };
}
words move(absolute src, postinc rd, int f)
{
	return with_long(one_reg(u16(0xD400 | field(f)), rd.r)[0], src.address);
}

words movb(reg rs, ind rd) { return two_regs(0x8C00, rs, rd.r); }
words movb(ind rs, reg rd) { return two_regs(0x8E00, rs.r, rd); }
words movb(ind rs, ind rd) { return two_regs(0x9C00, rs.r, rd.r); }
words movb(reg rs, indexed rd) { return with_word(two_regs(0xAC00, rs, rd.r)[0], u16(rd.disp)); }
words movb(indexed rs, reg rd) { return with_word(two_regs(0xAE00, rs.r, rd)[0], u16(rs.disp)); }
words movb(indexed rs, indexed rd) { return { two_regs(0xBC00, rs.r, rd.r)[0], u16(rs.disp), u16(rd.disp) }; }
words movb(reg rs, absolute dst) { return with_long(one_reg(0x05E0, rs)[0], dst.address); }
words movb(absolute src, reg rd) { return with_long(one_reg(0x07E0, rd)[0], src.address); }
words movb(absolute src, absolute dst) { return { 0x0340, lo(src.address), hi(src.address), lo(dst.address), hi(dst.address) }; }

words addxy(reg rs, reg rd) { return two_regs(0xE000, rs, rd); }
words subxy(reg rs, reg rd) { return two_regs(0xE200, rs, rd); }
words cmpxy(reg rs, reg rd) { return two_regs(0xE400, rs, rd); }
words cpw(reg rs, reg rd) { return two_regs(0xE600, rs, rd); }
words cvxyl(reg rs, reg rd) { return two_regs(0xE800, rs, rd); }
words movx(reg rs, reg rd) { return two_regs(0xEC00, rs, rd); }
words movy(reg rs, reg rd) { return two_regs(0xEE00, rs, rd); }
words drav(reg rs, reg rd) { return two_regs(0xF600, rs, rd); }
words pixt(reg rs, ind rd) { return two_regs(0xF800, rs, rd.r); }
words pixt(ind rs, reg rd) { return two_regs(0xFA00, rs.r, rd); }
words pixt(ind rs, ind rd) { return two_regs(0xFC00, rs.r, rd.r); }
words pixt(reg rs, ind_xy rd) { return two_regs(0xF000, rs, rd.r); }
words pixt(ind_xy rs, reg rd) { return two_regs(0xF200, rs.r, rd); }
words pixt(ind_xy rs, ind_xy rd) { return two_regs(0xF400, rs.r, rd.r); }

words pixblt_l_l() { return { 0x0F00 }; }
words pixblt_l_xy() { return { 0x0F20 }; }
words pixblt_xy_l() { return { 0x0F40 }; }
words pixblt_xy_xy() { return { 0x0F60 }; }
words pixblt_b_l() { return { 0x0F80 }; }
words pixblt_b_xy() { return { 0x0FA0 }; }
words fill_l() { return { 0x0FC0 }; }
words fill_xy() { return { 0x0FE0 }; }
words line(int z)
{
	check(z == 0 || z == 1, "LINE takes 0 or 1");
	// The only operand picks one of two fixed opcodes. Any value other than 0 or 1 throws.
	return { u16(z ? 0xDF9A : 0xDF1A) };
}

words idle() { return { 0x0040 }; }
words mwait() { return { 0x0080 }; }
words blmove(int s, int d)
{
	check((s == 0 || s == 1) && (d == 0 || d == 1), "BLMOVE flags must be 0 or 1");
	// S goes in bit 1 and D in bit 0.
	return { u16(0x00F0 | s << 1 | d) };
}
words setcdp() { return { 0x0273 }; }
words clip() { return { 0x08F2 }; }
words rpix(reg rd) { return one_reg(0x0280, rd); }
words cvdxyl(reg rd) { return one_reg(0x0A80, rd); }
words addxyi(u32 xy, reg rd) { return with_long(one_reg(0x0C00, rd)[0], xy); }
words cmpk(int k, reg rd) { return const_reg(0x3400, constant(k, 1, 32), rd); }
words rmo(reg rs, reg rd) { return two_regs(0x7A00, rs, rd); }

// The code is taken to start at bit address pc, so every word sits 16 bits after the one before.
// Word index = (address - pc) / 16, so with pc = 0x1000 a read at 0x1020 returns code[2].
listing disassemble(const words &code, bool is_34020, offs_t pc)
{
	// The disassembler reads by bit address; words past the end read as 0.
	const auto word_at = [&code, pc](offs_t address) -> u64 {
		const offs_t offset = address - pc;
		if (offset % 16 != 0)
			throw std::logic_error("disassembler read off a word boundary");
		const size_t index = offset / 16;
		// Reads past the end return 0, so a last instruction with missing operand words still
		// disassembles instead of failing.
		return index < code.size() ? code[index] : 0;
	};
	util::disasm_interface::data_buffer buffer;
	buffer.reader = [word_at](offs_t address, int width) -> u64 {
		if (width == 16)
			return word_at(address);
		if (width == 32)
			return word_at(address) | word_at(address + 16) << 16;
		throw std::logic_error("disassembler read of an unexpected width");
	};
	tms34010_disassembler dasm(is_34020);
	std::ostringstream text;
	const u32 result = dasm.disassemble(text, pc, buffer, buffer);
	// The text is whatever the disassembler wrote. The number is its return value, passed on
	// unchanged.
	return { text.str(), result };
}

} // namespace tms34010_asm
