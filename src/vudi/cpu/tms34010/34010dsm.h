// TMS34010 / TMS34020 disassembler: one instruction at a time into assembler text.
#pragma once

#include "emu/format.h"

#include <string>

class tms34010_disassembler : public util::disasm_interface
{
public:
	explicit tms34010_disassembler(bool is_34020);

	// Instructions lie on 16-bit boundaries of the bit-addressed space.
	u32 opcode_alignment() const override { return 16; }

	// pc is a bit address; the result is the length in bits or'ed with the step flags.
	offs_t disassemble(std::ostream &stream, offs_t pc, const data_buffer &opcodes, const data_buffer &params) override;

	// Longest instruction in 16-bit words (two 32-bit addresses behind the opcode).
	static constexpr unsigned MAX_WORDS = 5;

private:
	class operand_reader;

	void print_operands(std::string &out, const char *operands, offs_t pc, operand_reader &reader) const;
	void print_register(std::string &out, u8 file, u16 number) const;
	void print_register_list(std::string &out, u16 mask, bool from_top) const;

	bool m_is_34020;

	// Scratch for the instruction being decoded.
	u16 op = 0;
	u16 rs = 0; // opcode bits 8-5
	u16 rd = 0; // opcode bits 3-0
	u8 rf = 'A'; // register file letter from opcode bit 4
};
